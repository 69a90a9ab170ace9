// session_run (--mission NAME | --load SAVE) [--ticks N] [--commands FILE]
//             [--save-at T SAVE] [--seed S] [--digest] [--program FOLDER]
//
// Runs a mission (Missions\NAME of the program folder) or a saved game of the
// profile "SessionRun" headless through the session: the session's own tick,
// no window, no sound. The command records of FILE (one a line, each beginning
// with its tick) are queued at the start; a record due before the first tick of
// a loaded save was run before that save was made and is left out. A new
// mission seeds the random streams with S (default 12345); a saved game brings
// its own. With --digest it prints one line per tick, "tick <n> <digest as 16
// hex digits>", n being the tick counter after the tick; --save-at saves the
// session as SAVE after the tick that reaches tick T. A mission that ends prints
// "end <code>" and stops.
//
// The program folder is the current folder unless --program names another.
//
// Exit codes: 0 done; 1 a missing or damaged file, or a save that failed (the
// reason on standard error); 2 a wrong command line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/random_streams.h"
#include "session/saved_games.h"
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
  int32_t ticks = 100;
  uint32_t seed = 12345;
  bool digest = false;
  std::string program = std::filesystem::current_path().string();
};

int Usage() {
  std::fprintf(stderr,
               "usage: session_run (--mission NAME | --load SAVE) [--ticks N] [--commands FILE]\n"
               "                   [--save-at T SAVE] [--seed S] [--digest] [--program FOLDER]\n");
  return 2;
}

int Run(const TOptions& o) {
  tools::OpenSessionProgram(o.program);
  struct Closer {
    ~Closer() { tools::CloseSessionProgram(); }
  } closer;
  const auto commands = o.commands.empty() ? std::vector<tools::TTimedCommand>{} : tools::ReadCommandFile(o.commands);
  if (!o.mission.empty()) {
    session::StartMission(o.mission);
    foundation::InitRandomStreams(o.seed);
  } else {
    session::LoadSavedGame(o.save);
  }
  tools::QueueCommands(commands);
  bool save_failed = false;
  tools::RunSessionTicks(o.ticks, [&] {
    const int32_t tick = session::SessionValues.current_tick;
    if (o.digest) std::printf("tick %d %016" PRIx64 "\n", tick, simulation::WorldStateDigest());
    if (tick == o.save_at && !session::SaveGame(o.save_at_name, "")) {
      std::fprintf(stderr, "session_run: saving %s failed: %s\n", o.save_at_name.c_str(),
                   session::LastSaveError().c_str());
      save_failed = true;
    }
  });
  if (session::SessionValues.end_of_mission != 0) std::printf("end %d\n", session::SessionValues.end_of_mission);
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
    } else if (arg == "--digest") {
      o.digest = true;
    } else {
      return Usage();
    }
  }
  if (o.mission.empty() == o.save.empty() || o.ticks < 0) return Usage();
  try {
    return Run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "session_run: %s\n", e.what());
    return 1;
  }
}
