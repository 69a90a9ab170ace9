// mp_peer: one player of a multiplayer game without windows.
//
//   mp_peer host <port> <players> <ticks> <seed> [<port file>]
//   mp_peer join <IPv4 address>:<port> <ticks> <seed>
//
// The host opens the server on the port (0: one the system chooses; the port
// file, when given, then receives its number once the server is up), waits until the lobby holds the given
// number of players and starts the game; a joiner joins the server. Each then
// runs the released ticks up to <ticks>, giving an order at random ticks (a
// stream seeded by <seed>), and prints every tick it ran as "tick -" and every
// command as "tick player text" on standard output. Exit code 0 when every tick
// ran, 1 on a usage error or a failed join, 2 when the stream stopped.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "foundation/pascal.h"
#include "multiplayer/game_hooks.h"
#include "platform/clock.h"

namespace {

using namespace multiplayer;

constexpr uint32_t kStreamTimeoutMs = 30000;

bool ParseAddress(const std::string& text, TSockAddr& address) {
  const size_t colon = text.find(':');
  const std::string host = text.substr(0, colon);
  const int32_t port = colon == std::string::npos ? kDefaultServerPort : foundation::StrToIntDef(text.substr(colon + 1), -1);
  uint32_t ipv4 = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = host.find('.', at);
    const int32_t value = foundation::StrToIntDef(host.substr(at, dot == std::string::npos ? dot : dot - at), -1);
    if (value < 0 || value > 255 || (part < 3 && dot == std::string::npos)) return false;
    ipv4 = (ipv4 << 8) | static_cast<uint32_t>(value);
    at = dot + 1;
  }
  if (port <= 0 || port > 65535) return false;
  address = MakeInetAddress(ipv4, static_cast<uint16_t>(port));
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: mp_peer host <port> <players> <ticks> <seed> [<port file>]\n"
               "       mp_peer join <IPv4 address>:<port> <ticks> <seed>\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool hosting = mode == "host";
  if (!(hosting && (argc == 6 || argc == 7)) && !(mode == "join" && argc == 5)) return Usage();
  const int32_t ticks = foundation::StrToIntDef(argv[hosting ? 4 : 3], -1);
  const int32_t seed = foundation::StrToIntDef(argv[hosting ? 5 : 4], 0);
  if (ticks <= 0) return Usage();

  TMultiSettings settings;
  settings.player_name = (hosting ? "Host" : "Peer") + std::to_string(seed);
  settings.command_line_join = true;
  settings.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);
  TSockAddr server{};
  if (hosting) {
    settings.server_port = foundation::StrToIntDef(argv[2], -1);
    if (settings.server_port < 0 || settings.server_port > 65535) return Usage();
  } else if (!ParseAddress(argv[2], server)) {
    return Usage();
  }
  TMulti multi(settings);
  multi.StartSearch();
  if (hosting) {
    multi.HostGame();
    if (!multi.IsHostActive()) {
      std::fprintf(stderr, "mp_peer: no server on port %s\n", argv[2]);
      return 1;
    }
    if (argc == 7) {
      // Written whole under another name first, so a reader never sees half of it.
      const std::filesystem::path file = argv[6];
      const std::filesystem::path partial = file.string() + ".partial";
      std::ofstream(partial) << multi.server()->bound_port() << "\n";
      std::filesystem::rename(partial, file);
    }
  } else if (!multi.JoinGame(server)) {
    std::fprintf(stderr, "mp_peer: the join failed (code %d)\n", static_cast<int>(multi.join_code));
    return 1;
  }
  const int32_t players = hosting ? foundation::StrToIntDef(argv[3], 0) : 0;
  const uint32_t began = platform::TickCountMilliseconds();
  if (hosting) multi.RequestStart(1);
  // The lobby checks the set-up whenever a newer player list arrives; the host's
  // start waits for everyone's check, and for all players to be there.
  while (multi.GameState != Game && platform::TickCountMilliseconds() - began < kStreamTimeoutMs) {
    bool complete = true;
    if (hosting) {
      foundation::TMutexLock lock(multi.lobby_mutex);
      complete = multi.lobby.def.playerCount >= players;
    }
    if (complete) multi.MarkSetupChecked();
    platform::SleepMilliseconds(20);
  }
  TGameLink link(multi);
  std::mt19937 orders(static_cast<uint32_t>(seed));
  uint32_t last_progress = platform::TickCountMilliseconds();
  for (int32_t tick = 1; tick <= ticks;) {
    if (!link.WaitForTick(tick, false)) {
      if (platform::TickCountMilliseconds() - last_progress > kStreamTimeoutMs) {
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
    ++tick;
  }
  std::fflush(stdout);
  // Everyone has run the last tick before the host takes its server away.
  platform::SleepMilliseconds(hosting ? 1000 : 0);
  multi.Close();
  return 0;
}
