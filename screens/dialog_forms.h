// The in-game dialogs' forms: the query and the mission objectives, shown
// modally over the game window.
//
// Both forms are one class, laid out from the interface templates "Query"
// (elements "textbox", "window", "button") and "Mission objectives" ("window",
// "continue", "endmission"). What they show, and what a key or a button means,
// the session decides (session/ingame_dialogs.h); these forms only lay it out
// and give back the modal result:
//
//   query       the button's command number (answer + 1), -1 for Esc
//   objectives  the command number of the button (632 continue, 631
//               endmission), 0 for Esc
//
// A query's frame grows in steps of its tile until the text and every answer
// fit; its buttons grow in steps of theirs until the widest caption and 10
// pixels fit, and are stacked at the bottom, the last answer lowest, centred.
// The objectives' labels stand 10 pixels apart below the frame's top margin,
// and the frame grows until they and the buttons fit.
//
// The scripts' objectives popup (a block of ChangeMissionObjectives that added
// objectives) is the same objectives form shown without a modal loop, so that
// the script thread that asked for it runs on to its end; but like every
// dialog that stands over the game window it pauses the game as a modal form
// does (a multiplayer game goes on), until its buttons or keys hide it
// (endmission raises the script event then) and the pause is given back. A
// newer popup replaces an older one; the last goes with the module's end.
//
// The module start links the forms to the session's and the scripts' show
// hooks; the module end unlinks them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/ingame_dialogs.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// Gap between two objectives lines, and the extra width of a query button
// around its caption.
inline constexpr int32_t kObjectiveLineGap = 10;
inline constexpr int32_t kQueryButtonSlack = 10;
// The most growth steps a frame or a button takes (a look without tiles never fits).
inline constexpr int32_t kMaxGrowthSteps = 200;

// The query or the objectives form (see above).
class TDialogForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  // The form built its controls, so it frees them.
  ~TDialogForm() override;
  bool EscAllowed = false;
  int32_t ButtonCount = 0;
  std::vector<toolkit::TDXImageButton*> Answers;  // the query's, first answer first
  toolkit::TDXImageButton* ContinueButton = nullptr;
  toolkit::TDXImageButton* EndMissionButton = nullptr;
  toolkit::TDXLabel* TextLabel = nullptr;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* List = nullptr;
  std::vector<toolkit::TDXLabel*> ObjectiveLabels;
  // The command of the single button that Enter and Space press (0: none).
  int32_t SingleCommand = 0;
  // Set for a form shown without a modal loop: a result hides the form and goes
  // here instead of ending a loop.
  std::function<void(int32_t result)> Closed;
  // The game's pause flag as it was before this form paused the game; set only
  // while the form, shown without a modal loop, holds the game paused.
  std::optional<bool> HeldPause;

  void Paint() override { Invalidate(); }
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Command(int32_t Id) override { Finish(Id); }
  // A form that holds the game paused gives the pause back as it hides.
  void FormHide() override;
  // A button's command or a key's result: the modal result, or Closed.
  void Finish(int32_t result);
};

// The dialog forms' owner record: the scripts' objectives popup, if one was shown.
struct TDialogFormsState {
  toolkit::OwnedControl<TDialogForm> popup;
};
extern TDialogFormsState DialogFormsState;

// The forms, laid out and centred on the screen, not yet shown.
toolkit::OwnedControl<TDialogForm> MakeQueryForm(const session::TQueryRequest& query);
toolkit::OwnedControl<TDialogForm> MakeObjectivesForm(const session::TObjectivesRequest& objectives);
// Show them modally; the modal result as above. A program without a desktop
// (the headless runners) shows nothing: the query takes its first answer, the
// objectives close with nothing chosen.
int32_t ShowQueryForm(const session::TQueryRequest& query);
int32_t ShowObjectivesForm(const session::TObjectivesRequest& objectives);
// The game screen's objectives command: the scripts' current objectives lines.
void ShowMissionObjectives();
// The scripts' popup of the objectives lines, shown without a modal loop (see
// the banner); nothing without a desktop.
void ShowObjectivesPopup(const std::vector<std::u16string>& lines);

void InitDialogForms();
void DoneDialogForms();
// Between sessions and tests: the scripts' popup goes; the hooks stay linked.
void ResetDialogForms();

}  // namespace screens
