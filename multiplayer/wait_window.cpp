/*
 * Shows whom a stalled game is waiting for and passes arriving messages to the game screen as
 * hints. MultiplayerFrameHook drives it: it sets the window's state and visibility from the
 * session's flags, ticks the window while it is visible, then works through the messages not yet
 * shown. Lobby data is read under lobby_mutex and messages under messages_mutex. Button presses
 * arrive in Command, which drops the players waited for or leaves.
 */
#include "multiplayer/wait_window.h"

#include <string>

#include "foundation/text/language_texts.h"
#include "foundation/tmutex.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/window_parts.h"
#include "platform/clock.h"
#include "screens/game_screen.h"
#include "screens/screens_state.h"
#include "screens/timed_hints.h"
#include "session/synchronised/session_values.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kWait = "Multi wait";
constexpr uint32_t kListMs = 100;
constexpr int32_t kChatLineMs = 60000;
constexpr int32_t kChatHintKind = 20;  // + the sender's side: a chat line of the game screen
constexpr size_t kGameChatLength = 127;

// The reasons of the states 1..4.
constexpr int32_t kReasonTexts[] = {0, 874, 876, 877, 875};
// Indexed by the state like kReasonTexts, so both arrays must keep the same order; entry 0 only
// fills the place, because Tick turns away states outside 1 to 4.
constexpr const char16_t* kReasonFallbacks[] = {u"", u"The server does not answer.", u"Waiting for the team choice of:",
                                                u"Waiting for the loading of:", u"Waiting for:"};

// The chat texts of the game: left, timed out, dropped, new host.
int32_t GameMessageText(uint8_t kind) {
  switch (kind) {
    case kMessageLeft: return 886;
    case kMessageTimedOut: return 889;
    case kMessageDropped: return 890;
    case kMessageNewHost: return 891;
    default: return 0;
  }
}

// A stored chat text without its indent marks ("#" and digits).
std::string WithoutIndents(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark with all digits directly after it: "#12Hi 5" becomes "Hi 5". A "#" without
    // digits is dropped as well.
    if (text[i] == '#') {
      while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  // Cutting after the marks are gone means they don't count towards the 127 characters.
  return out.substr(0, kGameChatLength);
}

}  // namespace

void TWaitFor::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi wait:window|wind");
  Reason = TemplateText(this, kWait, "reason", u"Multi wait reason", true);
  Players = TemplateText(this, kWait, "players", u"Multi wait players", true);
  DropButton = TemplateButton(this, kWait, "drop", TextOr(wait_command::Drop, u"Drop"), u"Drop", wait_command::Drop);
  LeaveButton = TemplateButton(this, kWait, "leave", TextOr(wait_command::Leave, u"Leave"), u"Leave", wait_command::Leave);
}

void TWaitFor::FormShow() {
  // The form is created with zero size, so it must take the frame's size before it can be centred.
  SetBounds(0, 0, Frame->Width, Frame->Height);
  CenterOnScreen();
  Tick();
}

// Zero matches none of the states 1 to 4, so the next Tick sets the reason and the drop button
// again even if the state is the same as before.
void TWaitFor::FormHide() { ShownState = 0; }

void TWaitFor::ShowInState(int32_t state, bool visible) {
  // Set before the visibility changes, so that a Tick run from FormShow already works with the new
  // state.
  State = state;
  if (visible != Visible) SetVisible(visible);
  TraceIfChanged(Traced, std::string("wait window ") + (visible ? "shown in state " + std::to_string(state) : "hidden"));
}

void TWaitFor::Tick() {
  if (!MultiplayerModule.session || State < 1 || State > 4) return;
  TMulti& multi = *MultiplayerModule.session;
  if (ShownState != State) {
    ShownState = State;
    Reason->SetText(TextOr(kReasonTexts[State], kReasonFallbacks[State]));
    // In state 1 the button is disabled, matching Command, which ignores Drop in that state.
    DropButton->Enabled = State != 1;
    DropButton->Invalidate();
  }
  const uint32_t now = platform::TickCountMilliseconds();
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
  // 0x00000054 it gives 100, so the list is rebuilt.
  if (now - LastList < kListMs) return;
  LastList = now;
  std::u16string names;
  {
    // The lock covers only the gathering of names into a local string; it is released before the
    // text control is touched.
    foundation::TMutexLock lock(multi.lobby_mutex);
    const int32_t host = multi.current_host_index();
    for (int32_t i = 0; i < multi.lobby.def.playerCount && i < kMaxPlayers; ++i) {
      const TLobbyPlayerNet& n = multi.lobby.net[static_cast<size_t>(i)];
      const bool listed = State == 3 ? n.loaded == 0 : State == 4 ? n.waited_for != 0 : false;
      if (!listed) continue;
      if (!names.empty()) names += u", ";
      names += Wide(multi.lobby.def.players[static_cast<size_t>(i)].name);
      if (i == host) names += u" (server)";
    }
  }
  if (names != Players->Text) Players->SetText(names);
}

void TWaitFor::Command(int32_t Id) {
  if (!MultiplayerModule.session) return;
  TMulti& multi = *MultiplayerModule.session;
  if (Id == wait_command::Drop && State != 1) {
    DropWaitedPlayers(multi);
  } else if (Id == wait_command::Leave) {
    Hide();
    // In state 1 leaving is only marked in the session. Otherwise windows_active is cleared first,
    // so the frame hook doesn't show the window again while someone is still waited for, and then
    // the game screen gets the leave command.
    if (State == 1) {
      multi.leave_pending = true;
    } else {
      MultiplayerModule.windows_active = false;
      if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen) screen->Command(screens::game_command::LeaveMission);
    }
  }
}

TWaitFor& WaitWindow() {
  // A reference to the module's own pointer, so the assignment below stores the new window there
  // and later calls return the same one.
  TWaitFor*& window = MultiplayerModule.wait_window;
  if (window == nullptr) window = NewControl<TWaitFor>(ToolkitState.Desktop);
  return *window;
}

void MultiplayerFrameHook() {
  if (!MultiplayerModule.session || !MultiplayerModule.link) return;
  TMulti& multi = *MultiplayerModule.session;
  TWaitFor& wait = WaitWindow();
  if (!multi.Joined) {
    // The connection went during the game: the screen asks whether to end it.
    MultiplayerModule.redraw_mark = true;
    wait.ShowInState(wait.State, false);
    // Clearing the flag makes this branch run once; without it, each further frame without a
    // connection would send LeaveMission again.
    if (MultiplayerModule.windows_active) {
      MultiplayerModule.windows_active = false;
      if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen)
        screen->Command(screens::game_command::LeaveMission);
    }
    return;
  }
  // Set while the session was not joined; the first frame after joining again clears it and starts
  // from a hidden window.
  if (MultiplayerModule.redraw_mark) {
    MultiplayerModule.redraw_mark = false;
    wait.ShowInState(wait.State, false);
  }
  wait.ShowInState(4, multi.someone_waited_for && MultiplayerModule.windows_active);
  if (wait.Visible) wait.Tick();
  // The chat messages that came since the game (or the lobby) showed the last.
  foundation::TMutexLock lock(multi.messages_mutex);
  // With 5 messages stored and 3 already shown, this handles indexes 3 and 4, then the mark
  // becomes 5. The lock is held until the mark is updated, so both belong to the same state of the
  // list.
  for (size_t i = MultiplayerModule.game_messages_shown; i < multi.messages.size(); ++i) {
    TMessageRecord& m = multi.messages[i];
    m.text = WithoutIndents(m.text);
    if (m.kind == kMessageText) {
      int32_t side = 0;
      // A sender outside the player table keeps side 0; a valid one with colour 3 gives hint kind
      // 23.
      if (m.who >= 0 && m.who < foundation::kMultiPlayers) side = foundation::MultiDef.players[static_cast<size_t>(m.who)].colour;
      screens::add_hint(Wide(m.text), kChatLineMs, kChatHintKind + side, -1, -1);
    } else if (const int32_t text = GameMessageText(m.kind); text != 0) {
      std::u16string line;
      foundation::FormatText(text, {Wide(m.text)}, line);
      // Falls back to the message's own text when formatting yields nothing. Kinds without a text
      // number add no hint but still count as shown.
      if (line.empty()) line = Wide(m.text);
      screens::add_hint(line, kChatLineMs, 0, -1, -1);
    }
  }
  MultiplayerModule.game_messages_shown = multi.messages.size();
}

}  // namespace multiplayer
