/*
 * Applies one editing command to the hexes whose selection bit is set. Each command takes a list
 * of them first; the terrain and height commands then push an undo state before the first change,
 * and pass each changed hex to AddHexPoint. Deleting units pushes no undo state.
 */
#include "editor/core/selected_hex_commands.h"

#include <algorithm>
#include <vector>

#include "editor/core/mouse_tools.h"
#include "editor/core/undo_history.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "simulation/object_destruction.h"
#include "simulation/definitions/game_ids.h"

namespace editor {

namespace {

std::vector<map::TPoint> SelectedHexes() {
  std::vector<map::TPoint> hexes;
  if (map::MapModel.CurrentMap == nullptr) return hexes;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    // Only the lowest bit counts as selected; other bits are ignored.
    if (map::Hex(c, r).selection & 1) hexes.push_back({c, r});
  });
  return hexes;
}

}  // namespace

bool ApplyTerrainToSelected(TUndoHistory& undo, int32_t kind, int32_t ground_kinds) {
  const std::vector<map::TPoint> hexes = SelectedHexes();
  // Refused before the push, so a call that does nothing adds no undo step.
  if (hexes.empty() || kind < 1 || kind > ground_kinds) return false;
  undo.PushUndoTerrain("Change Terrain Value");
  for (const map::TPoint& h : hexes) {
    map::THexCell& cell = map::Hex(h.x, h.y);
    cell.ground_kind = static_cast<uint8_t>(kind);
    // Each use on shallow water raises the second level by one more; the test keeps 255 from
    // wrapping to 0.
    if (kind == kShallowWaterKind && cell.height_level2 < 255) ++cell.height_level2;
    map::AddHexPoint(h.x, h.y, false);
  }
  return true;
}

int32_t DeleteUnitsOnSelected() {
  int32_t deleted = 0;
  for (const map::TPoint& h : SelectedHexes()) {
    if (map::Hex(h.x, h.y).occupant == nullptr) continue;
    simulation::destroy_unit(map::Hex(h.x, h.y).occupant, true, false);
    ++deleted;
  }
  return deleted;
}

bool DeleteWaterOnSelected(TUndoHistory& undo) {
  const std::vector<map::TPoint> hexes = SelectedHexes();
  if (hexes.empty()) return false;
  undo.PushUndoTerrain("Remove water terrain");
  for (const map::TPoint& h : hexes) {
    map::THexCell& cell = map::Hex(h.x, h.y);
    // Only water ground turns into kind 1, but the second level is zeroed on every selected hex.
    if (cell.ground_kind == kDeepWaterKind || cell.ground_kind == kShallowWaterKind) cell.ground_kind = 1;
    cell.height_level2 = 0;
    map::AddHexPoint(h.x, h.y, false);
  }
  return true;
}

bool StepSelectedHeights(TUndoHistory& undo, int32_t delta) {
  const std::vector<map::TPoint> hexes = SelectedHexes();
  if (hexes.empty()) return false;
  undo.PushUndoHeights("Change Height Value");
  for (const map::TPoint& h : hexes) {
    uint8_t& level = map::Hex(h.x, h.y).height_level;
    const int32_t stepped = level + delta;
    // A hex that would leave the range is skipped, not clamped: level 2 with delta -3 stays 2
    // while others move.
    if (stepped < 0 || stepped > map::kMaxHeightLevel) continue;
    level = static_cast<uint8_t>(stepped);
    map::AddHexPoint(h.x, h.y, false);
  }
  return true;
}

bool EqualizeSelected(TUndoHistory& undo) {
  const std::vector<map::TPoint> hexes = SelectedHexes();
  if (hexes.size() < 2) {
    map::ClearHexPointList();
    return false;
  }
  undo.PushUndoHeights("Change Height Value");
  int64_t sum = 0;
  for (const map::TPoint& h : hexes) sum += map::Hex(h.x, h.y).height_level;
  // The division drops the fraction: levels 3, 4 and 4 sum to 11 and give 3.
  const int64_t average = std::clamp<int64_t>(sum / static_cast<int64_t>(hexes.size()), 0, map::kMaxHeightLevel);
  for (const map::TPoint& h : hexes) {
    map::Hex(h.x, h.y).height_level = static_cast<uint8_t>(average);
    map::AddHexPoint(h.x, h.y, false);
  }
  return true;
}

}  // namespace editor
