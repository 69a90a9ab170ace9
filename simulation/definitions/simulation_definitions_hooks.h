// What the game data tables ask of the graphics above them.
//
// The graphics sets' module start (graphics::InitGraphicsSets, a row of
// engine/engine_modules.cpp) sets these hooks and its end empties them.
#pragma once

#include <cstdint>
#include <functional>

namespace simulation {

struct TSimulationDefinitionsHooks {
  // The graphics core's per-type building picture slots: sized to count + 1 empty
  // entries with the building table. Registered by the graphics sets' module start;
  // while empty only the table is sized.
  std::function<void(int32_t count)> building_slots_reset;
};
extern TSimulationDefinitionsHooks SimulationDefinitionsHooks;

}  // namespace simulation
