// Event routing, focus and the Tab order.
//
// The main window hands every key, character and mouse message to
// RouteWindowMessage on the desktop, which turns it into a TDXEvent and picks
// the receiver:
//   keys        the focused control alone (unless Alt is held or the key is Tab);
//               a key down it does not take goes to the active form's KeyDown.
//               Without a focus (or with Alt, or Tab) the tree is asked topmost
//               first, the deepest descendants first, then the control itself.
//   mouse       the hover control, when one is set, visible and enabled, gets
//               every mouse event, inside it or not (it doubles as the capture);
//               otherwise the control's MouseHook, then the topmost visible and
//               enabled child under the pointer (recursively), then the control.
// The base HandleEvent turns crossings into leave and enter events and sets or
// clears the hover control; OnMouse sees every mouse event up to kind 4.
#pragma once

#include <cstdint>

#include "toolkit/control.h"

namespace toolkit {


// Routes a window message (key down and up, character, system key down and up,
// mouse move, button down, up and double click, wheel). keyState is the
// message's wParam; position its lParam (x low, y high, unsigned 16 bits each).
// True when a control took the event.
bool RouteWindowMessage(TDXControl* control, uint32_t message, uintptr_t keyState, intptr_t position);

// The focus: the control (nil allowed); the old and the new focus are invalidated.
void SetFocusTo(TDXControl* control);
// Moves the focus to the form's next Tab stop, wrapping to the first.
void FocusNext(TDXControl* form);

// The Tab stops of a form in Tab order (at most kMaxTabStops).
inline constexpr size_t kMaxTabStops = 1024;
void CollectTabStops(TDXControl* form, std::vector<TDXControl*>& stops);

}  // namespace toolkit
