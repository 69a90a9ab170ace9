#include "screens/dialog_forms.h"

#include <algorithm>
#include <string>
#include <utility>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/script_threads.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "graphics/opengl/surfaces.h"
#include "platform/window_messages.h"
#include "session/local/game_pause.h"
#include "session/session_hooks.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace screens {

using toolkit::NewControl;
using toolkit::OElement;
using toolkit::TDXImageButton;
using toolkit::TDXImageFrame;
using toolkit::TDXLabel;

namespace {

constexpr const char* kQueryTemplate = "Query";
constexpr const char* kObjectivesTemplate = "Mission objectives";
// The objectives' margin inside the frame, left, right, above the first line
// and below the buttons.
constexpr int32_t kObjectivesMargin = 16;

// Growth steps of size tile that take have up to need (0 when it fits already or
// the look has no tiles), at most kMaxGrowthSteps.
int32_t StepsToFit(int32_t have, int32_t need, int32_t tile) {
  if (have >= need || tile <= 0) return 0;
  return std::min(kMaxGrowthSteps, (need - have + tile - 1) / tile);
}

// The height of the text wrapped at width in the label's font.
int32_t WrappedHeight(const TDXLabel& label, int32_t width) {
  const foundation::TDXFont* font = label.Canvas->Font;
  if (font == nullptr || label.Caption.empty()) return 0;
  int32_t lines = 0, widest = 0;
  font->WrapText(label.Caption, std::max(1, width), nullptr, lines, widest);
  return std::max(1, lines) * font->HeaderValue2();
}

// The frame of the template's element made wider by columns and taller by
// rows growth steps than it is now.
void GrowFrame(TDXImageFrame* frame, const char* templateName, int32_t columns, int32_t rows) {
  if (columns == 0 && rows == 0) return;
  OElement e;
  toolkit::GetTemplateElement(templateName, "window", e);
  e.CountX = frame->Element.CountX + columns;
  e.CountY = frame->Element.CountY + rows;
  frame->ApplyElement(e, true);
}

// A button of the session's description on the template's element, at least
// minWidth wide (grown in steps of its tile).
TDXImageButton* DialogButton(TDialogForm* form, const char* templateName, const char* element,
                             const session::TDialogButton& b, int32_t minWidth) {
  auto* button = NewControl<TDXImageButton>(form, 0, 0, 0, 0, b.name);
  OElement e;
  toolkit::GetTemplateElement(templateName, element, e);
  button->ApplyElement(e, true);
  if (const int32_t steps = StepsToFit(button->Width, minWidth, button->NormalLook.TileW)) {
    e.CountX += steps;
    button->ApplyElement(e, true);
  }
  button->SetCommand(b.command);
  button->HotKey = b.hotkey;
  return button;
}

// Places the form's frame and centres the form.
void FitFormToFrame(TDialogForm& form) {
  form.SetBounds(0, 0, form.Frame->Width, form.Frame->Height);
  form.CenterOnScreen();
}

}  // namespace

TDialogForm::~TDialogForm() {
  for (toolkit::TDXLabel*& label : ObjectiveLabels) toolkit::FreeControl(label);
  for (toolkit::TDXImageButton*& answer : Answers) toolkit::FreeControl(answer);
  toolkit::FreeControl(ContinueButton);
  toolkit::FreeControl(EndMissionButton);
  toolkit::FreeControl(List);
  toolkit::FreeControl(TextLabel);
  toolkit::FreeControl(Frame);
}

TDialogFormsState DialogFormsState;

void TDialogForm::KeyDown(uint16_t Key, uint8_t) {
  if ((Key == platform::vk::Return || Key == platform::vk::Space) && ButtonCount == 1 && SingleCommand != 0)
    Finish(SingleCommand);
  else if (Key == platform::vk::Escape && EscAllowed)
    Finish(-1);
}

void TDialogForm::Finish(int32_t result) {
  if (!Closed) {
    ModalResult = result;
    return;
  }
  Hide();
  Closed(result);
}

void TDialogForm::FormHide() {
  if (HeldPause) session::ResumeAfterModalDialog(*std::exchange(HeldPause, std::nullopt));
}

toolkit::OwnedControl<TDialogForm> MakeQueryForm(const session::TQueryRequest& query) {
  auto form = toolkit::MakeControl<TDialogForm>(toolkit::ToolkitState.Desktop, 0, 0, 0, 0, u"DialogForm");
  form->EscAllowed = query.esc_allowed;
  form->ButtonCount = static_cast<int32_t>(query.buttons.size());
  form->Frame = NewControl<TDXImageFrame>(form.get(), 0, 0, 0, 0, u"Query:window|");

  OElement textbox;
  toolkit::GetTemplateElement(kQueryTemplate, "textbox", textbox);
  form->TextLabel = NewControl<TDXLabel>(form.get(), textbox.X, textbox.Y, textbox.Width, 0, u"DialogLabelQ");
  form->TextLabel->TextFlags = graphics::kTextWrapWide;
  form->TextLabel->Caption = query.text;

  // The buttons: all as wide as the widest caption needs.
  int32_t widest = 0;
  for (const session::TDialogButton& b : query.buttons)
    widest = std::max(widest, form->TextLabel->Canvas->TextWidth(b.caption));
  for (const session::TDialogButton& b : query.buttons)
    form->Answers.push_back(DialogButton(form.get(), kQueryTemplate, "button", b, widest + kQueryButtonSlack));
  const int32_t buttonWidth = form->Answers.empty() ? 0 : form->Answers.front()->Width;
  const int32_t buttonHeight = form->Answers.empty() ? 0 : form->Answers.front()->Height;
  if (form->ButtonCount == 1) form->SingleCommand = query.buttons.front().command;

  // The frame grows until the buttons fit across it and the text and every
  // button fit down it; under the alien look the label keeps the textbox's
  // width and the frame holds just the answers below the textbox.
  const int32_t margin = textbox.X;
  const bool alien = toolkit::GetUINationName() == "Alien";
  GrowFrame(form->Frame, kQueryTemplate,
            StepsToFit(form->Frame->Width, buttonWidth + 2 * margin, form->Frame->Element.TileW), 0);
  const int32_t labelWidth = alien ? textbox.Width : std::max(textbox.Width, form->Frame->Width - 2 * margin);
  const int32_t textHeight = alien ? textbox.Height : WrappedHeight(*form->TextLabel, labelWidth);
  form->TextLabel->SetBounds(textbox.X, textbox.Y, labelWidth, textHeight);
  const int32_t buttonsHeight = form->ButtonCount * buttonHeight;
  const int32_t need = textbox.Y + textHeight + margin + buttonsHeight + margin;
  GrowFrame(form->Frame, kQueryTemplate, 0, StepsToFit(form->Frame->Height, need, form->Frame->Element.TileH));

  // Stacked at the bottom, the last answer lowest, each centred.
  int32_t top = form->Frame->Height - margin - buttonsHeight;
  for (TDXImageButton* b : form->Answers) {
    b->Left = (form->Frame->Width - b->Width) / 2;
    b->Top = top;
    top += b->Height;
  }
  FitFormToFrame(*form);
  return form;
}

toolkit::OwnedControl<TDialogForm> MakeObjectivesForm(const session::TObjectivesRequest& objectives) {
  auto form = toolkit::MakeControl<TDialogForm>(toolkit::ToolkitState.Desktop, 0, 0, 0, 0, u"DialogForm");
  form->EscAllowed = true;
  form->Frame = NewControl<TDXImageFrame>(form.get(), 0, 0, 0, 0, u"Mission objectives:window|");
  if (objectives.with_list)
    form->List = NewControl<toolkit::TDXImageListBox>(form.get(), 0, 0, 0, 0, u"Factory listbox:window|Obj");

  // The buttons: continue always, endmission when the script allows it.
  form->ContinueButton = DialogButton(form.get(), kObjectivesTemplate, "continue", objectives.buttons.at(0), 0);
  if (objectives.end_mission_allowed)
    form->EndMissionButton = DialogButton(form.get(), kObjectivesTemplate, "endmission", objectives.buttons.at(1), 0);
  form->ButtonCount = form->EndMissionButton ? 2 : 1;
  if (form->ButtonCount == 1) form->SingleCommand = objectives.buttons.at(0).command;

  // One label a line, each 10 pixels below the one before.
  const int32_t width = std::max(1, form->Frame->Width - 2 * kObjectivesMargin);
  int32_t y = kObjectivesMargin;
  for (size_t n = 0; n < objectives.lines.size(); ++n) {
    const session::TObjectiveLine& line = objectives.lines[n];
    auto* label = NewControl<TDXLabel>(form.get(), kObjectivesMargin, y, width, 0,
                                       u"DialogLabel" + foundation::AnsiToWide(std::to_string(n)));
    if (!line.colour_entry.empty()) {
      label->UseStyle = false;
      label->Canvas->Font = graphics::GetUIColor(line.colour_entry, label->Colour);
    }
    label->TextFlags = graphics::kTextWrapWide;
    if (line.text_style & graphics::kTextStrike) label->TextFlags |= graphics::kTextStrike;
    label->Caption = line.text;
    label->SetBounds(kObjectivesMargin, y, width, WrappedHeight(*label, width));
    y += label->Height + kObjectiveLineGap;
    form->ObjectiveLabels.push_back(label);
  }

  const int32_t buttonHeight = form->ContinueButton->Height;
  const int32_t need = y + buttonHeight + kObjectivesMargin;
  GrowFrame(form->Frame, kObjectivesTemplate, 0, StepsToFit(form->Frame->Height, need, form->Frame->Element.TileH));
  const int32_t buttonTop = form->Frame->Height - kObjectivesMargin - buttonHeight;
  for (TDXImageButton* b : {form->ContinueButton, form->EndMissionButton})
    if (b) b->Top = buttonTop;
  if (!form->EndMissionButton) form->ContinueButton->Left = (form->Frame->Width - form->ContinueButton->Width) / 2;
  FitFormToFrame(*form);
  return form;
}

int32_t ShowQueryForm(const session::TQueryRequest& query) {
  if (!toolkit::ToolkitState.Desktop) return query.buttons.empty() ? 0 : query.buttons.front().command;
  return MakeQueryForm(query)->ShowModal();
}

int32_t ShowObjectivesForm(const session::TObjectivesRequest& objectives) {
  if (!toolkit::ToolkitState.Desktop) return 0;
  const int32_t result = MakeObjectivesForm(objectives)->ShowModal();
  return result < 0 ? 0 : result;
}

void ShowMissionObjectives() { session::mission_objectives_dialog(duza::DuzaBuiltinState.objective_lines, false); }

void ShowObjectivesPopup(const std::vector<std::u16string>& lines) {
  if (!toolkit::ToolkitState.Desktop) return;
  // The older popup leaves the screen (and gives its pause back) and goes before
  // the new one is made: its frame's and buttons' parts are shared by name with
  // the new one's, and freeing it later would take them from the new popup.
  if (DialogFormsState.popup && DialogFormsState.popup->Visible) DialogFormsState.popup->Hide();
  DialogFormsState.popup.reset();
  DialogFormsState.popup = MakeObjectivesForm(session::objectives_request(lines, false));
  DialogFormsState.popup->Closed = [](int32_t result) {
    if (result == session::kObjectivesEndMission) duza::RaiseDuzaEvent(session::kEventEndTheMissionRaised);
  };
  // The game waits behind it, as behind a modal form.
  DialogFormsState.popup->HeldPause = session::PauseForModalDialog();
  DialogFormsState.popup->Show();
}

void InitDialogForms() {
  foundation::SetHook(session::SessionHooks.screens.show_query, ShowQueryForm);
  foundation::SetHook(session::SessionHooks.screens.show_objectives, ShowObjectivesForm);
  foundation::SetHook(duza::BuiltinsHooks.show_objectives, ShowObjectivesPopup);
}

void DoneDialogForms() { ResetDialogForms(); }

void ResetDialogForms() {
  if (DialogFormsState.popup && DialogFormsState.popup->Visible) DialogFormsState.popup->Hide();
  DialogFormsState = {};
}

}  // namespace screens
