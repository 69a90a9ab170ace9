// The Areas tab's work on the map's area table: the current area, new areas
// made from the hex selection (their default names, random colours and first
// free hot keys), deleting, showing and hiding, hot keys, and moving hexes
// between an area and the selection. Area numbers are 1..count; 0 is none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace editor {

class TUndoHistory;

// The area the tab works on (kept with the map's areas), 0 none.
int32_t CurrentArea();
void SetCurrentArea(int32_t n);
// The random colour of a new area from a draw a in 0..239: the first channel
// a div 80 (red, green, blue), the next channel after it, e = a mod 80 ramps
// the two, the third channel 0. Red in the low byte.
int32_t AreaColourOfDraw(int32_t a);
// The first free hot key of '1'..'9', '0'; ' ' when all ten are taken.
char FirstFreeAreaHotKey();
// "Create": a new area of the selected hexes named "Area" + the next number
// (two digits at least), a random colour (random gives 0..n-1), minimap value
// 0, visible, the first free hot key; it becomes current. 0 when the table is
// full.
int32_t CreateAreaFromSelection(const std::function<int32_t(int32_t n)>& random);
// "Delete": the current area deleted; the current number steps back when it is
// beyond the count.
void DeleteCurrentArea();
// "Show All" / "Hide All".
void SetAllAreasVisible(bool visible);
// The eye: the current area's visibility toggled; with solo, only it stays
// visible (all become visible when it already was the only one).
void ToggleCurrentAreaVisible(bool solo);
// The hot key of area n: ' ' none, else '0'..'9'; another area that had the
// key loses it.
void SetAreaHotKey(int32_t n, char key);
// "Select": the current area's hexes into the selection by the shift state
// (none replaces, Shift adds, Alt removes, Ctrl toggles), with an undo snapshot.
void SelectCurrentArea(TUndoHistory& undo, uint32_t shift);
// "Modify": the selection into the current area by the shift state (none makes
// it anew, Shift adds, Alt removes, Ctrl toggles); the selection stays.
void ModifyCurrentArea(uint32_t shift);
// The number of hexes of the area's mask on the map.
int32_t AreaHexCount(int32_t n);

}  // namespace editor
