// The buttons that act on every selected hex of the map (the row under the
// caption "Terrain" of the main window): apply a ground kind, delete units,
// delete water, raise, lower and equalize heights. Each records its undo snapshot
// first; height changes mark the hexes changed for the deferred terrain refresh.
#pragma once

#include <cstdint>

namespace editor {

class TUndoHistory;

// "Apply Terrain to Selected Hexes": the ground kind (1-based) on every selected
// hex; kind 5 (shallow water) also raises the water byte by one. False when
// nothing is selected or the kind is outside 1..ground_kinds.
bool ApplyTerrainToSelected(TUndoHistory& undo, int32_t kind, int32_t ground_kinds);
// "Delete Unit (Selected Hexes)": destroys each occupant, leaving a dead-unit
// record; returns how many.
int32_t DeleteUnitsOnSelected();
// "Delete Water (Selected Hexes)": water kinds become kind 1, the water byte 0.
bool DeleteWaterOnSelected(TUndoHistory& undo);
// "Raise Hex" / "Lower Hex (Selected Hexes)": one level up or down (delta +1 or
// -1), never past the map's range.
bool StepSelectedHeights(TUndoHistory& undo, int32_t delta);
// "Equalize Hex (Selected Hexes)": with two or more selected hexes each gets the
// average height (integer division); with fewer the changed-hex list is emptied.
bool EqualizeSelected(TUndoHistory& undo);

}  // namespace editor
