/*
 * Turns a vehicle's current task into goals for the path search. A goal is a small number per hex,
 * in headings 0 to 5 and in slot 6 for any heading, and a lower number is the better goal. The
 * preparer resets the search arrays, picks goal writers by the task's code, and only then pushes
 * the vehicle's own hex as the start and sets the target and heuristic weight. Most writers place
 * the vehicle by its footprint, so that its tail or nose points at the thing to be reached. They
 * share the TSearchWork, where goalsSet tells some of them whether goals are already there to be
 * kept.
 */
#include "simulation/path/vehicle_goals.h"

#include <algorithm>
#include <limits>

#include "foundation/errors.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/dodge_goals.h"
#include "simulation/path/path_search.h"
#include "simulation/path/person_goals.h"
#include "simulation/path/vehicle_search.h"

namespace simulation {

namespace {

constexpr const char* kVehicleGoalsUnit = "vehicle_goals";
constexpr int32_t kSideGoalSurcharge = 10;
constexpr int32_t kServeShapeFootprint3 = 2;  // SHAPES: where a class-3 vehicle serves a class-4 one
constexpr int32_t kServeShapeFootprint4 = 3;
constexpr int32_t kBodyShapeFootprint3 = 4;   // SHAPES: a vehicle's body tested against a site
constexpr int32_t kBodyShapeLarger = 5;
constexpr int32_t kRecycleDistance = 4;
// The two tags are temporary marks kept in the goal array itself, so a real goal written while
// they are in use must not have the value 253 or 254.
constexpr uint8_t kFootprintTag = 254;
constexpr uint8_t kWalkedTag = 253;
// Start value for a minimum over distances; if it is still there at the end, nothing was found and
// the near check is left out.
constexpr int32_t kNoDistance = std::numeric_limits<int32_t>::max();


// The value in one heading and in slot 6: over any value, or where lower.
void write_heading(TSearchWork& w, int32_t x, int32_t y, int32_t h, int32_t value) {
  // Slot 6 gets the value too because far states of the search carry no heading and look for their
  // goal there.
  write_vehicle_goal(w, x, y, h, value);
  write_vehicle_goal(w, x, y, kAnyHeading, value);
}
void lower_heading(TSearchWork& w, int32_t x, int32_t y, int32_t h, int32_t value) {
  // Slot 6 ends up with the lowest value among the headings lowered on this hex, so places reached
  // from two sides keep the better one.
  lower_vehicle_goal(w, x, y, h, value);
  lower_vehicle_goal(w, x, y, kAnyHeading, value);
}
void write_all_headings(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  // The loop runs through slot 6 itself, since kAnyHeading follows heading 5.
  for (int32_t h = 0; h <= kAnyHeading; ++h) write_vehicle_goal(w, x, y, h, value);
}
void lower_all_headings(TSearchWork& w, int32_t x, int32_t y, int32_t value) {
  for (int32_t h = 0; h <= kAnyHeading; ++h) lower_vehicle_goal(w, x, y, h, value);
}

// The search keeps exact headings throughout when the point is near.
void exact_when_near(TSearchWork& w, PQMUnit searcher, int32_t distance) {
  if (IsNearTarget(searcher, distance)) w.nearPlanLimit = kNoPlanLimit;
}

// Makes a side place slightly worse than a straight one: value 0 becomes 10. The cap keeps the sum
// in the range of a goal.
int32_t side_goal(int32_t value) { return std::min(value + kSideGoalSurcharge, static_cast<int32_t>(kMaxGoalValue)); }

// Reads the vehicle's movement type through a cast, so the caller must pass a vehicle and not a
// person or building.
bool is_two_mode(PQMUnit v) {
  const int32_t mt = static_cast<const TQMVehicle*>(v)->movement_type;
  return mt == kMoveSpecialWheels || mt == kMoveSpecialTracks;
}

void reset_vehicle_family(TSearchWork& w, PQMUnit v) {
  if (is_two_mode(v)) {
    ResetTwoModeSearch(w);
  } else {
    ResetVehicleSearch(w);
  }
}

bool in_list(const std::vector<TPoint>& list, const TPoint& h) {
  return std::find(list.begin(), list.end(), h) != list.end();
}

// The vehicle can stand on the hex: a positive standing cost, or a hex owned only
// by moving units (state 1).
bool vehicle_can_stand(PQMUnit searcher, int32_t x, int32_t y) {
  // The hex is passed as both origin and destination with no heading, which asks for the cost of
  // standing there. Footprint 5 needs its own check of the hexes it covers.
  const int32_t cost = searcher->footprint == 5 ? BehemothFootprintEnterCost(searcher, x, y, x, y, kAnyHeading)
                                                : VehicleEnterCost(searcher, x, y, x, y, kAnyHeading);
  if (cost > 0) return true;
  // Zero means the ground itself is closed, so its owners no longer matter. Only a negative cost
  // goes on to the owners.
  if (cost == 0) return false;
  const TOccupantStates s = FootprintOccupantState(searcher, x, y);
  // State -1 stands for several owners; the hex then passes only if none of them is counted in
  // states 2, 3 or 4. One waiting unit among moving ones is enough to refuse it.
  return s.state == 1 || (s.state == -1 && s.counts[2] == 0 && s.counts[3] == 0 && s.counts[4] == 0);
}

// The order is reset, goals, then start entry. A case that returns early without calling finish
// pushes no start, so the search has nothing to expand. Without a vehicle or a task the work is
// left untouched.
void prepare_vehicle(TSearchWork& w, PQMUnit v, bool two_mode) {
  if (v == nullptr || v->tasks == nullptr || v->kind != kKindVehicle) return;
  TQMTask& h = *v->tasks;
  // For these two codes the arrays are not reset here; the other codes are reset before any goal
  // is written.
  const bool behaviour = h.code == '^' || h.code == '~';
  if (!behaviour) {
    if (two_mode) {
      ResetTwoModeSearch(w);
    } else {
      ResetVehicleSearch(w);
    }
  }
  const PQMUnit target = h.target.get();
  // The target's present position is stored in the task, so each preparation aims at where the
  // target is now and the cases below can read h.x and h.y.
  if (target != nullptr) {
    h.x = target->x;
    h.y = target->y;
  }
  // Movement types 5 and 6 give modes 1 and 2. For other vehicles the result is meaningless, and
  // finish uses it only when two_mode is set.
  const int32_t mode = static_cast<const TQMVehicle*>(v)->movement_type - 4;
  // Pushes the start at cost 0 with the vehicle's present heading, and its mode if it has two,
  // then sets where the heuristic pulls and how strongly.
  auto finish = [&](int32_t tx, int32_t ty, int32_t weight) {
    if (two_mode) {
      PushTwoModeEntryFar(w, v->x, v->y, true, 0, 0, 0, mode, v->dir);
    } else {
      PushVehicleEntryFar(w, v->x, v->y, true, 0, 0, 0, v->dir);
    }
    w.targetX = tx;
    w.targetY = ty;
    w.heuristicWeight = weight;
  };
  switch (h.code) {
    case '+': VehicleGoalFleeFromHex(w, v, h.x, h.y, h.param1); break;
    case '6': case 'M': case 'P': case 'X': case 'a':
      // An area in param2 wins over a target unit, and a target unit wins over the plain hex.
      if (h.param2 > 0) {
        VehicleGoalMapArea(w, h.param2);
      } else if (target != nullptr) {
        VehicleGoalNextToFootprint(w, target, 0);
      } else {
        VehicleGoalHexWithSubstitutes(w, v, h.x, h.y);
      }
      break;
    case '<': case 'v':
      // A single-mode vehicle of another footprint gets no goals here, though its start is still
      // pushed after the switch.
      if (two_mode || v->footprint == 3 || v->footprint == 4) VehicleGoalAtEntrances(w, v, target);
      break;
    case '>':
      VehicleDodgeGoals(w, v);
      // Dodging leads to no particular hex, so the vehicle's own hex is the target and the weight
      // is 0.
      finish(v->x, v->y, 0);
      return;
    case 'A': case '|':
      VehicleFiringPositions(w, v, h.x, h.y, target, 0);
      finish(v->x, v->y, kHeuristicWeight);
      return;
    case 'B': case 'f': GoalBuildingSite(w, v, h); break;
    case 'C': VehicleGoalPickup(w, v, h.x, h.y, 0); break;
    case 'N':
      // Clearing goalsSet makes a writer that tests it, such as priprav_cil_zacouvej_k_shape,
      // reset the arrays before its first goal and add to them afterwards.
      if (v->plan_flag) w.goalsSet = 0;
      CratesSearch(w, v, target, h.x, h.y, h.param1, v->plan_flag, 0);
      break;
    case 'O': case 'h': case 'o': VehicleGoalServe(w, v, target, 0); break;
    case 'Q':
      if (target == nullptr) return;
      VehicleGoalRecycle(w, v, target, 0);
      finish(target->x, target->y, kHeuristicWeight);
      return;
    case 'V':
      if (v->plan_flag) w.goalsSet = 0;
      UnloadSearch(w, v, target);
      break;
    case '^': case '~':
      VehicleBehaviourGoals(w, v, two_mode);
      // Hands the work's own target and weight back unchanged, so whatever the behaviour goals
      // left there stays in force.
      finish(w.targetX, w.targetY, w.heuristicWeight);
      return;
    case 'q':
      if (target == nullptr) return;
      VehicleGoalTeleport(w, v, target->x, target->y, 0);
      finish(target->x, target->y, kHeuristicWeight);
      return;
    case 's':
      // The collecting preparer may move the search target to the crate it chose.
      w.targetX = h.x;
      w.targetY = h.y;
      if (v->plan_flag) w.goalsSet = 0;
      CollectSearch(w, v, target, h.x, h.y, h.param1, v->plan_flag, h.param2);
      finish(w.targetX, w.targetY, kHeuristicWeight);
      return;
    default: return;  // no goal rule ('{' included): nothing is pushed
  }
  finish(h.x, h.y, kHeuristicWeight);
}

}  // namespace

void PrepareVehicleSearch(TSearchWork& w, PQMUnit vehicle) { prepare_vehicle(w, vehicle, false); }
void PrepareTwoModeSearch(TSearchWork& w, PQMUnit vehicle) { prepare_vehicle(w, vehicle, true); }

// Writes the hex itself as goal 0 even when it is taken, then offers rings around it as worse
// substitutes if the vehicle can't stand there. A target unit, if given, replaces the coordinates.
void VehicleGoalHexWithSubstitutes(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target) {
  if (target != nullptr) {
    x = target->x;
    y = target->y;
  }
  if (hex_out_of_map(x, y)) return;
  write_all_headings(w, x, y, 0);
  if (vehicle_can_stand(searcher, x, y)) return;
  // The count comes from the definitions; the limit of columns plus rows stops a large setting
  // from walking rings far outside the grid.
  const int32_t rings = std::min(Definitions.def_micrologic.subst_target_count, kSearchColumns + kSearchRows);
  for (int32_t r = 1; r <= rings; ++r) {
    const int64_t value = static_cast<int64_t>(r) * Definitions.def_micrologic.subst_target_incr;
    // With an increment of 20, ring 3 costs 60. The product is 64 bits wide so it can't overflow
    // before this test, and the rings end where a value would no longer count as a goal.
    if (value >= kNoGoal || value < 0) break;
    for_each_ring_hex(x, y, r, [&](int32_t hx, int32_t hy, int32_t) {
      // Lowering rather than writing keeps any better goal already on the hex.
      if (!hex_out_of_map(hx, hy)) lower_all_headings(w, hx, hy, static_cast<int32_t>(value));
    });
  }
}

void VehicleGoalMapArea(TSearchWork& w, int32_t area) {
  ForEachAreaHex(area, [&w](int32_t x, int32_t y) { write_all_headings(w, x, y, 0); });
}

// Makes goals of the hexes two steps out from an object's footprint, leaving one ring free
// between. For an object on one hex, 7 hexes are tagged and the 12 hexes of the second ring become
// goals. It expects freshly reset goals, since tagging overwrites slots 0 and 6, and it uses
// hexQueue and hexList as scratch space.
void VehicleGoalNextToFootprint(TSearchWork& w, PQMUnit object, int32_t value) {
  if (object == nullptr) return;
  if (object->kind == kKindPerson) {
    // A person inside something has no footprint of their own on the map, so the container is used
    // instead.
    if (const PQMUnit container = static_cast<const TQMHuman*>(object)->inside.get()) object = container;
  }
  if (!in_search_grid(object->x, object->y)) return;
  auto tag = [&w](const TPoint& h, uint8_t value) {
    w.set_vehicle_goal(h.x, h.y, 0, value);
    w.set_vehicle_goal(h.x, h.y, kAnyHeading, value);
  };
  // The footprint and the ring around it, tagged 254.
  std::vector<TPoint>& walked = w.hexQueue;
  walked.assign(1, TPoint{object->x, object->y});
  for (size_t i = 0; i < walked.size(); ++i) {
    const TPoint h = walked[i];
    tag(h, kFootprintTag);
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(h.x, h.y, d);
      if (!in_search_grid(n.x, n.y)) continue;
      tag(n, kFootprintTag);
      // The walk goes on only through hexes the object occupies; the ring is tagged but not walked
      // from, or the tags would spread without end.
      if (hex_occupant(n.x, n.y) == object && !in_list(walked, n)) walked.push_back(n);
    }
  }
  // The tagged hexes again: their untagged neighbours are the goals.
  std::vector<TPoint>& tagged = w.hexList;
  tagged.assign(1, TPoint{object->x, object->y});
  // The first hex must be marked as walked before the loop, or its neighbours would find it still
  // tagged 254 and add it again.
  tag(tagged[0], kWalkedTag);
  for (size_t i = 0; i < tagged.size(); ++i) {
    const TPoint h = tagged[i];
    for (int32_t d = 0; d < 6; ++d) {
      const TPoint n = hex_step(h.x, h.y, d);
      if (!in_search_grid(n.x, n.y)) continue;
      // 254 means tagged but not yet walked and 253 already walked, so each tagged hex joins the
      // list once. A neighbour that already has a goal is neither, and is passed over.
      const uint8_t g = w.vehicle_goal(n.x, n.y, 0);
      if (g == kFootprintTag) {
        tag(n, kWalkedTag);
        tagged.push_back(n);
      } else if (g == kNoGoal && !hex_out_of_map(n.x, n.y)) {
        write_all_headings(w, n.x, n.y, value);
      }
    }
  }
  // Removes the tags, which would otherwise be read as poor but real goals on the object and the
  // ring beside it.
  for (const TPoint& h : tagged) tag(h, kNoGoal);
}

void VehicleGoalAtEntrances(TSearchWork& w, PQMUnit searcher, PQMUnit building) {
  if (building == nullptr || building->kind != kKindBuilding) return;
  const auto* b = static_cast<const TQMBuilding*>(building);
  int32_t nearest = kNoDistance;
  for (const THexOffset& e : b->entrances.items) {
    const int32_t x = b->x + e.dx, y = b->y + e.dy;
    // The distance counts for entrances that get no goals as well, since it only decides whether
    // the search keeps exact headings.
    nearest = std::min(nearest, hex_distance(searcher->x, searcher->y, x, y));
    // An entrance counts only if a person could walk on its hex; the low three bits of the slope
    // are the direction handed to the cost.
    if (!hex_out_of_map(x, y) && HumanHexCost(x, y, map::Hex(x, y).slope & 7) != 0) VehicleGoalAroundHex(w, searcher, x, y, 0);
  }
  if (nearest != kNoDistance) exact_when_near(w, searcher, nearest);
}

// The vehicle stands in direction i from the hex with heading i, so its tail points at the hex. A
// two-hex vehicle's rear hex lies one behind its anchor: with the anchor 2 steps out, the rear is
// 1 step out, next to the hex, just as a footprint 3 vehicle would be.
void VehicleGoalAroundHex(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value) {
  const int32_t n = searcher->footprint == 3 ? 1 : 2;
  for (int32_t i = 0; i < 6; ++i) {
    const TPoint p = hex_step(x, y, i, n);
    if (!hex_out_of_map(p.x, p.y)) lower_heading(w, p.x, p.y, i, value);
  }
}

// Offers three places per heading, all with the tail towards the point and all d + 1 steps from
// it. For footprint 3 that is 2 steps: straight out at the given value, or one step out and then
// one to the left or right at 10 more.
void VehicleGoalPickup(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value) {
  exact_when_near(w, searcher, hex_distance(searcher->x, searcher->y, x, y));
  const int32_t d = searcher->footprint == 3 ? 1 : 2;
  for (int32_t i = 0; i < 6; ++i) {
    const TPoint straight = hex_step(x, y, i, d + 1);
    const TPoint q = hex_step(x, y, i, d);
    const TPoint left = hex_step(q.x, q.y, (i + 5) % 6), right = hex_step(q.x, q.y, (i + 1) % 6);
    if (!hex_out_of_map(straight.x, straight.y)) lower_heading(w, straight.x, straight.y, i, value);
    for (const TPoint& s : {left, right}) {
      if (!hex_out_of_map(s.x, s.y)) lower_heading(w, s.x, s.y, i, side_goal(value));
    }
  }
  w.goalsSet = 1;
}

void VehicleGoalTeleport(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value) {
  exact_when_near(w, searcher, hex_distance(searcher->x, searcher->y, x, y));
  for (int32_t i = 0; i < 6; ++i) {
    // The place lies opposite to heading i, so here the nose points at the hex, 2 steps ahead,
    // whatever the footprint.
    const TPoint p = hex_step(x, y, (i + 3) % 6, 2);
    if (!hex_out_of_map(p.x, p.y)) lower_heading(w, p.x, p.y, i, value);
  }
}

// Chooses places by what is served, mostly with the tail towards it. People and crates are served
// from e steps, footprint 3 vehicles from one step more, footprint 4 vehicles from a table of
// places, and buildings from a ring around them.
void VehicleGoalServe(TSearchWork& w, PQMUnit searcher, PQMUnit target, int32_t value) {
  if (searcher == nullptr || searcher->kind != kKindVehicle || target == nullptr) return;
  if (IsNearUnit(searcher, target)) w.nearPlanLimit = kNoPlanLimit;
  // The reach from the anchor back to the target: the longer vehicle needs one step more for its
  // rear hex.
  const int32_t e = searcher->footprint == 3 ? 2 : 3;
  const int32_t tx = target->x, ty = target->y;
  if (target->kind == kKindPerson || target->kind == kKindCrate) {
    for (int32_t i = 0; i < 6; ++i) {
      const TPoint p = hex_step(tx, ty, i, e);
      if (!hex_out_of_map(p.x, p.y)) lower_heading(w, p.x, p.y, i, value);
    }
  } else if (target->kind == kKindVehicle && target->footprint == 3) {
    for (int32_t i = 0; i < 6; ++i) {
      const TPoint p = hex_step(tx, ty, i, e + 1);
      if (!hex_out_of_map(p.x, p.y)) write_heading(w, p.x, p.y, i, value);
    }
  } else if (target->kind == kKindVehicle && target->footprint == 4) {
    if (searcher->footprint != 3 && searcher->footprint != 4) return;
    // The places are listed relative to the target and turned with its heading.
    const tshape& places = Definitions.def_shapes[searcher->footprint == 3 ? kServeShapeFootprint3 : kServeShapeFootprint4];
    // One heading for every place: away from the target as seen from where the searcher is now.
    const int32_t heading = (hex_direction(tx, ty, searcher->x, searcher->y) + 3) % 6;
    for (const THexOffset& item : places.items) {
      const TPoint p = place_shape_item(tx, ty, item.dx, item.dy, target->dir);
      if (!hex_out_of_map(p.x, p.y)) write_heading(w, p.x, p.y, heading, value);
    }
  } else if (target->kind == kKindBuilding) {
    const auto* b = static_cast<const TQMBuilding*>(target);
    tshape around = merge_shapes(b->tvar, b->ring);
    // The candidates form the ring just outside the building's shape and its own ring. A two-hex
    // vehicle takes the next ring out, which matches its longer reach e.
    tshape candidates = shape_ring(around);
    if (searcher->footprint == 4) candidates = shape_ring(merge_shapes(around, candidates));
    w.goalsSet = 1;
    for (const THexOffset& c : candidates.items) {
      const int32_t qx = tx + c.dx, qy = ty + c.dy;
      if (hex_out_of_map(qx, qy)) continue;
      for (int32_t j = 0; j < 6; ++j) {
        const TPoint rear = hex_step(qx, qy, (j + 3) % 6, e);
        // A heading is a goal only if the hex e steps behind the vehicle belongs to this very
        // building, so a place near a corner may allow some headings and not others.
        if (!hex_out_of_map(rear.x, rear.y) && hex_occupant(rear.x, rear.y) == target) write_heading(w, qx, qy, j, value);
      }
    }
  }
}

// Gives two places on the line in front of the building: nose towards it or tail towards it. With
// building direction 1 the headings are 4 and 1.
void VehicleGoalRecycle(TSearchWork& w, PQMUnit searcher, PQMUnit building, int32_t value) {
  if (searcher == nullptr || building == nullptr) return;
  if (IsNearUnit(searcher, building)) w.nearPlanLimit = kNoPlanLimit;
  const int32_t e = building->dir % 6;
  const TPoint facing = hex_step(building->x, building->y, e, kRecycleDistance);
  if (!hex_out_of_map(facing.x, facing.y)) lower_heading(w, facing.x, facing.y, (e + 3) % 6, value);
  // Facing away, a two-hex vehicle's anchor stands 5 steps out so that its rear hex is at 4.
  // Facing the building, the anchor is at 4 and the rear at 5, so the same two hexes are covered
  // either way.
  const TPoint away =
      hex_step(building->x, building->y, e, searcher->footprint == 4 ? kRecycleDistance + 1 : kRecycleDistance);
  if (!hex_out_of_map(away.x, away.y)) lower_heading(w, away.x, away.y, e, value);
}

// Goals improve with distance: the hex to flee from has the worst value and each ring is
// kFlightRingStep better than the one inside it. On a ring only the heading of the hex's own side
// gets a goal.
void VehicleGoalFleeFromHex(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t rings) {
  if (!hex_out_of_map(x, y)) write_all_headings(w, x, y, kFlightGoal);
  // One ring more than asked, and another for larger footprints: with rings 2, footprint 3 gets 3
  // and footprint 4 gets 4, unless the maximum is smaller.
  const int32_t n = std::min(rings + 1 + (searcher->footprint != 3 ? 1 : 0), kMaxVehicleFlightRings);
  for (int32_t r = 1; r <= n; ++r) {
    for_each_ring_hex(x, y, r, [&](int32_t hx, int32_t hy, int32_t side) {
      if (!hex_out_of_map(hx, hy)) lower_heading(w, hx, hy, side, kFlightGoal - kFlightRingStep * r);
    });
  }
}

// Describes the building as if it were to be placed now, only to learn its shape, then sets goals
// around that shape. In this task param1 is the building type and param2 its direction. Without a
// shape no goals are set.
void GoalBuildingSite(TSearchWork& w, PQMUnit searcher, const TQMTask& head) {
  tbuildingcreate site;
  site.head.placed = true;
  site.head.x = head.x;
  site.head.y = head.y;
  site.head.dir = head.param2;
  site.head.side = searcher->side;
  site.head.nation = searcher->nation;
  site.type = head.param1;
  int32_t error_code = 0;
  // A site refused for the units on it still reports its shape.
  can_create_building(site, true, error_code, false);
  if (site.has_shape && !site.shape.empty()) priprav_cil_zacouvej_k_shape(w, searcher, head.x, head.y, 0, site.shape);
}

// Sets goals on the k-th ring around a shape given relative to x, y. People may stand anywhere on
// the first ring; vehicles use the second or third and must have their tail towards the shape.
void priprav_cil_zacouvej_k_shape(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value,
                                  const tshape& shape) {
  // k is both the number of the ring and, for vehicles, the steps from the anchor back to the
  // site.
  int32_t k = 0;
  if (searcher != nullptr && searcher->kind == kKindPerson) {
    k = 1;
  } else if (searcher != nullptr && searcher->kind == kKindVehicle) {
    k = searcher->footprint == 3 ? 2 : 3;
  } else {
    foundation::AssertFail("priprav_cil_zacouvej_k_shape", kVehicleGoalsUnit, __LINE__);
  }
  if (shape.empty()) return;
  tshape covered = shape;
  tshape candidates = shape_ring(covered);
  // Each pass takes the last ring into the covered shape and moves one ring out; with k = 3 the
  // loop runs twice and ends on the third ring.
  for (int32_t i = 2; i <= k; ++i) {
    covered = merge_shapes(covered, candidates);
    candidates = shape_ring(covered);
  }
  if (k == 1) {
    // Only the first goals reset the arrays; a later call with goalsSet at 1 adds to them, and a
    // reset there would erase the earlier goals.
    if (w.goalsSet == 0) ResetHumanSearch(w);
    w.goalsSet = 1;
    for (const THexOffset& c : candidates.items) {
      if (!hex_out_of_map(x + c.dx, y + c.dy)) write_human_goal(w, x + c.dx, y + c.dy, value);
    }
    return;
  }
  if (w.goalsSet == 0) reset_vehicle_family(w, searcher);
  w.goalsSet = 1;
  const tshape& body = Definitions.def_shapes[searcher->footprint == 3 ? kBodyShapeFootprint3 : kBodyShapeLarger];
  // Shapes are stored as offsets from the site's origin, so map coordinates are made relative
  // before the lookup.
  auto in_site = [&](int32_t hx, int32_t hy) { return in_shape(shape_key(hx - x, hy - y), shape); };
  int32_t nearest = kNoDistance;
  for (const THexOffset& c : candidates.items) {
    const int32_t qx = x + c.dx, qy = y + c.dy;
    if (hex_out_of_map(qx, qy)) continue;
    // The body is placed with the vehicle's heading now, the same for every goal heading.
    const bool body_clear = std::none_of(body.items.begin(), body.items.end(), [&](const THexOffset& item) {
      const TPoint p = place_shape_item(qx, qy, item.dx, item.dy, searcher->dir);
      return in_site(p.x, p.y);
    });
    if (!body_clear) continue;
    for (int32_t j = 0; j < 6; ++j) {
      const TPoint rear = hex_step(qx, qy, (j + 3) % 6, k);
      // Of the six headings only those with a site hex exactly k steps behind remain, so the
      // vehicle ends with its tail to the site.
      if (!in_site(rear.x, rear.y)) continue;
      write_heading(w, qx, qy, j, value);
      nearest = std::min(nearest, hex_distance(searcher->x, searcher->y, qx, qy));
    }
  }
  // Only places that became goals count towards the distance, so a site without a usable place
  // doesn't change the search's precision.
  if (nearest != kNoDistance) exact_when_near(w, searcher, nearest);
}

}  // namespace simulation
