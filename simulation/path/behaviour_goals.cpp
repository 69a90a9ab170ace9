/*
 * Turns what a unit can do around it into goals on a goal map, where a lower value is more
 * attractive. PersonBehaviourGoals and VehicleBehaviourGoals walk the nearby objects, rate each
 * one, lay goals around it and at once record it as a candidate. The crate, unloading and flight
 * searches lay goals in the same way and also serve as steps of those two. All of them share
 * TSearchWork: goalsSet stays 0 until the first goal, which triggers the map's reset, and
 * foundCode, foundObject and bestOwnValue hold the best candidate so far.
 */
#include "simulation/path/behaviour_goals.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/activities.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/idle_step.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/path/person_goals.h"
#include "simulation/path/vehicle_goals.h"
#include "simulation/world_services.h"
#include "session/synchronised/session_values.h"

namespace simulation {

namespace {

// The two start values make the Record functions act differently. A person's map value is a byte,
// so it is below 1000 and the first candidate is always noted, even with no goal on the person's
// own hex. A vehicle starts at 255, so a candidate counts only if the vehicle already stands on a
// goal.
constexpr int32_t kPersonStartBest = 1000;
constexpr int32_t kVehicleStartBest = 255;
constexpr int32_t kTimidHealth = 500;
constexpr int32_t kUnderFireFactor = 100;
constexpr int32_t kFullAggressivity = 50;
constexpr int32_t kVehicleWithdrawHealth = 500;
constexpr int32_t kRepairedHealth = 1000;
constexpr int32_t kUnloadReach = 50;
constexpr int32_t kDepotMinHealth = 251;
constexpr int32_t kCrateNearPoint = 12;
constexpr int32_t kCrateNearUnit = 8;
constexpr int32_t kCrateDistanceCost = 15;
constexpr int32_t kCrateGoalCap = 250;
constexpr int32_t kCargoTenth = 10;
constexpr int32_t kFlightPull = 10;
constexpr int32_t kPersonFlight = 5;
constexpr int32_t kVehicleFlight = 7;
// A transport depot of this resource kind takes no unloading.
constexpr int32_t kDepotWithoutResource = 5;

// The job values of one behaviour search, indexed by task code.
struct TJobValues {
  // -1 means the job is not open to the unit, while 0 is a real value and the most attractive one.
  // Callers therefore test for >= 0.
  int32_t A = -1, h = -1, o = -1, r = -1, l = -1, C = -1, carry = -1;
};

bool is_specialist(PQMUnit o) {
  return is_person_of_class(o, {kClassEngineer, kClassMechanic, kClassScientist, kClassApeman, kClassApemanEngineer, kClassApemanKamikaze});
}

uint8_t side_option(const std::array<uint8_t, 9>& options, int32_t side) {
  // A side outside the table counts as having the option switched off.
  return side >= 0 && side < static_cast<int32_t>(options.size()) ? options[static_cast<size_t>(side)] : 0;
}

// The sight slot of the side sees the object.
bool seen_by_side(PQMUnit object, int32_t side) {
  const int32_t slot = sight_slot_of(side);
  return slot >= 0 && slot < kSideCount && object->seen[static_cast<size_t>(slot)] != 0;
}
bool hex_seen_by(int32_t x, int32_t y, int32_t side) {
  if (hex_out_of_map(x, y)) return false;
  const int32_t slot = sight_slot_of(side);
  return slot >= 0 && slot < kSideCount && map::SightCounter(x, y, slot) > 0;
}

bool is_two_mode_vehicle(PQMUnit v) {
  // The cast holds only for vehicles; lazy_reset checks the kind before it asks.
  const int32_t mt = static_cast<const TQMVehicle*>(v)->movement_type;
  return mt == kMoveSpecialWheels || mt == kMoveSpecialTracks;
}

// Resets the unit's goal map just before the search's first goal.
void lazy_reset(TSearchWork& w, PQMUnit unit) {
  // Later goals must add to the map, not wipe it, so only the first one of a search resets it. The
  // entry functions set goalsSet back to 0 to start anew.
  if (w.goalsSet != 0) return;
  if (unit->kind == kKindVehicle) {
    if (is_two_mode_vehicle(unit)) {
      ResetTwoModeSearch(w);
    } else {
      ResetVehicleSearch(w);
    }
  } else {
    ResetHumanSearch(w);
  }
  w.goalsSet = 1;
}

// A job value of 255 or more lays no goal: a goal map holds bytes, and the
// writers that write over any value would turn such a value into a goal.
bool lays_goal(int32_t value) { return value >= 0 && value < kNoGoal; }

bool head_is(PQMUnit unit, std::initializer_list<char> codes) {
  if (unit->tasks == nullptr) return false;
  return std::find(codes.begin(), codes.end(), unit->tasks->code) != codes.end();
}

bool inside_container(PQMUnit o) {
  return o->kind == kKindPerson && static_cast<const TQMHuman*>(o)->inside.get() != nullptr;
}
bool is_dismantling(PQMUnit o) { return o->kind == kKindBuilding && static_cast<const TQMBuilding*>(o)->dismantling; }
uint8_t res_kind_of(PQMUnit o) { return o->kind == kKindBuilding ? static_cast<const TQMBuilding*>(o)->res_kind : 0; }

TJobValues person_jobs(PQMUnit person) {
  TJobValues v;
  const int32_t t = human_class_type(person);
  // A class type outside the table leaves all jobs at -1, so such a person gets no work goals.
  if (t < 1 || t > kMaxClassTypes) return v;
  for (const TClassJob& job : class_job_list[static_cast<size_t>(t)]) {
    switch (job.code) {
      case 'A': v.A = job.value; break;
      case 'h': v.h = job.value; break;
      case 'o': v.o = job.value; break;
      case 'r': v.r = job.value; break;
      case 'l': v.l = job.value; break;
      case 'C': v.C = job.value; break;
      case '<': v.carry = job.value; break;
      default: break;
    }
  }
  return v;
}

// The urgency of helping an ally by its health; -1 none.
int32_t urgency(PQMUnit ally) {
  // The result is added to a job value, so a smaller number is more urgent. With l = 10, an ally
  // at health 300 gives 10 + 10 = 20 and one at 100 gives 10 + 5 = 15; a scientist below 250 adds
  // nothing.
  if (ally->health >= ally->maxhealth) return -1;
  if (ally->health >= 500) return 20;
  if (ally->health >= 250) return 10;
  if (ally->health < 0) return -1;
  return is_person_of_class(ally, {kClassScientist}) ? 0 : 5;
}

// The goals of one enemy for a person; a timid person only notes the best enemy it
// can fire at from where it stands.
void person_enemy(TSearchWork& w, PQMUnit person, PQMUnit q, const TJobValues& jobs, bool timid) {
  if (!timid) {
    const int32_t rc = TargetValue(person, q);
    // Dividing by 5 lets the job value weigh more than differences between targets: with A = 20
    // and a target value of 43 the goal is 20 + 8 = 28. A negative target value means the enemy is
    // passed over.
    if (rc < 0 || !lays_goal(jobs.A + rc / 5)) return;
    lazy_reset(w, person);
    FiringPositions(w, person, q->x, q->y, q, jobs.A + rc / 5);
    RecordCandidate(w, person, 'A', q);
    return;
  }
  if (!can_fire_at(person, q)) return;
  const int32_t rc = TargetValue(person, q);
  // Here the target value counts in full, so 20 and 43 make 63. No goal is laid;
  // PersonBehaviourGoals later weighs directBest against the best recorded goal.
  if (rc >= 0 && jobs.A + rc < w.directBest) {
    w.directBest = jobs.A + rc;
    w.directTarget = q;
  }
}

// Picks at most one helping job by the ally's kind and state, then checks separately whether goods
// can be fetched from it. d is the distance to the ally, and each job compares it with its own
// reach.
void person_ally(TSearchWork& w, PQMUnit person, PQMUnit q, const TJobValues& jobs, int32_t d) {
  const int32_t u = urgency(q);
  // This test comes first so that a building under construction is never treated as one to repair,
  // even when it is damaged or the person cannot build it.
  if (q->kind == kKindBuilding && q->activity == act_construction) {
    if (jobs.h >= 0 && can_construct(person, q) && d <= w.jobRadius + 1) {
      lazy_reset(w, person);
      GoalBuildingRing(w, q, jobs.h);
      RecordCandidate(w, person, 'h', q);
    }
  } else if (u >= 0) {
    if (is_living(q)) {
      if (jobs.l >= 0 && d <= w.jobRadius && lays_goal(jobs.l + u)) {
        lazy_reset(w, person);
        GoalNextToFootprint(w, q, jobs.l + u);
        RecordCandidate(w, person, 'l', q);
      }
    } else if (is_machine_vehicle(q)) {
      if (jobs.r >= 0 && d <= w.jobRadius + 1 && lays_goal(jobs.r + u)) {
        lazy_reset(w, person);
        GoalNextToFootprint(w, q, jobs.r + u);
        RecordCandidate(w, person, 'r', q);
      }
    } else if (q->kind == kKindBuilding) {
      if (jobs.o >= 0 && can_repair_building(person, nullptr) && d <= w.jobRadius + 2 && !is_dismantling(q) &&
          lays_goal(jobs.o + u)) {
        lazy_reset(w, person);
        GoalBuildingRing(w, q, jobs.o + u);
        RecordCandidate(w, person, 'o', q);
      }
    }
  } else if (q->kind == kKindBuilding && q->health == q->maxhealth) {
    // A building at full health has no urgency but may still need work; the plain job value is
    // used and the reach is the job radius, two hexes less than for a damaged one.
    if (jobs.o >= 0 && can_repair_building(person, q) && building_needs_repair(q, person) && d <= w.jobRadius &&
        lays_goal(jobs.o)) {
      lazy_reset(w, person);
      GoalBuildingRing(w, q, jobs.o);
      RecordCandidate(w, person, 'o', q);
    }
  }
  // Stands outside the chain above, so one depot can yield both a repair goal and a goods goal.
  // The person's own transport depot is left out, as fetching goods there would only undo a
  // delivery.
  if (jobs.carry >= 0 && can_carry(person) && q->kind == kKindBuilding && q->transport.get() != nullptr &&
      person->transport.get() != q && d <= w.jobRadius && depot_has_goods(q)) {
    lazy_reset(w, person);
    GoalBuildingEntrances(w, person, q);
    RecordCandidate(w, person, '<', q);
  }
}

// The crate search's running state (CratesSearch and its candidates).
struct TCrateScan {
  // x and y are the point searched around, which need not be the unit's hex. type can be widened
  // to 0 for a second pass while asked keeps the caller's wish. best is the smallest distance from
  // the point to a crate that got a goal.
  PQMUnit unit = nullptr;
  int32_t x = 0, y = 0;
  int32_t type = 0;       // the type looked for now
  int32_t asked = 0;      // the type the caller asked for
  bool nearFlag = false;
  bool seenHere = false;
  int32_t value = 0;
  int32_t count = 0;
  int32_t best = std::numeric_limits<int32_t>::max();
  PQMUnit result = nullptr;
};

bool CrateGoal(TSearchWork& w, PQMUnit unit, PQMUnit crate, int32_t x, int32_t y, int32_t value) {
  if (crate != nullptr) {
    // Without a planned task, a crate whose activity equals this unit's cislo is passed over.
    if (!unit->plan_flag && crate->activity == unit->cislo) return false;
    if (crate->CrateType == kCargoArtefact && !has_cargo_room(unit)) return false;
    x = crate->x;
    y = crate->y;
  }
  if (hex_out_of_map(x, y)) return false;
  const PQMUnit there = hex_occupant(x, y);
  // The hex is checked as well as the crate argument, because a caller may give only coordinates.
  // An artefact there needs room for ten times its stav1.
  if (there != nullptr && there->kind == kKindCrate && there->CrateType == kCargoArtefact &&
      !can_take_cargo(unit, kCargoTenth * there->stav1))
    return false;
  // Keeps far crates usable: 20 hexes from the point at 15 each make 300, which would not fit a
  // goal map, so 250 is laid instead.
  value = std::min(value, kCrateGoalCap);
  if (unit->kind == kKindPerson) {
    lazy_reset(w, unit);
    GoalNeighbours(w, x, y, value);
    RecordCandidate(w, unit, 'C', crate);
    return true;
  }
  if (unit->kind == kKindVehicle) {
    lazy_reset(w, unit);
    VehicleGoalPickup(w, unit, x, y, value);
    RecordCandidateVehicle(w, unit, 'C', crate);
    return true;
  }
  return false;
}

// Decides whether one crate qualifies and lays its goal. With nearFlag, goals grow dearer by 15
// per hex from the point; without it, all crates within 12 hexes cost the same and artefacts are
// left out.
void CrateCandidate(TSearchWork& w, TCrateScan& s, PQMUnit crate, int32_t ct) {
  const int32_t dP = hex_distance(crate->x, crate->y, s.x, s.y);
  const int32_t dU = hex_distance(crate->x, crate->y, s.unit->x, s.unit->y);
  if (!(ct == s.type || (s.type == 0 && ct != kCargoArtefact))) return;
  bool answered = false;
  if (s.nearFlag) {
    bool taken = dP <= kCrateNearPoint && (s.seenHere || s.type == 0);
    if (!taken) {
      // A crate far from the point can still qualify if it lies within 8 hexes of the unit with a
      // free line to it. The test uses asked, not type, so a widened second pass does not open
      // this way in.
      taken = s.asked == 0 && dU <= kCrateNearUnit && FreeLinePath(s.unit, s.unit->x, s.unit->y, crate->x, crate->y);
    }
    if (taken) answered = CrateGoal(w, s.unit, crate, 0, 0, s.value + kCrateDistanceCost * dP);
  } else if (ct != kCargoArtefact && dP <= kCrateNearPoint) {
    answered = CrateGoal(w, s.unit, crate, 0, 0, s.value);
  }
  if (!answered) return;
  ++s.count;
  // The strict comparison keeps the crate met first when two are equally far from the point.
  if (dP < s.best) {
    s.best = dP;
    s.result = crate;
  }
}

void crate_scan_step(TSearchWork& w, TCrateScan& s) {
  // A crate already in reach settles the scan: no other crate is looked at and count is not
  // raised.
  const PQMUnit c = crate_in_reach(s.unit, 0);
  if (c != nullptr && (s.type == 0 || c->CrateType == s.type)) {
    CrateGoal(w, s.unit, c, 0, 0, s.value);
    s.result = c;
    return;
  }
  const int32_t now = session::SessionValues.current_tick;
  for (const PQMUnit crate : WorldState.ArrivalList) {
    // A crate stays out of the search until its arrival tick has come, and after that until the
    // unit's side sees its hex.
    if (crate == nullptr || crate->kind != kKindCrate || crate->arrival_tick > now) continue;
    if (!hex_seen_by(crate->x, crate->y, s.unit->side)) continue;
    CrateCandidate(w, s, crate, crate->CrateType);
  }
}

// A leg of a line: the hexes from..to along one coordinate, walked only upwards.
template <class Hex>
bool leg_free(int32_t from, int32_t to, Hex&& hex_free) {
  if (to <= from) return true;
  for (int32_t i = from; i <= to; ++i) {
    if (!hex_free(i)) return false;
  }
  return true;
}

void DepotGoal(TSearchWork& w, PQMUnit unit, PQMUnit depot) {
  if (unit->kind == kKindPerson) {
    lazy_reset(w, unit);
    GoalBuildingEntrances(w, unit, depot);
    RecordCandidate(w, unit, 'v', depot);
    return;
  }
  if (unit->kind != kKindVehicle || (unit->footprint != 3 && unit->footprint != 4)) return;
  // A class-3 vehicle's depot goals go into the plain vehicle layout.
  if (unit->footprint == 3 && w.goalsSet == 0) {
    // goalsSet is raised here so that the lazy_reset below does nothing; otherwise it would choose
    // the two-mode layout for a vehicle with that movement type. If goals were laid earlier, their
    // layout is kept.
    ResetVehicleSearch(w);
    w.goalsSet = 1;
  }
  lazy_reset(w, unit);
  VehicleGoalAtEntrances(w, unit, depot);
  RecordCandidateVehicle(w, unit, 'v', depot);
}

// The unit carries one of the resource kinds 1..3 other than the depot's kind.
bool carries_other_resource(PQMUnit unit, int32_t depot_kind) {
  for (int32_t k = 1; k <= 3; ++k) {
    if (k != depot_kind && carries_cargo_type(unit, k)) return true;
  }
  return false;
}

}  // namespace

// Has to be called straight after the object's goals are laid. It reads the value on the unit's
// own hex, and when that has dropped below the best so far, the drop is credited to this object;
// on a tie the earlier one stays.
void RecordCandidate(TSearchWork& w, PQMUnit person, char code, PQMUnit object) {
  if (!in_search_grid(person->x, person->y)) return;
  const int32_t v = w.human_goal(person->x, person->y);
  if (v >= w.bestOwnValue) return;
  w.foundCode = code;
  w.foundObject = object;
  w.bestOwnValue = v;
}

void RecordCandidateVehicle(TSearchWork& w, PQMUnit vehicle, char code, PQMUnit object) {
  if (!in_search_grid(vehicle->x, vehicle->y)) return;
  // Vehicle goals are kept per heading, so the value is read for the direction the vehicle faces
  // now.
  const int32_t v = w.vehicle_goal(vehicle->x, vehicle->y, vehicle->dir % kAnyHeading);
  if (v >= w.bestOwnValue) return;
  w.foundCode = code;
  w.foundObject = object;
  w.bestOwnValue = v;
}

// Collects the person's jobs, attacks, crate work and flight in that order, and later steps may
// replace the result of earlier ones. A direct shot beats goals of higher value, and flight under
// fire overrides both.
void PersonBehaviourGoals(TSearchWork& w, PQMUnit person) {
  if (person == nullptr || person->kind != kKindPerson) return;
  TJobValues jobs = person_jobs(person);
  // These task codes narrow the work: '^' and 'a' leave attacking, healing and vehicle repair,
  // while '/' leaves vehicle repair alone.
  if (head_is(person, {'^', 'a'})) jobs.o = jobs.h = jobs.C = jobs.carry = -1;
  if (head_is(person, {'/'})) jobs = TJobValues{.r = jobs.r};
  w.goalsSet = 0;
  w.bestOwnValue = kPersonStartBest;
  w.directBest = kPersonStartBest;
  w.directTarget = nullptr;

  const int32_t side = person->side;
  const bool non_combat = is_specialist(person) && side_option(WorldState.run_away_non_combat, side) != 0;
  const bool switched = side_option(WorldState.run_away_wounded, side) != 0 || non_combat;
  const PQMUnit attacker = object_by_number(person->hit_by);
  // Being hit counts only if the side has one of the run-away options on and the attacker belongs
  // to another side.
  const bool under_fire = switched && attacker != nullptr && attacker->side != person->side;
  const bool timid = (person->health <= kTimidHealth || non_combat) &&
                     (multiplayer_game() || foundation::GameTables.PlayerSide == side);
  if (under_fire) {
    for (int32_t* v : {&jobs.A, &jobs.h, &jobs.o, &jobs.r, &jobs.l}) {
      // Pushes attack, healing and repair values out of the map's range: 3 becomes 300, which
      // lays_goal turns down, while 0 stays 0 and keeps its job. Jobs at -1 are skipped so that
      // they remain closed.
      if (*v >= 0) *v *= kUnderFireFactor;
    }
    jobs.C = jobs.carry = -1;
  }

  const auto* human = static_cast<const TQMHuman*>(person);
  // A timid person under fire skips all work, so goalsSet is still 0 below and the flight branch
  // is certain to run.
  if (!(under_fire && timid)) {
    // No job reaches past the attack reach or two hexes beyond the job radius.
    const int32_t reach = std::max(w.attackReach, w.jobRadius + 2);
    // The reach only preselects objects; each job tests the exact distance again. With an attack
    // reach of 10 and a job radius of 6, the walk covers max(10, 8) = 10.
    for_each_object_near(person->x, person->y, reach, [&](PQMUnit q) {
      if (q == nullptr || q->placed == 0 || q == person || inside_container(q) || q->activity == act_invisible) return;
      const int32_t d = object_distance(person, q);
      if (is_enemy(person, q)) {
        if (jobs.A >= 0 && (person->attack_type != kAttackKamikaze || human->aggressivity == kFullAggressivity) &&
            seen_by_side(q, side) && d <= w.attackReach)
          person_enemy(w, person, q, jobs, timid);
      } else if (is_ally(person, q)) {
        person_ally(w, person, q, jobs, d);
      }
    });
  }
  if (!under_fire && jobs.C >= 0 && side != 0 && can_carry(person)) {
    // Empty hands look for crates and carried resources look for a depot; a person carrying an
    // artefact does neither.
    if (human->cargo_kind == 0) {
      CratesSearch(w, person, nullptr, person->x, person->y, 0, false, jobs.C);
    } else if (human->cargo_kind != kCargoArtefact) {
      UnloadSearch(w, person, nullptr);
    }
  }
  // A scientist who has any goal keeps it, even if a direct shot would have the better value.
  if (!under_fire && w.directBest < w.bestOwnValue && !(human->class_ == kClassScientist && w.goalsSet != 0)) {
    w.directAttack = 1;
    w.foundObject = w.directTarget;
    w.foundCode = 'A';
  }
  if (under_fire && (person->health <= kTimidHealth || w.goalsSet == 0)) {
    // Gives a clean map even when FleeFromEnemies lays nothing, which happens when the danger
    // point is (0, 0).
    if (w.goalsSet == 0) ResetHumanSearch(w);
    if (own_vehicle_nearby(person)) {
      w.goalsSet = 0;
      w.targetX = w.targetY = 0;
    } else {
      FleeFromEnemies(w, person, attacker, 0, 0);
    }
    w.foundCode = '{';
    w.foundObject = nullptr;
    w.bestOwnValue = 0;
    // The hit is used up once answered, so it does not start the same flight again at the next
    // search.
    person->hit_by = 0;
    person->hit_tick = 0;
  }
}

// Tries four roles in order, and the first that fits ends the function: withdrawing, carrying
// cargo, working as a crane, fighting. A carrier or crane therefore never gets attack goals here,
// unless its head task is '^' or 'a', which skips both roles.
void VehicleBehaviourGoals(TSearchWork& w, PQMUnit vehicle, bool twoMode) {
  (void)twoMode;  // the layout follows the vehicle's movement type
  if (vehicle == nullptr || vehicle->kind != kKindVehicle) return;
  w.bestOwnValue = kVehicleStartBest;
  w.goalsSet = 0;
  if (vehicle_should_withdraw(vehicle)) {
    lazy_reset(w, vehicle);
    FleeFromEnemies(w, vehicle, object_by_number(vehicle->hit_by), 0, 0);
    w.foundCode = '{';
    w.foundObject = nullptr;
    vehicle->hit_by = 0;
    vehicle->hit_tick = 0;
    return;
  }
  const bool aggressive = head_is(vehicle, {'^', 'a'});
  const int32_t base = base_weapon(static_cast<const TQMVehicle*>(vehicle)->weapon);
  if (can_carry(vehicle) && !aggressive) {
    // Searches around the vehicle's own hex at value 0. With room left and no crate found,
    // CollectSearch stays at that hex and does not look for a depot.
    CollectSearch(w, vehicle, nullptr, vehicle->x, vehicle->y, 0, false, 0);
    for_each_object_near(vehicle->x, vehicle->y, w.jobRadius, [&](PQMUnit q) {
      if (q == nullptr || q->placed == 0 || q == vehicle || !is_ally(vehicle, q) || q->kind != kKindBuilding) return;
      if (q->transport.get() == nullptr || vehicle->transport.get() == q) return;
      if (object_distance(vehicle, q) > w.jobRadius || !depot_has_goods(q)) return;
      if (vehicle->footprint == 3 || vehicle->footprint == 4) {
        lazy_reset(w, vehicle);
        VehicleGoalAtEntrances(w, vehicle, q);
      }
      RecordCandidateVehicle(w, vehicle, '<', q);
    });
    return;
  }
  if ((base == kWeaponAmericanCrane || base == kWeaponRussianCrane) && !aggressive) {
    for_each_object_near(vehicle->x, vehicle->y, w.jobRadius + 2, [&](PQMUnit q) {
      if (q == nullptr || q->placed == 0 || q->kind != kKindBuilding || !is_ally(vehicle, q)) return;
      if (object_distance(vehicle, q) > w.jobRadius + 2) return;
      if (q->activity == act_construction) {
        if (!can_construct(vehicle, q)) return;
        lazy_reset(w, vehicle);
        // Building and repairing both get value 0, so neither is preferred and the way to them
        // decides.
        VehicleGoalServe(w, vehicle, q, 0);
        RecordCandidateVehicle(w, vehicle, 'h', q);
      } else if (q->health < kRepairedHealth && !is_dismantling(q) && can_repair_building(vehicle, q)) {
        lazy_reset(w, vehicle);
        VehicleGoalServe(w, vehicle, q, 0);
        RecordCandidateVehicle(w, vehicle, 'o', q);
      }
    });
    return;
  }
  if (vehicle->attack_range == 0 || is_noncombat_weapon(base) || base == kWeaponArabianSelfPropelledBomb) return;
  const int32_t side = vehicle->side;
  for_each_object_near(vehicle->x, vehicle->y, w.attackReach, [&](PQMUnit q) {
    if (q == nullptr || q->placed == 0 || q == vehicle || q->activity == act_invisible) return;
    if (!is_enemy(vehicle, q) || inside_container(q) || !seen_by_side(q, side)) return;
    if (object_distance(vehicle, q) > w.attackReach) return;
    const int32_t rc = TargetValue(vehicle, q);
    if (rc < 0) return;
    // A vehicle below health 500, other than chassis31, takes only enemies it can fire at from
    // where it stands.
    if (!is_chassis31(vehicle) && vehicle->health < kVehicleWithdrawHealth && !can_fire_at(vehicle, q)) return;
    lazy_reset(w, vehicle);
    VehicleFiringPositions(w, vehicle, q->x, q->y, q, rc / 5);
    RecordCandidateVehicle(w, vehicle, 'A', q);
  });
}

PQMUnit CratesSearch(TSearchWork& w, PQMUnit unit, PQMUnit crate, int32_t x, int32_t y, int32_t crateType,
                     bool nearFlag, int32_t value) {
  if (unit == nullptr) return nullptr;
  TCrateScan s;
  s.unit = unit;
  s.x = x;
  s.y = y;
  s.type = s.asked = crateType;
  s.nearFlag = nearFlag;
  s.value = value;
  s.seenHere = hex_seen_by(x, y, unit->side);
  if (!can_carry(unit)) return nullptr;
  // A crate named by the caller is used without a scan if its type fits; type 0 accepts anything
  // but an artefact.
  if (crate != nullptr &&
      (crate->CrateType == crateType || (crateType == 0 && crate->CrateType != kCargoArtefact))) {
    CrateGoal(w, unit, crate, 0, 0, value);
    return crate;
  }
  crate_scan_step(w, s);
  // With one candidate or none, a visible crate standing on the point itself widens the search to
  // other types. best carries over, so a crate from the second pass replaces the result only if it
  // is nearer to the point.
  if (s.count <= 1 && s.type != 0 && s.seenHere) {
    const PQMUnit there = hex_occupant(x, y);
    if (there != nullptr && there->kind == kKindCrate) {
      s.type = 0;
      crate_scan_step(w, s);
    }
  }
  return s.result;
}

// Tests two bent routes. From (3, 4) to (6, 8) it first takes x from 3 to 6 along y = 4, then y
// from 4 to 8 along x = 6; if a hex blocks that, it takes y first and x second.
bool FreeLinePath(PQMUnit searcher, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto free = [&](int32_t x, int32_t y) {
    return !hex_out_of_map(x, y) && HexMoveCost(searcher, x, y, 0) != 0;
  };
  const bool line_a = leg_free(x1, x2, [&](int32_t x) { return free(x, y1); }) &&
                      leg_free(y1, y2, [&](int32_t y) { return free(x2, y); });
  if (line_a) return true;
  return leg_free(y1, y2, [&](int32_t y) { return free(x1, y); }) &&
         leg_free(x1, x2, [&](int32_t x) { return free(x, y2); });
}

// Lays goals at every suitable depot but returns only the nearest, so the path search may end at
// another one. A depot named by the caller skips the suitability checks, except that it must not
// be under construction.
PQMUnit UnloadSearch(TSearchWork& w, PQMUnit unit, PQMUnit depot) {
  if (unit == nullptr) return nullptr;
  if (depot != nullptr && depot->activity != act_construction) {
    DepotGoal(w, unit, depot);
    return depot;
  }
  PQMUnit result = nullptr;
  int32_t nearest = std::numeric_limits<int32_t>::max();
  const auto consider = [&](PQMUnit q) {
    if (q == nullptr || q->placed == 0 || q == unit || q->side != unit->side || !is_depot_like(q)) return;
    if (unit->transport.get() == q || q->health < kDepotMinHealth || q->activity == act_construction) return;
    // A depot with a transport of its own takes only resources that differ from its kind: at kind
    // 2, a unit carrying just 2 is refused, and one carrying 1 and 2 is accepted.
    if (q->transport.get() != nullptr) {
      const int32_t kind = res_kind_of(q);
      if (kind == kDepotWithoutResource || !carries_other_resource(unit, kind)) return;
    }
    const int32_t d = object_distance(q, unit);
    if (!unit->plan_flag && d > kUnloadReach) return;
    DepotGoal(w, unit, q);
    if (d < nearest) {
      nearest = d;
      result = q;
    }
  };
  // A planned unloading takes a depot at any distance.
  if (unit->plan_flag) {
    for_each_table_object(consider);
  } else {
    for_each_object_near(unit->x, unit->y, kUnloadReach, consider);
  }
  return result;
}

// Chooses between gathering more and delivering. A unit with room for ten first looks for a crate;
// it turns to a depot when it has cargo and neither found a crate nor is to stay at the point.
void CollectSearch(TSearchWork& w, PQMUnit unit, PQMUnit crate, int32_t x, int32_t y, int32_t crateType,
                   bool nearFlag, int32_t param2) {
  if (unit == nullptr) return;
  PQMUnit found = nullptr;
  bool stay = false;
  if (can_take_cargo(unit, kCargoTenth)) {
    found = CratesSearch(w, unit, crate, x, y, crateType, nearFlag, 0);
    if (found != nullptr) {
      w.targetX = found->x;
      w.targetY = found->y;
    } else {
      w.targetX = x;
      w.targetY = y;
      // Staying needs a point on the map and param2 = 0; any other param2 sends a loaded unit to
      // unload when no crate turns up.
      stay = !hex_out_of_map(x, y) && param2 == 0;
    }
  }
  if (has_cargo(unit, false) && !((found != nullptr || stay) && can_take_cargo(unit, kCargoTenth))) {
    const PQMUnit depot = UnloadSearch(w, unit, nullptr);
    if (depot != nullptr) {
      w.targetX = depot->x;
      w.targetY = depot->y;
    }
  }
}

void FleeFromEnemies(TSearchWork& w, PQMUnit unit, PQMUnit attacker, int32_t x, int32_t y) {
  if (unit == nullptr) return;
  if (attacker != nullptr) {
    x = attacker->x;
    y = attacker->y;
  }
  // (0, 0) stands for no known danger, and nothing is laid then.
  if (x == 0 && y == 0) return;
  const int32_t dx = unit->x - x, dy = unit->y - y;
  // The main threat sets the base direction, and other armed enemies within 10 hexes add pulls
  // that fade with distance. For a unit at (20, 20) and an attacker at (17, 20), vx starts at 6;
  // an enemy at (16, 20), at distance 4, adds 4 x 6 = 24.
  int32_t vx = 2 * dx, vy = 2 * dy;
  // A pull against the attacker's own direction counts for nothing.
  auto along = [](int32_t c, int32_t d) { return (d > 0 && c < 0) || (d < 0 && c > 0) ? 0 : c; };
  for_each_object_near(unit->x, unit->y, kFlightPull, [&](PQMUnit q) {
    if (q == nullptr || q->placed == 0 || q->attack_range == 0 || q == attacker) return;
    if (!seen_by_side(q, unit->side) || !is_enemy(q, unit)) return;
    const int32_t d = hex_distance(q->x, q->y, unit->x, unit->y);
    if (d > kFlightPull) return;
    // In that example an enemy at (22, 20) would pull by -2 x 8 = -16, against dx = 3, so along
    // turns it into 0 and the unit is not driven back towards the attacker.
    vx += along((unit->x - q->x) * (kFlightPull - d), dx);
    vy += along((unit->y - q->y) * (kFlightPull - d), dy);
  });
  const int32_t k = unit->kind == kKindVehicle ? kVehicleFlight : kPersonFlight;
  // The vector's hex length scales the flight to k hexes, and a length of 0 needs its own branch
  // to avoid dividing by zero. A vector of (30, 0) with length 30 takes a person 30 x 5 / 30 = 5
  // hexes; multiplying first keeps the whole-number division from losing the direction.
  const int32_t g = hex_distance(0, 0, vx, vy);
  TPoint p{};
  if (g == 0) {
    // Nothing points anywhere: straight back, away from the unit's heading.
    p = hex_step(unit->x, unit->y, (unit->dir + 3) % 6, k);
  } else {
    p = {unit->x + vx * k / g, unit->y + vy * k / g};
  }
  lazy_reset(w, unit);
  if (unit->kind == kKindPerson) {
    GoalHexWithSubstitutes(w, unit, p.x, p.y);
  } else {
    VehicleGoalHexWithSubstitutes(w, unit, p.x, p.y);
  }
  w.targetX = p.x;
  w.targetY = p.y;
  w.goalsSet = 1;
}

}  // namespace simulation
