// A TCP client socket in line mode, driven by polls from the thread that owns it.
//
// The IRC lobby's socket: a name lookup (on a helper thread, so that the owner
// never blocks), a connect that does not block, lines sent as they are given,
// and received bytes cut into lines at LF. The owner calls Poll every frame and
// takes the events one at a time, in the order the socket saw them: the lookup's
// end, the connect's end, each received line, the close. A received line longer
// than the line limit is not handed on: its bytes up to the next LF are
// dropped and counted in dropped_lines. Errors are events with an error number,
// never exceptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class TcpLineSocket {
 public:
  enum class Event { kNone, kLookupDone, kConnected, kLine, kClosed };
  struct TEvent {
    Event event = Event::kNone;
    int error = 0;     // 0, or the system's error number (a failed lookup: -1)
    std::string line;  // kLine: the line without its LF
  };

  explicit TcpLineSocket(size_t line_limit = 4096);
  ~TcpLineSocket();
  TcpLineSocket(const TcpLineSocket&) = delete;
  TcpLineSocket& operator=(const TcpLineSocket&) = delete;

  // Starts the lookup of the host's IPv4 address; its end is a kLookupDone event.
  void Lookup(const std::string& host);
  // The address the last lookup found (host order).
  uint32_t looked_up_address() const { return looked_up_; }
  // Starts connecting to the address and port (host order); its end is a
  // kConnected event (with an error when it failed).
  void Connect(uint32_t address, uint16_t port);
  // Sends the bytes (kept while the socket cannot take them yet).
  void Send(const std::string& bytes);
  // Closes after what was sent: a kClosed event without error follows (at once
  // when nothing was open).
  void Close();
  // Closes at once (and forgets a running lookup): a kClosed event with an error follows.
  void Abort();
  // The next event, kNone when none waits.
  TEvent Poll();

  bool connected() const { return connected_; }
  size_t dropped_lines() const { return dropped_lines_; }

 private:
  struct TLookup;
  void Flush();
  bool TakeLine(TEvent& e);
  void CloseDescriptor();

  size_t line_limit_;
  int fd_ = -1;
  bool connecting_ = false, connected_ = false, closing_ = false;
  bool close_pending_ = false;  // a kClosed event is owed
  int close_error_ = 0;
  bool dropping_line_ = false;  // the rest of an overlong line is being dropped
  std::shared_ptr<TLookup> lookup_;
  uint32_t looked_up_ = 0;
  std::string in_, out_;
  size_t dropped_lines_ = 0;
};

}  // namespace platform
