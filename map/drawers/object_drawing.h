// The object drawers' entry points: the object layer hands each object to the
// drawer of its kind with the palette mode it decided (0 seen, 1 remembered under
// fog, 2 hidden), and the drawer registers the object's pictures in the object's
// pair of lists (picture_registration.h).
//
// Every entry follows one frame protocol: the two lists swap (last frame's list
// becomes the previous one, the older one is cleared and becomes current), the
// current list gets the kind's options, an on-screen test around the object's
// screen point decides whether the kind's drawer runs, and the two lists are
// compared so that only a change repaints the object's area. A drawer that meets
// a number it cannot trust (drawer_checks.h) gives up on the object: its list
// stays empty for the frame, the reason is logged once, the frame goes on.
//
// Game objects and environment elements keep their two lists in their records
// (regpic1 current, regpic2 previous); flags and corpses are handed the pair the
// object layer made for them.
//
// Movement: people and vehicles are drawn between the end points of their
// movement, which the tick's movement set-up stores in the record
// (simulation/movement_setup.h). A frame drawn while a new activity still waits
// for that step shows the end points the step will give (FrameMoveEnds) and
// stores nothing, so a frame drawn or skipped never changes the world.
#pragma once

#include <cstdint>

#include "map/model/hex_geometry.h"
#include "simulation/movement_setup.h"
#include "simulation/objects/object_table.h"

namespace map {

struct TRegPicPair;

// The screen point and projectile origin of an object (at most every 15 ticks).
void RefreshScreenPoint(simulation::PQMUnit object);

// The entry drawers of each kind (the frame protocol above).
void DrawPersonObject(simulation::PQMUnit person, uint8_t palette_mode);
void DrawVehicleObject(simulation::PQMUnit vehicle, uint8_t palette_mode);
void DrawBuildingObject(simulation::PQMUnit building, uint8_t palette_mode);
void DrawCrateObject(simulation::PQMUnit crate, uint8_t palette_mode);
void DrawFlagObject(const simulation::TBattleFlag& flag, TRegPicPair& lists, uint8_t palette_mode);
void DrawCorpseObject(const simulation::TCorpse& corpse, TRegPicPair& lists, uint8_t palette_mode);
void DrawEnvObject(simulation::tenvelement& element, uint8_t palette_mode);

// One marker point of a picture (x, height, y); all 0 past the picture's list.
struct TMarkerPoint {
  int32_t x = 0, height = 0, y = 0;
  bool Missing() const { return x == 0 && height == 0 && y == 0; }
};

// --- Movement ------------------------------------------------------------------------------------

// The end points a frame draws a person or vehicle with: while its recalculation
// flag waits for the tick's set-up, the ones the set-up will give (the set-up's
// errors pass on); else the stored ones.
simulation::TMoveEnds FrameMoveEnds(const simulation::TQMUnit& object);
// The screen point between those end points after faze of the activity's ticks (a
// duration of 0 or below gives the from point).
TPoint InterpolateScreenPoint(const simulation::TQMUnit& object);
// Whether the rectangle (left, top, right, bottom offsets) around the point
// touches the map view.
bool PointAreaOnScreen(const TPoint& p, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace map
