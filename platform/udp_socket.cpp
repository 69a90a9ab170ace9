/*
 * Puts an IPv4 UDP socket and two eventfds behind one poll, so a thread can sleep on datagrams and
 * still be roused by other threads. Open makes and binds the socket; the owner then loops on Wait
 * and follows kReadable with ReceiveFrom or ReceiveMany, neither of which blocks when nothing is
 * queued. The eventfds live from constructor to destructor, apart from the socket, so a signal
 * given while it is closed or being reopened is kept for the next Wait. Endpoints are swapped to
 * network order only at the system calls.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

sockaddr_in ToSockaddr(const UdpEndpoint& endpoint) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(endpoint.port);
  a.sin_addr.s_addr = htonl(endpoint.address);
  return a;
}

// One read takes the whole counter back to zero, so several Wake calls made before it end a single
// Wait. Only an interrupted read is repeated; an empty counter fails with EAGAIN and leaves the
// loop.
void DrainEventFd(int fd) {
  uint64_t value = 0;
  while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

void SignalEventFd(int fd) {
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace

UdpSocket::UdpSocket() {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  stop_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

UdpSocket::~UdpSocket() {
  Close();
  if (wake_fd_ >= 0) close(wake_fd_);
  if (stop_fd_ >= 0) close(stop_fd_);
}

bool UdpSocket::Open(uint16_t port) {
  Close();
  // An eventfd the constructor could not make shows up here, as a failed Open.
  if (wake_fd_ < 0 || stop_fd_ < 0) return false;
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  const int on = 1;
  const sockaddr_in bind_address = ToSockaddr({INADDR_ANY, port});
  if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      bind(fd_, reinterpret_cast<const sockaddr*>(&bind_address), sizeof bind_address) != 0) {
    Close();
    return false;
  }
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

uint16_t UdpSocket::BoundPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

void UdpSocket::SendTo(const UdpEndpoint& to, const void* data, size_t size) {
  if (fd_ < 0) return;
  const sockaddr_in a = ToSockaddr(to);
  (void)sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

int64_t UdpSocket::ReceiveFrom(void* buffer, size_t size, UdpEndpoint& from) {
  from = {};
  if (fd_ < 0) return -1;
  sockaddr_in a{};
  socklen_t address_size = sizeof a;
  // MSG_TRUNC gives the datagram's real length, so a longer one is seen as a failure.
  const ssize_t n = recvfrom(fd_, buffer, size, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a),
                             &address_size);
  // The sender is filled in before the length check, so a 1500-byte datagram read into 1024 bytes
  // returns -1 but still names its sender.
  if (n >= 0 && address_size >= sizeof a && a.sin_family == AF_INET) {
    from.address = ntohl(a.sin_addr.s_addr);
    from.port = ntohs(a.sin_port);
  }
  if (n < 0 || static_cast<size_t>(n) > size) return -1;
  return n;
}

int UdpSocket::ReceiveMany(Datagram* datagrams, int count) {
  constexpr int kMost = 64;
  if (fd_ < 0 || count <= 0) return 0;
  // The arrays below hold 64 entries; with a count of 100 the datagrams beyond 64 stay queued for
  // the next call.
  if (count > kMost) count = kMost;
  mmsghdr messages[kMost];
  iovec parts[kMost];
  sockaddr_in addresses[kMost];
  for (int i = 0; i < count; ++i) {
    parts[i] = {datagrams[i].buffer, datagrams[i].size};
    addresses[i] = {};
    messages[i] = {};
    messages[i].msg_hdr.msg_name = &addresses[i];
    messages[i].msg_hdr.msg_namelen = sizeof addresses[i];
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  int n;
  do {
    n = recvmmsg(fd_, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    Datagram& d = datagrams[i];
    const msghdr& h = messages[i].msg_hdr;
    d.from = {};
    if (h.msg_namelen >= sizeof addresses[i] && addresses[i].sin_family == AF_INET) {
      d.from.address = ntohl(addresses[i].sin_addr.s_addr);
      d.from.port = ntohs(addresses[i].sin_port);
    }
    // A datagram longer than the buffer is a failure, as in ReceiveFrom.
    d.length = (h.msg_flags & MSG_TRUNC) != 0 ? -1 : static_cast<int64_t>(messages[i].msg_len);
  }
  return n;
}

UdpSocket::WaitResult UdpSocket::Wait(uint32_t timeout_ms) {
  // The entries are tested in this order, so a stop wins over a wake and a wake over datagrams.
  // The socket comes last so that a closed one can be left out by the count.
  pollfd fds[3] = {{stop_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {fd_, POLLIN, 0}};
  const int count = fd_ >= 0 ? 3 : 2;
  // Past 0x7FFFFFFF the cast would turn negative, which poll takes as no time limit.
  const int ready = poll(fds, count, static_cast<int>(timeout_ms > 0x7FFFFFFF ? 0x7FFFFFFF : timeout_ms));
  if (ready < 0) return errno == EINTR ? WaitResult::kTimeout : WaitResult::kFailed;
  if (ready == 0) return WaitResult::kTimeout;
  // The stop counter is not drained, which is what keeps the request pending.
  if (fds[0].revents != 0) return WaitResult::kStop;
  if (fds[1].revents != 0) {
    DrainEventFd(wake_fd_);
    return WaitResult::kWake;
  }
  return WaitResult::kReadable;
}

void UdpSocket::Wake() { SignalEventFd(wake_fd_); }
void UdpSocket::Stop() { SignalEventFd(stop_fd_); }

}  // namespace platform
