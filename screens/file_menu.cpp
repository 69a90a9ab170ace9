/*
 * Opens the in-game file menu as a modal form and carries out the entry the player picks.
 * ShowFileMenu takes a screenshot, shows the form and returns a command number meant for
 * RunFileMenuCommand; between the two calls the screenshot's path waits in ScreensState. Showing
 * the form rebuilds its frame and buttons from the skin's template, so the entries fit the current
 * session. Loading, restarting and match reports go through hooks, while saving, leaving and
 * closing the window are done directly.
 */
#include "screens/file_menu.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "graphics/opengl/screenshots.h"
#include "platform/files.h"
#include "screens/saved_game_list.h"
#include "screens/screens_hooks.h"
#include "session/saved_games.h"
#include "simulation/world_digest.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "session/session_hooks.h"
#include "toolkit/frame_parts.h"
#include "toolkit/main_window_services.h"
#include "toolkit/template_controls.h"
#include "screens/screens_state.h"
#include "session/ingame_dialogs.h"

namespace screens {


namespace {

// Asks the text with Yes and No through the session's query dialog: true for Yes.
bool AskYes(int32_t text) {
  const auto& ask = session::SessionHooks.screens.query_dialog;
  // Without a dialog the answer counts as Yes and the command runs unasked; otherwise 0 is the
  // position of Yes among the answers.
  if (!ask) return true;
  return ask(foundation::GetText(text), session::standard_answers(session::kYesNoAnswers)) == 0;
}

// A running multiplayer match that the player leaves or quits is over for
// this program: its end goes out now, as a left match.
void ReportLeftMatch() {
  if (session::SessionValues.multiplayer_game && ScreensHooks.report_match_quit) ScreensHooks.report_match_quit();
}

// The session's leave code: the game screen's tick then ends the session and
// returns to the menu.
constexpr int32_t kLeaveMissionCode = -4;

}  // namespace

// The positions follow kFileMenuCommands, so both lists must change together. Outside the editor,
// a multiplayer match shows three entries (leave, quit, back), and single player without a
// quick-restart save shows seven.
std::array<bool, 8> FileMenuEntriesShown(bool editor, bool multiplayer, bool quickRestartSave) {
  const bool single = !multiplayer;
  return {single, single, single && !editor, single, single && quickRestartSave, !editor, true, true};
}

// Rebuilds the frame and all eight buttons, because the session may have changed since the last
// opening and with it the number of rows.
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
  // Only the frame gets shorter: rowHeight is already taken, so the buttons keep their spacing.
  if (toolkit::GetUINationName() == "Rus") window.CountY -= 1;
  Frame->ApplyElement(window, true);
  SetBounds(Left, Top, Frame->Width, Frame->Height);

  int32_t row = 0;
  // Buttons is filled from 1, while kFileMenuCommands and shown count from 0, hence the k - 1.
  for (size_t k = 1; k <= 8; ++k) {
    toolkit::FreeControl(Buttons[k]);
    int32_t command = kFileMenuCommands[k - 1];
    // Must come before the button is made, since its template text, command and caption all use
    // this number.
    if (editor && k == 7) command = kEditorLeaveGameMode;
    Buttons[k] = toolkit::NewControl<toolkit::TDXImageButton>(
        this, 0, 0, 0, 0, u"FileMenu:|" + foundation::GetText(command) + u"$" + foundation::AnsiToWide(std::to_string(k)));
    Buttons[k]->SetCommand(command);
    // A hidden entry still gets its button but takes no row, so no gap appears: in multiplayer,
    // leaving sits in row 0, quitting in row 1 and back in row 2.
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
  // Comes after SetBounds, as centring depends on the size the form took from the new frame.
  CenterInViewArea();
}

}  // namespace screens

namespace screens {

int32_t ShowFileMenu() {
  TMenuFile*& form = ScreensState.FileMenu.Form;
  if (!form)
    form = toolkit::NewControl<TMenuFile>(toolkit::ToolkitState.Desktop, 0, 0, 212, 512, u"MenuFileForm");
  // The game as it is before the menu covers it: the preview of a save made
  // from the menu.
  ScreensState.FileMenu.PreviewFile.clear();
  // The preview is optional: a capture that fails or throws leaves the path empty, and the menu
  // opens all the same.
  try {
    if (!graphics::TakeScreenshotTGA(graphics::TScreenshotKind::Save, ScreensState.FileMenu.PreviewFile))
      ScreensState.FileMenu.PreviewFile.clear();
  } catch (const std::exception& e) {
    foundation::WriteLog(4, std::string("File menu: no preview: ") + e.what());
    ScreensState.FileMenu.PreviewFile.clear();
  }
  const int32_t result = form->ShowModal();
  // A form closed without a command gives 0, which becomes the command that changes nothing.
  return result == 0 ? kFileMenuBack : result;
}

// The longest line needs 5 + 11 + 8 + 16 characters and the closing zero, 41 in all, so the 96
// bytes are enough.
std::string SessionStateLine() {
  char line[96];
  std::snprintf(line, sizeof line, "tick %d digest %016" PRIx64, session::SessionValues.current_tick,
                simulation::WorldStateDigest());
  return line;
}

// The cases leave by break, not return, so that the screenshot is deleted after the switch even
// when the player declines a question or chooses no save.
void RunFileMenuCommand(int32_t id) {
  const auto& ask = session::SessionHooks.screens.query_dialog;
  // Without a dialog the message is dropped; the answer to it is ignored in either case.
  const auto tell = [&](const std::u16string& text) {
    if (ask) ask(text, session::standard_answers(session::kOkAnswer));
  };
  switch (id) {
    case 590: {
      const std::string name = ChooseSave(false);
      if (name.empty()) break;
      std::string error;
      // The hook returns false on failure and puts the reason in error; a successful load shows no
      // message here.
      if (!ScreensHooks.load_saved_game) {
        tell(u"Loading a saved game is not available here.");
      } else if (!ScreensHooks.load_saved_game(name, error)) {
        tell(foundation::AnsiToWide(error));
      }
      break;
    }
    case 591: {
      const std::string name = ChooseSave(true);
      if (name.empty()) break;
      const bool saved = session::SaveGame(name, ScreensState.FileMenu.PreviewFile);
      // The log and stdout get the tick and digest of the saved state, so it can be compared with
      // the state after a load; the player only gets the message below.
      foundation::WriteLog(4, "File menu: " + (saved ? "saved " + name + " at " + SessionStateLine()
                                                     : "saving " + name + " failed: " + session::LastSaveError()));
      std::printf("QuelOGL: %s\n", saved ? ("saved " + name + " at " + SessionStateLine()).c_str()
                                         : ("saving " + name + " failed: " + session::LastSaveError()).c_str());
      // Redirected output is usually buffered in blocks, so without the flush the line could
      // appear much later.
      std::fflush(stdout);
      tell(saved ? foundation::GetText(607)
                 : foundation::GetText(623) + u"~" + foundation::AnsiToWide(session::LastSaveError()));
      break;
    }
    case 594:
      if (!AskYes(604)) break;
      // The window closes only once the save has succeeded; after a failure the game stays open
      // and the player sees the reason. This save gets no preview.
      if (session::SaveGame(session::kInterruptName, ""))
        toolkit::CloseMainWindow();
      else
        tell(foundation::GetText(623) + u"~" + foundation::AnsiToWide(session::LastSaveError()));
      break;
    case 596:
      if (!AskYes(599)) break;
      if (ScreensHooks.restart_mission)
        ScreensHooks.restart_mission();
      else
        tell(u"Restarting the mission is not available here.");
      break;
    case 595: {
      // The question comes first, and a Yes still does nothing unless a quick-restart save is
      // available.
      if (!AskYes(598) || !session::SessionFlow.quick_restart_available) break;
      std::string error;
      if (ScreensHooks.load_saved_game && !ScreensHooks.load_saved_game(std::string(session::kQuickRestartName), error))
        tell(foundation::AnsiToWide(error));
      break;
    }
    case 592:
      if (!AskYes(602)) break;
      ReportLeftMatch();
      // Only marks the end: the session still exists when this returns, and PaceFrame stops after
      // a tick that finds the value nonzero.
      session::SessionValues.end_of_mission = kLeaveMissionCode;
      break;
    case 593:
      if (!AskYes(601)) break;
      ReportLeftMatch();
      toolkit::CloseMainWindow();
      break;
    case kEditorLeaveGameMode:
      if (ScreensHooks.leave_game_mode) ScreensHooks.leave_game_mode();
      break;
    default:
      break;
  }
  // The preview went into a save, or it goes now.
  if (!ScreensState.FileMenu.PreviewFile.empty() && platform::FileExists(ScreensState.FileMenu.PreviewFile))
    platform::DeleteFile(ScreensState.FileMenu.PreviewFile);
  ScreensState.FileMenu.PreviewFile.clear();
}

void DestroyFileMenu() { toolkit::FreeControl(ScreensState.FileMenu.Form); }

}  // namespace screens
