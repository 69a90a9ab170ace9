#include "map/drawers/object_drawing.h"

#include "map/drawers/vehicle_drawer.h"

namespace map {

void RefreshScreenPoint(simulation::PQMUnit object) {
  if (object->kind == simulation::kKindVehicle) return RefreshVehicleScreenPoint(object);
}
void AnimStep(simulation::PQMUnit object) {
  if (object->kind == simulation::kKindVehicle) return VehicleAnimStep(object);
}

void DrawPersonObject(simulation::PQMUnit, uint8_t) {}
void DrawVehicleObject(simulation::PQMUnit vehicle, uint8_t palette_mode) { DrawVehicleEntry(vehicle, palette_mode); }
void DrawBuildingObject(simulation::PQMUnit, uint8_t) {}
void DrawCrateObject(simulation::PQMUnit, uint8_t) {}
void DrawFlagObject(const simulation::TBattleFlag&, TRegPicPair&, uint8_t) {}
void DrawCorpseObject(const simulation::TCorpse&, TRegPicPair&, uint8_t) {}
void DrawEnvObject(simulation::tenvelement&, uint8_t) {}

}  // namespace map
