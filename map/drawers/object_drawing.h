// The object drawers' entry points: the object layer hands each object to the
// drawer of its kind with the palette mode it decided (0 seen, 1 remembered under
// fog, 2 hidden), and the drawer registers the object's pictures in the object's
// pair of lists (picture_registration.h).
//
// Game objects and environment elements keep their two lists in their records
// (regpic1 current, regpic2 previous); flags and corpses are handed the pair the
// object layer made for them. The drawers themselves come with the object
// drawers; until then each entry registers nothing, so the view shows the ground
// and the effects.
#pragma once

#include <cstdint>

#include "simulation/object_table.h"

namespace map {

struct TRegPicPair;

// The screen point and projectile origin of an object (at most every 15 ticks).
void RefreshScreenPoint(simulation::PQMUnit object);
// The per-tick picture animation of a person or vehicle on the map.
void AnimStep(simulation::PQMUnit object);

void DrawPersonObject(simulation::PQMUnit person, uint8_t palette_mode);
void DrawVehicleObject(simulation::PQMUnit vehicle, uint8_t palette_mode);
void DrawBuildingObject(simulation::PQMUnit building, uint8_t palette_mode);
void DrawCrateObject(simulation::PQMUnit crate, uint8_t palette_mode);
void DrawFlagObject(const simulation::TBattleFlag& flag, TRegPicPair& lists, uint8_t palette_mode);
void DrawCorpseObject(const simulation::TCorpse& corpse, TRegPicPair& lists, uint8_t palette_mode);
void DrawEnvObject(simulation::tenvelement& element, uint8_t palette_mode);

}  // namespace map
