#include "map/view/fog_node_redraws.h"

#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/view/fog_display.h"
#include "map/view/view_frame.h"

namespace map {

namespace {

TFogNodeRedraws& Notes() { return MapViewData.FogNodeRedraws; }

// The places of the current map's planes.
size_t PlacesOfMap() { return static_cast<size_t>(MapModel.CurrentMap->height) * kHexRowCells; }

}  // namespace

namespace {

// The notes of the current map (made anew for a new map); nil without a map.
TFogNodeRedraws* NotesOfMap() {
  if (MapModel.CurrentMap == nullptr) return nullptr;
  TFogNodeRedraws& n = Notes();
  if (n.map != MapModel.CurrentMap || n.noted.size() != PlacesOfMap()) {
    ClearFogNodeRedraws();
    n.map = MapModel.CurrentMap;
    n.noted.assign(PlacesOfMap(), 0);
  }
  return &n;
}

void Note(TFogNodeRedraws& n, int32_t column, int32_t row) {
  const auto place = static_cast<size_t>(row) * kHexRowCells + static_cast<size_t>(column);
  if (place >= n.noted.size() || n.noted[place] != 0) return;
  n.noted[place] = 1;
  n.places.push_back(static_cast<int32_t>(place));
}

}  // namespace

void NoteFogNodeRedraws(const THexTurn* turns, int32_t count) {
  TFogNodeRedraws* n = NotesOfMap();
  if (n == nullptr) return;
  for (int32_t i = 0; i < count; ++i) Note(*n, turns[i].column, turns[i].row);
}

void TakeFogNodeRedraws() {
  TFogNodeRedraws& n = Notes();
  if (n.places.empty()) return;
  // Notes of a map that is gone are dropped.
  if (n.map == MapModel.CurrentMap && MapModel.CurrentMap != nullptr && n.noted.size() == PlacesOfMap()) {
    for (const int32_t place : n.places) {
      n.noted[static_cast<size_t>(place)] = 0;
      RedrawHexNodesIfChanged(place % kHexRowCells, place / kHexRowCells);
    }
    n.places.clear();
    return;
  }
  ClearFogNodeRedraws();
}

void ClearFogNodeRedraws() {
  TFogNodeRedraws& n = Notes();
  n.places.clear();
  n.noted.clear();
  n.map = nullptr;
}

}  // namespace map
