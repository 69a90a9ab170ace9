/*
 * Advances health, bleeding, burning and the red state of each placed object by one tick. The
 * table walk at the end sends an object to the person, vehicle or building step, and each step
 * reads and writes the shared `dying` counter together with health and activity. On entering the
 * red a step raises a script event, cancels tasks or references and refreshes the object's place
 * on the grid; later ticks only count and drain health. Buildings can also return to normal here,
 * and people can get up again. Optional hooks supply sounds and hints and are tested before use.
 */
#include "simulation/health.h"

#include <algorithm>

#include "DUZA/script_threads.h"
#include "session/synchronised/session_values.h"
#include "simulation/attack_resolution.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "foundation/display_clock.h"
#include "foundation/game_tables.h"
#include "foundation/text/language_texts.h"
#include "simulation/dodge_requests.h"
#include "simulation/double_lasers.h"
#include "simulation/grid_placement.h"
#include "simulation/activities.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/task_services.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/task_list.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

constexpr int32_t kGoesToRedEvent = 1;
constexpr int32_t kGoesToSleepEvent = 4;
constexpr int32_t kGoesFromRedEvent = 59;
constexpr int32_t kDeathTicks = 36;
constexpr int32_t kBleeding = 2;
constexpr int32_t kVehicleBurn = 3, kBuildingBurn = 4;
constexpr int32_t kRegenerationPeriod = 20;
constexpr int32_t kRegenerationFloor = 501;
constexpr int32_t kScreamSound = 7;
constexpr int32_t kSpontaneousTeleportEvent = 45;
constexpr int32_t kTeleportSound = 2;
constexpr int32_t kDepotAlarmText = 387, kDepotAlarmMs = 30000, kHintAtObject = 2;

// A building counts as intact above the red line, while it is a new site under
// construction (not an upgrade) with some health, and while it is dismantled.
bool building_intact(const TQMBuilding* b) {
  // Dismantling counts as intact even at health 0, so such a building neither burns nor turns into
  // a ruin.
  if (b->health > kRedLineHealth || b->dismantling) return true;
  return b->activity == act_construction && b->health > 0 && building_definition(b->druh).upgraded_from < 1;
}

int32_t now() { return session::SessionValues.current_tick; }

// One task that takes the unit out of its container: 'U' out of a vehicle,
// 'u' out of a building.
void leave_container(PQMUnit o, char code) {
  // The unit's earlier tasks are replaced, so leaving is the one thing it has left to do.
  TQMTask* t = ReplaceTasks(o, false);
  t->code = code;
}

// The red-line interval of a person (a first attribute of 0 counts as 1).
int32_t red_line_interval(const TQMHuman* p) { return std::max(2 * p->attr[1], 1); }

// Bleeding: 2, or for people of nation 0 or 3 whose side has the slow-bleeding
// technology only every 100 / upgrade-th interval.
void bleed(TQMHuman* p, int32_t counter) {
  // The callers come here only when the counter is a multiple of this interval, so dividing by it
  // numbers the bleeding moments 1, 2, 3 and so on.
  const int32_t interval = red_line_interval(p);
  if ((p->nation == kNationNature || p->nation == kNationRussian) && p->side >= 1 && p->side <= 8 &&
      has_technology(p->side, kTechDyingEndurance)) {
    // With an upgrade value of 25, every is 4: at interval 10 the counters 10, 20 and 30 are
    // skipped and 40 bleeds. A value above 100 gives 0, which the test below must catch before the
    // modulo; the person then bleeds at each interval.
    const int32_t every = 100 / std::max(upgrade_value(kUpgradeDyingEndurance, p->side), 1);
    if (every > 0 && counter / interval % every != 0) return;
  }
  p->health = std::max(p->health - kBleeding, 0);
}

// The person gets up (get_up); the script event says so when announced.
void get_up_announced(TQMHuman* p, bool announce) {
  get_up(p);
  if (announce) duza::RaiseDuzaEvent1(kGoesFromRedEvent, p->cislo);
}

// Puts a person on the ground as dying. Health above the red line means that stun brought them
// here, which is why the sleep event is raised instead of the red one. The count starts at 1, and
// person_step takes over from the next tick.
void fall_into_red(TQMHuman* p) {
  duza::RaiseDuzaEvent1(p->health <= kRedLineHealth ? kGoesToRedEvent : kGoesToSleepEvent, p->cislo);
  if (p->class_ == kClassBaggie && SimulationObjectsHooks.unit_special_sound)
    SimulationObjectsHooks.unit_special_sound(p, kScreamSound);
  p->dying = 1;
  ClearTasks(p);
  RedirectReferences(p, nullptr, "l");
  ReleaseDodgeRequests(p);
  drop_cargo(p);
  if (p->inside.empty()) FallDown(p);
  // This attack is resolved at the person's own hex, after tasks, cargo and references have been
  // dealt with.
  if (p->class_ == kClassApemanKamikaze) resolve_attack(p, nullptr, p->x, p->y, true, 0);
}

// A vehicle cannot be driven by someone dying: unless it is dying itself it
// stops, is no longer anyone's target and drops its dodge requests.
void stop_carrying_vehicle(TQMHuman* p) {
  // Called on each tick of the person's dying, so orders given to the vehicle meanwhile are
  // cleared again.
  const PQMUnit v = p->inside.get();
  if (v == nullptr || !is_vehicle(v) || v->dying != 0) return;
  ClearTasks(v);
  RedirectReferences(v, nullptr, "");
  ReleaseDodgeRequests(v);
}

// Runs one tick for a person in a fixed order: regeneration, recovery from stun, bleeding in the
// red, then the checks that may put them there. The two dying branches return early, so the code
// after them handles people whose count is not positive.
void person_step(TQMHuman* p) {
  // Only health 501 to 999 grows, by one point on ticks divisible by 20, and it stops at 1000. A
  // person at 500 or less gains nothing here.
  if (p->health >= kRegenerationFloor && p->health <= 999 && now() % kRegenerationPeriod == 0) ++p->health;
  // Health is above the red line but the count still runs, as after stun or healing. The person
  // stays down until stun has run out.
  if (p->dying > 0 && p->health > kRedLineHealth) {
    ++p->dying;
    if (p->stun <= 0) get_up_announced(p, true);
    return;
  }
  if (p->dying > 0) {
    ++p->dying;
    stop_carrying_vehicle(p);
    if (!dialogue_on() && p->dying % red_line_interval(p) == 0) {
      // Health can reach 0 well before death. With interval 10, someone at 0 on tick 30 stays in
      // the red, because 30 is not above 36, and dies at the next interval, tick 40.
      if (p->health <= kBleeding) {
        p->health = 0;
        if (p->dying > kDeathTicks) p->dying = -1;
      } else {
        bleed(p, p->dying);
      }
    }
    // Tested after the bleeding, so a person whose health has just dropped to 0 cannot get up on
    // the same tick.
    if (p->health > 0 && wounded_still_able(p)) get_up_announced(p, p->dying > 0);
    return;
  }
  // A running activity is left to finish first; the fall or the exit waits for a tick without one.
  if (p->activity != act_none || (p->health > kRedLineHealth && p->stun <= 0)) return;
  const PQMUnit container = p->inside.get();
  // Someone inside a container is sent out before falling, so fall_into_red is reached only by
  // people outside.
  if (container != nullptr && !wounded_still_able(p)) {
    leave_container(p, is_vehicle(container) ? 'U' : 'u');
    // When the container is down to 0, its occupant is set to exactly 1, whatever health they had
    // before.
    if (container->health == 0) p->health = 1;
  } else if (wounded_still_able(p)) {
    // This person is not counted as dying, so the world tick takes the place of the dying counter
    // as the bleeding clock.
    if (!dialogue_on() && now() % red_line_interval(p) == 0) bleed(p, now());
  } else {
    fall_into_red(p);
  }
}

// Gives the ticks between two burns. A defend of 9 gives 9 / 2 + 1 = 5; a chassis outside the
// table counts as defend 0 and gives 1. The result is at least 1 because it is used as a divisor.
int32_t vehicle_burn_interval(const TQMVehicle* v) {
  const int32_t defend = v->chassis >= 1 && v->chassis <= kMaxChassis
                             ? Definitions.def_vehicles.chassis[v->chassis].defend
                             : 0;
  return std::max(defend / 2 + 1, 1);
}

// A spontaneous teleport of a burning vehicle towards the nearest depot of its
// side, for sides with that technology.
void teleport_to_depot(TQMVehicle* v) {
  // The side check comes before the technology lookups, which are made for sides 1 to 8 only.
  if (v->side < 1 || v->side > 8 || v->nation != kNationRussian || v->health <= 0) return;
  if (v->chassis == kChassisMastodont || is_behemoth_vehicle(v)) return;
  if (!has_technology(v->side, kTechSpontaneousTeleport)) return;
  PQMUnit depot = nullptr;
  int32_t best = 0;
  for_each_table_object([&](PQMUnit o) {
    if (!is_building(o) || o->placed == 0 || o->side != v->side || !is_depot_kind(building_kind_of(o))) return;
    const int32_t d = hex_distance(v->x, v->y, o->x, o->y);
    // The strict comparison keeps the earlier table entry when two depots are equally far, so the
    // choice depends on table order alone.
    if (depot == nullptr || d < best) {
      depot = o;
      best = d;
    }
  });
  const int32_t reach = upgrade_value(kUpgradeSpontaneousTeleport, v->side);
  // With a reach of 10, a depot 4 hexes away causes no jump, while one 5 or more away does. The
  // push is given the full reach, not the distance to the depot.
  if (depot == nullptr || best < reach / 2) return;
  TeleportPush(v, reach, hex_direction(v->x, v->y, depot->x, depot->y));
  duza::RaiseDuzaEvent1(kSpontaneousTeleportEvent, v->cislo);
  if (SimulationObjectsHooks.unit_special_sound) SimulationObjectsHooks.unit_special_sound(v, kTeleportSound);
}

// Handles a vehicle in three stages: a finished wreck only counts down, a burning one loses health
// until it reaches 0, and an idle one at or below the red line starts to burn. If health is back
// above the line while the count is positive, neither changes here.
void vehicle_step(TQMVehicle* v) {
  if (v->dying < 0) {
    --v->dying;
    return;
  }
  if (v->dying > 0 && v->health <= kRedLineHealth) {
    ++v->dying;
    if (!dialogue_on() && v->health > 0 && v->dying % vehicle_burn_interval(v) == 0) {
      // Clamped so that health ends at exactly 0, which the next test looks for: 3 becomes 0 and 4
      // becomes 1.
      v->health = v->health <= kVehicleBurn ? 0 : v->health - kVehicleBurn;
    }
    if (v->health == 0) v->dying = -1;
    // The exit task goes on the vehicle's own list and replaces what is there, on each burning
    // tick for as long as it has a driver.
    if (has_driver(v)) leave_container(v, 'U');
    return;
  }
  if (v->dying != 0 || v->health > kRedLineHealth || v->activity != act_none) return;
  // Set before the attributes are updated below, so that the update sees the vehicle as burning.
  v->dying = 1;
  duza::RaiseDuzaEvent1(kGoesToRedEvent, v->cislo);
  ClearTasks(v);
  RedirectReferences(v, nullptr, "k");
  ReleaseDodgeRequests(v);
  // Lifted with its sight, which the update changes (a burning vehicle sees nothing).
  const bool sight = sight_on_map(v);
  // Removal and placing use the sight flag read before the update, so both calls agree about
  // whether sight is on the map.
  RemoveFromGrid(v, sight);
  UpdateUnitStatsChecked(v);
  Place_unit(v, sight);
  if (has_doublelaser(v)) {
    unlink_double_lasers(v, nullptr, true);
  } else if (has_timelapser(v)) {
    remove_timelapser_area(v);
  }
  // The order matters for a mount: it falls over only if no driver has to get off.
  if (has_driver(v)) {
    leave_container(v, 'U');
  } else if (v->vehicle_type == kVehicleMastodont) {
    fall_over(v);
  }
  teleport_to_depot(v);
}

// The occupants of a damaged building (or a building site) leave it; when it
// is down to nothing they are hurt by its collapse.
void clear_out_occupants(TQMBuilding* b) {
  // Construction sites are cleared at any health, while other buildings are cleared only at or
  // below the red line.
  if (b->occupant_count == 0 || (b->health > kRedLineHealth && b->activity != act_construction)) return;
  const int32_t hurt = Definitions.game_constants.zraneni_ve_vybuchujici_budove;
  for (int32_t i = 1; i <= b->occupant_count && i <= kMaxOccupants; ++i) {
    const PQMUnit o = b->occupants[static_cast<size_t>(i)].get();
    if (o == nullptr) continue;
    if (o->tasks == nullptr) o->plan_flag = false;
    // The exit task is pushed only if it is not already first, otherwise a new one would pile up
    // each tick.
    if (o->tasks == nullptr || o->tasks->code != 'u') PushTask(o, false)->code = 'u';
    // Collapse damage stops at 1: with 100 damage, health 60 becomes 1. It applies on each tick
    // that someone is still inside at health 0, since building_step calls this before its check
    // for a ruin.
    if (b->health == 0) o->health = std::max(o->health - hurt, 1);
  }
}

// Taken off the grid with its sight, its attributes updated and placed again (a
// turret's or an occupied building's look and range change with its state).
void replace_building(TQMBuilding* b) {
  const bool sight = sight_on_map(b);
  RemoveFromGrid(b, sight);
  UpdateUnitStatsChecked(b);
  Place_unit(b, sight);
}

// Extensions, base power and the kept activity follow a building's state.
void relink_building(TQMBuilding* b) {
  // Extensions are relinked for the whole side, and only when a workshop, factory or extension has
  // changed. Callers set the new activity first.
  const int32_t kind = building_kind_of(b);
  if (kind == kBuildingWorkshop || kind == kBuildingFactory || (kind >= kBuildingExtTrack && kind <= kBuildingExtLaser))
    LinkFactoryExtensions(b->side);
  if (b->base > 0) UpdateBasePower(b->base);
}

// Undoes what building_damaged did. The dying state and the halted activity are tested separately,
// because either may be set without the other. The count is cleared before a turret is placed
// again, so its attributes are worked out for the normal state.
void building_recovers(TQMBuilding* b) {
  const int32_t kind = building_kind_of(b);
  if (b->dying != 0) {
    b->dying = 0;
    if (kind == kBuildingTurret) replace_building(b);
    if (is_depot_kind(kind) && b->base > 0) AssignToBase(b->base);
    duza::RaiseDuzaEvent1(kGoesFromRedEvent, b->cislo);
  }
  if (b->activity == act_damaged) {
    b->activity = b->suspend;
    b->suspend = act_none;
    // An idle building was given duration 2 when it was halted; this sets it to 1 again.
    if (b->activity == act_none) b->activity_duration = 1;
    relink_building(b);
  }
}

// Puts a building into the damaged state. It is called on each tick spent in the red, so both
// blocks are guarded: the first runs once on entry, the second whenever the activity is something
// other than act_damaged.
void building_damaged(TQMBuilding* b) {
  const int32_t kind = building_kind_of(b);
  if (b->dying == 0) {
    b->dying = 1;
    if (kind == kBuildingTurret || b->occupant_count > 0) replace_building(b);
    duza::RaiseDuzaEvent1(kGoesToRedEvent, b->cislo);
    RedirectReferences(b, nullptr, "Y");
    if (is_depot_kind(kind) && b->base > 0) {
      DetachFromBase(b->base);
      if (b->side == foundation::GameTables.PlayerSide) {
        if (SimulationObjectsHooks.add_hint) {
          SimulationObjectsHooks.add_hint(foundation::GetText(kDepotAlarmText), kDepotAlarmMs, kHintAtObject, b->x, b->y);
        }
        // The alert is stamped with display time, not with the simulation tick.
        b->alert_clock = static_cast<int32_t>(foundation::DisplayNowMs());
      }
    }
  }
  if (b->activity != act_damaged) {
    // The guard above keeps act_damaged itself from being saved here, which would lose the
    // activity to resume.
    b->suspend = b->activity;
    if (b->activity == act_none) {
      b->faze = 1;
      b->activity_duration = 2;
    }
    b->activity = act_damaged;
    relink_building(b);
  }
}

// Runs one tick for a building: occupants out first, then ruin, recovery or burning. Occupants are
// handled ahead of the early returns, so they still leave a ruin or an intact construction site.
void building_step(TQMBuilding* b) {
  // Later tests compare health with exactly 0, so negative values must be lifted first.
  if (b->health < 0) b->health = 0;
  clear_out_occupants(b);
  if (b->dying < 0) {
    --b->dying;
    return;
  }
  if (building_intact(b)) {
    building_recovers(b);
    return;
  }
  // Read before building_damaged sets the count to 1. The tick of entry therefore does not burn,
  // and a building already at 0 becomes a ruin one tick later.
  const bool first_tick = b->dying == 0;
  building_damaged(b);
  if (first_tick) return;
  ++b->dying;
  // An armour of 10 gives 10 / 2 + 1 = 6, so it burns when the count is 6, 12, 18 and so on.
  if (!dialogue_on() && b->health > 0 && b->dying % std::max(b->armour / 2 + 1, 1) == 0) {
    b->health = b->health <= kBuildingBurn ? 0 : b->health - kBuildingBurn;
  }
  if (b->health == 0) b->dying = -1;
}

}  // namespace

void fall_over(PQMUnit object) {
  // Taken off the grid first, so that the object's own hexes do not block the placement test
  // below.
  RemoveFromGrid(object, false);
  // Heading 1 becomes 5, and heading 3 becomes 7, which wraps to 1. The new heading stays even
  // when the move is taken back.
  const int32_t dir = WrapHexDir(object->dir + 4);
  object->dir = static_cast<uint8_t>(dir);
  const int32_t x = object->x, y = object->y;
  object->x = x + HexDirCol[static_cast<size_t>(dir)];
  object->y = y + HexDirRow[static_cast<size_t>(dir)];
  if (!CanPlaceUnit(object)) {
    object->x = x;
    object->y = y;
  }
  Place_unit(object, false);
}

void step_health_and_dying() {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->placed == 0) continue;
    // Counts down for objects of each kind, before their own step runs.
    if (o->stav1 > 0) --o->stav1;
    if (TQMHuman* p = person_part(o)) {
      person_step(p);
    } else if (TQMVehicle* v = vehicle_part(o)) {
      vehicle_step(v);
    } else if (TQMBuilding* b = building_part(o)) {
      building_step(b);
    }
  }
}

}  // namespace simulation
