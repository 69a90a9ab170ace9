// session_run (--mission NAME | --load SAVE) [--ticks N] [--commands FILE]
//             [--save-at T SAVE] [--seed S] [--digest] [--program FOLDER]
//             [--random-orders R] [--record FILE | --replay FILE] [--profile NAME]
// session_run --mission NAME --peers N [--ticks N] [--seed S]
//             [--perturb PEER TICK] [--program FOLDER]
//
// Runs a mission (Missions\NAME of the program folder) or a saved game of the
// profile "SessionRun" headless through the session: the session's own tick,
// no window, no sound. The command records of FILE (one a line, each beginning
// with its tick) are queued at the start; a record due before the first tick of
// a loaded save was run before that save was made and is left out. A new
// mission seeds the random streams with S (default 12345); a saved game brings
// its own. --random-orders R gives random orders to the people and vehicles of
// sides 1 and 2 from the tool's own generator seeded with R. With --digest it
// prints one line per tick, "tick <n> <digest as 16 hex digits> <sync checksum
// as 8 hex digits>", n being the tick counter after the tick, and at the end
// "state <digest of the game state as a saved map holds it>"; --save-at saves
// the session as SAVE after the tick that reaches tick T. A mission that ends
// prints "end <code>" and stops. A script's ChangeMap prints "change map
// <mission>" after its tick, and the run goes on in that mission (its campaign
// data from the profile's TempSaves\tmp.txt).
//
// --record FILE records the session as a replay into FILE (a host path);
// --replay FILE plays such a file back into the mission instead of any orders:
// its seeds, speed and difficulty, then its lines at their ticks.
//
// --peers N runs N peers of a multiplayer game of the mission in separate
// processes joined to a test relay without the network (tools/session_runner.h),
// each giving random orders; --perturb PEER TICK changes a synchronised seed of
// that peer before that tick. The relay prints what the sync check gave and
// exits 0 only when it is what the check must give.
//
// --computer plays the mission without a player (the player side 0, so that the
// mission's script makes every side a computer player) and prints at the end,
// for every side that had objects, "side <s> units <people and vehicles>
// buildings <b> built <new buildings> produced <new vehicles> losses <objects of
// the side destroyed>", and, when the mission ended, "winner <the side with the
// most people and vehicles left>".
//
// A mission in a group folder is named with its group: _skirmish/DemoValley (or
// with a backslash).
//
// The program folder is the current folder unless --program names another.
// --profile NAME saves and loads in the profile NAME (letters and digits)
// instead of "SessionRun", so that runs side by side keep their saves apart.
//
// Exit codes: 0 done; 1 a missing or damaged file, a save that failed, or a
// relay check that failed (the reason on standard error or in the summary); 2 a
// wrong command line.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "foundation/random_streams.h"
#include "session/replay.h"
#include "session/saved_games.h"
#include "session/sync_check.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/world_digest.h"
#include "tools/session_runner.h"

namespace {

struct TOptions {
  std::string mission;
  std::string save;
  std::string commands;
  std::string save_at_name;
  int32_t save_at = -1;
  std::string record;
  std::string replay;
  bool random_orders = false;
  uint32_t order_seed = 0;
  int32_t peers = 0;
  int32_t perturbed_peer = -1;
  int32_t perturb_tick = 0;
  int32_t ticks = 100;
  uint32_t seed = 12345;
  bool digest = false;
  bool computer = false;
  std::string program = std::filesystem::current_path().string();
  std::string profile;  // empty: the runner's own profile
};

int Usage() {
  std::fprintf(stderr,
               "usage: session_run (--mission NAME | --load SAVE) [--ticks N] [--commands FILE]\n"
               "                   [--save-at T SAVE] [--seed S] [--digest] [--program FOLDER]\n"
               "                   [--random-orders R] [--record FILE | --replay FILE] [--computer]\n"
               "                   [--profile NAME]\n"
               "       session_run --mission NAME --peers N [--ticks N] [--seed S] [--perturb PEER TICK]\n");
  return 2;
}

// What each side holds and lost, followed tick by tick for --computer.
class TSideTally {
 public:
  // Notes the objects of the world; one noted before and gone now is a loss.
  void Update() {
    for (auto at = known_.begin(); at != known_.end();) {
      if (at->second.ref.get() == nullptr) {
        ++losses_[static_cast<size_t>(at->second.side)];
        at = known_.erase(at);
      } else {
        ++at;
      }
    }
    simulation::for_each_table_object([&](simulation::PQMUnit o) {
      if (o->kind == simulation::kKindCrate || o->side == 0) return;
      present_[o->side] = true;
      if (!known_.try_emplace(o->serial, TKnown{simulation::TObjectRef(o), o->side}).second || first_) return;
      if (simulation::is_building(o)) ++built_[o->side];
      if (simulation::is_vehicle(o)) ++produced_[o->side];
    });
    first_ = false;
  }
  void Print(bool ended) const {
    std::array<int32_t, simulation::kSideCount> units{}, buildings{};
    simulation::for_each_table_object([&](simulation::PQMUnit o) {
      if (o->placed == 0 || o->side == 0) return;
      if (simulation::is_building(o)) ++buildings[o->side];
      else if (o->kind == simulation::kKindPerson || o->kind == simulation::kKindVehicle) ++units[o->side];
    });
    int32_t winner = 0;
    for (int32_t side = 1; side < simulation::kSideCount; ++side) {
      if (!present_[static_cast<size_t>(side)]) continue;
      const size_t s = static_cast<size_t>(side);
      std::printf("side %d units %d buildings %d built %d produced %d losses %d\n", side, units[s], buildings[s],
                  built_[s], produced_[s], losses_[s]);
      if (winner == 0 || units[static_cast<size_t>(side)] > units[static_cast<size_t>(winner)]) winner = side;
    }
    if (ended) std::printf("winner %d\n", winner);
  }

 private:
  struct TKnown {
    simulation::TObjectRef ref;
    int32_t side = 0;
  };
  std::map<uint32_t, TKnown> known_;  // by serial, so the order of the walk is fixed
  std::array<int32_t, simulation::kSideCount> losses_{}, built_{}, produced_{};
  bool first_ = true;  // the objects of the start are neither built nor produced
  std::array<bool, simulation::kSideCount> present_{};
};

int Run(const TOptions& o) {
  tools::OpenSessionProgram(o.program);
  if (!o.profile.empty()) foundation::GameTables.CurrentProfile = std::u16string(o.profile.begin(), o.profile.end());
  struct Closer {
    ~Closer() { tools::CloseSessionProgram(); }
  } closer;
  const auto commands = o.commands.empty() ? std::vector<tools::TTimedCommand>{} : tools::ReadCommandFile(o.commands);
  if (!o.mission.empty()) {
    session::StartMission(o.mission);
    foundation::InitRandomStreams(o.seed);
    // The scripts' starting block runs in the first tick: it sees no player.
    if (o.computer) foundation::GameTables.PlayerSide = 0;
  } else {
    session::LoadSavedGame(o.save);
  }
  if (!o.replay.empty()) {
    std::ifstream in(o.replay, std::ios::binary);
    if (!in) throw foundation::EQuelError("Cannot read the replay " + o.replay);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    session::PlayReplayBytes(bytes, o.replay);
  } else {
    session::StartSessionReplay(!o.record.empty(), o.mission);
  }
  tools::QueueCommands(commands);
  tools::TRandomOrders orders(o.order_seed, 0);
  TSideTally tally;
  if (o.computer) tally.Update();
  bool save_failed = false;
  tools::RunSessionTicks(o.ticks, o.random_orders ? std::function<void()>([&] { orders.Give(); }) : nullptr, [&] {
    const int32_t tick = session::SessionValues.current_tick;
    if (session::SessionFlow.change_map_requested)
      std::printf("change map %s\n", session::SessionFlow.change_map_name.c_str());
    if (o.computer) tally.Update();
    if (o.digest)
      std::printf("tick %d %016" PRIx64 " %08x\n", tick, simulation::WorldStateDigest(),
                  static_cast<uint32_t>(session::ComputeSyncChecksum()));
    if (tick == o.save_at && !session::SaveGame(o.save_at_name, "")) {
      std::fprintf(stderr, "session_run: saving %s failed: %s\n", o.save_at_name.c_str(),
                   session::LastSaveError().c_str());
      save_failed = true;
    }
  });
  if (session::SessionValues.end_of_mission != 0) std::printf("end %d\n", session::SessionValues.end_of_mission);
  if (o.computer) tally.Print(session::SessionValues.end_of_mission != 0);
  if (o.digest) std::printf("state %016" PRIx64 "\n", tools::GameStateFileDigest());
  if (!o.record.empty()) {
    // Written where asked, so the session's end writes no second copy under Replays.
    session::SaveReplayTo(o.record);
    session::ReplayState.ReplaySystem.recording = false;
  }
  return save_failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--mission" && has_value) {
      o.mission = argv[++i];
      // A mission of a group folder may be named with either separator.
      std::replace(o.mission.begin(), o.mission.end(), '/', '\\');
    } else if (arg == "--load" && has_value) {
      o.save = argv[++i];
    } else if (arg == "--ticks" && has_value) {
      o.ticks = std::atoi(argv[++i]);
    } else if (arg == "--commands" && has_value) {
      o.commands = argv[++i];
    } else if (arg == "--save-at" && i + 2 < argc) {
      o.save_at = std::atoi(argv[++i]);
      o.save_at_name = argv[++i];
    } else if (arg == "--seed" && has_value) {
      o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--program" && has_value) {
      o.program = argv[++i];
    } else if (arg == "--profile" && has_value) {
      o.profile = argv[++i];
      // The name becomes a folder of UserProfiles: no separators, no dots.
      if (o.profile.empty() || o.profile.size() > 32 ||
          !std::all_of(o.profile.begin(), o.profile.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        return Usage();
    } else if (arg == "--record" && has_value) {
      o.record = argv[++i];
    } else if (arg == "--replay" && has_value) {
      o.replay = argv[++i];
    } else if (arg == "--random-orders" && has_value) {
      o.random_orders = true;
      o.order_seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--peers" && has_value) {
      o.peers = std::atoi(argv[++i]);
    } else if (arg == "--perturb" && i + 2 < argc) {
      o.perturbed_peer = std::atoi(argv[++i]);
      o.perturb_tick = std::atoi(argv[++i]);
    } else if (arg == "--digest") {
      o.digest = true;
    } else if (arg == "--computer") {
      o.computer = true;
    } else {
      return Usage();
    }
  }
  if (o.mission.empty() == o.save.empty() || o.ticks < 0) return Usage();
  if (!o.record.empty() && !o.replay.empty()) return Usage();
  if (o.peers != 0 && (o.peers < 2 || o.peers > session::kSyncPositions || o.mission.empty() ||
                       o.perturbed_peer >= o.peers))
    return Usage();
  try {
    if (o.peers != 0) {
      return tools::RunRelayedPeers({.program_folder = o.program,
                                     .mission = o.mission,
                                     .peers = o.peers,
                                     .ticks = o.ticks,
                                     .seed = o.seed,
                                     .perturbed_peer = o.perturbed_peer,
                                     .perturb_tick = o.perturb_tick});
    }
    return Run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "session_run: %s\n", e.what());
    return 1;
  }
}
