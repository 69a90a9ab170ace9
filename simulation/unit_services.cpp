/*
 * Carries out the compound changes to units: changing side, boarding and leaving vehicles,
 * falling, kneeling, turning and refreshing after research, along with questions about who sees a
 * hex. Most changes follow one order: take the unit or its sight off the map, change its links and
 * fields, update its stats, then put it back. Removal has to come first, while the fields still
 * match what was put on the map. Selection, colours and history are reached through optional
 * hooks, and script events are raised once the state they report has been set.
 */
#include "simulation/unit_services.h"

#include "simulation/activities.h"

#include <array>

#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/experience.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_codes.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_start.h"
#include "simulation/task_list.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_sight.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr int32_t kEventSideChanged = 13;
constexpr int32_t kEventVehicleCaptured = 65;
constexpr int32_t kEventVehicleLeft = 66;
constexpr int32_t kHistoryCapturedBy = 2;   // on the old side: the vehicle went to the new side
constexpr int32_t kHistoryCaptured = 4;     // on the new side: the vehicle came from the old side
constexpr uint8_t kAttitudeEnemy = 2;
constexpr int32_t kKneelTicks = 20;  // the animation table's durations of states 11 and 13
// Hex directions run from 0 to 5, so 6 cannot be a real offset; in the class table it marks a fall
// on the spot.
constexpr int32_t kNoFallOffset = 6;
constexpr int32_t kSightRowReach = 100;
constexpr int32_t kWitnessReach = 20;
// A hex whose adjusted cost reaches this limit is never chosen as an exit.
constexpr int32_t kExitCostLimit = 250;
// The absolute direction's weight when a driver picks where to get out.
constexpr std::array<int32_t, 6> kExitDirectionBias{3, 2, 1, 0, 1, 2};

TQMHuman* human(PQMUnit o) { return person_part(o); }

bool inside_anything(PQMUnit o) {
  const TQMHuman* p = person_part(o);
  return p != nullptr && p->inside.get() != nullptr;
}

// Like the wrappers below, this does nothing when its hook is not installed, so callers need no
// test of their own.
void recolour(PQMUnit o) {
  if (SimulationHooks.recolour_unit) SimulationHooks.recolour_unit(o);
}
void input_refresh() {
  if (SimulationHooks.input_refresh) SimulationHooks.input_refresh();
}
void set_container_selected(PQMUnit o, int32_t state) {
  if (SimulationHooks.set_container_selected) SimulationHooks.set_container_selected(o, state);
}
void set_occupant_selected(PQMUnit o, int32_t state) {
  if (SimulationHooks.set_occupant_selected) SimulationHooks.set_occupant_selected(o, state);
}
void set_unit_selected(PQMUnit o, int32_t state) {
  if (SimulationHooks.set_unit_selected) SimulationHooks.set_unit_selected(o, state);
}
PQMUnit selection_leader() { return SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr; }
void make_selection_leader(PQMUnit o) {
  if (SimulationObjectsHooks.make_selection_leader) SimulationObjectsHooks.make_selection_leader(o);
}

// The leader passes from one unit to another.
void move_leader(PQMUnit from, PQMUnit to) {
  // The null test matters because selection_leader() also returns null when nobody leads; a null
  // from would otherwise match and pass on a lead that does not exist.
  if (from != nullptr && selection_leader() == from) make_selection_leader(to);
}

// An allied, selected vehicle leads when nobody does; a selected one that does not
// lead then keeps no selection of its own.
void vehicle_leadership(PQMUnit vehicle, bool drop_unled) {
  if (is_allied_to_player(vehicle) && vehicle->selected != 0 && selection_leader() == nullptr)
    make_selection_leader(vehicle);
  if (drop_unled && vehicle->selected != 0 && selection_leader() != vehicle) set_unit_selected(vehicle, 0);
}

// A selected vehicle of another side than the local player's is selected alone.
void select_foreign_alone(PQMUnit vehicle) {
  if (vehicle->selected == 0 || vehicle->side == foundation::GameTables.PlayerSide) return;
  if (SimulationHooks.deselect_all) SimulationHooks.deselect_all();
  if (SimulationHooks.click_select_unit) SimulationHooks.click_select_unit(vehicle);
}

// Both ends of the link are set together, since other code here reads either the person's inside
// or the vehicle's driver.
void take_seat(TQMHuman* person, TQMVehicle* vehicle) {
  person->inside = vehicle;
  vehicle->driver = person;
  vehicle->driver_tick = 0;
}

void stop(PQMUnit o) {
  o->plan = 0;
  o->activity = act_none;
  o->activity_changed = true;
}

int32_t height_level_at(int32_t x, int32_t y) {
  // A place without a grid cell counts as height 0.
  const map::THexCell* c = grid_cell(x, y);
  return c != nullptr ? c->height_level : 0;
}

}  // namespace

// --- Sides and vehicles ---------------------------------------------------------------------

void ChangeUnitSide(PQMUnit new_owner, PQMUnit obj) {
  // When both sides are already equal, only the recolouring at the end happens: the number, tasks
  // and references stay as they are.
  if (new_owner->side != obj->side) {
    // Both sides are copied now because obj->side is overwritten below, while the attitude test,
    // the history and the event still need the old one.
    const int32_t old_side = obj->side, new_side = new_owner->side;
    RulesLocal.object_list_changed = true;
    obj->unitmode = true;
    obj->side = static_cast<uint8_t>(new_side);
    const int32_t old_number = obj->cislo;
    // The free slot is looked up while the object still occupies its own. The old number is kept
    // because the face image and the script event need both.
    const int32_t new_number = FindFreeUnitSlot();
    leave_object(obj);
    enter_object(obj, new_number);
    if (SimulationHooks.move_face_image) SimulationHooks.move_face_image(old_number, new_number);
    if (attitude(old_side, new_side) == kAttitudeEnemy) add_takeover_experience(new_owner);
    if (SimulationHooks.add_history_event) {
      SimulationHooks.add_history_event(old_side, kHistoryCapturedBy, new_side);
      SimulationHooks.add_history_event(new_side, kHistoryCaptured, old_side);
    }
    obj->mc_commands = 0;
    // References to the object are cleared and its own orders dropped. A caller that wants to
    // point references or tasks at it must therefore do so after this function.
    RedirectReferences(obj, nullptr, {});
    ClearTasks(obj);
    duza::RaiseDuzaEvent4(kEventSideChanged, new_number, old_number, new_owner->cislo, old_side);
    obj->unsuitable.fill(-1);
    if (new_owner->mc_commands > 0 && SimulationHooks.mc_report_captured_vehicle)
      SimulationHooks.mc_report_captured_vehicle(new_owner, obj);
  }
  recolour(obj);
}

// Boards a vehicle without the takeover steps: the side is assigned directly, so the vehicle keeps
// its number, and no event is raised here. The person's tasks and place on the grid are not
// handled either, unlike in EnterAndCaptureVehicle.
void EnterVehicle(PQMUnit p, PQMUnit v) {
  input_refresh();
  // The vehicle's sight comes off before its driver, side and stats change, and goes back only
  // after UpdateVehicleStats has worked out the new value.
  ApplyUnitSight(v, false);
  take_seat(human(p), vehicle_part(v));
  RedirectReferences(p, v, {});
  v->side = p->side;
  recolour(v);
  stop(p);
  if (p->selected != 0) {
    set_container_selected(v, 1);
    set_occupant_selected(p, 0);
  }
  move_leader(p, v);
  vehicle_leadership(v, true);
  UpdateVehicleStats(v);
  ApplyUnitSight(v, true);
  select_foreign_alone(v);
}

void EnterAndCaptureVehicle(PQMUnit p, PQMUnit v) {
  input_refresh();
  ApplyUnitSight(v, false);
  RemoveFromGrid(p, true);
  take_seat(human(p), vehicle_part(v));
  // The boarding order is finished before the tasks are handed over; otherwise the vehicle would
  // inherit an order aimed at itself.
  if (p->tasks != nullptr && (p->tasks->code == ukolnastup || p->tasks->target.get() == v)) FinishHeadTask(p, false);
  // This must come before the references and tasks of the person are moved to the vehicle, because
  // a change of side clears both on the vehicle.
  ChangeUnitSide(p, v);
  RedirectReferences(p, v, {});
  stop(p);
  if (p->selected != 0) {
    set_container_selected(v, 1);
    set_occupant_selected(p, 1);
  }
  move_leader(p, v);
  vehicle_leadership(v, false);
  UpdateVehicleStats(v);
  if (human(p)->remotecount > 0) refresh_linked_vehicles(p);
  // Still needed when both were on the same side, where ChangeUnitSide clears nothing; the
  // person's tasks then arrive on an empty list.
  ClearTasks(v);
  MoveTasksTo(p, v);
  ApplyUnitSight(v, true);
  select_foreign_alone(v);
  duza::RaiseDuzaEvent2(kEventVehicleCaptured, p->cislo, v->cislo);
}

// Puts the person out on the given hex and hands selection, references and orders over from the
// vehicle. The caller must have picked a suitable hex, for instance with ChooseExitHex, as it is
// not tested here. Without a person or a container nothing happens.
void LeaveVehicle(PQMUnit p, int32_t x, int32_t y) {
  TQMHuman* person = human(p);
  if (person == nullptr) return;
  const PQMUnit v = person->inside.get();
  if (v == nullptr) return;
  ApplyUnitSightBoth(v, false);
  p->dir = static_cast<uint8_t>(hex_direction(v->x, v->y, x, y));
  p->x = x;
  p->y = y;
  p->activity = act_none;
  p->activity_changed = true;
  person->inside = nullptr;
  if (TQMVehicle* vehicle = vehicle_part(v)) vehicle->driver = nullptr;
  // Both ends of the link are already cut, so the vehicle is worked out without its driver and the
  // person as someone on foot, before either goes back on the map.
  UpdateVehicleStats(v);
  UpdateHumanStats(p);
  Place_unit(p, true);
  // The vehicle's current order ends here, so only what follows it can pass to the person.
  if (v->tasks != nullptr) FinishHeadTask(v, false);
  RedirectReferences(v, p, {});
  // An order about the driver itself goes with the driver, aimed at the vehicle.
  TQMTask* head = v->tasks;
  // Moved as it stands, the order would have the person as its own target, so a copy aimed at the
  // vehicle is made. The original is removed last, since its fields are read until then. In this
  // branch later orders stay with the vehicle.
  if (head != nullptr && (head->code == ',' || head->code == 't') && head->target.get() == p) {
    TQMTask* moved = AppendTask(p, v->plan_flag);
    moved->code = head->code;
    moved->x = head->x;
    moved->y = head->y;
    moved->param1 = head->param1;
    moved->param2 = head->param2;
    moved->target = v;
    RemoveTask(v, head);
  } else {
    MoveTasksTo(v, p);
  }
  // The selection is copied before it is cleared on the vehicle.
  set_unit_selected(p, v->selected);
  set_unit_selected(v, 0);
  move_leader(v, p);
  recolour(v);
  ApplyUnitSightBoth(v, true);
  duza::RaiseDuzaEvent2(kEventVehicleLeft, v->cislo, p->cislo);
}

// Looks at six hexes two steps away, each reached by a step in direction a and one in the
// direction before it. The cheapest below the limit wins, and the first one found wins a tie. If
// none qualifies, x and y are left untouched and the result is false.
bool ChooseExitHex(PQMUnit v, int32_t& x, int32_t& y) {
  int32_t best = kExitCostLimit;
  bool found = false;
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t a = WrapHexDir(v->dir + i);
    const int32_t last = WrapHexDir(a + 5);
    const TPoint one = hex_step(v->x, v->y, a);
    const TPoint c = hex_step(one.x, one.y, last);
    int32_t cost = HumanEnterCost(nullptr, c.x, c.y, last);
    if (cost <= 0) continue;
    // Two of the six places count at half cost. With the vehicle facing 0 and an entry cost of 40
    // everywhere, i = 2 gives 40 / 2 + 1 = 21, while i = 0 gives 40 + 3 = 43.
    if (i == 2 || i == 5) cost /= 2;
    cost += kExitDirectionBias[static_cast<size_t>(a)];
    if (cost < best) {
      best = cost;
      x = c.x;
      y = c.y;
      found = true;
    }
  }
  return found;
}

// Tries straight ahead first, then wider turns to alternating sides: facing 0, the order is 0, 5,
// 1, 4, 2, 3. On failure dir still receives a valid direction, the one behind, but the hex there
// cannot be entered.
bool FindFreeDirection(PQMUnit obj, int32_t& dir) {
  for (const int32_t turn : {0, -1, 1, -2, 2, 3}) {
    const int32_t d = WrapHexDir(obj->dir + turn);
    const TPoint n = hex_step(obj->x, obj->y, d);
    if (HumanEnterCost(obj, n.x, n.y, d) > 0) {
      dir = d;
      return true;
    }
  }
  dir = WrapHexDir(obj->dir + 3);
  return false;
}

// Picks the direction of a fall from the class table, relative to the facing, and moves the person
// to the neighbouring hex if one can be entered. Someone whose class, nation or sex lies outside
// the table falls with offset 0, straight ahead.
void FallDown(PQMUnit p) {
  const TQMHuman* person = human(p);
  if (person == nullptr) return;
  int32_t c = 0;
  if (person->class_ >= 1 && person->class_ <= kMaxClasses && p->nation <= kNationRussian && person->sex >= 1 &&
      person->sex <= 2)
    c = Definitions.def_people.classes[person->class_].fall_directions[p->nation][person->sex];
  // Here the person stays on the grid as is, with facing and position unchanged.
  if (c == kNoFallOffset) {
    p->step_dir = 6;
    return;
  }
  RemoveFromGrid(p, true);
  UpdateUnitStatsChecked(p);
  const int32_t base = WrapHexDir(p->dir + c);
  // Draws of 0 and 1 become -1 and 1, which decides the side tried first. With dir 1 and c 3 the
  // base is 4, and s = 1 tries 4, 5, 3, 0, 2 and finally 1. The number is drawn even if the first
  // direction is free, so moving the draw would change the sequence of the stream.
  const int32_t s = foundation::RandStream6(2) * 2 - 1;
  int32_t d = base;
  bool free = false;
  for (const int32_t turn : {0, s, -s, 2 * s, -2 * s}) {
    d = WrapHexDir(base + turn);
    const TPoint n = hex_step(p->x, p->y, d);
    if (HumanEnterCost(p, n.x, n.y, d) > 0) {
      free = true;
      break;
    }
  }
  if (!free) {
    d = WrapHexDir(base + 3 * s);
    const TPoint n = hex_step(p->x, p->y, d);
    free = HumanEnterCost(p, n.x, n.y, d) > 0;
  }
  if (free) {
    p->step_dir = static_cast<uint8_t>(d);
  } else {
    // At this point d is the base turned by three, so three more bring it back to the base, and
    // the facing computed below comes out as it was.
    d = WrapHexDir(d + 3);  // the fall turns round and keeps to one hex
    p->step_dir = 6;
  }
  // The facing turns along with the fall so that the offset c between them holds: falling towards
  // 5 with c 3 leaves the person facing 2.
  p->dir = static_cast<uint8_t>(WrapHexDir(d - c));
  // This also runs with step_dir 6, so the step tables need a seventh entry that moves nothing.
  p->x += HexDirCol[p->step_dir];
  p->y += HexDirRow[p->step_dir];
  Place_unit(p, true);
}

// --- Animations, turns and steps back -----------------------------------------------------------

void StartKneel(PQMUnit m) {
  // A repeated call leaves a kneel in progress alone instead of starting the animation again.
  if (m->activity == act_anim && (m->anim_state == kAnimKneelDown || m->anim_state == kAnimKneeling)) return;
  m->activity = act_anim;
  m->anim_state = kAnimKneelDown;
  m->activity_duration = kKneelTicks;
  m->faze = 1;
  m->activity_changed = true;
}

void StopKneel(PQMUnit m) {
  // Only someone kneeling or going down can stand up. Interrupted halfway down, the person still
  // takes the full duration to rise, as the phase starts again at 1.
  if (m->activity != act_anim || (m->anim_state != kAnimKneelDown && m->anim_state != kAnimKneeling)) return;
  m->anim_state = kAnimStandUp;
  m->activity_duration = kKneelTicks;
  m->faze = 1;
  m->activity_changed = true;
}

// Starts at most one turn, and only when the unit is idle, then reports whether it faces the
// target. A caller that needs the facing has to ask again until the answer is true.
bool TurnToFace(PQMUnit obj, PQMUnit target, int32_t duration) {
  const int32_t a = hex_direction(obj->x, obj->y, target->x, target->y);
  if (obj->activity == act_none && a != obj->dir) {
    // Differences of 3 to 5 go left and 1 or 2 go right, so a target directly behind is reached by
    // turning left. From dir 1 to 5 the difference is 4, hence left.
    const bool left = WrapHexDir(a - obj->dir) > 2;
    if (is_class14(obj)) {
      // This class uses the activities numbered direction + 1 instead of the turning ones: facing
      // 5 and going right wraps to 0 and gives activity 1.
      obj->activity = (left ? WrapHexDir(obj->dir + 5) : WrapHexDir(obj->dir + 1)) + 1;
    } else {
      obj->activity = left ? act_turn_left : act_turn_right;
    }
    StartStep(obj);
    // Set after StartStep so that the caller's duration and phase 0 are what remains.
    obj->activity_duration = duration;
    obj->faze = 0;
    obj->activity_changed = true;
  }
  return a == obj->dir;
}

// Steps towards the hex behind without assigning a new facing: with dir 4 the opposite is 1, so
// the activity is 2. The unit is off the grid while StartStep runs, because its place there may
// not change underneath it.
void StepBack(PQMUnit obj) {
  RemoveFromGrid(obj, false);
  obj->activity = WrapHexDir(obj->dir + 3) + 1;
  StartStep(obj);
  Place_unit(obj, false);
}

// --- Research -------------------------------------------------------------------------------------

void RefreshAfterResearch(int32_t t, int32_t side) {
  // Finds the upgrades that technology t feeds, notes which kinds of object they touch and whether
  // they affect sight, then updates only those objects of the side.
  bool people = false, vehicles = false, buildings = false;
  bool people_sight = false, vehicles_sight = false, buildings_sight = false;
  std::array<bool, kMaxUpgrades + 1> touched{};
  // Capped so that u stays within touched, which is indexed from 1.
  const int32_t count = Definitions.def_upgrades.count < kMaxUpgrades ? Definitions.def_upgrades.count : kMaxUpgrades;
  for (int32_t u = 1; u <= count; ++u) {
    const tdefupgrade& up = Definitions.def_upgrades.upgrades[static_cast<size_t>(u)];
    for (int32_t k = 1; k <= 3; ++k) {
      if (up.techs[static_cast<size_t>(k)] != t) continue;
      // A level worth the same as the one before changes nothing. With values 0, 10, 10, 20, a
      // technology at level 2 is skipped if the side has it; if the side does not have it, the
      // upgrade is still refreshed.
      if (up.values[static_cast<size_t>(k)] == up.values[static_cast<size_t>(k - 1)] && has_technology(side, t)) continue;
      people = people || up.uhp != 0;
      vehicles = vehicles || up.uvp != 0;
      buildings = buildings || up.ubp != 0;
      people_sight = people_sight || (up.los != 0 && up.uhp != 0);
      vehicles_sight = vehicles_sight || (up.los != 0 && up.uvp != 0);
      buildings_sight = buildings_sight || (up.los != 0 && up.ubp != 0);
      touched[static_cast<size_t>(u)] = true;
    }
  }
  const auto refresh = [](PQMUnit o, bool sight) {
    // Occupants have no sight of their own on the map, so they get new stats only. For the others
    // the old sight must be removed before the update changes it.
    const bool resight = sight && !inside_anything(o);
    if (resight) RemoveFromGridWithPrevious(o, true);
    UpdateUnitStats(o);
    if (resight) PlaceUnitWithPrevious(o, true);
  };
  if (people || vehicles || buildings) {
    // People are finished in a pass of their own, because vehicles and buildings derive values
    // from their drivers and occupants.
    if (people) {
      for_each_table_object([&](PQMUnit o) {
        if (o->kind == kKindPerson && o->side == side && o->placed != 0) refresh(o, people_sight);
      });
    }
    for_each_table_object([&](PQMUnit o) {
      if (o->side != side || o->placed == 0) return;
      if (o->kind == kKindVehicle && vehicles) refresh(o, vehicles_sight);
      if (o->kind == kKindBuilding && buildings) refresh(o, buildings_sight);
    });
  }
  // These two upgrades also act on data kept outside the units' own fields, which the stat updates
  // above do not cover.
  if (touched[kUpgradeSeeingSourceRange])
    map::RefreshUpgradedSources([](int32_t s) { return upgrade_value(kUpgradeSeeingSourceRange, s); });
  if (touched[kUpgradeTimeLapser]) rebuild_all_timelapsers();
}

// Takes the sight of placed scientists who are outside any container off the map and applies it
// again. A side of 0 or less means every side.
void ResightScouts(int32_t side) {
  for_each_table_object([side](PQMUnit o) {
    if (o->placed == 0 || !is_person_of_class(o, {kClassScientist}) || inside_anything(o)) return;
    if (side > 0 && o->side != side) return;
    ApplyUnitSight(o, false);
    ApplyUnitSight(o, true);
  });
}

// --- Sight around a place ------------------------------------------------------------------------

bool CanSeeHex(PQMUnit obj, int32_t x, int32_t y, int32_t extra) {
  const int32_t dx = x - obj->x, dy = y - obj->y;
  // Rejects distant hexes cheaply; beyond this reach in either axis, no amount of sight or height
  // helps.
  if (dx > kSightRowReach || dx < -kSightRowReach || dy > kSightRowReach || dy < -kSightRowReach) return false;
  const int32_t d = world_distance(dx, dy);
  // Height helps only when looking down: two levels above the target add 48 to the reach, while
  // looking up gives 0 and costs nothing.
  const int32_t h = max_int(0, height_level_at(obj->x, obj->y) - height_level_at(x, y));
  return (obj->sight + extra) * kHexWorldWidth + h * 24 + 30 >= d;
}

// Removes (on false) or restores (on true) the sight of units around a place, so that something
// there can change in between. Both calls need the same place and radius, or they would pick
// different units. When obj is given, its position replaces x and y and it is itself left out.
void RefreshSightAround(PQMUnit obj, int32_t x, int32_t y, bool on, int32_t radius) {
  const int32_t cx = obj != nullptr ? obj->x : x, cy = obj != nullptr ? obj->y : y;
  for_each_table_object([&](PQMUnit q) {
    if (q == obj || q->placed == 0 || q->sight <= 0 || inside_anything(q)) return;
    // The distance test spares the costlier one: with radius 5, units 35 or more hexes away are
    // passed over whatever their sight.
    if (hex_distance(q->x, q->y, cx, cy) >= radius + 30 || !CanSeeHex(q, cx, cy, radius)) return;
    if (q->kind == kKindBuilding) {
      // A building stays on the grid after either call. Switching off removes it with its sight
      // and places it without; switching on does the reverse.
      RemoveFromGrid(q, !on);
      Place_unit(q, on);
    } else {
      ApplyUnitSightBoth(q, on);
    }
  });
}

// Returns the closest person of the side, on foot and less than 20 hexes away, who can see the
// place, or null if there is none. At equal distance the first in table order is kept.
PQMUnit NearestWitness(int32_t x, int32_t y, int32_t side) {
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  for_each_table_object([&](PQMUnit p) {
    if (p->kind != kKindPerson || p->side != side || p->placed == 0 || p->sight <= 0 || inside_anything(p)) return;
    const int32_t d = hex_distance(p->x, p->y, x, y);
    if (d >= kWitnessReach || !CanSeeHex(p, x, y, 0)) return;
    if (best == nullptr || d < best_distance) {
      best = p;
      best_distance = d;
    }
  });
  return best;
}

void SetSortNum(PQMUnit obj) {
  // Importance lowers the number: at tick 1000 a person of importance 50 gets 950, and anything
  // that is not a person gets 1000.
  obj->sortnum = session::SessionValues.current_tick - (obj->kind == kKindPerson ? human(obj)->importance : 0);
}

bool sight_on_map(const TQMUnit* obj) {
  const TQMHuman* p = person_part(obj);
  return obj->placed != 0 && (p == nullptr || p->inside.get() == nullptr);
}

// Ends the dying state and leaves the person idle and without orders. Whether sight is involved is
// decided once at the start, so that removal and placement agree, and the stats are updated
// between the two.
void get_up(PQMUnit person) {
  const bool sight = sight_on_map(person);
  RemoveFromGrid(person, sight);
  person->dying = 0;
  person->activity_changed = true;
  person->faze = 1;
  person->activity = act_none;
  UpdateUnitStatsChecked(person);
  Place_unit(person, sight);
  ClearTasks(person);
}

}  // namespace simulation
