// The session:
// - the whole session tick (GameTick: scripts, due commands, the world step and
//   the steps after it) over 500 walking people and vehicles on a map of the demo
//   mission's size, against real time
//   at 35 ticks a second: the goal is at least 200 times real time, a tick in
//   under 1 / 7000 s;
// - saving and loading the binary game state of the largest map with 20,000
//   objects, against one plain write and one plain read of as many bytes: the
//   goals are a save in at most 5 times the write and a load in at most 10 times
//   the read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "bench_walkers.h"
#include "foundation/archive/pak.h"
#include "foundation/data_chain.h"
#include "foundation/errors.h"
#include "platform/host_paths.h"
#include "session/game_state_file.h"
#include "session/game_tick.h"
#include "session/synchronised/session_values.h"
#include "test_support/temp_folder.h"

namespace {

constexpr int32_t kTicksPerSecond = 35;
constexpr double kRealTimeGoal = 200;
// The demo mission's map.
constexpr uint16_t kDemoMapWidth = 80, kDemoMapHeight = 64;

void BM_SessionTick500Walking(benchmark::State& state) {
  bench::walkers::PlaceWorld(500, 1.0, kDemoMapWidth, kDemoMapHeight);
  session::ResetGameTick();
  for (int32_t i = 0; i < bench::walkers::kStepTicks; ++i) session::GameTick();  // every walker under way
  for (auto _ : state) {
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
// and nodes.bin through the chain).
struct StateFile {
  test_support::TempFolder folder{"bench_session"};
  std::string engine_folder;  // the file's folder in the chain: the program folder itself
  uint64_t size = 0;
  StateFile() {
    foundation::DataChain.gameFolder = folder.Engine();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = folder.Engine()});
    bench::walkers::PlaceWorld(20000, 0.3);
    session::WriteGameState(engine_folder, "map.bin2");
    std::error_code error;
    size = std::filesystem::file_size(folder.Host("map.bin2"), error);
    if (error) size = 0;
  }
  ~StateFile() {
    bench::walkers::EndWorld();
    foundation::ResetDataChain();
  }
};

StateFile& File() {
  static StateFile file;
  return file;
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

// One plain write and one plain read of as many bytes as the state file holds.
void BM_WriteSameBytes(benchmark::State& state) {
  StateFile& f = File();
  if (f.size == 0) return state.SkipWithError("needs the game-state writer");
  const std::vector<char> bytes(f.size, 'x');
  const std::string path = f.folder.Host("plain.bin").string();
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
  const std::string path = f.folder.Host("map.bin2").string();
  std::vector<char> bytes(f.size);
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A tick within 1 / (35 x 200) s runs the session 200 times faster than real time.
  return bench::RunWithRatios(argc, argv, {},
                              {{"BM_SessionTick500Walking", 1.0 / (kTicksPerSecond * kRealTimeGoal)}},
                              {{"BM_SaveState20000", "BM_WriteSameBytes", 5.0},
                               {"BM_LoadState20000", "BM_ReadSameBytes", 10.0}});
}
