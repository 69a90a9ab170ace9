// One IPv4 UDP socket with a wait that also ends on a wake-up or a stop request.
//
// The multiplayer socket threads own one each: the thread waits in Wait, which
// returns when a datagram can be read, another thread called Wake or Stop, or the
// time-out passed. Send and the two signals may be called from any thread while
// the owner waits. Addresses are host-order IPv4 numbers and ports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct UdpEndpoint {
  uint32_t address = 0;  // IPv4, host order (127.0.0.1 is 0x7F000001)
  uint16_t port = 0;     // host order
};

class UdpSocket {
 public:
  enum class WaitResult { kReadable, kWake, kStop, kTimeout, kFailed };

  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Creates the socket with broadcasts allowed and binds it to 0.0.0.0 and the
  // port (0: one the system chooses). False when the socket cannot be made,
  // set to broadcast or bound; the socket is then closed.
  bool Open(uint16_t port);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The port the socket is bound to (0 when closed).
  uint16_t BoundPort() const;

  // Sends one datagram; failures are not reported (a datagram may be lost anyway).
  void SendTo(const UdpEndpoint& to, const void* data, size_t size);
  // Receives one datagram into the buffer. Returns its length, or -1 when the
  // receive failed or the datagram was longer than the buffer (its rest is lost).
  int64_t ReceiveFrom(void* buffer, size_t size, UdpEndpoint& from);
  // One datagram of ReceiveMany: its bytes go to buffer (size bytes); length
  // and from as ReceiveFrom gives them.
  struct Datagram {
    uint8_t* buffer = nullptr;
    size_t size = 0;
    int64_t length = -1;
    UdpEndpoint from;
  };
  // Receives the datagrams waiting, up to count of them, in one call that
  // does not wait: a thread woken by one reads those that came with it at
  // once. Returns how many it filled (0 when none was waiting or the call
  // failed).
  int ReceiveMany(Datagram* datagrams, int count);

  // Waits up to timeout_ms for a datagram or a signal; a stop request stays
  // pending (every later Wait returns kStop), a wake is taken by the Wait it ends.
  WaitResult Wait(uint32_t timeout_ms);
  void Wake();
  void Stop();

 private:
  int fd_ = -1;
  int wake_fd_ = -1;  // eventfd
  int stop_fd_ = -1;  // eventfd
};

}  // namespace platform
