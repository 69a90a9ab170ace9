/*
 * Carries an object through one tick of its current activity. AdvanceActivity discards activity
 * numbers out of range and passes the object to a helper, which moves the counter faze and applies
 * whatever is due at that value. Workshops and laboratories do not count for themselves: the faze
 * of the people inside decides when work is added to the building. Orders arrive as the head of
 * the task list, where '_' toggles a pause and 'x' cancels. Helpers set the new activity before
 * they call UpdateBasePower, and take an object off the grid before they change its position.
 */
#include "simulation/activity_progress.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/prefetch.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grass.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "map/model/map_grid.h"
#include "map/model/sight_prefetch.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/task_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/world_step.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/work_progress.h"
#include "simulation/world_services.h"

namespace simulation {

namespace activity_impl {

constexpr int32_t kWorkerReset = 25;   // a worker's own count restarts here
constexpr int32_t kWorkerTurn = 20;    // and contributes here
constexpr int32_t kOil = 2;            // resource kinds of the pools
constexpr int32_t kSiberium = 3;
constexpr int32_t kBurningAnimation = 10;
constexpr int32_t kScriptEventBehemothConstructed = 44;
constexpr int32_t kScriptEventSpecResearchCancel = 47;
constexpr int32_t kScriptEventResearchCancel = 58;
// A technology of the basic laboratory is researched without the power roll.
constexpr int32_t kRushTechnologyByte = kBuildingLabBasic;

void advance(PQMUnit o) { ++o->faze; }

// The hook is optional: with none installed the event is dropped.
void raise_event(int32_t event, std::vector<int32_t> args) {
  if (SimulationHooks.script_event) SimulationHooks.script_event(event, args);
}

// Looks at the first task only. An empty list matches no code, so callers need no null check of
// their own.
bool head_is(PQMUnit o, char code) { return o->tasks != nullptr && o->tasks->code == code; }

// Null for a null object and for other kinds, so the cast is reached only after the kind is known.
TQMBuilding* as_building(PQMUnit o) {
  return o != nullptr && o->kind == kKindBuilding ? static_cast<TQMBuilding*>(o) : nullptr;
}

TQMHuman* as_person(PQMUnit o) { return o != nullptr && o->kind == kKindPerson ? static_cast<TQMHuman*>(o) : nullptr; }

// Gives 0 for null and for anything that is not a person, which lets callers compare the result
// directly.
int32_t class_type(PQMUnit o) {
  const TQMHuman* p = as_person(o);
  return p != nullptr ? class_type_of_class(p->class_) : 0;
}

// Calls f on every occupant of the building, in slot order.
template <class F>
void for_each_occupant(TQMBuilding* b, F&& f) {
  // Slots count from 1, and empty ones are skipped. The occupant count is read again on each pass,
  // so a callback that changes it also changes how far the loop runs.
  for (int32_t i = 1; i <= b->occupant_count && i <= kMaxOccupants; ++i) {
    if (const PQMUnit p = b->occupants[static_cast<size_t>(i)].get()) f(p);
  }
}

// The worker rhythm: the worker's own count restarts at 25; true on its turn.
bool worker_turn(PQMUnit worker) {
  // Only the restart happens here; the worker's faze is moved by the worker's own tick. The test
  // is for exactly 20, so a worker contributes on one tick of its cycle, and a faze left at 25 or
  // higher by an earlier activity starts again from 0.
  if (worker->faze >= kWorkerReset) worker->faze = 0;
  return worker->faze == kWorkerTurn;
}

// A change of the value faze x 6 div duration in this tick (a sixth of the way done).
bool sixth_passed(const TQMUnit* o) {
  if (o->activity_duration <= 0) return false;
  // Expects faze to be already advanced for this tick. With a duration of 30, faze 5 compares 24 /
  // 30 = 0 with 30 / 30 = 1 and is true, then again at 10, 15, 20, 25 and 30.
  return (o->faze - 1) * 6 / o->activity_duration != o->faze * 6 / o->activity_duration;
}

// Raises activity_changed as well; a caller that wants a silent change must clear the flag
// afterwards.
void set_activity(PQMUnit o, int32_t activity, int32_t faze, int32_t duration) {
  o->activity = activity;
  o->faze = faze;
  o->activity_duration = duration;
  o->activity_changed = true;
}

}  // namespace activity_impl

void PrefetchMoveArea(int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  for (int32_t dy = -3; dy <= 3; ++dy) {
    // Rows and cells beyond the map are skipped because they have no address to ask for.
    // Prefetching is only a hint, so a skipped cell costs time and not correctness.
    if (y + dy < 0 || y + dy >= map::kMaxHexRows) continue;
    const map::THexCell* row = map::MapModel.HexRows[y + dy];
    if (row == nullptr) continue;
    // The bounds cut the 7 by 7 square down to a hexagon of radius 3: dy = -3 gives dx -3 to 0, dy
    // = 0 gives -3 to 3 and dy = 3 gives 0 to 3, 37 cells in all.
    for (int32_t dx = std::max(-3, dy - 3); dx <= std::min(3, dy + 3); ++dx) {
      if (x + dx >= 0 && x + dx < map::kHexRowCells) foundation::PrefetchLineForWrite(row + x + dx);
    }
  }
  map::PrefetchHexPlanes(x, y);
}

namespace activity_impl {

// The node rows of the grass a move onto (x, y) tramples and of the summaries
// worked out around it, asked for after the walk at the hex left (asked for
// before it, they were gone again by the time the grass was trampled).
void prefetch_move_nodes(int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const TPoint centre = hex_to_node(x, y);
  for (int32_t dy = -3; dy <= 3; ++dy) {
    // A row is asked for only when all seven nodes from centre.x - 3 to centre.x + 3 lie inside
    // it.
    if (centre.y + dy < 0 || centre.y + dy >= map::kMaxNodeRows || centre.x < 3 ||
        centre.x + 3 >= map::kNodeRowCells)
      continue;
    const map::TNodeCell* row = map::MapModel.NodeRows[centre.y + dy];
    if (row == nullptr) continue;
    const char* first = reinterpret_cast<const char*>(row + centre.x - 3);
    const char* last = reinterpret_cast<const char*>(row + centre.x + 4) - 1;
    // Strides of 64 bytes can stop short of the line that holds the last byte, hence the extra
    // request after the loop. A 100-byte span starting 60 bytes into a line touches offsets 60 and
    // 124, while its end at 159 is in a third line.
    for (const char* p = first; p <= last; p += 64) foundation::PrefetchLineForWrite(p);
    foundation::PrefetchLineForWrite(last);
  }
}

// The object onto its step's destination: off both hexes, on the new one. The
// sight claimed at the destination stays: taking it off and putting it on again
// at once is one walk that changes no counter.
void complete_move(PQMUnit o) {
  PrefetchMoveArea(o->step_x, o->step_y);
  RemoveFromGrid(o, true);
  prefetch_move_nodes(o->step_x, o->step_y);
  // Must run before moving is cleared and x and y are overwritten, while the object still
  // describes the hex it is leaving.
  if (o->moving) at_previous_hex(*o, [o] { RemoveFromGrid(o, false); });
  // With moving cleared, the remaining ticks of the step no longer enter the branch of
  // step_activity that leads here.
  o->moving = false;
  o->x = o->step_x;
  o->y = o->step_y;
  o->dir = o->step_heading;
  // Under plan_flag, mode_x and mode_y follow the position, so they have to be refreshed together
  // with it.
  if (o->plan_flag) {
    o->mode_x = o->x;
    o->mode_y = o->y;
  }
  TrampleGrass(o, o->x, o->y, o->dir);
  PlaceUnitSightKept(o);
}

// A driverless vehicle on the hex a person steps onto.
PQMUnit vehicle_to_board(PQMUnit o) {
  // The map bounds are checked before the hex is read. The result is null unless the occupant is a
  // vehicle other than the object itself and has no driver.
  if (o->kind != kKindPerson || hex_out_of_map(o->step_x, o->step_y)) return nullptr;
  const PQMUnit v = map::Hex(o->step_x, o->step_y).occupant;
  if (v == nullptr || v == o || v->kind != kKindVehicle) return nullptr;
  return static_cast<TQMVehicle*>(v)->driver.get() == nullptr ? v : nullptr;
}

// Runs a step in one of two ways: a person heading onto a driverless vehicle boards it near the
// end of the step, and any other mover changes hex just past the middle.
void step_activity(PQMUnit o) {
  o->state = 1;
  advance(o);
  PQMUnit handler = o->kind == kKindVehicle ? find_vehicle_handler(o) : nullptr;
  if (handler != nullptr) {
    // The handler takes over the vehicle's counter and duration, so both are at the same point of
    // the step and change hex in the same tick.
    handler->faze = o->faze;
    handler->activity_duration = o->activity_duration;
  }
  if (const PQMUnit vehicle = vehicle_to_board(o)) {
    if (o->faze == o->activity_duration - 1) {
      if (o->plan_flag) {
        // A mode_x of -1 goes with a vehicle number in mode_y instead of a hex row.
        o->mode_x = -1;
        o->mode_y = vehicle->cislo;
      }
      EnterVehicle(o, vehicle);
      if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(2, o, 15, false, ' ');
    }
  } else if (o->moving) {
    // With a duration of 20 the limit is 21 / 2 = 10, so the hex changes at faze 11.
    if (o->faze > (o->activity_duration + 1) / 2) {
      complete_move(o);
      if (handler != nullptr && handler->moving) complete_move(handler);
    } else {
      // Set while a moving object has not yet reached its new hex.
      RulesLocal.moves_under_way = true;
    }
  }
  if (o->kind != kKindVehicle) return;
  auto* v = static_cast<TQMVehicle*>(o);
  if (v->vehicle_type == kVehicleBehemoth && v->activity == act_step_fwd) DestroyTreesAround(v);
  // The turret is carried along with a curved step, one position per sixth of the duration. Six
  // positions of the 36 make one hex direction, so a full step turns it by exactly that. An object
  // with attack_d set keeps its turret where it is.
  if ((v->rotate_type == 3 || v->rotate_type == 4 || v->rotate_type == 7) && v->attack_d == 0 && sixth_passed(v)) {
    if (v->activity == act_step_fwd_left || v->activity == act_step_back_right)
      v->turret_dir = static_cast<int8_t>((v->turret_dir + 35) % 36);
    if (v->activity == act_step_fwd_right || v->activity == act_step_back_left)
      v->turret_dir = static_cast<int8_t>((v->turret_dir + 1) % 36);
  }
}

void turn_activity(PQMUnit o) {
  o->state = 1;
  advance(o);
  const bool left = o->activity == act_turn_left || o->activity == act_aim_left;
  // The same left step as above, written as 35 so that the remainder stays within 0 to 35 for a
  // turret already in that range.
  const int32_t delta = left ? 35 : 1;
  if (o->kind == kKindVehicle && o->attack_d == 0) {
    auto* v = static_cast<TQMVehicle*>(o);
    // This vehicle type turns by one position every six ticks, whatever the duration, and its
    // weapon_dest_dir is carried along with the turret.
    if (v->vehicle_type == kVehicleBehemoth && v->faze % 6 == 0) {
      v->turret_dir = static_cast<int8_t>((v->turret_dir + delta) % 36);
      // The second remainder brings a negative value back into 0 to 35: -5 with delta 1 gives -4,
      // and then 32.
      v->weapon_dest_dir = static_cast<int16_t>(((v->weapon_dest_dir + delta) % 36 + 36) % 36);
    }
    const PQMUnit driver = v->driver.get();
    // On this chassis the driver's own turret_dir turns with the vehicle, a position at each sixth
    // of the turn.
    if (v->chassis == kChassisMastodont && driver != nullptr && sixth_passed(v)) {
      driver->turret_dir = static_cast<int8_t>((driver->turret_dir + delta) % 36);
    }
  }
  // The comparison of headings lets this run once per turn, so the grass is trampled a single time
  // for each new heading.
  if (o->dir != o->step_dir && o->faze > (o->activity_duration + 1) / 2) {
    o->dir = o->step_dir;
    TrampleGrass(o, o->x, o->y, o->dir);
  }
  // A turn still running past its duration ends itself: with a duration of 20 this happens at faze
  // 21.
  if (o->faze > o->activity_duration) {
    o->dir = o->step_dir;
    o->activity = act_none;
  }
}

void idle_building(TQMBuilding* b) {
  b->state = 4;
  const int32_t kind = building_kind_of(b);
  if (kind == kBuildingOilMine || kind == kBuildingSiberiteMine) {
    // An idle mine goes straight into extraction, with the interval worked out anew by
    // production_interval.
    set_activity(b, act_extract, 1, production_interval(b));
    // set_activity has just raised the flag; it is dropped again so that this automatic start is
    // not reported as a change.
    b->activity_changed = false;
  } else if (kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork ||
             kind == kBuildingFort || (kind == kBuildingBunker && !BaseWithoutPower(b->base))) {
    for_each_occupant(b, [](PQMUnit p) {
      // Idle occupants train once in 25 ticks, and adding cislo spreads them over different ticks:
      // number 7 trains at faze 18, number 10 at faze 15.
      if (p->activity == act_none && (p->faze + p->cislo) % 25 == 0) training_step(p);
    });
  }
}

// Getting up also moves the object one hex along step_dir, all of it on the single tick in which
// faze equals the duration.
void stand_up(PQMUnit o) {
  advance(o);
  if (o->faze != o->activity_duration) return;
  auto* p = as_person(o);
  RemoveFromGrid(o, true);
  // Cleared between removal and placing, so that the stats and the new place on the grid are
  // worked out for a standing person.
  if (p != nullptr) p->crawl = false;
  const TPoint to = hex_step(o->x, o->y, o->step_dir % 6);
  o->x = to.x;
  o->y = to.y;
  if (o->plan_flag) {
    o->mode_x = o->x;
    o->mode_y = o->y;
  }
  UpdateUnitStats(o);
  Place_unit(o, true);
  InvalidateUnitInfo(o, true);
}

// The jump happens once, in the tick where faze reaches half the duration: with 40 the old value
// is 19 and the new one 20. The parameters 1 to 3 hold the column, the row and the heading.
void teleport(PQMUnit o) {
  const int32_t old = o->faze;
  advance(o);
  if (old != o->activity_duration / 2 - 1) return;
  RemoveFromGrid(o, true);
  // Called while x and y still hold the place being left.
  object_left_map(o);
  o->x = o->mode_x = o->action_params[1];
  o->y = o->mode_y = o->action_params[2];
  o->dir = static_cast<uint8_t>(o->action_params[3] % 6);
  o->moving = false;
  o->activity_changed = true;
  Place_unit(o, true);
  // A hex direction is six turret positions, so heading 2 puts the turret at 12, straight ahead.
  if (o->kind == kKindVehicle) o->turret_dir = static_cast<int8_t>(o->dir * 6);
}

// One unit of oil or siberium into the mine's base pool.
void extract(TQMBuilding* b) {
  advance(b);
  if (b->faze < b->activity_duration) return;
  // Restarting at 1 makes the cycle one tick shorter than the duration: with 50, one unit comes
  // every 49 ticks.
  b->faze = 1;
  if (b->base != 0) {
    TResourceAmounts gain{};
    gain[static_cast<size_t>(building_kind_of(b) == kBuildingOilMine ? kOil : kSiberium)] = 1;
    AddToPool(b->base, gain);
  } else {
    // A mine without a base has no pool to fill and waits. The duration is kept, because no_supply
    // restarts extraction with it once there is a base.
    b->activity = act_no_supply;
    b->activity_changed = true;
  }
}

// Leaves faze and the duration alone, so the work goes on from the same point when it is resumed.
void pause_to_suspended(TQMBuilding* b) {
  FinishHeadTask(b, false);
  b->activity = act_suspended;
  UpdateBasePower(b->base);
  b->activity_changed = true;
}

// A building without a base counts as having no oil.
bool has_oil(const TQMBuilding* b) { return b->base != 0 && base_pool_resource(b->base, kOil) >= 1; }

void generate_power(TQMBuilding* b) {
  advance(b);
  // The wrap to 1 comes before the oil check, so each round passes through faze 2 once and is paid
  // for there. With a duration of 30 one unit of oil lasts 29 ticks.
  if (b->faze >= b->activity_duration) b->faze = 1;
  if (head_is(b, '_')) {
    pause_to_suspended(b);
    return;
  }
  // Other kinds of power plant only turn the counter and pay nothing.
  if (b->faze != 2 || building_kind_of(b) != kBuildingOilPower) return;
  if (has_oil(b)) {
    TResourceAmounts burnt{};
    burnt[kOil] = -1;
    AddToPool(b->base, burnt);
  } else {
    // Faze goes back to 1 so that the first tick after oil returns reaches 2 and burns a unit at
    // once, with no free round.
    b->faze = 1;
    b->activity = act_no_supply;
    UpdateBasePower(b->base);
  }
}

// Waits for what was missing: an oil plant for oil in its base's pool, a mine for a base. An oil
// plant can also be paused from here, and that order is looked at before the oil.
void no_supply(TQMBuilding* b) {
  const int32_t kind = building_kind_of(b);
  if (kind == kBuildingOilPower) {
    if (head_is(b, '_')) {
      FinishHeadTask(b, false);
      b->activity = act_suspended;
      b->activity_changed = true;
    } else if (has_oil(b)) {
      b->activity = act_generate;
      UpdateBasePower(b->base);
    }
  } else if ((kind == kBuildingOilMine || kind == kBuildingSiberiteMine) && b->base != 0) {
    set_activity(b, act_extract, 1, b->activity_duration);
  }
}

void heal(PQMUnit o) {
  advance(o);
  // The treatment falls on the tick in which faze becomes 1; the rest of the activity only runs
  // out.
  if (o->faze != 1) return;
  const PQMUnit target = o->action_target.get();
  if (target == nullptr) return;
  heal_step(o, target);
  if (target->kind == kKindPerson) static_cast<TQMHuman*>(target)->healer = o;
  // A patient without tasks loses its plan when the healer has further tasks or when its health is
  // still 500 or less.
  if (target->tasks == nullptr && (o->tasks != nullptr || target->health <= 500)) target->plan = 0;
}

void repair_building(PQMUnit o) {
  advance(o);
  const PQMUnit target = o->action_target.get();
  if (target == nullptr) return;
  // A damaged building is worked on at faze 1. One already at full health gets its step at
  // duration - 1 instead, near the end of the activity.
  if (o->faze == 1 && target->health < target->maxhealth) {
    repair_building_step(o, target);
  } else if (target->health == target->maxhealth && o->faze == o->activity_duration - 1) {
    repair_building_step(o, target);
  }
}

// The site does not count for itself. The mason's faze sets the pace, restarting at 25 and
// contributing at 1, and a site that has reached its duration takes no more work.
void construction_site(TQMBuilding* b) {
  if (b->faze >= b->activity_duration) return;
  const PQMUnit mason = b->mason.get();
  if (mason == nullptr) return;
  if (mason->faze >= kWorkerReset) mason->faze = 0;
  if (mason->faze == 1) construct_step(mason, b);
}

void capture(PQMUnit o) {
  // The count stands still during a game sequence, so a capture cannot finish in the middle of
  // one.
  if (!in_game_sequence()) advance(o);
  // While the head task is 'e', the capture starts over with a duration one tick shorter, until
  // that is down to 50. From 60 the rounds last 60, 59, 58 and so on, and the one at 50 is allowed
  // to end.
  if (o->faze >= o->activity_duration && o->activity_duration > 50 && can_act(o) && head_is(o, 'e')) {
    o->faze = 1;
    --o->activity_duration;
    o->activity_changed = true;
  }
}

void await_weapon(PQMUnit o) {
  const PQMUnit factory = o->action_target.get();
  if (factory != nullptr) {
    const bool producing_for_me = factory->activity == act_produce && factory->action_target.get() == o;
    // While the factory works for this object, its progress is copied, so both show the same
    // state.
    if (producing_for_me) {
      o->faze = factory->faze;
      o->activity_duration = factory->activity_duration;
    } else if (factory->activity != act_suspended && !HasTask(factory, o, 'j')) {
      o->activity = act_none;
    }
  } else {
    o->activity = act_none;
  }
  // Cancelling takes the order off the factory too. If production had already begun,
  // cancel_production notices on the factory's own tick that this object no longer waits.
  if (head_is(o, 'x')) {
    if (factory != nullptr) RemoveTaskFor(factory, o, 'j');
    o->activity = act_none;
    FinishHeadTask(o, false);
  }
}

void handle_vehicle(PQMUnit o) {
  const PQMUnit v = o->action_target.get();
  const bool head_on_it = o->tasks != nullptr && (o->tasks->code == ',' || o->tasks->code == 't') &&
                          o->tasks->target.get() == v;
  // The handling lasts while the vehicle exists, stands on the map and is less than five ticks
  // into entering a recycler, and the person can act. At faze 1 the head task must also be ',' or
  // 't' aimed at this same vehicle.
  const bool goes_on = v != nullptr && v->placed && can_act(o) && !(v->activity == act_recycle_enter && v->faze >= 5) &&
                       (o->faze != 1 || head_on_it);
  if (goes_on) return;
  o->action_target = nullptr;
  o->activity = act_none;
  o->activity_changed = true;
  o->faze = 1;
}

// Activity 51: the vehicle drives into the recycling building.
void drive_into_recycling(PQMUnit o) {
  TQMBuilding* b = as_building(o->action_target.get());
  // With no building as target, or for something other than a vehicle, the activity simply ends.
  if (b == nullptr || o->kind != kKindVehicle) {
    o->activity = act_none;
    return;
  }
  auto* v = static_cast<TQMVehicle*>(o);
  // Faze stops at duration - 1, and the whole transfer below is done on the tick that reaches it.
  if (v->faze < v->activity_duration - 1) advance(v);
  if (v->faze != v->activity_duration - 1) return;
  if (TQMHuman* driver = as_person(v->driver.get())) {
    // The driver goes inside only if both the building's own limit and the slot array have room;
    // otherwise the driver gets out.
    if (b->occupant_count < building_definition(b->druh).humans && b->occupant_count < kMaxOccupants) {
      driver->x = b->x;
      driver->y = b->y;
      WorldState.ObjectRegions.file(driver);
      driver->inside = b;
      // The count is raised before it is used as the index because slots start at 1: with two
      // people inside, the driver takes slot 3.
      b->occupants[static_cast<size_t>(++b->occupant_count)] = driver;
      UpdateUnitStats(driver);
      // The building is put on the grid again once the driver counts among its occupants.
      RemoveFromGrid(b, true);
      Place_unit(b, true);
      v->driver = nullptr;
      UpdateVehicleStats(v);
    } else {
      DriverLeaveVehicle(v);
    }
  }
  // The building remembers the vehicle as its target and starts recycling from 0, while the
  // vehicle drops in over 20 ticks.
  b->action_target = v;
  set_activity(b, act_recycle, 0, Definitions.game_constants.recycledelay);
  // The vehicle must leave the grid before x and y change below. It is filed under its new region
  // but not placed again here.
  RemoveFromGrid(v, true);
  set_activity(v, act_drop_into, 1, 20);
  v->x = v->to_x;
  v->y = v->to_y;
  WorldState.ObjectRegions.file(v);
  RebuildStatusSpecs();
}

void recycle(TQMBuilding* b) {
  for_each_occupant(b, [b](PQMUnit p) {
    // Unlike production, recycling asks for no power roll, and produce_step is always called with
    // its last argument true.
    if (class_type(p) == kClassTypeMechanic && worker_turn(p)) produce_step(p, b, true);
  });
}

// Activity 53: the building turns into a vehicle; always ends the step.
void transform(TQMBuilding* b) {
  // Copied out first, because the building is gone by the time the new vehicle needs them.
  const int32_t x = b->x, y = b->y, dir = b->dir, side = b->side;
  // The step ends here, so the building goes at once rather than at the step's end.
  RulesState.current_object = 0;
  destroy_unit(b, false, false);
  TQMVehicle* v = create_chassis25_vehicle(x, y, dir, side);
  // If no vehicle could be created, no event is raised and nothing else is done.
  if (v == nullptr) return;
  raise_event(kScriptEventBehemothConstructed, {v->cislo});
  set_activity(v, act_spawned, 1, 35);
}

// The refund of a cancelled production: the part already made is given back
// at the recycle ratio.
void refund_production(TQMBuilding* b, bool weapon_only, int32_t weapon) {
  const double done = b->activity_duration > 0 ? static_cast<double>(b->faze) / b->activity_duration : 0.0;
  // Untouched work is refunded in full and finished work at the recycle ratio, with a straight
  // line between. With a ratio of 0.5 and 40 percent done the factor is 1 - 0.5 * 0.4 = 0.8.
  const double factor = 1.0 - (1.0 - Definitions.game_constants.recycleratio) * done;
  TResourceAmounts value{};
  const auto& k = b->construct;
  if (weapon_only) {
    VehicleValue(0, 0, 0, value, factor, weapon);
  } else {
    VehicleValue(k[0], k[1], k[2], value, factor, k[3]);
  }
  AddToPool(b->base, value);
}

// Step 6 of production (and 'x' of paused production): false when nothing is cancelled.
bool cancel_production(TQMBuilding* b, bool paused) {
  const PQMUnit waiting = b->action_target.get();
  // Three things cancel running production: an 'x' order, a waiting object that has stopped
  // waiting, and an order with construct[0] of 0 that nobody waits for. Paused production is
  // cancelled by 'x' alone.
  const bool cancel = head_is(b, 'x') || (!paused && waiting != nullptr && waiting->activity != act_await_weapon) ||
                      (!paused && waiting == nullptr && b->construct[0] == 0);
  if (!cancel) return false;
  // An object still waiting is released and only the weapon is refunded, since the order was for
  // that part alone.
  if (waiting != nullptr && waiting->activity == act_await_weapon) {
    refund_production(b, true, b->construct[3]);
    waiting->activity = act_none;
  } else {
    refund_production(b, false, 0);
  }
  if (head_is(b, 'x')) FinishHeadTask(b, true);
  // Cleared only after the refund, which reads both construct and faze.
  b->construct = {};
  b->activity = act_none;
  b->faze = 1;
  UpdateBasePower(b->base);
  b->activity_changed = true;
  return true;
}

void production(TQMBuilding* b) {
  const int32_t kind = building_kind_of(b);
  const bool factory = kind == kBuildingWorkshop || kind == kBuildingFactory;
  if (!factory) {
    // Another building in act_produce only accompanies the one in extensions[1] and stops as soon
    // as that one no longer produces.
    const PQMUnit leader = b->extensions[1].get();
    if (leader != nullptr && leader->activity == act_produce) return;
    b->activity = act_none;
    b->activity_changed = true;
    UpdateBasePower(b->base);
    return;
  }
  PQMUnit ape = nullptr;
  bool workers_work = true;
  // With this control, the first quarter needs a suitable occupant or no work is done at all: with
  // a duration of 100 that covers faze 0 to 24.
  if (b->construct[2] == kControlApeman && b->faze < b->activity_duration / 4) {
    ape = best_occupant_by_class(b);
    workers_work = ape != nullptr;
  }
  if (workers_work) {
    const bool silent = b->action_target.get() != nullptr;
    for_each_occupant(b, [b, silent](PQMUnit p) {
      // The worker's turn is tested before the state of the building, so the count keeps its
      // rhythm even while the building is not operational.
      if (class_type(p) != kClassTypeMechanic || !worker_turn(p)) return;
      if (!BuildingIsOperational(b)) return;
      // A failed power roll loses this turn's work, yet the worker still counts as busy and
      // idle_ticks is reset.
      if (BasePowerRoll(b->base)) produce_step(p, b, silent);
      p->idle_ticks = 0;
    });
  }
  // The occupant was looked up below the quarter mark, so this holds only on the tick in which the
  // work crosses it. The occupant is then used up, after the loop over the occupants has finished.
  if (ape != nullptr && b->faze >= b->activity_duration / 4) {
    leave_building(b, ape);
    ape->placed = 0;
    destroy_unit(ape, false, false);
  }
  if (head_is(b, '_')) {
    pause_to_suspended(b);
    return;
  }
  cancel_production(b, false);
}

// The side's research progress of the laboratory's topic.
TTechState* research_state(TQMBuilding* b) {
  // Topic 0 and topics beyond the table have no shared record; the laboratory's own faze is then
  // the only progress.
  if (b->research == 0 || b->research > kMaxTechnologies) return nullptr;
  return &RulesState.tech_states[b->research][b->side % kSideCount];
}

void research_workers(TQMBuilding* b, bool rush) {
  for_each_occupant(b, [b, rush](PQMUnit p) {
    if (class_type(p) != kClassTypeScientist || !worker_turn(p)) return;
    if (!BuildingIsOperational(b)) return;
    // For a rush topic the power roll is not made at all, because the first operand already
    // decides.
    if (rush || BasePowerRoll(b->base)) research_step(p, b);
    p->idle_ticks = 0;
  });
}

void cancel_research_event(TQMBuilding* b) {
  if (b->research != 0) {
    raise_event(kScriptEventResearchCancel, {b->research, b->cislo});
  } else {
    // Without a technology number the event carries the percentage done: faze 30 of 120 gives 25.
    // A duration of 0 gives 0.
    const int32_t percent = b->activity_duration > 0 ? static_cast<int32_t>(foundation::Round(b->faze * 100.0 / b->activity_duration)) : 0;
    raise_event(kScriptEventSpecResearchCancel, {b->cislo, percent});
  }
}

// Progress belongs to the side and the topic, not the laboratory. It is loaded into faze, raised
// by the workers and stored back, so several laboratories of one side on the same topic add to one
// count.
void research(TQMBuilding* b) {
  TTechState* state = research_state(b);
  bool rush = false;
  if (state != nullptr) {
    b->faze = state->progress;
    // A topic already finished elsewhere brings this laboratory to its end as well.
    if (state->researched) b->faze = b->activity_duration;
    rush = Definitions.def_techs.techs[b->research].lab == kRushTechnologyByte;
  }
  research_workers(b, rush);
  if (b->faze < 1) b->faze = 1;
  // Stored before the orders are read, so neither a pause nor a cancellation loses this tick's
  // work.
  if (state != nullptr) state->progress = b->faze;
  if (head_is(b, '_')) {
    pause_to_suspended(b);
  } else if (head_is(b, 'x')) {
    FinishHeadTask(b, false);
    b->activity = act_none;
    // Comes before faze is reset, because the event reports the percentage reached.
    cancel_research_event(b);
    b->faze = 1;
    UpdateBasePower(b->base);
    b->activity_changed = true;
  }
}

// A paused building reads only its orders, and which ones count depends on its kind: '_' resumes,
// while 'x' works for factories and laboratories but not for the oil plant.
void suspended(TQMBuilding* b) {
  const int32_t kind = building_kind_of(b);
  if (kind == kBuildingOilPower) {
    if (!head_is(b, '_')) return;
    FinishHeadTask(b, false);
    b->activity_changed = true;
    // Oil may have run out during the pause, so the plant resumes either generating or waiting for
    // supply.
    if (has_oil(b)) {
      b->activity = act_generate;
      UpdateBasePower(b->base);
    } else {
      b->activity = act_no_supply;
    }
    return;
  }
  if (kind == kBuildingWorkshop || kind == kBuildingFactory) {
    if (head_is(b, '_')) {
      FinishHeadTask(b, false);
      b->activity = act_produce;
      UpdateBasePower(b->base);
      b->activity_changed = true;
    } else if (head_is(b, 'x')) {
      cancel_production(b, true);
    }
    return;
  }
  // The test by range relies on the laboratory kinds having consecutive numbers.
  if ((kind >= kBuildingLab && kind <= kBuildingLabFull) || kind == kBuildingAlienTower) {
    if (head_is(b, '_')) {
      FinishHeadTask(b, false);
      b->activity = act_research;
      UpdateBasePower(b->base);
      b->activity_changed = true;
    } else if (b->faze >= b->activity_duration || head_is(b, 'x')) {
      // Taken before the activity changes. A topic completed during the pause ends quietly; only
      // an unfinished one finishes its order and raises the cancel event.
      const bool unfinished = b->faze < b->activity_duration;
      b->activity = act_none;
      if (unfinished) {
        FinishHeadTask(b, false);
        cancel_research_event(b);
      }
    } else if (TTechState* state = research_state(b)) {
      // The paused laboratory follows the side's progress, so it notices when others complete the
      // topic.
      b->faze = state->progress;
    }
  }
}

void release_vehicle(TQMBuilding* b) {
  // Tested before the count moves: with a duration of 30 this is the tick that starts at faze 28.
  if (b->activity_duration == b->faze + 2) RebuildStatusSpecs();
  // Held at duration - 1 so the activity cannot run out while the vehicle is still inside; only a
  // successful release sets the full duration.
  if (b->faze < b->activity_duration - 1) advance(b);
  // Release is tried on every tenth tick of the session, not on every tick.
  if (session::SessionValues.current_tick % 10 == 0 && ReleaseProducedVehicle(b)) {
    b->faze = b->activity_duration;
    RebuildStatusSpecs();
  }
}

void standby(TQMBuilding* b) {
  // Nothing is counted here. Faze is only kept off 0 and below the duration, so standby does not
  // end by itself.
  if (b->faze == 0 || b->faze >= b->activity_duration) b->faze = 1;
  if (head_is(b, '_')) pause_to_suspended(b);
}

void production_blocked(PQMUnit o) {
  advance(o);
  if (!head_is(o, 'x')) return;
  // Drops the whole task list, where the other cancellations finish only its head.
  ClearTasks(o);
  o->activity = act_none;
  o->faze = 1;
  o->activity_changed = true;
  InvalidateUnitInfo(o, false);
}

void animation(PQMUnit o) {
  const int32_t old = o->faze;
  advance(o);
  // With a duration of 20 the grass two hexes ahead is burnt when faze goes from 9 to 10.
  if (o->anim_state == kBurningAnimation && old == o->activity_duration / 2 - 1) {
    const TPoint ahead = hex_step(o->x, o->y, o->dir % 6, 2);
    BurnHexGrass(ahead.x, ahead.y);
  }
}

void idle_object(PQMUnit o) {
  if (TQMBuilding* b = as_building(o)) {
    idle_building(b);
  } else {
    o->state = o->unitmode && can_act(o) ? 3 : 4;
  }
  // A mine that idle_building has just set extracting is no longer idle, so its fresh faze of 1 is
  // left as it is.
  if (o->activity == act_none) advance(o);
}

}  // namespace activity_impl

bool AdvanceActivity(PQMUnit o) {
  using namespace activity_impl;
  // A number outside the known range is reset to idle and costs the object this tick.
  if (o->activity > kLastActivity || o->activity < act_none) {
    o->activity = act_none;
    o->faze = 0;
    return true;
  }
  // Null for anything but a building, so a building activity on another kind of object does
  // nothing.
  TQMBuilding* b = as_building(o);
  switch (o->activity) {
    case act_none: idle_object(o); break;
    case act_step_fwd_left:
    case act_step_fwd:
    case act_step_fwd_right:
    case act_step_back_right:
    case act_step_back:
    case act_step_back_left: step_activity(o); break;
    case act_turn_left:
    case act_turn_right:
    case act_aim_left:
    case act_aim_right: turn_activity(o); break;
    case act_wait:
    case act_wake:
    case act_rest:
    case act_lie_down:
    case act_leave_factory:
    case act_weapon_prepare:
    case act_weapon_fire_wait:
    case act_place_object:
    case act_go_invisible:
    case act_invisible:
    case act_dismantle:
    case act_await_site:
    case act_weapon_charge:
    case act_spawned:
    case act_drop_into: advance(o); break;
    case act_switch_mode:
      o->state = 1;
      advance(o);
      break;
    case act_anim: animation(o); break;
    case act_heal: heal(o); break;
    case act_repair_vehicle:
      advance(o);
      if (o->faze == 1 && o->action_target.get() != nullptr) repair_vehicle_step(o, o->action_target.get());
      break;
    case act_stand_up: stand_up(o); break;
    case act_construction:
      if (b != nullptr) construction_site(b);
      break;
    case act_build_work:
      advance(o);
      if (o->faze == 1 && o->action_target.get() != nullptr) construct_step(o, o->action_target.get());
      break;
    case act_repair_building: repair_building(o); break;
    case act_appear:
      o->state = 4;
      advance(o);
      break;
    case act_requalify:
    case act_tame:
    case act_hack:
    case act_contaminate:
    case act_teleport_busy:
    case act_refresh_building:
      if (!in_game_sequence()) advance(o);
      break;
    case act_produce:
      if (b != nullptr) production(b);
      break;
    case act_release_vehicle:
      if (b != nullptr) release_vehicle(b);
      break;
    case act_research:
      if (b != nullptr) research(b);
      break;
    case act_extract:
      if (b != nullptr) extract(b);
      break;
    case act_generate:
      if (b != nullptr) generate_power(b);
      break;
    case act_damaged:
      // The duration is raised to 2 first because clamp needs a lower bound no greater than the
      // upper: a duration of 0 becomes 2 and faze settles at 1.
      o->activity_duration = std::max(o->activity_duration, 2);
      o->faze = std::clamp(o->faze, 1, o->activity_duration - 1);
      break;
    case act_suspended:
      if (b != nullptr) suspended(b);
      break;
    case act_standby:
      if (b != nullptr) standby(b);
      break;
    case act_attack: break;
    case act_capture_building: capture(o); break;
    case act_await_weapon: await_weapon(o); break;
    case act_handle_vehicle: handle_vehicle(o); break;
    case act_teleport:
    case act_teleport_gate: teleport(o); break;
    case act_no_supply:
      if (b != nullptr) no_supply(b);
      break;
    // False on every tick of the approach, not only on the one in which the vehicle goes in.
    case act_recycle_enter: drive_into_recycling(o); return false;
    case act_recycle:
      if (b != nullptr) recycle(b);
      break;
    case act_transform:
      if (b != nullptr) transform(b);
      return false;
    // The count is frozen and only kept in range; a duration of 0 gives the range 1 to 1.
    case act_hold: o->faze = std::clamp(o->faze, 1, std::max(o->activity_duration, 1)); break;
    case act_production_blocked: production_blocked(o); break;
    // Activities within range that have no case of their own just count.
    default: advance(o); break;
  }
  return true;
}

}  // namespace simulation
