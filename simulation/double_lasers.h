// Beams between double-laser units.
//
// Two double-laser units of one side that can act (manned where they need it)
// and stand at most doublelaser_max_range hexes apart are linked by a beam: the
// hexes strictly between them (hex_line). The unit with the smaller object number
// holds the link, in one of its four link slots (partner number and beam); every
// hex of the beam counts the beams that cross it in its beam_count, so the world
// step can find hostile beams on an object's footprint cheaply. Links are renewed
// whenever a unit moves, its attributes change, it is placed or destroyed, or its
// base's power changes, and rebuilt from scratch after a load or an edit. The
// drawers show each beam (show_laser_beam and hide_laser_beam of
// simulation_hooks.h); showing changes nothing here.
#pragma once

#include <cstdint>

#include "simulation/objects/hex_shape.h"
#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int kMaxLineHexes = 50;

// The hexes strictly between (x1, y1) and (x2, y2), running from the first end to
// the second (from the second to the first when the columns are equal), at most
// 50; empty for neighbours and for one hex. The shape holds map positions.
void hex_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tshape& shape);

// Links a and b in the first free slot of the one with the smaller number (no free
// slot: nothing) and shows the beam.
void link_double_lasers(PQMUnit a, PQMUnit b);
// Removes the links between a and b (b nil: between a and every other placed
// double-laser unit), hiding the beams when notify is set. Beam counts never go
// below 0; the result is whether any count changed.
bool unlink_double_lasers(PQMUnit a, PQMUnit b, bool notify);
// Renews the links of obj with every other placed double-laser unit of its side.
void relink_double_laser(PQMUnit obj);
// Zeroes every beam count of the map and relinks every double-laser unit.
void rebuild_all_double_lasers();
// A beam of a side hostile to obj crossing a hex of obj's footprint: its emitter
// and partner (the last match); false and nils when none.
bool laser_beam_touching(PQMUnit obj, PQMUnit& emitter, PQMUnit& partner);

}  // namespace simulation
