/*
 * Brings terrain, ground picture and view up to date after an edit, driven by the global
 * changed-hex list; without a current map both functions do nothing.
 */
#include "editor/core/terrain_refresh.h"

#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"

namespace editor {

void RefreshChangedTerrain(bool quick) {
  if (map::MapModel.CurrentMap == nullptr) return;
  if (quick) {
    map::RecomputeTerrain();
  } else {
    map::RecomputeTerrainAll();
  }
  RedrawChangedGround();
}

void RedrawChangedGround() {
  if (map::MapModel.CurrentMap == nullptr) return;
  if (map::MapViewData.GroundPictureMode) {
    map::GrowHexPointList();
    if (map::MapModel.HexPointList.size() > map::kHexPointCheckLimit) {
      map::CreateGroundImage256();
    } else {
      map::UpdateGroundImage(map::MapModel.HexPointList);
    }
  }
  map::RequestViewRedraw();
  // Emptied last, as the picture update reads it, and also when no ground picture is in use.
  map::ClearHexPointList();
}

}  // namespace editor
