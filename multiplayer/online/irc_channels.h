// The IRC lobby's channels: their message logs, user lists and tabs.
//
// Index 0 is the server channel (named after the server); joined channels
// follow, and private channels made by notices and actions. Each channel keeps
// its last 1000 messages and its users as the server lists them (with their
// mode characters). Every frame RefreshView brings the current channel to the
// lobby's two list boxes (reached through the two view interfaces below, which
// the windows fill) and the tab model to the tab strip.
//
// A message is a list of spans, each a text in a colour (red in bits 16..23,
// green 8..15, blue 0..7; -1: the colour in force). Texts from the network stay
// texts: the view draws every span as plain text, so nothing in a line from
// outside can recolour, move or hide anything.
//
// Bounds: at most kMaxChannels channels (lines for a channel beyond them go to
// the server channel), kMaxUsers users per channel, kMaxPendingNames pending
// names replies.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace multiplayer {

// The prefix of the nicks of players in the game's lobby.
inline constexpr std::u16string_view kIrcGamePrefix = u"_QMP_";

struct TIrcSpan {
  int32_t colour = -1;  // -1: the colour in force
  std::u16string text;
};
using TIrcText = std::vector<TIrcSpan>;

// The text of a message without its colours.
std::u16string IrcPlainText(const TIrcText& text);

// The lobby's messages list box: it wraps each message to its width, keeps at
// most 3000 lines and shows the end.
class TIrcMessagesView {
 public:
  virtual ~TIrcMessagesView() = default;
  virtual void Clear() = 0;
  virtual void Append(const TIrcText& message) = 0;
};

// The lobby's users list box.
class TIrcUsersView {
 public:
  virtual ~TIrcUsersView() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::u16string& shown, int32_t colour, const std::u16string& stored) = 0;
  // The stored text of the selected entry; empty when none.
  virtual std::u16string SelectedStored() const = 0;
  // Selects the entry with the stored text; false when none has it.
  virtual bool SelectStored(const std::u16string& stored) = 0;
};

// The tab strip's model.
class TFakeTabControl {
 public:
  void SetCount(size_t n);
  size_t Count() const { return captions_.size(); }
  bool GetFlag(int32_t i) const;
  void SetFlag(int32_t i, bool value);
  void SetCaption(int32_t i, const std::u16string& text);
  const std::u16string& Caption(int32_t i) const;
  int32_t selected = -1;

 private:
  std::vector<std::u16string> captions_;
  std::vector<bool> flags_;
};

class TIRCChannel {
 public:
  static constexpr size_t kMaxMessages = 1000;
  static constexpr size_t kMaxUsers = 2000;

  TIRCChannel(std::string name, bool server_channel) : name(std::move(name)), server_channel(server_channel) {}
  std::string name;  // UTF-8
  bool server_channel = false;
  std::deque<TIrcText> messages;
  std::vector<std::u16string> users;  // as the server sends them, with their mode characters
  size_t new_count = 0;
  bool users_changed = false;

  // Adds " " and the text in the colour; the 1001st message drops the oldest.
  void AddMessage(const TIrcText& text, int32_t colour);
  void ClearMessages();
  // Adds every blank-separated word after the first ":" of a names reply.
  void AddUsers(std::u16string_view names);
  void ClearUsers();
  // A user entry without "*", "+" and "@" equals the nick (entries of one
  // character or less count as empty).
  bool HasUser(std::u16string_view nick) const;
  size_t TakeNewCount();
  bool TakeUsersChanged();
};

class TIRCChannelManager {
 public:
  static constexpr size_t kMaxChannels = 32;
  static constexpr size_t kMaxPendingNames = 64;

  // Appends a channel (the first is the server channel); none beyond kMaxChannels.
  TIRCChannel* AddChannel(const std::string& name);
  void RemoveChannel(const std::string& name);
  void RemoveAll();
  TIRCChannel* FindChannel(const std::string& name);
  int32_t IndexOfChannel(const std::string& name) const;
  TIRCChannel* ChannelAt(int32_t index);
  int32_t ChannelCount() const { return static_cast<int32_t>(channels_.size()); }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  std::recursive_mutex& mutex() { return lock_; }
  void SelectChannel(TIRCChannel* channel);
  TIRCChannel* current() const { return current_; }
  void AddPendingNames(const std::string& channel, const std::string& names);
  void ApplyNames(const std::string& channel);
  void RefreshView();
  void RefreshTabs();
  void ShowMessages(TIRCChannel* channel, size_t n);
  void ShowUsers(TIRCChannel* channel);

  TFakeTabControl tabs;
  int32_t last_selected_tab = -1;
  TIrcMessagesView* messages_view = nullptr;
  TIrcUsersView* users_view = nullptr;
  bool clear_log = false;
  std::string current_channel_name;  // the channel the chat goes to

 private:
  std::vector<std::unique_ptr<TIRCChannel>> channels_;
  std::recursive_mutex lock_;
  TIRCChannel* current_ = nullptr;
  TIRCChannel* shown_ = nullptr;
  std::vector<std::u16string> pending_names_;
  int32_t seen_tab_ = -1;
};

}  // namespace multiplayer
