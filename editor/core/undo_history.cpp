#include "editor/core/undo_history.h"

#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

map::PAreaMask TakeSnapshot(TUndoKind kind) {
  switch (kind) {
    case TUndoKind::Heights: return map::SnapshotHexHeights();
    case TUndoKind::Terrain: return map::SnapshotHexTerrain();
    case TUndoKind::Grass: return map::SnapshotNodeGrass();
    case TUndoKind::Selection: return map::AreaMaskFromSelection();
  }
  return nullptr;
}

void RestoreSnapshot(TUndoKind kind, const map::TAreaMask& mask) {
  switch (kind) {
    case TUndoKind::Heights: map::RestoreHexHeights(mask); break;
    case TUndoKind::Terrain: map::RestoreHexTerrain(mask); break;
    case TUndoKind::Grass: map::RestoreNodeGrass(mask); break;
    case TUndoKind::Selection: map::SelectionFromAreaMask(mask); break;
  }
}

}  // namespace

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
  undo_.push_front(TUndoEntry{std::string(name.substr(0, kUndoNameLength)), kind, TakeSnapshot(kind)});
  if (clear_redo) redo_.clear();
  while (undo_.size() > kUndoLevels) undo_.pop_back();
}

bool TUndoHistory::Undo() {
  if (undo_.empty() || map::MapModel.CurrentMap == nullptr) return false;
  TUndoEntry entry = std::move(undo_.front());
  undo_.pop_front();
  redo_.push_front(TUndoEntry{entry.name, entry.kind, TakeSnapshot(entry.kind)});
  RestoreSnapshot(entry.kind, *entry.snapshot);
  RunRefresh(entry.kind);
  return true;
}

bool TUndoHistory::Redo() {
  if (redo_.empty() || map::MapModel.CurrentMap == nullptr) return false;
  TUndoEntry entry = std::move(redo_.front());
  redo_.pop_front();
  PushUndo(entry.kind, entry.name, false);
  RestoreSnapshot(entry.kind, *entry.snapshot);
  RunRefresh(entry.kind);
  return true;
}

void TUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

void TUndoHistory::RunRefresh(TUndoKind kind) const {
  switch (kind) {
    case TUndoKind::Selection:
      RefreshSelectionNodes();
      if (refresh.view_refresh) refresh.view_refresh();
      break;
    case TUndoKind::Grass:
      map::SaveNodeDrawState();
      if (refresh.grass_changed) refresh.grass_changed();
      break;
    case TUndoKind::Heights:
    case TUndoKind::Terrain:
      map::RecomputeTerrain();
      if (refresh.terrain_changed) refresh.terrain_changed();
      break;
  }
  if (refresh.menu_refresh) refresh.menu_refresh();
}

void RefreshSelectionNodes() {
  if (map::MapModel.CurrentMap == nullptr) return;
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    const uint8_t mark = map::Hex(c, r).selection & 1;
    const map::TPoint n = map::hex2node(c, r);
    const map::TPoint nodes[3] = {{n.x, n.y}, {n.x, n.y + 1}, {n.x + 1, n.y + 1}};
    for (const map::TPoint& p : nodes) {
      if (!map::node_in_map(p.x, p.y)) continue;
      uint8_t& b = map::Node(p.x, p.y).editor_byte;
      b = static_cast<uint8_t>((b & ~1) | mark);
    }
  });
}

}  // namespace editor
