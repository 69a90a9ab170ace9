// Order issuing: the player's clicks on the map view and on unit faces become
// orders.
//
// A click either completes an order chosen beforehand on the command panel or by
// key (a pending order, order mode 1), or means the default order that the object
// or hex under the cursor suggests. Both end in one action number (the world's
// action types, simulation/target_actions.h), and issue_order turns the action and
// its target into command text records and an order marker. Records go to the
// selected units of the player's side only (the emitters skip every other unit),
// Shift appends them to the units' tasks, Ctrl gives them to the main unit alone;
// nothing is written while an in-game sequence runs.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace session {

using simulation::PQMUnit;

// Writes the records for one action on the target object (0 or below for none)
// or the hex, with the marker the action shows.
void issue_order(uint8_t action, int32_t target, int32_t x, int32_t y);
// Completes the pending order with the target object (0 for none) or the hex.
void issue_pending_order(int32_t target, int32_t x, int32_t y);
// A click on a unit in the map view or on its face in the panels.
void unit_clicked(PQMUnit unit, uint8_t shift, bool add_history);
// A mouse event of the map window: the position in view pixels, the toolkit's
// shift flags (keys, buttons, double click) and the wheel's turn (unused here).
void mouse_event(int32_t x, int32_t y, int32_t shift, int32_t wheel_delta);
// The handlers mouse_event calls on a press, a release and a double click.
void mouse_pressed();
void mouse_released();      // Ends a rubber band or selects the clicked unit.
void mouse_double_click();  // Selects the unit under the pointer with the double-click flag.

// Module start and end of the order code: the world's selection hooks, the
// toolkit's cursor reset and the animation layer's input marks are set and
// emptied (the game program makes the cursor layer: until then the software
// cursor shows its own arrow). Module reset: the order input, the selection and
// the placement start over (a session start).
void InitOrderCode();
void ResetOrderCode();

}  // namespace session
