// The world's questions about remembered fog objects, answered by the map view
// through its hooks (world_links.h); without a view nothing is remembered.
#include "simulation/step_services.h"
#include "simulation/objects/world_links.h"

namespace simulation {

bool find_fog_object_at(int32_t& x, int32_t& y, int32_t kind, int32_t side) {
  return SimulationObjectsHooks.find_fog_object_at && SimulationObjectsHooks.find_fog_object_at(x, y, kind, side);
}

bool find_fog_building_to_capture(int32_t& x, int32_t& y, int32_t side) {
  return SimulationObjectsHooks.find_fog_building_to_capture && SimulationObjectsHooks.find_fog_building_to_capture(x, y, side);
}

}  // namespace simulation
