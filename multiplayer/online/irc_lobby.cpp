/*
 * Translates between IRC lines and what the lobby shows and accepts. PrepareChannels hooks the
 * client's events; from then on each Tick polls the client, whose callbacks turn state changes and
 * server lines into coloured messages in the channels, and then refreshes the view. Typed text
 * takes the other way through SendChat, which shows it locally and sends a chat line or runs a
 * slash command. The channel list is shared state behind a recursive mutex, recursive because a
 * handler holding it may call others that take it again. User lists are rebuilt from names
 * replies, not edited on joins and leaves.
 */
#include "multiplayer/online/irc_lobby.h"

#include <cctype>

#include <utility>

#include "multiplayer/online/utf8_text.h"

namespace multiplayer {

namespace {

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Signs and empty text are refused, so a command that passes can go to std::stoi in HandleNumeric
// without throwing for lack of digits.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::u16string W(std::string_view utf8) { return Utf8ToUtf16(utf8); }

constexpr const char* kHelpLines[] = {
    "  /clear - Clears irc log",
    "  /nick [NEW NAME] - Changes your nick and multiplayer name",
    "  /me [MESSAGE] - Displays your name then your message as an emote",
    "  /myip - Displays your current IP and copies it to the clipboard",
    "  /time - Displays your local time",
    "  /togglescreen - Toggles between Fullscreen and Windowed mode",
};

}  // namespace

// Drops every other byte, so spaces and non-ASCII characters vanish and the result can be empty.
// With lower_rest the first kept character keeps its case: "*BoB x" becomes "Bobx".
std::string CleanNick(std::string_view text, bool lower_rest) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '[' ||
                      c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '_';
    if (!keep) continue;
    if (lower_rest && !out.empty() && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    out += c;
  }
  return out;
}

std::string DisplayName(std::string_view nick) {
  std::string out;
  for (char c : nick)
    if (c != '%' && c != '&' && c != '+' && c != '@') out += c;
  // The mode characters must go first: "@_QMP_Bob" starts with the prefix only once "@" is
  // removed, and then gives "Bob".
  if (out.rfind("_QMP_", 0) == 0) out.erase(0, 5);
  return out;
}

// Without "!" the whole prefix is returned, so a line from a server has the server's name as its
// sender.
std::string NickOfPrefix(std::string_view prefix) { return std::string(prefix.substr(0, prefix.find('!'))); }

// These two callbacks get defaults because they are called without a test; the other optional ones
// are tested where they are used.
TIRCThread_2013::TIRCThread_2013(TIrcLobbySettings settings) : settings_(std::move(settings)) {
  if (!settings_.clock_text) settings_.clock_text = [] { return std::string("00:00"); };
  if (!settings_.random) settings_.random = [](int32_t) { return 0; };
  irc.random = settings_.random;
}

std::u16string TIRCThread_2013::Timestamp(const std::u16string& text) const {
  return u"(" + W(settings_.clock_text()) + u") " + text;
}

// Callers hold the channel lock. A null channel means the server channel, and with no channels at
// all the message is dropped. The trace gets the text without its colours.
void TIRCThread_2013::Add(TIRCChannel* channel, const TIrcText& text, int32_t colour) {
  if (!channel) channel = ServerChannel();
  if (!channel) return;
  channel->AddMessage(text, colour);
  if (settings_.trace) settings_.trace(W(channel->name) + u": " + IrcPlainText(text));
}

TIRCChannel* TIRCThread_2013::FindOrCreate(const std::string& name) {
  TIRCChannel* c = channels.FindChannel(name);
  if (!c) {
    c = channels.AddChannel(name);
    channels.RefreshTabs();
  }
  return c ? c : ServerChannel();  // beyond the bound: the server channel
}

void TIRCThread_2013::ConnectIrc(const std::string& host, const std::string& port, TIrcMessagesView* messages,
                                 TIrcUsersView* users) {
  PrepareChannels(host, port, messages, users);
  irc.Connect();
}

// Must run before irc.Connect, which changes the state at once: the "Resolving host" message needs
// both the callback and the server channel. The callbacks hold this, so the object has to stay in
// place while they are set.
void TIRCThread_2013::PrepareChannels(const std::string& host, const std::string& port, TIrcMessagesView* messages,
                                      TIrcUsersView* users) {
  channels.messages_view = messages;
  channels.users_view = users;
  irc.Host = host;
  irc.Port = port.empty() ? "6667" : port;
  irc.OnAfterStateChange = [this] { OnStateChange(); };
  irc.OnResponse = [this](const TIrcToken& t, bool& suppress) { OnServerLine(t, suppress); };
  {
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    channels.RemoveAll();
    // Added to an emptied list, the host's channel gets index 0 and thereby becomes the server
    // channel.
    channels.SelectChannel(channels.AddChannel(host));
    channels.RefreshTabs();
  }
}

// A missing value clears the field rather than keeping the old one. Modes and nick are stored for
// the next connection or requested at once, depending on the client's state.
void TIRCThread_2013::SetIdentity(const std::optional<std::string>& user, const std::string& nick,
                                  const std::optional<std::string>& password,
                                  const std::optional<std::string>& real_name) {
  irc.Username = user.value_or(std::string());
  irc.SetNick(nick);
  irc.RealName = real_name.value_or(std::string());
  // With the same nick as alternative, the client's own answer to the first 433 sends nothing, as
  // that nick was the last one sent. HandleNumeric then picks a new one.
  irc.AltNick = nick;
  irc.Password = password.value_or(std::string());
  irc.SetUserModes(umInvisible);
}

void TIRCThread_2013::OnStateChange() {
  static constexpr const char16_t* kStateTexts[] = {u"Disconnected",      u"Resolving host", u"Connecting to host",
                                                    u"Connected to host", u"Registering",    u"Ready",
                                                    u"Aborting connection", u"Disconnecting"};
  const uint8_t state = irc.state();
  {
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    if (state < 8) Add(ServerChannel(), {{-1, kStateTexts[state]}}, irc_colour::State);
    if (state == 0) {
      // The "Disconnected" message goes with its channel here; the trace callback has already
      // received it.
      channels.RemoveAll();
      channels.RefreshTabs();
    }
  }
  // Sent after the lock is released. The client is already in state 5, so the line reaches the
  // socket.
  if (state == 5 && !settings_.channel_name.empty()) irc.SendLine("JOIN " + settings_.channel_name);
}

void TIRCThread_2013::OnServerLine(const TIrcToken& t, bool& suppress) {
  (void)suppress;
  if (HandleCommand(t)) return;
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  if (channels.ChannelCount() == 0) return;
  std::u16string list;
  // Shows the tokens quoted and separated, for example "srv", "999", "me", so that their borders
  // stay visible.
  for (size_t i = 0; i < t.Count(); ++i) list += (i ? u", \"" : u"\"") + W(t.GetToken(i)) + u"\"";
  Add(ServerChannel(), {{-1, u"Unknown Command: "}, {irc_colour::State, list}}, irc_colour::Unknown);
}

// True means the line is dealt with, even if nothing is shown; false makes OnServerLine log it as
// unknown. Token 0 is the sender's prefix, 2 the target, and text starts at 3.
bool TIRCThread_2013::HandleCommand(const TIrcToken& t) {
  const std::string command = UpperText(t.GetToken(1));
  const std::string sender = NickOfPrefix(t.GetToken(0));
  const bool own = sender == irc.Nick();
  if (AllDigits(command)) return HandleNumeric(t);
  if (command == "JOIN") {
    const std::string channel = t.GetToken(2);
    if (channel.empty()) return true;
    {
      std::lock_guard<std::recursive_mutex> hold(channels.mutex());
      TIRCChannel* c = FindOrCreate(channel);
      if (!own) {
        Add(c, {{-1, Timestamp(W(DisplayName(sender)) + u" Joined")}}, irc_colour::State);
      } else {
        channels.current_channel_name = channel;
        channels.SelectChannel(c);
        if (settings_.chat_input_enabled) settings_.chat_input_enabled(true);
      }
    }
    // Someone else's join changes the user list, so it is asked for again; the replies arrive as
    // 353 and 366. After an own join the server sends the names unasked.
    if (!own) irc.SendLine("NAMES " + channel);
    return true;
  }
  if (command == "PART") {
    const std::string channel = t.GetToken(2);
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    TIRCChannel* c = channels.FindChannel(channel);
    if (!own) {
      if (c) {
        Add(c, {{-1, Timestamp(W(DisplayName(sender)) + u" Left")}}, irc_colour::State);
        irc.SendLine("NAMES " + channel);
      }
    } else if (c) {
      // Deselected before the removal destroys the channel. SelectAfterRemoval also picks a new
      // channel only when none is current.
      if (channels.current() == c) channels.SelectChannel(nullptr);
      channels.RemoveChannel(channel);
      SelectAfterRemoval();
    }
    return true;
  }
  if (command.rfind("QUIT", 0) == 0) {
    if (own) return true;
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    // A QUIT names no channel, so the user lists tell which ones the sender was in. The server
    // channel at index 0 is skipped.
    for (int32_t i = 1; i < channels.ChannelCount(); ++i) {
      TIRCChannel* c = channels.ChannelAt(i);
      if (!c->HasUser(W(sender))) continue;
      irc.SendLine("NAMES " + c->name);
      Add(c, {{-1, Timestamp(W(DisplayName(sender)) + u" Quit")}}, irc_colour::State);
    }
    return true;
  }
  if (command == "PRIVMSG") {
    const std::string target = t.GetToken(2);
    if (!t.GetToken(3).empty() && t.GetToken(3)[0] == '\x01') {
      HandleCtcp(sender, target, t);
      return true;
    }
    const bool is_private = target == irc.Nick();
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    // Chat is shown in the first channel after the server's, whatever its target, or in the server
    // channel while there is no other. A private message differs in its heading and colour.
    TIRCChannel* c = channels.ChannelCount() >= 2 ? channels.ChannelAt(1) : ServerChannel();
    Add(c, FormatChatLine(sender, t.JoinTokens(3), false, is_private), irc_colour::State);
    return true;
  }
  if (command == "NOTICE") {
    std::string target = t.GetToken(2);
    if (!t.GetToken(3).empty() && t.GetToken(3)[0] == '\x01') return true;  // a CTCP reply
    // A notice to the own nick goes to a channel named after its sender. For the server itself
    // that is the server channel, since reply 001 gave it the server's name.
    if (target == irc.Nick()) target = sender;
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    TIRCChannel* c = target == "*" || target.empty() ? ServerChannel() : FindOrCreate(target);
    Add(c, {{-1, u"(NOTICE) " + W(t.JoinTokens(3))}}, irc_colour::Notice);
    return true;
  }
  if (command == "MODE") {
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    Add(channels.current(), {{-1, u"Mode Changed: " + W(DisplayName(t.GetToken(2))) + u" " + W(t.JoinTokens(3))}},
        irc_colour::Info);
    return true;
  }
  // The client's own handler has answered PING already; this just keeps it out of the log.
  return command == "PING";
}

// Prefers the last selected tab if it still exists and is not the server's, else the last channel.
// With 3 channels left, a last tab of 3 is out of range and index 2 is taken. The chat target is
// updated even when the current channel was kept.
void TIRCThread_2013::SelectAfterRemoval() {
  if (!channels.current()) {
    const int32_t last = channels.last_selected_tab;
    TIRCChannel* next = last > 0 && last < channels.ChannelCount() ? channels.ChannelAt(last)
                                                                   : channels.ChannelAt(channels.ChannelCount() - 1);
    channels.SelectChannel(next);
  }
  channels.current_channel_name = channels.current() ? channels.current()->name : std::string();
  channels.RefreshTabs();
}

bool TIRCThread_2013::HandleNumeric(const TIrcToken& t) {
  // Six digits at most keep std::stoi from overflowing; "001" gives 1. The caller has checked that
  // the command is all digits.
  const int32_t reply = std::stoi(t.GetToken(1).substr(0, 6));
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  TIRCChannel* server = ServerChannel();
  switch (reply) {
    case 1:
      if (server) server->name = t.GetToken(0);
      channels.RefreshTabs();
      Add(server, {{-1, W(t.JoinTokens(3))}}, irc_colour::State);
      return true;
    case 2:
    case 3:
    case 250:
    case 251:
    case 252:
    case 253:
    case 254:
    case 255:
      Add(server, {{-1, W(t.JoinTokens(3))}}, irc_colour::Info);
      return true;
    case 4:
    case 5:
    case 333:
    case 375:
    case 376:
      return true;
    case 221:
      Add(channels.current(), {{-1, u"Mode Changed: " + W(DisplayName(t.GetToken(2))) + u" " + W(t.JoinTokens(3))}},
          irc_colour::Info);
      return true;
    case 265:
    case 266:
      // Servers may put counts before the readable text, so just the last token is shown.
      Add(server, {{-1, W(t.GetToken(t.Count() - 1))}}, irc_colour::Info);
      return true;
    case 332:
      if (TIRCChannel* c = channels.FindChannel(t.GetToken(3))) Add(c, {{-1, W(t.JoinTokens(4))}}, irc_colour::Topic);
      return true;
    case 353:
      // A long list comes in several 353 replies; they are collected until 366 marks its end.
      // Token 3 is the channel's type sign, hence the channel in token 4.
      channels.AddPendingNames(t.GetToken(4), t.JoinTokens(5));
      return true;
    case 366:
      channels.ApplyNames(t.GetToken(3));
      return true;
    case 372:
      Add(server, {{-1, W(t.JoinTokens(3))}}, irc_colour::State);
      return true;
    case 433: {
      // The 7 covers "_QMP_" and a number of two digits, so the new nick is no longer than the
      // refused one. If "_QMP_Player" (11) is refused and the user name is "Player", 4 characters
      // stay: "Play" and 57 give "_QMP_Play57", again 11. A refused nick of 7 characters or less
      // leaves the number alone.
      const int64_t keep = static_cast<int64_t>(t.GetToken(3).size()) - 7;
      const std::string base = keep > 0 ? irc.Username.substr(0, static_cast<size_t>(keep)) : std::string();
      ChangeNick(base + std::to_string(settings_.random(98)));
      return true;
    }
    default:
      return false;
  }
}

void TIRCThread_2013::HandleCtcp(const std::string& sender, const std::string& target, const TIrcToken& t) {
  std::string text = t.JoinTokens(3);
  // Trimming everything up to the blank also removes the \x01 marks around the request. The cast
  // keeps UTF-8 bytes, which may be negative as char.
  const auto unwanted = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && unwanted(text.front())) text.erase(0, 1);
  while (!text.empty() && unwanted(text.back())) text.pop_back();
  std::string answer;
  if (UpperText(text) == "VERSION") {
    answer = "VERSION " + settings_.version_text;
  } else if (text.rfind("PING", 0) == 0) {
    // The sender's own text is returned, so its length is limited.
    answer = text.substr(0, 64);
  } else if (text.rfind("ACTION", 0) == 0) {
    ShowAction(sender, target, text);
    return;
  } else {
    return;
  }
  // The answer is a NOTICE, as CTCP asks. HandleCommand swallows such notices, so two clients
  // cannot keep answering each other.
  irc.SendLine("NOTICE " + sender + " :\x01" + answer + "\x01");
}

void TIRCThread_2013::ShowAction(const std::string& sender, std::string target, const std::string& text) {
  // A private action goes to a channel named after the sender, not after the player.
  if (target == irc.Nick()) target = sender;
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  TIRCChannel* c = FindOrCreate(target);
  // Skips "ACTION " with its blank: "ACTION waves" leaves "waves", and a bare "ACTION" leaves
  // nothing.
  const std::string rest = text.size() > 7 ? text.substr(7) : std::string();
  Add(c,
      {{-1, u"** "}, {irc_colour::IncomingNick, W(DisplayName(sender)) + u" " + W(rest)}, {irc_colour::State, u" **"}},
      irc_colour::State);
}

// For a private line the nick is the other side's, in both directions: "(12:30) To Bob: hi" or
// "(12:30) From Bob: hi". Public lines carry no time.
TIrcText TIRCThread_2013::FormatChatLine(const std::string& nick, const std::string& text, bool outgoing,
                                         bool is_private) const {
  const int32_t nick_colour =
      is_private ? irc_colour::PrivateNick : (outgoing ? irc_colour::OwnNick : irc_colour::IncomingNick);
  const std::u16string name = W(DisplayName(nick));
  const std::u16string head = outgoing && is_private ? Timestamp(u"To " + name)
                              : is_private           ? Timestamp(u"From " + name)
                                                     : name;
  return {{irc_colour::Head, head + u":"}, {nick_colour, u" " + W(text)}};
}

void TIRCThread_2013::SendChat(std::u16string_view typed, const std::optional<std::string>& target) {
  std::string text = Utf16ToUtf8(typed);
  // The player's own line never holds a line end: it is one IRC line.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  // A typed "^C" or "^c" becomes the IRC colour code: "^c4hi" turns into \x03 and "4hi". The
  // upper-case copy has the same length, so its positions fit the text.
  for (size_t at = 0; (at = UpperText(text).find("^C", at)) != std::string::npos;) text.replace(at, 2, "\x03");
  {
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    // Shown here because the server does not send a client's own messages back. Slash commands are
    // shown as typed too, before they run.
    if (TIRCChannel* c = channels.current()) {
      Add(c, target ? FormatChatLine(*target, text, true, true) : FormatChatLine(irc.Nick(), text, true, false),
          irc_colour::State);
    }
  }
  const std::string to = target ? *target : (channels.current() ? channels.current()->name : std::string());
  const std::string line = PrepareOutgoing(text, to);
  // An empty line means that a command was handled locally.
  if (!line.empty()) irc.SendLine(line);
}

std::string TIRCThread_2013::PrepareOutgoing(const std::string& text, const std::string& target) {
  if (!text.empty() && text[0] == '/') return SlashCommand(text, target);
  if (!target.empty()) return "PRIVMSG " + target + " :" + text;
  // With neither a target nor a current channel, the text goes out as an IRC line of its own.
  return text;
}

std::string TIRCThread_2013::SlashCommand(const std::string& text, const std::string& target) {
  const std::string word = UpperText(text.substr(1));
  // Only the beginning has to match, without regard to case, so "/helpme" also shows the help.
  // Offsets given to after count in the typed text, slash included.
  const auto is = [&](const char* name) { return word.rfind(name, 0) == 0; };
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  TIRCChannel* current = channels.current();
  const auto after = [&](size_t skip) { return text.size() > skip ? text.substr(skip) : std::string(); };
  if (is("HELP")) {
    Add(current, {{-1, u"Commands"}}, irc_colour::Help);
    for (const char* line : kHelpLines) Add(current, {{-1, W(line)}}, irc_colour::Help);
    return {};
  }
  if (is("MYIP")) {
    // "ERROR" stands for a failed lookup and for a missing callback alike.
    const std::string ip = settings_.get_my_ip ? settings_.get_my_ip() : std::string("ERROR");
    if (ip == "ERROR") {
      Add(current, {{-1, u"Error recieving IP from MasterServer"}}, irc_colour::Error);
    } else {
      Add(current, {{-1, u"Your IP is: " + W(ip)}}, irc_colour::Help);
      if (settings_.copy_to_clipboard) settings_.copy_to_clipboard(W(ip));
    }
    return {};
  }
  if (is("ME")) {
    const std::string action = after(4);  // "/me " and the text
    Add(current,
        {{-1, u"** "}, {irc_colour::IncomingNick, W(DisplayName(irc.Nick())) + u" " + W(action)},
         {irc_colour::State, u" **"}},
        irc_colour::State);
    return "PRIVMSG " + target + " :\x01" + "ACTION " + action + "\x01";
  }
  if (is("TOGGLESCREEN")) {
    if (settings_.toggle_screen) settings_.toggle_screen();
    return {};
  }
  if (is("TIME")) {
    Add(current, {{-1, u"Local Time: " + W(settings_.time_text ? settings_.time_text() : settings_.clock_text())}},
        irc_colour::Help);
    return {};
  }
  if (is("NICK")) {
    ChangeNick(after(6));  // "/nick " and the name
    return {};
  }
  if (is("CLEAR")) {
    if (current) current->ClearMessages();
    channels.clear_log = true;
    return {};
  }
  if (is("LEAVE")) {
    if (target.empty()) return {};
    const char first = target[0];
    // Such names are channels on the server: the tab goes when the server confirms the PART. Other
    // names are private channels that exist only here and are removed at once.
    if (first == '#' || first == '*' || first == '+' || first == '-') return "PART " + target;
    if (channels.current() && channels.current()->name == target) channels.SelectChannel(nullptr);
    channels.RemoveChannel(target);
    SelectAfterRemoval();
    return {};
  }
  // An unknown command is dropped instead of being sent as chat.
  return {};
}

// The game gets the name as typed, the server a cleaned one: "J@hn" becomes the nick "_QMP_Jhn".
// The prefix consists of characters that CleanNick keeps.
void TIRCThread_2013::ChangeNick(const std::string& name) {
  if (name.empty()) return;
  if (settings_.set_multiplayer_name) settings_.set_multiplayer_name(name);
  SetIdentity(std::nullopt, CleanNick("_QMP_" + name, false), std::nullopt, std::nullopt);
}

void TIRCThread_2013::Tick() {
  // Polled before the lock is taken, as the callbacks lock for themselves; lines received now are
  // in the channels for the refresh below.
  irc.Poll();
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  channels.RefreshView();
}

// Closes in steps that wait only briefly. Views and callbacks are detached before the client
// closes, so later events cannot reach the windows; a new PrepareChannels sets them again.
void TIRCThread_2013::LeaveIrc() {
  const auto pause = [this](uint32_t ms) {
    if (settings_.sleep) settings_.sleep(ms);
  };
  irc.Quit("Bye bye");
  pause(10);
  channels.messages_view = nullptr;
  channels.users_view = nullptr;
  irc.OnAfterStateChange = nullptr;
  // What the server says while it closes the connection is shown nowhere.
  irc.OnResponse = nullptr;
  if (irc.state() != 0) irc.Disconnect();
  {
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    // Done by hand, because OnStateChange, which empties the channels at state 0, is no longer
    // called.
    channels.RemoveAll();
    channels.current_channel_name.clear();
  }
  pause(10);
  irc.Poll();
  // The first Disconnect left the socket open for the server to close. If it has not done so by
  // now, this second call closes it, and the last Poll takes the event.
  if (irc.state() == 7) irc.Disconnect();
  if (irc.state() == 7) pause(10);
  irc.Poll();
}

}  // namespace multiplayer
