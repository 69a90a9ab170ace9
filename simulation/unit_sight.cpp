#include "simulation/unit_sight.h"

#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/object_parts.h"
#include "simulation/upgrades.h"

namespace simulation {

void ApplyUnitSight(PQMUnit object, bool on) {
  if (object == nullptr || object->sight == -1) return;
  const int32_t slot = map::FogSideOf(object->side);
  int32_t level = 0;
  const TQMHuman* person = person_part(object);
  if (on && person != nullptr && person->class_ == kClassScientist)
    level = has_technology(object->side, kTechSiberiteLocation) ? 2 : 1;
  const int32_t range = object->sight;
  const int32_t sign = on ? 1 : -1;
  map::ApplySight(object, object->x, object->y, (range * 2 + 2) / 3, range, slot, sign, sign * map::kNearSight, level);
}

void ApplyUnitSightBoth(PQMUnit object, bool on) {
  if (object == nullptr) return;
  ApplyUnitSight(object, on);
  if (!object->moving) return;
  const int32_t x = object->x, y = object->y;
  const uint8_t dir = object->dir;
  object->x = object->step_x;
  object->y = object->step_y;
  object->dir = object->step_heading;
  ApplyUnitSight(object, on);
  object->x = x;
  object->y = y;
  object->dir = dir;
}

void PlaceSightCarriersAgain(bool clear_step_anchors) {
  if (map::MapModel.CurrentMap == nullptr) return;
  for_each_table_object([&](PQMUnit o) {
    if (o->placed == 0) return;
    if (is_person(o) && person_part(o)->inside.get() != nullptr) return;
    if (!is_person(o) && !is_vehicle(o) && !is_building(o)) return;
    // Off the grid without touching the counters, then placed with its sight.
    RemoveFromGridWithPrevious(o, false);
    PlaceUnitWithPrevious(o, true);
    // Placing at the hex it steps from marked that hex as an anchor too.
    if (clear_step_anchors && o->moving && !hex_out_of_map(o->step_x, o->step_y))
      map::Hex(o->step_x, o->step_y).occupancy_bits &= static_cast<uint8_t>(~3u);
  });
}

void RecomputeSight() {
  map::ResetSightCounters();
  PlaceSightCarriersAgain(true);
  map::ApplyAllSeeingSources();
  if (map::MapModelHooks.sight_recomputed) map::MapModelHooks.sight_recomputed();
}

}  // namespace simulation
