/*
 * Runs a group of people and cranes that heals people and repairs vehicles and buildings. In an
 * acting tick McRepairTick fills a TRepairWork: collect sorts repairers, workplaces and patients,
 * McRepairBudgets turns summed urgencies into head counts per role, rank orders the patients, and
 * assign pairs them with the best scoring repairers and gives the orders. Then take_patients and
 * send_patients bring the patients under the macro and into the gathering areas. Taking a unit can
 * end this macro, and its record may go with it, so w.stop is tested after a take before w.r is
 * read again. The three urgency functions share one convention: 0 means no patient.
 */
#include "macros/repair_macro.h"

#include <algorithm>
#include <span>
#include <vector>

#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "DUZA/script_values.h"
#include "macros/macro_orders.h"
#include "macros/macro_slots.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/object_predicates.h"
#include "simulation/task_list.h"

namespace macros {

using session::kw;
using session::savestream;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

namespace {

// Every ninth tick the macro acts.
constexpr int32_t kActingPeriod = 9;
// A hit counts as recent for this many ticks.
constexpr int32_t kRecentHit = 175;
// Hexes around a patient in which a hit friend or an armed enemy makes it unsafe.
constexpr int32_t kFriendHitRadius = 10, kEnemyRadius = 15;
// Once the ranked list holds this many patients, rank inserts no more.
constexpr int32_t kRankedCapacity = 300;
// How many health limits follow the LIMITS keyword; the loader refuses a different count.
constexpr int32_t kLimitCount = 3;
// Each pass of assign walks the ranked patients again, so a patient can get a further repairer
// while the budget lasts.
constexpr int32_t kAssignPasses = 4;
// The cranes: vehicles with these base weapons.
constexpr int32_t kCraneWeapon = simulation::kWeaponAmericanCrane, kHeavyCraneWeapon = simulation::kWeaponRussianCrane;
// The selectors of the saved areas.
constexpr int32_t kSavedPeopleArea = 1, kSavedVehicleArea = 2, kSavedRepairVehicles = 3,
                  kSavedCaptureVehicles = 4, kSavedRepairBuildings = 5, kSavedCaptureBuildings = 6;

// The repair kinds of a score.
constexpr int32_t kHealInArea = 1, kHealWhereItIs = 2, kRepairInArea = 3, kRepairWhereItIs = 4,
                  kRepairBuilding = 5;

// Clamps instead of wrapping: 40000 becomes 32767 and not a negative number, which could be
// mistaken for an unset area.
int16_t short_value(const duza::TDuzaVar& v) {
  return static_cast<int16_t>(std::clamp(duza::var_to_int(v), -32768, 32767));
}

bool friendly(int32_t side, PQMUnit o) { return o->side == side || simulation::attitude(side, o->side) == 1; }

// The value -1 stands for an area that was not given.
bool area_set(int32_t area) { return area != -1; }

// *Inside an area*: the number is an area of the map, the object is on it and its hex belongs to it.
bool inside_area(PQMUnit o, int32_t area) {
  if (o == nullptr || area < 1) return false;
  // A person inside something is judged by the vehicle or building around him when it comes to
  // being on the map; the place test below still gets the person himself.
  const PQMUnit standing = [o]() {
    const TQMHuman* p = simulation::person_part(o);
    const PQMUnit in = p != nullptr ? p->inside.get() : nullptr;
    return in != nullptr ? in : o;
  }();
  if (standing->placed == 0) return false;
  McTarget place;
  place.kind = kPlaceArea;
  place.area = area;
  return McTargetContains(o, place);
}

bool is_crane(PQMUnit o) {
  if (!simulation::is_vehicle(o)) return false;
  const int32_t w = simulation::object_base_weapon(o);
  return w == kCraneWeapon || w == kHeavyCraneWeapon;
}

// A hit_tick of 0 means no hit at all. A hit in tick 1000 counts as recent up to and including
// tick 1175.
bool recently_hit(PQMUnit o) {
  return o->hit_tick != 0 && session::SessionValues.current_tick - o->hit_tick <= kRecentHit;
}

// One patient of the ranked list.
struct TRanked {
  int32_t object = 0, urgency = 0;
};

// The working state of one acting tick.
struct TRepairWork {
  // Copies of the slot index and macro number, so that ended() can be asked even when the record
  // behind r is gone.
  int32_t index = 0, id = 0;
  TMcRepair* r = nullptr;
  TMcIntArray people, cranes, depots, factories, labs;
  TMcIntArray people_patients, vehicle_patients, building_patients, found;
  // Parallel to the three patient lists: the patient at position i, counted from 1, has its
  // urgency at i - 1.
  std::vector<int32_t> people_urgency, vehicle_urgency, building_urgency;
  int32_t people_sum = 0, vehicle_sum = 0, building_sum = 0;
  // First the numbers available per role, then, after McRepairBudgets, the numbers to use; pick
  // counts them down as it hands repairers out.
  int32_t n_cranes = 0, n_engineers = 0, n_mechanics = 0, n_scientists = 0, n_people = 0;
  std::vector<TRanked> ranked;
  bool stop = false;
  bool ended() const { return !McStillLive(index, id); }
};

// `McRepairSafe`.
bool safe(const TRepairWork& w, PQMUnit x) {
  if (simulation::can_act(x)) return true;
  const int32_t bits = w.r->safety;
  if ((bits & 1) != 0 && recently_hit(x)) return false;
  if ((bits & 6) == 0) return true;
  bool unsafe = false;
  const int32_t side = w.r->side;
  simulation::for_each_table_object([&](PQMUnit o) {
    // The walk cannot be broken off, so after the first danger the remaining objects are skipped
    // here.
    if (unsafe || o == x || o->placed == 0) return;
    const int32_t d = simulation::hex_distance(o->x, o->y, x->x, x->y);
    if ((bits & 2) != 0 && d <= kFriendHitRadius && friendly(side, o) && recently_hit(o)) unsafe = true;
    if ((bits & 4) != 0 && d <= kEnemyRadius && simulation::is_enemy_of_side(side, o) && simulation::can_attack(o))
      unsafe = true;
  });
  return !unsafe;
}

// Files a building under the class it can train: depots for engineers, factories for mechanics,
// labs for scientists. One under construction or with health of 250 or less is no use as a
// workplace.
void file_workplace(TRepairWork& w, PQMUnit o) {
  if (o->health <= 250 || o->activity == simulation::act_construction) return;
  switch (simulation::building_kind_of(o)) {
    case simulation::kBuildingDepot:
    case simulation::kBuildingWarehouse: McIntArrayAdd(w.depots, o->cislo); break;
    case simulation::kBuildingWorkshop:
    case simulation::kBuildingFactory: McIntArrayAdd(w.factories, o->cislo); break;
    case simulation::kBuildingLab:
    case simulation::kBuildingLabHalf:
    case simulation::kBuildingLabFull: McIntArrayAdd(w.labs, o->cislo); break;
    default: break;
  }
}

void add_patient(TMcIntArray& list, std::vector<int32_t>& urgencies, int32_t& sum, PQMUnit o, int32_t urgency) {
  // The test comes before any of the three is touched, so a full list cannot leave the numbers,
  // the urgencies and the sum out of step.
  if (list.count >= kMcListCapacity) return;
  McIntArrayAdd(list, o->cislo);
  urgencies.push_back(urgency);
  sum += urgency;
}

// A vehicle held off the grid: parked inside a recycling factory until the
// factory takes it apart. Nobody repairs it there.
bool held(PQMUnit v) { return v->activity == simulation::act_drop_into; }

bool listed(const TRepairWork& w, PQMUnit o) {
  return McListHas(o->cislo, w.r->patients) || McListHas(o->cislo, w.r->extra_patients);
}

// Steps 2 and 3 of the collection for one object of a patient list.
void consider_patient(TRepairWork& w, PQMUnit o, bool extra) {
  const TMcRepair& r = *w.r;
  if (simulation::is_person(o)) {
    // With area_only and no gathering area there is nowhere to treat the patient.
    if (r.area_only && !area_set(r.people_area)) return;
    const int32_t u = (extra || o->health <= r.people_limit) ? McRepairPriority(r, o) : 0;
    if (u > 0 && safe(w, o)) add_patient(w.people_patients, w.people_urgency, w.people_sum, o, u);
    return;
  }
  if (const TQMVehicle* v = simulation::vehicle_part(o)) {
    if (r.area_only && !area_set(r.vehicle_area)) return;
    if (v->chassis == simulation::kChassisMastodont) return;
    const int32_t u = (extra || o->health <= r.vehicle_limit) ? McRepairVehicleUrgency(r, o) : 0;
    if (u <= 0 || (!extra && held(o)) || !safe(w, o)) return;
    // A vehicle driven by one of the repairers is left out. This relies on w.people being filled
    // before the patients are considered.
    if (extra && v->driver.get() != nullptr && McIntArrayHas(v->driver.number, w.people)) return;
    add_patient(w.vehicle_patients, w.vehicle_urgency, w.vehicle_sum, o, u);
    return;
  }
  if (simulation::is_building(o)) {
    const int32_t u = (extra || o->health <= r.building_limit) ? McRepairBuildingUrgency(r, o) : 0;
    if (u > 0 && safe(w, o)) add_patient(w.building_patients, w.building_urgency, w.building_sum, o, u);
    // A building in the patients list serves as a workplace too, even when it needs no repair
    // itself.
    if (!extra) file_workplace(w, o);
  }
}

// The collection; false when there is nobody to repair with.
bool collect(TRepairWork& w) {
  TMcRepair& r = *w.r;
  for (const TObjectRef& ref : r.repairers) {
    const PQMUnit o = ref.get();
    if (o == nullptr || !McCanTake(w.index, o) || !simulation::can_act_from_inside(o)) continue;
    if (simulation::is_person(o)) {
      const int32_t type = simulation::human_class_type(o);
      if (type < simulation::kClassTypeSoldier || type > simulation::kClassTypeScientist) continue;
      McIntArrayAdd(w.people, o->cislo);
      if (type == simulation::kClassTypeEngineer) ++w.n_engineers;
      if (type == simulation::kClassTypeMechanic) ++w.n_mechanics;
      if (type == simulation::kClassTypeScientist) ++w.n_scientists;
      ++w.n_people;
      // The side comes from the people in the group; with several of them the last one read
      // decides. A tick without people keeps the former side.
      r.side = static_cast<int16_t>(o->side);
    } else if (is_crane(o)) {
      McIntArrayAdd(w.cranes, o->cislo);
      ++w.n_cranes;
    } else if (simulation::is_building(o)) {
      file_workplace(w, o);
    }
  }
  if (w.people.count == 0 && w.cranes.count == 0) return false;
  for (const TObjectRef& ref : r.patients)
    if (const PQMUnit o = ref.get(); o != nullptr && McCanTake(w.index, o)) consider_patient(w, o, false);
  // No McCanTake here: being in the extra list does not put an object under the macro, as
  // take_patients passes over those that are in no other list.
  for (const TObjectRef& ref : r.extra_patients)
    if (const PQMUnit o = ref.get()) consider_patient(w, o, true);
  // Step 4: what the areas hold.
  const bool any_area = area_set(r.repair_vehicles_area) || area_set(r.capture_vehicles_area) ||
                        area_set(r.repair_buildings_area);
  if (any_area) {
    simulation::for_each_table_object([&](PQMUnit o) {
      // Objects already named in a patient list were handled above; without this test they would
      // enter the lists twice.
      if (o->placed == 0 || listed(w, o)) return;
      if (const TQMVehicle* v = simulation::vehicle_part(o)) {
        if (v->chassis == simulation::kChassisMastodont) return;
        bool patient = false;
        if (o->side == r.side) {
          // From the repair area come only own vehicles with health of 250 or less. A vehicle of
          // another side needs no such limit, only the capture area and an urgency above 0.
          patient = inside_area(o, r.repair_vehicles_area) && McCanTake(w.index, o) && o->health <= 250 && !held(o);
        } else {
          patient = inside_area(o, r.capture_vehicles_area);
        }
        if (!patient) return;
        const int32_t u = McRepairVehicleUrgency(r, o);
        if (u <= 0 || !safe(w, o)) return;
        add_patient(w.vehicle_patients, w.vehicle_urgency, w.vehicle_sum, o, u);
        // Marks the object as found by area, since it is in no patient list; take_patients and
        // send_patients accept it because of this mark.
        McIntArrayAdd(w.found, o->cislo);
        return;
      }
      if (simulation::is_building(o) && o->side == r.side && inside_area(o, r.repair_buildings_area) &&
          McCanTake(w.index, o) && o->health <= r.building_limit) {
        const int32_t u = McRepairBuildingUrgency(r, o);
        if (u <= 0 || !safe(w, o)) return;
        add_patient(w.building_patients, w.building_urgency, w.building_sum, o, u);
        McIntArrayAdd(w.found, o->cislo);
      }
    });
  }
  for (int32_t* n : {&w.n_cranes, &w.n_engineers, &w.n_mechanics, &w.n_scientists, &w.n_people})
    *n = std::min(*n, kMcListCapacity);
  // With a workplace at hand everybody can be retrained, so all the people count for that role: 2
  // engineers among 6 people and one depot make 6.
  if (w.depots.count > 0) w.n_engineers = w.n_people;
  if (w.factories.count > 0) w.n_mechanics = w.n_people;
  if (w.labs.count > 0) w.n_scientists = w.n_people;
  // Weights the sums before they are compared: 800 becomes 1400 for people but 900 for vehicles
  // and for buildings, so wounded people draw more helpers.
  w.people_sum = w.people_sum * 140 / 80;
  w.vehicle_sum = w.vehicle_sum * 90 / 80;
  w.building_sum = w.building_sum * 90 / 80;
  return true;
}

// The urgency that falls on each helper. A role with work and no helper gets a value above all the
// limits in McRepairBudgets: a sum of 30 gives 1300 without a helper and 30 with one.
int32_t load(int32_t sum, int32_t divisor) {
  if (sum == 0) return 0;
  if (divisor == 0) return sum * 10 + 1000;
  return sum / divisor;
}

}  // namespace

// `McRepairBudgets`: how many of each role the tick uses (see the banner of the file).
void McRepairBudgets(int32_t& people_sum, int32_t& vehicle_sum, int32_t& building_sum, bool extra_listed,
                     int32_t& cranes, int32_t& engineers, int32_t& mechanics, int32_t& scientists, int32_t& all) {
  int32_t s = 0, m = 0, e = 0, c = 0, t = 0;
  // Decides which roles start with a helper: those with a sum above 500, or any sum above 0 when
  // there are extra patients.
  const auto wanted = [extra_listed](int32_t sum) { return sum > 500 || (sum > 0 && extra_listed); };
  if (wanted(people_sum) && scientists > 0) s = t = 1;
  if (wanted(vehicle_sum) && mechanics > 0 && t < all) m = 1, ++t;
  if (wanted(building_sum)) {
    // Cranes are not people, so they do not count in t and remain available when everybody else is
    // in use.
    if (cranes > 0) c = 1;
    else if (engineers > 0 && t < all) e = 1, ++t;
  }
  for (;;) {
    // A role that has run out gets its sum set to 0, hence load 0. That keeps it from being chosen
    // again and makes the loop end.
    if (s >= scientists) people_sum = 0;
    if (m >= mechanics) vehicle_sum = 0;
    if (e >= engineers && c >= cranes) building_sum = 0;
    if (t >= all) {
      people_sum = vehicle_sum = 0;
      if (c >= cranes) building_sum = 0;
    }
    // One crane counts as two engineers: a sum of 1200 gives 600 with one crane and 400 with a
    // crane and an engineer.
    const int32_t pl = load(people_sum, s), vl = load(vehicle_sum, m), bl = load(building_sum, e + 2 * c);
    if (pl < 200 && vl < 300 && bl < 400) break;
    // On equal loads people come before vehicles and vehicles before buildings.
    if (pl >= vl && pl >= bl) {
      ++s, ++t;
    } else if (vl >= bl) {
      ++m, ++t;
    } else if (c < cranes) {
      // Cranes are used up before an engineer is added for a building.
      ++c;
    } else {
      ++e, ++t;
    }
  }
  cranes = c, scientists = s, mechanics = m, engineers = e, all = t;
}

namespace {

void rank(TRepairWork& w) {
  // Inserts before the first entry of lower urgency, so the list runs downwards and equals keep
  // their order of arrival: people, then vehicles, then buildings.
  const auto insert = [&w](int32_t object, int32_t urgency) {
    if (static_cast<int32_t>(w.ranked.size()) >= kRankedCapacity) return;
    auto at = std::find_if(w.ranked.begin(), w.ranked.end(), [urgency](const TRanked& e) { return e.urgency < urgency; });
    w.ranked.insert(at, {object, urgency});
  };
  for (int32_t i = 1; i <= w.people_patients.count; ++i)
    insert(w.people_patients.at(i), w.people_urgency[static_cast<size_t>(i - 1)]);
  for (int32_t i = 1; i <= w.vehicle_patients.count; ++i)
    insert(w.vehicle_patients.at(i), w.vehicle_urgency[static_cast<size_t>(i - 1)]);
  for (int32_t i = 1; i <= w.building_patients.count; ++i)
    insert(w.building_patients.at(i), w.building_urgency[static_cast<size_t>(i - 1)]);
}

// The task codes that count as work on a target; they include the orders assign gives with a
// patient as target.
const char kWorkCodes[] = "EMehlor";

// *Already working on X*.
bool working_on(PQMUnit r, PQMUnit x) {
  const simulation::TQMTask* t = r->tasks;
  if (t == nullptr || t->target.get() != x) return false;
  for (const char* c = kWorkCodes; *c != 0; ++c)
    if (t->code == *c) return true;
  return false;
}

// *In or heading to* one of the buildings.
bool in_or_heading_to(PQMUnit r, const TMcIntArray& buildings) {
  const TQMHuman* p = simulation::person_part(r);
  const PQMUnit in = p != nullptr ? p->inside.get() : nullptr;
  if (in != nullptr && McIntArrayHas(in->cislo, buildings)) return true;
  const simulation::TQMTask* t = r->tasks;
  return t != nullptr && t->code == 'M' && t->target.get() != nullptr && McIntArrayHas(t->target.number, buildings);
}

// In the area, or *moving into the area*.
bool in_or_moving_into(PQMUnit r, int32_t area) {
  if (inside_area(r, area)) return true;
  const simulation::TQMTask* t = r->tasks;
  if (t == nullptr) return false;
  if (t->code == 'M' && t->param2 == area && t->x == 0 && t->target.get() == nullptr) return true;
  if (t->target.get() == nullptr) return false;
  for (const char* c = kWorkCodes; *c != 0; ++c)
    if (t->code == *c) return inside_area(t->target.get(), area);
  return false;
}

int32_t skill(PQMUnit r, int32_t n) {
  const TQMHuman* p = simulation::person_part(r);
  return p != nullptr ? p->skill[static_cast<size_t>(n)] : 0;
}

// `McRepairScore`: how well the repairer suits the patient for the kind k; 0 unfit.
int32_t score(const TRepairWork& w, int32_t k, PQMUnit rep, PQMUnit x) {
  const TMcRepair& r = *w.r;
  const int32_t d = simulation::hex_distance(rep->x, rep->y, x->x, x->y);
  if (is_crane(rep)) {
    if (k != kRepairBuilding) return 0;
    const int32_t value = (d <= 5 || working_on(rep, x)) ? 3700 : 3000;
    // Half the crane's own urgency comes off: a distant crane with health 600 has urgency 400 and
    // scores 3000 - 200 = 2800. The floor of 1 keeps a damaged crane eligible, since pick passes
    // over a score of 0.
    return std::max(value - McRepairVehicleUrgency(r, rep) / 2, 1);
  }
  const int32_t cls = simulation::human_class(rep);
  // The repairer's own need as a patient, 0 when he is in full health or not friendly.
  int32_t value = 0, own = McRepairPriority(r, rep);
  switch (k) {
    case kHealInArea:
    case kHealWhereItIs: {
      if (k == kHealInArea && !area_set(r.people_area)) return 0;
      const int32_t base = 100 * skill(rep, simulation::kSkillScientific);
      if (cls == simulation::kClassScientist) {
        if (k == kHealInArea) value = base + (in_or_moving_into(rep, r.people_area) ? 2000 : 1500);
        else value = base + ((d > 2 && !working_on(rep, x)) ? 1500 : 2000);
      } else {
        if (w.labs.count == 0) return 0;
        value = base + (in_or_heading_to(rep, w.labs) ? 301 : 1);
      }
      // In the gathering area a healer's own wounds count in his favour, elsewhere against him:
      // health 550 means a priority of 301, so 150 is added or taken off.
      return k == kHealInArea ? value + own / 2 : std::max(value - own / 2, 1);
    }
    case kRepairInArea:
    case kRepairWhereItIs: {
      if (k == kRepairInArea && !area_set(r.vehicle_area)) return 0;
      const int32_t base = 100 * skill(rep, simulation::kSkillMechanical);
      if (cls == simulation::kClassMechanic) {
        if (k == kRepairInArea) value = base + (in_or_moving_into(rep, r.vehicle_area) ? 2000 : 1500);
        else value = base + ((d > 3 && !working_on(rep, x)) ? 1500 : 2000);
      } else {
        if (w.factories.count == 0) return 0;
        value = base + (in_or_heading_to(rep, w.factories) ? 301 : 1);
      }
      // Away from the gathering area a wounded repairer loses his whole priority, inside it just
      // half.
      return std::max(value - (k == kRepairInArea ? own / 2 : own), 1);
    }
    default: {
      const int32_t base = 100 * skill(rep, simulation::kSkillEngineering);
      if (cls == simulation::kClassEngineer) {
        value = base + ((d > 4 && !working_on(rep, x)) ? 1500 : 2000);
      } else {
        if (w.depots.count == 0) return 0;
        value = base + (in_or_heading_to(rep, w.depots) ? 301 : 1);
      }
      return std::max(value - own / 2, 1);
    }
  }
}

// `McRepairPick`: the best repairer for the patient, taken; nil when none scores.
PQMUnit pick(TRepairWork& w, int32_t k, PQMUnit x) {
  // While the crane budget lasts a building gets a crane; the people are looked at only after
  // that.
  const bool cranes = k == kRepairBuilding && w.n_cranes > 0;
  TMcIntArray& list = cranes ? w.cranes : w.people;
  int32_t best = 0, best_score = 0;
  for (int32_t i = 1; i <= list.count; ++i) {
    const PQMUnit rep = simulation::object_by_number(list.at(i));
    if (rep == nullptr) continue;
    const int32_t s = score(w, k, rep, x);
    // The strict comparison gives a tie to the repairer listed first, and a score of 0 never wins.
    if (s > best_score) {
      best_score = s;
      best = i;
    }
  }
  if (best == 0) return nullptr;
  const PQMUnit winner = simulation::object_by_number(list.at(best));
  // Out of the list at once, so the same repairer is not picked for another patient in this tick.
  McIntArrayDelete(best, list);
  if (cranes) {
    --w.n_cranes;
  } else {
    --w.n_people;
    if (k == kHealInArea || k == kHealWhereItIs) --w.n_scientists;
    else if (k == kRepairInArea || k == kRepairWhereItIs) --w.n_mechanics;
    else --w.n_engineers;
  }
  // Taking the unit can have effects beyond this function, so the winner is held by reference and
  // looked up again afterwards. The result can be nil even though a repairer was chosen.
  const TObjectRef ref(winner);
  McTakeUnit(winner);
  if (w.ended()) w.stop = true;
  return ref.get();
}

// `McRepairRetrain`: the repairer goes to the nearest workplace of the list and
// changes to class t there.
void retrain(PQMUnit rep, const TMcIntArray& places, int32_t t) {
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  const PQMUnit targeted = rep->tasks != nullptr ? rep->tasks->target.get() : nullptr;
  for (int32_t i = 1; i <= places.count; ++i) {
    const PQMUnit b = simulation::object_by_number(places.at(i));
    if (b == nullptr) continue;
    // The workplace he already has as target counts as distance 0, so he keeps to it and does not
    // switch to a nearer one each time.
    const int32_t d = b == targeted ? 0 : simulation::hex_distance(rep->x, rep->y, b->x, b->y);
    if (best == nullptr || d < best_distance) {
      best = b;
      best_distance = d;
    }
  }
  simulation::ClearTasks(rep);
  if (best == nullptr) return;
  const TQMHuman* p = simulation::person_part(rep);
  const PQMUnit in = p != nullptr ? p->inside.get() : nullptr;
  const bool in_workplace = in != nullptr && McIntArrayHas(in->cislo, places);
  if (in != nullptr && !in_workplace) {
    // Inside a vehicle the order goes to the vehicle and replaces its tasks; inside a building the
    // person gets it as his own first task.
    if (simulation::is_vehicle(in)) OrderOnly(in, 'U');
    else OrderAppend(rep, 'u');
  }
  if (!in_workplace) OrderAppend(rep, 'e', best);
  // The class number travels in param1. For someone already in a suitable workplace this is the
  // only task.
  OrderAppend(rep, '!')->param1 = t;
}

void order_only(PQMUnit rep, char code, PQMUnit x) {
  simulation::ClearTasks(rep);
  OrderAppend(rep, code, x);
}

// Sends the repairer to the area while keeping the patient as target, so that working_on still
// recognises him in the next acting tick.
void move_into_area(PQMUnit rep, int32_t area, PQMUnit x) {
  simulation::ClearTasks(rep);
  simulation::TQMTask* t = simulation::AppendTask(rep, false);
  t->code = 'M';
  t->param2 = area;
  t->target = x;
}

// `McRepairAssign`.
void assign(TRepairWork& w) {
  const TMcRepair& r = *w.r;
  for (int32_t pass = 0; pass < kAssignPasses && !w.stop; ++pass) {
    size_t i = 0;
    while (i < w.ranked.size() && !w.stop) {
      const int32_t number = w.ranked[i].object;
      const PQMUnit x = simulation::object_by_number(number);
      PQMUnit rep = nullptr;
      if (x != nullptr && simulation::is_person(x)) {
        if (w.n_scientists > 0 && w.n_people > 0) {
          // Treatment in the area is chosen only for a patient that can act, as send_patients can
          // order only such a one to go there.
          const bool in_area = area_set(r.people_area) && simulation::can_act(x);
          rep = pick(w, in_area ? kHealInArea : kHealWhereItIs, x);
          if (rep != nullptr && !w.stop) {
            if (simulation::human_class(rep) != simulation::kClassScientist) retrain(rep, w.labs, simulation::kClassScientist);
            else if (in_area && simulation::hex_distance(rep->x, rep->y, x->x, x->y) > 5) move_into_area(rep, r.people_area, x);
            else order_only(rep, 'l', x);
          }
        }
      } else if (x != nullptr && simulation::is_vehicle(x)) {
        if (w.n_mechanics > 0 && w.n_people > 0) {
          const bool in_area = area_set(r.vehicle_area) && simulation::can_act(x);
          rep = pick(w, in_area ? kRepairInArea : kRepairWhereItIs, x);
          if (rep != nullptr && !w.stop) {
            if (simulation::human_class(rep) != simulation::kClassMechanic) {
              retrain(rep, w.factories, simulation::kClassMechanic);
            } else if (in_area) {
              if (simulation::hex_distance(rep->x, rep->y, x->x, x->y) > 9) move_into_area(rep, r.vehicle_area, x);
              else order_only(rep, 'r', x);
            } else if (area_set(r.vehicle_area) && !inside_area(x, r.vehicle_area) && simulation::is_operational(x) &&
                       McListHas(number, r.extra_patients)) {
              order_only(rep, 'E', x);
            } else {
              order_only(rep, 'r', x);
            }
          }
        }
      } else if (x != nullptr && simulation::is_building(x)) {
        if ((w.n_engineers > 0 && w.n_people > 0) || w.n_cranes > 0) {
          rep = pick(w, kRepairBuilding, x);
          if (rep != nullptr && !w.stop) {
            if (is_crane(rep) || simulation::human_class(rep) == simulation::kClassEngineer) order_only(rep, 'o', x);
            else retrain(rep, w.depots, simulation::kClassEngineer);
          }
        }
      }
      if (w.stop) return;
      if (rep == nullptr) {
        // Without a repairer now there is none in a later pass either, because budgets and lists
        // only shrink. The index stays, as the next patient moves into this place.
        w.ranked.erase(w.ranked.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // A repairer that was itself a patient is no longer one.
      const int32_t rep_number = rep->cislo;
      const auto was = std::find_if(w.ranked.begin(), w.ranked.end(), [rep_number](const TRanked& e) { return e.object == rep_number; });
      if (was != w.ranked.end()) {
        const size_t at = static_cast<size_t>(was - w.ranked.begin());
        w.ranked.erase(was);
        if (at < i) --i;
        if (at == i) continue;
      }
      ++i;
    }
  }
}

// Takes the patients of the side in the patients list and those found in an area.
void take_patients(TRepairWork& w) {
  const TMcRepair& r = *w.r;
  std::vector<TObjectRef> taking;
  for (const TMcIntArray* list : {&w.people_patients, &w.vehicle_patients}) {
    for (int32_t i = 1; i <= list->count; ++i) {
      const PQMUnit o = simulation::object_by_number(list->at(i));
      if (o == nullptr || o->side != r.side) continue;
      if (McListHas(o->cislo, r.patients) || McIntArrayHas(o->cislo, w.found)) taking.push_back(TObjectRef(o));
    }
  }
  for (int32_t i = 1; i <= w.found.count; ++i) {
    const PQMUnit o = simulation::object_by_number(w.found.at(i));
    if (o != nullptr && o->side == r.side && simulation::is_building(o)) taking.push_back(TObjectRef(o));
  }
  for (const TObjectRef& ref : taking) {
    const PQMUnit o = ref.get();
    // Checked again, because an earlier take in this loop may have changed what is still there or
    // free.
    if (o == nullptr || !McCanTake(w.index, o)) continue;
    McTakeUnit(o);
    if (w.ended()) {
      w.stop = true;
      return;
    }
  }
}

// Sends the movable patients into their gathering areas.
void send_patients(TRepairWork& w) {
  const TMcRepair& r = *w.r;
  const auto send = [&](const TMcIntArray& list, int32_t area) {
    if (!area_set(area)) return;
    for (int32_t i = 1; i <= list.count; ++i) {
      const PQMUnit o = simulation::object_by_number(list.at(i));
      if (o == nullptr || !simulation::can_act(o)) continue;
      // Only patients of the macro's own list or those found by area get orders; the extra ones
      // are treated but not moved.
      if (!McListHas(o->cislo, r.patients) && !McIntArrayHas(o->cislo, w.found)) continue;
      if (inside_area(o, area)) {
        // Clearing the tasks makes a patient that has arrived drop what it was doing.
        simulation::ClearTasks(o);
        continue;
      }
      simulation::ClearTasks(o);
      simulation::TQMTask* t = simulation::AppendTask(o, false);
      t->code = 'M';
      t->param2 = area;
    }
  };
  send(w.people_patients, r.people_area);
  send(w.vehicle_patients, r.vehicle_area);
}

}  // namespace

// Urgency of a person by health, also used by score for the repairer himself. Health 800 gives
// 134, 400 gives 650, and 100 gives 1200, or 1300 for one that wounded_still_able rejects. It is 0
// for one who is not friendly or has more than 1000.
int32_t McRepairPriority(const TMcRepair& r, PQMUnit p) {
  if (p == nullptr || !friendly(r.side, p)) return 0;
  const int32_t l = p->health;
  if (l > 1000) return 0;
  if (l > 500) return (1000 - l) * 2 / 3 + 1;
  if (l > 250) return 1050 - l;
  // With area_only a badly wounded person counts only once he is in the area; the lighter cases
  // above are not held to this.
  if (r.area_only && !inside_area(p, r.people_area)) return 0;
  return simulation::wounded_still_able(p) ? 1400 - 2 * l : 1500 - 2 * l;
}

// Urgency of a vehicle or crane: health 700 gives 300, health 200 gives 1000. A vehicle that is
// not friendly has 500 when it is manually controlled and has no driver, otherwise 0.
int32_t McRepairVehicleUrgency(const TMcRepair& r, PQMUnit v) {
  if (v == nullptr) return 0;
  if (!friendly(r.side, v)) {
    const TQMVehicle* part = simulation::vehicle_part(v);
    return part != nullptr && part->control == simulation::kControlManual && part->driver.get() == nullptr ? 500 : 0;
  }
  const int32_t l = v->health;
  if (l >= 1000) return 0;
  if (l <= 250) return r.area_only && !inside_area(v, r.vehicle_area) ? 0 : 1400 - 2 * l;
  return 1000 - l;
}

// Urgency of a building: health 700 gives 300 and health 200 gives 1100, both doubled for a depot,
// warehouse or fort. One of another side starts from a flat 500.
int32_t McRepairBuildingUrgency(const TMcRepair& r, PQMUnit b) {
  if (b == nullptr) return 0;
  const int32_t l = b->health;
  int32_t value = 0;
  // An unfinished building goes by what it lacks, whatever its side: 400 of 1000 gives 200. The
  // doubling below does not apply to it.
  if (b->activity == simulation::act_construction) return (b->maxhealth - l) / 3;
  if (b->side != r.side) {
    value = 500;
  } else {
    if (l >= 1000) return 0;
    value = l <= 250 ? 1500 - 2 * l : 1000 - l;
  }
  if (simulation::is_building_of_kind(b, {simulation::kBuildingDepot, simulation::kBuildingWarehouse,
                                          simulation::kBuildingFort}))
    value *= 2;
  return value;
}

// Changes only the options named in the list. A malformed entry is reported to the running script
// thread and skipped, and the entries after it still apply; a value that is no list is ignored
// without a report.
void McRepairApplyOptions(TMcRepair& r, const duza::TDuzaVar& options) {
  if (options.tag != duza::kVarList) return;
  const auto warn = []() {
    duza::DuzaRuntimeError(duza::DuzaMachine.DuzaCurrentThread, "McRepair options list format error.");
  };
  for (const duza::TDuzaVar& e : options.Items()) {
    if (e.tag == duza::kVarInt) {
      const int32_t n = duza::var_to_int(e);
      if (n == kRepairAreaOnly || n == -kRepairAreaOnly) r.area_only = n > 0 ? 1 : 0;
      else warn();
      continue;
    }
    if (e.tag != duza::kVarList || e.Items().empty()) {
      warn();
      continue;
    }
    const auto pair = e.Items();
    const int32_t key = duza::var_to_int(pair[0]);
    // Area-only needs no value, so it is handled before the test for a full pair.
    if (key == kRepairAreaOnly || key == -kRepairAreaOnly) {
      r.area_only = key > 0 ? 1 : 0;
      continue;
    }
    if (pair.size() < 2) {
      warn();
      continue;
    }
    const int16_t value = short_value(pair[1]);
    switch (key) {
      case kRepairPeopleArea: r.people_area = value; break;
      case kRepairVehicleArea: r.vehicle_area = value; break;
      case kRepairPeopleLimit: r.people_limit = value; break;
      case kRepairVehicleLimit: r.vehicle_limit = value; break;
      case kRepairBuildingLimit: r.building_limit = value; break;
      case kRepairSafety: r.safety = static_cast<uint8_t>(value); break;
      case kRepairRepairVehiclesArea: r.repair_vehicles_area = value; break;
      case kRepairCaptureVehiclesArea: r.capture_vehicles_area = value; break;
      case kRepairRepairBuildingsArea: r.repair_buildings_area = value; break;
      case kRepairCaptureBuildingsArea: r.capture_buildings_area = value; break;
      default: warn();
    }
  }
}

int32_t McRepairCreate(int32_t importance, const duza::TDuzaVar& repairers, const duza::TDuzaVar& patients,
                       const duza::TDuzaVar& options) {
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  TMcSlot& slot = McSlot(McSlotOf(number));
  slot.id = number;
  slot.kind = kMcRepair;
  slot.importance = static_cast<int8_t>(importance);
  slot.repair = std::make_unique<TMcRepair>();
  TMcRepair& r = *slot.repair;
  // The side is not set here; collect takes it from the repairers in the first acting tick that
  // finds people.
  r.number = number;
  McListCopy(repairers, r.repairers);
  McListCopy(patients, r.patients);
  McRepairApplyOptions(r, options);
  return number;
}

void McRepairTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (!slot.repair) return;
  TMcRepair& r = *slot.repair;
  if (++r.counter % kActingPeriod != 0) return;
  r.counter = 0;
  const int32_t own = slot.id;
  // A copy, since the slot's own list cannot be relied on if the macro ends while units are being
  // taken.
  const TMcList held_before = slot.units;
  McBeginTaking(index);
  TRepairWork w;
  w.index = index;
  w.id = own;
  w.r = &r;
  // Taking is already open at this point, so even a tick without work has to reach one of the two
  // endings below.
  if (collect(w) && w.people.count > 0 &&
      w.people_patients.count + w.vehicle_patients.count + w.building_patients.count > 0) {
    McRepairBudgets(w.people_sum, w.vehicle_sum, w.building_sum, !r.extra_patients.empty(), w.n_cranes,
                    w.n_engineers, w.n_mechanics, w.n_scientists, w.n_people);
    rank(w);
    assign(w);
    if (!w.stop) take_patients(w);
    if (!w.stop) send_patients(w);
  }
  if (w.ended()) {
    // The macro ended on the way, so McEndTaking must not run on its slot. The open taking is
    // cancelled here if it is still this one, and former units whose mc_commands is 0 are
    // released.
    if (Macros.taking_slot == index) Macros.taking_slot = -1;
    for (const TObjectRef& ref : held_before)
      if (const PQMUnit o = ref.get(); o != nullptr && o->mc_commands == 0) McReleaseUnit(o);
    return;
  }
  McEndTaking(index);
}

// Entries with a selector, the unit lists and the areas, depend on the same numbers in
// McRepairLoad; an empty list is left out.
void McRepairSave(savestream& s, int32_t index) {
  const TMcRepair& r = *McSlot(index).repair;
  s.sl_write_line(kw::IDENT, {r.number});
  s.sl_write_line(kw::SIDE, {r.side});
  s.sl_write_line(kw::SEQ_REC, {r.counter});
  const TMcList* lists[] = {&r.repairers, &r.patients, &r.extra_patients};
  for (int32_t spec = 0; spec < 3; ++spec) {
    if (lists[spec]->empty()) continue;
    s.sl_write_line(kw::UNITS, {spec});
    s.sl_indent();
    McSaveList(s, *lists[spec]);
    s.sl_unindent();
  }
  const auto area = [&s](int32_t selector, int32_t value) {
    s.sl_write_keyword(kw::AREA);
    s.sl_write_int(selector);
    McSaveOptShort(s, value);
    s.sl_write_eoln();
  };
  area(kSavedPeopleArea, r.people_area);
  area(kSavedVehicleArea, r.vehicle_area);
  if (r.area_only) s.sl_write_keyword_ln(kw::ONLY_IMPORTANT);
  s.sl_write_line(kw::FLAG, {r.safety});
  s.sl_write_line(kw::LIMITS, {kLimitCount});
  s.sl_indent();
  s.sl_write_int(r.people_limit);
  s.sl_write_int(r.vehicle_limit);
  s.sl_write_int(r.building_limit);
  s.sl_write_eoln();
  s.sl_unindent();
  area(kSavedRepairVehicles, r.repair_vehicles_area);
  area(kSavedCaptureVehicles, r.capture_vehicles_area);
  area(kSavedRepairBuildings, r.repair_buildings_area);
  area(kSavedCaptureBuildings, r.capture_buildings_area);
}

void McRepairLoad(savestream& s, int32_t index) {
  // The slot receives the record only at the end keyword, after everything has been read.
  auto record = std::make_unique<TMcRepair>();
  TMcRepair& r = *record;
  // A zeroed record: what the file does not say stays 0.
  r.people_area = r.vehicle_area = r.repair_vehicles_area = r.capture_vehicles_area = 0;
  r.repair_buildings_area = r.capture_buildings_area = 0;
  r.safety = 0;
  r.people_limit = r.vehicle_limit = r.building_limit = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: r.number = s.sl_read_int(); break;
      case kw::SIDE: r.side = static_cast<int16_t>(s.sl_read_int_in(0, simulation::kSideCount - 1, "Repair side")); break;
      case kw::SEQ_REC: r.counter = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Tick counter")); break;
      case kw::UNITS: {
        const int32_t spec = s.sl_read_int();
        TMcList* list = spec == 0 ? &r.repairers : spec == 1 ? &r.patients : spec == 2 ? &r.extra_patients : nullptr;
        // The lines after this use the pointer, so they rely on sl_error not returning; the same
        // holds for an unknown area selector below.
        if (list == nullptr) s.sl_error("Load error.");
        list->clear();
        McLoadList(s, *list, kMcListCapacity);
        break;
      }
      case kw::AREA: {
        const int32_t selector = s.sl_read_int();
        int16_t* field = nullptr;
        switch (selector) {
          case kSavedPeopleArea: field = &r.people_area; break;
          case kSavedVehicleArea: field = &r.vehicle_area; break;
          case kSavedRepairVehicles: field = &r.repair_vehicles_area; break;
          case kSavedCaptureVehicles: field = &r.capture_vehicles_area; break;
          case kSavedRepairBuildings: field = &r.repair_buildings_area; break;
          case kSavedCaptureBuildings: field = &r.capture_buildings_area; break;
          default: s.sl_error("Load error.");
        }
        *field = static_cast<int16_t>(McLoadOptShort(s));
        break;
      }
      case kw::ONLY_IMPORTANT: r.area_only = 1; break;
      case kw::FLAG: r.safety = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Safety flags")); break;
      case kw::LIMITS: {
        if (s.sl_read_int() != kLimitCount) s.sl_error("Load error.");
        // The order people, vehicles, buildings is the one McRepairSave writes; the numbers carry
        // no key of their own.
        for (int16_t* l : {&r.people_limit, &r.vehicle_limit, &r.building_limit})
          *l = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Lives limit"));
        break;
      }
      case kw::END_OF_SPECS:
        McSlot(index).repair = std::move(record);
        return;
      default: McUnexpected(s, k);
    }
  }
}

}  // namespace macros
