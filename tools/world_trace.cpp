// world_trace [--ticks N] [--seed S], run in the demo program folder: builds the
// demo world (the demo map with people, vehicles and buildings of two sides),
// seeds the random streams, then runs the simulation tick by tick as a session
// does (the due command lines decoded, then the world step) with a fixed script
// of command lines, and prints one line per tick: the tick and the world-state
// digest after it, "tick <n> <digest as 16 hex digits>".
//
// Two runs with the same arguments must print the same lines: the ctest entry
// world_trace_two_processes runs it twice in separate processes and compares.
//
// Exit codes: 0 done; 1 the world could not be built (the reason on standard
// error); 2 a wrong command line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/random_streams.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"
#include "tools/demo_scene.h"

namespace {

constexpr int32_t kSceneColumn = 40, kSceneRow = 22;

struct TScriptLine {
  int32_t tick;
  std::string line;
};

// A command line of the emitters' form for the objects, with the parameter text.
std::string CommandLine(int32_t tick, char mode, char command, const std::vector<int32_t>& units,
                        const std::string& params) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%06d%c%c%04d", tick, mode, command, static_cast<int>(units.size()));
  std::string s = buffer;
  for (const int32_t n : units) {
    std::snprintf(buffer, sizeof buffer, " %04d", n);
    s += buffer;
  }
  return s + params;
}

std::string To(int32_t x, int32_t y) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, " to:%04d,%04d", x, y);
  return buffer;
}

// The objects of a kind and side, in ascending number.
std::vector<int32_t> ObjectsOf(uint8_t kind, uint8_t side) {
  std::vector<int32_t> found;
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o->kind == kind && o->side == side && o->placed) found.push_back(n);
  }
  return found;
}

// The script: moves of single people and groups, a vehicle's move, waypoints
// appended, a stop, remembering and returning, at fixed ticks.
std::deque<TScriptLine> Script() {
  const std::vector<int32_t> people = ObjectsOf(simulation::kKindPerson, 1);
  const std::vector<int32_t> foes = ObjectsOf(simulation::kKindPerson, 2);
  const std::vector<int32_t> vehicles = ObjectsOf(simulation::kKindVehicle, 1);
  std::deque<TScriptLine> script;
  auto add = [&](int32_t tick, char mode, char command, std::vector<int32_t> units, const std::string& params) {
    if (units.empty()) return;
    script.push_back({tick, CommandLine(tick, mode, command, units, params)});
  };
  if (!people.empty()) {
    add(5, '>', '@', {people[0]}, "");
    add(10, '>', 'M', {people[0]}, To(kSceneColumn + 6, kSceneRow + 2));
    add(12, '>', 'M', people, To(kSceneColumn - 6, kSceneRow - 3));
    add(400, '+', 'M', {people.back()}, To(kSceneColumn + 2, kSceneRow + 8));
    add(401, '+', 'M', {people.back()}, To(kSceneColumn - 6, kSceneRow - 3));
    add(900, '>', 'S', {people[0]}, "");
    add(1200, '>', '#', {people[0]}, "");
  }
  if (!vehicles.empty()) {
    add(20, '>', 'M', {vehicles[0]}, To(kSceneColumn + 8, kSceneRow - 6));
    add(1500, '>', 'M', vehicles, To(kSceneColumn, kSceneRow));
  }
  if (!foes.empty() && !people.empty()) add(600, '>', 'M', foes, To(kSceneColumn, kSceneRow + 2));
  return script;
}

int Trace(int32_t ticks, uint32_t seed) {
  demo::OpenDemoWorld(std::filesystem::current_path().string());
  demo::PlaceDemoScene(kSceneColumn, kSceneRow, demo::kScenePeople | demo::kSceneVehicles | demo::kSceneBuildings);
  demo::RefreshDemoSight();
  foundation::InitRandomStreams(seed);
  simulation::ResetWorldStep();
  session::SessionValues.current_tick = 0;
  std::deque<TScriptLine> script = Script();
  simulation::SimulationObjectsHooks.pop_due_command_line = [&script](std::string& line) {
    if (script.empty() || script.front().tick > session::SessionValues.current_tick) return false;
    line = script.front().line;
    script.pop_front();
    return true;
  };
  for (int32_t i = 0; i < ticks; ++i) {
    simulation::ExecuteDueCommands();
    simulation::StepWorld();
    std::printf("tick %d %016" PRIx64 "\n", session::SessionValues.current_tick, simulation::WorldStateDigest());
    ++session::SessionValues.current_tick;
  }
  simulation::SimulationObjectsHooks.pop_due_command_line = nullptr;
  demo::CloseDemoWorld();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t ticks = 2000;
  uint32_t seed = 12345;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--ticks" && i + 1 < argc) {
      ticks = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: world_trace [--ticks N] [--seed S]\n");
      return 2;
    }
  }
  if (ticks < 1) {
    std::fprintf(stderr, "world_trace: the tick count must be at least 1\n");
    return 2;
  }
  try {
    return Trace(ticks, seed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "world_trace: %s\n", e.what());
    return 1;
  }
}
