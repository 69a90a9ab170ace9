#include "simulation/target_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "foundation/game_tables.h"
#include "map/model/line_of_fire.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight_tables.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"
#include "simulation/task_list.h"

namespace simulation {

namespace {

constexpr int32_t kRotateFixed = 2;

bool contact_attack(int32_t type) { return value_in(type, {11, 12, 19, 26}); }
bool direct_fire(int32_t type) { return value_in(type, {1, 2, 3, 5, 8, 29}); }

bool is_behemoth_part(const TQMUnit* o) {
  const TQMVehicle* v = vehicle_part(o);
  return v != nullptr && v->chassis == kChassisBehemothPart;
}

bool fixed_forward(const TQMUnit* o) {
  const TQMVehicle* v = vehicle_part(o);
  return v != nullptr && v->rotate_type == kRotateFixed;
}

bool faces(const TQMUnit* o, int32_t x, int32_t y) { return hex_direction(o->x, o->y, x, y) == o->dir; }

// Folds a difference of 1/36 turns into lo .. lo + 35.
int32_t fold36(int32_t d, int32_t lo) { return ((d - lo) % 36 + 36) % 36 + lo; }

bool sees(const TQMUnit* side_of, const TQMUnit* target) {
  return target->seen[static_cast<size_t>(sight_slot_of(side_of->side) % kSideCount)] != 0;
}

// The vehicle a person rides on the mastodont chassis, nil otherwise.
const TQMVehicle* mastodont_ridden(const TQMUnit* o) {
  const TQMHuman* p = person_part(o);
  if (p == nullptr) return nullptr;
  const TQMVehicle* v = vehicle_part(p->inside.get());
  return v != nullptr && v->chassis == kChassisMastodont ? v : nullptr;
}

// The reach test of an attack type at the hex with the given ranges.
bool reaches(PQMUnit attacker, int32_t x, int32_t y, int32_t min_range, int32_t range) {
  const int32_t type = attacker->attack_type;
  if (contact_attack(type)) return map::IsAdjacentToTarget(attacker, x, y);
  if (direct_fire(type) && !WeaponAttacksGround(attacker)) {
    const PQMUnit target = hex_occupant(x, y);
    return target != nullptr && map::HasLineOfFire(attacker, target, min_range, range);
  }
  return map::HexInRange(attacker, x, y, min_range, range);
}

// The distances at which the attacker's weapon can reach anything, taken from
// its own hex before the scan: a candidate outside them fails can_fire_at, so the
// scan passes it over without the reach test. The reach tests measure the same
// table distance; a shooter reaches 24 units farther for each level it stands
// above its target, and no target stands below level 0. Contact weapons and a
// shooter off the map (whose position the line of fire clamps) are not bounded.
struct TReachWindow {
  bool bounded = false;
  bool to_occupant = false;  // the line of fire is measured to the occupant of the target's hex
  int32_t nearest = 0;
  int32_t farthest = 0;
};

TReachWindow reach_window(PQMUnit attacker) {
  TReachWindow w;
  const int32_t type = attacker->attack_type;
  if (contact_attack(type) || !map::hex_on_map(attacker->x, attacker->y)) return w;
  w.bounded = true;
  w.to_occupant = direct_fire(type) && !WeaponAttacksGround(attacker);
  w.nearest = attacker->attack_min_range * kHexWorldWidth;
  w.farthest = attacker->attack_range * kHexWorldWidth + 24 * map::Hex(attacker->x, attacker->y).height_level + 30;
  return w;
}

// The shortest and the longest table distance of the offsets (both within the
// table) that lie a given number of hex steps apart: most candidates are in or
// out of the window by their steps alone, without the table.
struct TStepDistances {
  std::array<int32_t, 2 * map::kSightRings + 1> shortest{};
  std::array<int32_t, 2 * map::kSightRings + 1> longest{};
};

// A constant cache: the sight table's distances never change, so it is built once.
const TStepDistances& step_distances() {
  static const TStepDistances table = [] {
    TStepDistances t;
    t.shortest.fill(INT32_MAX);
    t.longest.fill(0);
    for (int32_t dr = -map::kSightRings; dr <= map::kSightRings; ++dr) {
      for (int32_t dc = -map::kSightRings; dc <= map::kSightRings; ++dc) {
        const auto n = static_cast<size_t>(hex_distance(dc, dr, 0, 0));
        const int32_t d = map::SightDistance(dc, dr);
        t.shortest[n] = std::min(t.shortest[n], d);
        t.longest[n] = std::max(t.longest[n], d);
      }
    }
    return t;
  }();
  return table;
}

// False only when the weapon certainly cannot reach the object, steps hex steps away.
bool may_reach(const TReachWindow& w, PQMUnit attacker, PQMUnit o, int32_t steps) {
  if (!w.bounded) return true;
  const int32_t dc = attacker->x - o->x, dr = attacker->y - o->y;
  if (dc < -map::kSightRings || dc > map::kSightRings || dr < -map::kSightRings || dr > map::kSightRings) return true;
  const TStepDistances& t = step_distances();
  const auto n = static_cast<size_t>(steps);
  const bool inside = t.shortest[n] >= w.nearest && t.longest[n] <= w.farthest;
  const bool outside = t.longest[n] < w.nearest || t.shortest[n] > w.farthest;
  if (inside) return true;
  if (!outside) {
    const int32_t d = map::SightDistance(dc, dr);
    if (d >= w.nearest && d <= w.farthest) return true;
  }
  // The line of fire aims at whatever holds the object's hex: only when that is
  // the object itself (or nothing, which is never reached) is the answer known.
  if (!w.to_occupant) return false;
  const PQMUnit holder = hex_occupant(o->x, o->y);
  return holder != nullptr && holder != o;
}

bool visible_to(PQMUnit unit, PQMUnit target) { return !is_invisible(target) || target->side == unit->side; }

bool fires_at(PQMUnit unit, PQMUnit target) {
  return target != nullptr && target->placed != 0 && visible_to(unit, target) && can_fire_at(unit, target);
}

// The aim taken from the head task; false when the automatic choice decides.
bool aim_from_task(PQMUnit unit) {
  TQMTask* t = unit->tasks;
  switch (t->code) {
    case 'A': {
      const PQMUnit target = t->target;
      if (target == nullptr || !visible_to(unit, target)) return false;
      if (target->placed != 0 && can_fire_at(unit, target)) {
        unit->fire_target = target;
        return true;
      }
      if (is_building(unit)) {
        FinishHeadTask(unit, false);
        return true;
      }
      return false;
    }
    case '|': {
      if (!CanAttackHex(unit, t->x, t->y)) return false;
      const tenvelement* env = hex_out_of_map(t->x, t->y) ? nullptr : map::Hex(t->x, t->y).environment_object;
      if (env != nullptr && !env_destroyable(env)) {
        FinishHeadTask(unit, false);
      } else {
        unit->aim_x = t->x;
        unit->aim_y = t->y;
      }
      return true;
    }
    case '%':
      if (!CanAttackHex(unit, t->x, t->y) || !faces(unit, t->x, t->y)) return false;
      unit->fire_mode = kFireSpecial;
      unit->aim_x = t->x;
      unit->aim_y = t->y;
      return true;
    case '&': {
      const PQMUnit o = t->target;
      const int32_t x = o != nullptr ? o->x : t->x, y = o != nullptr ? o->y : t->y;
      if (CanAttackHex(unit, x, y) && faces(unit, x, y)) {
        unit->fire_mode = kFireTimeShift;
        unit->aim_x = x;
        unit->aim_y = y;
      }
      return true;
    }
    case 'n': {
      const PQMUnit o = t->target;
      if (o == nullptr || !can_fire_at(unit, o)) return false;
      if (o->placed != 0) {
        unit->fire_mode = kFireSpecial;
        unit->fire_target = unit->action_target;
      }
      return true;
    }
    case 'Y':
      if (!map::IsAdjacentToTarget(unit, t->x, t->y)) return false;
      ChangeActiveAttack(unit, 2);
      unit->fire_target = unit->action_target;
      return true;
    default:
      return false;
  }
}

// A behemoth part aims where the behemoth's body does.
PQMUnit body_target(PQMUnit part) {
  const PQMUnit body = vehicle_part(part)->parts[1];
  if (body == nullptr) return nullptr;
  if (const TQMTask* t = body->tasks) {
    if (t->code == 'A') {
      const PQMUnit target = t->target;
      return fires_at(part, target) ? target : nullptr;
    }
    if (t->code == '|') {
      const PQMUnit o = hex_out_of_map(t->x, t->y) ? nullptr : hex_occupant(t->x, t->y);
      return o != body && fires_at(part, o) ? o : nullptr;
    }
  }
  if (body->activity == act_attack && fires_at(part, body->action_target)) return body->action_target;
  return nullptr;
}

void automatic_choice(PQMUnit unit, bool rescan) {
  if (unit->activity == act_attack && fires_at(unit, unit->action_target)) {
    unit->fire_target = unit->action_target;
    return;
  }
  if (has_timelapser(unit) || unit->attack_type == kAttackSiberiteRocket) return;
  if (is_behemoth_part(unit)) {
    unit->fire_target = body_target(unit);
    return;
  }
  const int32_t stagger = unit->cislo + session::SessionValues.current_tick;
  const PQMUnit last = object_by_number(unit->last_target);
  if (fires_at(unit, last)) {
    unit->fire_target = !rescan && stagger % 10 != 0 ? last : find_target(unit);
  } else if (rescan || stagger % 8 == 0) {
    unit->fire_target = find_target(unit);
  }
}

}  // namespace

int32_t weapon_tolerance(int32_t weapon) {
  if (weapon == kWeaponBehemothCorner || weapon == kWeaponBehemothFlank) return 10;
  return weapon == kWeaponBehemothCentre ? 12 : 4;
}

bool WeaponAttacksGround(PQMUnit object) {
  if (const TQMVehicle* v = vehicle_part(object)) {
    return v->weapon >= 1 && v->weapon <= kMaxWeapons && Definitions.def_vehicles.weapons[v->weapon].attack.attack_ground != 0;
  }
  if (const TQMBuilding* b = building_part(object)) return building_definition(b->druh).attack.attack_ground != 0;
  return false;
}

bool CanAttackHex(PQMUnit attacker, int32_t x, int32_t y) {
  if (attacker == nullptr || attacker->attack_type == 0) return false;
  if (!reaches(attacker, x, y, attacker->attack_min_range, attacker->attack_range)) return false;
  return !fixed_forward(attacker) || faces(attacker, x, y);
}

bool CanAttackObject(PQMUnit attacker, PQMUnit target, int32_t min_range, int32_t range) {
  if (attacker == nullptr || target == nullptr || attacker->attack_type == 0) return false;
  return reaches(attacker, target->x, target->y, min_range, range);
}

bool can_fire_at(PQMUnit attacker, PQMUnit target) {
  if (attacker == nullptr || target == nullptr) return false;
  if (!CombatState.rules_see_all && (multiplayer_game() || attacker->side == foundation::GameTables.PlayerSide) &&
      !is_building(target) && !sees(attacker, target)) {
    return false;
  }
  if (is_behemoth_part(attacker) && fixed_forward(attacker)) {
    const TQMVehicle* part = vehicle_part(attacker);
    const TQMVehicle* body = vehicle_part(part->parts[1].get());
    const int32_t mount = ((body != nullptr ? body->weapon_dest_dir : 0) + part->specs_values[0]) % 36;
    const int32_t rel = fold36(hex_heading36(attacker->x, attacker->y, target->x, target->y) - mount, -18);
    if (std::abs(rel) > weapon_tolerance(part->weapon) / 2) return false;
  }
  if (const TQMVehicle* mount = mastodont_ridden(attacker); mount != nullptr && human_class(attacker) == kClassDesertWarrior) {
    const int32_t rel = fold36(hex_heading36(attacker->x, attacker->y, target->x, target->y) - 6 * mount->dir, -17);
    if (std::abs(rel) > Definitions.game_constants.noble_mastodont_angle) return false;
  }
  if (!CanAttackObject(attacker, target, attacker->attack_min_range, attacker->attack_range)) return false;
  return !fixed_forward(attacker) || is_behemoth_part(attacker) || faces(attacker, target->x, target->y);
}

int32_t TargetValue(PQMUnit searcher, PQMUnit target) {
  const bool down = target->health <= 250 && !wounded_still_able(target);
  bool macro_rule = false;
  if (searcher->mc_commands > 0 && SimulationHooks.macro_slot_object) {
    const PQMUnit o = SimulationHooks.macro_slot_object(searcher->mc_commands % 256);
    macro_rule = o != nullptr && down && (o->attack_range == 0 || !is_person(target));
  }
  int32_t value = -1;
  const int32_t unsuitable = target->unsuitable[searcher->side % kSideCount];
  if (!macro_rule && unsuitable < -1) return -1;
  if (!macro_rule && unsuitable >= 0) {
    value = unsuitable;
  } else if (const TQMHuman* p = person_part(target)) {
    value = p->importance + (down || p->stun > 0 ? 250 : 0);
  } else if (const TQMVehicle* v = vehicle_part(target)) {
    if (target->health <= 250) return -1;
    const bool armed = v->weapon >= 1 && v->weapon <= kMaxWeapons && Definitions.def_vehicles.weapons[v->weapon].attack.range > 0;
    value = armed ? 70 : 220;
  } else if (const TQMBuilding* b = building_part(target)) {
    if (target->health <= 250) return -1;
    const int32_t kind = building_kind(b->druh);
    if (value_in(kind, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingBunker, kBuildingTurret,
                        kBuildingFort, kBuildingControlTower})) {
      value = b->occupant_count > 0 || (kind == kBuildingTurret && b->base > 0) ? 120 : -1;
    } else {
      value = b->occupant_count > 0 ? 200 : -1;
    }
  }
  if (value < 0) return -1;
  return std::max(value + hex_distance(searcher->x, searcher->y, target->x, target->y), 0);
}

PQMUnit find_target(PQMUnit attacker) {
  // Without an attack nothing can be fired at.
  if (attacker->attack_type == 0) return nullptr;
  PQMUnit best = nullptr;
  int32_t best_value = 0;
  const int32_t reach = Definitions.game_constants.maxattackrange;
  const size_t side = static_cast<size_t>(attacker->side % kSideCount);
  // An object of a side the attacker is not hostile to is no enemy, except one
  // of no side (which counts when it fires at the attacker's side): such objects
  // are passed over without the full enemy test.
  std::array<bool, kSideCount> hostile{};
  for (size_t s = 0; s < kSideCount; ++s) hostile[s] = s == 0 || attitude(attacker->side, static_cast<int32_t>(s)) == 2;
  const TReachWindow window = reach_window(attacker);
  for_each_table_object([&](PQMUnit o) {
    // The cheap tests first; their order changes no answer.
    if (o->placed == 0 || o->x < 0 || o == attacker) return;
    if (o->unsuitable[side] < 0 && !hostile[o->side % kSideCount]) return;
    const int32_t steps = hex_distance(attacker->x, attacker->y, o->x, o->y);
    if (steps > reach || !may_reach(window, attacker, o, steps)) return;
    if (!CombatState.rules_see_all && !sees(attacker, o)) return;
    if (const TQMHuman* p = person_part(o); p != nullptr && p->inside.get() != nullptr) return;
    if (o->unsuitable[side] < 0 && !is_enemy(attacker, o)) return;
    if (o->activity == act_invisible && is_invisible(o)) return;
    // The value first: a candidate that cannot beat the best so far needs no
    // line-of-fire test (the choice is the same, the costly test is skipped).
    const int32_t value = TargetValue(attacker, o);
    if (value < 0 || (best != nullptr && value >= best_value)) return;
    if (can_fire_at(attacker, o)) {
      best = o;
      best_value = value;
    }
  });
  return best;
}

void choose_target(PQMUnit unit, bool rescan) {
  unit->fire_target = nullptr;
  unit->aim_x = unit->aim_y = 0;
  unit->fire_mode = kFireNormal;
  if (mastodont_ridden(unit) != nullptr) ChangeActiveAttack(unit, 2);
  bool decided = false;
  if (unit->tasks != nullptr) {
    if (const TQMHuman* p = person_part(unit)) unit->fire_mode = static_cast<uint8_t>(p->aktivniutok);
    decided = aim_from_task(unit);
  }
  if (!decided) automatic_choice(unit, rescan);
  const PQMUnit target = unit->fire_target;
  unit->last_target = target != nullptr ? target->cislo : 0;
}

}  // namespace simulation
