/*
 * Makes the hints that float beside a control. ShowFloatingHint measures the text, places a
 * TDXHint on the control's top-level form and records it in ToolkitState.FloatingHint; Tick then
 * hides it once the hover is no longer on its Owner. ShowTimedHint adds a start time that Draw
 * checks through DueToShow.
 */
#include "toolkit/floating_hints.h"

#include <cstdlib>
#include <vector>

#include "foundation/text/dx_font.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {
constexpr int32_t kTimedHintDelay = 20;  // 35 ms units: 700 ms
}  // namespace

// The shared pointer must be dropped here, or it would dangle once the hint is freed.
TDXHint::~TDXHint() { ForgetFloatingHint(this); }

void TDXHint::Init() {
  TDXControl::Init();
  AutoFree = true;
  HideWithOwner = true;
  BackColour = 0xFFFFDF;
  Delay = -1;
  StartTick = -1;
}

void TDXHint::Tick() {
  if (HideWithOwner && ToolkitState.HoverControl != Owner) Hide();
  // Repeated on each tick so that a timed hint gets drawn once its delay is over.
  Invalidate();
}

bool TDXHint::DueToShow() const {
  if (StartTick == -1) return true;
  // A delay of 20 units makes 700 ms: at 700 the hint is still held back, at 701 it shows.
  return std::llabs(static_cast<int64_t>(ToolkitNow()) - StartTick) > static_cast<int64_t>(Delay) * 35;
}

void TDXHint::Draw() {
  if (!DueToShow()) return;
  Canvas->FillRect(Width, Height, 0, 0, FrameColour);
  Canvas->FillRect(Width - 2, Height - 2, 1, 1, BackColour);
  Canvas->TextOut(3, 3, Width - 1, Height - 1, graphics::kTextWrapWide, Text, FrameColour, HiColour, 0);
}

TDXHint* ShowFloatingHint(TDXControl* control, std::u16string_view text) {
  TDXControl* form = control;
  while (form && !(ToolkitState.Desktop && form->Parent == static_cast<TDXControl*>(ToolkitState.Desktop)))
    form = form->Parent;
  // Reached for a null control, without a desktop, or when the control does not hang below it.
  if (!form) return nullptr;
  int32_t colour = 0;
  foundation::TDXFont* font = graphics::GetUIColor("ToolTip text", colour);
  int32_t lineCount = 0, maxWidth = 0;
  if (font) font->WrapText(text, graphics::DisplayState.VirtualScreenWidth / 3, nullptr, lineCount, maxWidth);
  const int32_t width = (lineCount > 1 ? maxWidth : FontTextWidth(font, text)) + 4;
  const int32_t height = FontHeight(font) * lineCount + 4;
  int32_t x = control->ScreenLeft();
  int32_t y = control->ScreenTop() - height;
  if (y < 0) y = control->ScreenTop() + control->Height;
  // Aligned with the control's right edge when it would reach the form's: control left 700 and
  // width 80, hint width 150, form right edge 800 give 780 - 150 = 630.
  if (!(x + width < form->ScreenLeft() + form->Width)) x = control->ScreenLeft() + control->Width - width;
  auto* hint = NewControl<TDXHint>(form, x - form->ScreenLeft(), y - form->ScreenTop(), width, height,
                                   u"FloatingHint of " + control->Name);
  hint->Canvas->Font = font;
  hint->Owner = control;
  hint->Text = std::u16string(text);
  hint->FrameColour = 0;
  hint->HiColour = 0xA6000E;
  hint->LeaveFake = form->Name == u"GameScreen";
  ToolkitState.FloatingHint = hint;
  return hint;
}

TDXHint* ShowTimedHint(TDXControl* control, std::u16string_view text) {
  TDXHint* hint = ShowFloatingHint(control, text);
  if (hint) {
    hint->StartTick = ToolkitNow();
    hint->Delay = kTimedHintDelay;
  }
  return hint;
}

void HideFloatingHint() {
  if (ToolkitState.FloatingHint) ToolkitState.FloatingHint->Hide();
  ToolkitState.FloatingHint = nullptr;
}

void ForgetFloatingHint(const TDXControl* control) {
  // Compares addresses only, so destroying an older hint leaves the pointer to a newer one.
  if (ToolkitState.FloatingHint && static_cast<const TDXControl*>(ToolkitState.FloatingHint) == control)
    ToolkitState.FloatingHint = nullptr;
}

}  // namespace toolkit
