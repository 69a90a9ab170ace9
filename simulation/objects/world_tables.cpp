#include "simulation/objects/world_tables.h"

#include "foundation/errors.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/script_object_names.h"

namespace simulation {

TQMHuman BlankHuman;
TQMVehicle BlankVehicle;
TQMBuilding BlankBuilding;

std::function<void(PQMUnit object, bool full)> UnitInfoHook;

int32_t FindFreeUnitSlot() {
  if (ObjectTableCount < kMaxObjects) return ++ObjectTableCount;
  ObjectTableCount = kMaxObjects;
  for (int32_t n = 1; n <= kMaxObjects; ++n) {
    if (ObjectTable[static_cast<size_t>(n)] == nullptr) return n;
  }
  foundation::AssertFail("FindFreeUnitSlot - Max Units Reached", "UDatStr", __LINE__);
}

void ClearSources() {
  specs.fill(TSpec{});
  specs_count = 0;
}

PQMUnit InvalidateUnitInfo(PQMUnit object, bool full) {
  if (object != nullptr && UnitInfoHook) UnitInfoHook(object, full);
  return object;
}

void InitWorldTables() {
  ObjectTable.fill(nullptr);
  ObjectTableMask.fill(0);
  ObjectTableCount = 0;
  SimulationEntryList.fill(nullptr);
  SimulationEntryCount = 0;
  BlankHuman = TQMHuman{};
  BlankVehicle = TQMVehicle{};
  BlankBuilding = TQMBuilding{};
  ClearSources();
  InstallScriptObjectNames();
  InitMoveCostTables();
}

}  // namespace simulation
