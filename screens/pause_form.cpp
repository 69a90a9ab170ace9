/*
 * Builds a small window with one label and lets Space flip the session's pause flag, the window's
 * visibility following the flag's new value.
 */
#include "screens/pause_form.h"

#include "graphics/opengl/game_window.h"
#include "session/local/local_state.h"
#include "toolkit/control.h"
#include "toolkit/plain_controls.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

constexpr uint16_t kPauseKeySpace = 32;
// The largest of the five interface fonts.
constexpr size_t kPauseFont = 4;

}  // namespace

void TPauseForm::FormCreate() {
  StatusLabel = toolkit::NewControl<toolkit::TDXLabel>(this, 0, 0, Width, Height, u"PauseFormStatusLabel");
  StatusLabel->SetCaption(u"Paused");
  if (foundation::TDXFont* font = graphics::DisplayState.UIFonts[kPauseFont].get()) StatusLabel->Canvas->Font = font;
}

void TPauseForm::KeyDown(uint16_t Key, uint8_t) {
  if (Key != kPauseKeySpace) return;
  bool& paused = session::LocalSession.pause_flag;
  paused = !paused;
  // Visibility is taken from the flag, not flipped on its own. If other code has paused the game
  // while the window was hidden, Space clears the flag and the window stays hidden.
  SetVisible(paused);
}

TPauseForm* CreatePauseForm(toolkit::TDXControl* parent) {
  // On a virtual screen of 1024 x 768 this gives left 412 and top 364.
  const int32_t left = (graphics::DisplayState.VirtualScreenWidth - kPauseFormWidth) / 2;
  const int32_t top = (graphics::DisplayState.VirtualScreenHeight - kPauseFormHeight) / 2;
  auto* form = toolkit::NewControl<TPauseForm>(parent, left, top, kPauseFormWidth, kPauseFormHeight, u"PauseForm");
  form->Hide();
  return form;
}

void DestroyPauseForm() { toolkit::FreeControl(ScreensState.PauseForm.Form); }

}  // namespace screens
