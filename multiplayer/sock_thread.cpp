/*
 * Runs a UDP socket on a thread of its own and passes datagrams and timer ticks to the DoPacket
 * and DoTimer hooks. Start launches Execute, which wraps Body: open the socket, call DoStart, loop
 * until stopped, call DoStop. SendPacket seals a packet and passes it to SendTo, which gives it to
 * the send filter if one is set and otherwise to the socket. The functions at the top convert
 * between address bytes, numbers and text.
 */
#include "multiplayer/sock_thread.h"

#include <exception>

#include "foundation/pascal.h"
#include "foundation/worker_mailboxes.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"

namespace multiplayer {

namespace {

constexpr size_t kReceiveBuffer = 2000;
constexpr int kReceiveBatch = 16;

platform::UdpEndpoint ToEndpoint(const TSockAddr& address) {
  return {AddressIpv4(address), AddressPort(address)};
}

}  // namespace

TSockAddr MakeInetAddress(uint32_t ipv4, uint16_t port) {
  TSockAddr a{};
  a[0] = 2;  // the family, little-endian
  a[2] = static_cast<uint8_t>(port >> 8);  // network byte order
  a[3] = static_cast<uint8_t>(port);
  a[4] = static_cast<uint8_t>(ipv4 >> 24);
  a[5] = static_cast<uint8_t>(ipv4 >> 16);
  a[6] = static_cast<uint8_t>(ipv4 >> 8);
  a[7] = static_cast<uint8_t>(ipv4);
  return a;
}

// The casts come before the shifts because a first byte of 128 or more would not fit a signed int.
uint32_t AddressIpv4(const TSockAddr& a) {
  return (static_cast<uint32_t>(a[4]) << 24) | (static_cast<uint32_t>(a[5]) << 16) |
         (static_cast<uint32_t>(a[6]) << 8) | a[7];
}

uint16_t AddressPort(const TSockAddr& a) { return static_cast<uint16_t>((a[2] << 8) | a[3]); }

bool IsInetAddress(const TSockAddr& a) { return a[0] == 2 && a[1] == 0; }

bool SameAddress(const TSockAddr& a, const TSockAddr& b) { return a == b; }

// The mask accepts 172.16 to 172.31: 20 & 0xF0 is 16, while 32 & 0xF0 is 32. The family is not
// looked at.
bool IsPrivateAddress(const TSockAddr& a) {
  return a[4] == 10 || (a[4] == 172 && (a[5] & 0xF0) == 16) || (a[4] == 192 && a[5] == 168);
}

// Family 0 clears the text, but any other unknown family leaves it as it was, so the caller's old
// value survives.
void AddressToText(const TSockAddr& a, bool with_port, std::string& text) {
  const uint16_t family = static_cast<uint16_t>(a[0] | (a[1] << 8));
  if (family == 0) {
    text.clear();
    return;
  }
  if (family != 2) return;
  text = std::to_string(a[4]) + "." + std::to_string(a[5]) + "." + std::to_string(a[6]) + "." + std::to_string(a[7]);
  if (with_port) text += ":" + std::to_string(AddressPort(a));
}

void AddressKindText(const TSockAddr& a, std::string& text) {
  if (IsInetAddress(a)) text = "TCP/IP";
}

bool ParseInetAddress(const std::string& text, TSockAddr& address) {
  const size_t colon = text.find(':');
  const std::string host = text.substr(0, colon);
  // A missing port means the default one; a port that is not a number becomes -1 and is refused
  // below.
  const int32_t port = colon == std::string::npos ? kDefaultServerPort : foundation::StrToIntDef(text.substr(colon + 1), -1);
  uint32_t ipv4 = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = host.find('.', at);
    // The first three parts must end in a dot and the fourth must not: "1.2.3" fails at the third
    // part, "1.2.3.4.5" at the fourth.
    if ((part < 3) == (dot == std::string::npos)) return false;
    const int32_t value = foundation::StrToIntDef(host.substr(at, dot == std::string::npos ? dot : dot - at), -1);
    if (value < 0 || value > 255) return false;
    ipv4 = (ipv4 << 8) | static_cast<uint32_t>(value);
    at = dot + 1;
  }
  if (port <= 0 || port > 65535) return false;
  // The output is written on success alone.
  address = MakeInetAddress(ipv4, static_cast<uint16_t>(port));
  return true;
}

// A silent thread starts with both hooks switched off. Port 0 lets the system choose, and Body
// then reads the real port into bound_port_.
TSockThread::TSockThread(bool use_port, uint16_t port, bool silent, uint32_t period_ms)
    : packet_enabled(!silent),
      timer_enabled(!silent),
      broadcast_address(MakeInetAddress(0xFFFFFFFF, kDefaultServerPort)),
      socket_(std::make_unique<platform::UdpSocket>()),
      requested_port_(use_port ? port : 0),
      period_ms_(period_ms) {}

TSockThread::~TSockThread() { StopThread(); }

void TSockThread::Start() {
  // A second call does nothing while the thread exists. The wait below ends once DoStart has
  // finished or the start has failed.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Execute(); });
  while (!started_ && !socket_failed_) platform::SleepMilliseconds(1);
}

void TSockThread::StopThread() {
  if (!thread_.joinable()) return;
  // Must come before the join, since the thread may be asleep in Wait.
  socket_->Stop();
  thread_.join();
}

void TSockThread::Execute() {
  // An exception leaving a thread function would end the program, so its text goes to the mailbox
  // instead. Before started_ is set it also counts as a failed start, which releases Start from
  // its wait.
  try {
    Body();
  } catch (const std::exception& e) {
    foundation::WorkerMailboxes.MultiplayerMailbox.Set(e.what());
    socket_failed_ = !started_;
  } catch (...) {
    foundation::WorkerMailboxes.MultiplayerMailbox.Set("unknown exception in a socket thread");
    socket_failed_ = !started_;
  }
  socket_->Close();
}

void TSockThread::Body() {
  if (!socket_->Open(requested_port_)) {
    socket_failed_ = true;
    // Without a socket the thread stays idle until it is stopped.
    while (socket_->Wait(0x7FFFFFFF) != platform::UdpSocket::WaitResult::kStop) {
    }
    return;
  }
  bound_port_ = socket_->BoundPort();
  loopback_address_ = MakeInetAddress(kLoopbackIpv4, bound_port_);
  DoStart();
  started_ = true;
  // With 0 the first tick is normally due at once.
  uint32_t last = 0;
  // One wait, then every datagram that is waiting (up to kReceiveBatch) in
  // one receive: a burst of datagrams costs one wake-up and one call, not one
  // of each per datagram. Between them the period's timer runs when it is
  // due, as it would between two waits.
  std::vector<uint8_t> buffers(kReceiveBuffer * kReceiveBatch);
  platform::UdpSocket::Datagram datagrams[kReceiveBatch];
  for (int i = 0; i < kReceiveBatch; ++i) {
    datagrams[i].buffer = buffers.data() + static_cast<size_t>(i) * kReceiveBuffer;
    datagrams[i].size = kReceiveBuffer;
  }
  for (;;) {
    const uint32_t period = clock.Wall(period_ms_);
    // Unsigned arithmetic shows lateness as a huge number. With last 1000 and period 50, time 1020
    // leaves 30 to wait; time 1060 gives 4294967286, which is above the period, so the wait is
    // skipped and the timer runs.
    const uint32_t remaining = last + period - platform::TickCountMilliseconds();
    platform::UdpSocket::WaitResult result = platform::UdpSocket::WaitResult::kTimeout;
    if (remaining <= period) result = socket_->Wait(remaining);
    if (result == platform::UdpSocket::WaitResult::kStop) break;
    // Wake counts as a tick as well and starts the period afresh.
    if (result == platform::UdpSocket::WaitResult::kWake || result == platform::UdpSocket::WaitResult::kTimeout) {
      last = platform::TickCountMilliseconds();
      if (timer_enabled) DoTimer();
      continue;
    }
    const int received = socket_->ReceiveMany(datagrams, kReceiveBatch);
    for (int i = 0; i < received; ++i) {
      if (i > 0) {
        const uint32_t due = clock.Wall(period_ms_);
        // The same lateness test as above, so a long batch does not hold up the timer.
        if (static_cast<uint32_t>(last + due - platform::TickCountMilliseconds()) > due) {
          last = platform::TickCountMilliseconds();
          if (timer_enabled) DoTimer();
        }
      }
      const platform::UdpSocket::Datagram& d = datagrams[i];
      // The buffers are used again by the next receive, so DoPacket must copy what it wants to
      // keep.
      if (packet_enabled && d.from.address != 0) DoPacket(MakeInetAddress(d.from.address, d.from.port), d.length, d.buffer);
    }
  }
  // Reached on a normal stop; an exception or a failed open skips it.
  DoStop();
}

void TSockThread::DoPacket(const TSockAddr&, int64_t, const uint8_t*) {}

void TSockThread::SendUnfiltered(const TSockAddr& address, const void* data, size_t size) {
  if (!IsInetAddress(address)) return;
  socket_->SendTo(ToEndpoint(address), data, size);
}

void TSockThread::SendTo(const TSockAddr& address, const void* data, size_t size) {
  if (!IsInetAddress(address)) return;
  if (send_filter) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The filter gets its own copy of the bytes and may hold it after the caller's buffer is gone.
    // It can send through SendUnfiltered without coming back here.
    send_filter(*this, address, std::vector<uint8_t>(bytes, bytes + size));
    return;
  }
  SendUnfiltered(address, data, size);
}

void TSockThread::Broadcast(const void* data, size_t size) { SendUnfiltered(broadcast_address, data, size); }

// Offers no key by default, which makes SendPacket seal without one.
bool TSockThread::SealKeyFor(const TSockAddr&, uint8_t, TSealKey&) { return false; }

void TSockThread::SendPacket(const TSockAddr& address, TPacket& packet) {
  TSealKey key{};
  if (!IsOpenType(packet.type()) && SealKeyFor(address, packet.type(), key)) {
    SealPacket(packet, key);
  } else {
    SealPacket(packet);
  }
  // The length is taken after sealing and covers header and payload, not the whole buffer.
  SendTo(address, packet.bytes.data(), static_cast<size_t>(packet.payload_length() + kPacketHeaderSize));
}

void TSockThread::BroadcastPacket(TPacket& packet) {
  // A broadcast has no single receiver whose key could be used, so it is sealed without one.
  SealPacket(packet);
  Broadcast(packet.bytes.data(), static_cast<size_t>(packet.payload_length() + kPacketHeaderSize));
}

void TSockThread::Wake() { socket_->Wake(); }

}  // namespace multiplayer
