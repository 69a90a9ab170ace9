// TIRCThread_2013: the lobby's chat session over IRC.
//
// Despite its name a plain object on the main thread: it drives the IRC
// component (multiplayer/online/irc_client.h), turns every server line into chat
// messages of the channels (multiplayer/online/irc_channels.h) and turns what
// the player types into IRC lines, with a few slash commands (/help, /myip, /me,
// /togglescreen, /time, /nick, /clear, /leave).
//
// The stream from the server is hostile: its lines are cut into bounded tokens,
// the logs and lists are bounded, a CTCP request is answered only for VERSION
// and PING, and nothing from IRC runs a command, opens a file or marks up what
// is drawn (messages are spans of plain text, see irc_channels.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "multiplayer/online/irc_channels.h"
#include "multiplayer/online/irc_client.h"

namespace multiplayer {

// The colours of the chat (red in bits 16..23).
namespace irc_colour {
inline constexpr int32_t State = 7236197;       // state texts, joins, chat lines, MOTD, actions
inline constexpr int32_t Info = 5000268;        // server information and mode changes
inline constexpr int32_t Unknown = 12235433;    // "Unknown Command: "
inline constexpr int32_t Help = 10066329;       // help, /time and /myip
inline constexpr int32_t Error = 16711680;
inline constexpr int32_t Notice = 9933715;
inline constexpr int32_t Topic = 3779022;
inline constexpr int32_t IncomingNick = 3617587;
inline constexpr int32_t OwnNick = 6973287;
inline constexpr int32_t PrivateNick = 16072426;
inline constexpr int32_t Head = 1335451;        // time and name of chat lines
inline constexpr int32_t OtherUser = 5592405;
inline constexpr int32_t Default = 16777215;
}  // namespace irc_colour

// Keeps 0-9, a-z, A-Z, [ ] { } ( ) and _; with lower_rest, capitals after the
// first character become small.
std::string CleanNick(std::string_view text, bool lower_rest);
// Without every % & + @, then without a leading "_QMP_".
std::string DisplayName(std::string_view nick);
// The text before the first "!" (the whole text when there is none).
std::string NickOfPrefix(std::string_view prefix);

struct TIrcLobbySettings {
  std::string channel_name;  // the channel joined once registered
  std::string version_text;  // the CTCP VERSION answer
  std::function<std::string()> get_my_ip;                // "ERROR" on failure
  std::function<void(const std::string& name)> set_multiplayer_name;  // the session's name and the profile's
  std::function<void(const std::u16string& text)> copy_to_clipboard;
  std::function<void()> toggle_screen;
  std::function<std::string()> clock_text;               // the local time, "hh:nn"
  std::function<std::string()> time_text;                // the local time for /time
  std::function<int32_t(int32_t high)> random;           // 0..high
  std::function<void(bool on)> chat_input_enabled;
  std::function<void(uint32_t ms)> sleep;
  std::function<void(const std::u16string& line)> trace;  // every message added (tests, logs)
};

class TIRCThread_2013 {
 public:
  explicit TIRCThread_2013(TIrcLobbySettings settings);

  // Attaches the lobby's list boxes, connects to the host and port.
  void ConnectIrc(const std::string& host, const std::string& port, TIrcMessagesView* messages, TIrcUsersView* users);
  // ConnectIrc without the connection: the views, the handlers and the server
  // channel (the tests and fuzz targets feed lines by hand).
  void PrepareChannels(const std::string& host, const std::string& port, TIrcMessagesView* messages,
                       TIrcUsersView* users);
  void SetIdentity(const std::optional<std::string>& user, const std::string& nick,
                   const std::optional<std::string>& password, const std::optional<std::string>& real_name);
  // The player's line: a chat line, a slash command or (without a channel) a raw line.
  void SendChat(std::u16string_view text, const std::optional<std::string>& target);
  // Every frame while the lobby shows.
  void Tick();
  bool IsActive() const { return irc.state() != 0; }
  // Leaves IRC: quits, detaches the list boxes and removes the channels.
  void LeaveIrc();
  void ChangeNick(const std::string& name);

  // The server line handlers (public for the tests of recorded lines).
  void OnServerLine(const TIrcToken& tokens, bool& suppress);
  void OnStateChange();

  TWexIrc irc;
  TIRCChannelManager channels;

 private:
  bool HandleCommand(const TIrcToken& t);
  bool HandleNumeric(const TIrcToken& t);
  void HandleCtcp(const std::string& sender, const std::string& target, const TIrcToken& t);
  void ShowAction(const std::string& sender, std::string target, const std::string& text);
  TIrcText FormatChatLine(const std::string& nick, const std::string& text, bool outgoing, bool is_private) const;
  std::u16string Timestamp(const std::u16string& text) const;
  std::string PrepareOutgoing(const std::string& text, const std::string& target);
  std::string SlashCommand(const std::string& text, const std::string& target);
  void Add(TIRCChannel* channel, const TIrcText& text, int32_t colour);
  TIRCChannel* FindOrCreate(const std::string& name);
  void SelectAfterRemoval();
  TIRCChannel* ServerChannel() { return channels.ChannelAt(0); }

  TIrcLobbySettings settings_;
};

}  // namespace multiplayer
