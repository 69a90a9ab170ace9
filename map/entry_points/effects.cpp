// Empty bodies of the map's effect entry points (see effects.h); the map view's
// effect code fills them in place.
#include "map/entry_points/effects.h"

namespace map {

void ShowLaserBeam(simulation::PQMUnit, simulation::PQMUnit) {}
void HideLaserBeam(simulation::PQMUnit, simulation::PQMUnit) {}

const std::vector<TTimeShiftEffect>& time_shift_effects() {
  static const std::vector<TTimeShiftEffect> none;
  return none;
}

}  // namespace map
