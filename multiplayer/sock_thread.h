// TSockThread: a worker thread that owns one UDP socket.
//
// The thread binds the socket, then loops: it waits for a datagram, a wake-up or
// the end of its timer period and calls DoPacket or DoTimer, which the game
// server and the session's client thread fill. The timer runs at the latest one
// period after the previous run however many datagrams arrive in between, and at
// once after Wake. Other threads send through SendTo and its relatives on the
// same socket. A creator makes the object and calls Start, which returns once the
// socket is bound or has failed (the virtual operations cannot run before the
// subclass exists, so the thread starts there and not in the constructor).
// An exception that escapes the thread body is parked in the multiplayer error
// mailbox and the thread ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/packets.h"
#include "multiplayer/protocol_clock.h"

namespace platform {
class UdpSocket;
struct UdpEndpoint;
}  // namespace platform

namespace multiplayer {

// Address helpers.
TSockAddr MakeInetAddress(uint32_t ipv4, uint16_t port);  // host-order number and port
uint32_t AddressIpv4(const TSockAddr& address);             // host order
uint16_t AddressPort(const TSockAddr& address);             // host order
bool IsInetAddress(const TSockAddr& address);               // Family 2.
bool SameAddress(const TSockAddr& a, const TSockAddr& b);   // All 16 bytes equal.
bool IsPrivateAddress(const TSockAddr& address);            // 10/8, 172.16/12 or 192.168/16.
// Family 2: the dotted address (and ":port"); family 0: empty; else text unchanged.
void AddressToText(const TSockAddr& address, bool with_port, std::string& text);
// "TCP/IP" for family 2, else text unchanged.
void AddressKindText(const TSockAddr& address, std::string& text);
// A dotted IPv4 address with an optional ":" and port (27963 without one); false
// for anything else (a part outside 0..255, a missing part, a port outside 1..65535).
bool ParseInetAddress(const std::string& text, TSockAddr& address);
inline constexpr uint32_t kLoopbackIpv4 = 0x7F000001;

// A UDP socket with its own thread: received datagrams and timer turns go to the virtual handlers.
class TSockThread {
 public:
  // What every outgoing datagram passes through when set: a transport of the
  // tests that loses, repeats, delays or cuts datagrams; it sends what it keeps
  // with SendUnfiltered. Set before Start.
  using TSendFilter = std::function<void(TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram)>;

  // use_port: bind to port, else to one the system chooses. silent: both
  // operation switches start off. period_ms: the timer period (in the
  // protocol's milliseconds, see clock).
  TSockThread(bool use_port, uint16_t port, bool silent, uint32_t period_ms);
  virtual ~TSockThread();
  TSockThread(const TSockThread&) = delete;
  TSockThread& operator=(const TSockThread&) = delete;

  // Starts the thread and waits until the socket is bound (started) or failed.
  void Start();
  // Signals the stop and waits until the thread has ended.
  void StopThread();

  void SendTo(const TSockAddr& address, const void* data, size_t size);          // Through the send filter when set.
  void SendUnfiltered(const TSockAddr& address, const void* data, size_t size);  // Straight to the socket.
  void Broadcast(const void* data, size_t size);                                 // To the broadcast address.
  // Seals (an open type with the CRC, any other under SealKeyFor's key) and sends.
  void SendPacket(const TSockAddr& address, TPacket& packet);
  void BroadcastPacket(TPacket& packet);                                         // Seals and broadcasts.
  void Wake();                                                                   // Ends the thread's current wait.

  bool started() const { return started_; }
  // The thread runs (started and not stopped).
  bool running() const { return thread_.joinable(); }
  bool socket_failed() const { return socket_failed_; }
  // 127.0.0.1 and the port the socket is bound to.
  const TSockAddr& loopback_address() const { return loopback_address_; }
  uint16_t bound_port() const { return bound_port_; }
  uint32_t period() const { return period_ms_; }
  void set_period(uint32_t ms) { period_ms_ = ms; }

  std::atomic<bool> packet_enabled{false};  // DoPacket is called
  std::atomic<bool> timer_enabled{false};   // DoTimer is called
  TSendFilter send_filter;
  // Where broadcasts go (255.255.255.255:27963; tests aim them at one port).
  TSockAddr broadcast_address;
  // How the protocol's milliseconds (the period, the subclasses' lengths) pass
  // on the wall clock. Set before Start.
  TProtocolClock clock;

 protected:
  // A received datagram (while packet_enabled).
  virtual void DoPacket(const TSockAddr& source, int64_t length, const uint8_t* data);
  virtual void DoTimer() {}  // Each period (while timer_enabled).
  virtual void DoStart() {}  // On the thread, once bound.
  virtual void DoStop() {}   // On the thread, before it ends.
  // The key a packet of the type to the address is sealed with; false: none
  // (sealed with the CRC, which only open types pass). Called by SendPacket in
  // the sending thread.
  virtual bool SealKeyFor(const TSockAddr& to, uint8_t type, TSealKey& key);

 private:
  void Execute();  // The thread: Body, its failure to the multiplayer mailbox.
  void Body();

  std::unique_ptr<platform::UdpSocket> socket_;
  std::thread thread_;
  uint16_t requested_port_;
  std::atomic<uint32_t> period_ms_;
  std::atomic<bool> started_{false};
  std::atomic<bool> socket_failed_{false};
  std::atomic<uint16_t> bound_port_{0};
  TSockAddr loopback_address_{};
};

}  // namespace multiplayer
