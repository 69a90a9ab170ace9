// mp_peer: one player of a multiplayer game without windows.
//
//   mp_peer host <port> <players> <ticks> <seed> [<port file>] [options]
//   mp_peer join <IPv4 address>:<port> <ticks> <seed> [options]
//
// The host opens the server on the port (0: one the system chooses; the port
// file, when given, then receives its number once the server is up), waits until
// the lobby holds the given number of players and starts the game; a joiner joins
// the server. Each then runs the released ticks up to <ticks>, giving an order at
// random ticks (a stream seeded by <seed>), and prints every tick it ran as
// "tick -" and every command as "tick player text" on standard output, one line
// at a time. While the game waits for someone, the peer presses the wait
// window's drop button once a second (a lost host starts a takeover). Beside
// the trace it prints the lobby it starts with ("lobby <players>" and each
// player's name, nation, team, position and side), "paused" the first time it
// sees the game paused, and the server's period per tick at its end ("speed <ms>").
//
// Options:
//   --password <text>   the game's password (host) or the one the join sends
//   --faults <seed>     send through a faulty transport: 10% loss, duplication
//                       and reordering, 5% truncation
//   --leave-at <tick>   leave the game after running the tick (the host hands
//                       the game over) and end with code 0
//   --kill-at <tick>    end the process with SIGKILL after running the tick
//   --pause-at <tick>   ask for a pause after running the tick, and for the
//                       game to go on once the pause has held a second
//   --forge-at <tick>   (with --mission) after running the tick, send a move
//                       order for the first person of another side than its
//                       own, as a cheating program would ("forged unit <n>")
//   --mod <name>        the mod this program plays (its server's and its join's)
//   --mod-version <n>   the version of that mod (1 unless given)
//   --protocol-version <n>  the protocol version the join names
//   --lock <0|1>        (host) locks the game against further joins
//   --computers <n>     (host) adds n computer players to the lobby
//   --hold <ms>         (host) keeps the lobby open that long before starting
//   --hold-until <file> (host) keeps the lobby open until the file exists
//   --end-until <file>  (host) keeps the game and its server up after the last
//                       tick until the file exists (a test's late join needs a
//                       running game however slowly its program starts)
//   --tick-ms <ms>      (host) the server's period per tick once the game runs,
//                       10..1000 in steps of 5 (35 unless given)
//   --clock-divisor <n> every length of the protocol (periods, silences, drop
//                       waits, the takeover's election, pauses) and this
//                       program's patience with a waited-for player divided by
//                       n: the same game n times sooner (1 unless given)
//   --drop-after <ms>   how long (in the protocol's milliseconds) this program
//                       waits for a waited-for player before it asks for the
//                       drop; 0: it never asks, however long the wait (6000
//                       unless given)
//   --mission <name>    play the mission of the program folder instead of the
//                       bare tick stream (see below)
//   --program <folder>  the program folder of the mission (the current folder
//                       unless given)
//   --lobby <map>       play through the lobby's requests instead of the bare
//                       start: the host names the demo map "<map>" (a folder
//                       and game type of the demo's multiplayer maps, e.g.
//                       "DemoValley\"); every peer sends its name, its side
//                       (--side-slot), its chat line (--chat), then ready, and
//                       runs the side composition on every new lobby state,
//                       reporting the set-up checked when it can start; the
//                       host starts once <players> are in and all can start.
//                       Each prints every chat line it receives ("chat <text>")
//                       at its end and the composed sides it starts with ("sides <side>:
//                       <members>/<nation>/<position>/<team> ...", the same in every
//                       program of the game; each side ends in "/<team>")
//   --side-slot <n>     (with --lobby) the side slot of the team to join
//   --team <t>          (with --lobby) the team to join (0, no team, unless
//                       given); without --side-slot the server gives a side
//                       of its own in the team
//   --chat <text>       (with --lobby) one chat line to every player, sent once
//                       the lobby lists --chat-players players (1 unless given)
//   --computer-team <t> (host, with --lobby) the team the --computers join (1
//                       unless given); they are added once the map is named
//   --computer-slot <s> (host, with --lobby) the map slot (TEAM definition of
//                       the map) of the --computer-team, and so the camp its
//                       computers start at (0, drawn by the lobby, unless given)
//   --orders <0|1>      (with --mission) 0: this program gives no random
//                       orders, so its side's units stay where they stand
//                       (1 unless given)
//
// With --mission each peer opens the program folder headless, starts the game
// through the game program's own multiplayer module and hooks, plays the
// mission with the lobby's seed and the session's sync check, and gives random
// moves to the people and vehicles of its side (lobby positions 0, 2, ... side
// 1, the others side 2) from a generator seeded with <seed>. With --lobby too,
// the game starts through the lobby's requests as above and each player plays
// the side the composition gave it, as a game launched from the lobby window
// does; the peer then also prints, before "end", what each side has on the
// map ("side <n> people <p> vehicles <v> buildings <b>") and the macros at work
// ("macros <kind> <count> ..."). It prints
// "<tick> <world digest>" every 500 ticks, then "sync <last fully compared sync
// tick> <mismatches> <desynchronised 0/1>", "state <world digest> <sync
// checksum>", "refused <lines acting for another side than their sender's>"
// and "end <mission end code>", then the session's messages other than joins
// ("message <kind> <text>": left, dropped, new host...). --kill-at, --leave-at and --pause-at act after
// the mission's tick of that number as they do in the bare stream; a peer that
// leaves prints those lines for its last tick.
//
// A host that ran its last tick keeps its server up until every other player
// has left the game or been dropped (at most kOthersLeaveWaitMs), so that
// nobody misses its last ticks.
//
// Exit code 0 when every tick ran, 1 on a usage error or a failed join or start
// (the reason on standard error), 2 when the stream stopped.
#include <csignal>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "foundation/errors.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/worker_mailboxes.h"
#include "macros/macro_slots.h"
#include "multiplayer/fault_transport.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_desc.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/side_composition.h"
#include "platform/clock.h"
#include "session/command_queue.h"
#include "session/game_tick.h"
#include "session/player_sides.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_digest.h"
#include "tools/demo_multi_maps.h"
#include "tools/session_runner.h"

namespace {

using namespace multiplayer;

// Wall-clock bounds that only a hang reaches.
constexpr uint32_t kStreamTimeoutMs = 30000;
constexpr uint32_t kSignalWaitMs = 120000;
constexpr uint32_t kOthersLeaveWaitMs = 30000;
constexpr uint32_t kWaitRestMs = 10;
// The patient player's lengths, in the protocol's milliseconds (--clock-divisor).
constexpr uint32_t kDropAnswerSpacingMs = 1000;
constexpr int32_t kDropPatienceMs = 6000;

int Usage() {
  std::fprintf(stderr,
               "usage: mp_peer host <port> <players> <ticks> <seed> [<port file>] [options]\n"
               "       mp_peer join <IPv4 address>:<port> <ticks> <seed> [options]\n"
               "options: --password <text> --faults <seed> --leave-at <tick> --kill-at <tick> --pause-at <tick>\n"
               "         --forge-at <tick> --mod <name> --mod-version <n> --protocol-version <n> --lock <0|1>\n"
               "         --computers <n> --hold <ms> --hold-until <file> --end-until <file>\n"
               "         --tick-ms <ms> --clock-divisor <n> --drop-after <ms> --mission <name> --program <folder>\n"
               "         --lobby <map> --side-slot <n> --team <t> --chat <text> --chat-players <n>\n"
               "         --computer-team <t> --computer-slot <s> --orders <0|1>\n");
  return 1;
}

struct TPeerOptions {
  std::string password;
  int32_t faults_seed = -1;  // -1: a plain transport
  int32_t leave_at = -1, kill_at = -1, pause_at = -1, forge_at = -1;
  int32_t tick_ms = 0;  // 0: the server's own
  int32_t clock_divisor = 1;
  int32_t drop_after_ms = kDropPatienceMs;  // 0: never asks for a drop
  std::string mod;
  int32_t mod_version = 1;
  int32_t protocol_version = kProtocolVersion;
  int32_t lock = 0, computers = 0, hold_ms = 0;
  std::string hold_until, end_until;  // files whose existence ends a wait
  std::string mission;
  std::string program = std::filesystem::current_path().string();
  std::string lobby_map;       // --lobby: the map text; empty: the bare start
  int32_t side_slot = -1;      // --side-slot: -1 keeps the slot the server gave
  int32_t team = 0;            // --team
  std::string chat;            // --chat
  int32_t chat_players = 1;    // --chat-players
  int32_t computer_team = 1;   // --computer-team
  int32_t computer_slot = 0;   // --computer-slot: 0 leaves it to the lobby's draw
  bool orders = true;          // --orders
};

// Reads the options from argv[first] on; false on an unknown or incomplete one.
bool ReadOptions(int argc, char** argv, int first, TPeerOptions& options) {
  for (int i = first; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[i + 1];
    const auto number = [&](int32_t& out) { return foundation::TryStrToInt(value, out) && out >= 0; };
    if (name == "--password") {
      options.password = value;
    } else if (name == "--faults") {
      if (!number(options.faults_seed)) return false;
    } else if (name == "--leave-at") {
      if (!number(options.leave_at)) return false;
    } else if (name == "--forge-at") {
      if (!number(options.forge_at)) return false;
    } else if (name == "--kill-at") {
      if (!number(options.kill_at)) return false;
    } else if (name == "--pause-at") {
      if (!number(options.pause_at)) return false;
    } else if (name == "--tick-ms") {
      if (!number(options.tick_ms) || options.tick_ms < 10 || options.tick_ms > 1000 || options.tick_ms % 5 != 0)
        return false;
    } else if (name == "--clock-divisor") {
      if (!number(options.clock_divisor) || options.clock_divisor < 1 || options.clock_divisor > 100) return false;
    } else if (name == "--drop-after") {
      if (!number(options.drop_after_ms)) return false;
    } else if (name == "--mod") {
      options.mod = value;
    } else if (name == "--mod-version") {
      if (!number(options.mod_version)) return false;
    } else if (name == "--protocol-version") {
      if (!number(options.protocol_version)) return false;
    } else if (name == "--lock") {
      if (!number(options.lock) || options.lock > 1) return false;
    } else if (name == "--computers") {
      if (!number(options.computers) || options.computers >= kMaxPlayers) return false;
    } else if (name == "--hold") {
      if (!number(options.hold_ms)) return false;
    } else if (name == "--hold-until") {
      options.hold_until = value;
    } else if (name == "--end-until") {
      options.end_until = value;
    } else if (name == "--mission") {
      options.mission = value;
    } else if (name == "--program") {
      options.program = value;
    } else if (name == "--lobby") {
      options.lobby_map = value;
    } else if (name == "--side-slot") {
      if (!number(options.side_slot) || options.side_slot >= kMaxPlayers) return false;
    } else if (name == "--team") {
      if (!number(options.team) || options.team > 8) return false;
    } else if (name == "--chat") {
      options.chat = value;
    } else if (name == "--computer-team") {
      if (!number(options.computer_team) || options.computer_team > 8) return false;
    } else if (name == "--computer-slot") {
      if (!number(options.computer_slot) || options.computer_slot > 8) return false;
    } else if (name == "--orders") {
      if (value != "0" && value != "1") return false;
      options.orders = value == "1";
    } else if (name == "--chat-players") {
      if (!number(options.chat_players) || options.chat_players < 1 || options.chat_players > kMaxPlayers) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The host's lobby requests: a team's map slot, the lock and a computer player.
constexpr uint8_t kLobbyTeamMapSlot = 9, kLobbyLock = 12, kLobbyAddComputer = 14;

// The server's period per tick changes in steps of 5 ms from its first 35 ms.
constexpr int32_t kServerFirstTickMs = 35;

void SetServerSpeed(TMulti& multi, int32_t tick_ms) {
  if (tick_ms > 0 && multi.IsHostActive()) multi.SendSpeedStep(static_cast<int8_t>((tick_ms - kServerFirstTickMs) / 5));
}

// Waits until the file exists, at most kSignalWaitMs; false when it never came.
bool WaitForSignalFile(const std::string& file) {
  const uint32_t start = platform::TickCountMilliseconds();
  while (!std::filesystem::exists(file)) {
    if (platform::TickCountMilliseconds() - start > kSignalWaitMs) {
      std::fprintf(stderr, "mp_peer: %s did not appear\n", file.c_str());
      return false;
    }
    platform::SleepMilliseconds(kWaitRestMs);
  }
  return true;
}

// Writes the server's port to the file once it is known, whole under another
// name first, so a reader never sees half of it.
void WritePortFile(TMulti& multi, const std::filesystem::path& file) {
  const std::filesystem::path partial = file.string() + ".partial";
  std::ofstream(partial) << multi.server()->bound_port() << "\n";
  std::filesystem::rename(partial, file);
}

// The wait window's drop button as a patient player presses it: only once
// players have been waited for patience_ms (kDropPatienceMs unless given)
// without a break, then every kDropAnswerSpacingMs; never with a patience of
// 0. A lossy link leaves a host unheard for the 3 s that mark it now and then;
// dropping it at once would split the game.
class TDropAnswers {
 public:
  explicit TDropAnswers(int32_t patience_ms) : patience_ms_(static_cast<uint32_t>(patience_ms)) {}
  void Step(TMulti& multi) {
    const uint32_t now = platform::TickCountMilliseconds();
    if (patience_ms_ == 0 || !multi.someone_waited_for || multi.ServerLost) {
      Clear();
      return;
    }
    if (!waiting_) {
      waiting_ = true;
      since_ = now;
    }
    const TProtocolClock& clock = multi.clock();
    if (now - since_ < clock.Wall(patience_ms_) ||
        (answered_ && now - last_answer_ < clock.Wall(kDropAnswerSpacingMs)))
      return;
    DropWaitedPlayers(multi);
    answered_ = true;
    last_answer_ = now;
  }
  void Clear() { waiting_ = answered_ = false; }

 private:
  uint32_t patience_ms_;
  bool waiting_ = false, answered_ = false;
  uint32_t since_ = 0, last_answer_ = 0;
};

// This program runs the game's server: it hosted the game or took it over.
bool RunsTheServer(const TMulti& multi) {
  return multi.Joined && !multi.ServerLost && multi.current_host_index() == multi.own_index();
}

// The host's server stays up until no other human player is in the game any
// more (each left or was dropped: the server's status replies mark it
// inactive), at most kOthersLeaveWaitMs: the others may still need it for
// their last ticks.
void WaitForOthersToLeave(TMulti& multi) {
  const auto all_gone = [&] {
    foundation::TMutexLock lock(multi.lobby_mutex);
    const foundation::TMultiDef& def = multi.lobby.def;
    for (int32_t i = 0; i < def.playerCount && i < static_cast<int32_t>(def.players.size()); ++i) {
      const foundation::TMultiPlayer& p = def.players[static_cast<size_t>(i)];
      if (i != def.ownIndex && p.computer == 0 && p.active != 0) return false;
    }
    return true;
  };
  const uint32_t start = platform::TickCountMilliseconds();
  while (!all_gone() && platform::TickCountMilliseconds() - start < kOthersLeaveWaitMs)
    platform::SleepMilliseconds(kWaitRestMs);
}

// The wait for a tick returns at once while a player is waited for; the peer
// then rests instead of spinning, which on a machine with fewer cores than
// peers would starve the socket threads and make more players silent.
void PauseBetweenWaits() { platform::SleepMilliseconds(kWaitRestMs); }

// What the session knew when its stream stopped, for the test's failure output.
void ReportStreamState(TMulti& multi) {
  int32_t received = 0, queued = 0;
  {
    foundation::TMutexLock lock(multi.commands_mutex);
    received = multi.last_tick_received;
    queued = multi.Commands.count();
  }
  std::fprintf(stderr,
               "mp_peer: received up to tick %d, %d items queued, waited for %d, server lost %d, paused %d, "
               "state %d, drops %lld (%s), socket thread: %s\n",
               received, queued, multi.someone_waited_for ? 1 : 0, multi.ServerLost ? 1 : 0, multi.paused ? 1 : 0,
               static_cast<int>(multi.GameState), static_cast<long long>(multi.drops.count()), multi.drops.last().c_str(),
               foundation::WorkerMailboxes.MultiplayerMailbox.Take().c_str());
  if (multi.server() != nullptr)
    std::fprintf(stderr, "mp_peer: server drops %lld (%s)\n", static_cast<long long>(multi.server()->drops.count()),
                 multi.server()->drops.last().c_str());
  foundation::TMutexLock lock(multi.messages_mutex);
  for (const TMessageRecord& m : multi.messages)
    std::fprintf(stderr, "mp_peer: message %d of %d: %s\n", m.kind, m.who, m.text.c_str());
}

// The lobby as this program starts the game with it, the same line in every
// program of the game (the own index left out).
void PrintLobby(TMulti& multi) {
  foundation::TMutexLock lock(multi.lobby_mutex);
  const foundation::TMultiDef& def = multi.lobby.def;
  std::string line = "lobby " + std::to_string(def.playerCount);
  for (int32_t i = 0; i < def.playerCount && i < static_cast<int32_t>(def.players.size()); ++i) {
    const foundation::TMultiPlayer& p = def.players[static_cast<size_t>(i)];
    line += " " + p.name + "/" + std::to_string(p.nation) + "/" + std::to_string(p.team) + "/" +
            std::to_string(p.position) + "/" + std::to_string(p.colour);
  }
  std::printf("%s\n", line.c_str());
}

// A pause asked for by this program and seen by every one: "paused" is
// printed once, when the game is first seen paused; the asker asks for the
// game to go on once the pause has held longer than the server's spacing of
// pause changes, again each time that passes while the game stays paused.
class TPauseWatch {
 public:
  void Ask(TMulti& multi) {
    multi.SendPause();
    asked_ = true;
    last_request_ = platform::TickCountMilliseconds();
  }
  void Step(TMulti& multi) {
    if (!multi.paused) {
      if (seen_) asked_ = false;
      return;
    }
    if (!seen_) {
      seen_ = true;
      std::printf("paused\n");
    }
    const uint32_t now = platform::TickCountMilliseconds();
    if (asked_ && now - last_request_ > multi.clock().Wall(kPauseHoldMs)) {
      multi.SendUnpause();
      last_request_ = now;
    }
  }

 private:
  static constexpr uint32_t kPauseHoldMs = 1200;  // in the protocol's milliseconds
  bool asked_ = false, seen_ = false;
  uint32_t last_request_ = 0;
};

// A move order for the first person of another side than own_side, sent as
// this program's own order.
void ForgeOrder(uint8_t own_side) {
  simulation::PQMUnit person = nullptr;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (person == nullptr && o->placed != 0 && o->kind == simulation::kKindPerson && o->side != own_side &&
        o->side != 0)
      person = o;
  });
  if (person == nullptr) return;
  char line[64];
  std::snprintf(line, sizeof line, "%06d>M0001 %04d to:%04d,%04d", session::SessionValues.current_tick,
                person->cislo, person->x, person->y + 2);
  session::QueueCommandLine(line, false);
  std::printf("forged unit %d\n", person->cislo);
}

bool RunLobby(TMulti& multi, const TCommandLineGame& game, const TPeerOptions& options, TSideComposition& sides,
              std::string& error);

// What each side has on the map, and the macros at work by kind.
void PrintSidesOnTheMap() {
  std::array<std::array<int32_t, 3>, 9> counts{};
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->placed == 0 && o->kind != simulation::kKindPerson) return;
    if (o->side < 1 || o->side > 8) return;
    const int kind = o->kind == simulation::kKindPerson ? 0 : o->kind == simulation::kKindVehicle ? 1
                   : o->kind == simulation::kKindBuilding ? 2 : -1;
    if (kind >= 0) ++counts[o->side][static_cast<size_t>(kind)];
  });
  for (size_t side = 1; side <= 8; ++side) {
    const auto& c = counts[side];
    if (c[0] + c[1] + c[2] > 0)
      std::printf("side %zu people %d vehicles %d buildings %d\n", side, c[0], c[1], c[2]);
  }
  static constexpr const char* kKinds[] = {"free", "base", "move", "registry", "defend", "attack",
                                           "patrol", "skirmish", "custom", "repair", "withdraw"};
  std::array<int32_t, macros::kMcLastKind + 1> kinds{};
  for (const macros::TMcSlot& slot : macros::Macros.slots)
    if (slot.kind != macros::kMcFree && slot.kind <= macros::kMcLastKind) ++kinds[slot.kind];
  std::string line = "macros";
  for (size_t kind = 1; kind < kinds.size(); ++kind)
    if (kinds[kind] > 0) line += " " + std::string(kKinds[kind]) + " " + std::to_string(kinds[kind]);
  std::printf("%s\n", line.c_str());
}

// One peer playing the mission through the game program's multiplayer module.
int PlayMission(const TMultiSettings& settings, const TCommandLineGame& game, const TPeerOptions& options,
                const char* port_file, int32_t ticks, int32_t seed) {
  tools::OpenSessionProgram(options.program);
  struct Closer {
    ~Closer() {
      DoneMultiplayerModule();
      tools::CloseSessionProgram();
    }
  } closer;
  // After the engine's modules, as the game program starts it.
  InitMultiplayerModule(settings);
  TMulti& multi = *MultiplayerModule.session;
  if (game.host) {
    multi.StartSearch();
    multi.HostGame();
    if (multi.server() == nullptr) {
      std::fprintf(stderr, "mp_peer: no server could be opened\n");
      return 1;
    }
    if (port_file != nullptr) WritePortFile(multi, port_file);
  }
  std::string error;
  if (!options.lobby_map.empty()) {
    // Through the lobby's requests, launched as the lobby window launches.
    TSideComposition sides;
    if (!RunLobby(multi, game, options, sides, error)) {
      std::fprintf(stderr, "mp_peer: %s\n", error.c_str());
      return 1;
    }
    LaunchMultiplayerGame();
    PlayComposedSides(sides, foundation::MultiDef);
  } else if (!StartMultiplayerGameFromCommandLine(game, error)) {
    std::fprintf(stderr, "mp_peer: %s\n", error.c_str());
    return 1;
  }
  SetServerSpeed(multi, options.tick_ms);
  StartCommandLineMission(options.mission);
  const auto own_side =
      static_cast<uint8_t>(session::PlayerSideOfPosition(foundation::MultiDef, multi.own_index()));
  tools::TRandomOrders orders(static_cast<uint32_t>(seed), own_side);
  const session::TSessionValues& values = session::SessionValues;
  uint32_t last_progress = platform::TickCountMilliseconds();
  TDropAnswers drop_answers(options.drop_after_ms);
  TPauseWatch pause_watch;
  int32_t ran = 0;
  bool left = false;
  while (ran < ticks && values.end_of_mission == 0) {
    pause_watch.Step(multi);
    if (!session::SessionHooks.multiplayer.wait_for_tick()) {
      PauseBetweenWaits();
      const uint32_t now = platform::TickCountMilliseconds();
      drop_answers.Step(multi);
      if (now - last_progress > kStreamTimeoutMs) {
        std::fprintf(stderr, "mp_peer: the stream stopped at tick %d\n", values.current_tick);
        ReportStreamState(multi);
        return 2;
      }
      continue;
    }
    last_progress = platform::TickCountMilliseconds();
    drop_answers.Clear();
    if (options.orders) orders.Give();
    session::GameTick();
    ++ran;
    // The tick just run, as the options count them.
    const int32_t tick = values.current_tick - 1;
    if (tick == options.forge_at) ForgeOrder(own_side);
    if (values.current_tick % 500 == 0)
      std::printf("%d %016llx\n", values.current_tick, static_cast<unsigned long long>(simulation::WorldStateDigest()));
    if (tick == options.kill_at) std::raise(SIGKILL);
    if (tick == options.leave_at) {
      left = true;
      break;
    }
    if (tick == options.pause_at) pause_watch.Ask(multi);
  }
  const simulation::TCommandDecoderState& decoder = simulation::CommandDecoderState;
  std::printf("sync %d %d %d\n", decoder.last_full_tick, static_cast<int>(decoder.total_mismatches),
              decoder.desynchronised ? 1 : 0);
  // The world's digest and the sync checksum; the saved game state's digest
  // would also cover the local random streams, which each program seeds itself.
  std::printf("state %016llx %08x\n", static_cast<unsigned long long>(simulation::WorldStateDigest()),
              static_cast<uint32_t>(session::ComputeSyncChecksum()));
  std::printf("refused %d\n", decoder.refused_lines);
  if (!options.lobby_map.empty()) PrintSidesOnTheMap();
  std::printf("end %d\n", values.end_of_mission);
  {
    foundation::TMutexLock lock(multi.messages_mutex);
    for (const TMessageRecord& m : multi.messages)
      if (m.kind != kMessageJoined) std::printf("message %d %s\n", m.kind, m.text.c_str());
  }
  std::fflush(stdout);
  // A host that leaves hands the game over (the host-leaving procedure of
  // the game's end); one that ran to the end waits for the others.
  if (RunsTheServer(multi) && !left) WaitForOthersToLeave(multi);
  MultiplayerGameEndedHook();
  return ran == ticks || left ? 0 : 2;
}

// The demo map's description of a map text, from the demo's own texts.
TMultiMap DemoDescription(const std::string& map_text) {
  for (const demo::TDemoMultiDesc& d : demo::DemoMultiDescs())
    if (d.folder == MapFolderOf(map_text) && d.game_type == GameTypeOf(map_text))
      return ReadMultiDesc(MultiDescFileBytes(d.text), "MultiDesc" + d.game_type + ".wri");
  return EmptyMultiMap();
}

// The lobby state as the side composition reads it.
TSideSetup LobbySetup(TMulti& multi, int32_t& list_version, std::string& map_text) {
  foundation::TMutexLock lock(multi.lobby_mutex);
  const TLobbyState& l = multi.lobby;
  TSideSetup s;
  s.seed = l.def.gameSeed;
  s.own_index = l.def.ownIndex;
  for (int32_t i = 0; i < l.def.playerCount && i < kMaxPlayers; ++i) {
    const foundation::TMultiPlayer& p = l.def.players[static_cast<size_t>(i)];
    s.players.push_back({p.name, p.team, p.sideSlot, p.nation, p.position, p.colour, p.sideValue, p.spectator != 0,
                         l.net[static_cast<size_t>(i)].ready != 0 || p.computer != 0});
  }
  for (int32_t t = 1; t <= kMultiTeams; ++t) s.team_map_slots[static_cast<size_t>(t - 1)] = l.team_map_slots[static_cast<size_t>(t)];
  s.random_positions = l.option_values[27] > 0;
  s.random_colours = l.option_values[28] > 0;
  list_version = multi.applied_player_list_version() * 100000 + multi.map_version();
  map_text = l.def.mapName;
  return s;
}

std::string SidesLine(const TSideComposition& c) {
  std::string line = "sides";
  for (int32_t side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& s = c.sides[static_cast<size_t>(side)];
    if (s.memberCount == 0) continue;
    line += " " + std::to_string(side) + ":" + s.names + "/" + std::to_string(s.nation) + "/" + std::to_string(s.position) +
            "/" + std::to_string(s.team);
  }
  return line;
}

// Joins or hosts through the lobby's requests and waits until the game runs
// (see --lobby); false with the reason in error.
bool RunLobby(TMulti& multi, const TCommandLineGame& game, const TPeerOptions& options, TSideComposition& sides,
              std::string& error) {
  if (!multi.OnLine) multi.StartSearch();
  if (game.host) {
    if (!multi.IsHostActive()) multi.HostGame();
    if (!multi.IsHostActive()) {
      error = "no server could be opened";
      return false;
    }
    multi.SendLobbyRequest(10, 0, options.lobby_map, 0, 0);
    for (int32_t i = 0; i < options.computers; ++i)
      multi.SendLobbyRequest(kLobbyAddComputer, options.computer_team, "", 0, 0);
    if (options.computer_slot > 0)
      multi.SendLobbyRequest(kLobbyTeamMapSlot, options.computer_team, "", 0, options.computer_slot);
  } else if (!multi.JoinGame(game.join_address)) {
    error = "the join failed (code " + std::to_string(static_cast<int>(multi.join_code)) + ")";
    return false;
  }
  multi.SendLobbyRequest(0, 0, multi.player_name(), 0, 0);
  // The own side: a side slot of the team, or one the server gives in it.
  const bool moves = options.side_slot >= 0 || options.team > 0;
  const auto ask_for_side = [&] { multi.SendLobbyRequest(3, options.team, "", -1, options.side_slot); };
  if (moves) ask_for_side();
  bool chat_sent = options.chat.empty();
  bool ready_sent = false, start_asked = false;
  int32_t seen_version = -1;
  TMultiMap description = EmptyMultiMap();
  std::string loaded_map;
  const uint32_t began = platform::TickCountMilliseconds();
  while (multi.GameState != Game) {
    if (!multi.Joined) {
      error = "the server closed the game";
      return false;
    }
    if (platform::TickCountMilliseconds() - began > game.timeout_ms) {
      error = "the lobby did not start the game in time (start message " + std::to_string(sides.message) + ")";
      multi.LeaveGame();
      return false;
    }
    int32_t version = 0;
    std::string map_text;
    const TSideSetup setup = LobbySetup(multi, version, map_text);
    if (version != seen_version && !map_text.empty()) {
      seen_version = version;
      if (map_text != loaded_map) {
        loaded_map = map_text;
        description = DemoDescription(map_text);
        if (multi.server()) multi.server()->SetMapLimits(description.position_count, description.team_count, description.can_spectate);
      }
      // Ready once the own side request shows in the list; asked again when a
      // map change put the player back on a side of its own.
      const int32_t own = setup.own_index;
      const bool listed = own >= 0 && own < static_cast<int32_t>(setup.players.size());
      const bool placed = listed && (!moves || (setup.players[static_cast<size_t>(own)].team == options.team &&
                                                (options.side_slot < 0 || setup.players[static_cast<size_t>(own)].slot == options.side_slot)));
      if (listed && !placed) ask_for_side();
      // The chat line goes to the players listed with this one.
      if (listed && !chat_sent && static_cast<int32_t>(setup.players.size()) >= options.chat_players) {
        multi.SendChatToAll("[" + multi.player_name() + "] " + options.chat);
        chat_sent = true;
      }
      if (placed && !ready_sent) {
        multi.SendLobbyRequest(8, 1, "", 0, 0);
        ready_sent = true;
      }
      sides = ComposeSides(setup, description);
      if (sides.startable) multi.MarkSetupChecked();
      if (game.host && sides.startable && !start_asked && static_cast<int32_t>(setup.players.size()) >= game.players) {
        multi.RequestStart(1);
        start_asked = true;
      }
    }
    // The start waits for every lobby's check: asked again while it has not come.
    if (start_asked && sides.startable) multi.RequestStart(1);
    platform::SleepMilliseconds(20);
  }
  std::printf("%s\n", SidesLine(sides).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, so that a killed peer's output holds every tick it ran.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool hosting = mode == "host";
  if (!hosting && mode != "join") return Usage();
  if (argc < (hosting ? 6 : 5)) return Usage();
  // The host's port file is the one positional argument that does not start with "--".
  const bool port_file = hosting && argc > 6 && std::string(argv[6]).rfind("--", 0) != 0;
  TPeerOptions options;
  if (!ReadOptions(argc, argv, hosting ? (port_file ? 7 : 6) : 5, options)) return Usage();
  const int32_t ticks = foundation::StrToIntDef(argv[hosting ? 4 : 3], -1);
  const int32_t seed = foundation::StrToIntDef(argv[hosting ? 5 : 4], 0);
  if (ticks <= 0) return Usage();

  TMultiSettings settings;
  settings.player_name = (hosting ? "Host" : "Peer") + std::to_string(seed);
  settings.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);
  settings.password = options.password;
  settings.server.password = options.password;
  settings.server.mod_name = options.mod;
  settings.server.mod_version = static_cast<float>(options.mod_version);
  settings.protocol_version = options.protocol_version;
  settings.clock.divisor = static_cast<uint32_t>(options.clock_divisor);
  std::unique_ptr<TFaultyTransport> transport;
  if (options.faults_seed >= 0) {
    transport = std::make_unique<TFaultyTransport>(static_cast<uint32_t>(options.faults_seed), TFaultRates{});
    settings.send_filter = transport->Filter();
  }
  TCommandLineGame game;
  game.host = hosting;
  // The peers of a test load their data side by side, in a sanitizer build
  // perhaps on a loaded machine: the lobby gets longer to fill than a player's.
  game.timeout_ms = 120000;
  if (hosting) {
    settings.server_port = foundation::StrToIntDef(argv[2], -1);
    if (settings.server_port < 0 || settings.server_port > 65535) return Usage();
    game.players = foundation::StrToIntDef(argv[3], 0);
    if (game.players < 1 || game.players > kMaxPlayers) return Usage();
  } else if (!ParseInetAddress(argv[2], game.join_address)) {
    return Usage();
  }
  if (!options.mission.empty()) {
    try {
      return PlayMission(settings, game, options, port_file ? argv[6] : nullptr, ticks, seed);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mp_peer: %s\n", e.what());
      return 1;
    }
  }
  TMulti multi(settings);
  if (hosting &&
      (port_file || options.lock != 0 || options.computers > 0 || options.hold_ms > 0 || !options.hold_until.empty())) {
    // Hosting opens the server before the lobby fills; the port is written as
    // soon as it is known, then the lobby is set up and held.
    multi.StartSearch();
    multi.HostGame();
    if (multi.server() == nullptr) {
      std::fprintf(stderr, "mp_peer: no server on port %s\n", argv[2]);
      return 1;
    }
    if (options.lock != 0) multi.SendLobbyRequest(kLobbyLock, 1, "", 0, 0);
    // With --lobby the computers come once the map is named.
    const int32_t computers = options.lobby_map.empty() ? options.computers : 0;
    for (int32_t i = 0; i < computers; ++i) multi.SendLobbyRequest(kLobbyAddComputer, 1, "", 0, 0);
    // The port is named once the server has taken the requests.
    const auto set_up = [&] {
      foundation::TMutexLock lock(multi.lobby_mutex);
      return (options.lock == 0 || multi.game_locked) && multi.lobby.def.playerCount >= 1 + computers;
    };
    for (int i = 0; i < 500 && !set_up(); ++i) platform::SleepMilliseconds(10);
    if (port_file) WritePortFile(multi, argv[6]);
    platform::SleepMilliseconds(static_cast<uint32_t>(options.hold_ms));
    if (!options.hold_until.empty() && !WaitForSignalFile(options.hold_until)) return 2;
  }
  std::string error;
  TSideComposition sides;
  if (options.lobby_map.empty() ? !StartCommandLineGame(multi, game, error) : !RunLobby(multi, game, options, sides, error)) {
    std::fprintf(stderr, "mp_peer: %s\n", error.c_str());
    return 1;
  }
  SetServerSpeed(multi, options.tick_ms);
  PrintLobby(multi);
  TGameLink link(multi);
  std::mt19937 orders(static_cast<uint32_t>(seed));
  uint32_t last_progress = platform::TickCountMilliseconds();
  TDropAnswers drop_answers(options.drop_after_ms);
  TPauseWatch pause_watch;
  for (int32_t tick = 1; tick <= ticks;) {
    pause_watch.Step(multi);
    if (!link.WaitForTick(tick, false)) {
      PauseBetweenWaits();
      const uint32_t now = platform::TickCountMilliseconds();
      drop_answers.Step(multi);
      if (now - last_progress > kStreamTimeoutMs) {
        std::fprintf(stderr, "mp_peer: the stream stopped at tick %d\n", tick);
        ReportStreamState(multi);
        return 2;
      }
      continue;
    }
    last_progress = platform::TickCountMilliseconds();
    drop_answers.Clear();
    std::printf("%d -\n", tick);
    std::string line;
    int32_t player = 0;
    while (link.FetchCommand(line, player))
      if (!line.empty()) std::printf("%d %d %s\n", tick, player, line.c_str());
    if (orders() % 8 == 0) link.SendCommand(std::to_string(tick) + "order " + std::to_string(orders() % 1000) + " of " + settings.player_name);
    if (tick == options.kill_at) std::raise(SIGKILL);
    if (tick == options.leave_at) break;
    if (tick == options.pause_at) pause_watch.Ask(multi);
    ++tick;
  }
  std::printf("speed %d\n", multi.ms_per_tick.load());
  if (!options.lobby_map.empty()) {
    // The chat lines this program received.
    foundation::TMutexLock lock(multi.messages_mutex);
    for (const TMessageRecord& m : multi.messages)
      if (m.kind == kMessageText) std::printf("chat %s\n", m.text.c_str());
  }
  std::fflush(stdout);
  if (hosting && !options.end_until.empty() && !WaitForSignalFile(options.end_until)) return 2;
  if (RunsTheServer(multi) && options.leave_at < 0) WaitForOthersToLeave(multi);
  multi.Close();
  return 0;
}
