#include "map/drawers/object_drawing.h"

namespace map {

void RefreshScreenPoint(simulation::PQMUnit) {}
void AnimStep(simulation::PQMUnit) {}

void DrawPersonObject(simulation::PQMUnit, uint8_t) {}
void DrawVehicleObject(simulation::PQMUnit, uint8_t) {}
void DrawBuildingObject(simulation::PQMUnit, uint8_t) {}
void DrawCrateObject(simulation::PQMUnit, uint8_t) {}
void DrawFlagObject(const simulation::TBattleFlag&, TRegPicPair&, uint8_t) {}
void DrawCorpseObject(const simulation::TCorpse&, TRegPicPair&, uint8_t) {}
void DrawEnvObject(simulation::tenvelement&, uint8_t) {}

}  // namespace map
