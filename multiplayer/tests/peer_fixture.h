// In-process players for the multiplayer tests: sessions on loopback sockets,
// each with its game link and a trace of every tick it ran.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_session.h"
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

inline TMultiSettings PeerSettings(const std::string& name, TSockThread::TSendFilter filter = {}) {
  TMultiSettings s;
  s.player_name = name;
  s.server_port = 0;  // any port: tests run side by side
  s.send_filter = std::move(filter);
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
  void Send(const TSockAddr& to, TPacket& packet) {
    SealPacket(packet);
    socket.SendTo({AddressIpv4(to), AddressPort(to)}, packet.bytes.data(),
                  static_cast<size_t>(packet.payload_length() + kPacketHeaderSize));
  }
  // The next checked packet of the type, within the time.
  std::optional<TPacket> Receive(uint8_t type, uint32_t timeout_ms = 2000) {
    const uint32_t began = platform::TickCountMilliseconds();
    std::vector<uint8_t> buffer(2000);
    while (platform::TickCountMilliseconds() - began < timeout_ms) {
      if (socket.Wait(20) != platform::UdpSocket::WaitResult::kReadable) continue;
      platform::UdpEndpoint from;
      const int64_t n = socket.ReceiveFrom(buffer.data(), buffer.size(), from);
      TPacket packet;
      if (LoadPacket(packet, buffer.data(), n) && packet.type() == type) return packet;
    }
    return std::nullopt;
  }
};

}  // namespace multiplayer_test
