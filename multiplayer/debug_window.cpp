/*
 * Drives the tick stream without a game behind it. Tick runs the network frame hook, then RunTick
 * again and again until no released tick is left; RunTick collects the commands of one tick, moves
 * the shared tick counter on and may send a test command back. Buttons leave the game or cut the
 * server link.
 */
#include "multiplayer/debug_window.h"

#include <ctime>

#include "foundation/random_streams.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/window_parts.h"
#include "platform/window_messages.h"
#include "session/synchronised/session_values.h"
#include "toolkit/plain_controls.h"

namespace multiplayer {

using namespace toolkit;

std::string DebugTestCommand(int32_t tick, int32_t doublings) {
  std::string text = "qwertyqwertyqw" + std::to_string(tick);
  // Doubling stops before the text would pass 255 characters. Tick 100 gives 17 characters, and
  // two doublings make 68.
  for (int32_t i = 0; i < doublings && text.size() * 2 <= 255; ++i) text += text;
  return text;
}

void TMultiDebugForm::FormCreate() {
  LeaveButton = NewControl<TDXGenericButton>(this, 50, 550, 200, 25, u"Bt1");
  LeaveButton->SetCaption(TextOr(debug_command::Leave, u"Leave"));
  LeaveButton->CaptionId = debug_command::Leave;
  SilenceButton = NewControl<TDXGenericButton>(this, 300, 550, 200, 25, u"Bt2");
  SilenceButton->SetCaption(u"Silence");
  SilenceButton->CaptionId = debug_command::Silence;
}

void TMultiDebugForm::Command(int32_t Id) {
  TMulti* multi = MultiplayerModule.session.get();
  if (!multi) return;
  if (Id == debug_command::Leave) {
    MultiplayerGameEndedHook();
    Hide();
    if (ReturnWindow) ReturnWindow->Show();
  } else if (Id == debug_command::Silence) {
    multi->CutOffFromServer();
  }
}

void TMultiDebugForm::KeyDown(uint16_t Key, uint8_t Shift) {
  (void)Shift;
  if (Key != platform::vk::F9 || !MultiplayerModule.session) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  MultiplayerModule.session->SendChatToAll(text);
}

bool TMultiDebugForm::RunTick() {
  // A reference: the increment below moves the session's own tick, not a copy.
  int32_t& tick = session::SessionValues.current_tick;
  // Only the ticks that are there: the window never waits for the next one.
  if (!MultiplayerModule.link || !MultiplayerModule.link->WaitForTick(tick + 1, false, 0)) return false;
  std::string line;
  int32_t player = 0;
  // Empties the tick's commands before moving on; the first six characters of a line are dropped,
  // and lines of six or fewer are not kept.
  while (MultiplayerFetchCommandHook(line, player))
    if (line.size() > 6) commands_seen.push_back(line.substr(6));
  ++tick;
  ++ticks_run;
  // Test commands: 0 or 1 of them, from this program's own stream.
  const int32_t count = foundation::RandStream2(2);
  for (int32_t i = 0; i < count && MultiplayerModule.session; ++i) {
    MultiplayerModule.session->SendGameString(DebugTestCommand(tick, foundation::RandStream2(3)));
    ++commands_sent;
  }
  return true;
}

void TMultiDebugForm::Tick() {
  Invalidate();
  MultiplayerFrameHook();
  // Every tick that came.
  while (RunTick()) {
  }
  // Rounded down to a hundred, 1234 gives 1200, so the text changes once per hundred ticks.
  TraceIfChanged(traced_, "debug window at tick " + std::to_string(session::SessionValues.current_tick / 100 * 100));
}

}  // namespace multiplayer
