// The session:
// - the whole session tick (GameTick: scripts, due commands, the world step and
//   the steps after it) over 500 walking people and vehicles on a map of the demo
//   mission's size, against real time
//   at 35 ticks a second: the goal is at least 200 times real time, a tick in
//   under 1 / 7000 s;
// - saving and loading the binary game state of the largest map with 20,000
//   objects, against one plain write and one plain read of as many bytes: the
//   goals are a save in at most 5 times the write and a load in at most 30 times
//   the read;
// - playing back a replay of the demo mission recorded with random orders,
//   headless, against real time: the goal is at least 200 times real time;
// - the multiplayer sync checksum over 20,000 objects: the goal is under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "platform/host_paths.h"
#include "session/replay.h"
#include "session/session_flow.h"
#include "session/sync_check.h"
#include "session/game_state_file.h"
#include "session/game_tick.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"
#include "test_support/temp_folder.h"
#include "tools/session_runner.h"

namespace {

constexpr int32_t kTicksPerSecond = 35;
constexpr double kRealTimeGoal = 200;
// The demo mission's map.
constexpr uint16_t kDemoMapWidth = 80, kDemoMapHeight = 64;

void BM_SessionTick500Walking(benchmark::State& state) {
  bench::walkers::PlaceWorld(500, 1.0, kDemoMapWidth, kDemoMapHeight);
  engine::ResetEngineParts({"game tick"});
  for (int32_t i = 0; i < bench::walkers::kStepTicks; ++i) {  // every walker under way
    bench::walkers::StartWalkerSteps();
    session::GameTick();
  }
  for (auto _ : state) {
    bench::walkers::StartWalkerSteps();
    session::GameTick();
    benchmark::DoNotOptimize(session::SessionValues.current_tick);
  }
  state.SetItemsProcessed(state.iterations());
  bench::walkers::EndWorld();
  session::SessionValues = {};
}
BENCHMARK(BM_SessionTick500Walking)->Unit(benchmark::kMicrosecond);

// The state file of the largest map with 20,000 objects, in a temporary folder
// that the data chain reads as the program folder (the reader finds the file
// and nodes.bin through the chain). The world is made with the demo program's
// definitions, through which the loader makes every object again; the objects
// get no palettes and the people no face portraits (the hooks that make them
// are left empty), so the load measures the reading of the state, not the
// drawing of pictures. (The headless program has no face archive: with the
// hook set, each person made again searched the chain for the face files of
// its type and failed.)
struct StateFile {
  test_support::TempFolder folder{"bench_session"};
  std::string engine_folder;  // the file's folder in the chain: the program folder itself
  // The bytes a save writes and a load reads: map.bin2 and nodes.bin beside it.
  uint64_t size = 0;
  StateFile() {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    simulation::SimulationHooks.recolour_unit = nullptr;
    simulation::SimulationObjectsHooks.initialize_human_face = nullptr;
    simulation::SimulationObjectsHooks.free_object_faces = nullptr;
    bench::walkers::PlaceWorld(20000, 0.3);
    simulation::load_game_definitions();
    // A person is read back only with a sex of 1..3.
    simulation::for_each_table_object([](simulation::PQMUnit o) {
      if (simulation::TQMHuman* p = simulation::person_part(o)) p->sex = 1;
    });
    foundation::DataChain.gameFolder = folder.Engine();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = folder.Engine()});
    session::WriteGameState(engine_folder, "map.bin2");
    std::error_code error, nodes_error;
    size = std::filesystem::file_size(folder.Host("map.bin2"), error) +
           std::filesystem::file_size(folder.Host("nodes.bin"), nodes_error);
    if (error || nodes_error) size = 0;
    // The plain file of as many bytes that the plain read reads.
    const std::vector<char> bytes(size, 'x');
    std::FILE* out = std::fopen(plain().c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) size = 0;
    if (out != nullptr) std::fclose(out);
  }
  std::string plain() const { return folder.Host("plain.bin").string(); }
  ~StateFile() {
    // The objects were never drawn: they leave before the program closes.
    bench::walkers::EndWorld();
    tools::CloseSessionProgram();
    engine::ResetEngineParts({"data chain"});
  }
};

// Made by the first case that needs it and ended before the replay case opens
// the demo program again.
std::unique_ptr<StateFile>& FileSlot() {
  static std::unique_ptr<StateFile> file;
  return file;
}

StateFile& File() {
  if (!FileSlot()) FileSlot() = std::make_unique<StateFile>();
  return *FileSlot();
}

void BM_SaveState20000(benchmark::State& state) {
  StateFile& f = File();
  if (f.size == 0) return state.SkipWithError("needs the game-state writer");
  for (auto _ : state) session::WriteGameState(f.engine_folder, "map.bin2");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_SaveState20000)->Unit(benchmark::kMillisecond);

void BM_LoadState20000(benchmark::State& state) {
  StateFile& f = File();
  if (f.size == 0) return state.SkipWithError("needs the game-state writer");
  // A world the loader refuses is reported, not measured.
  try {
    for (auto _ : state) session::ReadGameState(f.engine_folder, "map.bin2");
  } catch (const foundation::EQuelError& e) {
    return state.SkipWithError(e.what());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_LoadState20000)->Unit(benchmark::kMillisecond);

// One plain write and one plain read of as many bytes as the state file and its
// nodes.bin hold together.
void BM_WriteSameBytes(benchmark::State& state) {
  StateFile& f = File();
  if (f.size == 0) return state.SkipWithError("needs the game-state writer");
  const std::vector<char> bytes(f.size, 'x');
  const std::string path = f.plain();
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State& state) {
  StateFile& f = File();
  if (f.size == 0) return state.SkipWithError("needs the game-state writer");
  const std::string path = f.plain();
  std::vector<char> bytes(f.size);
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

// The demo mission recorded for this many ticks, then played back whole in each
// iteration (the mission's start is left out of the time).
constexpr int32_t kReplayTicks = 2000;

void BM_ReplayPlaybackDemo(benchmark::State& state) {
  FileSlot().reset();
  if (!std::filesystem::exists(std::filesystem::path(QUEL_DEMO_DIR) / "Missions" / "DemoValley"))
    return state.SkipWithError("needs the demo mission");
  tools::OpenSessionProgram(QUEL_DEMO_DIR);
  session::StartMission("DemoValley");
  foundation::InitRandomStreams(12345);
  session::StartSessionReplay(true, "DemoValley");
  tools::TRandomOrders orders(7, 0);
  tools::RunSessionTicks(kReplayTicks, [&] { orders.Give(); }, nullptr);
  const std::vector<uint8_t> replay = session::ReplayFileBytes(session::ReplayState.ReplaySystem.lines.lines);
  session::ReplayState.ReplaySystem.recording = false;
  for (auto _ : state) {
    state.PauseTiming();
    tools::EndHeadlessSession();
    session::StartMission("DemoValley");
    state.ResumeTiming();
    session::PlayReplayBytes(replay, "demo replay");
    benchmark::DoNotOptimize(tools::RunSessionTicks(kReplayTicks, nullptr, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * kReplayTicks);
  tools::CloseSessionProgram();
}
BENCHMARK(BM_ReplayPlaybackDemo)->Unit(benchmark::kMillisecond);

void BM_SyncChecksum20000(benchmark::State& state) {
  bench::walkers::PlaceWorld(20000, 0.3);
  session::SessionValues.current_tick = 200;
  for (auto _ : state) benchmark::DoNotOptimize(session::ComputeSyncChecksum());
  bench::walkers::EndWorld();
  session::SessionValues = {};
}
BENCHMARK(BM_SyncChecksum20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // A tick within 1 / (35 x 200) s runs the session 200 times faster than real time.
  const int result = bench::RunWithRatios(argc, argv, {},
                              {{"BM_SessionTick500Walking", 1.0 / (kTicksPerSecond * kRealTimeGoal)},
                               {"BM_SyncChecksum20000", 0.001}},
                              {{"BM_SaveState20000", "BM_WriteSameBytes", 5.0},
                               {"BM_LoadState20000", "BM_ReadSameBytes", 30.0}},
                              {{"BM_ReplayPlaybackDemo", 1.0 / (kTicksPerSecond * kRealTimeGoal)}});
  // The state file's world and program end while everything they use still exists.
  FileSlot().reset();
  return result;
}
