// The wait window (TWaitFor) and the multiplayer frame hook.
//
// While a game runs, the frame hook (every frame of the game screen while the
// lobby's game is on) shows the wait window whenever the server waits for a
// player (state 4: somebody's program went silent) and hides it again when the
// game goes on; it also passes the chat messages that arrive during the game to
// the game screen's chat lines. In the lobby the wait window shows in state 1
// while the server itself is silent.
//
// The window names why it waits (language texts 874 to 877) and whom (the
// players waited for, " (server)" after the host), rebuilt every 100 ms. Its
// left button asks the server to drop those players (or, when the host itself
// is waited for, tells every player that the host is lost); its right button
// leaves the game.
#pragma once

#include <cstdint>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

namespace wait_command {
inline constexpr int32_t Drop = 823;
inline constexpr int32_t Leave = 803;
}  // namespace wait_command

class TWaitFor : public toolkit::TDXForm {
 public:
  explicit TWaitFor(toolkit::TDXControl* desktop)
      : TDXForm(desktop, 0, 0, 0, 0, u"Multiplayer wait for someone") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageText* Reason = nullptr;
  toolkit::TDXImageText* Players = nullptr;
  toolkit::TDXImageButton* DropButton = nullptr;
  toolkit::TDXImageButton* LeaveButton = nullptr;
  int32_t State = 0;       // 1 server silent, 2 teams, 3 loading, 4 running
  int32_t ShownState = 0;  // the state the reason shows (0: set again on the next show)
  uint32_t LastList = 0;
  std::string Traced;  // the last wait-window line of the test trace

  void FormCreate() override;
  void FormShow() override;
  void FormHide() override;
  void Tick() override;
  void Command(int32_t Id) override;
  // Shows the window in the state, or hides it.
  void ShowInState(int32_t state, bool visible);
};

// The module's wait window, made on the desktop at its first use.
TWaitFor& WaitWindow();

}  // namespace multiplayer
