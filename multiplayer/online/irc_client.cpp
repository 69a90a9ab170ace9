/*
 * Runs one IRC connection as a state machine driven by socket events. Connect starts a name
 * lookup, and the events that Poll takes move the state on through connecting and registering
 * until the server's 001. A received line is cut into tokens, runs through its command's handlers
 * and then reaches OnResponse. Outgoing lines pass SendLine, where the state decides whether they
 * reach the socket. Nick and user modes are held as a wanted and a current value: the state
 * selects which one callers see, and the current one follows the server's reports.
 */
#include "multiplayer/online/irc_client.h"

#include <cctype>

#include "multiplayer/online/service_form.h"
#include "platform/tcp_line_socket.h"

namespace multiplayer {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool SameNick(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// The position is the bit number in TUserModes: 's' at index 2 is 1 << 2 = 4, umServerNotices.
// Reordering the letters would break the MODE handler and ModeString.
constexpr char kModeLetters[] = {'i', 'o', 's', 'w'};

}  // namespace

TWexIrc::TWexIrc() : socket_(std::make_unique<platform::TcpLineSocket>()) {
  AddHandler("PING", [](TWexIrc& irc, const std::string&, bool&, const TIrcToken& t) {
    irc.SendLine("PONG " + t.GetToken(2));
  });
  AddHandler("NICK", [](TWexIrc& irc, const std::string&, bool&, const TIrcToken& t) {
    if (SameNick(NickFromPrefix(t.GetToken(0)), irc.current_nick_)) irc.current_nick_ = t.GetToken(2);
  });
  AddHandler("001", [](TWexIrc& irc, const std::string&, bool&, const TIrcToken& t) { irc.Registered(t); });
  AddHandler("433", [](TWexIrc& irc, const std::string&, bool&, const TIrcToken&) {
    if (irc.state_ != 4) return;
    // SetNick in state 4 changes last_sent_nick_ but not wanted_nick_, so the two differ once
    // another nick has been tried. An AltNick equal to the last sent nick sends nothing.
    if (irc.last_sent_nick_ != irc.wanted_nick_) {
      irc.Quit("Nick conflict");  // AltNick was tried already
    } else {
      irc.SetNick(irc.AltNick);
    }
  });
  AddHandler("MODE", [](TWexIrc& irc, const std::string&, bool&, const TIrcToken& t) {
    // Channel modes carry the channel's name here and are passed over. A sign holds until the next
    // one: "-i+w" clears bit 1 and sets bit 8.
    if (t.GetToken(2) != irc.current_nick_) return;
    bool on = true;
    for (const char c : t.GetToken(3)) {
      if (c == '+' || c == '-') {
        on = c == '+';
        continue;
      }
      for (size_t i = 0; i < 4; ++i) {
        if (c != kModeLetters[i]) continue;
        const auto bit = static_cast<TUserModes>(1u << i);
        irc.current_modes_ = on ? static_cast<TUserModes>(irc.current_modes_ | bit)
                                : static_cast<TUserModes>(irc.current_modes_ & ~bit);
      }
    }
    if (irc.OnUserModeChanged) irc.OnUserModeChanged();
  });
}

TWexIrc::~TWexIrc() = default;

std::string TWexIrc::Nick() const { return state_ == 4 || state_ == 5 ? current_nick_ : wanted_nick_; }

// While registering or registered this only asks the server; current_nick_ changes when its NICK
// or 001 arrives. Repeating the last nick sent does nothing.
void TWexIrc::SetNick(const std::string& value) {
  if (value.empty()) return;
  if (state_ != 4 && state_ != 5) {
    wanted_nick_ = value;
    return;
  }
  if (value != last_sent_nick_) {
    SendLine("NICK " + value);
    last_sent_nick_ = value;
  }
}

TUserModes TWexIrc::UserModes() const { return state_ == 4 || state_ == 5 ? current_modes_ : wanted_modes_; }

void TWexIrc::SetUserModes(TUserModes modes) {
  if (state_ != 4 && state_ != 5) {
    wanted_modes_ = modes;
    return;
  }
  // With current modes 1 and wanted 8 the change is "-i+w"; equal sets give an empty text and no
  // line.
  const std::string change = ModeString(modes);
  if (!change.empty()) SendLine("MODE " + current_nick_ + " " + change);
}

std::string TWexIrc::ModeString(TUserModes modes) const {
  std::string off, on;
  for (size_t i = 0; i < 4; ++i) {
    const auto bit = static_cast<TUserModes>(1u << i);
    if ((current_modes_ & bit) && !(modes & bit)) off += kModeLetters[i];
    if (!(current_modes_ & bit) && (modes & bit)) on += kModeLetters[i];
  }
  return (off.empty() ? "" : "-" + off) + (on.empty() ? "" : "+" + on);
}

// A prefix without "!", such as a server's name, gives an empty nick.
std::string TWexIrc::NickFromPrefix(const std::string& prefix) {
  const size_t bang = prefix.find('!');
  return bang == std::string::npos ? std::string() : prefix.substr(0, bang);
}

void TWexIrc::AddHandler(const std::string& command, THandler handler) {
  auto& chain = handlers_[command];
  // The newest handler runs first, so it can set suppress and keep the older ones, the built-in
  // ones included, from running.
  chain.insert(chain.begin(), std::move(handler));
}

void TWexIrc::RemoveHandler(const std::string& command) {
  const auto found = handlers_.find(command);
  if (found == handlers_.end()) return;
  found->second.erase(found->second.begin());
  // An empty chain is dropped, so the erase above always finds a first handler.
  if (found->second.empty()) handlers_.erase(found);
}

void TWexIrc::SetState(uint8_t state) {
  if (state == state_) return;
  if (OnBeforeStateChange) OnBeforeStateChange();
  state_ = state;
  if (OnAfterStateChange) OnAfterStateChange();
}

void TWexIrc::Connect() {
  if (!socket_ || state_ != 0) return;
  server_name_ = Host;
  current_nick_ = wanted_nick_;
  last_sent_nick_.clear();
  current_modes_ = 0;
  // The state comes before the lookup, because Poll ignores a lookup result in any state but 1.
  SetState(1);
  socket_->Lookup(Host);
}

// From state 5 the socket stays open after QUIT and the server is expected to close it. A second
// call, now in state 7, closes the socket at once.
void TWexIrc::Disconnect() {
  if (state_ == 5) {
    SetState(7);
    SendLine("QUIT");
    return;
  }
  if (socket_) {
    SetState(7);
    socket_->Close();
  }
}

void TWexIrc::Abort() {
  SetState(6);
  if (socket_) socket_->Abort();
}

void TWexIrc::Quit(const std::string& reason) { SendLine("QUIT :" + reason); }

void TWexIrc::Send(const std::string& line) {
  if ((state_ == 4 || state_ == 5 || state_ == 7) && socket_) socket_->Send(line + "\r\n");
}

// OnSend hears the line even when the state keeps it from the socket. In state 7 just the bare
// "QUIT" passes, not one with a reason.
void TWexIrc::SendLine(const std::string& line) {
  if (OnSend) OnSend(line);
  if (state_ == 4 || state_ == 5) Send(line);
  // The QUIT of a disconnect from state 5 still goes out.
  else if (state_ == 7 && line == "QUIT") Send(line);
}

void TWexIrc::Registered(const TIrcToken& t) {
  server_name_ = t.GetToken(0);
  current_nick_ = t.GetToken(2);
  // The state callbacks run inside this call, so lines they send go out before the MODE line
  // below.
  SetState(5);
  if (wanted_modes_ != 0) SendLine("MODE " + current_nick_ + " " + ModeString(wanted_modes_));
}

void TWexIrc::Poll() {
  if (!socket_) return;
  // Each pass takes the events that wait; a frame never runs more than a bounded number.
  for (int events = 0; events < 256; ++events) {
    platform::TcpLineSocket::TEvent e = socket_->Poll();
    using E = platform::TcpLineSocket::Event;
    switch (e.event) {
      case E::kNone: return;
      case E::kLookupDone:
        if (state_ != 1) break;
        if (e.error != 0) {
          Abort();
          break;
        }
        SetState(2);
        socket_->Connect(socket_->looked_up_address(), static_cast<uint16_t>(NumberOr(Port, 6667)));
        break;
      case E::kConnected: {
        if (e.error != 0) {
          Abort();
          break;
        }
        // Both states are set so that the callbacks see each one; SendLine needs state 4 before
        // PASS can go out.
        SetState(3);
        SetState(4);
        if (!Password.empty()) SendLine("PASS " + Password);
        const std::string wanted = wanted_nick_;
        // Cleared so that SetNick cannot take the nick for a repeat and skip the NICK line.
        last_sent_nick_.clear();
        SetNick(wanted);
        wanted_nick_ = wanted;
        const int32_t number = random ? random(84758693) : 0;
        SendLine("USER " + Username + " AComputer" + std::to_string(number) + " " + Host + " :" + RealName);
        break;
      }
      case E::kLine:
        ReceiveLine(std::move(e.line));
        break;
      case E::kClosed:
        // An error while already aborting ends in state 0 instead of starting another abort.
        if (e.error != 0 && state_ != 6) {
          Abort();
        } else {
          SetState(0);
        }
        break;
    }
  }
}

void TWexIrc::ReceiveLine(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (OnReceive) OnReceive(line);
  bool suppress = false;
  ProcessLine(line, suppress);
}

void TWexIrc::ProcessLine(const std::string& line, bool& suppress) {
  token_.SetLine(line, 0);
  const TIrcToken token = token_;  // a handler may process another line meanwhile
  const auto found = handlers_.find(Upper(token.GetToken(1)));
  if (found != handlers_.end()) {
    // A copy, since a handler may add or remove handlers of the same command while the loop runs.
    const std::vector<THandler> chain = found->second;
    for (const THandler& handler : chain) {
      handler(*this, token.GetToken(1), suppress, token);
      if (suppress) break;
    }
  }
  // Suppress stops older handlers only; OnResponse still gets the line.
  suppress = false;
  if (OnResponse) OnResponse(token, suppress);
}

}  // namespace multiplayer
