/*
 * Keeps the chat channels with their logs and user lists, and brings the tabs and views in line
 * with them. Changes to a channel only store data and set marks (new_count, users_changed);
 * RefreshView takes these marks later and redraws or appends. current_ is the selected channel and
 * shown_ the one last drawn, and a difference between them causes a full redraw. Name lists are
 * collected by AddPendingNames and take effect in ApplyNames. The manager's lock is recursive
 * because methods that hold it call others that take it again.
 */
#include "multiplayer/online/irc_channels.h"

#include <utility>

#include "multiplayer/online/utf8_text.h"

namespace multiplayer {

namespace {

constexpr int32_t kGamePlayerColour = 0;
constexpr int32_t kOtherUserColour = 5592405;
constexpr int32_t kNamesColour = 7236197;

// Caption returns a reference, so an index out of range needs a text that outlives the call.
const std::u16string kEmpty;

}  // namespace

std::u16string IrcPlainText(const TIrcText& text) {
  std::u16string out;
  for (const TIrcSpan& s : text) out += s.text;
  return out;
}

// --- tab model -------------------------------------------------------------------

void TFakeTabControl::SetCount(size_t n) {
  captions_.resize(n);
  flags_.resize(n, false);
}

bool TFakeTabControl::GetFlag(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < flags_.size() && flags_[static_cast<size_t>(i)];
}

void TFakeTabControl::SetFlag(int32_t i, bool value) {
  if (i >= 0 && static_cast<size_t>(i) < flags_.size()) flags_[static_cast<size_t>(i)] = value;
}

void TFakeTabControl::SetCaption(int32_t i, const std::u16string& text) {
  if (i >= 0 && static_cast<size_t>(i) < captions_.size()) captions_[static_cast<size_t>(i)] = text;
}

const std::u16string& TFakeTabControl::Caption(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < captions_.size() ? captions_[static_cast<size_t>(i)] : kEmpty;
}

// --- channel ---------------------------------------------------------------------

void TIRCChannel::AddMessage(const TIrcText& text, int32_t colour) {
  // Every message opens with a blank in its base colour. Spans with a negative colour take the
  // base colour, the others keep their own: {-1, "hi"} added with colour 7 is stored as {7, " "},
  // {7, "hi"}.
  TIrcText message{{colour, u" "}};
  for (const TIrcSpan& s : text) message.push_back(s.colour < 0 ? TIrcSpan{colour, s.text} : s);
  messages.push_back(std::move(message));
  while (messages.size() > kMaxMessages) messages.pop_front();
  // Counts lines added, not lines kept, so it can exceed messages.size() once old lines were
  // dropped; ShowMessages copes with that.
  ++new_count;
}

void TIRCChannel::ClearMessages() {
  messages.clear();
  new_count = 0;
}

// Takes the form that AddPendingNames builds: "#a:@bob carl" adds "@bob" and "carl". Doubled
// blanks give empty words, which are skipped, and names beyond kMaxUsers are left out.
void TIRCChannel::AddUsers(std::u16string_view names) {
  const size_t colon = names.find(u':');
  std::u16string_view rest = colon == std::u16string_view::npos ? std::u16string_view() : names.substr(colon + 1);
  while (!rest.empty()) {
    const size_t blank = rest.find(u' ');
    const std::u16string_view word = rest.substr(0, blank);
    if (!word.empty() && users.size() < kMaxUsers) users.emplace_back(word);
    if (blank == std::u16string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  users_changed = true;
}

void TIRCChannel::ClearUsers() {
  users.clear();
  users_changed = true;
}

// Entries are stored with their marks, so these are removed before comparing: "@bob" matches the
// nick "bob". The comparison is exact, letter case included.
bool TIRCChannel::HasUser(std::u16string_view nick) const {
  for (const std::u16string& u : users) {
    if (u.size() <= 1) continue;
    std::u16string bare;
    for (char16_t c : u)
      if (c != u'*' && c != u'+' && c != u'@') bare += c;
    if (bare == nick) return true;
  }
  return false;
}

size_t TIRCChannel::TakeNewCount() { return std::exchange(new_count, 0); }

bool TIRCChannel::TakeUsersChanged() { return std::exchange(users_changed, false); }

// --- manager ---------------------------------------------------------------------

TIRCChannel* TIRCChannelManager::AddChannel(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (channels_.size() >= kMaxChannels) return nullptr;
  // The second argument is true only for a channel added to an empty list. Each channel is its own
  // allocation, so pointers such as current_ and shown_ stay valid while the vector grows.
  channels_.push_back(std::make_unique<TIRCChannel>(name, channels_.empty()));
  return channels_.back().get();
}

void TIRCChannelManager::RemoveChannel(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    if ((*it)->name != name) continue;
    // Both pointers must be cleared before the erase frees the channel. With current_ empty, the
    // next RefreshView selects the first channel left.
    if (current_ == it->get()) current_ = nullptr;
    if (shown_ == it->get()) shown_ = nullptr;
    channels_.erase(it);
    return;
  }
}

void TIRCChannelManager::RemoveAll() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  channels_.clear();
  current_ = shown_ = nullptr;
}

TIRCChannel* TIRCChannelManager::FindChannel(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (const auto& c : channels_)
    if (c->name == name) return c.get();
  return nullptr;
}

int32_t TIRCChannelManager::IndexOfChannel(const std::string& name) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i]->name == name) return static_cast<int32_t>(i);
  return -1;
}

TIRCChannel* TIRCChannelManager::ChannelAt(int32_t index) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return index >= 0 && index < ChannelCount() ? channels_[static_cast<size_t>(index)].get() : nullptr;
}

// Selecting a channel also marks its tab as read; for a channel that is not in the list the index
// is -1, which SetFlag ignores.
void TIRCChannelManager::SelectChannel(TIRCChannel* channel) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  current_ = channel;
  if (channel) tabs.SetFlag(IndexOfChannel(channel->name), false);
}

void TIRCChannelManager::AddPendingNames(const std::string& channel, const std::string& names) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (pending_names_.size() >= kMaxPendingNames) pending_names_.erase(pending_names_.begin());
  pending_names_.push_back(Utf8ToUtf16(channel + ":" + names));
}

// The old user list is cleared once, and then all waiting entries for the channel are added, so a
// list that came in several pieces ends up whole. Without such a channel the entries appear as
// "(NAMES)" lines in the current one, or are dropped when there is none. Either way they leave the
// waiting list.
void TIRCChannelManager::ApplyNames(const std::string& channel) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  TIRCChannel* target = FindChannel(channel);
  if (target) target->ClearUsers();
  const std::u16string head = Utf8ToUtf16(channel);
  for (auto it = pending_names_.begin(); it != pending_names_.end();) {
    if (it->compare(0, head.size(), head) != 0) {
      ++it;
      continue;
    }
    if (target) {
      target->AddUsers(*it);
    } else if (current_) {
      current_->AddMessage({{-1, u"(NAMES) " + *it}}, kNamesColour);
    }
    it = pending_names_.erase(it);
  }
}

void TIRCChannelManager::RefreshTabs() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  tabs.SetCount(channels_.size());
  for (size_t i = 0; i < channels_.size(); ++i) {
    tabs.SetCaption(static_cast<int32_t>(i), Utf8ToUtf16(channels_[i]->name));
    if (channels_[i].get() == current_) tabs.selected = static_cast<int32_t>(i);
  }
  if (channels_.empty()) tabs.selected = -1;
  // Remembered so that RefreshView does not mistake a selection made here for one made on the
  // tabs.
  seen_tab_ = tabs.selected;
}

void TIRCChannelManager::ShowMessages(TIRCChannel* channel, size_t n) {
  if (!channel || !messages_view) return;
  const size_t count = channel->messages.size();
  // Shows the last n lines: with 5 stored and n = 2 it starts at index 3, and with n above the
  // count it starts at 0.
  for (size_t i = count > n ? count - n : 0; i < count; ++i) messages_view->Append(channel->messages[i]);
}

void TIRCChannelManager::ShowUsers(TIRCChannel* channel) {
  if (!users_view) return;
  // Clearing the view loses the selection, so the stored name is kept and selected again
  // afterwards. If that user is gone, the choice falls back to "All", whose stored name is empty.
  const std::u16string selected = users_view->SelectedStored();
  users_view->Clear();
  users_view->Add(u"All", 0, u"");
  if (channel) {
    for (const std::u16string& u : channel->users) {
      size_t from = 0;
      while (from < u.size() && (u[from] == u'%' || u[from] == u'&' || u[from] == u'+' || u[from] == u'@')) ++from;
      const std::u16string name = u.substr(from);
      std::u16string shown = name;
      bool game = false;
      // The game prefix is cut from the shown text whether it stands first or after one other
      // character; the stored name keeps it.
      if (shown.compare(0, kIrcGamePrefix.size(), kIrcGamePrefix) == 0) {
        shown.erase(0, kIrcGamePrefix.size());
        game = true;
      } else if (shown.size() > 1 && shown.compare(1, kIrcGamePrefix.size(), kIrcGamePrefix) == 0) {
        shown.erase(1, kIrcGamePrefix.size());
        game = true;
      }
      users_view->Add(shown, game ? kGamePlayerColour : kOtherUserColour, name);
    }
  }
  if (selected.empty() || !users_view->SelectStored(selected)) users_view->SelectStored(u"");
}

// The order matters: a new choice on the tabs is taken over first, then a missing selection is
// filled, and only then is current_ compared with shown_, so that either change is drawn in the
// same call.
void TIRCChannelManager::RefreshView() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (clear_log) {
    clear_log = false;
    if (messages_view) messages_view->Clear();
  }
  if (tabs.selected != seen_tab_) {
    seen_tab_ = tabs.selected;
    if (TIRCChannel* c = ChannelAt(tabs.selected)) {
      SelectChannel(c);
      last_selected_tab = tabs.selected;
    }
  }
  if (!current_ && !channels_.empty()) SelectChannel(channels_[0].get());
  if (current_ != shown_) {
    shown_ = current_;
    if (current_) {
      current_channel_name = current_->name;
      // The whole log is drawn next, so the count is reset here; otherwise the next call would
      // append the same lines again.
      current_->TakeNewCount();
      if (messages_view) messages_view->Clear();
      ShowMessages(current_, current_->messages.size());
    } else if (messages_view) {
      messages_view->Clear();
    }
    RefreshTabs();
    ShowUsers(current_);
    // ShowUsers has just drawn the list, so the mark is used up.
    if (current_) current_->TakeUsersChanged();
  } else if (current_) {
    ShowMessages(current_, current_->TakeNewCount());
    if (current_->TakeUsersChanged()) ShowUsers(current_);
  }
  // The other channels' new lines mark their tabs unread.
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].get() != current_ && channels_[i]->new_count > 0) tabs.SetFlag(static_cast<int32_t>(i), true);
}

}  // namespace multiplayer
