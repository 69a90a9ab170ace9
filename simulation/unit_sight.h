// The sight of the world's objects on the map's sight counters.
//
// Each placed object adds its sight (its range, for its side's vision slot) to
// the per-hex sight counters of the map model (map/model/sight.h) and takes it
// away when it leaves the grid. A scientist also finds see areas: at level 2 when
// its side has the siberite location technology, else at level 1. The counters are
// world state; the fog display follows them through the model's hooks, so the
// world's sight comes out the same with or without a view.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The near range of an object's sight range: within it a viewer counts as near.
constexpr int32_t UnitNearRange(int32_t range) { return (range * 2 + 2) / 3; }
// Adds (on) or removes (off) the object's sight on the per-side hex counters.
// Nothing while a load defers the sight (SessionValues.sight_deferred): the
// load recomputes all of it once, after its last object is placed.
void ApplyUnitSight(PQMUnit object, bool on);
// ApplyUnitSight off and on again at once, in one walk that leaves the counters
// as they are (map::ReapplySight); deferred alike.
void ReapplyUnitSight(PQMUnit object);
// The same at both hexes of an object that is stepping.
void ApplyUnitSightBoth(PQMUnit object, bool on);
// Zeroes the sight counters (keeping permanent marks) and applies the sight of
// every unit and seeing source again; the fog display is then redone.
void RecomputeSight();
// Every person outside anything, vehicle and building on the map taken off the
// grid and placed again with its sight, in ascending number. With
// clear_step_anchors a stepping object's other hex loses the anchor marks that
// placing it there left.
void PlaceSightCarriersAgain(bool clear_step_anchors);

}  // namespace simulation
