/*
 * Runs game sessions without a window, either one in this process or several peers of a
 * multiplayer game checked against each other. A single run opens the program, queues its command
 * lines and steps the ticks, and closing takes everything down again. A relayed run forks a
 * process for each peer, which sends its orders and finished ticks as text lines over a socket
 * pair. The parent hands each order to the peers still in play two ticks later, so that they
 * advance in step, and at the end compares their reports with what the sync check must give.
 */
#include "tools/session_runner.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <fstream>
#include <memory>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/sets/side_palettes.h"
#include "platform/host_paths.h"
#include "session/command_queue.h"
#include "session/local/local_state.h"
#include "session/game_init.h"
#include "session/game_tick.h"
#include "session/player_sides.h"
#include "session/game_state_file.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "simulation/command_decoder.h"
#include "simulation/world_digest.h"
#include "foundation/log_channels.h"
#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace tools {

namespace {

// True from OpenSessionProgram until CloseSessionProgram, so that closing twice, or without having
// opened, does nothing.
bool program_open = false;

}  // namespace

void StartHeadlessEngine(const std::string& program_folder, const char* program_name, bool logs) {
  const std::filesystem::path folder(program_folder);
  // Tested before the program folder is set and the engine starts, so a wrong folder leaves both
  // untouched.
  if (!std::filesystem::exists(folder / "Data1.QMP"))
    throw foundation::EQuelError("File not found: " + (folder / "Data1.QMP").string());
  // Joining with an empty name makes the path end in a separator: "/games/q" becomes "/games/q/",
  // and a path that already ends in one stays as it is.
  platform::SetProgramFolder((folder / "").string());
  std::string program = program_name;
  char no_logs[] = "nologs";
  char* argv[] = {program.data(), no_logs};
  // The argument count decides about the logs: with 1 the engine is given the program name alone,
  // with 2 "nologs" as well.
  engine::EngineModuleInit(logs ? 1 : 2, argv);
}

// The steps build on each other: the archives, then the game, then the graphics.
// CloseSessionProgram undoes them from the last to the first, so a step added here needs its
// counterpart at the matching place there.
void LoadHeadlessData() {
  graphics::GraphicsState.use565 = true;
  foundation::InitPPak();
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  session::game_init();
  graphics::load_all_graphics();
}

void OpenSessionProgram(const std::string& program_folder, bool logs) {
  StartHeadlessEngine(program_folder, "session_run", logs);
  session::LocalSession.headless = true;
  program_open = true;
  LoadHeadlessData();
  // Missions and saves lying beside the program are read before the archives.
  foundation::OpenEditorLooseFiles();
  // Set last, so a caller that wants another profile must name it after this call, as session_run
  // does for --profile.
  foundation::GameTables.CurrentProfile = u"SessionRun";
}

void EndHeadlessSession() {
  session::EndGameSession();
}

void CloseSessionProgram() {
  if (!program_open) return;
  program_open = false;
  session::LocalSession.headless = false;
  EndHeadlessSession();
  graphics::uvolni_palety_travy();
  graphics::free_all_graphics();
  session::game_done();
  foundation::DonePPak();
  engine::EngineModuleDone();
  engine::ResetEngineModules();
  platform::SetProgramFolder("");
}

std::vector<TTimedCommand> ReadCommandFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) throw foundation::EQuelError("Cannot read the command file " + host_path);
  std::vector<TTimedCommand> commands;
  std::string line;
  // Counts blank and comment lines too, so the number in an error message is the line's place in
  // the file.
  for (int32_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // At most nine digits are taken, so the greatest tick is 999999999 and std::stoi cannot
    // overflow.
    size_t digits = 0;
    while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0)
      throw foundation::EQuelError(host_path + ": line " + std::to_string(number) + " does not begin with its tick");
    const int32_t tick = std::stoi(line.substr(0, digits));
    // Records of the same tick may follow each other; only a step back is refused.
    if (!commands.empty() && tick < commands.back().tick)
      throw foundation::EQuelError(host_path + ": line " + std::to_string(number) + " is out of tick order");
    commands.push_back({tick, line});
  }
  return commands;
}

void QueueCommands(const std::vector<TTimedCommand>& commands) {
  const auto& queued = session::CommandQueueState.lines;
  // Taken once, before the loop adds lines to the same queue; worked out again for each record it
  // would leave out the second of two records due at one tick. With the counter at 50 and the last
  // queued line due at 52, it is 53, and records up to tick 52 are left out.
  const int32_t from = queued.empty() ? session::SessionValues.current_tick
                                      : std::max(session::SessionValues.current_tick, queued.back().due_tick + 1);
  for (const TTimedCommand& c : commands)
    if (c.tick >= from) session::QueueCommandLine(c.line, true);
}

int32_t RunSessionTicks(int32_t count, const std::function<void()>& before_tick,
                        const std::function<void()>& after_tick) {
  int32_t ran = 0;
  // Counts the ticks run here, not the session's counter, so a loaded game still runs the full
  // count; a count of 0 runs nothing.
  while (ran < count && session::SessionValues.end_of_mission == 0) {
    if (before_tick) before_tick();
    session::GameTick();
    ++ran;
    // Called before the map change is carried out, so the callback still sees the request and the
    // state of the mission that made it.
    if (after_tick) after_tick();
    // A script's ChangeMap moves the run on to the requested mission.
    session::CarryOutChangeMap();
  }
  return ran;
}

namespace {

constexpr int32_t kRelayDelay = 2;   // ticks between a line's sending tick and its release
constexpr int kPerturbedStream = 14;  // the scripts' stream
// The hexes random orders aim at (inside the demo map).
constexpr int32_t kOrderMinX = 8, kOrderMaxX = 70, kOrderMinY = 6, kOrderMaxY = 56;

// FNV-1a with 64 bits: each byte is mixed in by exclusive or before the multiplication, so the
// order of the bytes counts. No bytes give the starting value.
uint64_t fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// One line-oriented end of a socket pair.
class TLineLink {
 public:
  // Copies share the descriptor and there is no destructor, so a vector of links can grow without
  // closing any; whoever holds the link must call Close.
  explicit TLineLink(int fd) : fd_(fd) {}
  void Send(const std::string& text) {
    const std::string line = text + "\n";
    size_t done = 0;
    while (done < line.size()) {
      // A send may take only part of the line, hence the loop. MSG_NOSIGNAL turns a vanished
      // reader into an error return instead of a SIGPIPE that would end the process.
      const ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;  // the other end has gone
      done += static_cast<size_t>(n);
    }
  }
  // The next line; false at the end of the stream.
  bool Receive(std::string& line) {
    // One read may bring several lines or part of one. Complete lines are given out of the buffer
    // before the next read, so what a peer sent before closing still arrives; an unfinished last
    // line is dropped.
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::string buffer_;
};

// What a peer reports at its end: "F" ticks end-code final-state detected
// record-tick earlier-mismatches dumps dumped-lines total-mismatches.
struct TPeerReport {
  bool received = false;
  int32_t ticks = 0, end_code = 0;
  uint64_t final_state = 0;
  // A record_tick of -1 means that no mismatch was found.
  int32_t detected = 0, record_tick = -1, earlier = 0, dumps = 0, dumped_lines = 0, mismatches = 0;
};

// One peer's run in its own process; returns the process's exit code.
int RunPeer(const TRelayRun& run, int32_t position, TLineLink& link) {
  std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> released;  // tick -> lines with senders
  std::vector<bool> dropped(static_cast<size_t>(run.peers), false);
  int32_t released_tick = -1;
  OpenSessionProgram(run.program_folder, true);
  foundation::LogSwitches.logNumber = position;
  // These hooks hold references to locals of this function, so they may be called only while it
  // runs.
  session::SessionHooks.multiplayer.send_order = [&](const std::string& line) {
    link.Send("L " + line);
    return true;
  };
  session::SessionHooks.multiplayer.fetch_order = [&](std::string& line, int32_t& player) {
    auto& lines = released[session::SessionValues.current_tick];
    if (lines.empty()) return false;
    line = lines.front().first;
    player = lines.front().second;
    lines.erase(lines.begin());
    return true;
  };
  session::SessionHooks.multiplayer.own_position = [position] { return position; };
  session::SessionHooks.multiplayer.position_in_play = [&](int32_t p) {
    return p >= 0 && p < run.peers && !dropped[static_cast<size_t>(p)];
  };
  // Waits for the relay to release the tick.
  auto wait_for = [&](int32_t tick) {
    std::string message;
    // The release is tested first, so nothing behind the awaited "G" is read yet. A "D" or "O"
    // sent later therefore takes effect while waiting for the same tick in each peer, however fast
    // it runs.
    while (released_tick < tick && link.Receive(message)) {
      if (message.rfind("G ", 0) == 0) {
        released_tick = std::stoi(message.substr(2));
      } else if (message.rfind("D ", 0) == 0) {
        dropped[static_cast<size_t>(std::stoi(message.substr(2)))] = true;
      } else if (message.rfind("O ", 0) == 0) {
        // "O 12 2 text" has its blanks at 4 and 6, which gives tick 12, sender 2 and the rest as
        // the line; blanks inside the line are kept.
        const size_t a = message.find(' ', 2), b = message.find(' ', a + 1);
        released[std::stoi(message.substr(2, a - 2))].push_back(
            {message.substr(b + 1), std::stoi(message.substr(a + 1, b - a - 1))});
      }
    }
    return released_tick >= tick;
  };
  session::StartMission(run.mission);
  // The relay's peers hold the positions 0..peers-1 of a lobby without colours.
  foundation::MultiDef.playerCount = run.peers;
  // All peers get the same seed, so that their streams start equal; only the orders below are
  // seeded apart.
  foundation::InitRandomStreams(run.seed);
  session::SessionValues.multiplayer_game = true;
  foundation::GameTables.multiplayer_flag = 1;
  session::ResetSyncState();
  // The position makes each peer's orders different: seed 12345 gives 382695 for position 0 and
  // 382696 for position 1.
  TRandomOrders orders(run.seed * 31u + static_cast<uint32_t>(position),
                       static_cast<uint8_t>(session::PlayerSideOfPosition(foundation::MultiDef, position)));
  TPeerReport r;
  const simulation::TCommandDecoderState& decoder = simulation::CommandDecoderState;
  while (r.ticks < run.ticks && session::SessionValues.end_of_mission == 0) {
    const int32_t tick = session::SessionValues.current_tick;
    if (position == run.perturbed_peer && tick == run.perturb_tick)
      foundation::RandomState.RandomStreams[kPerturbedStream] += 1;
    orders.Give();
    // False when the relay has closed the link; the peer then stops early and still tries to
    // report.
    if (!wait_for(tick)) break;
    session::GameTick();
    ++r.ticks;
    // Only the first mismatch record is kept. The count of consecutive mismatches includes the
    // present one, so a record made at the fifth gives 4 earlier ones.
    if (decoder.desynchronised && r.record_tick < 0) {
      r.detected = session::SessionValues.current_tick;
      r.record_tick = decoder.desync_record.tick;
      r.earlier = decoder.consecutive_mismatches - 1;
    }
    link.Send("T " + std::to_string(session::SessionValues.current_tick));
  }
  r.end_code = session::SessionValues.end_of_mission;
  // The synchronised state only: the saved file also holds the local random
  // streams (stream 7 of the voices among them), which sounds draw by the wall clock and so differ
  // between peers that agree on everything the game decides.
  r.final_state = simulation::WorldStateDigest();
  r.dumps = session::SyncCheckState.dumps;
  r.mismatches = decoder.total_mismatches;
  char report[256];
  std::snprintf(report, sizeof report, "F %d %d %" PRIu64 " %d %d %d %d %d", r.ticks, r.end_code, r.final_state,
                r.detected, r.record_tick, r.earlier, r.dumps, r.mismatches);
  // Sent before the program is closed, so the relay need not wait for that; a failure while
  // closing still shows in the exit code.
  link.Send(report);
  link.Close();
  foundation::FlushLogs();
  CloseSessionProgram();
  return 0;
}

TPeerReport ParseReport(const std::string& message) {
  TPeerReport r;
  // Counts as received only when all eight values were read.
  r.received = std::sscanf(message.c_str(), "F %d %d %" SCNu64 " %d %d %d %d %d", &r.ticks, &r.end_code,
                           &r.final_state, &r.detected, &r.record_tick, &r.earlier, &r.dumps, &r.mismatches) == 8;
  return r;
}

}  // namespace

void TRandomOrders::Give() {
  // About one call in six gives an order. The draws come from this object's own state, so giving
  // orders takes nothing from the game's random streams.
  if (next(6) != 0) return;
  std::vector<int32_t> units;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->placed == 0 || (o->kind != simulation::kKindPerson && o->kind != simulation::kKindVehicle)) return;
    // Side 0 stands for sides 1 and 2 together; any other value takes that side alone.
    if (side_ == 0 ? (o->side == 1 || o->side == 2) : o->side == side_) units.push_back(o->cislo);
  });
  if (units.empty()) return;
  const int32_t unit = units[next(static_cast<uint32_t>(units.size()))];
  const int32_t x = kOrderMinX + static_cast<int32_t>(next(kOrderMaxX - kOrderMinX + 1));
  const int32_t y = kOrderMinY + static_cast<int32_t>(next(kOrderMaxY - kOrderMinY + 1));
  char line[64];
  // At tick 12, unit 7 sent to 8,6 gives "000012>M0001 0007 to:0008,0006", or "+" for ">" about
  // one time in four.
  std::snprintf(line, sizeof line, "%06d%cM0001 %04d to:%04d,%04d", session::SessionValues.current_tick,
                next(4) == 0 ? '+' : '>', unit, x, y);
  session::QueueCommandLine(line, false);
}

uint32_t TRandomOrders::next(uint32_t range) {
  state_ = state_ * 1664525u + 1013904223u;
  // Scales the state to 0..range-1 by its high bits: a state of 0x80000000 with range 6 gives 3.
  return static_cast<uint32_t>((static_cast<uint64_t>(state_) * range) >> 32);
}

uint64_t GameStateFileDigest() { return fnv(session::CaptureGameState("map.bin2").bytes); }

int RunRelayedPeers(const TRelayRun& run) {
  // Text still buffered here would be copied into each child and printed again by its own flush.
  std::fflush(stdout);
  std::vector<TLineLink> links;
  std::vector<pid_t> children;
  for (int32_t p = 0; p < run.peers; ++p) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw foundation::EQuelError("socketpair failed");
    const pid_t child = ::fork();
    if (child < 0) throw foundation::EQuelError("fork failed");
    if (child == 0) {
      ::close(pair[0]);
      // The child inherits the relay's ends of the earlier peers. Left open, they would keep those
      // peers from seeing the end of the stream when the relay closes its own.
      for (TLineLink& other : links) other.Close();
      TLineLink link(pair[1]);
      int code = 1;
      try {
        code = RunPeer(run, p, link);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "peer %d: %s\n", p, e.what());
      }
      // _exit does not flush the standard streams, so it is done here; an exception leaves the
      // code at 1.
      std::fflush(nullptr);
      ::_exit(code);
    }
    ::close(pair[1]);
    links.emplace_back(pair[0]);
    children.push_back(child);
  }
  std::vector<bool> alive(static_cast<size_t>(run.peers), true);
  std::vector<TPeerReport> reports(static_cast<size_t>(run.peers));
  auto broadcast = [&](const std::string& message) {
    for (int32_t p = 0; p < run.peers; ++p)
      if (alive[static_cast<size_t>(p)]) links[static_cast<size_t>(p)].Send(message);
  };
  // Ticks 0 to 2 are released without orders, because the first lines gathered, in round 1, are
  // due at tick 3.
  for (int32_t t = 0; t <= kRelayDelay; ++t) broadcast("G " + std::to_string(t));
  for (int32_t t = 1;; ++t) {
    std::vector<std::string> out;
    std::vector<int32_t> gone;
    // Round t reads each peer up to its "T t", in order of position. The lines thus go out in one
    // order for all, whichever peer was faster.
    for (int32_t p = 0; p < run.peers; ++p) {
      if (!alive[static_cast<size_t>(p)]) continue;
      std::string message;
      for (;;) {
        if (!links[static_cast<size_t>(p)].Receive(message)) {
          gone.push_back(p);
          break;
        }
        if (message.rfind("L ", 0) == 0) {
          // The sender is numbered from 1: a line of peer 0 in round 1 becomes "O 3 1 " and the
          // line.
          out.push_back("O " + std::to_string(t + kRelayDelay) + " " + std::to_string(p + 1) + " " + message.substr(2));
        } else if (message.rfind("F ", 0) == 0) {
          reports[static_cast<size_t>(p)] = ParseReport(message);
          gone.push_back(p);
          break;
        } else if (message == "T " + std::to_string(t)) {
          // A "T" with another number is passed over and the reading goes on, so the peers'
          // counters must start at 0 and rise by one each tick.
          break;
        }
      }
    }
    for (const int32_t p : gone) {
      alive[static_cast<size_t>(p)] = false;
      links[static_cast<size_t>(p)].Close();
    }
    if (std::none_of(alive.begin(), alive.end(), [](bool a) { return a; })) break;
    // The "G" must go last: a peer stops reading at it, and drops or orders sent behind it would
    // come too late for that tick.
    for (const int32_t p : gone) broadcast("D " + std::to_string(p));
    for (const std::string& m : out) broadcast(m);
    broadcast("G " + std::to_string(t + kRelayDelay));
  }
  bool ok = true;
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  // Notes the failure and goes on, so that one run lists all that is wrong.
  auto fail = [&](const std::string& why) {
    std::printf("relay: FAILED: %s\n", why.c_str());
    ok = false;
  };
  for (int32_t p = 0; p < run.peers; ++p) {
    const TPeerReport& r = reports[static_cast<size_t>(p)];
    if (!r.received) {
      fail("peer " + std::to_string(p) + " sent no report");
      continue;
    }
    std::printf("relay: peer %d ran %d ticks, end %d, %d mismatching compared ticks, final state %016" PRIx64 "\n", p,
                r.ticks, r.end_code, r.mismatches, r.final_state);
    if (r.record_tick >= 0)
      std::printf("relay: peer %d found the mismatch of sync tick %d at tick %d after %d earlier mismatches, %d dump(s)\n",
                  p, r.record_tick, r.detected, r.earlier, r.dumps);
  }
  // The checks below need a report from each peer; a missing one would be judged by its default
  // values.
  if (!ok) return 1;
  // Who must win: the perturbed peer stands alone; the vote's count decides,
  // the first position on ties.
  std::vector<bool> loses(static_cast<size_t>(run.peers), false);
  if (run.perturbed_peer >= 0) {
    const int32_t alone = 1, others = run.peers - 1;
    const bool perturbed_first = run.perturbed_peer == 0;
    const bool perturbed_wins = alone > others || (alone == others && perturbed_first);
    // With two peers the vote is a tie, so peer 1 loses whichever was perturbed; with three or
    // more the perturbed peer loses.
    for (int32_t p = 0; p < run.peers; ++p) loses[static_cast<size_t>(p)] = (p == run.perturbed_peer) != perturbed_wins;
  }
  std::vector<uint64_t> finals;
  for (int32_t p = 0; p < run.peers; ++p) {
    const TPeerReport& r = reports[static_cast<size_t>(p)];
    const std::string who = "peer " + std::to_string(p);
    if (run.perturbed_peer < 0) {
      if (r.mismatches != 0 || r.record_tick >= 0) fail(who + " found a mismatch without any perturbation");
    } else {
      // The first record after the perturbation differs; four more compared
      // ticks count before the fifth mismatch becomes pending.
      const int32_t after = run.perturb_tick + 1;
      // The first tick from "after" on that lies on the send phase; the interval is added because
      // % can give a negative remainder. With an interval of 10, a phase of 3 and a perturbation
      // at tick 20, after is 21, first 23 and pending 63.
      const int32_t first = after + ((session::kSyncSendPhase - after) % session::kSyncInterval + session::kSyncInterval) %
                                        session::kSyncInterval;
      const int32_t pending = first + 4 * session::kSyncInterval;
      if (r.record_tick != pending)
        fail(who + " found the mismatch at sync tick " + std::to_string(r.record_tick) + ", not " + std::to_string(pending));
      if (r.earlier != 4) fail(who + " counted " + std::to_string(r.earlier) + " earlier mismatches, not 4");
      if (r.dumps < 1) fail(who + " dumped no ring");
      // A loser ends early by design, so it skips the full-length check and its state is not
      // compared.
      if (loses[static_cast<size_t>(p)]) {
        if (r.end_code != session::kSyncLostCode) fail(who + " should have lost with code 10");
        if (r.ticks <= pending + session::kSyncVoteDelay) fail(who + " lost before the vote");
        continue;
      }
    }
    if (r.end_code != 0 || r.ticks != run.ticks) fail(who + " did not run all " + std::to_string(run.ticks) + " ticks");
    finals.push_back(r.final_state);
  }
  // One differing pair of neighbours is enough to show that not all are equal. A single survivor,
  // as with two peers and a perturbation, has nothing to differ from.
  if (std::adjacent_find(finals.begin(), finals.end(), std::not_equal_to<>()) != finals.end())
    fail("the final states of the peers that went on differ");
  if (ok) std::printf("relay: %d peers, every check held\n", run.peers);
  return ok ? 0 : 1;
}

}  // namespace tools
