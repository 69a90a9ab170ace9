// The map's effect entry points that the world simulation calls.
//
// Laser beams between linked double-laser units are the animation layer's laser
// beams (map/drawers/laser_beams.h); the simulation runs the same with or without
// a view, because what is shown never feeds back into the world.
#pragma once

#include <cstdint>
#include <vector>

#include "simulation/objects/object_table.h"

namespace map {

// Shows the beam between two linked double-laser units (creating it when needed)
// when a's side sees through the viewing side's vision slot; removes it otherwise.
void ShowLaserBeam(simulation::PQMUnit a, simulation::PQMUnit b);
// Removes the display of the beam between two double-laser units.
void HideLaserBeam(simulation::PQMUnit a, simulation::PQMUnit b);

// A time-shift effect (animation-layer effect type 21): its hex, power and side.
struct TTimeShiftEffect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t power = 0;
  int32_t side = 0;
};
// The running time-shift effects in the animation layer's order.
const std::vector<TTimeShiftEffect>& time_shift_effects();

}  // namespace map
