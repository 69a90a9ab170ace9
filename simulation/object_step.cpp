/*
 * Runs one object through a single tick in a fixed sequence. An opening part does the timers and
 * may refuse the rest of the tick; then come mode and hit upkeep, creature behaviour, the end of a
 * finished activity, new work for an idle object, and the activity's own advance. Position and
 * heading are noted before that work, so that links, crew and parts can be brought along
 * afterwards. RulesState carries the current object and a postponed destruction through all of it,
 * and both are cleared on the way out.
 */
#include "simulation/object_step.h"

#include "foundation/display_clock.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "map/model/smoke.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/activity_progress.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/double_lasers.h"
#include "simulation/grid_placement.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/task_interpreter.h"
#include "simulation/task_list.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/world_step.h"
#include "simulation/wild_creatures.h"

namespace simulation {

namespace object_step_impl {

constexpr int32_t kHitMemoryTicks = 350;
constexpr int32_t kHitFlashMs = 2000;
constexpr int32_t kOilBurnFuel = 3334;
constexpr int32_t kOilCargo = 2;  // cargo slot of oil
constexpr int32_t kCraterMark = 127;
constexpr int32_t kRemoteLinkPatience = 140;
constexpr int32_t kIdleText = 380;

// Behemoth part offsets: column and row factors of the two part coordinates per
// heading (the rotation used when the parts are created).
constexpr int32_t kPartColumnFactors[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
constexpr int32_t kPartRowFactors[6][2] = {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}};

// The display clock, of the hit flash alone (no rule reads the flash).
int32_t display_clock() { return static_cast<int32_t>(foundation::DisplayNowMs()); }

// An empty task list matches nothing, so callers need no null test of their own.
bool head_is_any_of(PQMUnit o, std::string_view codes) {
  return o->tasks != nullptr && codes.find(o->tasks->code) != std::string_view::npos;
}

// Codes the interpreter serves even for an object that cannot act.
constexpr std::string_view kServedAlways = "DKUdmu";

void selection_rules(PQMUnit o) {
  const int32_t local = foundation::GameTables.PlayerSide;
  // With a local side set and fog on, another side's unit loses its selection once the local
  // side's sight slot no longer sees it. The modulo keeps the slot inside the array.
  if (o->selected && local != 0 && o->side != local && !fog_is_off() &&
      o->seen[static_cast<size_t>(sight_slot_of(local) % kSideCount)] == 0 && SimulationHooks.deselect_unit) {
    SimulationHooks.deselect_unit(o);
  }
  // A selected unit becomes leader only while there is neither a leader nor a single selected
  // unit, so an existing choice is not replaced.
  if (o->selected == 1 && SimulationObjectsHooks.selection_leader && SimulationObjectsHooks.single_selected_unit &&
      SimulationObjectsHooks.make_selection_leader && SimulationObjectsHooks.selection_leader() == nullptr &&
      SimulationObjectsHooks.single_selected_unit() == nullptr && is_commandable(o) && can_act(o)) {
    SimulationObjectsHooks.make_selection_leader(o);
  }
}

// True means the idle count must restart. A head task '[' does not count as work, so an object
// holding it can still grow idle.
bool idle_reset(PQMUnit o) {
  if (o->tasks != nullptr && o->tasks->code != '[') return true;
  // Waiting for more than 10 ticks makes the count in an exempt place run up to 11, drop to 0 and
  // start again, instead of growing towards the idle limit.
  if (o->kind == kKindPerson && o->idle_ticks > 10) {
    const auto* p = static_cast<TQMHuman*>(o);
    const PQMUnit inside = p->inside.get();
    if (inside != nullptr && inside->kind == kKindVehicle) return true;
    const int32_t kind = building_kind_of(inside);
    if (kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork ||
        kind == kBuildingBunker) {
      return true;
    }
    if (p->remotecount > 0) return true;
  }
  if (o->kind == kKindBuilding && o->idle_ticks > 10) {
    const int32_t kind = building_kind_of(o);
    // Workshops, factories and the kinds from kBuildingLab to kBuildingLabFull go on counting;
    // other buildings restart. The range test relies on the lab kinds having adjoining numbers.
    return kind != kBuildingWorkshop && kind != kBuildingFactory && (kind < kBuildingLab || kind > kBuildingLabFull);
  }
  return false;
}

void idle_counter(PQMUnit o) {
  if (idle_reset(o)) {
    o->idle_ticks = 0;
    return;
  }
  ++o->idle_ticks;
  const int32_t limit = Definitions.game_constants.maxunitidletime;
  if (o->kind != kKindPerson || o->idle_ticks < limit) return;
  // Equality makes the announcement fall on one tick of an idle stretch, while the exclamation
  // hook is called on every tick from the limit on. The object number spreads the messages:
  // persons 3 and 4, idle since the same tick, announce at limit + 300 and limit + 400.
  const bool announce = o->idle_ticks == limit + 100 * o->cislo;
  if (SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(9, o, 34, announce, ' ');
  if (announce && SimulationObjectsHooks.add_message_log) {
    const std::u16string text =
        foundation::GetText(kIdleText) + u": " + foundation::AnsiToWide(static_cast<TQMHuman*>(o)->name);
    SimulationObjectsHooks.add_message_log(o, text, 6, o->x, o->y, 3);
  }
}

// Burns at most one unit of oil per tick, and only below a fifth of the tank. With fuel_max 10000
// the threshold is 2000, so fuel 1999 becomes 5333 and the next tick burns nothing.
void burn_oil_cargo(TQMVehicle* v) {
  if (v->motor != kEngineCombustion || v->weapon == 0 || !weapon_is_cargo(v->weapon) || v->fuel >= v->fuel_max / 5 ||
      v->cargo[kOilCargo] <= 0) {
    return;
  }
  v->out_of_fuel = false;
  v->fuel += kOilBurnFuel;
  // The total and the oil slot must fall together, and before the stats are recomputed from the
  // vehicle.
  --v->cargo_total;
  --v->cargo[kOilCargo];
  UpdateVehicleStats(v);
}

void damage_smoke(TQMVehicle* v) {
  if (v->vehicle_type == kVehicleMastodont) return;
  // The ratio grows as health falls; adding 1 avoids dividing by zero at health 0, and the
  // conditional covers health -1. With maxhealth 1000, health 499 gives 2, health 332 gives 3 and
  // health 249 gives 4. From 5 on no branch applies and the amount set earlier stays.
  const int32_t m = v->maxhealth / (v->health + 1 != 0 ? v->health + 1 : 1);
  if (m < 2) {
    map::SetSmokeAmount(v, 0);
  } else if (m == 2) {
    map::SetSmokeAmount(v, 4);
  } else if (m == 3) {
    map::SetSmokeAmount(v, 2);
  } else if (m == 4) {
    map::SetSmokeAmount(v, 1);
  }
  map::StepSmoke(v);
}

// Only objects of the nature nation are driven here. An apeman that has a side, or a mastodont
// with a driver, gets no wild behaviour, and a tiger's tamer decides which of its two steps runs.
void creature_behaviour(PQMUnit o) {
  if (o->nation != kNationNature) return;
  if (o->kind == kKindPerson) {
    auto* p = static_cast<TQMHuman*>(o);
    if (p->side == 0 && p->class_ == kClassApeman) {
      ape_step(o);
    } else if (p->class_ == kClassTiger) {
      if (p->tamer.get() != nullptr) {
        tamed_tiger_step(o);
      } else {
        tiger_step(o);
      }
    } else if (p->class_ == kClassPhororhacos) {
      shy_creature_step(o);
    }
  } else if (o->kind == kKindVehicle) {
    auto* v = static_cast<TQMVehicle*>(o);
    if (v->chassis == kChassisMastodont && v->driver.get() == nullptr) mastodon_step(o);
  }
}

// Lifts the vehicle, recomputes it and puts it back where it stood.
void replace_vehicle(TQMVehicle* v) {
  RemoveFromGridWithPrevious(v, true);
  UpdateVehicleStats(v);
  PlaceUnitWithPrevious(v, true);
  RebuildStatusSpecs();
}

// Here anim_state4 counts the ticks of a broken link, and -1 means the link is in order. A vehicle
// busy with an activity is treated as linked. The costly replacement on the grid happens only when
// the state changes, not on each tick.
void remote_vehicle(TQMVehicle* v) {
  if (v->control != kControlRemote) return;
  if (remote_link_works(v) || v->activity != act_none) {
    if (v->anim_state4 != -1) {
      v->anim_state4 = -1;
      replace_vehicle(v);
    }
    return;
  }
  // The first broken tick counts 1, every later one adds 1.
  if (v->anim_state4 == -1 || v->anim_state4 == 0) {
    v->anim_state4 = 1;
    replace_vehicle(v);
  } else {
    ++v->anim_state4;
  }
  // The tasks go when the count reaches 141, and again on later ticks if new ones arrive, unless
  // the head task is one that is served regardless.
  if (v->anim_state4 > kRemoteLinkPatience && !head_is_any_of(v, kServedAlways)) ClearTasks(v);
}

// An object able to act runs its head task. A person who cannot, but sits in a vehicle, hands the
// tasks to that vehicle if it has none; otherwise they are dropped, so the vehicle's own orders
// win.
void idle_object(PQMUnit o) {
  if (can_act_from_inside(o) || head_is_any_of(o, kServedAlways)) {
    ExecuteHeadTask(o);
    return;
  }
  auto* p = o->kind == kKindPerson ? static_cast<TQMHuman*>(o) : nullptr;
  const PQMUnit inside = p != nullptr ? p->inside.get() : nullptr;
  if (p == nullptr || p->tasks == nullptr || inside == nullptr || inside->kind != kKindVehicle) return;
  if (inside->tasks != nullptr) {
    ClearTasks(p);
  } else {
    MoveTasksTo(p, inside);
  }
}

// Occupants take the vehicle's hex and are filed again at once, since the region index would
// otherwise still list them at the old place.
void carry_crew(TQMVehicle* v) {
  if (v->control == kControlManual || v->control == kControlRider) {
    if (const PQMUnit driver = v->driver.get()) {
      driver->x = v->x;
      driver->y = v->y;
      WorldState.ObjectRegions.file(driver);
    }
  }
  // Passenger slots are numbered from 1, and the second bound keeps the index within the array
  // whatever the count says.
  for (int32_t i = 1; i <= v->passenger_count && i <= kMaxOccupants; ++i) {
    if (const PQMUnit p = v->passengers[static_cast<size_t>(i)].get()) {
      p->x = v->x;
      p->y = v->y;
      WorldState.ObjectRegions.file(p);
    }
  }
}

// Steps 1-19: everything before the activity advances; false when the object
// does nothing more this tick.
bool before_progress(PQMUnit o) {
  RulesState.current_object = o->cislo;
  RulesState.deferred_destruction = 0;
  selection_rules(o);
  if (o->kind == kKindPerson && static_cast<TQMHuman*>(o)->stun > 0) --static_cast<TQMHuman*>(o)->stun;
  if (o->hit_clock2 != 0 && display_clock() - o->hit_clock2 > kHitFlashMs) o->hit_clock2 = 0;
  // Stun and hit flash have already run, so they pass even on a refused tick; idling, oil burning
  // and crater damage do not.
  o->step_disabled = !time_budget_step(o, true);
  if (o->step_disabled) {
    RulesState.current_object = 0;
    return false;
  }
  idle_counter(o);
  if (o->kind == kKindVehicle) burn_oil_cargo(static_cast<TQMVehicle*>(o));
  // Costs one health per tick and stops at 0; no destruction is asked for here.
  if (o->kind == kKindPerson && o->crater_dx == kCraterMark && o->health > 0) --o->health;
  return true;
}

}  // namespace object_step_impl

void PlaceBehemothParts(PQMUnit vehicle) {
  using namespace object_step_impl;
  if (vehicle == nullptr || vehicle->kind != kKindVehicle) return;
  auto* v = static_cast<TQMVehicle*>(vehicle);
  if (v->vehicle_type != kVehicleBehemoth) return;
  // The weapon heading has six steps for each step of dir, so dir 2 gives 12.
  v->weapon_dest_dir = static_cast<int16_t>(v->dir * 6);
  const auto h = static_cast<size_t>(v->dir % 6);
  for (size_t i = 1; i < v->parts.size(); ++i) {
    const PQMUnit p = v->parts[i].get();
    if (p == nullptr || p->kind != kKindVehicle) continue;
    auto* part = static_cast<TQMVehicle*>(p);
    // These two values are the part's offset at heading 0. With 2 and 1, heading 0 puts the part
    // at (+2, +1) from the vehicle, and heading 1 at (2 - 1, 2 + 0) = (+1, +2).
    const int32_t b = part->specs_values[1];
    const int32_t d = part->specs_values[2];
    part->x = v->x + kPartColumnFactors[h][0] * b + kPartColumnFactors[h][1] * d;
    part->y = v->y + kPartRowFactors[h][0] * b + kPartRowFactors[h][1] * d;
    WorldState.ObjectRegions.file(part);
    part->draw_x = v->draw_x;
    part->draw_y = v->draw_y;
    part->dir = v->dir;
    part->weapon_dest_dir = static_cast<int16_t>(v->dir * 6);
  }
}

void StepObject(PQMUnit o) {
  using namespace object_step_impl;
  if (!before_progress(o)) return;
  // 10. What the carrying steps compare with.
  const int32_t old_x = o->x, old_y = o->y;
  const uint8_t old_dir = o->dir;
  // 11. A hovering arrival that cannot act rests.
  if (o->kind == kKindVehicle && static_cast<TQMVehicle*>(o)->movement_type == kMoveHover && o->arrival_tick != 0 &&
      o->activity == act_none && !can_act(o)) {
    // The phase starts at 0 against a duration of 20, which the completion test further down
    // compares to end the rest.
    o->activity = act_rest;
    o->faze = 0;
    o->activity_duration = 20;
    o->activity_changed = true;
  }
  // 12. Automatic free mode where the side does not stand its ground.
  if (!WorldState.holdfreemode[o->side % kSideCount] && !o->unitmode && o->tasks != nullptr && o->plan_flag &&
      o->kind != kKindBuilding && o->tasks->code != 'H') {
    o->unitmode = true;
    if (can_act(o)) o->state = 3;
    if (o->selected) InvalidateUnitInfo(o, true);
  }
  // 13.-15.
  if (is_behemoth_vehicle(o)) o->unitmode = false;
  // A hit is forgotten when the object behind it is gone or after more than 350 ticks: one taken
  // at tick 1000 is dropped at 1351.
  if (o->hit_by != 0 &&
      (object_by_number(o->hit_by) == nullptr || session::SessionValues.current_tick - o->hit_tick > kHitMemoryTicks)) {
    o->hit_by = 0;
    o->hit_tick = 0;
  }
  if (o->kind == kKindVehicle) damage_smoke(static_cast<TQMVehicle*>(o));
  // 16.-19.
  creature_behaviour(o);
  // Completion comes before the idle test, so an object left without an activity can take its next
  // task in this same tick.
  if (o->activity > act_none && o->faze == o->activity_duration) ActivityDone(o);
  if (o->kind == kKindVehicle) remote_vehicle(static_cast<TQMVehicle*>(o));
  if (o->activity == act_none) idle_object(o);
  // 20. The activity advances; activities 51 and 53 end the step inside it (53
  // frees the object), so only the step's own bookkeeping is closed after them:
  // no object stays current, and a destruction asked for is not lost.
  const int32_t number = o->cislo;
  if (!AdvanceActivity(o)) {
    RulesState.current_object = 0;
    if (RulesState.deferred_destruction == number && RulesState.deferred_destruction != 0) {
      RulesState.deferred_destruction = 0;
      // The object is looked up again by its saved number because the record behind o may be freed
      // by now.
      if (const PQMUnit still = object_by_number(number)) destroy_unit(still, true, false);
    }
    RulesState.deferred_destruction = 0;
    return;
  }
  // 21.-24.
  if (!is_step_activity(o->activity) && o->arrival_tick > 0) ++o->arrival_tick;
  const bool moved = o->x != old_x || o->y != old_y;
  if (moved && has_doublelaser(o)) relink_double_laser(o);
  if (moved && has_timelapser(o)) Process_TimeLapser(o);
  if (o->kind == kKindVehicle) {
    carry_crew(static_cast<TQMVehicle*>(o));
    // Turning on the spot also shifts the parts, so a changed heading counts as well as a changed
    // hex.
    if (is_behemoth_vehicle(o) && (moved || o->dir != old_dir)) PlaceBehemothParts(o);
  }
  // 25. A destruction asked for during the step.
  RulesState.current_object = 0;
  // The note is cleared before the destruction starts, and a note bearing another object's number
  // is discarded below.
  if (RulesState.deferred_destruction == o->cislo) {
    RulesState.deferred_destruction = 0;
    destroy_unit(o, true, false);
  }
  RulesState.deferred_destruction = 0;
}

}  // namespace simulation
