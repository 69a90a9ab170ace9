// Nothing is remembered yet: the fog objects arrive in their own change.
#include "map/view/fog_objects.h"

namespace map {

TFogSpotHooks FogSpotHooks;

void FogObjectFromBuilding(simulation::PQMUnit) {}
void FogObjectFromCrate(simulation::PQMUnit) {}
void RefreshBuildingFogObject(simulation::PQMUnit) {}
void FogHexVisible(int32_t, int32_t) {}
void FogHexUnseen(int32_t, int32_t) {}
void ClearFogObjects() {}
void InitFogObjectHooks() {}

}  // namespace map
