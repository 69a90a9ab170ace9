// The in-game chat window (TChatForm) of a multiplayer game.
//
// One edit line and three buttons: Send passes the line to the session, which
// cuts it into pieces of at most 90 characters and sends them to the players
// of the own side, of the sides marked in the diplomacy window and to the
// spectators (TMulti::SendChatWrapped); Change opens the diplomacy window, where
// the marks are set; Cancel (and Escape) clears the line and closes. The game
// screen opens it with Enter. Laid out from the template "MultiChat" (with
// "MultiChat edit") whenever the interface type changed.
#pragma once

#include <cstdint>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageEdit;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

namespace chat_command {
inline constexpr int32_t Send = 693;
inline constexpr int32_t Change = 694;
inline constexpr int32_t Cancel = 695;
}  // namespace chat_command

class TChatForm : public toolkit::TDXForm {
 public:
  explicit TChatForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"ChatForm") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageEdit* Edit = nullptr;
  toolkit::TDXImageText* Caption = nullptr;
  toolkit::TDXImageButton* SendButton = nullptr;
  toolkit::TDXImageButton* ChangeButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
};

// Opens the chat window of the running multiplayer game (made on the desktop at its first use).
void ShowChatWindow();

}  // namespace multiplayer
