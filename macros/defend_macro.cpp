/*
 * Calls up a defence each time the registry has scanned: candidates are filed by what they can do,
 * then added step by step until their strength exceeds the wanted advantage over the registered
 * enemies. TDefendWork carries the lists, the enemies and the stop flag of one such tick through
 * collect and defend, while TMcDefend in the slot holds what lasts between ticks. Taking a unit
 * may run an event that ends the macro, so a take can set the stop flag, which halts the steps
 * after it. The takes must lie inside the bracket opened by McBeginTaking, which the tick closes
 * again.
 */
#include "macros/defend_macro.h"

#include <algorithm>
#include <array>
#include <vector>

#include "DUZA/script_values.h"
#include "macros/macro_constants.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "macros/registry_macro.h"
#include "map/model/line_of_fire.h"
#include "simulation/target_choice.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"
#include "simulation/upgrades.h"

namespace macros {

using session::kw;
using session::savestream;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

namespace {

// Groups are numbered from 1, as people_group returns them, so the arrays of lists have one more
// element and index 0 stays unused.
constexpr int32_t kGroups = 6;
// The detour a retraining stop may add to the way, in hexes.
constexpr int32_t kDetour = 25;
// A vehicle that drives to a place stops this many hexes in front of it.
constexpr int32_t kStopInFront = 5;

// The retraining a manning may ask for.
enum class TRetrain { none, soldier, armoury_soldier, mechanic };
// What kind of place a list holds.
enum class TPlaceKind { turret, bunker, armoury, driverless };

// The people group of a class: 1 soldiers, 2 specialists, 3 mechanics, 4
// engineers and scientists, 5 fighting apemen and warriors, 6 other apemen.
int32_t people_group(int32_t class_) {
  // 0 means that the class has no part in the defence: collect files such a person in no list.
  switch (class_) {
    case simulation::kClassSoldier: return 1;
    case simulation::kClassSniper:
    case simulation::kClassMortarMan:
    case simulation::kClassBazookaMan: return 2;
    case simulation::kClassMechanic: return 3;
    case simulation::kClassEngineer:
    case simulation::kClassScientist: return 4;
    case simulation::kClassDesertWarrior:
    case simulation::kClassApemanSoldier: return 5;
    case simulation::kClassApeman:
    case simulation::kClassApemanEngineer:
    case simulation::kClassApemanKamikaze: return 6;
    default: return 0;
  }
}

// A vehicle that can fight: a combined vehicle with a reach whose attack is no beam.
bool can_fight(PQMUnit o) {
  const TQMVehicle* v = simulation::vehicle_part(o);
  return v != nullptr && v->vehicle_type == simulation::kVehicleCombined && o->attack_range != 0 &&
         o->attack_type != simulation::kAttackHeavyBeam && o->attack_type != kAttackUnfitForDefence;
}

// Manual and remote control need a person, while computer and apeman control count as manned
// without one. An unmanned fighting vehicle in collect is therefore a manual or a remote one, or
// has a control not listed here.
bool is_manned(const TQMVehicle* v) {
  switch (v->control) {
    case simulation::kControlManual: return v->driver.get() != nullptr;
    case simulation::kControlRemote: return v->remote_driver.get() != nullptr;
    case simulation::kControlComputer:
    case simulation::kControlApeman: return true;
    default: return false;
  }
}

PQMUnit container_of(PQMUnit o) {
  const TQMHuman* p = simulation::person_part(o);
  return p != nullptr ? p->inside.get() : nullptr;
}

int32_t kind_of(PQMUnit o) { return simulation::building_kind_of(o); }

// The class is clamped to 0..99 before it is used as an index, so an odd class number reads an
// edge entry and not memory outside the table.
const simulation::tdefattack& class_attack(int32_t class_) {
  return simulation::Definitions.def_people.classes[static_cast<size_t>(std::clamp(class_, 0, 99))].attack[1];
}

// The soldier class of an armoury for its nation: snipers, mortar men or bazooka
// men in a barracks of a side that researched them, else soldiers.
int32_t armoury_soldier_class(PQMUnit armoury, int32_t side) {
  if (kind_of(armoury) != simulation::kBuildingBarracks) return simulation::kClassSoldier;
  // The nation is that of the building, not of the person sent there, while the technology is
  // looked up for the defending side.
  const int32_t nation = armoury->nation;
  if (nation == simulation::kNationAmerican && simulation::has_technology(side, simulation::kTechLaserSight))
    return simulation::kClassSniper;
  if (nation == simulation::kNationArabian && simulation::has_technology(side, simulation::kTechMortar))
    return simulation::kClassMortarMan;
  if (nation == simulation::kNationRussian && simulation::has_technology(side, simulation::kTechBazooka))
    return simulation::kClassBazookaMan;
  return simulation::kClassSoldier;
}

// The working state of one acting tick.
struct TDefendWork {
  int32_t index = 0, id = 0;
  TMcDefend* d = nullptr;
  const TMcRegistry* reg = nullptr;
  std::vector<PQMUnit> enemies;
  PQMUnit model = nullptr;  // the model soldier
  // The lists hold object numbers, indexed by people group. Inside means in a building or in a
  // vehicle that cannot fight; crews of fighting vehicles are in neither set.
  std::array<TMcIntArray, kGroups + 1> outside{}, inside{};
  // armoury_places holds an armoury's number once for each free place, so that man can handle one
  // person per entry.
  TMcIntArray fighting, driverless, no_operator, armed, empty_turrets, occupied_bunkers, empty_bunkers,
      occupied_armouries, armoury_places;
  bool stop = false;  // enough was reached, or the macro ended

  bool ended() const { return !McStillLive(index, id); }
};

bool reaches_enemy(const TDefendWork& w, PQMUnit o) {
  for (const PQMUnit e : w.enemies)
    if (simulation::CanAttackObject(o, e, o->attack_min_range, o->attack_range)) return true;
  return false;
}

// Whether a soldier of the class placed in the building would reach an enemy.
bool imagined_reaches(const TDefendWork& w, PQMUnit place, int32_t min_range, int32_t reach) {
  for (const PQMUnit e : w.enemies)
    if (map::HexInRange(place, e->x, e->y, min_range, reach)) return true;
  return false;
}

bool model_reaches_from_bunker(const TDefendWork& w, PQMUnit bunker) {
  // The model only tells that some person is there to man the bunker. The reach is that of the
  // soldier class plus the rifle upgrade plus 1: a range of 8 with an upgrade of 2 is tested as
  // 11. The minimum range comes from the bunker.
  if (w.model == nullptr) return false;
  const int32_t reach = class_attack(simulation::kClassSoldier).range +
                        simulation::upgrade_value(simulation::kUpgradeRifleRange, w.d->side) + 1;
  return imagined_reaches(w, bunker, bunker->attack_min_range, reach);
}

bool soldier_reaches_from_armoury(const TDefendWork& w, PQMUnit armoury) {
  // The reach is judged for the class the building would turn a person into, since man later sends
  // people here to be trained. Each upgrade counts just for its own class.
  const int32_t s = armoury_soldier_class(armoury, w.d->side);
  int32_t reach = class_attack(s).range + 1;
  if (s == simulation::kClassSoldier) reach += simulation::upgrade_value(simulation::kUpgradeRifleRange, w.d->side);
  if (s == simulation::kClassSniper) reach += simulation::upgrade_value(simulation::kUpgradeSniperRange, w.d->side);
  if (s == simulation::kClassBazookaMan)
    reach += simulation::upgrade_value(simulation::kUpgradeBazookaRange, w.d->side);
  return imagined_reaches(w, armoury, class_attack(s).min_range, reach);
}

bool usable(const TDefendWork& w, PQMUnit o) {
  return o != nullptr && McCanTake(w.index, o) && o->placed != 0 && o->side == w.d->side;
}

void collect(TDefendWork& w) {
  TMcDefend& d = *w.d;
  // A pass of its own, because the second pass needs the model to judge empty bunkers, and a
  // bunker may stand before the people in the candidate list.
  for (const TObjectRef& r : d.candidates) {
    const PQMUnit c = r.get();
    if (!usable(w, c) || !simulation::is_person(c)) continue;
    if (w.model == nullptr || c->attack_range > w.model->attack_range) w.model = c;
  }
  for (const TObjectRef& r : d.candidates) {
    const PQMUnit c = r.get();
    if (!usable(w, c) || !simulation::is_operational(c)) continue;
    // The tasks go before the unit is sorted, so even a candidate that is not called up afterwards
    // has lost what it was doing.
    simulation::ClearTasks(c);
    if (const TQMHuman* p = simulation::person_part(c)) {
      // A wounded person gets the way to the retreat place and is filed nowhere, which keeps the
      // later steps from picking him. Wounded vehicles are treated alike below.
      if (c->health < d.retreat_lives_people) {
        OrderMoveToPlace(c, d.retreat_area_people);
        continue;
      }
      const int32_t g = people_group(p->class_);
      if (g == 0) continue;
      const PQMUnit in = p->inside.get();
      // Someone sitting in a fighting vehicle is left out of both sets; he comes along through
      // take_crew when his vehicle is taken.
      if (in == nullptr) McIntArrayAdd(w.outside[static_cast<size_t>(g)], c->cislo);
      else if (simulation::is_building(in) || !can_fight(in)) McIntArrayAdd(w.inside[static_cast<size_t>(g)], c->cislo);
      continue;
    }
    if (const TQMVehicle* v = simulation::vehicle_part(c)) {
      if (!can_fight(c)) continue;
      if (c->health < d.retreat_lives_vehicles) {
        OrderMoveToPlace(c, d.retreat_area_vehicles);
        continue;
      }
      if (is_manned(v)) McIntArrayAdd(w.fighting, c->cislo);
      else if (v->control == simulation::kControlManual) McIntArrayAdd(w.driverless, c->cislo);
      else if (v->control == simulation::kControlRemote) McIntArrayAdd(w.no_operator, c->cislo);
      continue;
    }
    const TQMBuilding* b = simulation::building_part(c);
    if (b == nullptr || c->activity == simulation::act_construction) continue;
    const bool occupied = b->occupant_count > 0;
    switch (kind_of(c)) {
      case simulation::kBuildingBreastwork:
        if (occupied) {
          // Occupant places count from 1. For a manned breastwork the real first occupant's range
          // decides, not the imagined soldier's.
          const PQMUnit first = b->occupants[1].get();
          if (first != nullptr && reaches_enemy(w, first)) McIntArrayAdd(w.occupied_bunkers, c->cislo);
        } else if (model_reaches_from_bunker(w, c)) {
          McIntArrayAdd(w.empty_bunkers, c->cislo);
        }
        break;
      case simulation::kBuildingBunker:
        // The same building is a ready weapon when occupied and a place to man when empty. Out of
        // reach of the enemies it is left alone in both cases.
        if (reaches_enemy(w, c)) McIntArrayAdd(occupied ? w.armed : w.empty_turrets, c->cislo);
        break;
      case simulation::kBuildingTurret:
        if (reaches_enemy(w, c)) McIntArrayAdd(w.armed, c->cislo);
        break;
      case simulation::kBuildingArmoury:
      case simulation::kBuildingBarracks:
        if (!soldier_reaches_from_armoury(w, c)) break;
        if (occupied) McIntArrayAdd(w.occupied_armouries, c->cislo);
        // Five places per armoury: with 2 occupants the loop runs over 3, 4 and 5 and adds three
        // entries.
        for (int32_t place = b->occupant_count + 1; place <= 5; ++place) McIntArrayAdd(w.armoury_places, c->cislo);
        break;
      default: break;
    }
  }
}

void update_enough(TDefendWork& w) {
  // The advantage is a percentage and must be exceeded: with 150, a ratio of 2 gives 200 and is
  // enough; with 200 the same ratio is not.
  w.d->enough = McStrengthRatio(w.d->strength, w.reg->strength) * 100 > w.d->advantage ? 1 : 0;
}

void count(TDefendWork& w, PQMUnit o) {
  McAddStrength(w.d->strength, o);
  update_enough(w);
}

void count_place(TDefendWork& w, PQMUnit place, PQMUnit person, int32_t class_) {
  // Counts the person as already standing in the place with the class he is to have there,
  // although he has yet to get there. Without this, more people would be called up than needed.
  McAddStrengthImagined(w.d->strength, place, person, class_);
  update_enough(w);
}

// Takes the object (a taking event may end the macro: then the step stops).
void take(TDefendWork& w, PQMUnit o) {
  // Once stop is set, further calls do nothing, so a caller may go through a crew without testing
  // after every member.
  if (w.stop || o == nullptr) return;
  McTakeUnit(o);
  if (w.ended()) w.stop = true;
}

// A crew member: taken, and removed from its people list when it is filed.
void take_listed(TDefendWork& w, PQMUnit person) {
  if (person == nullptr) return;
  for (auto* lists : {&w.outside, &w.inside}) {
    for (TMcIntArray& list : *lists) {
      for (int32_t i = 1; i <= list.count; ++i) {
        if (list.at(i) != person->cislo) continue;
        // The last entry fills the gap, so the order of the list changes. at() counts from 1 and
        // items from 0. Left in the list, the person could be picked again for another place.
        list.items[static_cast<size_t>(i - 1)] = list.at(list.count);
        --list.count;
        take(w, person);
        return;
      }
    }
  }
  // A crew member sitting in a fighting vehicle is filed nowhere: a candidate
  // is taken with its vehicle all the same.
  if (McListHas(person->cislo, w.d->candidates) && McCanTake(w.index, person)) take(w, person);
}

// `McDefendTakeCrew`: a vehicle's driver, a building's occupants but the sixth.
void take_crew(TDefendWork& w, PQMUnit o) {
  if (const TQMVehicle* v = simulation::vehicle_part(o)) {
    take_listed(w, v->driver.get());
    return;
  }
  if (const TQMBuilding* b = simulation::building_part(o)) {
    // The occupants are copied before the first one is taken, since an event run by the taking
    // could change the building while the loop walks over it.
    std::vector<TObjectRef> crew;
    for (int32_t i = 1; i <= b->occupant_count && i <= simulation::kMaxOccupants; ++i)
      if (i != 6) crew.push_back(b->occupants[static_cast<size_t>(i)]);
    for (const TObjectRef& r : crew) take_listed(w, r.get());
  }
}

// The nearest registered enemy by hex distance, the first on equal distance.
PQMUnit nearest_enemy(const TDefendWork& w, simulation::TPoint from) {
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  for (const PQMUnit e : w.enemies) {
    const int32_t d = simulation::hex_distance(from.x, from.y, e->x, e->y);
    if (best == nullptr || d < best_distance) {
      best = e;
      best_distance = d;
    }
  }
  return best;
}

// The own building of one of the kinds that can act and makes the shortest way
// from f to h through it, when that way is less than the straight one plus the detour.
PQMUnit retraining_stop(const TDefendWork& w, simulation::TPoint f, simulation::TPoint h,
                        std::initializer_list<int32_t> kinds) {
  PQMUnit best = nullptr;
  // The limit starts at the straight way plus the detour and must be beaten. With 40 hexes
  // straight it is 65: a building with 30 + 34 = 64 is accepted, one with 65 is not. After that,
  // the shortest way wins.
  int32_t best_sum = simulation::hex_distance(f.x, f.y, h.x, h.y) + kDetour;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o->side != w.d->side || o->placed == 0 || !simulation::is_building_of_kind(o, kinds)) return;
    if (!simulation::can_act(o)) return;
    const int32_t sum = simulation::hex_distance(f.x, f.y, o->x, o->y) + simulation::hex_distance(o->x, o->y, h.x, h.y);
    if (sum < best_sum) {
      best = o;
      best_sum = sum;
    }
  });
  return best;
}

// The way a person takes to a place: its cost, its travel mode (0 walk, 1 drive
// to the stop and walk on, 2 drive all the way) and its retraining stop.
struct TTravel {
  bool possible = false;
  int32_t cost = 0, mode = 0;
  PQMUnit stop = nullptr;
};

// `McDefendTravelCost`.
TTravel travel(const TDefendWork& w, PQMUnit q, simulation::TPoint h, TRetrain retrain, int32_t group) {
  TTravel t;
  if (q->speed <= 0) return t;  // a person who cannot move is not sent
  const simulation::TPoint f = McStandingHex(q);
  const bool apeman = group == 5 || group == 6;
  // Groups 5 and 6 can be retrained only when the side has the technology tested here; without it
  // they get no stop and travel directly.
  const bool may_retrain = retrain != TRetrain::none &&
                           (!apeman || simulation::has_technology(w.d->side, simulation::kTechApeAggression));
  if (may_retrain) {
    switch (retrain) {
      case TRetrain::soldier:
        t.stop = retraining_stop(w, f, h, {simulation::kBuildingArmoury, simulation::kBuildingBarracks});
        break;
      case TRetrain::armoury_soldier:
        t.stop = retraining_stop(w, f, h, {simulation::kBuildingBarracks});
        // The barracks comes first because armoury_soldier_class can yield a specialist only
        // there; the armoury is the second choice and gives plain soldiers.
        if (t.stop == nullptr) t.stop = retraining_stop(w, f, h, {simulation::kBuildingArmoury});
        break;
      case TRetrain::mechanic:
        t.stop = retraining_stop(w, f, h, {simulation::kBuildingWorkshop, simulation::kBuildingFactory});
        break;
      default: break;
    }
  }
  const auto dist = [](simulation::TPoint a, simulation::TPoint b) { return simulation::hex_distance(a.x, a.y, b.x, b.y); };
  // Without a stop the first leg starts and ends at the same hex and costs nothing, so one formula
  // serves both cases.
  const simulation::TPoint d = t.stop != nullptr ? simulation::TPoint{t.stop->x, t.stop->y} : f;
  const int32_t walk = (dist(f, d) + dist(d, h)) * 100 / q->speed;
  t.possible = true;
  t.cost = walk;
  const PQMUnit vehicle = container_of(q);
  if (vehicle == nullptr || !simulation::is_vehicle(vehicle) || vehicle->speed <= 0) return t;
  // Driving costs 130 per hex over the vehicle's speed plus 50 for each leg, walking 100 per hex
  // over the person's. Over 40 hexes with no stop, a walker of speed 20 needs 200, while a vehicle
  // of speed 52 needs 100 + 50 = 150 and is chosen.
  const int32_t v1 = t.stop != nullptr ? dist(f, d) * 130 / vehicle->speed + 50 : 0;
  const int32_t v2 = dist(d, h) * 130 / vehicle->speed + 50;
  const int32_t mode1 = v1 + dist(d, h) * 100 / q->speed;
  const int32_t mode2 = v1 + v2;
  // On equal cost walking wins. Past this line at least one way of driving is cheaper, so if
  // walking still beats mode 1, mode 2 must be the one.
  if (walk <= mode1 && walk <= mode2) return t;
  if (mode2 < mode1 || walk < mode1) {
    t.mode = 2;
    t.cost = mode2;
  } else {
    t.mode = 1;
    t.cost = mode1;
  }
  return t;
}

// The hex kStopInFront hexes in front of a building or vehicle, by its heading.
simulation::TPoint in_front(PQMUnit o) { return simulation::hex_step(o->x, o->y, o->dir, kStopInFront); }

// `McDefendManOrders`: the person q to stop d (nil none) as class t (0 none), by
// travel mode m, into place p (nil none).
void man_orders(PQMUnit q, PQMUnit d, int32_t t, int32_t m, PQMUnit p) {
  const TQMHuman* person = simulation::person_part(q);
  const PQMUnit in = person != nullptr ? person->inside.get() : nullptr;
  const bool in_vehicle = in != nullptr && simulation::is_vehicle(in);
  // While the person sits in a vehicle the whole queue goes to the vehicle, and its old tasks are
  // cleared in place of his.
  const PQMUnit x = in_vehicle ? in : q;
  simulation::ClearTasks(x);
  if (in_vehicle && m == 0) OrderAppend(x, 'U');
  if (in != nullptr && simulation::is_building(in)) OrderAppend(x, 'u');
  // The steps form one queue, and their order is the order of the trip. In a vehicle with mode 2,
  // a stop, a new class and a place it reads M, U, e, !, u, E, M, U and then e for a building or E
  // for a vehicle. Mode 1 leaves out the second drive: M, U, e, !, u and then e or E.
  if (in_vehicle && d != nullptr && m >= 1) {
    const simulation::TPoint h = in_front(d);
    OrderAppend(x, 'M', nullptr, h.x, h.y);
    OrderAppend(x, 'U');
  }
  if (d != nullptr) {
    OrderAppend(x, 'e', d);
    if (t != 0 && person != nullptr && t != person->class_) OrderAppend(x, '!')->param1 = t;
    // He leaves the stop only when a place follows. With no place, as for an armoury that is
    // itself the goal, he stays inside.
    if (p != nullptr) OrderAppend(x, 'u');
    if (in_vehicle && m == 2) OrderAppend(x, 'E', in);
  }
  if (p != nullptr) {
    if (m == 2) {
      const simulation::TPoint h = in_front(p);
      OrderAppend(x, 'M', nullptr, h.x, h.y);
      OrderAppend(x, 'U');
    }
    OrderAppend(x, simulation::is_building(p) ? 'e' : 'E', p);
  }
}

// `McDefendFight`: the unit is taken and sent at the nearest enemy, a person of
// a non-fighting class by way of an armoury to become a soldier.
void fight(TDefendWork& w, PQMUnit u) {
  // Taken first, because the event may end the macro or remove the unit; orders given before it
  // could go to a unit the macro no longer holds.
  take(w, u);
  if (w.stop || u == nullptr) return;
  simulation::ClearTasks(u);
  const PQMUnit in = container_of(u);
  if (in != nullptr && simulation::is_building(in)) OrderAppend(u, 'u');
  const PQMUnit e = nearest_enemy(w, McStandingHex(u));
  if (e == nullptr) return;
  if (const TQMHuman* p = simulation::person_part(u)) {
    const int32_t c = p->class_;
    const bool fighter = c == simulation::kClassSoldier || c == simulation::kClassSniper ||
                         c == simulation::kClassMortarMan || c == simulation::kClassBazookaMan ||
                         c == simulation::kClassApemanSoldier;
    if (!fighter) {
      // The enemy's hex is the end of the way, so the armoury must lie within the detour between
      // the two. If none does, the person attacks with the class he has.
      const PQMUnit armoury = retraining_stop(w, McStandingHex(u), {e->x, e->y},
                                              {simulation::kBuildingArmoury, simulation::kBuildingBarracks});
      if (armoury != nullptr) {
        OrderAppend(u, 'e', armoury);
        const int32_t s = armoury_soldier_class(armoury, u->side);
        if (s != c) OrderAppend(u, '!')->param1 = s;
        // The visit to the armoury is the whole order for now; no attack is added behind it.
        return;
      }
    }
  }
  OrderAppend(u, 'a', nullptr, e->x, e->y);
}

// The value of a unit against the registered enemies (the sorts of stages 2 and 3).
int64_t value_against(const TDefendWork& w, PQMUnit o) {
  // Each strength component is weighted by the enemies' total in the same component: (2, 0, 5)
  // against totals (10, 4, 1) gives 20 + 0 + 5 = 25. The products are summed in 64 bits so that
  // large totals do not overflow.
  const std::array<int32_t, 3> c = McUnitStrength(o);
  int64_t v = 0;
  for (size_t i = 0; i < 3; ++i) v += static_cast<int64_t>(c[i]) * w.reg->strength.totals[i];
  return v;
}

// A stable exchange sort, highest value first.
void sort_by_value(const TDefendWork& w, TMcIntArray& list) {
  // The values are worked out once and swapped together with the numbers, so the two arrays must
  // stay in step. A vanished object counts 0. The strict comparison leaves equal values in the
  // order in which they were filed.
  std::vector<int64_t> value(static_cast<size_t>(list.count));
  for (int32_t i = 0; i < list.count; ++i) {
    const PQMUnit o = simulation::object_by_number(list.items[static_cast<size_t>(i)]);
    value[static_cast<size_t>(i)] = o != nullptr ? value_against(w, o) : 0;
  }
  for (int32_t i = 0; i < list.count; ++i)
    for (int32_t j = list.count - 1; j > i; --j)
      if (value[static_cast<size_t>(j)] > value[static_cast<size_t>(j - 1)]) {
        std::swap(value[static_cast<size_t>(j)], value[static_cast<size_t>(j - 1)]);
        std::swap(list.items[static_cast<size_t>(j)], list.items[static_cast<size_t>(j - 1)]);
      }
}

// list and position say where the person was found, so that man can take him out of that list. The
// position counts from 1 and holds only until the list is next changed.
struct TPick {
  PQMUnit person = nullptr;
  TMcIntArray* list = nullptr;
  int32_t position = 0;
  TTravel travel;
  int32_t class_ = 0;  // the class it is counted with
};

// `McDefendPickPerson`: the person of group g (0 any) in the round's lists with the
// lowest travel cost to the place, the first on equal cost.
TPick pick_person(TDefendWork& w, PQMUnit place, int32_t g, TRetrain retrain, bool outside_round) {
  TPick best;
  auto& lists = outside_round ? w.outside : w.inside;
  // The group that already has the wanted trade. Soldiers sent to a turret or mechanics to a
  // vehicle are not sent through a retraining stop.
  int32_t mode_class = 0;
  if (retrain == TRetrain::soldier || retrain == TRetrain::armoury_soldier) mode_class = 1;
  if (retrain == TRetrain::mechanic) mode_class = 3;
  for (int32_t group = 1; group <= kGroups; ++group) {
    if (g != 0 && group != g) continue;
    // When anyone may man a bunker with retraining, the two apeman and warrior groups are passed
    // over altogether.
    if (g == 0 && retrain == TRetrain::armoury_soldier && group >= 5) continue;
    const TRetrain applied = (group <= 4 && group != mode_class) ? retrain : TRetrain::none;
    TMcIntArray& list = lists[static_cast<size_t>(group)];
    for (int32_t i = 1; i <= list.count; ++i) {
      const PQMUnit q = simulation::object_by_number(list.at(i));
      if (q == nullptr) continue;
      const TTravel t = travel(w, q, {place->x, place->y}, applied, group);
      // An equal cost does not replace the earlier find, so lower groups and earlier entries win
      // ties.
      if (!t.possible || (best.person != nullptr && t.cost >= best.travel.cost)) continue;
      best.person = q;
      best.list = &list;
      best.position = i;
      best.travel = t;
      // The present class, unless a stop was found on the way; then the class he will leave the
      // stop with is the one whose strength is counted.
      best.class_ = simulation::human_class(q);
      if (t.stop != nullptr && applied == TRetrain::soldier) best.class_ = simulation::kClassSoldier;
      if (t.stop != nullptr && applied == TRetrain::armoury_soldier)
        best.class_ = armoury_soldier_class(t.stop, w.d->side);
      if (t.stop != nullptr && applied == TRetrain::mechanic) best.class_ = simulation::kClassMechanic;
    }
  }
  return best;
}

// `McDefendMan`: the places of the list manned with people of group g.
void man(TDefendWork& w, TMcIntArray& places, TPlaceKind kind, int32_t g, bool outside_round) {
  if (w.stop) return;
  TRetrain retrain = TRetrain::none;
  // Retraining is considered only in the round for anyone (g is 0) and only when the matching
  // option is on. In the rounds for one group people go as they are.
  if (g == 0 && kind == TPlaceKind::turret && w.d->change_to_soldiers) retrain = TRetrain::soldier;
  if (g == 0 && kind == TPlaceKind::bunker && w.d->change_to_soldiers) retrain = TRetrain::armoury_soldier;
  if (g == 0 && kind == TPlaceKind::driverless && w.d->change_to_mechanics) retrain = TRetrain::mechanic;
  int32_t processed = 0;
  for (int32_t i = 1; i <= places.count && !w.stop; ++i) {
    const PQMUnit place = simulation::object_by_number(places.at(i));
    if (place == nullptr) {
      ++processed;
      continue;
    }
    TPick pick = pick_person(w, place, g, kind == TPlaceKind::armoury ? TRetrain::none : retrain, outside_round);
    // The search covers the whole round's lists, so when it finds nobody for this place the
    // remaining places are not tried.
    if (pick.person == nullptr) break;
    ++processed;
    // Removed before the taking, by moving the last entry into the gap, so that the next place
    // cannot pick the same person.
    pick.list->items[static_cast<size_t>(pick.position - 1)] = pick.list->at(pick.list->count);
    --pick.list->count;
    // References are kept over the taking, because its event may remove the person or the place;
    // both are checked before orders are given.
    const TObjectRef person(pick.person), at(place);
    take(w, pick.person);
    if (w.stop || person.get() == nullptr || at.get() == nullptr) break;
    if (kind == TPlaceKind::armoury) {
      // The armoury itself is the stop and there is no further place: the person walks in, becomes
      // a soldier and remains there.
      man_orders(pick.person, place, simulation::kClassSoldier, 0, nullptr);
      count_place(w, place, pick.person, simulation::kClassSoldier);
    } else {
      man_orders(pick.person, pick.travel.stop, pick.travel.stop != nullptr ? pick.class_ : 0, pick.travel.mode, place);
      count_place(w, place, pick.person, pick.class_);
    }
    // Stopping here makes the remaining man calls return at once, so no more people are drawn in
    // than the advantage asks for.
    if (w.d->enough) w.stop = true;
  }
  McIntArrayClear(places);
  (void)processed;
}

// The defence step after the collection; it stops when enough is set.
void defend(TDefendWork& w) {
  TMcDefend& d = *w.d;
  // The lists are copied as references before a loop takes anyone: taking a crew reorders the
  // people lists, and an object may vanish meanwhile.
  const auto objects = [](const TMcIntArray& list) {
    std::vector<TObjectRef> refs;
    for (int32_t i = 1; i <= list.count; ++i) refs.push_back(McRefOf(list.at(i)));
    return refs;
  };
  // 1. Fortifications, bunkers and armouries already manned.
  for (const TObjectRef& r : objects(w.armed)) {
    if (w.stop) return;
    if (const PQMUnit o = r.get()) {
      count(w, o);
      take(w, o);
      if (!w.stop && r.get() != nullptr) take_crew(w, r.get());
    }
  }
  for (const TMcIntArray* list : {&w.occupied_bunkers, &w.occupied_armouries}) {
    for (const TObjectRef& r : objects(*list)) {
      if (w.stop) return;
      if (const PQMUnit o = r.get()) {
        count(w, o);
        take_crew(w, o);
      }
    }
  }
  // stop is tested first on purpose: when it is set, the macro may have ended and its record d may
  // be gone.
  if (w.stop || d.enough) return;
  // 2. Fighting vehicles, the most valuable against these enemies first.
  sort_by_value(w, w.fighting);
  for (const TObjectRef& r : objects(w.fighting)) {
    if (w.stop) return;
    const PQMUnit o = r.get();
    if (o == nullptr) continue;
    // The order to attack precedes the counting, as the unit must have survived its taking before
    // its strength is added.
    fight(w, o);
    if (w.stop || r.get() == nullptr) return;
    count(w, o);
    take_crew(w, o);
    if (d.enough) return;
  }
  // 3. The places still to man, the same order.
  sort_by_value(w, w.empty_turrets);
  sort_by_value(w, w.driverless);
  // 4. Soldiers and specialists to their places, mechanics to the vehicles.
  for (const bool out : {true, false}) {
    man(w, w.empty_turrets, TPlaceKind::turret, 1, out);
    man(w, w.empty_bunkers, TPlaceKind::bunker, 2, out);
    man(w, w.armoury_places, TPlaceKind::armoury, 2, out);
    man(w, w.empty_turrets, TPlaceKind::turret, 2, out);
    man(w, w.empty_bunkers, TPlaceKind::bunker, 1, out);
    man(w, w.armoury_places, TPlaceKind::armoury, 1, out);
    man(w, w.driverless, TPlaceKind::driverless, 3, out);
  }
  // 5. Anyone to the vehicles and places left.
  for (const bool out : {true, false}) {
    man(w, w.driverless, TPlaceKind::driverless, 0, out);
    man(w, w.empty_turrets, TPlaceKind::turret, 0, out);
    man(w, w.empty_bunkers, TPlaceKind::bunker, 0, out);
    man(w, w.armoury_places, TPlaceKind::armoury, 0, out);
  }
  if (w.stop) return;
  // 6. The rest straight at the enemy.
  const std::pair<bool, int32_t> order[] = {{true, 5},  {true, 2},  {true, 1},  {false, 5}, {false, 2}, {false, 1},
                                            {true, 6},  {true, 3},  {true, 4},  {false, 6}, {false, 3}, {false, 4}};
  for (const auto& [out, group] : order) {
    for (const TObjectRef& r : objects((out ? w.outside : w.inside)[static_cast<size_t>(group)])) {
      const PQMUnit o = r.get();
      if (o == nullptr) continue;
      fight(w, o);
      if (w.stop || r.get() == nullptr) return;
      count(w, o);
      if (d.enough) return;
    }
  }
}

void apply_options(TMcDefend& d, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& e : options.Items()) {
    if (e.tag != duza::kVarList) {
      const int32_t n = duza::var_to_int(e);
      // A bare number switches an option on and its negative switches it off. Other bare numbers
      // are ignored, as are pairs with an unknown option or fewer than two items.
      if (n == kDefendChangeToSoldiers || n == -kDefendChangeToSoldiers) d.change_to_soldiers = n > 0 ? 1 : 0;
      if (n == kDefendChangeToMechanics || n == -kDefendChangeToMechanics) d.change_to_mechanics = n > 0 ? 1 : 0;
      continue;
    }
    const auto pair = e.Items();
    if (pair.size() < 2) continue;
    const duza::TDuzaVar& value = pair[1];
    switch (duza::var_to_int(pair[0])) {
      case kDefendAdvantage: d.advantage = duza::var_to_int(value); break;
      case kOptAreaDontLeave: McTargetFromValue(d.area_dont_leave, value); break;
      case kOptRetreatLivesPeople: d.retreat_lives_people = duza::var_to_int(value); break;
      case kOptRetreatLivesVehicles: d.retreat_lives_vehicles = duza::var_to_int(value); break;
      case kOptRetreatAreaPeople: McTargetFromValue(d.retreat_area_people, value); break;
      case kOptRetreatAreaVehicles: McTargetFromValue(d.retreat_area_vehicles, value); break;
      default: break;
    }
  }
}

}  // namespace

int32_t McDefendCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options) {
  TMcRegistry* reg = McRegistryOf(registry);
  // Checked before a slot is allocated, so a wrong registry number leaves no slot in use.
  if (reg == nullptr) return -1;
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  TMcSlot& slot = McSlot(McSlotOf(number));
  slot.id = number;
  slot.kind = kMcDefend;
  slot.importance = static_cast<int8_t>(importance);
  slot.defend = std::make_unique<TMcDefend>();
  TMcDefend& d = *slot.defend;
  d.number = number;
  d.registry_number = registry;
  // bound records that this macro is counted in the registry's defend_users; McDefendClose takes
  // it off again only when bound is set.
  d.bound = true;
  ++reg->defend_users;
  d.side = reg->side;
  if (units.tag == duza::kVarList) {
    // Candidates are only noted here; units are taken when the registry has scanned. Those of
    // another side than the registry's or not placed are left out.
    for (const duza::TDuzaVar& item : units.Items()) {
      const PQMUnit o = simulation::object_by_number(duza::var_to_int(item));
      if (o == nullptr || o->placed == 0 || o->side != d.side) continue;
      d.candidates.push_back(TObjectRef(o));
    }
  }
  apply_options(d, options);
  return number;
}

void McDefendTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (!slot.defend) return;
  // The number is copied because the event for a lost registry is raised after the slot has been
  // closed.
  const int32_t own = slot.id;
  TMcDefend& d = *slot.defend;
  const TMcRegistry* reg = McRegistryOf(d.registry_number);
  if (reg == nullptr) {
    Close_mc(own);
    McRaise(kEventMcDone, own, kMcDoneKilledByReg);
    return;
  }
  // Acting only at this value keeps the defence to one run per scan of the registry.
  if (reg->countdown != 1) return;
  // Copied before the bracket opens, because the slot's own list cannot be relied on once a
  // handler has ended the macro.
  const TMcList held_before = slot.units;
  McBeginTaking(index);
  TDefendWork w;
  w.index = index;
  w.id = own;
  w.d = &d;
  w.reg = reg;
  if (reg->strength.sum > 0) {
    for (const int32_t n : reg->registered)
      if (const PQMUnit e = simulation::object_by_number(n)) w.enemies.push_back(e);
    // Strength is summed from zero in each run, or units counted in the last one would make the
    // defence look strong enough.
    McClearStrength(d.strength);
    d.enough = 0;
    collect(w);
    defend(w);
  }
  if (w.ended()) {
    // A handler ended the macro inside its bracket: the bracket closes here and
    // what it held before goes back to its macros.
    if (Macros.taking_slot == index) Macros.taking_slot = -1;
    for (const TObjectRef& r : held_before)
      if (const PQMUnit o = r.get(); o != nullptr && o->mc_commands == 0) McReleaseUnit(o);
    return;
  }
  McEndTaking(index);
}

void McDefendClose(int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (!slot.defend) return;
  // The registry may be gone before its user, so it is looked up again before the count is
  // lowered. With the record reset below, a second call does nothing.
  if (slot.defend->bound)
    if (TMcRegistry* reg = McRegistryOf(slot.defend->registry_number)) --reg->defend_users;
  slot.defend.reset();
}

void McDefendSave(savestream& s, int32_t index) {
  // The slot must hold a defend record here; unlike the tick and the close, this does not test for
  // it.
  const TMcDefend& d = *McSlot(index).defend;
  s.sl_write_line(kw::IDENT, {d.number});
  s.sl_write_line(kw::SIDE, {d.side});
  s.sl_write_line(kw::REGID, {d.registry_number});
  if (!d.candidates.empty()) {
    s.sl_write_line(kw::UNITS, {McListLength(d.candidates)});
    for (const TObjectRef& r : d.candidates) s.sl_write_int(r.number);
    s.sl_write_eoln();
  }
  McSaveStrength(s, d.strength);
  s.sl_write_keyword(kw::ENOUGH);
  s.sl_write_bool(d.enough != 0);
  s.sl_write_eoln();
  s.sl_write_line(kw::ADVANTAGE, {d.advantage});
  s.sl_write_keyword(kw::CHANGE_TO_SOLDIERS);
  s.sl_write_bool(d.change_to_soldiers != 0);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::CHANGE_TO_MECHANICS);
  s.sl_write_bool(d.change_to_mechanics != 0);
  s.sl_write_eoln();
  McSaveTargetKw(s, kw::AREA_DONT_LEAVE, d.area_dont_leave);
  McSaveTargetKw(s, kw::AREA_RETREAT_PEOPLE, d.retreat_area_people);
  McSaveTargetKw(s, kw::AREA_RETREAT_VEHICLES, d.retreat_area_vehicles);
  s.sl_write_line(kw::RETREAT_LIVES_PEOPLE, {d.retreat_lives_people});
  s.sl_write_line(kw::RETREAT_LIVES_VEHICLES, {d.retreat_lives_vehicles});
}

void McDefendLoad(savestream& s, int32_t index) {
  // The record is built aside and moved into the slot only at the end of the block, so an
  // exception on the way leaves the slot as it was and frees the record.
  auto record = std::make_unique<TMcDefend>();
  TMcDefend& d = *record;
  // A zeroed record: what the file does not say stays 0.
  d.advantage = d.retreat_lives_people = d.retreat_lives_vehicles = 0;
  d.change_to_soldiers = d.change_to_mechanics = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: d.number = s.sl_read_int(); break;
      case kw::SIDE: d.side = s.sl_read_int_in(0, simulation::kSideCount - 1, "Defended side"); break;
      case kw::REGID:
        d.registry_number = s.sl_read_int();
        // True only when the registry is already live at this moment, so registries have to be
        // loaded before the macros that defend against them.
        d.bound = McRegistryOf(d.registry_number) != nullptr;
        break;
      case kw::UNITS: {
        const int32_t n = McReadCount(s, kMcListCapacity, "Defend candidate");
        d.candidates.clear();
        for (int32_t i = 0; i < n; ++i) d.candidates.push_back(McRefOf(McReadObjectNumber(s)));
        break;
      }
      case kw::STRENGTH: McLoadStrength(s, d.strength); break;
      case kw::ENOUGH: d.enough = s.sl_read_bool() ? 1 : 0; break;
      case kw::ADVANTAGE: d.advantage = s.sl_read_int(); break;
      case kw::CHANGE_TO_SOLDIERS: d.change_to_soldiers = s.sl_read_bool() ? 1 : 0; break;
      case kw::CHANGE_TO_MECHANICS: d.change_to_mechanics = s.sl_read_bool() ? 1 : 0; break;
      case kw::AREA_DONT_LEAVE: McLoadTarget(s, d.area_dont_leave); break;
      case kw::AREA_RETREAT_PEOPLE: McLoadTarget(s, d.retreat_area_people); break;
      case kw::AREA_RETREAT_VEHICLES: McLoadTarget(s, d.retreat_area_vehicles); break;
      case kw::RETREAT_LIVES_PEOPLE: d.retreat_lives_people = s.sl_read_int(); break;
      case kw::RETREAT_LIVES_VEHICLES: d.retreat_lives_vehicles = s.sl_read_int(); break;
      case kw::END_OF_SPECS:
        McSlot(index).defend = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
