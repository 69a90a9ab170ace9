// Multiplayer packets and the tick stream: building, sealing and checking a
// packet beside a plain copy of the same bytes (for information), the keyed
// seal's cost, the time from a command given to its release in the tick stream
// of a server on loopback at the default speed (150 ms per release of 5 ticks),
// and the host's processor time per released tick in a game of eight players.
#include <dirent.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratios.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/packet_layouts.h"
#include "platform/clock.h"

namespace {

using namespace multiplayer;

TPlayerListMessage FullPlayerList() {
  TPlayerListMessage list;
  list.version = 7;
  for (int i = 0; i < kMaxPlayers; ++i) {
    TPlayerListEntry& e = list.Add();
    e.set_name("Player " + std::to_string(i));
    e.set_player_id(static_cast<uint16_t>(i + 1));
    e.address = MakeInetAddress(0xC0A80000 + static_cast<uint32_t>(i), 27963);
  }
  return list;
}

// Written, sealed, received into a cleared record, checked and read back.
void BM_PacketBuildAndCheck(benchmark::State& state) {
  const TPlayerListMessage list = FullPlayerList();
  TPacket sent, received;
  size_t bytes = 0;
  for (auto _ : state) {
    WritePlayerList(sent, list);
    SealPacket(sent);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(ReadPlayerList(received).count);
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The seal and the check alone, on a packet built once: the sender's CRC-32
// run and the receiver's copy into its record with the CRC folded on the way.
// This bounds what the whole build and check can reach.
void BM_PacketSealAndCheckOnly(benchmark::State& state) {
  TPacket sent, received;
  WritePlayerList(sent, FullPlayerList());
  size_t bytes = 0;
  for (auto _ : state) {
    SealPacket(sent);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(received.bytes.data());
    benchmark::ClobberMemory();
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The keyed seal of the packets of a game (SipHash-2-4 under the players'
// keys): the sender's seal and the receiver's copy and check.
void BM_PacketKeyedSealAndCheck(benchmark::State& state) {
  TPacket sent, received;
  WritePlayerList(sent, FullPlayerList());
  const TSealKey key = RandomSealKey();
  size_t bytes = 0;
  for (auto _ : state) {
    SealPacket(sent, key);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length, key)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(received.bytes.data());
    benchmark::ClobberMemory();
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The build, the copy into the receiving record and the read without the seal
// and its check: what the whole build and check would cost with a seal that
// cost nothing.
void BM_PacketBuildAndReadOnly(benchmark::State& state) {
  const TPlayerListMessage list = FullPlayerList();
  TPacket sent, received;
  size_t bytes = 0;
  for (auto _ : state) {
    WritePlayerList(sent, list);
    // The length and marker as the seal writes them, without its CRC.
    const int32_t payload = sent.cursor - kPacketHeaderSize;
    sent.bytes[4] = static_cast<uint8_t>(payload & 0xFF);
    sent.bytes[5] = static_cast<uint8_t>(payload >> 8);
    sent.bytes[6] = 1;
    const int64_t length = payload + kPacketHeaderSize;
    std::memcpy(received.bytes.data(), sent.bytes.data(), static_cast<size_t>(length));
    received.cursor = static_cast<int32_t>(length);
    benchmark::DoNotOptimize(ReadPlayerList(received).count);
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The same bytes copied in and out once each.
void BM_MemcpyPacketBytes(benchmark::State& state) {
  TPacket packet;
  WritePlayerList(packet, FullPlayerList());
  SealPacket(packet);
  const size_t length = static_cast<size_t>(packet.payload_length() + kPacketHeaderSize);
  std::vector<uint8_t> wire(length), copy(length);
  size_t bytes = 0;
  for (auto _ : state) {
    std::memcpy(wire.data(), packet.bytes.data(), length);
    std::memcpy(copy.data(), wire.data(), length);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    bytes += length;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// A command given by the host's own session until it comes back released.
void BM_CommandToRelease(benchmark::State& state) {
  TMultiSettings settings;
  settings.player_name = "Bench";
  settings.server_port = 0;
  settings.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);
  TMulti host(settings);
  host.StartSearch();
  host.HostGame();
  host.RequestStart(1);
  while (host.GameState != Game) {
    host.MarkSetupChecked();  // once the player list has arrived, the start passes
    platform::SleepMilliseconds(5);
  }
  int32_t number = 0;
  for (auto _ : state) {
    const std::string text = "bench order " + std::to_string(++number);
    const auto began = std::chrono::steady_clock::now();
    host.SendGameString(text);
    bool released = false;
    while (!released) {
      platform::SleepMilliseconds(1);
      foundation::TMutexLock lock(host.commands_mutex);
      for (int32_t i = 0; i < host.Commands.count() && !released; ++i) released = host.Commands.Get(i).text() == text;
      host.Commands.Clear();  // the game takes them
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  host.Close();
}

// The threads of this process, by their kernel ids.
std::set<pid_t> ProcessThreads() {
  std::set<pid_t> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::atol(entry->d_name)));
    closedir(dir);
  }
  return ids;
}

// The processor time a thread of this process has used, in seconds (the
// kernel's per-thread scheduler clock of that id).
double ThreadCpuSeconds(pid_t id) {
  const clockid_t clock = static_cast<clockid_t>((~static_cast<uint32_t>(id) << 3) | 6);
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double CpuSeconds(const std::set<pid_t>& threads) {
  double sum = 0;
  for (const pid_t id : threads) sum += ThreadCpuSeconds(id);
  return sum;
}

bool WaitFor(const std::function<bool()>& condition, uint32_t timeout_ms) {
  const uint32_t began = platform::TickCountMilliseconds();
  while (!condition()) {
    if (platform::TickCountMilliseconds() - began > timeout_ms) return false;
    platform::SleepMilliseconds(5);
  }
  return true;
}

// A game of eight players on loopback at the default speed, each player's
// session in this process, each giving an order every tenth tick: the
// processor time the host's session threads (its client and its server) use
// while the stream releases 150 ticks, per tick released.
void BM_HostCpuPerTickEightPlayers(benchmark::State& state) {
  constexpr int32_t kPlayers = 8;
  constexpr int32_t kTicks = 150;
  auto settings_of = [](const std::string& name) {
    TMultiSettings s;
    s.player_name = name;
    s.server_port = 0;
    s.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);  // nobody listens there
    return s;
  };
  for (auto _ : state) {
    struct TPlayer {
      std::unique_ptr<TMulti> multi;
      std::unique_ptr<TGameLink> link;
    };
    std::vector<TPlayer> players;
    const std::set<pid_t> before = ProcessThreads();
    players.push_back({std::make_unique<TMulti>(settings_of("Host")), nullptr});
    players[0].multi->StartSearch();
    players[0].multi->HostGame();
    std::set<pid_t> host_threads;
    for (const pid_t id : ProcessThreads())
      if (before.count(id) == 0) host_threads.insert(id);
    const TSockAddr server = players[0].multi->server()->loopback_address();
    for (int32_t i = 1; i < kPlayers; ++i) {
      TMultiSettings settings = settings_of("Guest" + std::to_string(i));
      settings.command_line_join = true;
      players.push_back({std::make_unique<TMulti>(settings), nullptr});
      players.back().multi->StartSearch();
      players.back().multi->JoinGame(server);
    }
    for (TPlayer& p : players) p.link = std::make_unique<TGameLink>(*p.multi);
    const bool in_lobby = WaitFor(
        [&] {
          for (TPlayer& p : players) {
            foundation::TMutexLock lock(p.multi->lobby_mutex);
            if (p.multi->lobby.def.playerCount != kPlayers) return false;
          }
          return true;
        },
        15000);
    players[0].multi->RequestStart(1);
    const bool started = in_lobby && WaitFor(
                                         [&] {
                                           bool all = true;
                                           for (TPlayer& p : players) {
                                             p.multi->MarkSetupChecked();
                                             all = all && p.multi->GameState == Game;
                                           }
                                           return all;
                                         },
                                         15000);
    if (!started) {
      state.SkipWithError("the game of eight did not start");
      break;
    }
    const double cpu_began = CpuSeconds(host_threads);
    std::atomic<bool> late{false};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < players.size(); ++i) {
      threads.emplace_back([&, i] {
        TGameLink& link = *players[i].link;
        std::string line;
        int32_t player = 0;
        const uint32_t began = platform::TickCountMilliseconds();
        for (int32_t tick = 1; tick <= kTicks;) {
          if (platform::TickCountMilliseconds() - began > 60000) {
            late = true;
            return;
          }
          if (!link.WaitForTick(tick, false, 200)) continue;
          while (link.FetchCommand(line, player)) {
          }
          if (tick % 10 == static_cast<int32_t>(i)) link.SendCommand(std::to_string(tick) + "order " + std::to_string(i));
          ++tick;
        }
      });
    }
    for (std::thread& t : threads) t.join();
    const double cpu = CpuSeconds(host_threads) - cpu_began;
    if (late) state.SkipWithError("the stream stopped");
    state.SetIterationTime(cpu / kTicks);
    for (auto it = players.rbegin(); it != players.rend(); ++it) it->multi->Close();
  }
}

BENCHMARK(BM_PacketBuildAndCheck);
BENCHMARK(BM_PacketSealAndCheckOnly);
BENCHMARK(BM_PacketKeyedSealAndCheck);
BENCHMARK(BM_PacketBuildAndReadOnly);
BENCHMARK(BM_MemcpyPacketBytes);
BENCHMARK(BM_CommandToRelease)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostCpuPerTickEightPlayers)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The packets' build and check beside a plain copy: for information.
  return bench::RunWithRatios(argc, argv,
                              {{"BM_PacketBuildAndCheck", "BM_MemcpyPacketBytes", 0},
                               {"BM_PacketSealAndCheckOnly", "BM_MemcpyPacketBytes", 0},
                               {"BM_PacketBuildAndReadOnly", "BM_MemcpyPacketBytes", 0}},
                              // Two server periods of the default speed: 2 x 150 ms.
                              // The keyed seal and check of the largest packet, a
                              // player list of 650 bytes: well under what one
                              // release period of the fastest speed (50 ms) holds.
                              {{"BM_CommandToRelease", 0.3},
                               {"BM_PacketKeyedSealAndCheck", 4e-6},
                               {"BM_HostCpuPerTickEightPlayers", 50e-6}});
}
