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
// window's drop button once a second (a lost host starts a takeover).
//
// Options:
//   --password <text>   the game's password (host) or the one the join sends
//   --faults <seed>     send through a faulty transport: 10% loss, duplication
//                       and reordering, 5% truncation
//   --leave-at <tick>   leave the game after running the tick (the host hands
//                       the game over) and end with code 0
//   --kill-at <tick>    end the process with SIGKILL after running the tick
//
// Exit code 0 when every tick ran, 1 on a usage error or a failed join or start
// (the reason on standard error), 2 when the stream stopped.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/pascal.h"
#include "multiplayer/fault_transport.h"
#include "multiplayer/game_hooks.h"
#include "platform/clock.h"

namespace {

using namespace multiplayer;

constexpr uint32_t kStreamTimeoutMs = 30000;
constexpr uint32_t kDropAnswerSpacingMs = 1000;

int Usage() {
  std::fprintf(stderr,
               "usage: mp_peer host <port> <players> <ticks> <seed> [<port file>] [options]\n"
               "       mp_peer join <IPv4 address>:<port> <ticks> <seed> [options]\n"
               "options: --password <text> --faults <seed> --leave-at <tick> --kill-at <tick>\n");
  return 1;
}

struct TPeerOptions {
  std::string password;
  int32_t faults_seed = -1;  // -1: a plain transport
  int32_t leave_at = -1, kill_at = -1;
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
    } else if (name == "--kill-at") {
      if (!number(options.kill_at)) return false;
    } else {
      return false;
    }
  }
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
  std::unique_ptr<TFaultyTransport> transport;
  if (options.faults_seed >= 0) {
    transport = std::make_unique<TFaultyTransport>(static_cast<uint32_t>(options.faults_seed), TFaultRates{});
    settings.send_filter = transport->Filter();
  }
  TCommandLineGame game;
  game.host = hosting;
  if (hosting) {
    settings.server_port = foundation::StrToIntDef(argv[2], -1);
    if (settings.server_port < 0 || settings.server_port > 65535) return Usage();
    game.players = foundation::StrToIntDef(argv[3], 0);
    if (game.players < 1 || game.players > kMaxPlayers) return Usage();
  } else if (!ParseInetAddress(argv[2], game.join_address)) {
    return Usage();
  }
  TMulti multi(settings);
  if (hosting && port_file) {
    // Hosting opens the server before the lobby fills; the port is written as
    // soon as it is known, whole under another name first, so a reader never
    // sees half of it.
    multi.StartSearch();
    multi.HostGame();
    if (multi.server() == nullptr) {
      std::fprintf(stderr, "mp_peer: no server on port %s\n", argv[2]);
      return 1;
    }
    const std::filesystem::path file = argv[6];
    const std::filesystem::path partial = file.string() + ".partial";
    std::ofstream(partial) << multi.server()->bound_port() << "\n";
    std::filesystem::rename(partial, file);
  }
  std::string error;
  if (!StartCommandLineGame(multi, game, error)) {
    std::fprintf(stderr, "mp_peer: %s\n", error.c_str());
    return 1;
  }
  TGameLink link(multi);
  std::mt19937 orders(static_cast<uint32_t>(seed));
  uint32_t last_progress = platform::TickCountMilliseconds();
  uint32_t last_drop_answer = last_progress;
  for (int32_t tick = 1; tick <= ticks;) {
    if (!link.WaitForTick(tick, false)) {
      const uint32_t now = platform::TickCountMilliseconds();
      if (multi.someone_waited_for && !multi.ServerLost && now - last_drop_answer >= kDropAnswerSpacingMs) {
        DropWaitedPlayers(multi);
        last_drop_answer = now;
      }
      if (now - last_progress > kStreamTimeoutMs) {
        std::fprintf(stderr, "mp_peer: the stream stopped at tick %d\n", tick);
        return 2;
      }
      continue;
    }
    last_progress = platform::TickCountMilliseconds();
    std::printf("%d -\n", tick);
    std::string line;
    int32_t player = 0;
    while (link.FetchCommand(line, player))
      if (!line.empty()) std::printf("%d %d %s\n", tick, player, line.c_str());
    if (orders() % 8 == 0) link.SendCommand(std::to_string(tick) + "order " + std::to_string(orders() % 1000) + " of " + settings.player_name);
    if (tick == options.kill_at) std::raise(SIGKILL);
    if (tick == options.leave_at) break;
    ++tick;
  }
  std::fflush(stdout);
  // Everyone has run the last tick before the host takes its server away.
  if (multi.IsHostActive() && options.leave_at < 0) platform::SleepMilliseconds(1000);
  multi.Close();
  return 0;
}
