// TWexIrc: a small IRC client component.
//
// It looks up and connects to an IRC server over TCP (platform/tcp_line_socket.h),
// registers a nick (PASS when a password is set, NICK, USER), cuts every line the
// server sends into tokens, answers PING, follows its nick and its user modes,
// and hands every line to the command's handlers and then to OnResponse. It
// knows nothing of channels: the lobby chat session builds on its events. It
// runs on one thread (the game's main thread): Poll takes the socket's events.
//
// States: 0 disconnected, 1 resolving, 2 connecting, 3 connected, 4 registering
// (PASS, NICK and USER are being sent), 5 registered (the server's 001), 6
// aborting (any socket error), 7 disconnecting. Lines are sent only in states 4
// and 5; OnSend sees every line. A nick in use while registering tries AltNick
// once and then quits with "Nick conflict".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/online/irc_token.h"

namespace platform {
class TcpLineSocket;
}

namespace multiplayer {

enum TUserMode : uint8_t { umInvisible = 1, umOperator = 2, umServerNotices = 4, umWallops = 8 };
using TUserModes = uint8_t;  // a set of TUserMode bits

class TWexIrc {
 public:
  // A handler of a command: gets the component, the command, Suppress and the line's tokens.
  using THandler = std::function<void(TWexIrc& irc, const std::string& command, bool& suppress, const TIrcToken& token)>;

  TWexIrc();
  ~TWexIrc();
  TWexIrc(const TWexIrc&) = delete;
  TWexIrc& operator=(const TWexIrc&) = delete;

  // Properties.
  std::string Host;
  std::string Port = "6667";
  std::string AltNick = "OtherNick";
  std::string RealName = "My real name";
  std::string Password;
  std::string Username = "username";
  // The wanted nick outside states 4 and 5, the current one in them.
  std::string Nick() const;
  void SetNick(const std::string& value);
  TUserModes UserModes() const;
  void SetUserModes(TUserModes modes);
  // The server's name while registered.
  const std::string& ServerName() const { return server_name_; }
  uint8_t state() const { return state_; }

  // Events.
  std::function<void()> OnBeforeStateChange, OnAfterStateChange, OnUserModeChanged;
  std::function<void(const TIrcToken& tokens, bool& suppress)> OnResponse;
  std::function<void(const std::string& line)> OnReceive;
  std::function<void(const std::string& line)> OnSend;
  // The number behind "AComputer" in USER (0..84758693).
  std::function<int32_t(int32_t high)> random;

  void Connect();
  void Disconnect();
  void Abort();
  void Quit(const std::string& reason);
  void SendLine(const std::string& line);
  // Takes the socket's events (every frame).
  void Poll();

  // "-" and the modes set now but not in the new set, "+" and the new ones; i o s w.
  std::string ModeString(TUserModes modes) const;
  static std::string NickFromPrefix(const std::string& prefix);
  void AddHandler(const std::string& command, THandler handler);
  void RemoveHandler(const std::string& command);

  // A received line as the socket gives it (CR LF or LF already cut at LF).
  void ReceiveLine(std::string line);
  void ProcessLine(const std::string& line, bool& suppress);

  // For tests: the state without a socket's events.
  void SetStateForTest(uint8_t state) { SetState(state); }

 private:
  void SetState(uint8_t state);
  void Send(const std::string& line);  // to the socket in states 4 and 5
  void Registered(const TIrcToken& token);

  std::unique_ptr<platform::TcpLineSocket> socket_;
  uint8_t state_ = 0;
  TIrcToken token_;
  std::map<std::string, std::vector<THandler>> handlers_;  // newest first
  std::string wanted_nick_ = "MyNick", current_nick_, last_sent_nick_, server_name_;
  TUserModes wanted_modes_ = 0, current_modes_ = 0;
};

}  // namespace multiplayer
