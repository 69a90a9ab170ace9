/*
 * Writes orders by taking a node from the simulation's task list, appended or replacing the whole
 * list, and filling its fields in place, and finds free destination hexes by random draws.
 */
#include "macros/macro_orders.h"

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/random_hexes.h"
#include "simulation/task_list.h"

namespace macros {

void OrderMove(PQMUnit object, char code, int32_t x, int32_t y) {
  simulation::TQMTask* t = simulation::AppendTask(object, false);
  t->code = code;
  t->x = x;
  t->y = y;
}

simulation::TQMTask* OrderAppend(PQMUnit object, char code, PQMUnit target, int32_t x, int32_t y) {
  simulation::TQMTask* t = simulation::AppendTask(object, false);
  t->code = code;
  t->target = target;
  // The target's hex is copied once, so it does not follow a target that moves later; x and y
  // count only without a target.
  t->x = target != nullptr ? target->x : x;
  t->y = target != nullptr ? target->y : y;
  return t;
}

void OrderMoveToPlace(PQMUnit object, const McTarget& place) {
  if (place.kind == kPlaceArea) {
    simulation::TQMTask* t = simulation::AppendTask(object, false);
    t->code = 'M';
    t->param2 = place.area;
  } else if (place.kind == kPlaceCircle) {
    OrderMove(object, 'M', place.x, place.y);
  }
}

void OrderOnly(PQMUnit object, char code, PQMUnit target) {
  simulation::TQMTask* t = simulation::ReplaceTasks(object, false);
  t->code = code;
  t->target = target;
}

bool McHexIsFree(int32_t x, int32_t y) {
  // The bounds test comes first so that no cell is looked up for a hex off the map.
  if (!map::hex_on_map(x, y)) return false;
  const map::THexCell& cell = map::Hex(x, y);
  return cell.occupant == nullptr && cell.environment_object == nullptr && cell.blocked == 0;
}

bool RandomFreeHexInPlace(const McTarget& place, int32_t& x, int32_t& y) {
  if (place.kind != kPlaceArea && place.kind != kPlaceCircle) return false;
  for (int32_t draw = 0; draw < 100; ++draw) {
    if (place.kind == kPlaceArea) simulation::RandomHexInArea(place.area, x, y);
    else simulation::RandomHexInRadius(place.x, place.y, place.radius, x, y);
    if (McHexIsFree(x, y)) return true;
  }
  // After 100 rejected draws x and y still hold the last occupied or blocked hex, so use them only
  // on true.
  return false;
}

}  // namespace macros
