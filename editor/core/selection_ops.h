// The editor's operations on the hex selection of the edited map: making and
// changing the selection (hand, lasso, magic wand, move, all / none / invert,
// expand, contract), copying the selected terrain and pasting it in one of five
// modes, the bulldozer, fast height, terrain and water changes, and heights
// interpolated from an area.
//
// Marks: bit 0 of a hex's selection byte is the selection; bits 1 and 2 are
// scratch marks of the wand, expand, contract and move operations, which clear
// them before they end, so between operations the byte is 0 or 1.
//
// Hex coordinates are axial: a shape moved by (dc, dr) keeps its form whatever
// the rows' parity. The copy buffer keeps each copied hex as its offset from the
// copy's top-left hex, and a paste adds the offsets to the target's top-left hex.
//
// Heights stay within the map's range (0..kMaxHeightLevel) whatever an operation
// computes; the terrain recompute that follows a change is the selection_terrain_changed
// event's (the window runs it with the ground redraw); the magic wand's queue and the lasso's polygon grow as needed.
// Operations that change heights or terrain record their undo snapshots
// themselves; the selection tools' snapshots are taken by the mouse tools.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/core/editor_core_hooks.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/sight_reach_memo.h"

namespace editor {

class TUndoHistory;

// Shift-state bits of a mouse event (as the window library gives them).
constexpr uint32_t kShiftKey = 1;
constexpr uint32_t kAltKey = 2;
constexpr uint32_t kCtrlKey = 4;
constexpr uint32_t kLeftButton = 8;
constexpr uint32_t kRightButton = 16;
constexpr uint32_t kMiddleButton = 32;

// Selection operations of SelectHex.
constexpr int32_t kSelectReplace = 1;
constexpr int32_t kSelectAdd = 2;
constexpr int32_t kSelectRemove = 3;
constexpr int32_t kSelectToggle = 4;
// `SelectionOp`: Shift adds, Alt removes, Ctrl toggles, no key replaces.
int32_t SelectionOp(uint32_t shift);

// The layers of the editor, 1..7.
constexpr int32_t kLayerHeight = 1;
constexpr int32_t kLayerTerrain = 2;
constexpr int32_t kLayerGrass = 3;
constexpr int32_t kLayerEnvironment = 4;
constexpr int32_t kLayerUnit = 5;
constexpr int32_t kLayerInfo = 6;
constexpr int32_t kLayerWater = 7;

// Paste modes.
constexpr int32_t kPasteLower = 0;     // "Lower terrain"
constexpr int32_t kPasteRaise = 1;     // "Raise terrain"
constexpr int32_t kPasteAdd = 2;       // "Add (copy terrain)"
constexpr int32_t kPasteSubtract = 3;  // "Subtract (bore a hole)"
constexpr int32_t kPasteSet = 4;       // "Set"
// The highest height the adding and setting paste modes give.
constexpr int32_t kPasteHeightCap = 42;

// The hex under a map pixel in edit mode: the nearest hex centre (with its centre
// node's height); none when every centre is 80000 squared pixels or further away,
// and then the row is one past the map's last row and the column 0.
struct TPickedHex {
  int32_t column = 0;
  int32_t row = 0;
  bool found = false;
};
TPickedHex PickHexAt(int32_t x, int32_t y);

// The selection display's node marks: bit 0 of the mark byte of the three
// nodes that show a hex (its centre node and the two below it) follows the
// hex's selection bit; ShowSelectionOnAllNodes does it for every hex.
void ShowSelectionOnNodes(int32_t column, int32_t row);
void ShowSelectionOnAllNodes();

// One copied hex: its offset from the copy's top-left hex and what it held.
struct TCopiedHex {
  int32_t dc = 0;
  int32_t dr = 0;
  uint8_t ground_kind = 1;  // the hex's ground kind
  uint8_t water = 0;   // the water surface byte
  uint8_t height = 0;  // above the copy's lowest height
  // What stood there, by number: the object anchored on the hex, the
  // environment element of the hex and its specs entry (0 none). A paste
  // moves only those still where the copy found them.
  int32_t occupant = 0;
  int32_t environment = 0;
  uint16_t source = 0;
};

// `TerrainCopy`: the copied selection.
struct TTerrainCopy {
  int32_t width = 0;   // column offsets within the rows, first to last
  int32_t height = 0;  // rows, the first moved up to an even row
  bool odd_first_row = false;  // the first selected row was odd
  int32_t base_height = 0;     // `CopyBaseHeight`: the lowest selected height
  int32_t top_left_column = 0;
  int32_t top_left_row = 0;
  std::vector<TCopiedHex> hexes;
  bool empty() const { return hexes.empty(); }
};

// The selection operations and the state their tools keep between mouse events.
class TMapSelection {
 public:
  explicit TMapSelection(TUndoHistory& undo) : undo_(undo) {}

  // `HandSelect`: the hex under the pixel on a press; on a drag a path of hexes
  // from the current hex towards the pointer.
  void HandSelect(int32_t x, int32_t y, uint32_t shift, bool dragging);
  // `LassoBegin`, `LassoAddPoint`, `LassoEnd`: polygon selection of hex centres.
  void LassoBegin(int32_t x, int32_t y, uint32_t shift);
  void LassoAddPoint(int32_t x, int32_t y);
  void LassoEnd();
  // `MagicWandSelect`: a flood (or all hexes) similar to the start hex in the layer.
  void MagicWandSelect(int32_t x, int32_t y, uint32_t shift, int32_t layer, bool all_hexes, bool check_height,
                       bool check_slopes);
  // `MoveSelectionBegin`, `MoveSelectionDrag`, `MoveSelectionEnd`.
  void MoveSelectionBegin(int32_t x, int32_t y, uint32_t shift);
  void MoveSelectionDrag(int32_t x, int32_t y);
  void MoveSelectionEnd(int32_t x, int32_t y, uint32_t shift);

  // `SelectAllHexes`: op on every hex (2 all, 3 none, 4 invert).
  static void SelectAllHexes(int32_t op);
  // `ExpandSelection`, `ContractSelection`: one ring more or less.
  static void ExpandSelection();
  static void ContractSelection();
  // The number of selected hexes of the map.
  static int32_t SelectedCount();

  // `CopySelection`: fills the copy buffer; false when nothing is selected.
  bool CopySelection();
  // `PasteSelection`: the copy at the hex, as its top-left hex (absolute) or
  // centred on it; with copy_units (or with_units) the copied objects,
  // environment elements and sources move there too, and what stood on the
  // target hexes is removed.
  void PasteSelection(int32_t column, int32_t row, bool absolute, bool apply_terrain);
  void PasteSelection(int32_t column, int32_t row, bool absolute, bool apply_terrain, bool with_units);
  // `BulldozeSelection`: the selected hexes levelled to their lowest height,
  // ground kind 1. The caller recomputes the terrain.
  void BulldozeSelection();
  // `AdjustSelectedHeights`, `AdjustSelectedTerrain`, `AdjustSelectedWater`: a
  // delta added to (terrain: cycled within 1..ground_kinds), or with delta 0 the
  // value set on, every selected hex.
  void AdjustSelectedHeights(int32_t delta, int32_t value);
  void AdjustSelectedTerrain(int32_t delta, int32_t value, int32_t ground_kinds);
  void AdjustSelectedWater(int32_t delta, int32_t value);
  // `HeightsFromArea`: every selected hex outside the area gets the inverse
  // fourth-power distance mean of the area's heights.
  void HeightsFromArea(const map::TAreaMask& mask);

  const TTerrainCopy& Copy() const { return copy_; }
  // The copy buffer emptied (a resized map's copy fits no more).
  void FreeCopy() { copy_ = {}; }
  int32_t paste_mode = kPasteLower;  // the paste-mode dialog's choice
  bool copy_units = false;           // its "Copy units": a paste moves the objects
  bool paste_pending = false;        // the next hand-tool press pastes

 private:
  void TerrainChanged(bool heights) const {
    map::SightTerrainChanged();  // walks of sight read the heights
    if (EditorCoreHooks.selection_terrain_changed) EditorCoreHooks.selection_terrain_changed(heights);
  }

  TUndoHistory& undo_;
  TTerrainCopy copy_;
  int32_t hand_op_ = kSelectReplace;
  map::TPoint hand_hex_{0, 0};
  std::vector<map::TPoint> lasso_;
  int32_t lasso_op_ = kSelectReplace;
  map::TPoint move_press_hex_{0, 0};
  map::TPoint move_reference_hex_{0, 0};
};

// Whether a map pixel lies in the closed polygon (even-odd; a point on an edge
// is inside).
bool PointInPolygon(const std::vector<map::TPoint>& polygon, int32_t x, int32_t y);

}  // namespace editor
