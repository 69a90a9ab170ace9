/*
 * Puts a unit's sight range onto the map's per-side counters and takes it off again, or rebuilds
 * the counters from nothing. The single-unit calls read side, hex and range from the object as it
 * stands, so a change to one of these has to come between taking off and putting on. A full
 * rebuild zeroes the counters, places the carriers again and then adds the seeing sources.
 */
#include "simulation/unit_sight.h"

#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/object_parts.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

// The see-area detection level of a viewer adding its sight: a scientist's.
int32_t detection_level(const TQMUnit* object) {
  const TQMHuman* person = person_part(object);
  if (person == nullptr || person->class_ != kClassScientist) return 0;
  return has_technology(object->side, kTechSiberiteLocation) ? 2 : 1;
}

}  // namespace

void ApplyUnitSight(PQMUnit object, bool on) {
  if (object == nullptr || object->sight == -1 || session::SessionValues.sight_deferred) return;
  const int32_t slot = map::FogSideOf(object->side);
  // Taking off passes level 0: see areas are looked for when sight is added.
  const int32_t level = on ? detection_level(object) : 0;
  const int32_t range = object->sight;
  const int32_t sign = on ? 1 : -1;
  // A range of 8 gives a near range of (8 * 2 + 2) / 3 = 6, and both signs flip together when
  // sight comes off.
  map::ApplySight(object, object->x, object->y, UnitNearRange(range), range, slot, sign, sign * map::kNearSight, level);
}

void ReapplyUnitSight(PQMUnit object) {
  if (object == nullptr || object->sight == -1 || session::SessionValues.sight_deferred) return;
  map::ReapplySight(object, object->x, object->y, UnitNearRange(object->sight), object->sight,
                    map::FogSideOf(object->side), detection_level(object));
}

void ApplyUnitSightBoth(PQMUnit object, bool on) {
  if (object == nullptr) return;
  ApplyUnitSight(object, on);
  // ApplyUnitSight takes its hex from the object, so the second pass runs inside at_previous_hex.
  if (object->moving) at_previous_hex(*object, [&] { ApplyUnitSight(object, on); });
}

// Expects counters without these units' sight: the removal below leaves them alone while placing
// adds, so a second run without a reset would count it twice.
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
