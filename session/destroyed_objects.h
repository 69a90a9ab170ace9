// Destroyed objects: the tick step that finishes what the world has killed.
//
// An object whose health reached 0 counts its dying counter down from -1 (the
// tick of its death). ProcessDestroyedObjects walks the table by ascending
// number once per tick and looks only at objects with health 0:
//   - a person at -1 leaves a corpse when it stands on the map (not inside a
//     vehicle or building) and is finished;
//   - a vehicle at -1: a mastodont (vehicle type 3) leaves a wreck and is
//     finished; any other vehicle explodes (type 1 at the hex centre) and is
//     finished below -20 with its destruction blast;
//   - a building at -1 explodes (type 10 for blast kind 1, 8 for kind 2) unless
//     it was dismantled to a value of 1000 or more; it is finished below -20 or
//     at once when being dismantled. A depot-kind building (kind below 2, or the
//     fort) of a base leaves its base's stock as crates, reduced for salvage; a
//     dismantled one leaves its value as crates (5 more cans); one not
//     dismantled gets its destruction blast (not when SUSPEND is 18) and
//     releases the people its definition spawns on death.
// A finished object records its loss, raises its destruction events (26 for a
// person, 27 for a vehicle, then 2 for it and a vehicle's driver), is removed
// and leaves its crates and people at its hex. Afterwards the arrival list's
// dying objects count down and go below -15.
//
// All of it decides the synchronised world: only random stream 12 is drawn (the
// released people's headings and hexes) and the walk is in number order.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/random_hexes.h"

namespace session {

// Script events of a destruction.
constexpr int32_t kEventUnitDestroyed = 2;
constexpr int32_t kEventHumanDestroyed = 26;
constexpr int32_t kEventVehicleDestroyed = 27;
// A vehicle or building is finished when its dying counter falls below this.
constexpr int32_t kFinishedBelow = -20;
// Arrival-list objects go when their dying counter falls below this.
constexpr int32_t kArrivalGoneBelow = -15;
// The dying counter a person shows while its destruction events run.
constexpr int32_t kDyingDuringEvents = 37;
// A dismantled building whose value reached this does not explode.
constexpr int32_t kQuietDismantleValue = 1000;
// The SUSPEND value of a building that leaves no destruction blast.
constexpr int32_t kSuspendNoBlast = 18;
// Released people are placed within this many hexes, in at most this many tries.
constexpr int32_t kSpawnRadius = 3;
constexpr int32_t kSpawnTries = 100;
// Crate modes of drop_resource_crates: a dismantled building's value, a base's
// stock.
constexpr int32_t kCratesDismantled = 1;
constexpr int32_t kCratesBaseStock = 2;

// The tick step (see the banner).
void ProcessDestroyedObjects();
// Creates up to count people of the class, side and nation on free hexes within
// 3 of (column, row); a person without a free hex in 100 tries is skipped.
// Returns how many were created.
int32_t spawn_people_near(int32_t class_, int32_t count, int32_t side, int32_t nation, int32_t column, int32_t row);
// The salvage of a destroyed depot: cans above 50 halved, oil above 50 divided
// by 5, siberium above 50 halved; then cans at most 300 and oil at most 110.
// Entries 1..3 are the three resources.
void reduce_salvage(std::array<int32_t, 5>& amounts);
// A hex within r of (x, y) from random stream 12 (the world's random hexes).
using simulation::RandomHexInRadius;
// Crates holding the three amounts (entries 1..3) scattered around the hex.
void drop_resource_crates(std::array<int32_t, 5> amounts, int32_t column, int32_t row, int32_t mode);

}  // namespace session
