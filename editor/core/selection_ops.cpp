/*
 * Turns mouse gestures and panel commands into changes of the edited map's selection bits,
 * heights, ground kinds and water, and carries a copied region elsewhere. A mouse pixel first
 * becomes a hex through PickHexAt; the tools then select by hand, polygon or flood, keeping their
 * state in TMapSelection between press, drag and release. Whole-map operations work in two passes:
 * they mark hexes in spare bits of the selection byte, then turn the marks into the result.
 * CopySelection must fill the buffer before PasteSelection can do anything. Edits that call
 * TerrainChanged leave the terrain recompute to its hook.
 */
#include "editor/core/selection_ops.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "editor/core/undo_history.h"
#include "foundation/pascal.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight_reach_memo.h"
#include "editor/core/unit_panel.h"
#include "simulation/grid_placement.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

constexpr int64_t kPickLimit = 80000;   // squared pixels
constexpr int32_t kPickReach = 283;     // pixels: the root of kPickLimit, rounded up
// A raised hex has its centre higher on the screen than its row alone would give, by at most this
// much. PickHexAt widens its row range with it.
constexpr int32_t kHighestCentre = 2 * map::kMaxHeightLevel;  // centre node pixels

constexpr uint8_t kSelectedBit = 1;
// Set on a hex once an operation has seen or targeted it. Both scratch bits share the byte with
// the selection, so each operation must remove them before it returns.
constexpr uint8_t kScratchQueued = 2;
constexpr uint8_t kScratchTaken = 4;

// Takes 64 bits so that a sum or difference is limited before it is narrowed; a negative result
// becomes 0 instead of wrapping round in the height byte.
int32_t ClampHeight(int64_t h) { return static_cast<int32_t>(std::clamp<int64_t>(h, 0, map::kMaxHeightLevel)); }

// The first column of a row: every map row r starts at (r + 1) div 2.
int32_t RowFirstColumn(int32_t row) { return (row + 1) / 2; }

// Squared distance from the pixel to the hex centre. The products are formed in 64 bits, and the
// root is not needed because callers only compare.
int64_t PixelDistance2(int32_t column, int32_t row, int32_t x, int32_t y) {
  const map::TPoint p = map::hex2pixel(column, row);
  const int64_t dx = p.x - x, dy = p.y - y;
  return dx * dx + dy * dy;
}

bool Selected(int32_t c, int32_t r) { return (map::Hex(c, r).selection & kSelectedBit) != 0; }

void ClearScratchMarks() {
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    map::Hex(c, r).selection &= static_cast<uint8_t>(~(kScratchQueued | kScratchTaken));
  });
}

// The selection bit is read when the walk reaches the hex, so a callback that changes bit 0 of
// another hex would alter which hexes are still visited. Callbacks here that mark hexes use the
// scratch bits instead.
template <typename F>
void ForEachSelectedHex(F&& f) {
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (Selected(c, r)) f(c, r);
  });
}

// The mask is a rectangle stored row by row from (x0, y0), with bit 0 marking membership. A hex
// outside the rectangle, or past the end of a short data array, counts as not in the area.
bool InMask(const map::TAreaMask& mask, int32_t c, int32_t r) {
  const int32_t mc = c - mask.x0, mr = r - mask.y0;
  if (mc < 0 || mr < 0 || mc >= mask.width || mr >= mask.height) return false;
  const size_t i = static_cast<size_t>(mr) * static_cast<size_t>(mask.width) + static_cast<size_t>(mc);
  return i < mask.data.size() && (mask.data[i] & 1) != 0;
}

// Moves a copied object by the offset between its hex and its target hex.
void MoveUnitBy(simulation::PQMUnit o, int32_t dx, int32_t dy) {
  const auto shift = [&](int32_t& x, int32_t& y) {
    x += dx;
    y += dy;
  };
  shift(o->x, o->y);
  shift(o->step_x, o->step_y);
  // Aim and remembered positions of 0, 0 are left alone, as is a mode_x of 0 or less; shifting
  // them would turn those values into map positions.
  if (o->aim_x != 0 || o->aim_y != 0) shift(o->aim_x, o->aim_y);
  if (o->mode_x > 0) shift(o->mode_x, o->mode_y);
  if (o->remember_x != 0 || o->remember_y != 0) shift(o->remember_x, o->remember_y);
}

// `RemoveObjectsAt`: the object standing on the hex and its environment
// element destroyed.
void RemoveObjectsAt(int32_t c, int32_t r) {
  // Read again after each removal, because another object may occupy the hex by then.
  while (simulation::PQMUnit o = map::Hex(c, r).occupant) {
    RemoveObject(o);
    if (map::Hex(c, r).occupant == o) break;  // never twice the same one
  }
  if (simulation::tenvelement* e = map::Hex(c, r).environment_object) simulation::destroy_enviroment(e);
}

// The objects, environment elements and sources a paste carries: taken off
// the grid at the hexes the copy found them on, then placed at their targets.
// A thing the copy names is moved only while it still stands where the copy
// found it (it may have been removed or moved since).
class TCopiedThings {
 public:
  // sc, sr is the hex the thing was copied from and tc, tr its target. Call it for every copied
  // hex before PlaceAll: lifting everything first lets source and target regions overlap.
  void Take(const TCopiedHex& h, int32_t sc, int32_t sr, int32_t tc, int32_t tr, bool on_map) {
    simulation::TWorldState& w = simulation::WorldState;
    const int32_t dx = tc - sc, dy = tr - sr;
    const simulation::PQMUnit o = h.occupant > 0 ? simulation::object_by_number(h.occupant) : nullptr;
    // The number alone is not enough: the object must still be placed and anchored on the source
    // hex.
    if (o != nullptr && o->placed && o->x == sc && o->y == sr) {
      simulation::RemoveFromGrid(o, true);
      if (on_map) {
        MoveUnitBy(o, dx, dy);
        units_.push_back(o);
      } else {
        o->placed = 0;  // pasted off the map: it stays, unplaced
      }
    }
    // Environment numbers start at 1 while the list starts at 0, hence the - 1 below. Sources
    // index specs directly by their number.
    if (h.environment > 0 && h.environment <= w.SimulationEntryCount) {
      simulation::tenvelement* e = w.SimulationEntryList[static_cast<size_t>(h.environment - 1)];
      if (e != nullptr && e->x == sc && e->y == sr) {
        simulation::RemoveEnvFromGrid(e);
        if (on_map) {
          e->x += dx;
          e->y += dy;
          environment_.push_back(e);
        }
      }
    }
    if (on_map && h.source > 0 && h.source <= w.specs_count) {
      simulation::TSpec& spec = w.specs[h.source];
      // The record and the cell must agree before the source moves. The target cell is written
      // later, in PlaceAll: moving sources 3 and 4 from columns 5 and 6 one column right, an
      // immediate write of 3 to column 6 would hide 4 from this test.
      if (spec.x == sc && spec.y == sr && map::Hex(sc, sr).spec == h.source) {
        map::Hex(sc, sr).spec = 0;
        spec.x += dx;
        spec.y += dy;
        sources_.push_back(h.source);
      }
    }
  }

  // Runs after all Take calls and after the target hexes were cleared. Units go down in the order
  // of the copy, so one placed earlier can keep a later one from fitting.
  void PlaceAll() {
    for (const simulation::PQMUnit o : units_) {
      // One that does not fit there (its footprint reaches past the map or
      // onto another object) stays unplaced instead of overlapping.
      if (simulation::CanPlaceUnit(o))
        simulation::Place_unit(o, true);
      else
        o->placed = 0;
    }
    for (simulation::tenvelement* e : environment_) simulation::PlaceEnvElement(e);
    for (const uint16_t n : sources_) {
      const simulation::TSpec& spec = simulation::WorldState.specs[n];
      map::Hex(spec.x, spec.y).spec = n;
    }
    // Done once for the whole batch, after the last unit has its final position.
    if (!units_.empty()) simulation::WorldState.ObjectRegions.refile_all();
  }

 private:
  std::vector<simulation::PQMUnit> units_;
  std::vector<simulation::tenvelement*> environment_;
  std::vector<uint16_t> sources_;
};

}  // namespace

// With several keys held the first test wins: Shift with Ctrl (1 + 4 = 5) adds. Mouse button bits
// in shift are ignored.
int32_t SelectionOp(uint32_t shift) {
  if (shift & kShiftKey) return kSelectAdd;
  if (shift & kAltKey) return kSelectRemove;
  if (shift & kCtrlKey) return kSelectToggle;
  return kSelectReplace;
}

void ShowSelectionOnNodes(int32_t column, int32_t row) {
  const uint8_t mark = map::Hex(column, row).selection & 1;
  const map::TPoint n = map::hex2node(column, row);
  const map::TPoint nodes[3] = {{n.x, n.y}, {n.x, n.y + 1}, {n.x + 1, n.y + 1}};
  for (const map::TPoint& p : nodes) {
    if (!map::node_in_map(p.x, p.y)) continue;
    uint8_t& b = map::Node(p.x, p.y).editor_byte;
    // Replaces bit 0 and keeps the other bits of the node's editor byte.
    b = static_cast<uint8_t>((b & ~1) | mark);
  }
}

void ShowSelectionOnAllNodes() {
  if (map::MapModel.CurrentMap == nullptr) return;
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { ShowSelectionOnNodes(c, r); });
}

TPickedHex PickHexAt(int32_t x, int32_t y) {
  TPickedHex best;
  if (map::MapModel.CurrentMap == nullptr) return best;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // Until a centre is found the row lies past the map, so a caller that stores a missed pick fails
  // hex_in_map later.
  best.row = g.last_row + 1;
  // Only rows and columns within the pick reach can hold the nearest centre; the
  // walk keeps the whole map's order, so a tie goes to the same hex.
  const int32_t first_row = std::max<int32_t>(g.first_row, (y - kPickReach) / 18 - 1);
  // A raised centre has a smaller y than its row's flat position, so rows further down can still
  // come near the pointer; only this end needs the extra height.
  const int32_t last_row = std::min<int32_t>(g.last_row, (y + kPickReach + kHighestCentre) / 18 + 1);
  int64_t best_d = std::numeric_limits<int64_t>::max();
  for (int32_t r = first_row; r <= last_row; ++r) {
    // Rows are 18 pixels apart, columns 28, and each row is shifted 14 pixels left against the one
    // before, which 14 * r undoes. For x = 300 and r = 10 the range is 157 / 28 - 1 = 4 to 723 /
    // 28 + 1 = 26, before the row's own limits apply.
    const int32_t first = std::max<int32_t>(g.first_column[static_cast<size_t>(r)], (x + 14 * r - kPickReach) / 28 - 1);
    const int32_t last = std::min<int32_t>(g.last_column[static_cast<size_t>(r)], (x + 14 * r + kPickReach) / 28 + 1);
    for (int32_t c = first; c <= last; ++c) {
      const int64_t d = PixelDistance2(c, r, x, y);
      // Strictly less, so of two equally near centres the first in row and column order stays.
      if (d < best_d) {
        best_d = d;
        best.column = c;
        best.row = r;
      }
    }
  }
  if (best_d >= kPickLimit) return TPickedHex{0, g.last_row + 1, false};
  best.found = true;
  return best;
}

// --- Hand, lasso, wand, move ----------------------------------------------------------

void TMapSelection::HandSelect(int32_t x, int32_t y, uint32_t shift, bool dragging) {
  // A press fixes the operation and the start hex; drags then extend the path from there with the
  // same operation, whatever keys are held by then.
  if (map::MapModel.CurrentMap == nullptr) return;
  if (!dragging) {
    const TPickedHex hex = PickHexAt(x, y);
    if (paste_pending) {
      // The pending paste is used up by this press even when it hits no hex.
      paste_pending = false;
      if (hex.found) PasteSelection(hex.column, hex.row, false, true);
      return;
    }
    hand_op_ = SelectionOp(shift);
    if (hand_op_ == kSelectReplace) map::ClearHexSelection();
    // Stored even for a miss: its row is then past the map, and the drags that follow stop at the
    // hex_in_map test.
    hand_hex_ = {hex.column, hex.row};
    if (hex.found) map::SelectHex(hex.column, hex.row, hand_op_);
    return;
  }
  if (!map::hex_in_map(hand_hex_.x, hand_hex_.y)) return;
  int32_t previous = -1;
  // Each step comes nearer to the pointer or keeps the distance with a smaller
  // column + row, so the walk ends; the bound only guards against a bad map.
  for (int64_t steps = 0; steps < int64_t{map::kMaxHexRows} * map::kHexRowCells; ++steps) {
    const map::TPoint here = hand_hex_;
    int64_t best_d = PixelDistance2(here.x, here.y, x, y);
    int32_t best_dir = -1;
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t c = here.x + map::HexDirCol[static_cast<size_t>(d)];
      const int32_t r = here.y + map::HexDirRow[static_cast<size_t>(d)];
      if (!map::hex_in_map(c, r)) continue;
      const int64_t dist = PixelDistance2(c, r, x, y);
      // On equal distance only a smaller column + row counts as a step, so two equally near hexes
      // cannot send the walk back and forth.
      if (dist < best_d || (dist == best_d && c + r < here.x + here.y)) {
        best_d = dist;
        best_dir = d;
      }
    }
    // Stops when no neighbour is better or when the best step would undo the last one. Three
    // directions on is the opposite: after direction 4 that is 1.
    if (best_dir < 0 || (previous >= 0 && best_dir == map::WrapHexDir(previous + 3))) break;
    hand_hex_ = {here.x + map::HexDirCol[static_cast<size_t>(best_dir)],
                 here.y + map::HexDirRow[static_cast<size_t>(best_dir)]};
    map::SelectHex(hand_hex_.x, hand_hex_.y, hand_op_);
    previous = best_dir;
  }
}

void TMapSelection::LassoBegin(int32_t x, int32_t y, uint32_t shift) {
  lasso_op_ = SelectionOp(shift);
  // The old selection goes at the start of the gesture, not at its end.
  if (lasso_op_ == kSelectReplace) map::ClearHexSelection();
  lasso_.assign(1, map::TPoint{x, y});
}

void TMapSelection::LassoAddPoint(int32_t x, int32_t y) { lasso_.push_back({x, y}); }

void TMapSelection::LassoEnd() {
  if (map::MapModel.CurrentMap == nullptr || lasso_.empty()) return;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const map::TPoint p = map::hex2pixel(c, r);
    if (PointInPolygon(lasso_, p.x, p.y)) map::SelectHex(c, r, lasso_op_);
  });
  // With the points gone, a second LassoEnd without a new beginning changes nothing.
  lasso_.clear();
}

// Counts the edges that cross the point's row to its left; an odd count means inside. The modulo
// joins the last point to the first, so the caller need not repeat it.
bool PointInPolygon(const std::vector<map::TPoint>& polygon, int32_t x, int32_t y) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const map::TPoint a = polygon[i], b = polygon[(i + 1) % n];
    if (a.y == b.y) {
      if (y == a.y && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x)) return true;
      continue;
    }
    // The half-open range counts a corner shared by two rising edges once, not twice, which would
    // flip the result back.
    const int32_t low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    if (y < low || y >= high) {
      // The top end of an edge is outside its [low, high) range, yet on the edge.
      if (y == high && x == (a.y == high ? a.x : b.x)) return true;
      continue;
    }
    // x of the edge at y, compared exactly: (x - ax)(by - ay) against (y - ay)(bx - ax).
    const int64_t lhs = int64_t{x - a.x} * (b.y - a.y);
    const int64_t rhs = int64_t{y - a.y} * (b.x - a.x);
    if (lhs == rhs) return true;
    // For the edge (0,0) to (10,20) and the point (8,10), lhs is 160 and rhs 100, so the point is
    // right of the edge. With the edge reversed they are 40 and 100: by - ay is negative there, so
    // the comparison turns round.
    const bool right = b.y > a.y ? lhs > rhs : lhs < rhs;
    if (right) inside = !inside;
  }
  return inside;
}

void TMapSelection::MagicWandSelect(int32_t x, int32_t y, uint32_t shift, int32_t layer, bool all_hexes,
                                    bool check_height, bool check_slopes) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const int32_t op = SelectionOp(shift);
  if (op == kSelectReplace) map::ClearHexSelection();
  const TPickedHex start = PickHexAt(x, y);
  if (!start.found) return;
  // A copy, not a reference: the start cell's selection byte changes below, and the info layer
  // compares against it.
  const map::THexCell s = map::Hex(start.column, start.row);
  const auto similar = [&](const map::THexCell& h) {
    switch (layer) {
      // With both checks off every hex matches.
      case kLayerHeight:
        return (!check_height || h.height_level == s.height_level) &&
               (!check_slopes || map::SlopeSteepness(h.slope) == map::SlopeSteepness(s.slope));
      case kLayerTerrain: return h.ground_kind == s.ground_kind;
      case kLayerInfo: return (h.selection & kSelectedBit) == (s.selection & kSelectedBit);
      case kLayerWater: return h.height_level2 == s.height_level2;
      // On the remaining layers nothing matches. The flood still selects the start hex, which is
      // queued without this test.
      default: return false;
    }
  };
  if (all_hexes) {
    map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
      if (similar(map::Hex(c, r))) map::SelectHex(c, r, op);
    });
    return;
  }
  // Breadth first; the queue grows with the flood, so no hex is ever lost.
  std::deque<map::TPoint> queue;
  // Queued means already seen, similar or not, so each hex is tested and queued at most once.
  // Taken is set only on hexes that leave the queue, which are the ones selected afterwards.
  map::Hex(start.column, start.row).selection |= kScratchQueued;
  queue.push_back({start.column, start.row});
  while (!queue.empty()) {
    const map::TPoint h = queue.front();
    queue.pop_front();
    map::Hex(h.x, h.y).selection |= kScratchTaken;
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t c = h.x + map::HexDirCol[static_cast<size_t>(d)];
      const int32_t r = h.y + map::HexDirRow[static_cast<size_t>(d)];
      if (!map::hex_in_map(c, r)) continue;
      map::THexCell& cell = map::Hex(c, r);
      if (cell.selection & kScratchQueued) continue;
      cell.selection |= kScratchQueued;
      if (similar(cell)) queue.push_back({c, r});
    }
  }
  // Selecting waits until the flood is over, because SelectHex works on the bit that the info
  // layer still compares.
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (map::Hex(c, r).selection & kScratchTaken) map::SelectHex(c, r, op);
  });
  ClearScratchMarks();
}

void TMapSelection::MoveSelectionBegin(int32_t x, int32_t y, uint32_t shift) {
  const TPickedHex hex = PickHexAt(x, y);
  // The press hex stays fixed and gives MoveSelectionEnd the total offset; the reference hex
  // advances with each drag step.
  move_press_hex_ = move_reference_hex_ = {hex.column, hex.row};
  // Without a modifier key only the selection marks move, not the terrain or the objects.
  if ((shift & (kShiftKey | kAltKey | kCtrlKey)) == 0) return;
  CopySelection();
  // Copying comes first, so the buffer holds the heights and ground kinds from before the
  // levelling.
  if (shift & kAltKey) BulldozeSelection();
}

void TMapSelection::MoveSelectionDrag(int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const TPickedHex hex = PickHexAt(x, y);
  if (!hex.found) return;
  const int32_t dc = hex.column - move_reference_hex_.x, dr = hex.row - move_reference_hex_.y;
  if (dc == 0 && dr == 0) return;
  // Each hex takes its new mark from the hex dc, dr behind it. The mark goes into bit 1, since
  // overwriting bit 0 during the walk would spoil what later hexes read.
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (map::hex_in_map(c - dc, r - dr) && Selected(c - dc, r - dr)) map::Hex(c, r).selection |= kScratchQueued;
  });
  // Bit 1 becomes the selection and the old bit 0 drops out: 1 becomes 0, while 2 and 3 become 1.
  // Marks pushed past the map's edge are lost.
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { map::Hex(c, r).selection >>= 1; });
  move_reference_hex_ = {hex.column, hex.row};
}

void TMapSelection::MoveSelectionEnd(int32_t x, int32_t y, uint32_t shift) {
  if ((shift & (kShiftKey | kAltKey | kCtrlKey)) == 0 || copy_.empty()) return;
  const TPickedHex hex = PickHexAt(x, y);
  if (!hex.found) return;
  // The copy's top-left hex is moved as far as the pointer went. With top-left column 5, press on
  // column 8 and release on 11, the paste starts at column 8.
  const int32_t column = copy_.top_left_column + hex.column - move_press_hex_.x;
  const int32_t row = copy_.top_left_row + hex.row - move_press_hex_.y;
  // Ctrl moves only the objects: the terrain stays where it is.
  if (shift & kCtrlKey) {
    // Passes with_units as true, so objects move even when copy_units is off.
    PasteSelection(column, row, true, false, true);
    return;
  }
  PasteSelection(column, row, true, true);
}

// --- Whole-map selection changes --------------------------------------------------------

void TMapSelection::SelectAllHexes(int32_t op) {
  if (map::MapModel.CurrentMap == nullptr) return;
  map::ForEachHexIn(nullptr, [op](int32_t c, int32_t r) { map::SelectHex(c, r, op); });
}

void TMapSelection::ExpandSelection() {
  if (map::MapModel.CurrentMap == nullptr) return;
  ForEachSelectedHex([](int32_t c, int32_t r) {
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t nc = c + map::HexDirCol[static_cast<size_t>(d)], nr = r + map::HexDirRow[static_cast<size_t>(d)];
      // Neighbours get a scratch bit, not the selection bit; otherwise the walk would reach them
      // as selected and spread on across the map.
      if (map::hex_in_map(nc, nr)) map::Hex(nc, nr).selection |= kScratchQueued;
    }
  });
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    uint8_t& s = map::Hex(c, r).selection;
    s = s != 0 ? kSelectedBit : 0;
  });
}

void TMapSelection::ContractSelection() {
  if (map::MapModel.CurrentMap == nullptr) return;
  ForEachSelectedHex([](int32_t c, int32_t r) {
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t nc = c + map::HexDirCol[static_cast<size_t>(d)], nr = r + map::HexDirRow[static_cast<size_t>(d)];
      // Neighbours off the map do not count, so a selection that touches the map's edge does not
      // shrink from that side.
      if (map::hex_in_map(nc, nr) && !Selected(nc, nr)) {
        map::Hex(c, r).selection |= kScratchQueued;
        return;
      }
    }
  });
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    uint8_t& s = map::Hex(c, r).selection;
    // A border hex holds 3 by now (selected and marked) and is dropped; inner hexes hold 1 and
    // stay.
    if (s > kSelectedBit) s = 0;
  });
}

int32_t TMapSelection::SelectedCount() {
  int32_t n = 0;
  if (map::MapModel.CurrentMap != nullptr) ForEachSelectedHex([&n](int32_t, int32_t) { ++n; });
  return n;
}

// --- Copy and paste ---------------------------------------------------------------------

bool TMapSelection::CopySelection() {
  if (map::MapModel.CurrentMap == nullptr) return false;
  int32_t low_offset = std::numeric_limits<int32_t>::max(), high_offset = -1;
  int32_t first_row = std::numeric_limits<int32_t>::max(), last_row = -1;
  int32_t base = std::numeric_limits<int32_t>::max();
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    // Columns are measured from the start of their row, so the box follows the slanted rows.
    // Column 7 in row 4 has offset 7 - 2 = 5.
    const int32_t offset = c - RowFirstColumn(r);
    low_offset = std::min(low_offset, offset);
    high_offset = std::max(high_offset, offset);
    first_row = std::min(first_row, r);
    last_row = std::max(last_row, r);
    base = std::min<int32_t>(base, map::Hex(c, r).height_level);
  });
  // Nothing selected: the earlier copy stays in the buffer.
  if (last_row < 0) return false;
  TTerrainCopy copy;
  copy.odd_first_row = (first_row & 1) != 0;
  // Starting on an even row gives the buffer one fixed parity. With first row 3 and lowest offset
  // 4, the top-left becomes row 2, column 1 + 4 = 5, a box corner that need not be selected
  // itself.
  if (copy.odd_first_row) --first_row;
  copy.width = high_offset - low_offset + 1;
  copy.height = last_row - first_row + 1;
  copy.base_height = base;
  copy.top_left_row = first_row;
  copy.top_left_column = RowFirstColumn(first_row) + low_offset;
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    const map::THexCell& h = map::Hex(c, r);
    TCopiedHex copied{c - copy.top_left_column, r - copy.top_left_row, h.ground_kind, h.height_level2,
                      static_cast<uint8_t>(h.height_level - base)};
    // An object is recorded only at its anchor hex, so one that covers several selected hexes is
    // copied once, and not at all when its anchor is unselected.
    if (h.occupant != nullptr && h.occupant->x == c && h.occupant->y == r) copied.occupant = h.occupant->cislo;
    if (h.environment_object != nullptr && h.environment_object->x == c && h.environment_object->y == r)
      copied.environment = h.environment_object->number;
    copied.source = h.spec;
    copy.hexes.push_back(copied);
  });
  copy_ = std::move(copy);
  return true;
}

void TMapSelection::PasteSelection(int32_t column, int32_t row, bool absolute, bool apply_terrain) {
  PasteSelection(column, row, absolute, apply_terrain, copy_units);
}

void TMapSelection::PasteSelection(int32_t column, int32_t row, bool absolute, bool apply_terrain, bool with_units) {
  if (map::MapModel.CurrentMap == nullptr || copy_.empty()) return;
  if (!apply_terrain && !with_units) return;
  if (apply_terrain) {
    // Both snapshots must come before the first height or ground kind is written.
    undo_.PushUndoHeights("Paste Selection - heights");
    undo_.PushUndoTerrain("Paste Selection - terrain");
  }
  int32_t tr = row, tc = column;
  if (!absolute) {
    // Centres the box, correcting for the different first columns of the two rows. For column 20,
    // row 10 and a copy 6 wide and 4 high, tr is 8 and tc is 20 - (5 - 4) - 3 = 16.
    tr = row - copy_.height / 2;
    tc = column - (RowFirstColumn(row) - RowFirstColumn(tr)) - copy_.width / 2;
  }
  tr = std::max(tr, 0);
  tc = std::max(tc, 0);
  // The lowest and highest heights of the target box.
  int32_t lowest = std::numeric_limits<int32_t>::max(), highest = std::numeric_limits<int32_t>::min();
  const int32_t first_offset = tc - RowFirstColumn(tr);
  for (int32_t r = tr; r <= tr + copy_.height; ++r) {
    // The inclusive end is needed when tr is odd: the copy began on an even row, so every second
    // row then lies one offset further right. Thus each pasted hex on the map is in the box, and
    // lowest and highest are set before use.
    for (int32_t o = first_offset; o <= first_offset + copy_.width; ++o) {
      const int32_t c = RowFirstColumn(r) + o;
      if (!map::hex_in_map(c, r)) continue;
      lowest = std::min<int32_t>(lowest, map::Hex(c, r).height_level);
      highest = std::max<int32_t>(highest, map::Hex(c, r).height_level);
    }
  }
  TCopiedThings moved;
  for (const TCopiedHex& h : copy_.hexes) {
    const int32_t c = tc + h.dc, r = tr + h.dr;
    const bool on_map = map::hex_in_map(c, r);
    // Called before the off-map test, so things whose target is outside the map are taken off the
    // grid too.
    if (with_units) moved.Take(h, copy_.top_left_column + h.dc, copy_.top_left_row + h.dr, c, r, on_map);
    if (!on_map || !apply_terrain) continue;
    map::THexCell& cell = map::Hex(c, r);
    int64_t height = 0;
    // Example with box heights 10 to 14, base height 20, a copied hex 3 above it and a target cell
    // at 12: lower gives 13, raise 17, add 15, subtract 9, set 23.
    switch (paste_mode) {
      case kPasteLower: height = int64_t{lowest} + h.height; break;
      case kPasteRaise: height = int64_t{highest} + h.height; break;
      case kPasteAdd: height = std::min<int64_t>(int64_t{cell.height_level} + h.height, kPasteHeightCap); break;
      case kPasteSubtract: height = std::max<int64_t>(int64_t{cell.height_level} - h.height, 0); break;
      default: height = std::min<int64_t>(int64_t{copy_.base_height} + h.height, kPasteHeightCap); break;
    }
    cell.height_level = static_cast<uint8_t>(ClampHeight(height));
    cell.ground_kind = h.ground_kind;
    cell.height_level2 = h.water;
  }
  if (with_units) {
    // What stands on the target hexes gives way to what the paste brings.
    for (const TCopiedHex& h : copy_.hexes) {
      const int32_t c = tc + h.dc, r = tr + h.dr;
      // What the paste carries is already off the grid, so this does not destroy it where source
      // and target overlap.
      if (map::hex_in_map(c, r)) RemoveObjectsAt(c, r);
    }
    moved.PlaceAll();
    if (EditorCoreHooks.tools.units_changed) EditorCoreHooks.tools.units_changed();
    if (EditorCoreHooks.tools.environment_changed) EditorCoreHooks.tools.environment_changed();
  }
  if (apply_terrain) TerrainChanged(true);
}

// --- Terrain changes --------------------------------------------------------------------

void TMapSelection::BulldozeSelection() {
  if (map::MapModel.CurrentMap == nullptr || SelectedCount() == 0) return;
  // The ground kinds change too: their snapshot comes first so that undo brings
  // them back with the heights.
  undo_.PushUndoTerrain("Bulldozer selection");
  // The lowest height is gathered in the same walk that sets the ground kinds; no height is
  // written until the second walk, after the heights snapshot.
  int32_t lowest = map::kMaxHeightLevel;
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    map::THexCell& h = map::Hex(c, r);
    h.ground_kind = 1;
    lowest = std::min<int32_t>(lowest, h.height_level);
  });
  undo_.PushUndoHeights("Bulldozer selection");
  ForEachSelectedHex([&](int32_t c, int32_t r) { map::Hex(c, r).height_level = static_cast<uint8_t>(lowest); });
  map::SightTerrainChanged();
}

void TMapSelection::AdjustSelectedHeights(int32_t delta, int32_t value) {
  if (map::MapModel.CurrentMap == nullptr) return;
  undo_.PushUndoHeights("Fast Height Setting");
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    uint8_t& h = map::Hex(c, r).height_level;
    // A delta of 0 means set, so value is ignored for any other delta.
    h = static_cast<uint8_t>(ClampHeight(delta != 0 ? int64_t{h} + delta : value));
  });
  TerrainChanged(true);
}

void TMapSelection::AdjustSelectedTerrain(int32_t delta, int32_t value, int32_t ground_kinds) {
  if (map::MapModel.CurrentMap == nullptr || ground_kinds < 1) return;
  if (delta == 0 && (value < 1 || value > ground_kinds)) return;
  undo_.PushUndoTerrain("Fast Terrain Setting");
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    uint8_t& k = map::Hex(c, r).ground_kind;
    if (delta == 0) {
      k = static_cast<uint8_t>(value);
    } else {
      // The remainder of a negative number is negative in C++, hence the added ground_kinds and
      // second remainder. With 8 kinds, kind 1 and delta -1: -1, then 7, so kind 8; kind 8 and
      // delta +1 gives kind 1.
      const int32_t zero_based = ((k - 1 + delta) % ground_kinds + ground_kinds) % ground_kinds;
      k = static_cast<uint8_t>(zero_based + 1);
    }
  });
  TerrainChanged(false);
}

void TMapSelection::AdjustSelectedWater(int32_t delta, int32_t value) {
  if (map::MapModel.CurrentMap == nullptr) return;
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    uint8_t& w = map::Hex(c, r).height_level2;
    // Water is limited to the full byte range, not to the map's highest height level.
    w = static_cast<uint8_t>(std::clamp<int64_t>(delta != 0 ? int64_t{w} + delta : value, 0, 255));
  });
  TerrainChanged(false);
}

void TMapSelection::HeightsFromArea(const map::TAreaMask& mask) {
  if (map::MapModel.CurrentMap == nullptr) return;
  struct AreaHex {
    int32_t c, r, h;
  };
  // The area's heights are collected once up front. Area hexes are never written below, so the
  // result does not depend on the order of the walk.
  std::vector<AreaHex> area;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (InMask(mask, c, r)) area.push_back({c, r, map::Hex(c, r).height_level});
  });
  if (area.empty()) return;
  undo_.PushUndoHeights("Modify Heights by Area");
  ForEachSelectedHex([&](int32_t c, int32_t r) {
    // Besides keeping the area unchanged, this keeps d above 0 in the division below.
    if (InMask(mask, c, r)) return;
    double weighted = 0, weights = 0;
    for (const AreaHex& a : area) {
      const double d = simulation::hex_distance(c, r, a.c, a.r);
      // Near hexes dominate: height 10 at distance 1 and height 20 at distance 2 weigh 1 and 1/16,
      // giving 11.25 / 1.0625, about 10.6, rounded to 11.
      const double w = 1.0 / (d * d * d * d);
      weighted += a.h * w;
      weights += w;
    }
    map::Hex(c, r).height_level = static_cast<uint8_t>(ClampHeight(foundation::Round(weighted / weights)));
  });
  TerrainChanged(true);
}

}  // namespace editor
