// The map's effect entry points (see effects.h): the double-laser beams are the
// laser beams of the animation layer.
#include "map/entry_points/effects.h"

#include "map/drawers/laser_beams.h"

namespace map {

void ShowLaserBeam(simulation::PQMUnit a, simulation::PQMUnit b) { UpdateLaserLink(a, b); }
void HideLaserBeam(simulation::PQMUnit a, simulation::PQMUnit b) { RemoveLaserLink(a, b); }

// The time-shift effects are the world's impact records of type 21; until the
// impact list exists no such effect runs.
const std::vector<TTimeShiftEffect>& time_shift_effects() {
  static const std::vector<TTimeShiftEffect> none;
  return none;
}

}  // namespace map
