// The start of one move on the hex grid, and the requests that ask idle units to
// step aside.
//
// A caller (the movement of the task interpreter, the idle and creature
// behaviours, the turning helpers) stores the wanted movement activity in
// `activity` and calls StartStep, which turns it into a concrete move:
//   1..6    a step to a neighbour. Vehicles give the move relative to the heading
//           (1 ahead-left, 2 ahead, 3 ahead-right, 4 back-right, 5 back, 6
//           back-left: direction (heading + move + 4) mod 6); people give the
//           absolute direction + 1, which StartStep makes relative.
//   7, 8    turn left, right (33, 34 the same for other animations)
//   10      a vehicle's switch of driving mode
// A step that can be taken claims the hex entered at once (the unit stands on
// both hexes until the object step completes it); a taken hex makes the unit
// wait and grow nervous, and enough blocked steps drop its task; an impassable
// hex makes it wait, or a tree-felling vehicle attack the tree in its way. The
// only random draws are those of the tree search (stream 6).
//
// A dodge request asks the friendly idle units standing on (or touching with
// their footprint) a list of hexes to step aside. All units asked by one list
// share one request record (dodge_requests.h), made when the first unit takes it.
// Lists hold at most kMaxDodgeHexes hexes: longer ones are cut there.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/dodge_requests.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

// The step states of an object (its `state` byte) that the step start sets.
constexpr uint8_t kStateTurning = 1;
constexpr uint8_t kStateBlocked = 2;
constexpr uint8_t kStateIdleFree = 3;
constexpr uint8_t kStateStanding = 4;

struct tbuildingcreate;

// The hexes of one dodge request: the origin, then hexes 1..count.
struct TDodgeBlock {
  TPoint origin;
  std::array<TPoint, kMaxDodgeHexes + 1> hexes{};
  int32_t count = 0;
};

// Turns the activity the caller stored into a started step, turn, mode switch or wait.
void StartStep(PQMUnit object);

// Asks the units on (col, row) and touching it to step aside for the requester;
// request is nil before the first call of a list and the shared record after it.
void request_dodge_at(PQMUnit requester, int32_t col, int32_t row, bool wild, uint8_t count,
                      const TDodgeBlock& block, TDodgeRequest*& request);
// Asks the units on the hexes of the object's planned path.
void clear_planned_path(PQMUnit object);
// Asks the units on the entrances of a building (the object, or the building a
// person is inside).
void vyklidit_vstupy(PQMUnit object);
// Asks the units on the factory's three exit lanes, n hexes each.
void clear_exit_lane(PQMUnit factory, int32_t n);
// Asks the units on the hexes of the building the record describes.
void clear_building_site(PQMUnit builder, const tbuildingcreate& record);

}  // namespace simulation
