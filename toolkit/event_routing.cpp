/*
 * Turns window messages into TDXEvents, delivers them to controls and moves the keyboard focus.
 * RouteWindowMessage splits the work: RouteKey follows ToolkitState.FocusedControl, RouteMouse
 * follows ToolkitState.HoverControl, and both fall back to a walk of the tree from the last child
 * to the first. The base HandleEvent sets the hover control on entry, so the next mouse message
 * goes straight to it until it sees a point outside itself and gives the hover up.
 * TDXForm::HandleEvent links Tab to FocusNext.
 */
#include "toolkit/event_routing.h"

#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/desktop.h"
#include "toolkit/keyboard_state.h"
#include "toolkit/screen_modes.h"

namespace toolkit {

namespace wm = platform::wm;
namespace mk = platform::mk;

namespace {

bool InsideOf(const TDXControl* c, int32_t x, int32_t y) { return x >= 0 && x < c->Width && y >= 0 && y < c->Height; }

bool RouteKey(TDXControl* c, TDXEvent& e, bool keyDown) {
  if (!(e.Shift & shift_flag::Alt) && e.Key != 9 && ToolkitState.FocusedControl) {
    if (ToolkitState.FocusedControl->HandleEvent(e)) return true;
    // The key down counts as taken whatever KeyDown did with it; a key up or character the focused
    // control declines ends here without reaching the form.
    if (keyDown && ToolkitState.ActiveForm) {
      ToolkitState.ActiveForm->KeyDown(static_cast<uint16_t>(e.Key), e.Shift);
      return true;
    }
    return false;
  }
  for (size_t i = c->Children.size(); i-- > 0;) {
    // A handler may have removed children during the walk, so the index is checked against the
    // present size.
    if (i >= c->Children.size()) continue;
    TDXControl* child = c->Children[i];
    if (child->Visible && child->Enabled && RouteKey(child, e, keyDown)) return true;
  }
  return c->HandleEvent(e);
}

// (left, top) is the control's screen position, handed down by the hit test.
bool RouteMouse(TDXControl* c, const TDXEvent& base, int32_t ax, int32_t ay, int32_t left, int32_t top, int depth) {
  if (c == static_cast<TDXControl*>(ToolkitState.Desktop)) {
    ToolkitState.DesktopMouseX = ax;
    ToolkitState.DesktopMouseY = ay;
  }
  ToolkitState.LastRoutedX = ax;
  ToolkitState.LastRoutedY = ay;
  TDXEvent e = base;

  if (ToolkitState.HoverControl && ToolkitState.HoverControl->Visible && ToolkitState.HoverControl->Enabled) {
    // Only the outermost call serves the hover control; if a hook or handler sets one during the
    // walk, the deeper calls decline the event.
    if (depth > 0) return false;
    TDXControl* h = ToolkitState.HoverControl;
    e.X = e.X2 = ax - h->ScreenLeft();
    e.Y = e.Y2 = ay - h->ScreenTop();
    e.Inside = InsideOf(h, e.X, e.Y);
    h->HandleEvent(e);
    return true;
  }
  if (ToolkitState.HoverControl) {
    TDXControl* h = ToolkitState.HoverControl;
    // Cleared before MouseLeave, so the handler already finds no hover control; the event then
    // takes the normal walk.
    ToolkitState.HoverControl = nullptr;
    h->MouseLeave();
  }
  e.X = e.X2 = ax - left;
  e.Y = e.Y2 = ay - top;
  e.Inside = InsideOf(c, e.X, e.Y);
  if (c->MouseHook && c->MouseHook(e)) return true;
  for (size_t i = c->Children.size(); i-- > 0;) {
    if (i >= c->Children.size()) continue;
    TDXControl* child = c->Children[i];
    if (!child->Visible || !child->Enabled) continue;
    const int32_t l = left + child->Left, t = top + child->Top;
    // A child that declines lets the siblings beneath it try. With the parent at (100, 50) and the
    // child at (20, 10) within it, a pointer at (125, 63) reaches the child as (5, 3).
    if (ax >= l && ax < l + child->Width && ay >= t && ay < t + child->Height &&
        RouteMouse(child, base, ax, ay, l, t, depth + 1))
      return true;
  }
  // Built afresh from base so that nothing the MouseHook did to e reaches the control.
  e = base;
  e.X = e.X2 = ax - left;
  e.Y = e.Y2 = ay - top;
  e.Inside = InsideOf(c, e.X, e.Y);
  return c->HandleEvent(e);
}

uint8_t MouseShift(uintptr_t keyState) {
  uint8_t s = 0;
  if (keyState & mk::Shift) s |= shift_flag::Shift;
  if (keyState & mk::Control) s |= shift_flag::Ctrl;
  if (keyState & mk::LButton) s |= shift_flag::Left;
  if (keyState & mk::RButton) s |= shift_flag::Right;
  if (keyState & mk::MButton) s |= shift_flag::Middle;
  // The mouse message's own key flags have no bit for Alt.
  if (HostKeyboardShift() & shift_flag::Alt) s |= shift_flag::Alt;
  return s;
}

}  // namespace

bool RouteWindowMessage(TDXControl* control, uint32_t message, uintptr_t keyState, intptr_t position) {
  if (!control) return false;
  TDXEvent e;
  switch (message) {
    case wm::KeyDown:
    case wm::SysKeyDown:
    case wm::KeyUp:
    case wm::SysKeyUp:
    case wm::Char: {
      e.IsMouse = false;
      e.Kind = message == wm::Char                                      ? event_kind::Char
               : (message == wm::KeyDown || message == wm::SysKeyDown) ? event_kind::KeyDown
                                                                        : event_kind::KeyUp;
      e.Key = static_cast<int32_t>(keyState);
      e.Shift = HostKeyboardShift();
      return RouteKey(control, e, e.Kind == event_kind::KeyDown);
    }
    case wm::MouseMove: e.Kind = event_kind::Move; break;
    case wm::LButtonDown: e.Kind = event_kind::LeftDown; break;
    case wm::LButtonDblClk: e.Kind = event_kind::LeftDown; break;
    case wm::RButtonDown: e.Kind = event_kind::RightDown; break;
    case wm::RButtonDblClk: e.Kind = event_kind::RightDown; break;
    case wm::LButtonUp: e.Kind = event_kind::LeftUp; break;
    case wm::RButtonUp: e.Kind = event_kind::RightUp; break;
    case wm::MouseWheel: e.Kind = event_kind::Wheel; break;
    default: return false;  // middle buttons and anything else
  }
  e.IsMouse = true;
  // Unsigned, so coordinates are not sign-extended: 0x00C80140 gives x 320 and y 200, and a low
  // word of 0xFFFF gives 65535.
  const auto p = static_cast<uint32_t>(position);
  const TPoint at = ScaleToScreenMode(static_cast<int32_t>(p & 0xFFFF), static_cast<int32_t>(p >> 16));
  e.Shift = MouseShift(keyState & 0xFFFF);
  if (message == wm::LButtonDblClk || message == wm::RButtonDblClk) e.Shift |= shift_flag::Double;
  // The high word is signed: 0xFF88 becomes -120.
  if (message == wm::MouseWheel) e.WheelDelta = static_cast<int16_t>(platform::HighWord(keyState));
  return RouteMouse(control, e, at.x, at.y, control->ScreenLeft(), control->ScreenTop(), 0);
}

void SetFocusTo(TDXControl* control) {
  TDXControl* old = ToolkitState.FocusedControl;
  ToolkitState.FocusedControl = control;
  if (old) old->Invalidate();
  if (control) control->Invalidate();
}

void TDXControl::SetFocus() { SetFocusTo(this); }

namespace {
void Collect(TDXControl* c, std::vector<TDXControl*>& stops) {
  for (TDXControl* child : c->Children) {
    // A hidden or disabled control takes its whole subtree out of the Tab order; otherwise a
    // parent comes before its children.
    if (!child->Visible || !child->Enabled) continue;
    if (child->TabStop && stops.size() < kMaxTabStops) stops.push_back(child);
    Collect(child, stops);
  }
}
}  // namespace

void CollectTabStops(TDXControl* form, std::vector<TDXControl*>& stops) {
  stops.clear();
  if (form) Collect(form, stops);
}

void FocusNext(TDXControl* form) {
  std::vector<TDXControl*> stops;
  CollectTabStops(form, stops);
  // Without any Tab stop the focus stays where it is; a focus outside this form's stops leads to
  // the first one.
  if (stops.empty()) return;
  size_t next = 0;
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == ToolkitState.FocusedControl) {
      next = i + 1 < stops.size() ? i + 1 : 0;
      break;
    }
  SetFocusTo(stops[next]);
}

bool TDXControl::HandleEvent(TDXEvent& event) {
  // A control without OnMouse does not take the hover here and lets mouse events pass on to its
  // parent; the wheel, kind 11, passes on too.
  if (!OnMouse || event.Kind > event_kind::Move) return false;
  event.Inside = InsideOf(this, event.X, event.Y);
  bool result = false;
  if (ToolkitState.HoverControl == this && !event.Inside) {
    // The crossing replaces the kind: a button released outside the hover control reaches OnMouse
    // as Leave, and a press that first enters a control as Enter.
    event.Kind = event_kind::Leave;
    ToolkitState.HoverControl = nullptr;
    result = true;
  } else if (!ToolkitState.HoverControl && event.Inside) {
    event.Kind = event_kind::Enter;
    ToolkitState.HoverControl = this;
    result = true;
  }
  OnMouse(this, event);
  return result;
}

bool TDXForm::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::KeyDown) {
    if (event.Key == 9) FocusNext(this);
    // Cleared first so that an answer from an earlier key does not count. Tab reaches KeyDown as
    // well.
    ToolkitState.KeyHandled = false;
    KeyDown(static_cast<uint16_t>(event.Key), event.Shift);
    // A form directly on the desktop takes each key down, handled or not, which ends the walk in
    // RouteKey.
    return ToolkitState.KeyHandled ||
           (ToolkitState.Desktop && Parent == static_cast<TDXControl*>(ToolkitState.Desktop));
  }
  if (event.Kind == event_kind::KeyUp) KeyUp(static_cast<uint16_t>(event.Key), event.Shift);
  return false;
}

}  // namespace toolkit
