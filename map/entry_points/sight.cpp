// The world's sight entry points over the visibility code (map/view/sight.h).
#include "map/entry_points/sight.h"

#include "map/view/seeing_sources.h"
#include "map/view/sight.h"
#include "simulation/game_ids.h"
#include "simulation/object_parts.h"
#include "simulation/upgrades.h"

namespace map {

// Removal recomputes the area from the object's present fields, so take the sight off before
// changing its position, side or sight, or other counters are lowered than were raised.
void ApplyUnitSight(simulation::PQMUnit object, bool on) {
  if (object == nullptr || object->sight == -1) return;
  const int32_t slot = FogSideOf(object->side);
  int32_t level = 0;
  const simulation::TQMHuman* person = simulation::person_part(object);
  if (on && person != nullptr && person->class_ == simulation::kClassScientist)
    level = simulation::has_technology(object->side, simulation::kTechSiberiteLocation) ? 2 : 1;
  // The inner radius is two thirds of the range rounded up: 7 gives 5.
  const int32_t range = object->sight;
  const int32_t sign = on ? 1 : -1;
  ApplySight(object, object->x, object->y, (range * 2 + 2) / 3, range, slot, sign, sign * kNearSight, level);
}

void ApplyUnitSightBoth(simulation::PQMUnit object, bool on) {
  if (object == nullptr) return;
  ApplyUnitSight(object, on);
  if (!object->moving) return;
  const int32_t x = object->x, y = object->y;
  const uint8_t dir = object->dir;
  // The object is moved to its step hex for the second call, then put back.
  object->x = object->step_x;
  object->y = object->step_y;
  object->dir = object->step_heading;
  ApplyUnitSight(object, on);
  object->x = x;
  object->y = y;
  object->dir = dir;
}

// Counters are zeroed first so nothing counts twice, and the fog is refreshed last, from the
// finished counts.
void RecomputeSight() {
  ResetSightCounters();
  PlaceSightCarriersAgain();
  ApplyAllSeeingSources();
  RefreshFogAllHexes();
}

}  // namespace map
