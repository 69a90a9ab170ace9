/*
 * Hands out object numbers, resets the world's tables and passes unit panel refreshes to their
 * hook.
 */
#include "simulation/objects/world_tables.h"

#include "foundation/errors.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/simulation_objects_hooks.h"

namespace simulation {

// Until the count reaches kMaxObjects, gaps are ignored: with count 5 and slot 3 empty, the result
// is 6. The slot itself is not filled here, so once the count is at its limit a second call before
// the caller stores its object returns the same number.
int32_t FindFreeUnitSlot() {
  if (WorldState.ObjectTableCount < kMaxObjects) return ++WorldState.ObjectTableCount;
  WorldState.ObjectTableCount = kMaxObjects;
  for (int32_t n = 1; n <= kMaxObjects; ++n) {
    if (WorldState.ObjectTable[static_cast<size_t>(n)] == nullptr) return n;
  }
  foundation::AssertFail("FindFreeUnitSlot - Max Units Reached", "UDatStr", __LINE__);
}

void ClearSources() {
  WorldState.specs.fill(TSpec{});
  WorldState.specs_count = 0;
}

PQMUnit InvalidateUnitInfo(PQMUnit object, bool full) {
  if (object != nullptr && SimulationObjectsHooks.unit_info) SimulationObjectsHooks.unit_info(object, full);
  return object;
}

void InitWorldTables() {
  // Only the pointers are cleared; no record is freed here.
  WorldState.ObjectTable.fill(nullptr);
  WorldState.ObjectTableMask.fill(0);
  WorldState.ObjectTableCount = 0;
  WorldState.SimulationEntryList.fill(nullptr);
  WorldState.SimulationEntryCount = 0;
  WorldState.BlankHuman = TQMHuman{};
  WorldState.BlankVehicle = TQMVehicle{};
  WorldState.BlankBuilding = TQMBuilding{};
  ClearSources();
  InitMoveCostTables();
}

}  // namespace simulation
