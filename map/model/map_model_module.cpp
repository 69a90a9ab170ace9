/*
 * Puts the map model back to its start state in one fixed sequence, freeing storage before
 * clearing the memos.
 */
#include "map/model/map_model_module.h"

#include "map/model/areas.h"
#include "map/model/editor_map_settings.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/model/map_storage_reuse.h"
#include "map/model/sight.h"
#include "map/model/sight_reach_memo.h"

namespace map {

void ResetMapModel() {
  DeleteAllAreas();
  ResetAreas();
  ClearHexPointList();
  // With no scope open, FreeCurrentMap cannot keep the map as a spare.
  MapModel.StorageReuseScopes = 0;
  FreeCurrentMap();
  DropSpareMap();
  ResetEditorMapSettings();
  MapModel.MapSmallVersion = false;
  ClearSightReachMemo();
  MapModel.NodeKinds = TNodeKindsMemo{};
  ResetSight();
}

}  // namespace map
