/*
 * Answers two questions without changing the objects it tests: may this actor take this action,
 * and which action does a plain click mean. can_do_action filters out unplaced or identical
 * objects, then hands over to can_do_on_hex when there is no target and to can_do_on_object when
 * there is one; both are switches whose default is false. default_action asks those same tests in
 * a fixed order and returns the first fit, so moving a line there changes what a click does. The
 * small predicates at the top keep bounds and type tests ahead of the map lookups and part
 * accesses that depend on them.
 */
#include "simulation/target_actions.h"

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_services.h"
#include "simulation/objects/world_switches.h"
#include "simulation/simulation_hooks.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

// Health limit shared by several tests, and the side on which 250 itself falls matters. Entering,
// boarding and unloading need more than 250, hacking by default needs 250 or less, and a building
// is repaired ahead of being entered below 250.
constexpr int32_t kActionRedLine = 250;
// Refuelling from a tanker is worth an order only for this much missing fuel.
constexpr int32_t kRefuellingMinimum = 3334;

// Both ends count, and the ranges used below rely on the numeric order of the building kind
// constants; renumbering those changes which buildings supply fuel, can be captured or recycle
// vehicles.
bool kind_between(const TQMUnit* o, int32_t low, int32_t high) {
  const int32_t kind = building_kind_of(o);
  return kind >= low && kind <= high;
}
bool inside_something(const TQMUnit* o) { return is_person(o) && person_part(o)->inside.get() != nullptr; }
bool vehicle_out_of_fuel(const TQMUnit* o) { return is_vehicle(o) && vehicle_part(o)->out_of_fuel; }

// The environment element on an on-map hex; nil off the map.
const tenvelement* environment_at(int32_t x, int32_t y) {
  // The bounds test has to come before map::Hex, because object orders pass the hex -1, -1 and may
  // still end up here.
  return hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).environment_object;
}
// A hex of the map without an environment element: a place to move to or fire at.
bool free_map_hex(int32_t x, int32_t y) { return !hex_out_of_map(x, y) && environment_at(x, y) == nullptr; }
// An occupant that is not a crate gives nil, just as an empty or off-map hex does, so callers need
// one null test only.
PQMUnit crate_on(int32_t x, int32_t y) {
  const PQMUnit o = hex_out_of_map(x, y) ? nullptr : map::Hex(x, y).occupant;
  return is_crate(o) ? o : nullptr;
}
// The crate type an action of 12..15 takes; 0 for any.
int32_t taken_crate_type(uint8_t action) { return action == at_take_any ? 0 : action - at_take_cans + 1; }

// Side and artifact number are both checked before they index the tables. The 0 returned for a bad
// side or number matches none of the kinds the callers accept, so it reads as no usable artifact.
uint8_t artifact_target_kind(int32_t side) {
  if (side < 0 || side >= kSideCount) return 0;
  const uint8_t artifact = WorldState.current_artifact[static_cast<size_t>(side)];
  return artifact >= 1 && artifact <= 15 ? WorldState.artifact_use_table[static_cast<size_t>(side)][artifact] : 0;
}

// Reached only without a target object. An action that has no case here needs an object and is
// refused.
bool can_do_on_hex(PQMUnit actor, int32_t x, int32_t y, uint8_t action) {
  switch (action) {
    case at_move: case at_attack: case at_place: case at_place_flagged: return free_map_hex(x, y);
    case at_unlink: return is_vehicle(actor) && vehicle_part(actor)->remote_driver.get() != nullptr;
    case at_take_cans: case at_take_oil: case at_take_siberium: case at_take_any: {
      const PQMUnit crate = crate_on(x, y);
      // The action number maps straight to the crate type: at_take_siberium is 14, and 14 - 12 + 1
      // = 3, so only a crate of type 3 passes, while at_take_any gives 0 and accepts each type.
      const int32_t type = taken_crate_type(action);
      return can_carry(actor) && crate != nullptr && (type == 0 || crate->CrateType == type);
    }
    // Neither the actor nor the hex is examined, so any actor that can_do_action lets through gets
    // true.
    case at_space_shift: case at_time_shift: return true;
    case at_place_teleport_exit: return is_person(actor) && person_part(actor)->class_ == kClassScientist;
    // Wants the opposite of a move: the hex must hold an element, and a destroyable one. Off the
    // map environment_at gives nil, which env_destroyable answers with false.
    case at_place_hidden_camera: return env_destroyable(environment_at(x, y));
    case at_contaminate: return is_arabian_scientist(actor) && is_siberium_source_at(x, y, actor->side);
    case at_attack_fog_building: return find_fog_object_at(x, y, 1, actor->side);
    case at_attack_fog_crate: return find_fog_object_at(x, y, 2, actor->side);
    case at_attack_place: {
      if (!free_map_hex(x, y)) return false;
      // The slot is range-checked before it goes to SightCounter; a negative counter for the side
      // refuses the order.
      const int32_t slot = sight_slot_of(actor->side);
      return slot >= 0 && slot < kSideCount && map::SightCounter(x, y, slot) >= 0;
    }
    // Kind 3 is the one artifact kind used on a hex. can_use_artifact_on takes 4 and 8 to 15, so
    // no kind works on both a hex and an object.
    case at_use_artifact: return artifact_target_kind(actor->side) == 3;
    case at_capture_fog_building:
      return is_person(actor) && person_part(actor)->class_ == kClassEngineer &&
             find_fog_building_to_capture(x, y, actor->side);
    default: return false;
  }
}

// There are two kinds of source. A depot must be allied and finished, and the resource asked for
// is not compared with its stock; a crate must match the type but has no ally test.
bool can_take(PQMUnit actor, PQMUnit target, uint8_t action) {
  if (!can_carry(actor) && !is_depot_like(actor)) return false;
  if (is_depot_like(target)) return target != actor && target->activity != act_construction && is_ally(actor, target);
  const int32_t type = taken_crate_type(action);
  return is_crate(target) && (type == 0 || target->CrateType == type);
}

// People enter themselves, a building acts only if someone is in it, and a vehicle as actor is
// refused by the last line.
bool can_enter(PQMUnit actor, PQMUnit target) {
  if (!is_building(target) || building_definition(building_part(target)->druh).humans == 0) return false;
  if (target->health <= kActionRedLine) return false;
  // An enemy building is closed only while occupied; an empty one passes this test.
  if (is_enemy(actor, target) && building_part(target)->occupant_count != 0) return false;
  // Only the building the person is already in is refused, so an order from one building into
  // another is possible.
  if (is_person(actor)) return person_part(actor)->inside.get() != target;
  return is_building(actor) && building_part(actor)->occupant_count >= 1;
}

bool can_refuel_from(PQMUnit actor, PQMUnit target, bool ally_test) {
  // With fuel_max 10000, a vehicle holding 6667 lacks 3333 and is refused, while one holding 6666
  // lacks 3334 and passes.
  if (!needs_refuel(actor) || vehicle_part(actor)->fuel_max - vehicle_part(actor)->fuel < kRefuellingMinimum) return false;
  if (is_building(target)) {
    // An extension kind supplies fuel only when its second extension link is set; depot to factory
    // and the oil mine need no such link.
    const bool supplier = kind_between(target, kBuildingDepot, kBuildingFactory) || building_kind_of(target) == kBuildingOilMine ||
                          (kind_between(target, kBuildingExtTrack, kBuildingExtLaser) &&
                           building_part(target)->extensions[1].get() != nullptr);
    return supplier && can_act(target) && target->activity != act_construction &&
           (!ally_test || is_ally(actor, target));
  }
  // For a vehicle the oil cargo alone decides; ally_test matters only in the building branch
  // above.
  return is_vehicle(target) && carries_cargo_type(target, kCargoOil);
}

bool can_capture(PQMUnit actor, PQMUnit target) {
  // Any side other than the actor's own qualifies here, not just an enemy one.
  if (!is_person(actor) || human_class_type(actor) != kClassTypeEngineer || actor->side == target->side) return false;
  if (!is_building(target) || building_part(target)->occupant_count != 0) return false;
  // A building with base 0 can be captured whatever its kind; one that belongs to a base only if
  // it is a depot, a warehouse or a kind numbered between them, or a fort.
  return building_part(target)->base == 0 || kind_between(target, kBuildingDepot, kBuildingWarehouse) ||
         building_kind_of(target) == kBuildingFort;
}

// Three filters in turn: the kind must be 4 or 8 to 15, then the target's type must fit, then its
// attitude. Kind 13, for example, needs a person and, being 12 or more, an enemy. Kinds 8 and 12
// take any object type, and kind 4 skips both later filters.
bool can_use_artifact_on(PQMUnit actor, PQMUnit target) {
  const uint8_t kind = artifact_target_kind(actor->side);
  if (kind != 4 && (kind < 8 || kind > 15)) return false;
  switch (kind) {
    case 9: case 13: if (!is_person(target)) return false; break;
    case 10: case 14: if (!is_vehicle(target)) return false; break;
    case 11: case 15: if (!is_building(target)) return false; break;
    default: break;
  }
  if (kind >= 8 && kind <= 11) return is_ally(actor, target);
  if (kind >= 12) return is_enemy(actor, target);
  return true;
}

// The remote operator of a vehicle is the actor itself or sits inside it.
bool operator_of(PQMUnit actor, PQMUnit op) {
  if (op == nullptr) return false;
  // A person must be the operator in person; for any other actor the operator has to be inside it.
  if (is_person(actor)) return op == actor;
  const TQMHuman* p = person_part(op);
  return p != nullptr && p->inside.get() == actor;
}

bool can_do_on_object(PQMUnit actor, PQMUnit target, uint8_t action, bool ally_test, bool force) {
  // True for everyone when ally_test is off. Cases that call is_ally directly demand an ally
  // whatever the caller passed.
  const bool allied = !ally_test || is_ally(actor, target);
  switch (action) {
    case at_move: case at_build: case at_place: case at_place_flagged: case at_attack_place: return true;
    case at_attack: return force || !inside_something(target);
    case at_heal:
      // Targets of class 14 or chassis 31 can be healed without being allied.
      return can_heal(actor) && can_be_healed(target) && (allied || is_class14(target) || is_chassis31(target));
    case at_repair_vehicle: return can_repair_vehicle(actor) && vehicle_needs_repair(target) && allied;
    case at_repair_building:
      return can_repair_building(actor, target) && building_needs_repair(target, actor) && allied;
    case at_tame: return can_tame(actor, target) && human_class_type(target) == kClassTypeApeman;
    case at_take_cans: case at_take_oil: case at_take_siberium: case at_take_any: return can_take(actor, target, action);
    case at_space_shift: case at_time_shift: return is_person(target) || is_vehicle(target);
    case at_refuel: return carries_cargo_type(actor, kCargoOil) && needs_refuel(target) && target != actor && allied;
    case at_push:
      return is_person(actor) && human_class_type(actor) == kClassTypeMechanic && is_vehicle(target) && can_be_pushed(target);
    case at_board:
      return is_person(actor) && vehicle_accepts_driver(target, actor) &&
             (!inside_something(actor) || is_building(person_part(actor)->inside.get())) &&
             target->health > kActionRedLine && target->activity != act_construction;
    case at_help_build: return can_construct(actor, target) && target->activity == act_construction && allied;
    case at_collect_crate:
      // A person may collect an artefact crate only when its stav1 is 1; other carriers are not
      // held to that.
      return can_carry(actor) && is_crate(target) &&
             (!is_person(actor) || target->CrateType != kCargoArtefact || target->stav1 == 1);
    case at_enter_building: return can_enter(actor, target);
    case at_unload:
      return has_cargo(actor, false) && is_depot_like(target) && target->activity != act_construction &&
             target->health > kActionRedLine && !vehicle_out_of_fuel(actor) && is_ally(actor, target);
    case at_tame_mount: return can_tame(actor, target) && (is_chassis31(target) || is_class14(target));
    case at_pick_teleport: return is_russian_scientist(actor) && is_teleport(target) && is_ally(actor, target);
    case at_teleport:
      return (is_person(actor) || (is_vehicle(actor) && vehicle_part(actor)->vehicle_type != kVehicleBehemoth)) && is_teleport(target);
    case at_hack: return can_hack(actor) && is_hackable(target, actor) && actor->side != target->side;
    case at_transport:
      return can_carry(actor) && is_depot_like(target) && target->transport.get() != nullptr &&
             !vehicle_out_of_fuel(actor) && target->activity != act_construction && is_ally(actor, target);
    case at_contaminate: return is_arabian_scientist(actor) && building_kind_of(target) == kBuildingSiberiteMine;
    case at_soporific:
      return is_person(actor) && person_part(actor)->class_ == kClassSniper && (is_person(target) || has_driver(target));
    case at_refuelling: return can_refuel_from(actor, target, ally_test);
    case at_dismantle: return is_person(actor) && person_part(actor)->class_ == kClassEngineer && is_building(target);
    case at_recycle:
      return is_vehicle(actor) && kind_between(target, kBuildingWorkshop, kBuildingFactory) &&
             target->activity != act_construction;
    case at_pick_exit_placer: return is_teleport(actor) && is_russian_scientist(target) && is_ally(actor, target);
    case at_transfer:
      // A person of the actor's own side is refused as receiver, while an own vehicle or an allied
      // person of another side may pass.
      return is_person(actor) && has_cargo(actor, false) && can_take_cargo(target, 10) && is_ally(actor, target) &&
             !(is_person(target) && target->side == actor->side);
    case at_link_from_operator:
      // Linking needs a remote vehicle whose driver link is still empty; the unlink case below
      // needs that link to name an operator belonging to the actor.
      return find_link_operator(actor) != nullptr && is_vehicle(target) && vehicle_part(target)->control == kControlRemote &&
             vehicle_part(target)->remote_driver.get() == nullptr && allied;
    case at_unlink_from_operator:
      return is_vehicle(target) && vehicle_part(target)->control == kControlRemote &&
             operator_of(actor, vehicle_part(target)->remote_driver) && allied;
    case at_use_artifact: return can_use_artifact_on(actor, target);
    case at_join_base:
      return is_building(actor) && is_building(target) && InBaseRange(target, building_part(actor)->base);
    case at_capture: return can_capture(actor, target);
    default: return false;
  }
}

// The answer for a click that names no placed object: a building without
// anyone inside has nothing to do; anything else moves.
uint8_t move_or_nothing(PQMUnit actor) {
  return is_building(actor) && building_part(actor)->occupant_count == 0 ? at_none : at_move;
}

}  // namespace

bool env_destroyable(const tenvelement* e) {
  // Types count from 1, and the range is checked before the type indexes the definitions.
  return e != nullptr && e->type >= 1 && e->type <= kMaxEnviroments &&
         Definitions.def_enviroments.types[e->type].destroy != 0;
}

bool can_do_action(PQMUnit actor, PQMUnit target, int32_t x, int32_t y, uint8_t action, bool ally_test, bool force) {
  bool result = false;
  // Linking is settled before the actor is checked, since it depends on the target's operator and
  // is allowed with a nil actor. The early returns below pass this result on; for every other
  // action it is still false.
  if (action == at_link && target != nullptr && find_link_operator(target) != nullptr) {
    result = actor == nullptr || (is_vehicle(actor) && (!ally_test || is_ally(actor, target)));
  }
  if (actor == nullptr || actor->placed == 0) return result;
  // Objects are compared by number, so an actor can never target itself, and the case tests below
  // can count on two distinct placed objects.
  if (target != nullptr && (target->cislo == actor->cislo || target->placed == 0)) return result;
  if (target == nullptr) return can_do_on_hex(actor, x, y, action);
  if (action == at_link) return result;
  return can_do_on_object(actor, target, action, ally_test, force);
}

bool can_do_action_on(PQMUnit actor, PQMUnit target, uint8_t action, bool ally_test, bool force) {
  return can_do_action(actor, target, -1, -1, action, ally_test, force);
}

uint8_t default_action(PQMUnit actor, PQMUnit target, int32_t x, int32_t y, bool force) {
  if (actor == nullptr || actor->placed == 0) return at_none;
  if (target == nullptr) {
    const auto crate_remembered = [&] {
      // The hook may be unset, in which case no crate counts as remembered.
      return SimulationHooks.crate_remembered_at && SimulationHooks.crate_remembered_at(x, y, actor->side);
    };
    // Returned without asking can_do_action, which would refuse: can_do_on_hex has no case for
    // collecting a crate.
    if (!hex_out_of_map(x, y) && can_carry(actor) && crate_remembered()) return at_collect_crate;
    // Also bypasses can_do_action, because there at_attack on a hex demands one without an
    // environment element, and here the element is the target.
    if (is_vehicle(actor) && (actor->attack_type == kAttackFlame || weapon_can_target_env(actor)) && !invalid_hex(x, y) &&
        env_destroyable(environment_at(x, y)))
      return at_attack;
    if (can_do_action(actor, nullptr, x, y, at_capture_fog_building, true, force)) return at_capture_fog_building;
    if (can_do_action(actor, nullptr, x, y, at_attack_fog_building, true, force)) return at_attack_fog_building;
    return move_or_nothing(actor);
  }
  if (target->placed == 0) return move_or_nothing(actor);
  if (target->cislo == actor->cislo) return at_none;
  // Must stay ahead of the tests below, otherwise a click on another side's invisible unit could
  // answer with heal, attack or another action that gives it away.
  if (is_invisible(target) && target->side != actor->side) return at_move_unseen;

  const auto possible = [&](uint8_t action) { return can_do_action_on(actor, target, action, true, force); };
  // The first possible action wins, so order is priority: a mechanic clicking a vehicle that can
  // be both pushed and boarded pushes it.
  for (const uint8_t action : {at_refuel, at_push, at_heal, at_transfer, at_board, at_repair_vehicle, at_help_build,
                               at_collect_crate, at_tame, at_tame_mount, at_unload, at_refuelling, at_transport}) {
    if (possible(action)) return action;
  }
  // At health 600 an enterable building is entered rather than repaired; at 240 repair wins. At
  // exactly 250 the first half fails, but can_enter refuses 250 too, so the answer is still
  // repair.
  if (possible(at_repair_building) && (target->health < kActionRedLine || !possible(at_enter_building)))
    return at_repair_building;
  // A capture is issued as an enter order; at_capture itself is never a default.
  if (possible(at_capture)) return at_enter_building;
  if (possible(at_teleport)) return at_teleport;

  // Every path in this block returns, so an enemy building is never entered by the test further
  // down, only through the capture line above.
  if (is_enemy(actor, target)) {
    if (target->health <= kActionRedLine && possible(at_hack)) return at_hack;
    if (can_attack(actor)) return at_attack;
    return is_building(actor) ? at_none : at_move;
  }
  if (possible(at_enter_building)) return at_enter_building;
  if (can_attack(actor) && !is_crate(target) && (target->side == 0 || is_neutral_to(actor, target))) return at_attack;
  // The loop already refused this repair because the target is no ally. The same tests are
  // repeated here without the ally test, for a driverless manual vehicle of a side with attitude
  // 2.
  if (attitude(actor->side, target->side) == 2 && can_repair_vehicle(actor) && is_vehicle(target) &&
      vehicle_part(target)->control == kControlManual && vehicle_needs_repair(target) && vehicle_part(target)->driver.get() == nullptr)
    return at_repair_vehicle;
  return inside_something(target) ? at_none : at_move;
}

uint8_t default_action_on(PQMUnit actor, PQMUnit target, bool force) {
  return default_action(actor, target, -1, -1, force);
}

}  // namespace simulation
