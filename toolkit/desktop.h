// The desktop, the forms and the form stack.
//
// Every screen and dialog is a TDXForm, a top-level control whose parent is the
// desktop. Showing a form makes it the active form and pushes (and disables) the
// one active before; hiding the active form brings the last stacked one back.
// A form shown modally runs a nested message loop until its ModalResult is set
// or the program is asked to quit; the session's pause flag is set meanwhile
// (cleared in a multiplayer game) and a running map scroll stops.
//
// A form's initialisation belongs in FormCreate: TDXForm::Init runs it and marks
// the form ready; showing or hiding a form that never ran Init raises. A form
// shown modally is closed by setting ModalResult, never by Hide.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/control.h"

namespace toolkit {

class TDXDesktop : public TDXControl {
 public:
  // The root of the control tree; becomes the global Desktop.
  TDXDesktop(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight, std::u16string AName);
  void Paint() override {}
};

class TDXForm;
using TPassHook = std::function<void(TDXForm* form)>;

class TDXForm : public TDXControl {
 public:
  using TDXControl::TDXControl;

  bool InitDone = false;
  bool IsModal = false;       // while ShowModal runs the form's message loop
  int32_t ModalResult = 0;    // a non-zero value ends the modal loop
  uint8_t ScreenMode = 0;     // the screen mode the form needs; 0 any
  TPassHook PassHook;         // called once per frame pass of the form's modal loop

  // Runs FormCreate and installs the show and hide handlers. Forms override
  // FormCreate, never Init.
  void Init() final;
  void Paint() override {}
  bool HandleEvent(TDXEvent& event) override;

  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormHide() {}
  virtual void KeyDown(uint16_t Key, uint8_t Shift) { (void)Key, (void)Shift; }
  virtual void KeyUp(uint16_t Key, uint8_t Shift) { (void)Key, (void)Shift; }
  virtual void Command(int32_t Id) { (void)Id; }

  // Shows the form and runs its message loop until ModalResult is set (or the
  // program quits: 0), then hides it; the result is ModalResult.
  int32_t ShowModal();
  void CenterOnScreen();
  // Centred horizontally, and vertically in the band the nation's interface leaves free.
  void CenterInViewArea();
};

// A placeholder a hidden control leaves behind, so that the area behind it is
// repainted for three more paints; then it hides itself.
class TFakeControl : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t PaintCount = 0;
  void Paint() override;
};

// SetVisible on a control that may be nil: "Unable to show/hide NIL control" for nil.
void SetControlVisible(TDXControl* control, bool value);

// A pass hook that the next ShowModal takes for its form.
extern TPassHook PendingPassHook;
// A form's KeyDown sets it to report that it used the key.
extern bool KeyHandled;

// True while the active form runs its modal loop (the main window then ignores closing).
bool ActiveFormInModalLoop();

// Milliseconds between repeated mouse moves while a scroll-bar arrow is held; 0 otherwise.
extern int32_t MouseRepeatInterval;

// The form stack, the modal state and the repeat interval back at their start (tests, a new start).
void ResetDesktopState();

}  // namespace toolkit
