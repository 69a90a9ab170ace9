/*
 * Turns an attack on a target or a hex into goals for the path search. FiringPositions and
 * VehicleFiringPositions settle the aim hex, send attackers of range 1 to the neighbour writers
 * and attackers of a hidden target to the hexes beside it, and leave the rest to
 * walk_firing_positions, which hands each position to a callback that lowers the goal map. The
 * walk must run from the inside out, since the horizon of a sector is built from the rings already
 * passed. Persons have one goal per hex, vehicles one per heading 0 to 5 and a slot 6 for any
 * heading.
 */
#include "simulation/path/firing_positions.h"

#include <algorithm>
#include <array>

#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "map/model/sight_tables.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/path_search.h"
#include "simulation/path/person_goals.h"
#include "simulation/path/vehicle_goals.h"

namespace simulation {

namespace {

constexpr int32_t kEdgeSurcharge = 5;
constexpr int32_t kWellInside = 86;
constexpr int32_t kAimLift = 8;
// The lowest value of the signed byte, so a sector nothing has blocked yet hides only a hex whose
// eye slope is -128 or less.
constexpr int8_t kOpenHorizon = -128;
// The highest value of the signed byte. The eye slope is not clamped, so only a slope of 128 or
// more still looks over it.
constexpr int32_t kBlockedHorizon = 127;
constexpr int32_t kObstacleReach = 3;  // an obstacle hides from this many rings behind it on
constexpr int32_t kPersonShapeFootprint4 = 1, kPersonShapeFootprint5 = 6;

int32_t height_of(int32_t x, int32_t y) { return map::Hex(x, y).height_level; }

// A building whose definition blocks sight (OBSTACLE 0).
bool blocking_building(PQMUnit o) {
  const TQMBuilding* b = building_part(o);
  // A nonzero not_obstacle is the blocking case here, and anything without a building part does
  // not block.
  return b != nullptr && building_definition(b->druh).not_obstacle != 0;
}

bool obstacle_environment(int32_t x, int32_t y) {
  // The type indexes the table directly, so it is held to 1..kMaxEnviroments before the lookup.
  const tenvelement* e = map::Hex(x, y).environment_object;
  return e != nullptr && e->type >= 1 && e->type <= kMaxEnviroments &&
         Definitions.def_enviroments.types[e->type].obstacle != 0;
}

// The sight slot of the searcher's side sees the target (hidden targets are
// walked up to): the rule holds for the player's units in a single game and for
// every unit in multiplayer, unless the rules count everything as seen.
bool target_hidden(PQMUnit searcher, PQMUnit target) {
  // Without a target, or with a building as target, the answer is no, so the callers go on to the
  // ring walk.
  if (target == nullptr || is_building(target) || CombatState.rules_see_all) return false;
  if (!multiplayer_game() && searcher->side != foundation::GameTables.PlayerSide) return false;
  return target->seen[static_cast<size_t>(sight_slot_of(searcher->side) % kSideCount)] == 0;
}

// Walks the rings around (x, y) and hands every firing position with its value to
// write(hex x, hex y, value).
template <class Write>
void walk_firing_positions(PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value, Write&& write) {
  // Distances count 86 to a hex, so a range of 5 becomes 430.
  const int32_t min_range = searcher->attack_min_range * 86, max_range = searcher->attack_range * 86;
  const bool line = attack_needs_sight(searcher->attack_type);
  const map::THexCell& aim_cell = map::Hex(x, y);
  const int32_t aim = std::max<int32_t>(aim_cell.height_level, aim_cell.height_level2) + kAimLift;
  // The height bonus for reach is measured from height_level alone, while the line of sight aims
  // at the higher of the two levels.
  const int32_t target_height = aim_cell.height_level;
  std::array<int8_t, map::kSightSectors> horizon;
  std::array<uint8_t, map::kSightSectors> obstacle{};
  horizon.fill(kOpenHorizon);
  for (int32_t r = 1; r <= map::kSightRings; ++r) {
    bool going = false;
    for (const map::TRingHex& h : map::RingHexes(r)) {
      const int32_t hx = x + h.dc, hy = y + h.dr;
      if (invalid_hex(hx, hy)) continue;
      const int32_t distance = h.distance;
      bool sees = true;
      if (line) {
        const int32_t level = height_of(hx, hy);
        // Slopes are height over distance, times 1000. On flat ground the eye slope is 0, while
        // the ground itself blocks at -8 * 1000 / 86 = -93 at distance 86 and at -46 at distance
        // 172, so level hexes see each other and only rising ground or a building gets in the way.
        const int32_t eye = (level + kAimLift - aim) * 1000 / distance;
        const PQMUnit occupant = map::Hex(hx, hy).occupant;
        // The searcher and the target are left out, so neither hides the target from the positions
        // behind it.
        const bool wall = occupant != searcher && occupant != target && blocking_building(occupant);
        // The horizon is a signed byte: a blocker steeper than it saturates.
        const int32_t blocker =
            std::clamp<int32_t>(wall ? kBlockedHorizon : (level - aim) * 1000 / distance, -128, 127);
        const bool hides =
            obstacle_environment(hx, hy) || (wall && building_part(occupant)->druh >= 1 &&
                                             building_definition(building_part(occupant)->druh).kind == kBuildingWall);
        int32_t lowest = kBlockedHorizon;
        for (int32_t i = 0; i < h.sectors; ++i) {
          const size_t s = (h.first_sector + i) % map::kSightSectors;
          // An obstacle noted at ring 5 closes its sector when ring 8 gets there, unless a later
          // obstacle has replaced the note. Ring numbers start at 1, so 0 can mean that none was
          // met.
          if (obstacle[s] != 0 && obstacle[s] == r - kObstacleReach) horizon[s] = kBlockedHorizon;
          lowest = std::min<int32_t>(lowest, horizon[s]);
        }
        // The horizon is raised only after this hex has read it. In a single loop a hex would be
        // hidden by its own ground or by the building on it.
        for (int32_t i = 0; i < h.sectors; ++i) {
          const size_t s = (h.first_sector + i) % map::kSightSectors;
          if (horizon[s] < blocker) horizon[s] = static_cast<int8_t>(blocker);
          if (hides) obstacle[s] = static_cast<uint8_t>(r);
        }
        sees = eye > lowest;
      }
      // This test comes after the sight step because a hex too close to fire from still blocks the
      // view of those behind it. It also keeps the walk going, or a weapon with a minimum range
      // would stop at the first ring.
      if (distance < min_range) {
        going = true;
        continue;
      }
      if (!sees) continue;
      // With range 5 the reach is 430 + 30. A hex at distance 344 has 116 left and gets the plain
      // value, one at 430 has 30 left and gets the value + 5, and one at 516 qualifies only from 3
      // levels above the target, where 72 more leave 16.
      const int32_t reach = max_range + 24 * std::max(0, height_of(hx, hy) - target_height) + 30 - distance;
      if (reach < 0) continue;
      going = true;
      write(hx, hy, reach >= kWellInside || is_building(target) ? value : value + kEdgeSurcharge);
    }
    if (!going) return;
  }
}

// Slot 6 is written along with the heading. When a hex gets several headings each keeps its own
// goal, while slot 6 holds the value written last.
void write_vehicle_heading(TSearchWork& w, int32_t x, int32_t y, int32_t heading, int32_t value) {
  write_vehicle_goal(w, x, y, heading, value);
  write_vehicle_goal(w, x, y, 6, value);
}

}  // namespace

// A type not listed here skips the horizon altogether, and its positions depend on distance and
// height alone. A new weapon that fires in a line has to be added, or nothing will block its view.
bool attack_needs_sight(int32_t attack_type) {
  switch (attack_type) {
    case kAttackBurst:
    case kAttackShell:
    case kAttackSniperShot:
    case kAttackRifleShot:
    case kAttackLaser:
    case kAttackSniperBeam: return true;
    default:
      return false;
  }
}

void FiringPositions(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value) {
  if (searcher == nullptr) return;
  if (target != nullptr) {
    x = target->x;
    y = target->y;
  }
  if (invalid_hex(x, y)) return;
  // Range 1 is settled before the sight rule, so a contact attacker goes to the neighbour hexes
  // whether or not it sees the target.
  if (searcher->attack_range == 1) {
    AttackNeighbours(w, searcher, x, y, target, value);
    return;
  }
  if (target_hidden(searcher, target)) {
    GoalNextToFootprint(w, target, 0);
    return;
  }
  walk_firing_positions(searcher, x, y, target, value,
                        [&](int32_t hx, int32_t hy, int32_t v) { lower_human_goal(w, hx, hy, v); });
}

void VehicleFiringPositions(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value) {
  const TQMVehicle* v = vehicle_part(searcher);
  if (v == nullptr) return;
  if (target != nullptr && !invalid_hex(target->x, target->y)) {
    x = target->x;
    y = target->y;
  } else {
    // A target that is off the map is dropped and the given hex is used instead. The person's
    // version takes the target's position regardless and gives up when it is invalid.
    target = nullptr;
  }
  if (invalid_hex(x, y)) return;
  if (searcher->attack_range == 1) {
    VehicleAttackNeighbours(w, searcher, x, y, target, value);
    return;
  }
  if (target_hidden(searcher, target)) {
    VehicleGoalNextToFootprint(w, target, 0);
    return;
  }
  const int32_t rotate = v->rotate_type;
  walk_firing_positions(searcher, x, y, target, value, [&](int32_t hx, int32_t hy, int32_t goal) {
    // Rotate types 3 and 4 may fire from any heading. Types 1, 2, 5 and 6 get only the heading
    // towards the target, plus slot 6, and any other type gets no goal.
    if (rotate == 3 || rotate == 4) {
      for (int32_t h = 0; h <= 6; ++h) lower_vehicle_goal(w, hx, hy, h, goal);
    } else if (rotate == 1 || rotate == 2 || rotate == 5 || rotate == 6) {
      lower_vehicle_goal(w, hx, hy, hex_direction(hx, hy, x, y), goal);
      lower_vehicle_goal(w, hx, hy, 6, goal);
    }
  });
}

void AttackNeighbours(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value) {
  (void)searcher;
  if (const TQMVehicle* v = vehicle_part(target)) {
    if (target->footprint == 3) {
      for_each_ring_hex(x, y, 2, [&](int32_t hx, int32_t hy, int32_t) { write_human_goal(w, hx, hy, value); });
    } else if (target->footprint == 4 || target->footprint == 5) {
      const tshape& shape =
          Definitions.def_shapes[target->footprint == 4 ? kPersonShapeFootprint4 : kPersonShapeFootprint5];
      for (const THexOffset& item : shape.items) {
        // The shape is turned by the target's own heading, so the places move round with the
        // vehicle. For footprint 3 the plain ring 2 serves at every heading.
        const TPoint p = place_shape_item(x, y, item.dx, item.dy, v->dir);
        if (!invalid_hex(p.x, p.y)) write_human_goal(w, p.x, p.y, value);
      }
    }
    return;
  }
  if (const TQMBuilding* b = building_part(target)) {
    for (const THexOffset& r : b->ring.items) {
      const int32_t hx = b->x + r.dx, hy = b->y + r.dy;
      if (invalid_hex(hx, hy)) continue;
      const bool entrance =
          std::find(b->entrances.items.begin(), b->entrances.items.end(), r) != b->entrances.items.end();
      // An entrance hex costs 5 more, so with value 10 it gets 15 and a person prefers the other
      // hexes around the building.
      lower_human_goal(w, hx, hy, entrance ? value + kEdgeSurcharge : value);
    }
    return;
  }
  if (hex_out_of_map(x, y)) return;
  // A free hex is itself the best place and its neighbours cost 20 more: value 0 gives 0 on the
  // hex and 20 around it. On an occupied hex the neighbours get the plain value.
  if (map::Hex(x, y).occupant == nullptr) {
    write_human_goal(w, x, y, value);
    value += 20;
  }
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(x, y, d);
    write_human_goal(w, n.x, n.y, value);
  }
}

void VehicleAttackNeighbours(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target, int32_t value) {
  const TQMVehicle* self = vehicle_part(searcher);
  if (self == nullptr) return;
  // An attack on a bare hex becomes an attack on whatever stands there, so the places fit its
  // size. The searcher itself is not taken as its own target.
  if (target == nullptr && !hex_out_of_map(x, y)) {
    const PQMUnit there = map::Hex(x, y).occupant;
    if (there != searcher) target = there;
  }
  if (target != nullptr) {
    x = target->x;
    y = target->y;
  }
  // The plan limit is lifted for an attacker already near. (0, 0) without a target does not count
  // as a place to be near to.
  if (IsNearTarget(searcher, hex_distance(searcher->x, searcher->y, x, y)) && (target != nullptr || x != 0 || y != 0)) {
    w.nearPlanLimit = kNoPlanLimit;
  }
  const bool mastodont = self->chassis == kChassisMastodont;
  if (const TQMBuilding* b = building_part(target)) {
    // Two hexes from the building, facing it.
    const auto holds = [&](int32_t hx, int32_t hy) { return !hex_out_of_map(hx, hy) && map::Hex(hx, hy).occupant == target; };
    const auto beside = [&](int32_t hx, int32_t hy) {
      for (int32_t d = 0; d < 6; ++d) {
        const TPoint n = hex_step(hx, hy, d);
        if (holds(n.x, n.y)) return true;
      }
      return false;
    };
    for (const THexOffset& item : b->tvar.items) {
      for (int32_t j = 0; j < 6; ++j) {
        // Stepping two hexes in the direction opposite to j makes heading j look back at the
        // building: for j = 1 the step goes in direction 4. Hexes touching another part of the
        // building are dropped, which keeps the gap on irregular outlines.
        const TPoint q = hex_step(b->x + item.dx, b->y + item.dy, (j + 3) % 6, 2);
        if (hex_out_of_map(q.x, q.y) || holds(q.x, q.y) || beside(q.x, q.y)) continue;
        write_vehicle_heading(w, q.x, q.y, j, value);
      }
    }
    return;
  }
  if (const TQMVehicle* v = vehicle_part(target)) {
    if (target->footprint == 3) {
      for (int32_t i = 0; i < 6; ++i) {
        const TPoint q = hex_step(x, y, (i + 3) % 6, 3);
        write_vehicle_heading(w, q.x, q.y, i, value);
        if (mastodont) continue;
        // The places to either side are one step from the straight one and keep its heading, at 10
        // more. A mastodont gets only the straight ones.
        for (const int32_t side : {(i + 1) % 6, (i + 5) % 6}) {
          const TPoint s = hex_step(q.x, q.y, side);
          write_vehicle_heading(w, s.x, s.y, i, value + 10);
        }
      }
    } else if (target->footprint == 4) {
      struct Place {
        int8_t dx, dy, heading, second;  // second -1: none
      };
      static constexpr Place kPlaces[] = {
          {0, -3, 3, -1}, {1, -2, 3, 4},  {2, -1, 3, 4},  {3, 0, 4, -1},  {3, 1, 4, 5},  {3, 2, 4, 5},   {3, 3, 4, 5},
          {3, 4, 5, -1},  {2, 4, 5, 0},   {1, 4, 5, 0},   {0, 4, 0, -1},  {-1, 3, 0, 1}, {-2, 2, 0, 1},  {-3, 1, 1, -1},
          {-3, 0, 1, 2},  {-3, -1, 1, 2}, {-3, -2, 1, 2}, {-3, -3, 2, -1}, {-2, -3, 2, 3}, {-1, -3, 2, 3}};
      for (const Place& p : kPlaces) {
        const TPoint q = place_shape_item(x, y, p.dx, p.dy, v->dir);
        if (invalid_hex(q.x, q.y)) continue;
        // Offsets and headings are given for a target of heading 0 and turned together. With dir 3
        // the place {3, 1, 4, 5} gets headings (4 + 3) % 6 = 1 and (5 + 3) % 6 = 2.
        write_vehicle_heading(w, q.x, q.y, (p.heading + v->dir) % 6, value);
        if (p.second >= 0 && !mastodont) write_vehicle_heading(w, q.x, q.y, (p.second + v->dir) % 6, value);
      }
    } else if (target->footprint == 5) {
      for_each_ring_hex(x, y, 4, [&](int32_t hx, int32_t hy, int32_t) {
        write_vehicle_heading(w, hx, hy, hex_direction(hx, hy, x, y), value);
      });
    }
    return;
  }
  if (hex_out_of_map(x, y)) return;
  const map::THexCell& cell = map::Hex(x, y);
  if (cell.occupant == nullptr && cell.environment_object == nullptr) {
    // Nothing stands on the hex, so the vehicle may drive onto it and end in any heading.
    for (int32_t h = 0; h <= 6; ++h) write_vehicle_goal(w, x, y, h, value);
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(x, y, d);
      write_vehicle_heading(w, n.x, n.y, d, value);
    }
    return;
  }
  // A mastodont or a flame weapon strikes only straight on, from two hexes away. Others may also
  // stand one step to the side for 5 more.
  const bool flanks = !mastodont && searcher->attack_type != kAttackFlame;
  for (int32_t i = 0; i < 6; ++i) {
    const TPoint q = hex_step(x, y, (i + 3) % 6, 2);
    write_vehicle_heading(w, q.x, q.y, i, value);
    if (!flanks) continue;
    for (const int32_t side : {(i + 1) % 6, (i + 5) % 6}) {
      const TPoint s = hex_step(q.x, q.y, side);
      write_vehicle_heading(w, s.x, s.y, i, value + kEdgeSurcharge);
    }
  }
}

}  // namespace simulation
