/*
 * Shows and hides controls, keeps track of which top-level form is active, and runs forms modally.
 * A visibility change goes through TDXControl::SetVisible, which updates ActiveForm and FormStack
 * in ToolkitState first and then calls OnShow; for a form that handler, installed by
 * TDXForm::Init, leads to FormShown and the form's own FormShow. ShowModal puts a message loop
 * between showing and hiding.
 */
#include "toolkit/desktop.h"

#include <algorithm>
#include <string>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/event_routing.h"
#include "toolkit/interface_templates.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/toolkit_hooks.h"

namespace toolkit {

TToolkitHooks ToolkitHooks;

namespace {

std::string NameOf(const TDXControl* c) { return foundation::WideToAnsi(c->Name); }

bool IsTopLevel(const TDXControl* c) {
  return ToolkitState.Desktop && c->Parent == static_cast<const TDXControl*>(ToolkitState.Desktop);
}

// The form's show handler: screen mode, focus, FormShow, to the front.
void FormShown(TDXForm* f) {
  // A form with mode 0 takes whatever mode is set. With mode 2 set and a form of mode 2 visible,
  // showing one of mode 3 raises.
  if (f->ScreenMode != 0 && f->ScreenMode != toolkit::ToolkitState.ScreenMode) {
    if (ToolkitState.Desktop)
      for (TDXControl* c : ToolkitState.Desktop->Children) {
        auto* other = dynamic_cast<TDXForm*>(c);
        if (other && other->Visible && other->ScreenMode != 0 && other->ScreenMode != f->ScreenMode)
          throw foundation::EQuelError("Unable to show form \"" + NameOf(f) + "\" because another visible form \"" +
                                       NameOf(other) + "\" uses different screen mode");
      }
    SetScreenMode(f->ScreenMode);
  }
  // Comes before FormShow so that a form can still choose another focus there.
  FocusNext(f);
  f->FormShow();
  f->BringToFront();
}

}  // namespace

TDXDesktop::TDXDesktop(TDXControl* AParent, int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight,
                       std::u16string AName)
    : TDXControl(AParent, ALeft, ATop, AWidth, AHeight, std::move(AName)) {
  ToolkitState.Desktop = this;
}

// --- Showing and hiding ---

void SetControlVisible(TDXControl* control, bool value) {
  if (!control) throw foundation::EQuelError("Unable to show/hide NIL control");
  control->SetVisible(value);
}

void TDXControl::SetVisible(bool Value) {
  // Without this return a second show would find the form already active, disable it and stack it
  // beneath itself.
  if (Value == Visible) return;
  Visible = Value;
  auto* form = dynamic_cast<TDXForm*>(this);
  if (form) {
    if (!form->InitDone)
      throw foundation::EQuelError(
          "Zabit Torva: zase jsi predefinoval Init nejakeho formu (" + NameOf(this) +
          "). Init se u formu nesmi redefinovat, inicializacni kod si u tohoto formu premisti do FormCreate");
    // ShowModal clears IsModal before its own Hide, so this stops a hide from within the loop,
    // which would leave the loop running.
    if (!Value && form->IsModal)
      throw foundation::EQuelError(
          "Zabit Torva : Modalni dialog (" + NameOf(this) +
          ") nelze schovavat pomoci Hide protoze tim se neukonci modalni smycka a skryte ale zakerne se to pak "
          "projevuje hned na nekolika mistech! Spravny postup na ukonceni modalniho okna je naplneni promenne "
          "ModalResult, form potom automaticky zmizi a vse se korektne ukonci.");
  }
  if (Parent) Parent->Invalidate();
  else Invalidate();
  const bool topLevel = IsTopLevel(this);
  if (topLevel && form) {
    if (Value) {
      form->RelayoutTree();
      // With A active, showing B disables A and stacks it; hiding B pops A and enables it again.
      if (ToolkitState.ActiveForm) {
        ToolkitState.ActiveForm->Enabled = false;
        ToolkitState.FormStack.push_back(ToolkitState.ActiveForm);
      }
      ToolkitState.ActiveForm = form;
    } else if (ToolkitState.ActiveForm == form) {
      if (!ToolkitState.FormStack.empty()) {
        ToolkitState.ActiveForm = ToolkitState.FormStack.back();
        ToolkitState.FormStack.pop_back();
        ToolkitState.ActiveForm->Enabled = true;
      } else {
        ToolkitState.ActiveForm = nullptr;
      }
    } else {
      // A form hidden while stacked is taken out, or a later pop would make a hidden form active.
      std::erase(ToolkitState.FormStack, form);
    }
  }
  if (!Value) ReleaseSubtree(false, true);
  if (Value && OnShow) OnShow(this);
  // A fake leaves no fake of its own, otherwise each one hiding could make the next.
  if (!Value && LeaveFake && !dynamic_cast<TFakeControl*>(this)) {
    auto* fake = NewControl<TFakeControl>(Parent, Left, Top, Width, Height, u"FakeControl_" + Name);
    // Once it has hidden itself the loop's auto-free pass frees it.
    fake->AutoFree = true;
  }
  if (topLevel && (Width == 0 || Height == 0))
    throw foundation::EQuelError("Cannot show form \"" + NameOf(this) + "\", because its size (" +
                                 std::to_string(Width) + "," + std::to_string(Height) + ") is invalid.");
}

// --- Forms ---

void TDXForm::Init() {
  // The controls FormCreate makes are the form's: they go when it goes.
  FreesChildren = true;
  TDXControl::Init();
  FormCreate();
  // Set after FormCreate, so handlers that FormCreate assigns to OnShow or OnHide are replaced.
  OnShow = [](TDXControl* c) { FormShown(static_cast<TDXForm*>(c)); };
  OnHide = [](TDXControl* c) { static_cast<TDXForm*>(c)->FormHide(); };
  InitDone = true;
}

int32_t TDXForm::ShowModal() {
  // Taken out before the loop starts, so a form opened modally from within this one does not get
  // the hook too. The explicit clear is needed because a moved-from std::function has no specified
  // content.
  PassHook = std::move(ToolkitState.PendingPassHook);
  ToolkitState.PendingPassHook = nullptr;
  const bool savedPause = ToolkitHooks.modal_form_opened && ToolkitHooks.modal_form_opened();
  const auto givePauseBack = [savedPause] {
    if (ToolkitHooks.modal_form_closed) ToolkitHooks.modal_form_closed(savedPause);
  };
  try {
    // Cleared before Show, because FormShow may already set a result; the loop is then skipped.
    ModalResult = 0;
    Show();
    if (ModalResult == 0) {
      IsModal = true;
      RunMessageLoop(this);
      IsModal = false;
    }
  } catch (...) {
    IsModal = false;
    givePauseBack();
    throw;
  }
  // Read before the closing hook and Hide, so FormHide cannot alter what the caller gets.
  const int32_t result = ModalResult;
  givePauseBack();
  Hide();
  return result;
}

void TDXForm::CenterOnScreen() {
  Left = (graphics::DisplayState.VirtualScreenWidth - Width) / 2;
  Top = (graphics::DisplayState.VirtualScreenHeight - Height) / 2;
}

void TDXForm::CenterInViewArea() {
  const int32_t h = graphics::DisplayState.VirtualScreenHeight;
  const int column = h == 480 ? 0 : h == 600 ? 1 : 2;
  int32_t top = 0, bottom = h;
  const std::string nation = GetUINationName();
  if (nation == "Alien") {
    static constexpr int32_t kBottom[3] = {480, 600, 768};
    top = 100;
    bottom = kBottom[column];
  } else if (nation == "Amer" || nation == "Rus") {
    static constexpr int32_t kTop[3] = {15, 19, 24};
    static constexpr int32_t kBottom[3] = {360, 450, 575};
    top = kTop[column];
    bottom = kBottom[column];
  }
  Left = (graphics::DisplayState.VirtualScreenWidth - Width) / 2;
  // For Amer at screen height 600 and a form 231 high: 19 + (450 - 19 - 231) / 2 = 119.
  Top = top + (bottom - top - Height) / 2;
  // A form too tall for the band can start above the screen: Amer at 480 with a form 400 high
  // gives 15 - 27 = -12, so it is centred on the whole screen at 40 instead.
  if (Top < 0) CenterOnScreen();
}

void TFakeControl::Paint() {
  if (++PaintCount == 3) Hide();
}

// Looks at the active form alone: a non-modal form shown over a modal one makes this false.
bool ActiveFormInModalLoop() { return ToolkitState.ActiveForm && ToolkitState.ActiveForm->IsModal; }

void ResetDesktopState() {
  ResetToolkitState();
  ToolkitState.PendingPassHook = nullptr;
  ToolkitState.KeyHandled = false;
  ToolkitState.MouseRepeatInterval = 0;
  ResetQuitRequest();
}

}  // namespace toolkit
