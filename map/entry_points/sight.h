// The map's sight entry points that the world simulation calls.
//
// Each placed object adds its sight (its range, for its side's vision slot) to
// the per-hex sight counters and takes it away when it leaves the grid; the
// visibility code of the map view owns the counters and fills these bodies. Until
// it does they change nothing, so the simulation runs without a view.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

// Adds (on) or removes (off) the object's sight on the per-side hex counters.
void ApplyUnitSight(simulation::PQMUnit object, bool on);
// The same at both hexes of an object that is stepping.
void ApplyUnitSightBoth(simulation::PQMUnit object, bool on);
// Zeroes the sight counters (keeping permanent marks) and applies the sight of
// every unit and seeing source again.
void RecomputeSight();
// Removes the seeing sources of the side (-1 every side) at the hex and takes
// their sight away.
void RemoveSeeingSource(int32_t side, int32_t x, int32_t y);

}  // namespace map
