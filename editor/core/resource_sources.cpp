/*
 * Puts oil and siberium sources on the map, either on direct request or because a mine needs one
 * nearby. Both ways end in CreateSource, which holds the checks.
 */
#include "editor/core/resource_sources.h"

#include "map/model/map_grid.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace editor {

bool CreateSource(int32_t column, int32_t row, int32_t kind, std::string* error) {
  std::string reason;
  // The bounds come first because the later tests read the hex itself.
  if (map::MapModel.CurrentMap == nullptr || column < 0 || row < 0 || column >= map::MapModel.CurrentMap->width ||
      row >= map::MapModel.CurrentMap->height) {
    reason = "Can't create source out of the map !";
  } else if (map::Hex(column, row).spec != 0) {
    reason = "Can't create source on another source !";
  } else if (map::Hex(column, row).occupant != nullptr) {
    reason = "Can't create source on unit ! Create source first,\n if you want to build a drilling tower or a mine.";
  } else {
    // Must precede the count, so that only kept entries weigh against the limit.
    simulation::TrimSpecsToPermanent();
    if (simulation::WorldState.specs_count >= simulation::kMaxSpecs)
      reason = "Too many sources! Maxspecs " + std::to_string(simulation::kMaxSpecs);
    else if (!simulation::AddSpec(column, row, kind, -1))
      reason = "Can't create source here !";
  }
  if (error != nullptr) *error = reason;
  // An empty reason means success, so each refusal has to set a text.
  return reason.empty();
}

void CreateSourceForMine(int32_t building_kind, int32_t x, int32_t y) {
  int32_t kind = 0;
  if (building_kind == simulation::kBuildingOilMine) kind = kSourceOil;
  if (building_kind == simulation::kBuildingSiberiteMine) kind = kSourceSiberium;
  if (kind == 0) return;
  const simulation::TWorldState& w = simulation::WorldState;
  for (int32_t n = 1; n <= w.specs_count; ++n) {
    const simulation::TSpec& s = w.specs[static_cast<size_t>(n)];
    if (s.kind == kind && simulation::hex_distance(s.x, s.y, x, y) <= kMineSourceReach) return;
  }
  // Must run before the building occupies the hex, since an occupied hex is refused, and that
  // refusal is not reported here.
  CreateSource(x, y, kind);
}

}  // namespace editor
