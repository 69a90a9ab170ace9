// Floating hints: the one tooltip a control opens over itself.
//
// A hint is a control inside the control's form, placed above the control (below
// it when there is no room above) and right-aligned with it when it would leave
// the form on the right. It wraps its text at a third of the screen width, hides
// itself once its owner loses the hover and, being auto-free, is freed by the
// message loop after it hid. A timed hint shows only after 700 ms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/control.h"

namespace toolkit {

// A hint box over a control: its text, colours and the delay before it shows.
class TDXHint : public TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TDXHint() override;

  TDXControl* Owner = nullptr;  // the control the hint is about
  std::u16string Text;  // the hint's lines
  int32_t FrameColour = 0;  // frame and text
  int32_t HiColour = 0;     // "|"-marked characters
  int32_t BackColour = 0;  // the ground
  int32_t Delay = -1;       // in 35 ms units; -1 none
  int64_t StartTick = -1;   // ms tick count; -1 none
  bool HideWithOwner = false;  // goes when the pointer leaves the owner

  void Init() override;
  void Paint() override {}
  void Tick() override;
  void Draw() override;
  // Whether Draw shows the hint now.
  bool DueToShow() const;
};

// Opens a hint with the text over the control (an earlier hint is not closed).
// Nothing happens for a control outside any form.
TDXHint* ShowFloatingHint(TDXControl* control, std::u16string_view text);
// The same, shown only after 700 ms.
TDXHint* ShowTimedHint(TDXControl* control, std::u16string_view text);
void HideFloatingHint();  // Closes the open hint.
// Clears FloatingHint when it is the control (its destruction).
void ForgetFloatingHint(const TDXControl* control);

}  // namespace toolkit
