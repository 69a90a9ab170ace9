/*
 * Advances the weapon of a vehicle, person, turret or behemoth by one tick: it runs the reload
 * counters, turns the mount towards the target or aim hex, and either fires one shot of a burst or
 * ends the tick without one. A tick passes a chain of gates (able to attack, something to aim at,
 * lined up, not pausing), and a failed gate leaves through an ending that winds the animation
 * counters down. Shots go through shoot() and then a fire pattern, which decides by attack type
 * and attack_a whether this shot resolves a hit. The state between ticks lives in the unit:
 * weapon_loading holds the shots left in the burst, weapon_loading2 the time until the next burst,
 * attack_a the pattern's count and attack_d the delay before the mount swings back. The countdown
 * has to run before the pause gate, because the gate compares the counter after it has been
 * lowered.
 */
#include "simulation/weapon_steps.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/attack_resolution.h"
#include "simulation/impact_effects.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/step_services.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/task_list.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

// Rotate types of a weapon.
constexpr int32_t kRotateFirm = 1;
constexpr int32_t kRotateLimited = 2;
constexpr int32_t kRotateFree = 3;
constexpr int32_t kRotateFreeGyro = 4;
constexpr int32_t kRotateBulldozer = 5;
constexpr int32_t kRotateHead = 6;
constexpr int32_t kRotateRotate = 7;

constexpr int32_t kBarkEvent = 4;
// Below this health a turret gets no power for turning.
constexpr int32_t kTurretPowerHealth = 250;

// How a step ended when it did not fire.
enum class Ending { kNotFiring, kPausing };

// One step of 1/36 turn by the shorter way round; both arguments must lie in 0..35. From 34 to 2
// the difference folds to 4, so the turret goes up to 35; from 2 to 34 it is 32, above 18, so it
// goes down to 1. An exact half turn goes up.
int32_t toward(int32_t turret, int32_t heading) {
  if (turret == heading) return turret;
  return (heading - turret + 36) % 36 > 18 ? (turret + 35) % 36 : (turret + 1) % 36;
}

// The offset moved one closer to r (a signed turret of the hull-relative types).
int8_t closer(int8_t offset, int32_t r) {
  if (offset < r) return static_cast<int8_t>(offset + 1);
  if (offset > r) return static_cast<int8_t>(offset - 1);
  return offset;
}

// -18..17 style fold of a 1/36-turn difference into the half above -18 (minus 36 above 18).
int32_t signed36(int32_t r) { return r > 18 ? r - 36 : r; }

// Speaks on a draw under the limit. The draw comes before the test for the hook, so random stream
// 7 advances by the same amount whether or not a hook is installed.
void bark(PQMUnit o, int32_t n, int32_t below) {
  if (foundation::RandStream7(n) < below && SimulationObjectsHooks.unit_exclamation) {
    SimulationObjectsHooks.unit_exclamation(kBarkEvent, o, 0, false, ' ');
  }
}

// Step 1 of every weapon step.
void count_down(PQMUnit o) {
  // Cleared on each tick; the steps set it again once the weapon has got far enough to be
  // attacking.
  o->attack_flag = false;
  // When the time runs out, shots left over from a burst that was broken off are dropped too, so
  // the next shot starts a full burst.
  if (o->weapon_loading2 > 0 && --o->weapon_loading2 == 0) o->weapon_loading = 0;
}

// The reload gate: true while a pause runs, with the ending it takes.
bool pausing(const TQMUnit* o, const TBurst& b, Ending& ending) {
  // Shots left in the burst mean no pause, even though weapon_loading2 is already running: each
  // shot sets it anew.
  if (o->weapon_loading != 0 || o->weapon_loading2 == 0) return false;
  // The last shot left pause + 1 and the countdown took one, so equality marks the first tick of
  // the pause. That tick takes the fuller not-firing ending, the ones after it the pausing one.
  ending = o->weapon_loading2 == b.pause ? Ending::kNotFiring : Ending::kPausing;
  return true;
}

// A shot: true at the start of a burst.
bool shoot(PQMUnit o, const TBurst& b) {
  // With 3 shots and a pause of 5, ticks 1 to 3 fire and each sets this counter to 6. Ticks 4 to 8
  // count it from 5 to 1 and are held by the pause gate; on tick 9 it reaches 0 and a new burst
  // starts, so the period is shots + pause.
  o->weapon_loading2 = static_cast<uint8_t>(b.pause + 1);
  const bool start = o->weapon_loading == 0;
  if (start) o->weapon_loading = static_cast<uint8_t>(b.shots);
  --o->weapon_loading;
  return start;
}

// Ends the attacking side of the activity without stopping a turn under way: an aiming turn goes
// on as a plain turn to the same side.
void activity_rule(PQMUnit o) {
  if (o->activity == act_attack) o->activity = act_none;
  else if (o->activity == act_aim_left) o->activity = act_turn_left;
  else if (o->activity == act_aim_right) o->activity = act_turn_right;
}

// The target is read at the moment of the hit, so a fire_target filled in earlier in the same step
// already counts.
void hit(PQMUnit o, int32_t x, int32_t y, bool announce) { resolve_attack(o, o->fire_target, x, y, announce, 0); }

// --- Vehicles --------------------------------------------------------------------------

// The counter rules machines share: the listed attack types start again from
// 0; types 2 and 4 run the counter on to 12 and type 6 to 20 as an animation,
// then back to 0; others keep it.
void machine_counter_rules(TQMUnit* o, std::initializer_list<int32_t> restarting) {
  if (value_in(o->attack_type, restarting)) {
    o->attack_a = 0;
  } else if (o->attack_type == kAttackShell || o->attack_type == kAttackBazooka) {
    // A shot leaves the counter at 1. The following ticks carry it through 2 to 12, and the next
    // puts it back to 0, where the test for > 0 keeps it until another shot.
    if (o->attack_a > 0 && ++o->attack_a > 12) o->attack_a = 0;
  } else if (o->attack_type == kAttackMortar) {
    if (o->attack_a > 0 && ++o->attack_a > 20) o->attack_a = 0;
  }
}

// A siberite rocket charges for 20 ticks before it flies at the aim hex; the
// attack order that fired it is done.
void start_weapon_charge(TQMUnit* o, TPoint a) {
  // The target is passed on as hex coordinates in the action parameters, and no hit is resolved
  // here.
  o->activity = act_weapon_charge;
  o->action_params[1] = a.x;
  o->action_params[2] = a.y;
  o->faze = 1;
  o->activity_duration = 20;
  o->activity_changed = true;
  // A head task with another code stays in place, since the shot was not fired on its behalf.
  if (o->tasks != nullptr && (o->tasks->code == 'A' || o->tasks->code == '|')) FinishHeadTask(o, false);
}

// The fire patterns turrets and behemoths share: type 1 hits on every fourth
// shot of a burst (announced on the first), type 10 on every second (never
// announced), the single-shot types on each shot. False for any other type.
bool machine_pattern(TQMUnit* o, TPoint a, std::initializer_list<int32_t> singles) {
  if (o->attack_type == kAttackBurst) {
    ++o->attack_a;
    // In a burst of 12 the shots 1, 5 and 9 hit, and shot 1 is announced. This relies on the
    // counter rules having put attack_a back to 0 between bursts.
    if (o->attack_a % 4 == 1) hit(o, a.x, a.y, o->attack_a == 1);
  } else if (o->attack_type == kAttackIncendiary) {
    ++o->attack_a;
    if (o->attack_a % 2 == 0) hit(o, a.x, a.y, false);
  } else if (value_in(o->attack_type, singles)) {
    o->attack_a = 1;
    hit(o, a.x, a.y, true);
  } else {
    // Tells the caller that nothing was fired from these patterns, so it can try a type of its
    // own.
    return false;
  }
  return true;
}

// Types 2, 4 and 6 are missing from the list on purpose of their animation: a listed type is reset
// before the run-on rules are reached. Type 0 is listed because its hit falls on a counted shot
// and the count has to begin at 0.
void vehicle_counter_rules(TQMUnit* v) { machine_counter_rules(v, {0, 1, 7, 9, 10, 23, 11, 12}); }

// The endings of vehicles and turrets: the not-firing one also takes the activity
// rule and a decrement of attack_d; both then the counter rules and one more
// decrement.
void machine_ending(TQMUnit* o, Ending ending, void (*counter_rules)(TQMUnit*)) {
  if (ending == Ending::kNotFiring) {
    activity_rule(o);
    // Together with the decrement below, the 10 left by a shot is used up after five not-firing
    // ticks, while a pausing tick takes one. The mounts that wait for 0 therefore keep pointing at
    // the target for a moment after the last shot.
    if (o->attack_d > 0) --o->attack_d;
  }
  counter_rules(o);
  if (o->attack_d > 0) --o->attack_d;
}

void vehicle_ending(TQMVehicle* v, Ending ending) { machine_ending(v, ending, vehicle_counter_rules); }

void vehicle_idle(TQMVehicle* v) {
  // A vehicle that cannot attack moves its mount back on one tick in twelve; adding cislo spreads
  // vehicles with different numbers over different ticks.
  const bool swing = can_attack(v) || (session::SessionValues.current_tick + v->cislo) % 12 == 1 ||
                     v->attack_type == kAttackBuilderTool;
  if (swing) {
    // Hull directions are sixths of a turn and turret directions 36ths, so direction 2 is 12.
    const int32_t rest = 6 * v->dir;
    switch (v->rotate_type) {
      case kRotateLimited:
        // A limited mount stores its offset from the hull, so its rest is 0, whereas the free
        // mounts below store an absolute direction and return to the hull's.
        if (v->attack_d == 0) v->turret_dir = closer(v->turret_dir, 0);
        break;
      case kRotateFree:
      case kRotateFreeGyro:
        if (v->attack_d == 0 &&
            !value_in(v->activity, {act_step_fwd_left, act_step_fwd_right, act_step_back_right, act_step_back_left})) {
          v->turret_dir = static_cast<int8_t>(toward(v->turret_dir, rest));
        }
        break;
      case kRotateHead:
        // The head does not wait for attack_d and starts back at once.
        v->turret_dir = closer(v->turret_dir, 0);
        break;
      default:
        break;
    }
  }
  v->attack_flag = false;
  vehicle_ending(v, Ending::kNotFiring);
}

// The fuel of a burst's start: N = S + P + 1, the counters right after loading.
// An empty tank stops the vehicle after this tick's shot (see the step).
void pay_burst_fuel(TQMVehicle* v, const TBurst& b) {
  // Without a tank nothing is paid, and the step's test for an empty tank is skipped on the same
  // condition.
  if (v->fuel_max <= 0) return;
  const int32_t n = b.shots + b.pause + 1;
  v->fuel -= n / 3;
  // The engine's share comes on top of the basic one and multiplies before dividing: with n = 10
  // and an upgrade value of 2 the basic cost is 3 and the extra 20 / 3 = 6.
  if (v->motor == kEngineSolar) v->fuel -= upgrade_value(kUpgradeSolarEngineFuel, v->side) * n / 3;
  if (v->motor == kEngineCombustion) v->fuel -= upgrade_value(kUpgradeCombustionFuel, v->side) * n / 3;
  // The step recognises an empty tank by fuel being exactly 0, so a cost larger than the rest must
  // not leave it negative.
  if (v->fuel <= 0) v->fuel = 0;
}

void vehicle_pattern(TQMVehicle* v, TPoint a, const TBurst& b) {
  switch (v->attack_type) {
    case 0: {
      ++v->attack_a;
      // The tick of the hit comes from the defined frequency, not from b.shots, so an upgrade that
      // changes the burst's length does not move it. A frequency of 10 hits on the 7th shot, one
      // of 25 on the 17th (175 / 10 truncated).
      const int32_t unscaled = v->weapon >= 1 && v->weapon <= kMaxWeapons ? Definitions.def_vehicles.weapons[v->weapon].attack.frequency : 0;
      if (v->attack_a == unscaled * 7 / 10) hit(v, a.x, a.y, true);
      break;
    }
    case kAttackBurst:
    case kAttackMelee:
      ++v->attack_a;
      if (v->attack_a % 4 == 1) hit(v, a.x, a.y, v->attack_a == 1);
      break;
    case kAttackShell:
    case kAttackBazooka:
    case kAttackMortar:
    case kAttackRocket:
    case kAttackLaser:
    case kAttackShrapnel:
      v->attack_a = 1;
      hit(v, a.x, a.y, true);
      break;
    case kAttackIncendiary:
      ++v->attack_a;
      if (v->attack_a % 2 == 0) hit(v, a.x, a.y, false);
      break;
    case kAttackFlame: {
      ++v->attack_a;
      // The map is looked up only for a hex inside it; an aim point off the map counts as having
      // nothing to burn.
      const bool on_map = !hex_out_of_map(a.x, a.y);
      const bool env = on_map && map::Hex(a.x, a.y).environment_object != nullptr;
      if (v->attack_a % 4 == 1 && (v->fire_target.get() != nullptr || env)) hit(v, a.x, a.y, v->attack_a == 1);
      // A quarter of the burst before its end the flame has burnt what stood on the hex.
      if (env && v->weapon_loading == b.shots / 4 && burnable_environment_at(a.x, a.y)) burn_environment_object(a.x, a.y);
      const TQMTask* head = v->tasks;
      // The order for this hex is finished at the same point of the burst, whether or not anything
      // burnt. The shot has already been taken off weapon_loading, so with 40 shots this is the
      // 30th, which leaves 10.
      if (v->weapon_loading == b.shots / 4 && head != nullptr && head->code == '|' && head->x == a.x && head->y == a.y) {
        FinishHeadTask(v, false);
      }
      break;
    }
    case kAttackKamikaze:
      hit(v, a.x, a.y, v->attack_a == 1);
      break;
    case kAttackSiberiteRocket:
      start_weapon_charge(v, a);
      break;
    default:
      break;
  }
}

// The heading to a moving target: between its from and to hexes by its step's progress.
int32_t moving_heading(const TQMUnit* v, const TQMUnit* t) {
  // The headings to both ends of the step are weighted by its progress: 6 and 9 at a faze of 10
  // out of 30 give (6 * 20 + 9 * 10) / 30 = 7. The early return also keeps a duration of 0 out of
  // the division.
  const int32_t h1 = hex_heading36(v->x, v->y, t->from_x, t->from_y);
  const int32_t h2 = hex_heading36(v->x, v->y, t->to_x, t->to_y);
  if (h1 == h2 || t->activity_duration == 0) return h1;
  return rnd(static_cast<double>(h1 * (t->activity_duration - t->faze) + h2 * t->faze) / t->activity_duration);
}

}  // namespace

// The burst length and pause in force for the object now. People take them from the active attack
// of their class, vehicles and turrets from the shared weapon table; an object without a valid
// entry gets the default TBurst. The weapon number stays 0 for people, which keeps the side's
// weapon upgrades away from them.
TBurst burst_of(const TQMUnit* object) {
  TBurst b;
  const tdefattack* a = nullptr;
  int32_t weapon = 0;
  if (const TQMHuman* p = person_part(object)) {
    if (p->class_ >= 1 && p->class_ <= kMaxClasses && p->aktivniutok >= 1 && p->aktivniutok <= 3) {
      a = &Definitions.def_people.classes[p->class_].attack[static_cast<size_t>(p->aktivniutok)];
    }
  } else if (const TQMVehicle* v = vehicle_part(object)) {
    weapon = v->weapon;
    if (weapon >= 1 && weapon <= kMaxWeapons) a = &Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack;
  } else if (const TQMBuilding* bd = building_part(object)) {
    weapon = bd->turret_weapon;
    if (weapon >= 1 && weapon <= kMaxWeapons) a = &Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack;
  }
  if (a == nullptr) return b;
  b.shots = a->frequency;
  b.pause = a->frequency2;
  if (weapon != 0) {
    const int32_t base = base_weapon(weapon);
    // Upgrade values are percentages: a pause of 50 at a value of 80 becomes 40. These weapons
    // change in their pause, the next group in the number of shots.
    if (base == 6 || base == 46) b.pause = b.pause * upgrade_value(kUpgradeHeavyGunReload, object->side) / 100;
    if (base == 2 || base == 24 || base == 42)
      b.shots = b.shots * upgrade_value(kUpgradeSecondFireShare, object->side) / 100;
  }
  // The counters are bytes.
  b.shots &= 0xFF;
  // It is pause + 1 that shoot() stores in a byte, so that sum is cut and not the pause itself; a
  // pause of 300 becomes 44. The pause gate's comparison with weapon_loading2 needs the two to
  // agree.
  b.pause = ((b.pause + 1) & 0xFF) - 1;
  return b;
}

void vehicle_weapon_step(PQMUnit object) {
  TQMVehicle* v = vehicle_part(object);
  if (v == nullptr) return;
  count_down(v);
  // While building or repairing, the tool takes the object being worked on as its target, and on
  // the tick this happens can_attack is not asked.
  if (v->attack_type == kAttackBuilderTool && v->fire_target.get() == nullptr &&
      (v->activity == act_build_work || v->activity == act_repair_building)) {
    v->fire_target = v->action_target;
  } else if (!can_attack(v)) {
    v->attack_a = 0;
    // The rest of the burst is lost, but weapon_loading2 keeps running, so a vehicle able to
    // attack again at once still waits out the pause.
    v->weapon_loading = 0;
    return vehicle_idle(v);
  }
  PQMUnit target = v->fire_target;
  // Both coordinates at 0 mean that no aim hex is set.
  const bool aim_hex = v->aim_x != 0 || v->aim_y != 0;
  if (v->attack_range == 0 || (target == nullptr && !aim_hex)) return vehicle_idle(v);

  int32_t heading;
  TPoint a;
  if (target != nullptr) {
    // A crate is aimed at where it lies; a unit's heading follows its movement between two hexes.
    heading = is_crate(target) ? hex_heading36(v->x, v->y, target->x, target->y) : moving_heading(v, target);
    a = {target->x, target->y};
    if (!is_crate(target) && target->activity >= act_step_fwd_left && target->activity <= act_step_fwd_right)
      a = hex_step(a.x, a.y, target->step_dir % 7);
  } else {
    a = {v->aim_x, v->aim_y};
    // There is no direction to the vehicle's own hex, so 0 stands in for it.
    heading = a.x == v->x && a.y == v->y ? 0 : hex_heading36(v->x, v->y, a.x, a.y);
  }
  const auto faces_a = [&] { return hex_direction(v->x, v->y, a.x, a.y) == v->dir; };

  switch (v->rotate_type) {
    case kRotateFirm:
      // Set in one go and before the tests, so the direction follows the target even on ticks that
      // end without a shot.
      v->turret_dir = static_cast<int8_t>(heading);
      if ((v->attack_type == kAttackRocket || v->attack_type == kAttackSiberiteRocket) && !faces_a())
        return vehicle_ending(v, Ending::kNotFiring);
      if (!value_in(v->activity, {act_none, act_wait, act_attack})) return vehicle_ending(v, Ending::kNotFiring);
      break;
    case kRotateLimited: {
      if (!faces_a()) return vehicle_ending(v, Ending::kNotFiring);
      // The offset from the hull's direction, which equals the direction to the hex after the test
      // above. Heading 35 with the hull at 0 gives -1.
      const int32_t r = signed36((heading - 6 * hex_direction(v->x, v->y, a.x, a.y) + 36) % 36);
      // The bounds keep the offset within -2..2. The shot does not wait for it to reach r; facing
      // the hex is enough.
      if (r < v->turret_dir && v->turret_dir >= -1) --v->turret_dir;
      else if (r > v->turret_dir && v->turret_dir <= 1) ++v->turret_dir;
      break;
    }
    case kRotateFree:
    case kRotateFreeGyro:
    case kRotateRotate:
      // One step a tick with no shot until it is lined up: a quarter turn takes 9 ticks, and the
      // ninth may already fire.
      v->turret_dir = static_cast<int8_t>(toward(v->turret_dir, heading));
      if (v->turret_dir != heading) return vehicle_ending(v, Ending::kNotFiring);
      break;
    case kRotateBulldozer:
      if (!value_in(v->activity, {act_none, act_wait, act_attack, act_weapon_prepare, act_weapon_fire_wait}))
        return vehicle_ending(v, Ending::kNotFiring);
      break;
    case kRotateHead: {
      // A target standing two hexes straight ahead is within reach of the head as it is, so the
      // angle is not tested and the head not turned.
      const TPoint ahead = hex_step(v->x, v->y, v->dir, 2);
      const bool blade = !hex_out_of_map(ahead.x, ahead.y) && target != nullptr && map::Hex(ahead.x, ahead.y).occupant == target;
      if (!blade) {
        const int32_t r = signed36(heading - 6 * v->dir);
        // Otherwise the target must be less than one hull direction (6 steps) off to either side.
        if (r >= 6 || r <= -6) return vehicle_ending(v, Ending::kNotFiring);
        v->turret_dir = closer(v->turret_dir, r);
      }
      // The idle path is taken here rather than the plain ending, so the head also moves back to
      // the middle.
      if (!value_in(v->activity, {act_none, act_wait, act_anim, act_attack})) return vehicle_idle(v);
      break;
    }
    default:
      break;
  }

  const TBurst b = burst_of(v);
  Ending ending = Ending::kNotFiring;
  if (target != nullptr) {
    // Set before the pause gate, so the flag stays up through the pauses between bursts at a
    // target. Fire at a bare hex does not raise it.
    v->attack_flag = true;
    if (pausing(v, b, ending)) return vehicle_ending(v, ending);
    if (!can_fire_at(v, target)) return vehicle_ending(v, Ending::kNotFiring);
  } else if (pausing(v, b, ending)) {
    // With no target, each tick of the pause counts as not firing, so the attack activity is
    // dropped and attack_d falls by two.
    return vehicle_ending(v, Ending::kNotFiring);
  }
  const bool burst_start = shoot(v, b);
  if (burst_start) pay_burst_fuel(v, b);
  // Fire at a bare hex takes on whatever occupies it. This has to happen before the pattern, whose
  // hits read fire_target.
  if (v->fire_target.get() == nullptr && !hex_out_of_map(a.x, a.y)) v->fire_target = map::Hex(a.x, a.y).occupant;
  vehicle_pattern(v, a, b);
  v->attack_d = 10;
  // The shot that emptied the tank is fired with the weapon as it was; then the
  // vehicle is out of fuel.
  if (burst_start && v->fuel_max > 0 && v->fuel == 0 && !v->out_of_fuel) {
    v->out_of_fuel = true;
    UpdateVehicleStats(v);
  }
}

// --- People ------------------------------------------------------------------------------

namespace {

void person_counter_rules(TQMHuman* p) {
  switch (p->attack_type) {
    case kAttackBurst:
    case kAttackSniperShot:
    case kAttackLaser:
    case kAttackIncendiary:
    case kAttackMelee:
    case kAttackSniperBeam: p->attack_a = 0; break;
    case kAttackShell:
      if (++p->attack_a > 12) p->attack_a = 0;
      break;
    case kAttackBazooka:
      if (p->attack_a > 0 && ++p->attack_a > 12) p->attack_a = 0;
      break;
    // Only 1 moves on to 2; any other value, including the negative ones left after the hit,
    // returns to 0.
    case kAttackRifleShot: p->attack_a = p->attack_a == 1 ? 2 : 0; break;
    case kAttackMortar:
      if (p->attack_a > 0 && ++p->attack_a > 20) p->attack_a = 0;
      break;
    default:
      break;
  }
}

// The vehicle a person rides on, or null when the person is not inside one of that chassis.
const TQMVehicle* ridden_mount(const TQMHuman* p) {
  const TQMVehicle* v = vehicle_part(p->inside.get());
  return v != nullptr && is_chassis31(const_cast<TQMVehicle*>(v)) ? v : nullptr;
}

void person_ending(TQMHuman* p, Ending ending) {
  if (ending == Ending::kNotFiring) {
    activity_rule(p);
    // People lose attack_d in this ending alone and by one, so the 10 left by a shot lasts ten
    // not-firing ticks. After that a desert warrior without a target turns back to the mount's
    // direction, unless the mount itself is turning.
    if (p->attack_d > 0) --p->attack_d;
    const TQMVehicle* mount = ridden_mount(p);
    if (p->class_ == kClassDesertWarrior && mount != nullptr && p->fire_target.get() == nullptr && p->attack_d == 0 &&
        !value_in(mount->activity, {act_turn_left, act_turn_right, act_aim_left, act_aim_right})) {
      p->turret_dir = static_cast<int8_t>(toward(p->turret_dir, 6 * mount->dir));
    }
  }
  person_counter_rules(p);
}

// A vehicle counts as stunned when its driver is; buildings and vehicles without a person driving
// are not.
bool stunned(const TQMUnit* o) {
  if (const TQMHuman* p = person_part(o)) return p->stun > 0;
  if (const TQMVehicle* v = vehicle_part(o)) {
    const TQMHuman* d = person_part(v->driver.get());
    return d != nullptr && d->stun > 0;
  }
  return false;
}

void person_pattern(TQMHuman* p, TPoint a, const TBurst& b) {
  const uint8_t mode = p->fire_mode;
  const bool special = mode == 2 || mode == 3;
  switch (p->attack_type) {
    case kAttackBurst:
      bark(p, 300, 1);
      ++p->attack_a;
      if (p->attack_a % 4 == 1) hit(p, a.x, a.y, p->attack_a == 1);
      break;
    case kAttackSniperShot:
    case kAttackSniperBeam:
      ++p->attack_a;
      // The hit falls 30 shots before the end of the burst: with 50 shots it is the 20th. The
      // counter then starts from -30 and is back at 0 with the last shot, so the test does not
      // match a second time.
      if (p->attack_a == b.shots - 30) {
        // The second attack is switched in for this hit alone and the first restored below, so the
        // hit has to be resolved between the two calls.
        if (mode == 2) ChangeActiveAttackLite(p, 2);
        hit(p, a.x, a.y, true);
        p->attack_a = -30;
        if (mode == 2) {
          // Looked at after the hit, because the order is done once the target is stunned;
          // otherwise it stays and the next burst tries again.
          if (p->tasks != nullptr && p->tasks->code == 'n' && stunned(p->fire_target.get())) FinishHeadTask(p, false);
          ChangeActiveAttackLite(p, 1);
        }
      }
      break;
    case kAttackBazooka:
      p->attack_a = 1;
      // In modes 2 and 3 the attack of the same number is active for one shot. Its order is then
      // finished and attack 1 restored.
      if (special) ChangeActiveAttackLite(p, mode);
      hit(p, a.x, a.y, true);
      bark(p, 100, 20);
      if (special) {
        if (p->tasks != nullptr && (p->tasks->code == '%' || p->tasks->code == '&')) FinishHeadTask(p, false);
        ChangeActiveAttackLite(p, 1);
      }
      return;
    case kAttackRifleShot:
      ++p->attack_a;
      // As with the sniper shots but 10 before the end: with 30 shots the 20th hits, and the count
      // runs from -10 back to 0.
      if (p->attack_a == b.shots - 10) {
        hit(p, a.x, a.y, true);
        p->attack_a = -10;
      }
      break;
    case kAttackMortar:
    case kAttackLaser:
      p->attack_a = 1;
      hit(p, a.x, a.y, true);
      bark(p, 100, 20);
      return;
    case kAttackIncendiary:
      ++p->attack_a;
      if (p->attack_a % 2 == 0) hit(p, a.x, a.y, false);
      break;
    case kAttackMelee:
      ++p->attack_a;
      if (p->attack_a % 4 == 1) hit(p, a.x, a.y, p->attack_a == 1);
      bark(p, 100, 20);
      return;
    case kAttackKamikaze:
      bark(p, 100, 100);
      ++p->attack_a;
      hit(p, a.x, a.y, p->attack_a == 1);
      return;
    case kAttackDismantling:
      p->attack_a = 1;
      hit(p, a.x, a.y, true);
      return;
    default:
      return;
  }
  // These types may speak once per burst, on its first counted shot. The others have made their
  // own draw in their case, mostly returning before this point.
  if (value_in(p->attack_type, {kAttackSniperShot, kAttackSniperBeam, kAttackRifleShot, kAttackIncendiary}) &&
      p->attack_a == 1)
    bark(p, 100, 20);
}

}  // namespace

void person_weapon_step(PQMUnit object) {
  TQMHuman* p = person_part(object);
  if (p == nullptr) return;
  count_down(p);
  if (!can_attack(p)) {
    p->attack_a = 0;
    // The remaining shots are dropped but the pause still runs, as for vehicles.
    p->weapon_loading = 0;
    return person_ending(p, Ending::kNotFiring);
  }
  const PQMUnit target = p->fire_target;
  const bool aim_hex = p->aim_x != 0 || p->aim_y != 0;
  if (p->attack_range == 0 || (target == nullptr && !aim_hex)) return person_ending(p, Ending::kNotFiring);
  // A crawling person fires when lying still or attacking, not on the move.
  if (p->crawl && p->activity != act_none && p->activity != act_attack) return person_ending(p, Ending::kNotFiring);

  const TPoint a = target != nullptr ? TPoint{target->x, target->y} : TPoint{p->aim_x, p->aim_y};
  const bool own_hex = a.x == p->x && a.y == p->y;
  const int32_t heading = own_hex ? 0 : hex_heading36(p->x, p->y, a.x, a.y);
  const bool facing = hex_direction(p->x, p->y, a.x, a.y) == p->dir;
  if (const TQMVehicle* mount = ridden_mount(p); mount != nullptr && p->class_ == kClassDesertWarrior) {
    // The rider turns by one step a tick, and only while the target lies within the allowed angle
    // of the mount's direction. With the mount at 6 and the heading at 34 the difference is 8.
    const int32_t r = signed36((6 * mount->dir - heading + 36) % 36);
    if (p->turret_dir != heading && std::abs(r) <= Definitions.game_constants.noble_mastodont_angle) {
      p->turret_dir = static_cast<int8_t>(toward(p->turret_dir, heading));
    }
    if (p->turret_dir != heading) return person_ending(p, Ending::kNotFiring);
  } else if (p->class_ != kClassTiger) {
    // On foot the body must face the target, except for a crawling person with a real target; a
    // bare hex needs facing even then. The direction is then set at once instead of step by step.
    // Tigers skip the whole test.
    if (target != nullptr) {
      if (!facing && !p->crawl) return person_ending(p, Ending::kNotFiring);
      p->turret_dir = static_cast<int8_t>(heading);
    } else if (!own_hex) {
      if (!facing) return person_ending(p, Ending::kNotFiring);
      p->turret_dir = static_cast<int8_t>(heading);
    }
  }
  // Burst weapons may fire during other activities. The rest need a person who is standing,
  // attacking or dismantling, or one of the listed frames of an animation.
  if (p->attack_type != kAttackBurst) {
    const bool melee_frame = p->activity == act_anim && ((p->anim_state >= 14 && p->anim_state <= 16) ||
                                                         (p->anim_state >= 22 && p->anim_state <= 26));
    if (!value_in(p->activity, {act_none, act_wait, act_attack, act_dismantle}) && !melee_frame)
      return person_ending(p, Ending::kNotFiring);
  }
  // Raised before the pause gate, so it stays up while the weapon reloads.
  p->attack_flag = true;
  const TBurst b = burst_of(p);
  Ending ending = Ending::kNotFiring;
  if (pausing(p, b, ending)) return person_ending(p, ending);
  shoot(p, b);
  person_pattern(p, a, b);
  p->attack_d = 10;
}

// --- Turrets -----------------------------------------------------------------------------

namespace {

// The values an idle turret keeps in step_dir to remember its swing from tick to tick.
constexpr int32_t kSwingClockwise = 1, kSwingAnticlockwise = 2, kSwingStopped = 6;

// 0 without a valid weapon, which matches no mount, so such a turret gets no turning power.
int32_t turret_rotate_type(const TQMBuilding* b) {
  return b->turret_weapon >= 1 && b->turret_weapon <= kMaxWeapons
             ? Definitions.def_vehicles.weapons[b->turret_weapon].rotate_type
             : 0;
}

// Power for turning this tick: a sound, linked building with power in its base,
// and a roll of the base's supply on every 8th tick (fixed and limited mounts)
// or every 2nd (free mounts).
bool turret_power(const TQMBuilding* b) {
  if (b->health < kTurretPowerHealth || b->base <= 0 || base_power_balance(b->base) == 0) return false;
  const int32_t tick = session::SessionValues.current_tick;
  switch (turret_rotate_type(b)) {
    case kRotateFirm:
    case kRotateLimited:
      // The tick is tested first, so the base's supply is rolled for only on ticks when the turret
      // could turn.
      return tick % 8 == 0 && BasePowerRoll(b->base);
    case kRotateFree:
    case kRotateFreeGyro:
      return tick % 2 == 0 && BasePowerRoll(b->base);
    default:
      return false;
  }
}

void turret_counter_rules(TQMUnit* b) { machine_counter_rules(b, {1, 7, 8, 9, 10, 23}); }

void turret_ending(TQMBuilding* b, Ending ending) { machine_ending(b, ending, turret_counter_rules); }

// With nothing to shoot at the turret looks around: a blind one clockwise, one
// with a weapon stopping and starting at random; it turns only with power.
void turret_idle_swing(TQMBuilding* b, bool power) {
  if (can_attack(b) && turret_rotate_type(b) != kRotateFirm) {
    if (b->sight < 0) {
      b->step_dir = kSwingClockwise;
    } else if (b->turret_weapon != 0) {
      // One draw per tick, made even without power: 10 to 15 stops the swing, and 50 or 51 starts
      // a stopped one again in a random direction. Stops are thus likelier than starts.
      const int32_t draw = foundation::RandStream6(100);
      if (draw >= 10 && draw <= 15) {
        b->step_dir = kSwingStopped;
      } else if ((draw == 50 || draw == 51) && b->step_dir == kSwingStopped) {
        b->step_dir = static_cast<uint8_t>(foundation::RandStream6(2) + 1);
      }
    }
    if (b->step_dir != kSwingStopped && power) {
      if (b->step_dir == kSwingClockwise) b->turret_dir = static_cast<int8_t>((b->turret_dir + 1) % 36);
      // Adding 35 steps back by one and keeps the result in 0..35: 0 becomes 35.
      if (b->step_dir == kSwingAnticlockwise) b->turret_dir = static_cast<int8_t>((b->turret_dir + 35) % 36);
    }
  }
  b->attack_flag = false;
  turret_ending(b, Ending::kNotFiring);
}

void turret_pattern(TQMBuilding* b, TPoint a) {
  if (machine_pattern(b, a, {2, 4, 6, 7, 8, 9}) || b->attack_type != kAttackSiberiteRocket) return;
  start_weapon_charge(b, a);
}

void turret_cycle(TQMBuilding* b) {
  // Rolled once and used for whichever turning follows, towards the target or in the idle swing.
  const bool power = turret_power(b);
  b->attack_flag = false;
  // Reloading needs a successful roll of its own for each count, so a poorly supplied base
  // lengthens the pause. The roll is not made when no counter runs.
  if (b->weapon_loading2 > 0 && BasePowerRoll(b->base) && --b->weapon_loading2 == 0) b->weapon_loading = 0;
  if (!can_attack(b)) {
    b->attack_a = 0;
    b->weapon_loading = 0;
    return turret_idle_swing(b, power);
  }
  const PQMUnit target = b->fire_target;
  const bool aim_hex = b->aim_x != 0 || b->aim_y != 0;
  if (b->attack_range == 0 || (target == nullptr && !aim_hex)) return turret_idle_swing(b, power);
  TPoint a = target != nullptr ? TPoint{target->x, target->y} : TPoint{b->aim_x, b->aim_y};
  const int32_t heading = a.x == b->x && a.y == b->y ? 0 : hex_heading36(b->x, b->y, a.x, a.y);
  if (b->turret_dir != heading && power) b->turret_dir = static_cast<int8_t>(toward(b->turret_dir, heading));
  // Shows that the turret is on target, also during a pause.
  b->attack_flag = b->turret_dir == heading;
  const TBurst burst = burst_of(b);
  Ending ending = Ending::kNotFiring;
  if (pausing(b, burst, ending)) return turret_ending(b, ending);
  // Tested after the pause gate: a turret that has reloaded still holds fire until it is lined up
  // and its base has power to spare.
  if (!CanAttackHex(b, a.x, a.y) || b->turret_dir != heading || base_power_balance(b->base) <= 0) {
    return turret_ending(b, Ending::kNotFiring);
  }
  shoot(b, burst);
  if (target != nullptr && !is_crate(target) && target->activity >= act_step_fwd_left &&
      target->activity <= act_step_fwd_right) {
    // The turret aims and checks its reach at the hex where the target is now; only the shot
    // itself goes to the hex being stepped into.
    a = hex_step(a.x, a.y, target->step_dir % 7);
  }
  if (b->fire_target.get() == nullptr && !hex_out_of_map(a.x, a.y)) b->fire_target = map::Hex(a.x, a.y).occupant;
  turret_pattern(b, a);
  b->attack_d = 10;
}

// A turret draws its full power while a burst or its pause runs, the least otherwise.
void turret_demand(TQMBuilding* b) {
  const TGameConstants& g = Definitions.game_constants;
  const bool busy = b->weapon_loading != 0 || b->weapon_loading2 != 0;
  // Acts only when the demand no longer fits the state, so the base's power is worked out again on
  // a change and not on each tick.
  if ((busy && b->consumption <= g.consumption_min) || (!busy && b->consumption > g.consumption_min)) {
    b->consumption = static_cast<uint8_t>(busy ? g.consumption_max : g.consumption_min);
    if (b->base > 0) UpdateBasePower(b->base);
  }
}

}  // namespace

void turret_weapon_step(PQMUnit object) {
  TQMBuilding* b = building_part(object);
  if (b == nullptr) return;
  turret_cycle(b);
  // Comes after the cycle so that it sees the counters this tick's shot has set: the demand rises
  // on the first shot's own tick.
  turret_demand(b);
}

void building_weapon_step(PQMUnit object) {
  const int32_t kind = building_kind_of(object);
  if (kind == kBuildingBunker || kind == kBuildingTurret) return turret_weapon_step(object);
  // Other kinds of building have no weapon step. Without an attack range nothing happens; with one
  // the assertion fails unless the editor is running.
  if (object->attack_range == 0) return;
  const bool rampart =
      kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork || kind == kBuildingFort;
  QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, rampart ? "Rampart obsolete error!" : "Fort is not supported!",
              "UMikroWeapons");
}

// --- Behemoths ---------------------------------------------------------------------------

namespace {

constexpr int32_t kBehemothWoundedHealth = 250;
// Left in attack_d by a shot. It falls by one on idle ticks only, so the body's weapon holds its
// direction for 50 of them before swinging back and a part's for 20.
constexpr int32_t kBodyShotPause = 50, kPartShotPause = 20;

// How a behemoth's weapon ended a tick that did not fire; an idle weapon swings
// back to the hull.
enum class BehemothState { kIdle, kNotFiring, kPausing };

void behemoth_counter_rules(TQMUnit* o) { machine_counter_rules(o, {1, 7, 10, 23}); }

void behemoth_end(TQMVehicle* v, BehemothState state) {
  const int32_t tick = session::SessionValues.current_tick;
  if (state == BehemothState::kIdle) {
    if (v->rotate_type == kRotateLimited) {
      // The way back has the same pace as aiming: every second tick for limited mounts, every
      // third for free ones.
      if (tick % 2 == 0 && v->attack_d == 0) v->turret_dir = closer(v->turret_dir, 0);
    } else if (v->rotate_type == kRotateFree || v->rotate_type == kRotateFreeGyro) {
      if (!value_in(v->activity, {act_turn_left, act_turn_right, act_aim_left, act_aim_right}) && v->attack_d == 0 &&
          tick % 3 == 0) {
        v->turret_dir = static_cast<int8_t>(toward(v->turret_dir, 6 * v->dir));
      }
    }
    v->attack_flag = false;
    if (v->attack_d > 0) --v->attack_d;
  }
  // During the later ticks of a pause the attack activity is kept, so the behemoth goes on
  // attacking between bursts.
  if (state != BehemothState::kPausing) activity_rule(v);
  behemoth_counter_rules(v);
}

// Whether the weapon points at the heading after this tick's turning. A limited
// mount turns on even ticks within half its tolerance either side of where it is
// mounted (the hull's weapon direction plus the mounting angle).
bool behemoth_aligned(TQMVehicle* v, int32_t heading) {
  const int32_t tick = session::SessionValues.current_tick;
  switch (v->rotate_type) {
    case kRotateLimited: {
      // Folded twice because the mounting angle may be negative: a sum of -40 gives -4 and then
      // 32.
      const int32_t base = ((v->weapon_dest_dir + v->specs_values[0]) % 36 + 36) % 36;
      const auto absolute = [&] { return (v->turret_dir + base + 36) % 36; };
      if (tick % 2 == 0 && absolute() != heading) {
        // The offset from the mounting direction as -18..17: base 34 and heading 2 give 22 - 18 =
        // 4.
        const int32_t r = (heading - base + 54) % 36 - 18;
        const int32_t t = weapon_tolerance(v->weapon) / 2;
        // A heading beyond the limit ends the attempt without turning; with a tolerance of 8 the
        // mount reaches 4 steps to each side.
        if (std::abs(r) > t) return false;
        v->turret_dir = static_cast<int8_t>(std::clamp<int32_t>(closer(v->turret_dir, r), -t, t));
      }
      return absolute() == heading;
    }
    case kRotateFree:
    case kRotateFreeGyro:
    case kRotateRotate:
      if (tick % 3 == 0) v->turret_dir = static_cast<int8_t>(toward(v->turret_dir, heading));
      return v->turret_dir == heading;
    default:
      // Other mounts have nothing to turn and count as lined up.
      return true;
  }
}

void behemoth_pattern(TQMVehicle* v, TPoint a) { machine_pattern(v, a, {2, 4, 6, 7}); }

void behemoth_weapon(TQMVehicle* v, bool part) {
  count_down(v);
  // A part is judged by the health of the object in its parts[1] instead of its own, and falls
  // idle when that link is empty.
  const TQMUnit* body = part ? v->parts[1].get() : v;
  if (dialogue_on()) return behemoth_end(v, BehemothState::kIdle);
  if (body == nullptr || body->health <= kBehemothWoundedHealth) {
    // Forgets the target, so a wounded behemoth does not take up the old one later without
    // choosing again.
    v->fire_target = nullptr;
    return behemoth_end(v, BehemothState::kIdle);
  }
  // Each weapon chooses for itself, and this has to come before fire_target is read below.
  choose_target(v, false);
  const PQMUnit target = v->fire_target;
  if (target == nullptr && v->aim_x == 0 && v->aim_y == 0) return behemoth_end(v, BehemothState::kIdle);
  const TPoint a = target != nullptr ? TPoint{target->x, target->y} : TPoint{v->aim_x, v->aim_y};
  const int32_t heading = a.x == v->x && a.y == v->y ? 0 : hex_heading36(v->x, v->y, a.x, a.y);
  if (!behemoth_aligned(v, heading)) return behemoth_end(v, BehemothState::kNotFiring);
  const TBurst b = burst_of(v);
  Ending ending = Ending::kNotFiring;
  if (pausing(v, b, ending)) {
    return behemoth_end(v, ending == Ending::kNotFiring ? BehemothState::kNotFiring : BehemothState::kPausing);
  }
  if (target != nullptr && !can_fire_at(v, target)) return behemoth_end(v, BehemothState::kNotFiring);
  shoot(v, b);
  // Unlike the other steps, the flag is up only on ticks that fire.
  v->attack_flag = true;
  behemoth_pattern(v, a);
  v->attack_d = part ? kPartShotPause : kBodyShotPause;
}

}  // namespace

void behemoth_weapon_step(PQMUnit object) {
  TQMVehicle* body = vehicle_part(object);
  if (body == nullptr) return;
  // The body goes first. When its weapon ends idle or not firing, the activity rule has already
  // taken act_attack away, and the parts then do not receive the order on this tick.
  behemoth_weapon(body, false);
  for (size_t i = 1; i <= 9; ++i) {
    TQMVehicle* part = vehicle_part(body->parts[i].get());
    if (part == nullptr) continue;
    if (body->activity == act_attack && body->action_target.get() != nullptr) {
      // The attack order is given to the body; copying activity and target lets each part's weapon
      // act on it in its own step.
      part->activity = act_attack;
      part->action_target = body->action_target;
    }
    behemoth_weapon(part, true);
  }
}

}  // namespace simulation
