/*
 * Runs a non-blocking IPv4 connection as a state machine that moves on when Poll is called. The
 * other calls start work or leave flags behind, and Poll turns these into at most one event per
 * call. Outgoing bytes wait in out_ until the kernel takes them, and incoming ones wait in in_
 * until a whole line can be cut off. Only the name lookup leaves the owner's thread, and it shares
 * nothing but its TLookup.
 */
#include "platform/tcp_line_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

// The state a lookup thread shares with its socket: the socket may be gone
// before the lookup ends, so the thread holds its own reference.
struct TcpLineSocket::TLookup {
  std::atomic<bool> done{false};
  std::atomic<bool> taken{false};
  int error = 0;
  uint32_t address = 0;
};

TcpLineSocket::TcpLineSocket(size_t line_limit) : line_limit_(line_limit) {}

TcpLineSocket::~TcpLineSocket() { CloseDescriptor(); }

void TcpLineSocket::Lookup(const std::string& host) {
  auto lookup = std::make_shared<TLookup>();
  // Only the newest lookup is held here; an earlier one still running finishes into its own state,
  // unseen by Poll.
  lookup_ = lookup;
  std::thread([lookup, host] {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
      lookup->address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
      freeaddrinfo(found);
    } else {
      lookup->error = -1;
    }
    // Set last: the atomic store makes address and error visible to the thread that reads done as
    // true.
    lookup->done = true;
  }).detach();
}

void TcpLineSocket::Connect(uint32_t address, uint16_t port) {
  CloseDescriptor();
  // Leftover bytes and an owed close belong to the former connection and must not show up in the
  // new one.
  in_.clear();
  out_.clear();
  dropping_line_ = false;
  close_pending_ = false;
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    connecting_ = true;  // the failure is told by the next poll
    close_error_ = errno;
    return;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  connecting_ = true;
  close_error_ = 0;
  // EINPROGRESS is the normal answer of a non-blocking connect; another error is kept for Poll to
  // report as the connect's end.
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) close_error_ = errno;
}

void TcpLineSocket::Send(const std::string& bytes) {
  // Bytes given without a descriptor or after Close are dropped; those given while connecting wait
  // for the Flush that follows the connect.
  if (fd_ < 0 || closing_) return;
  out_ += bytes;
  if (connected_) Flush();
}

void TcpLineSocket::Flush() {
  while (!out_.empty() && fd_ >= 0) {
    const ssize_t sent = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;  // full (tried again on the next poll) or failed (the read side tells)
    out_.erase(0, static_cast<size_t>(sent));
  }
}

void TcpLineSocket::Close() {
  if (fd_ < 0) {
    // Nothing was open: the close is told at once.
    close_pending_ = true;
    close_error_ = 0;
    return;
  }
  Flush();
  // Ends only the sending side, so lines the server still sends are handed on before the close.
  shutdown(fd_, SHUT_WR);
  closing_ = true;  // the server's close ends it; Poll tells kClosed
}

void TcpLineSocket::Abort() {
  CloseDescriptor();
  lookup_.reset();
  close_pending_ = true;
  close_error_ = ECONNABORTED;
}

void TcpLineSocket::CloseDescriptor() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  connecting_ = connected_ = closing_ = false;
}

// A whole line received so far into e; an overlong one is dropped.
bool TcpLineSocket::TakeLine(TEvent& e) {
  for (;;) {
    const size_t end = in_.find('\n');
    if (end == std::string::npos) {
      if (dropping_line_) {
        in_.clear();
      } else if (in_.size() > line_limit_) {
        ++dropped_lines_;
        in_.clear();
        dropping_line_ = true;
      }
      return false;
    }
    std::string line = in_.substr(0, end);
    in_.erase(0, end + 1);
    if (dropping_line_) {
      dropping_line_ = false;
      continue;
    }
    // Catches an overlong line that arrived together with its LF; one of exactly the limit passes.
    if (line.size() > line_limit_) {
      ++dropped_lines_;
      continue;
    }
    e.event = Event::kLine;
    e.line = std::move(line);
    return true;
  }
}

TcpLineSocket::TEvent TcpLineSocket::Poll() {
  TEvent e;
  if (lookup_ && lookup_->done && !lookup_->taken) {
    lookup_->taken = true;
    looked_up_ = lookup_->address;
    e.event = Event::kLookupDone;
    e.error = lookup_->error;
    lookup_.reset();
    return e;
  }
  if (close_pending_) {
    close_pending_ = false;
    e.event = Event::kClosed;
    e.error = close_error_;
    return e;
  }
  if (fd_ < 0) {
    // Connect got no descriptor, so its end is told here with the error it kept.
    if (connecting_) {
      connecting_ = false;
      e.event = Event::kConnected;
      e.error = close_error_;
    }
    return e;
  }
  // Buffered lines go out one per call before more is read, so a close never overtakes them.
  if (TakeLine(e)) return e;
  // POLLOUT is asked for only while connecting or with bytes waiting; the zero timeout keeps the
  // call from blocking.
  pollfd p{fd_, static_cast<short>(POLLIN | (connecting_ || !out_.empty() ? POLLOUT : 0)), 0};
  if (poll(&p, 1, 0) <= 0) return e;
  if (connecting_) {
    if ((p.revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return e;
    int error = close_error_;
    socklen_t size = sizeof error;
    if (error == 0) getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    connecting_ = false;
    e.event = Event::kConnected;
    e.error = error;
    if (error == 0) {
      connected_ = true;
      Flush();
    } else {
      CloseDescriptor();
    }
    return e;
  }
  if (p.revents & POLLOUT) Flush();
  if (p.revents & (POLLIN | POLLERR | POLLHUP)) {
    char buffer[4096];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0) {
      in_.append(buffer, static_cast<size_t>(got));
      TakeLine(e);
      return e;
    }
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      const int error = got == 0 ? 0 : errno;
      // Read before CloseDescriptor clears the flag; a close we began is reported without error.
      const bool by_us = closing_;
      CloseDescriptor();
      e.event = Event::kClosed;
      e.error = by_us ? 0 : error;
    }
  }
  return e;
}

}  // namespace platform
