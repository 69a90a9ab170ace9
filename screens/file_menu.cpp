#include "screens/file_menu.h"

#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "session/session_hooks.h"
#include "toolkit/frame_parts.h"
#include "toolkit/main_window_services.h"
#include "toolkit/template_controls.h"

namespace screens {

TFileMenuState FileMenuState;

namespace {

// Asks the text with Yes and No through the session's query dialog: true for Yes.
bool AskYes(int32_t text) {
  const auto& ask = session::SessionScreenHooks.query_dialog;
  if (!ask) return true;
  return ask(foundation::GetText(text), {foundation::GetText(3), foundation::GetText(4)}) == 0;
}

// The session's leave code: the game screen's tick then ends the session and
// returns to the menu.
constexpr int32_t kLeaveMissionCode = -4;

}  // namespace

std::array<bool, 8> FileMenuEntriesShown(bool editor, bool multiplayer, bool quickRestartSave) {
  const bool single = !multiplayer;
  return {single, single, single && !editor, single, single && quickRestartSave, !editor, true, true};
}

void TMenuFile::FormShow() {
  const bool editor = foundation::ProcessState.isEditorProgram;
  const std::array<bool, 8> shown =
      FileMenuEntriesShown(editor, session::SessionValues.multiplayer_game, session::SessionFlow.quick_restart_available);
  int32_t count = 0;
  for (bool s : shown) count += s ? 1 : 0;

  toolkit::FreeControl(Frame);
  Frame = toolkit::NewControl<toolkit::TDXImageFrame>(this, 0, 0, 0, 0, u"FileMenu:");
  toolkit::OElement window;
  toolkit::GetTemplateElement("FileMenu", "window", window);
  window.CountY += count;
  toolkit::MeasureFrameElement(window, false);
  const int32_t rowHeight = window.TileH;
  if (toolkit::GetUINationName() == "Rus") window.CountY -= 1;
  Frame->ApplyElement(window, true);
  SetBounds(Left, Top, Frame->Width, Frame->Height);

  int32_t row = 0;
  for (size_t k = 1; k <= 8; ++k) {
    toolkit::FreeControl(Buttons[k]);
    int32_t command = kFileMenuCommands[k - 1];
    if (editor && k == 7) command = kEditorLeaveGameMode;
    Buttons[k] = toolkit::NewControl<toolkit::TDXImageButton>(
        this, 0, 0, 0, 0, u"FileMenu:|" + foundation::GetText(command) + u"$" + foundation::AnsiToWide(std::to_string(k)));
    Buttons[k]->SetCommand(command);
    if (!shown[k - 1]) {
      Buttons[k]->Hide();
      continue;
    }
    toolkit::OElement button;
    toolkit::GetTemplateElement("FileMenu", "button", button);
    toolkit::MeasureFrameElement(button, false);
    Buttons[k]->Caption = foundation::GetText(command);
    Buttons[k]->ApplyElement(button, true);
    // One row further down per visible entry above (the button's height when
    // the frame's look has no tile height).
    Buttons[k]->Top = button.Y + row * (rowHeight > 0 ? rowHeight : Buttons[k]->Height);
    Buttons[k]->Show();
    ++row;
  }
  Buttons[8]->IsCancel = true;
  CenterInViewArea();
}

}  // namespace screens

namespace screens {

int32_t ShowFileMenu() {
  TMenuFile*& form = FileMenuState.Form;
  if (!form)
    form = toolkit::NewControl<TMenuFile>(toolkit::ToolkitState.Desktop, 0, 0, 212, 512, u"MenuFileForm");
  const int32_t result = form->ShowModal();
  return result == 0 ? kFileMenuBack : result;
}

void RunFileMenuCommand(int32_t id) {
  switch (id) {
    case 592:
      if (AskYes(602)) session::SessionValues.end_of_mission = kLeaveMissionCode;
      break;
    case 593:
      if (AskYes(601)) toolkit::CloseMainWindow();
      break;
    case kFileMenuBack:
      break;
    default:
      if (const auto& ask = session::SessionScreenHooks.query_dialog)
        ask(u"The saved-game list is not available yet.", {foundation::GetText(1)});
      break;
  }
}

void DestroyFileMenu() { toolkit::FreeControl(FileMenuState.Form); }

}  // namespace screens
