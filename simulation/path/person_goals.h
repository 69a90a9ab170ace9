// Goal maps of people: the head task turned into goal values of the person grid.
//
// A task never names one hex to walk to but every hex from which it can be done:
// the hexes around a building, the six hexes beside a pickup spot, the hexes
// behind a vehicle, every hex of a map area. PrepareHumanSearch resets the person
// grids (except for the behaviour tasks '/', '^' and '~', whose preparer resets
// when it lays its first goal), copies a target object's hex into the head task,
// lays the goals of the task code and pushes the person's hex as the start. The
// values rank the goals: 0 exact, higher worse (each point costs 5), 255 none.
//
// A target hex that cannot be entered (impassable, or held by a unit in state 4)
// keeps its exact goal and gets substitute rings: ring r (1..SUBST_TARGET_COUNT of
// the game data) the value r x SUBST_TARGET_INCR where lower, a ring whose value
// reaches 255 laying nothing; the person walks as close as the rings lead. A
// building's entrance held by a unit in state 4 is no goal either; when no
// entrance is left, the rings are laid around the building.
//
// Rings are walked as for_each_ring_hex walks them, so every machine visits them
// in one order; every goal is clipped to the map's valid area. The lists of the
// footprint fills grow with what they hold.
#pragma once

#include <cstdint>
#include <functional>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

// The most rings of a flight from a hex: a thirteenth would need a negative value.
constexpr int32_t kMaxFlightRings = 12;
constexpr int32_t kFlightGoal = 250;
constexpr int32_t kFlightRingStep = 20;

// Builds the person goal map of the head task and pushes the start (see the banner).
void PrepareHumanSearch(TSearchWork& w, PQMUnit object);

// --- Goal routines ---------------------------------------------------------------------
// The target hex (the target object's hex when given), with substitute rings when
// the person cannot enter it.
void GoalHexWithSubstitutes(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target = nullptr);
// Substitute rings around (x, y), where lower.
void lay_substitute_rings(TSearchWork& w, int32_t x, int32_t y);
// Calls visit for every hex of the area's mask that lies on the map; an area
// number out of range or without a mask visits nothing.
void ForEachAreaHex(int32_t area, const std::function<void(int32_t x, int32_t y)>& visit);
// Every hex of map area n (1..count) with bit 0 set: 0 over any value.
void GoalMapArea(TSearchWork& w, int32_t area);
// 0 at (x, y) on the map.
void GoalHex(TSearchWork& w, int32_t x, int32_t y);
// The six neighbours of (x, y) get the value where lower (nothing when (x, y) is off
// the map); goalsSet := 1 when one was written.
void GoalNeighbours(TSearchWork& w, int32_t x, int32_t y, int32_t value);
// The same neighbours, without the test of (x, y) and without touching goalsSet.
void GoalNeighboursAround(TSearchWork& w, int32_t x, int32_t y, int32_t value);
// The building's ring where lower; ring hexes that are entrances get value + 10.
void GoalBuildingRing(TSearchWork& w, PQMUnit building, int32_t value);
// The building's usable entrances (its ring when it has none): 0 over any value.
void GoalBuildingEntrances(TSearchWork& w, PQMUnit searcher, PQMUnit building);
// The hexes next to the object's footprint (a person inside stands for its
// container) get the value where lower.
void GoalNextToFootprint(TSearchWork& w, PQMUnit object, int32_t value);
// The six boarding hexes two steps from a vehicle, between two neighbour directions.
void GoalVehicleBoarding(TSearchWork& w, PQMUnit vehicle);
// The hex right behind a vehicle (0) and its two side neighbours (50).
void GoalBehindVehicle(TSearchWork& w, PQMUnit vehicle);
// Rings 1..8 around the creature 0, ring 9 10, where lower.
void GoalTamingRings(TSearchWork& w, PQMUnit creature);
// (x, y) 250, rings r = 1..n (at most 12) 250 - 20 r where lower.
void GoalFleeFromHex(TSearchWork& w, int32_t x, int32_t y, int32_t rings);

}  // namespace simulation
