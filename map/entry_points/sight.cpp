// Empty until the map view's visibility code fills them (see sight.h).
#include "map/entry_points/sight.h"

namespace map {

void ApplyUnitSight(simulation::PQMUnit, bool) {}
void ApplyUnitSightBoth(simulation::PQMUnit, bool) {}
void RecomputeSight() {}
void RemoveSeeingSource(int32_t, int32_t, int32_t) {}

}  // namespace map
