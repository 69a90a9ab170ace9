/*
 * Builds and runs the in-game chat entry: a line is typed, handed to the session, and the window
 * hides. Buttons, Enter and Escape all end in Command, so each way of sending or cancelling
 * behaves alike. The form is made once and kept in MultiplayerModule, then shown again for later
 * messages.
 */
#include "multiplayer/chat_window.h"

#include "graphics/opengl/game_window.h"
#include "multiplayer/diplomacy_window.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/window_parts.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kChat = "MultiChat";
constexpr int32_t kChatLength = 175;

}  // namespace

void TChatForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiChat:window|wind");
  SendButton = TemplateButton(this, kChat, "send", TextOr(chat_command::Send, u"Send"), u"1", chat_command::Send);
  ChangeButton = TemplateButton(this, kChat, "change", TextOr(chat_command::Change, u"Change"), u"2", chat_command::Change);
  CancelButton = TemplateButton(this, kChat, "cancel", TextOr(chat_command::Cancel, u"Cancel"), u"3", chat_command::Cancel);
  CancelButton->IsCancel = true;
  Edit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"MultiChat edit:window|$ed");
  Edit->OnEnter = [this](TDXControl*, int32_t) { Command(chat_command::Send); };
  Edit->OnEscape = [this](TDXControl*, int32_t) { Command(chat_command::Cancel); };
  Caption = TemplateText(this, kChat, "caption", u"MultiChat nadpis", false);
}

void TChatForm::FormShow() {
  // LastInterfaceType starts at -1, so the first showing places the controls; later ones do so
  // only after the interface type changed.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    Caption->SetText(TextOr(692, u"Message to your allies"));
    PlaceAt(Edit, kChat, "edit");
    Edit->MaxLength = kChatLength;
    SetBounds(0, 0, Frame->Width, Frame->Height);
  }
  CenterOnScreen();
  Edit->SetFocus();
}

void TChatForm::Command(int32_t Id) {
  switch (Id) {
    case chat_command::Send:
      // An empty line, or one typed without a session, sends nothing, but the window still clears
      // and hides.
      if (!Edit->Text.empty() && MultiplayerModule.session) MultiplayerModule.session->SendChatWrapped(Narrow(Edit->Text));
      Edit->SetText(u"");
      Hide();
      break;
    case chat_command::Change:
      // Neither clears nor hides, so a half-written message is still there after the marks are
      // set.
      ShowDiplomacyWindow();
      break;
    case chat_command::Cancel:
      Edit->SetText(u"");
      Hide();
      break;
    default:
      break;
  }
}

void ShowChatWindow() {
  TChatForm*& window = MultiplayerModule.chat_window;
  if (window == nullptr) window = NewControl<TChatForm>(ToolkitState.Desktop);
  window->Show();
}

}  // namespace multiplayer
