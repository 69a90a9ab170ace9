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
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/dialog_frames.h"
#include "toolkit/event_routing.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_startup.h"
#include "toolkit/interface_templates.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/ui_colours.h"

namespace toolkit {

// The root control that covers the screen.
class TDXDesktop : public TDXControl {
 public:
  // The root of the control tree; becomes the global Desktop.
  TDXDesktop(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight, std::u16string AName);
  void Paint() override {}
};

class TDXForm;
using TPassHook = std::function<void(TDXForm* form)>;

// A top-level window of the interface: created once, shown and hidden, modal when asked.
class TDXForm : public TDXControl {
 public:
  using TDXControl::TDXControl;

  bool InitDone = false;  // Init has run (the desktop runs it once)
  bool IsModal = false;       // while ShowModal runs the form's message loop
  int32_t ModalResult = 0;    // a non-zero value ends the modal loop
  uint8_t ScreenMode = 0;     // the screen mode the form needs; 0 any
  TPassHook PassHook;         // called once per frame pass of the form's modal loop

  // Runs FormCreate and installs the show and hide handlers. Forms override
  // FormCreate, never Init.
  void Init() final;
  void Paint() override {}
  bool HandleEvent(TDXEvent& event) override;

  virtual void FormCreate() {}  // Builds the form's controls, once.
  virtual void FormShow() {}    // The form is shown.
  virtual void FormHide() {}    // The form is hidden.
  // A key went down while the form has the keyboard.
  virtual void KeyDown(uint16_t Key, uint8_t Shift) { (void)Key, (void)Shift; }
  virtual void KeyUp(uint16_t Key, uint8_t Shift) { (void)Key, (void)Shift; }  // A key went up.
  virtual void Command(int32_t Id) { (void)Id; }                               // A button or menu sent command Id.

  // Shows the form and runs its message loop until ModalResult is set (or the
  // program quits: 0), then hides it; the result is ModalResult.
  int32_t ShowModal();
  void CenterOnScreen();  // Centred on the screen.
  // Centred horizontally, and vertically in the band the nation's interface leaves free.
  void CenterInViewArea();
};

// A placeholder a hidden control leaves behind, so that the area behind it is
// repainted for three more paints; then it hides itself.
class TFakeControl : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int32_t PaintCount = 0;  // paints so far; the third hides it
  void Paint() override;
};

// SetVisible on a control that may be nil: "Unable to show/hide NIL control" for nil.
void SetControlVisible(TDXControl* control, bool value);


// True while the active form runs its modal loop (the main window then ignores closing).
bool ActiveFormInModalLoop();

// The toolkit's owner record: the control tree's root, focus, hover and forms, the
// mouse and key routing state, the interface templates, parameters and colours, the
// dialog frame pictures and frame parts, the screen modes, the quit request, the
// service replies waiting to be shown and the desktop the main window made.
struct TToolkitState {
  TDXDesktop* Desktop = nullptr;  // the root control
  TDXControl* FocusedControl = nullptr;  // receives the keys first
  TDXControl* HoverControl = nullptr;  // holds the mouse (and doubles as capture)
  TDXForm* ActiveForm = nullptr;  // the form shown last and still visible
  std::vector<TDXForm*> FormStack;  // the forms active before it, the most recent last
  TDXHint* FloatingHint = nullptr;  // the hint shown over the hovered control
  bool PaintedThisPass = false;  // a top form painted in this pass
  // The last pointer position the desktop saw, and the last one routed at any level.
  int32_t DesktopMouseX = 0;
  int32_t DesktopMouseY = 0;
  int32_t LastRoutedX = 0;
  int32_t LastRoutedY = 0;
  std::vector<TUITemplate> UITemplates;
  std::vector<TCompLook> UIComponents;
  std::vector<TUISizeEntry> UISizes;
  graphics::TSurf* DFrameCorners = nullptr;
  graphics::TSurf* DFrameHoriz = nullptr;
  graphics::TSurf* DFrameVert = nullptr;
  graphics::TSurf* DFrameTexture = nullptr;
  // The profile's gamma and brightness, read at start-up.
  int32_t Gamma = 0;
  int32_t Brightness = 0;
  // By mode index; index 0 stays zero. Defaults: 800 x 600, 640 x 480, 1024 x 768.
  std::array<TScreenModeSize, 4> ScreenModes = kDefaultScreenModes;
  // Set once a quit message was taken; the exit code it carried.
  bool QuitRequested = false;
  int QuitExitCode = 0;
  std::vector<TUIParameterEntry> UIParameters;
  // The numbered colour table (only Colors is used).
  std::array<TColorParam, 256> UIColorNumbers;
  // A form's KeyDown sets it to report that it used the key.
  bool KeyHandled = false;
  // Milliseconds between repeated mouse moves while a scroll-bar arrow is held; 0 otherwise.
  int32_t MouseRepeatInterval = 0;
  // A pass hook that the next ShowModal takes for its form.
  TPassHook PendingPassHook;
  // The screen mode in use (1..3), set by SetScreenMode.
  uint8_t ScreenMode = 1;
  // The frame parts built, by key (frame_parts.h).
  std::map<std::string, std::vector<TImg>> FrameParts;
  // The online services' replies waiting for the message loop (any thread adds).
  std::mutex ServiceMessageLock;
  std::vector<std::string> ServiceMessages;
  // The desktop the main window made (what Desktop names); freed with the window.
  std::unique_ptr<TDXDesktop> OwnedDesktop;
};
extern TToolkitState ToolkitState;

// The form stack, the modal state and the repeat interval back at their start (tests, a new start).
void ResetDesktopState();

}  // namespace toolkit
