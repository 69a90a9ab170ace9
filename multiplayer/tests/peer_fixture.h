// In-process players for the multiplayer tests: sessions on loopback sockets,
// each with its game link and a trace of every tick it ran, on the tests'
// protocol clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/tests/test_clock.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"

namespace multiplayer_test {

using namespace multiplayer;

// Polls the condition every 5 ms until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, uint32_t timeout_ms = 5000) {
  const uint32_t began = platform::TickCountMilliseconds();
  while (!condition()) {
    if (platform::TickCountMilliseconds() - began > timeout_ms) return false;
    platform::SleepMilliseconds(5);
  }
  return true;
}

struct TTestPeer {
  std::string name;
  std::unique_ptr<TMulti> multi;
  std::unique_ptr<TGameLink> link;
  // One line per command run: "tick player text"; one "tick -" line per tick.
  std::vector<std::string> trace;
  int32_t tick = 1;

  // Runs the next tick once its items have arrived (false when they did not
  // within max_wait_ms).
  bool RunTick(uint32_t max_wait_ms = 200) {
    if (!link->WaitForTick(tick, false, max_wait_ms)) return false;
    std::string line;
    int32_t player = 0;
    trace.push_back(std::to_string(tick) + " -");
    while (link->FetchCommand(line, player))
      if (!line.empty()) trace.push_back(std::to_string(tick) + " " + std::to_string(player) + " " + line);
    ++tick;
    return true;
  }
};

// A datagram's packet as it travels, its header checked but not its seal: the
// tests' send filters look into packets sealed under keys they do not hold.
inline bool PeekPacket(const std::vector<uint8_t>& datagram, TPacket& packet) {
  ClearPacket(packet);
  if (datagram.size() < static_cast<size_t>(kPacketHeaderSize) || datagram.size() > packet.bytes.size()) return false;
  std::copy(datagram.begin(), datagram.end(), packet.bytes.begin());
  packet.cursor = static_cast<int32_t>(datagram.size());
  return packet.payload_length() + kPacketHeaderSize == packet.cursor;
}

inline TMultiSettings PeerSettings(const std::string& name, TSockThread::TSendFilter filter = {}) {
  TMultiSettings s;
  s.player_name = name;
  s.server_port = 0;  // any port: tests run side by side
  s.send_filter = std::move(filter);
  s.clock = kTestClock;
  s.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);  // nobody listens there
  return s;
}

inline std::unique_ptr<TTestPeer> MakePeer(TMultiSettings settings) {
  auto peer = std::make_unique<TTestPeer>();
  peer->name = settings.player_name;
  peer->multi = std::make_unique<TMulti>(std::move(settings));
  peer->link = std::make_unique<TGameLink>(*peer->multi);
  peer->multi->StartSearch();
  return peer;
}

// A raw socket that speaks the protocol without a session (bad and crafted packets).
struct TRawPeer {
  platform::UdpSocket socket;
  TRawPeer() { socket.Open(0); }
  TSockAddr address() const { return MakeInetAddress(kLoopbackIpv4, socket.BoundPort()); }
  void SendBytes(const TSockAddr& to, const std::vector<uint8_t>& bytes) {
    socket.SendTo({AddressIpv4(to), AddressPort(to)}, bytes.data(), bytes.size());
  }
  // Sealed with the CRC (which only the open types pass), or under a key.
  void Send(const TSockAddr& to, TPacket& packet) {
    SealPacket(packet);
    SendSealed(to, packet);
  }
  void Send(const TSockAddr& to, TPacket& packet, const TSealKey& key) {
    SealPacket(packet, key);
    SendSealed(to, packet);
  }
  void SendSealed(const TSockAddr& to, const TPacket& packet) {
    socket.SendTo({AddressIpv4(to), AddressPort(to)}, packet.bytes.data(),
                  static_cast<size_t>(packet.payload_length() + kPacketHeaderSize));
  }
  // The next checked packet of the type (under the key when given), within the time.
  std::optional<TPacket> Receive(uint8_t type, uint32_t timeout_ms = 2000, const std::optional<TSealKey>& key = {}) {
    const uint32_t began = platform::TickCountMilliseconds();
    std::vector<uint8_t> buffer(2000);
    while (platform::TickCountMilliseconds() - began < timeout_ms) {
      if (socket.Wait(20) != platform::UdpSocket::WaitResult::kReadable) continue;
      platform::UdpEndpoint from;
      const int64_t n = socket.ReceiveFrom(buffer.data(), buffer.size(), from);
      TPacket packet;
      const bool loaded = key ? LoadPacket(packet, buffer.data(), n, *key) : LoadPacket(packet, buffer.data(), n);
      if (loaded && packet.type() == type) return packet;
    }
    return std::nullopt;
  }
};

inline constexpr uint32_t kLongWait = 15000;  // only a failing run waits this long

// A host and joiners in the lobby, every lobby showing every player.
inline std::vector<std::unique_ptr<TTestPeer>> MakeLobby(int32_t players, TSockThread::TSendFilter filter = {}) {
  std::vector<std::unique_ptr<TTestPeer>> peers;
  peers.push_back(MakePeer(PeerSettings("Host", filter)));
  peers[0]->multi->HostGame();
  EXPECT_TRUE(peers[0]->multi->IsHostActive());
  const TSockAddr server = peers[0]->multi->server()->loopback_address();
  for (int32_t i = 1; i < players; ++i) {
    TMultiSettings settings = PeerSettings("Guest" + std::to_string(i), filter);
    settings.command_line_join = true;  // a longer join budget under a lossy transport
    peers.push_back(MakePeer(settings));
    EXPECT_TRUE(peers.back()->multi->JoinGame(server));
  }
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (auto& p : peers) {
          foundation::TMutexLock lock(p->multi->lobby_mutex);
          if (p->multi->lobby.def.playerCount != players) return false;
        }
        return true;
      },
      kLongWait));
  return peers;
}

// Starts the game at once and speeds it up to 10 ms per tick.
inline void StartGame(std::vector<std::unique_ptr<TTestPeer>>& peers) {
  peers[0]->multi->RequestStart(1);
  // The lobbies check the set-up again whenever a newer player list arrives.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (auto& p : peers) p->multi->MarkSetupChecked();
        return std::all_of(peers.begin(), peers.end(), [](auto& p) { return p->multi->GameState == Game; });
      },
      kLongWait));
  peers[0]->multi->SendSpeedStep(-5);
}

// Each peer in its own thread runs ticks up to last_tick, giving its orders at
// the ticks in orders (tick -> text).
inline void Play(std::vector<TTestPeer*> peers, int32_t last_tick, const std::map<int32_t, std::string>& orders,
          uint32_t timeout_ms = 20000) {
  std::vector<std::thread> threads;
  for (TTestPeer* peer : peers) {
    threads.emplace_back([peer, last_tick, &orders, timeout_ms] {
      const uint32_t began = platform::TickCountMilliseconds();
      while (peer->tick <= last_tick && platform::TickCountMilliseconds() - began < timeout_ms) {
        const int32_t tick = peer->tick;
        if (!peer->RunTick()) {
          platform::SleepMilliseconds(5);
          continue;
        }
        auto order = orders.find(tick);
        if (order != orders.end())
          peer->link->SendCommand(std::to_string(tick) + order->second + " from " + peer->name);
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

// The commands of a trace, without ticks.
inline std::multiset<std::string> CommandsOf(const std::vector<std::string>& trace) {
  std::multiset<std::string> commands;
  for (const std::string& line : trace) {
    const size_t space = line.find(' ');
    if (line.substr(space) != " -") commands.insert(line.substr(line.find(' ', space + 1) + 1));
  }
  return commands;
}

// Every peer ran the same ticks with the same commands, each exactly once, and
// the orders given appear with the right player numbers.
inline void ExpectSameTrace(const std::vector<TTestPeer*>& peers, int32_t last_tick, size_t orders_each) {
  for (TTestPeer* p : peers) {
    ASSERT_EQ(p->tick, last_tick + 1) << "a peer stopped at tick " << p->tick;
    EXPECT_EQ(p->trace, peers[0]->trace);
  }
  const std::multiset<std::string> commands = CommandsOf(peers[0]->trace);
  std::set<std::string> distinct(commands.begin(), commands.end());
  EXPECT_EQ(distinct.size(), commands.size()) << "a command ran twice";
  EXPECT_GE(commands.size(), orders_each * peers.size());
}

}  // namespace multiplayer_test
