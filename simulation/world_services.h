// Small shared services of the world: lookups over resource sources, occupants,
// link operators, teleports and healers, the grass around a hex, the exit area of
// a factory, whether a unit should withdraw, and the reduction of resources spilled
// as crates.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The kind (1 oil, 2 siberium) of the resource source at the hex; with a side
// other than -1 only when the side's vision slot has seen it; -1 when none.
int32_t source_at(int32_t x, int32_t y, int32_t side);

// Of a building's occupants the one of class 12, else 16, else 15, else 17 (the
// first of a class wins); nil when none.
PQMUnit best_occupant_by_class(PQMUnit building);
// Who can link another remote vehicle through obj: a person that can link more
// itself; a link vehicle's (base weapon 31) driver that can; in a link building
// (kind 36) the occupant that can whose mechanics skill minus twice its link count
// is largest (the first wins a tie). Nil otherwise.
PQMUnit find_link_operator(PQMUnit obj);
// Like find_link_operator for a person that already drives remote vehicles; in a
// link building the one with the highest mechanics skill.
PQMUnit find_linking_operator(PQMUnit obj);
// The number of the side's only placed teleport (only placed exit placer: a
// class-4 person of nation 3); 0 when it has none or more than one.
int32_t single_teleport_of_side(int32_t side);
int32_t single_exit_placer_of_side(int32_t side);  // The side's only placed exit placer; 0 when none or more.
// Clears the person's healer unless that object still heals it; whether one remains.
bool has_healer(PQMUnit person);
// A person outside any container whose remembered vehicle (mode_x -1, mode_y its
// number) is a manual, driverless vehicle above the red line less than 6 hexes away.
bool own_vehicle_nearby(PQMUnit person);
// The grass amounts of the hex's six corner nodes plus three times its centre's.
int32_t grass_around_hex(int32_t x, int32_t y);
// The hex five steps from (x, y) in direction dir is on the map and open to
// movement type 6, and neither it nor a neighbour is off the map or a building's.
bool exit_area_free(int32_t x, int32_t y, int32_t dir);

// Whether a person or vehicle should withdraw under its side's run-away options.
bool person_should_withdraw(PQMUnit p);
bool vehicle_should_withdraw(PQMUnit v);  // A vehicle under its side's options.
bool should_withdraw(PQMUnit obj);        // Either, by kind.

// Resources 1..4 (cans, oil, siberium, artefact) spilled when a store dies.
using TResourceAmounts = std::array<int32_t, 5>;
// Puts a carrier's cargo on the ground as crates: a person's one crate ahead of it
// or beside it, a vehicle's loads of at most 50 units behind it, onto crates of
// the same kind (at most 5 on a hex) or where crates may be created.
void drop_cargo(PQMUnit obj);
// A landed crate of the artefact (type 4) of value crates at the hex, when crates
// may be created there.
void drop_artifact_crate(int32_t x, int32_t y, int32_t value);
// Scatters the amounts as landed crates of at most 50 units on random hexes
// within the radius (up to 100 tries).
void spill_resources(TResourceAmounts& amounts, int32_t x, int32_t y, int32_t radius);
// Cans above 50 halved, oil above 50 divided by 5, siberium above 50 halved; then
// cans at most 300 and oil at most 110.
void reduce_spilled_resources(TResourceAmounts& amounts);

}  // namespace simulation
