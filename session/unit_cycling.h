// Tab on the game screen: stepping through the player's units.
//
// Ctrl+Tab steps the main unit through the selection: the object table is
// searched from the object after the main unit to the end and then from the
// start up to it, and the first selected, placed unit of the player's side gets a
// Ctrl click (which makes it main within the selection). Tab without Ctrl
// searches the same way (from the start when there is no main unit) for the
// first placed person of the player's side and selects it with a plain click;
// with Shift only persons of the main unit's class count.
#pragma once

#include <cstdint>

namespace session {

// Shift and Ctrl as the toolkit's shift set gives them (1 Shift, 4 Ctrl).
void cycle_units(bool ctrl, bool shift);

}  // namespace session
