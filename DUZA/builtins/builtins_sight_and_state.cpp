// The sight, distance and state built-ins: what a side sees, how far objects and
// hexes are apart, what state an object is in, what it holds or attacks, what
// lies on a hex, and the contact and battle state of sides. None changes the
// world.
//
// Sight is kept per vision slot; a side 0..8 is mapped to its slot first, and
// any other side sees nothing. SeeGreyArea also counts what the viewing side of
// this machine has explored, as its fog shows it: in a multiplayer game each
// peer has its own viewing side, so that answer is this machine's alone. Distances that cannot be measured are 99999; an
// area without a hex on the map is 9999 away.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/builtins_unit_filters.h"
#include "DUZA/builtins/script_objects.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/view/screen_sectors.h"
#include "simulation/side_contacts.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "simulation/step_services.h"
#include "simulation/world_services.h"
#include "simulation/definitions/game_ids.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// kNoDistance stands for a missing or unplaced object or an unusable area, kNoAreaHex for an area
// with no hex to measure to. Both are ordinary integers to a script, so a plain "closer than" test
// treats them as far away.
constexpr int32_t kNoDistance = 99999;
constexpr int32_t kNoAreaHex = 9999;
// The activities that keep an object busy.
constexpr int32_t kBusyActivities[] = {
    simulation::act_construction, simulation::act_requalify, simulation::act_produce,       simulation::act_research,
    simulation::act_extract,      simulation::act_generate,  simulation::act_teleport_busy, simulation::act_recycle};

// The tests run in this order for a reason: a negative slot or a hex off the map must be ruled out
// before SightCounter is asked. Callers can therefore pass the result of VisionSlotOf and raw
// script coordinates directly.
bool HexSeen(int32_t slot, int32_t x, int32_t y) {
  return slot >= 0 && !simulation::hex_out_of_map(x, y) && map::SightCounter(x, y, slot) > 0;
}
// Tests for null first, so the result of ArgObject can be passed in unchecked and o can be used
// freely after && on the same line.
bool Placed(PQMUnit o) { return o && o->placed; }
void ResultBool(TDuzaBuiltinCall& c, bool b) { set_var_bool(c.result, b); }
void ResultInt(TDuzaBuiltinCall& c, int32_t v) { set_var_int(c.result, v); }

// Reads the object's own count for the slot, not the sight count of its hex, so this answer and
// SeeXY on the same spot come from different data.
void See(TDuzaBuiltinCall& c) {
  const int32_t slot = VisionSlotOf(c.Int(1));
  const PQMUnit o = ArgObject(c, 2);
  ResultBool(c, slot >= 0 && Placed(o) && o->seen[static_cast<size_t>(slot)] > 0);
}
void SeeXY(TDuzaBuiltinCall& c) { ResultBool(c, HexSeen(VisionSlotOf(c.Int(1)), c.Int(2), c.Int(3))); }
// Gives the number of seen hexes, not a yes or no. A side without a slot gives 0 after walking the
// whole area.
void SeeArea(TDuzaBuiltinCall& c) {
  const int32_t slot = VisionSlotOf(c.Int(1));
  int32_t seen = 0;
  DuzaForEachAreaHex(c.Int(2), [&](int32_t x, int32_t y) { seen += HexSeen(slot, x, y) ? 1 : 0; });
  ResultInt(c, seen);
}

// Hexes of the area the side sees now, or the viewing side's fog shows as seen
// or explored (not as never seen).
constexpr int32_t kFogNeverSeen = 2;
void SeeGreyArea(TDuzaBuiltinCall& c) {
  const int32_t slot = VisionSlotOf(c.Int(1));
  int32_t seen = 0;
  DuzaForEachAreaHex(c.Int(2), [&](int32_t x, int32_t y) {
    // The conditional binds last: a hex adds 1 if either test holds, and one that meets both still
    // adds only 1. The fog test does not use the slot, so a side without vision can still get a
    // count above 0. Simulation decisions that must agree between peers cannot rest on this value.
    seen += HexSeen(slot, x, y) || map::HexFogState(x, y) != kFogNeverSeen ? 1 : 0;
  });
  ResultInt(c, seen);
}

void GetDistUnits(TDuzaBuiltinCall& c) {
  const PQMUnit a = ArgObject(c, 1), b = ArgObject(c, 2);
  ResultInt(c, Placed(a) && Placed(b) ? simulation::hex_distance(a->x, a->y, b->x, b->y) : kNoDistance);
}
void GetDistUnitXY(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultInt(c, Placed(o) ? simulation::hex_distance(o->x, o->y, c.Int(2), c.Int(3)) : kNoDistance);
}
// The only distance built-in without a fallback value: coordinates are measured as given, with no
// check that they lie on the map.
void GetDistXY(TDuzaBuiltinCall& c) { ResultInt(c, simulation::hex_distance(c.Int(1), c.Int(2), c.Int(3), c.Int(4))); }
void GetDistUnitArea(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  if (!Placed(o)) {
    ResultInt(c, kNoDistance);
    return;
  }
  // Measures from StandingHex rather than from the object's x and y, which the other unit
  // distances use, so the two need not agree for the same object.
  const simulation::TPoint from = StandingHex(o);
  // Starts at the fallback and only shrinks: hexes at 12, 7 and 9 give 7, and a valid area that
  // yields no hex leaves 9999. The walk's return value tells that case from an unusable area,
  // which gives 99999.
  int32_t best = kNoAreaHex;
  const bool valid = DuzaForEachAreaHex(c.Int(2), [&](int32_t x, int32_t y) {
    best = std::min(best, simulation::hex_distance(from.x, from.y, x, y));
  });
  ResultInt(c, valid ? best : kNoDistance);
}

void IsLive(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && o->health > 0);
}
// Not the opposite of IsLive. A number without an object counts as dead, and placement is not
// looked at, so an object with health left that is not placed is neither live nor dead.
void IsDead(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, !(o && o->health > 0));
}
// The limit is strict: health 251 passes by itself, while 250 needs wounded_still_able.
void IsOK(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && (o->health > 250 || simulation::wounded_still_able(o)));
}
void IsDying(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && (o->health <= 250 || simulation::wounded_still_able(o)));
}
// True while construction is going on, not once it is finished.
void IsConstructed(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && o->activity == simulation::act_construction);
}
void IsPlaced(TDuzaBuiltinCall& c) { ResultBool(c, Placed(ArgObject(c))); }
// Free mode is the unit mode that a free order sets and a guard order clears.
void GetFreeMode(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && o->unitmode);
}
// One selected object in the list is enough; an empty list gives false. Numbers of zero or below
// are not looked up.
void IsSelected(TDuzaBuiltinCall& c) {
  bool any = false;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const int32_t n = var_to_int(v);
    const PQMUnit o = n > 0 ? simulation::object_by_number(n) : nullptr;
    any |= Placed(o) && o->selected != 0;
  }
  ResultBool(c, any);
}
void IsAt(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, Placed(o) && o->x == c.Int(2) && o->y == c.Int(3));
}
void IsInArea(TDuzaBuiltinCall& c) { ResultBool(c, DuzaUnitInArea(c.Int(1), c.Int(2))); }
// Compares coordinates only. The walk has no early end, so the matches are gathered with |= and a
// later hex cannot undo an earlier hit.
void InArea(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  bool in = false;
  DuzaForEachAreaHex(c.Int(3), [&](int32_t hx, int32_t hy) { in |= hx == x && hy == y; });
  ResultBool(c, in);
}

void IsInUnit(TDuzaBuiltinCall& c) {
  const PQMUnit container = ContainerOf(ArgObject(c));
  ResultInt(c, container ? container->cislo : 0);
}
// The vehicle's driver (manual or rider control) or remote controller (remote
// control); 0 otherwise.
void CrewOf(TDuzaBuiltinCall& c, bool remote) {
  using namespace simulation;
  // The control mode picks which crew field counts, so a driver recorded in a vehicle under remote
  // control is not reported by IsDrivenBy, and a remote driver is reported only in remote mode.
  const TQMVehicle* v = vehicle_part(ArgObject(c));
  PQMUnit crew = nullptr;
  if (v && remote && v->control == kControlRemote) crew = v->remote_driver;
  if (v && !remote && (v->control == kControlManual || v->control == kControlRider)) crew = v->driver;
  ResultInt(c, crew ? crew->cislo : 0);
}
void IsDrivenBy(TDuzaBuiltinCall& c) { CrewOf(c, false); }
void IsControledBy(TDuzaBuiltinCall& c) { CrewOf(c, true); }

// For a vehicle this lists the driver whatever the control mode, unlike IsDrivenBy. For a building
// the mason comes first and then the occupants in slot order. Any other object gives an empty
// list.
void UnitsInside(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  TDuzaVar list = TDuzaVar::EmptyList();
  if (const TQMVehicle* v = simulation::vehicle_part(o)) {
    if (const PQMUnit d = v->driver) list_append_int(list, d->cislo);
  } else if (const TQMBuilding* b = simulation::building_part(o)) {
    if (const PQMUnit m = b->mason) list_append_int(list, m->cislo);
    // Slots count from 1. The second bound keeps the index inside the array even if the count were
    // larger, and empty slots are skipped.
    for (int32_t i = 1; i <= b->occupant_count && i <= simulation::kMaxOccupants; ++i)
      if (const PQMUnit p = b->occupants[static_cast<size_t>(i)]) list_append_int(list, p->cislo);
  }
  c.result = std::move(list);
}

// Needs plan_flag as well as a task, whereas IsBusy is satisfied by a task alone. An object can
// therefore be busy without having a task by this test.
void HasTask(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, o && o->tasks && o->plan_flag);
}
void IsBusy(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  bool busy = o && o->tasks;
  if (o)
    for (int32_t a : kBusyActivities) busy |= o->activity == a;
  ResultBool(c, busy);
}
// Stricter than not busy: the activity must be act_none. An object without tasks in an activity
// that is neither act_none nor in kBusyActivities is neither busy nor idle.
void IsIdle(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  ResultBool(c, o && !o->tasks && o->activity == simulation::act_none);
}
void IsTamedBy(TDuzaBuiltinCall& c) {
  const TQMHuman* p = simulation::person_part(ArgObject(c));
  const PQMUnit tamer = p ? p->tamer.get() : nullptr;
  ResultInt(c, tamer ? tamer->cislo : 0);
}
// Counts the crawling people in the list and skips other objects. Someone listed twice counts
// twice.
void Crawls(TDuzaBuiltinCall& c) {
  int32_t n = 0;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const TQMHuman* p = simulation::person_part(simulation::object_by_number(var_to_int(v)));
    n += p && p->crawl ? 1 : 0;
  }
  ResultInt(c, n);
}
// Looks at the order, not the shooting: only the task that o->tasks points to is checked, so an
// attack queued behind another task gives 0. Attacks below reads the current fire target instead,
// whether or not such a task exists.
void WantsToAttack(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  const PQMUnit target = Placed(o) && o->tasks && o->tasks->code == 'A' ? o->tasks->target.get() : nullptr;
  ResultInt(c, target ? target->cislo : 0);
}
void Attacks(TDuzaBuiltinCall& c) {
  const PQMUnit o = ArgObject(c);
  const PQMUnit target = Placed(o) ? o->fire_target.get() : nullptr;
  ResultInt(c, target ? target->cislo : 0);
}

void BuildingsInProgress(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  bool any = false;
  simulation::for_each_table_object(
      [&](PQMUnit o) { any |= o->placed && o->side == side && o->activity == simulation::act_construction; });
  ResultBool(c, any);
}

// An occupant wins over an environment object on the same hex. The result 0 means either an empty
// hex or one off the map; ValidHex can tell these apart.
void HexInfo(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  int32_t info = 0;
  if (!simulation::hex_out_of_map(x, y)) {
    const map::THexCell& cell = map::Hex(x, y);
    if (cell.occupant) info = cell.occupant->cislo;
    else if (cell.environment_object) info = -1;
  }
  ResultInt(c, info);
}

void FindNearestPoint(TDuzaBuiltinCall& c) {
  const TDuzaVar points = c.List(1);
  const int32_t x = c.Int(2), y = c.Int(3);
  const auto items = points.Items();
  int64_t best = INT64_MAX;
  // Starts at the list's size as the mark for nothing found, so an empty list, or one with a
  // single item, ends in an empty result.
  size_t at = items.size();
  // Steps through x, y pairs. Testing i + 1 avoids subtracting from an unsigned size of 0 and
  // drops an unpaired last item: with five items only pairs 0 and 2 are read.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    const int64_t d = simulation::hex_distance(var_to_int(items[i]), var_to_int(items[i + 1]), x, y);
    // A strict comparison, so among equally near points the earliest in the list is kept.
    if (d < best) {
      best = d;
      at = i;
    }
  }
  TDuzaVar pair = TDuzaVar::EmptyList();
  if (at < items.size()) {
    list_append_int(pair, var_to_int(items[at]));
    list_append_int(pair, var_to_int(items[at + 1]));
  }
  c.result = std::move(pair);
}

// Takes one list of one or two sides. [3] asks for side 3's last contact, [3, 5] for contact
// between the two, and a second item of -1 counts as absent. An empty list or a side out of range
// gives -1 before any contact table is asked. InBattle reads its list the same way and gives false
// instead.
void ContactTime(TDuzaBuiltinCall& c) {
  const auto sides = c.List(1).Items();
  const int32_t a = sides.empty() ? -1 : var_to_int(sides[0]);
  const int32_t b = sides.size() < 2 ? -1 : var_to_int(sides[1]);
  const bool valid = a >= 0 && a < simulation::kSideCount && (b == -1 || (b >= 0 && b < simulation::kSideCount));
  ResultInt(c, !valid ? -1 : b == -1 ? simulation::SideLastContactTime(a) : simulation::SideContactTime(a, b));
}
void InBattle(TDuzaBuiltinCall& c) {
  const auto sides = c.List(1).Items();
  const int32_t a = sides.empty() ? -1 : var_to_int(sides[0]);
  const int32_t b = sides.size() < 2 ? -1 : var_to_int(sides[1]);
  const bool valid = a >= 0 && a < simulation::kSideCount && (b == -1 || (b >= 0 && b < simulation::kSideCount));
  ResultBool(c, valid && (b == -1 ? simulation::SideInBattle(a) : simulation::SidesInBattle(a, b)));
}

// Three grades: 0 off the map, 1 on the map but invalid, 2 valid. The map test goes first so that
// a hex off the map gives 0 whatever invalid_hex would say.
void ValidHex(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  ResultInt(c, simulation::hex_out_of_map(x, y) ? 0 : simulation::invalid_hex(x, y) ? 1 : 2);
}

void GetUnitsNearUnit(TDuzaBuiltinCall& c) {
  const PQMUnit unit = ArgObject(c, 2);
  const int32_t distance = c.Int(3);
  std::vector<int32_t> near;
  if (unit) {
    // The filter picks the candidates and the loop then drops the unit itself, unplaced objects
    // and those inside a container. The limit is inclusive: with distance 5, an object 5 hexes
    // away is taken and one 6 away is not. The filter's order is kept; the result is not sorted by
    // distance.
    for (int32_t n : DuzaFilterAllUnits(c.List(1))) {
      const PQMUnit o = simulation::object_by_number(n);
      if (o == unit || !Placed(o) || ContainerOf(o)) continue;
      if (simulation::hex_distance(unit->x, unit->y, o->x, o->y) <= distance) near.push_back(n);
    }
  }
  TDuzaVar list = TDuzaVar::EmptyList();
  for (int32_t n : near) list_append_int(list, n);
  c.result = std::move(list);
}

void IsSleeping(TDuzaBuiltinCall& c) {
  const TQMHuman* p = simulation::person_part(ArgObject(c));
  ResultBool(c, p && p->placed && p->stun > 0);
}

// The status of a building by its action: building, idle, working, paused,
// suspended, waiting, or what it lacks to work (people, power, an extension,
// an apeman).
enum : int32_t {
  // Scripts receive these numbers as they are, so a value must not be changed or reused when a
  // status is added.
  kStatusError = 0, kStatusBuild = 1, kStatusIdle = 2, kStatusWorking = 3, kStatusPause = 4, kStatusSuspend = 5,
  kStatusNeedPeople = 6, kStatusNeedPower = 7, kStatusNeedExtension = 8, kStatusWaiting = 9, kStatusNeedApe = 10
};

// An operational building lacks power only if it uses any and its base is without; one that uses
// none counts as working. Otherwise the checks go from crew to extension to apeman, and the first
// one that applies is the answer.
int32_t ProducingStatus(TQMBuilding* b) {
  if (simulation::BuildingIsOperational(b))
    return simulation::BuildingPowerUse(b) > 0 && simulation::BaseWithoutPower(b->base) ? kStatusNeedPower
                                                                                        : kStatusWorking;
  if (!simulation::BuildingHasCrew(b)) return kStatusNeedPeople;
  if (b->construct[2] != simulation::kControlApeman) return kStatusNeedExtension;
  // True once faze reaches a quarter of the duration: with a duration of 100, faze 24 gives 96 and
  // fails, 25 gives 100 and passes. Past that point, the lack of a suitable occupant is no longer
  // reported. The 64-bit product keeps a large faze from overflowing.
  const bool far_enough = static_cast<int64_t>(b->faze) * 4 >= b->activity_duration;
  return far_enough || simulation::best_occupant_by_class(b) ? kStatusNeedExtension : kStatusNeedApe;
}

// Unlike ProducingStatus, a base number below 1 counts as having no power, and it is tested first
// so that BaseWithoutPower is not asked about it.
int32_t ResearchStatus(TQMBuilding* b) {
  if (simulation::BuildingIsOperational(b))
    return simulation::BuildingPowerUse(b) > 0 && (b->base < 1 || simulation::BaseWithoutPower(b->base))
               ? kStatusNeedPower
               : kStatusWorking;
  return simulation::BuildingHasCrew(b) ? kStatusNeedApe : kStatusNeedPeople;
}

// The activity alone decides, except for production and research, where the helpers find out what
// is holding the work up. An object that is not a building gives 0, and an activity without a case
// here reads as idle.
void BuildingStatus(TDuzaBuiltinCall& c) {
  TQMBuilding* b = simulation::building_part(ArgObject(c));
  int32_t status = kStatusError;
  if (b) {
    switch (b->activity) {
      case simulation::act_construction: status = kStatusBuild; break;
      case simulation::act_produce: status = ProducingStatus(b); break;
      case simulation::act_release_vehicle:
      case simulation::act_leave_factory:
      case simulation::act_no_supply: status = kStatusWaiting; break;
      case simulation::act_research: status = ResearchStatus(b); break;
      case simulation::act_extract:
      case simulation::act_generate: status = kStatusWorking; break;
      case simulation::act_damaged: status = kStatusSuspend; break;
      case simulation::act_suspended: status = kStatusPause; break;
      default: status = kStatusIdle; break;
    }
  }
  ResultInt(c, status);
}

// [true] off the map; else [false, height level, slope, second height, border
// class, ground kind].
void GetHexInfo(TDuzaBuiltinCall& c) {
  const int32_t x = c.Int(1), y = c.Int(2);
  TDuzaVar out = TDuzaVar::EmptyList();
  if (simulation::hex_out_of_map(x, y)) {
    // The list has one item off the map and six on it, so a script must look at the first item
    // before reading the others.
    list_append_int(out, 1);
  } else {
    const map::THexCell& h = map::Hex(x, y);
    // The leading 0 is the false of the on-map answer. The casts give the braced values one common
    // type, which the loop needs in order to deduce its list.
    for (const int32_t v : {0, static_cast<int32_t>(h.height_level), static_cast<int32_t>(h.slope),
                            static_cast<int32_t>(h.height_level2), static_cast<int32_t>(h.terrain_kind),
                            static_cast<int32_t>(h.ground_kind)})
      list_append_int(out, v);
  }
  c.result = std::move(out);
}

}  // namespace

// The numbers do not follow the order of the lines, so check the whole list before giving a new
// built-in a number.
void RegisterSightAndStateBuiltins() {
  DuzaRegisterBuiltin(292, See);
  DuzaRegisterBuiltin(293, SeeXY);
  DuzaRegisterBuiltin(294, SeeArea);
  DuzaRegisterBuiltin(452, SeeGreyArea);
  DuzaRegisterBuiltin(295, GetFreeMode);
  DuzaRegisterBuiltin(296, GetDistUnits);
  DuzaRegisterBuiltin(297, GetDistUnitXY);
  DuzaRegisterBuiltin(298, GetDistXY);
  DuzaRegisterBuiltin(299, GetDistUnitArea);
  DuzaRegisterBuiltin(300, IsLive);
  DuzaRegisterBuiltin(301, IsDead);
  DuzaRegisterBuiltin(302, IsOK);
  DuzaRegisterBuiltin(303, IsDying);
  DuzaRegisterBuiltin(304, IsConstructed);
  DuzaRegisterBuiltin(305, IsPlaced);
  DuzaRegisterBuiltin(306, IsSelected);
  DuzaRegisterBuiltin(307, IsAt);
  DuzaRegisterBuiltin(308, IsInArea);
  DuzaRegisterBuiltin(309, InArea);
  DuzaRegisterBuiltin(310, IsInUnit);
  DuzaRegisterBuiltin(311, IsDrivenBy);
  DuzaRegisterBuiltin(312, IsControledBy);
  DuzaRegisterBuiltin(313, UnitsInside);
  DuzaRegisterBuiltin(314, HasTask);
  DuzaRegisterBuiltin(315, IsBusy);
  DuzaRegisterBuiltin(316, IsIdle);
  DuzaRegisterBuiltin(317, IsTamedBy);
  DuzaRegisterBuiltin(318, Crawls);
  DuzaRegisterBuiltin(319, WantsToAttack);
  DuzaRegisterBuiltin(320, Attacks);
  DuzaRegisterBuiltin(345, BuildingsInProgress);
  DuzaRegisterBuiltin(428, HexInfo);
  DuzaRegisterBuiltin(461, BuildingStatus);
  DuzaRegisterBuiltin(546, GetHexInfo);
  DuzaRegisterBuiltin(439, FindNearestPoint);
  DuzaRegisterBuiltin(462, ContactTime);
  DuzaRegisterBuiltin(463, InBattle);
  DuzaRegisterBuiltin(488, ValidHex);
  DuzaRegisterBuiltin(541, GetUnitsNearUnit);
  DuzaRegisterBuiltin(555, IsSleeping);
}

}  // namespace duza
