// The small "Paused" window: hidden at its creation; Space flips the session's
// first pause flag and shows the window exactly while the game is paused.
// The game screen creates it among its forms and keeps it hidden.
#pragma once

#include <cstdint>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXLabel;
}

namespace screens {

// The window's size.
inline constexpr int32_t kPauseFormWidth = 200, kPauseFormHeight = 40;

// The "Paused" window (see above).
class TPauseForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  toolkit::TDXLabel* StatusLabel = nullptr;  // "PauseFormStatusLabel", the whole form

  void FormCreate() override;
  void FormShow() override {}
  void KeyDown(uint16_t Key, uint8_t Shift) override;
};

// Creates the window (200 x 40, centred on the virtual screen, hidden).
TPauseForm* CreatePauseForm(toolkit::TDXControl* parent);

// The pause window's state (a part of ScreensState): the game screen makes the
// window on the desktop with itself and frees it with itself. Nothing shows it;
// the game screen marks a pause with its own label.
struct TPauseFormState {
  TPauseForm* Form = nullptr;  // "PauseForm", nil while no game screen exists
};

// Frees the game screen's pause window, when there is one.
void DestroyPauseForm();

}  // namespace screens
