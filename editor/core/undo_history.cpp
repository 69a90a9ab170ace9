/*
 * Copies one aspect of the whole map into a flat byte vector and later swaps it back. HexBytes and
 * NodeBytes decide which bytes a kind covers; RowsSize, TakeRows and Exchange all go through them,
 * and the last two visit the cells in the same order, hexes first and then nodes, because the rows
 * carry no positions of their own. Undo and Redo swap the front entry with the map, move it to the
 * other list and then run the refresh for its kind, so one entry serves both directions.
 */
#include "editor/core/undo_history.h"

#include <array>
#include <utility>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/selection_ops.h"
#include "foundation/errors.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

// The map bytes of one hex or node that a snapshot kind holds.
struct TCellBytes {
  // These point into the map cell itself, so that SwapCell can write through them.
  std::array<uint8_t*, 3> at{};
  size_t count = 0;
};

// The count must depend on the kind alone, never on the cell, or RowsSize would not match what
// TakeRows writes.
TCellBytes HexBytes(TUndoKind kind, map::THexCell& h) {
  switch (kind) {
    case TUndoKind::Heights: return {{&h.height_level, &h.slope}, 2};
    case TUndoKind::Terrain: return {{&h.ground_kind}, 1};
    case TUndoKind::Selection: return {{&h.selection}, 1};
    case TUndoKind::Grass: break;
  }
  return {};
}

TCellBytes NodeBytes(TUndoKind kind, map::TNodeCell& n) {
  switch (kind) {
    // The slope is handled as a raw byte, so its value comes back unchanged whatever its declared
    // type.
    case TUndoKind::Heights: return {{&n.height, reinterpret_cast<uint8_t*>(&n.slope), &n.shade}, 3};
    case TUndoKind::Grass: return {{&n.grass_amount, &n.grass_variant, &n.grass_kind}, 3};
    case TUndoKind::Terrain:
    case TUndoKind::Selection: break;
  }
  return {};
}

// Calls f(column, row, node) for every node of the node ranges, rows then columns.
template <typename F>
void ForEachMapNode(F&& f) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x)
      f(map::Node(x, y));
  }
}

int64_t MapHexCount() {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  int64_t n = 0;
  // Both column limits are inclusive: a row from 3 to 7 has 5 hexes.
  for (int32_t r = g.first_row; r <= g.last_row; ++r)
    n += g.last_column[static_cast<size_t>(r)] - g.first_column[static_cast<size_t>(r)] + 1;
  return n;
}

// The size of a kind's snapshot of the present map.
size_t RowsSize(TUndoKind kind) {
  // Blank cells, needed only to ask for the counts. With H hexes and N nodes, Heights takes 2H +
  // 3N bytes, Terrain and Selection H, Grass 3N.
  map::THexCell hex;
  map::TNodeCell node;
  return static_cast<size_t>(MapHexCount()) * HexBytes(kind, hex).count +
         static_cast<size_t>(map::MapNodeCount()) * NodeBytes(kind, node).count;
}

std::vector<uint8_t> TakeRows(TUndoKind kind) {
  std::vector<uint8_t> rows;
  rows.reserve(RowsSize(kind));
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const TCellBytes b = HexBytes(kind, map::Hex(c, r));
    for (size_t k = 0; k < b.count; ++k) rows.push_back(*b.at[k]);
  });
  ForEachMapNode([&](map::TNodeCell& n) {
    const TCellBytes b = NodeBytes(kind, n);
    for (size_t k = 0; k < b.count; ++k) rows.push_back(*b.at[k]);
  });
  return rows;
}

// Swaps the cell's bytes with the rows' bytes from `at` on; true when one differed.
bool SwapCell(const TCellBytes& b, std::vector<uint8_t>& rows, size_t& at) {
  bool changed = false;
  // The position moves on for equal bytes too, so the next cell finds its place in the rows.
  for (size_t k = 0; k < b.count; ++k, ++at) {
    if (*b.at[k] == rows[at]) continue;
    std::swap(*b.at[k], rows[at]);
    changed = true;
  }
  return changed;
}


}  // namespace

// The bit is 1 shifted by the kind's value: Selection is 6 and gives 64.
uint8_t UndoKindBit(TUndoKind kind) {
  switch (kind) {
    case TUndoKind::Heights: return 2;
    case TUndoKind::Terrain: return 4;
    case TUndoKind::Grass: return 8;
    case TUndoKind::Selection: return 64;
  }
  return 0;
}

void TUndoHistory::PushUndoSelection(std::string_view name, bool clear_redo) {
  PushUndo(TUndoKind::Selection, name, clear_redo);
}
void TUndoHistory::PushUndoGrass(std::string_view name, bool clear_redo) {
  PushUndo(TUndoKind::Grass, name, clear_redo);
}
void TUndoHistory::PushUndoHeights(std::string_view name, bool clear_redo) {
  PushUndo(TUndoKind::Heights, name, clear_redo);
}
void TUndoHistory::PushUndoTerrain(std::string_view name, bool clear_redo) {
  PushUndo(TUndoKind::Terrain, name, clear_redo);
}

void TUndoHistory::PushUndo(TUndoKind kind, std::string_view name, bool clear_redo) {
  if (map::MapModel.CurrentMap == nullptr) return;
  undo_.push_front(TUndoEntry{std::string(name.substr(0, kUndoNameLength)), kind, TakeRows(kind)});
  // A redo entry kept past a new edit would put older bytes over that edit.
  if (clear_redo) redo_.clear();
  while (undo_.size() > kUndoLevels) undo_.pop_back();
}

bool TUndoHistory::Undo() {
  if (undo_.empty() || map::MapModel.CurrentMap == nullptr) return false;
  // Exchange throws on a wrong size before it writes a byte, so the map and both lists are then
  // unchanged.
  Exchange(undo_.front());
  redo_.push_front(std::move(undo_.front()));
  undo_.pop_front();
  // The entry has been moved by now, so its kind is read from the list that owns it.
  RunRefresh(redo_.front().kind);
  return true;
}

bool TUndoHistory::Redo() {
  if (redo_.empty() || map::MapModel.CurrentMap == nullptr) return false;
  Exchange(redo_.front());
  undo_.push_front(std::move(redo_.front()));
  redo_.pop_front();
  while (undo_.size() > kUndoLevels) undo_.pop_back();
  RunRefresh(undo_.front().kind);
  return true;
}

void TUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

void TUndoHistory::Exchange(TUndoEntry& entry) const {
  const size_t size = RowsSize(entry.kind);
  if (entry.rows.size() != size) {
    throw foundation::EQuelError("Undo \"" + entry.name + "\": the snapshot holds " +
                                 std::to_string(entry.rows.size()) + " bytes, the map " + std::to_string(size));
  }
  size_t at = 0;
  const bool ground = entry.kind == TUndoKind::Heights || entry.kind == TUndoKind::Terrain;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    // Hexes without a difference leave here, which keeps the selection marks and the changed-hex
    // list to what the swap really altered.
    if (!SwapCell(HexBytes(entry.kind, map::Hex(c, r)), entry.rows, at)) return;
    if (entry.kind == TUndoKind::Selection) ShowSelectionOnNodes(c, r);
    // Each hex is visited once: the list needs no search for repeats. Past the
    // list's limit the whole ground is made again, so no more are listed.
    if (ground && map::MapModel.HexPointList.size() <= map::kHexPointCheckLimit) map::AddHexPoint(c, r, true);
  });
  ForEachMapNode([&](map::TNodeCell& n) { SwapCell(NodeBytes(entry.kind, n), entry.rows, at); });
}

void TUndoHistory::RunRefresh(TUndoKind kind) const {
  switch (kind) {
    case TUndoKind::Selection:
      if (EditorCoreHooks.undo.view_refresh) EditorCoreHooks.undo.view_refresh();
      break;
    case TUndoKind::Grass:
      map::SaveNodeDrawState();
      if (EditorCoreHooks.undo.grass_changed) EditorCoreHooks.undo.grass_changed();
      break;
    case TUndoKind::Heights:
    case TUndoKind::Terrain:
      if (EditorCoreHooks.undo.terrain_changed) EditorCoreHooks.undo.terrain_changed();
      break;
  }
  // Runs for each kind, after the kind's own hook; a hook that is not set is skipped.
  if (EditorCoreHooks.undo.menu_refresh) EditorCoreHooks.undo.menu_refresh();
}

}  // namespace editor
