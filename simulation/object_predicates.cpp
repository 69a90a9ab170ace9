/*
 * Answers small questions about game objects from their kind, health, control, seat and side
 * fields and from the shared world tables. Questions about acting branch on the object's kind
 * first and end in is_able, so health is tested last. Vehicle questions build on one another:
 * can_act and can_attack ask remote_link_works, which checks the operator's seat through
 * is_link_operator and falls back on find_vehicle_handler, a walk over the object table. Nothing
 * is cached between calls, so an answer holds just for the moment it is asked. can_requalify also
 * changes its caller's new_class.
 */
#include "simulation/object_predicates.h"

#include <string>

#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/upgrades.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_services.h"
#include "simulation/world_step.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/world_tables.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"

namespace simulation {

namespace {

// The same limit as the literal 250 in the header's inline is_able, so the two must change
// together. Both comparisons are strict: health 250 counts as too weak, 251 does not.
constexpr int32_t kRedLine = 250;
constexpr int32_t kFullHealth = 1000;

// Compares the base weapon rather than the weapon itself, so weapons that share a base match
// together.
bool vehicle_with_base_weapon(const TQMUnit* o, std::initializer_list<int32_t> bases) {
  return is_vehicle(o) && value_in(base_weapon(vehicle_part(o)->weapon), bases);
}
bool side_has(int32_t side, int32_t technology) { return has_technology(side, technology); }
const TQMTask* head_task(const TQMUnit* o) { return o->tasks; }
// No weapon is looked at, despite the name: the test is a manual or rider vehicle whose driver
// reference is nil. Computer and remote vehicles give false, as an empty seat means nothing for
// them.
bool unarmed_vehicle_seat_empty(const TQMUnit* o) {
  if (!is_vehicle(o)) return false;
  const TQMVehicle* v = vehicle_part(o);
  return (v->control == kControlManual || v->control == kControlRider) && v->driver.get() == nullptr;
}
bool driver_tick_passed(const TQMVehicle* v) {
  // With nvlimit 100 and driver_tick 1000 this turns true at tick 900 and stays true from then on.
  return session::SessionValues.current_tick + Definitions.game_constants.nvlimit >= v->driver_tick;
}
// The hex cell of the grid's storage, nil outside it.
const map::THexCell* predicate_grid_cell(int32_t x, int32_t y) {
  // The bounds are tested before HexRows is indexed, so callers may pass coordinates off the map.
  // A row pointer can still be nil within the bounds, which is why it is tested separately.
  if (map::MapModel.CurrentMap == nullptr || y < 0 || y >= map::kMaxHexRows || x < 0 || x >= map::kHexRowCells) return nullptr;
  const map::THexCell* row = map::MapModel.HexRows[y];
  return row != nullptr ? &row[x] : nullptr;
}

}  // namespace

int32_t object_base_weapon(const TQMUnit* o) {
  if (is_vehicle(o)) return base_weapon(vehicle_part(o)->weapon);
  if (is_building(o)) return base_weapon(building_part(o)->turret_weapon);
  return 0;
}

// --- Ability to act ----------------------------------------------------------------

bool is_person_of_class(const TQMUnit* obj, std::initializer_list<int32_t> classes) {
  return is_person(obj) && value_in(person_part(obj)->class_, classes);
}

bool is_building_of_kind(const TQMUnit* obj, std::initializer_list<int32_t> kinds) {
  return is_building(obj) && value_in(building_kind_of(obj), kinds);
}

// Reads the object as a person without testing its kind, so the caller must have done that, as the
// inline wounded_still_able does. Someone at health 100 counts as able here when the nation is
// right, the side has the stimulant technology and there is no stun left.
bool wounded_person_still_able(const TQMUnit* obj) {
  const TQMHuman* p = person_part(obj);
  return p->side != 0 && p->health > 0 && (p->nation == kNationNature || p->nation == kNationArabian) &&
         side_has(p->side, kTechStimulantDrugs) && p->stun <= 0;
}

// True for anything that is not a remote-controlled vehicle, so callers can ask without testing
// the control first.
bool remote_link_works(PQMUnit v) {
  if (!is_vehicle(v) || vehicle_part(v)->control != kControlRemote) return true;
  const PQMUnit op = vehicle_part(v)->remote_driver;
  if (op != nullptr && is_link_operator(op)) {
    // An operator in a vehicle passes at once, since is_link_operator has already required the
    // control-tower weapon there. An operator in a building also needs the base to have power.
    const PQMUnit seat = person_part(op)->inside;
    if (is_vehicle(seat)) return true;
    if (is_building(seat) && !BaseWithoutPower(building_part(seat)->base)) return true;
  }
  // find_vehicle_handler returns nil while the vehicle still has fuel, so this fallback helps just
  // a vehicle that has run out.
  return find_vehicle_handler(v) != nullptr;
}

bool can_act(PQMUnit obj) {
  if (obj == nullptr) return false;
  switch (obj->kind) {
    case kKindPerson:
      // Being inside anything at all stops a person here; can_act_from_inside is the variant that
      // accepts a building.
      if (person_part(obj)->inside.get() != nullptr || person_part(obj)->stun > 0) return false;
      break;
    case kKindVehicle: {
      const TQMVehicle* v = vehicle_part(obj);
      // Fuel comes first, then the controller: a manual vehicle needs a driver who is able
      // himself, a remote one a working link. Other kinds of control need no more than fuel at
      // this point.
      bool works = !v->out_of_fuel;
      if (works && v->control == kControlManual) {
        const PQMUnit driver = v->driver;
        works = driver != nullptr && is_able(driver);
      } else if (works && v->control == kControlRemote) {
        works = remote_link_works(obj);
      }
      // A handler makes up for missing fuel but not for a missing driver, because
      // find_vehicle_handler gives nil for a vehicle that still has fuel.
      if (!works && find_vehicle_handler(obj) == nullptr) return false;
      break;
    }
    case kKindBuilding:
      if (obj->activity == act_construction) return false;
      break;
    default: break;
  }
  return is_able(obj);
}

bool can_act_manned(PQMUnit obj) {
  if (!can_act(obj)) return false;
  if (!is_building(obj)) return true;
  // A building type whose definition has humans at 0 needs nobody inside, so it passes on can_act
  // alone. For the others one occupant is enough; the mason is not counted in occupant_count.
  return building_definition(building_part(obj)->druh).humans == 0 || building_part(obj)->occupant_count > 0;
}

// Differs from can_act in three ways: a person inside something passes, a manual vehicle's driver
// is not asked about, and a handler does not make up for an empty tank. It is stricter for bunkers
// and turrets, which need a powered base.
bool is_operational(PQMUnit obj) {
  if (obj == nullptr) return false;
  switch (obj->kind) {
    case kKindPerson:
      if (person_part(obj)->stun > 0) return false;
      break;
    case kKindVehicle:
      if (vehicle_part(obj)->out_of_fuel) return false;
      if (vehicle_part(obj)->control == kControlRemote && !remote_link_works(obj)) return false;
      break;
    case kKindBuilding:
      if (obj->activity == act_construction) return false;
      if (is_building_of_kind(obj, {kBuildingBunker, kBuildingTurret}) && BaseWithoutPower(building_part(obj)->base)) return false;
      break;
    default: break;
  }
  return is_able(obj);
}

bool can_act_from_inside(PQMUnit obj) {
  if (obj == nullptr) return false;
  if (obj->kind != kKindPerson) return can_act(obj);
  const PQMUnit seat = person_part(obj)->inside;
  // A person in a vehicle fails, because there the vehicle is what acts. The stun test is separate
  // since is_able passes a stunned person whose health is above 250.
  return (seat == nullptr || is_building(seat)) && is_able(obj) && person_part(obj)->stun <= 0;
}

bool is_commandable(PQMUnit obj) {
  if (obj == nullptr || !is_player_side(obj)) return false;
  if (!is_vehicle(obj)) return true;
  // An empty manual or rider vehicle can still be ordered while someone handles it, which requires
  // that it is out of fuel.
  if (unarmed_vehicle_seat_empty(obj) && find_vehicle_handler(obj) == nullptr) return false;
  return remote_link_works(obj);
}

bool is_player_side(PQMUnit obj) {
  // Player side 0 stands for no particular side, and then every object counts as the player's.
  return foundation::GameTables.PlayerSide == 0 || foundation::GameTables.PlayerSide == obj->side;
}

int32_t idle_state(PQMUnit obj) {
  if (obj == nullptr) return 0;
  const TQMTask* head = head_task(obj);
  // Idle needs more than 30 idle ticks, no task or a '[' task at the head, and an activity code
  // below act_wait. At 31 ticks with an empty task list and such an activity the result is 1 in
  // unit mode and 2 otherwise; at 30 ticks the stand-ground test below decides.
  if (obj->idle_ticks > 30 && (head == nullptr || head->code == '[') && obj->activity < act_wait)
    return obj->unitmode ? 1 : 2;
  // The size test guards the index, so a side beyond the end of holdfreemode counts as not
  // holding.
  const bool hold = obj->side < WorldState.holdfreemode.size() && WorldState.holdfreemode[obj->side];
  return hold && !obj->unitmode ? 2 : 0;
}

// --- Attack ------------------------------------------------------------------------

namespace {

// The noncombat base weapons as bits of one word: every weapon's test of the
// weapon pass asks, so it is one lookup rather than a search of the list.
constexpr uint64_t noncombat_weapon_bits() {
  uint64_t bits = 0;
  for (const int32_t weapon : kNoncombatWeapons) {
    // The mask is computed at compile time, where reaching a throw is an error, so a listed weapon
    // numbered 64 or more stops the build instead of being dropped from the mask.
    if (weapon < 0 || weapon >= 64) throw "a noncombat weapon beyond the word";
    bits |= uint64_t{1} << weapon;
  }
  return bits;
}
constexpr uint64_t kNoncombatWeaponBits = noncombat_weapon_bits();

}  // namespace

bool is_noncombat_weapon(int32_t base) {
  // The range test must come before the shift, because shifting a 64-bit word by a negative amount
  // or by 64 and more is undefined. The shift binds tighter than the &, so bit number base is the
  // one tested.
  return base >= 0 && base < 64 && (kNoncombatWeaponBits >> base & 1) != 0;
}

bool can_attack(PQMUnit obj) {
  if (obj == nullptr) return false;
  switch (obj->kind) {
    case kKindPerson: {
      const PQMUnit seat = person_part(obj)->inside;
      // A person may fire from these four kinds of building and from a mastodont's back; in any
      // other seat the answer is no.
      const bool may = seat == nullptr || is_building_of_kind(seat, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingFort}) ||
                       is_chassis31(seat);
      if (!may || person_part(obj)->stun > 0) return false;
      break;
    }
    case kKindVehicle: {
      const TQMVehicle* v = vehicle_part(obj);
      // Unlike in can_act, a handler does not help a vehicle without fuel: it may be moved along
      // but cannot fire.
      if (v->out_of_fuel || is_noncombat_weapon(base_weapon(v->weapon))) return false;
      if (v->control == kControlManual) {
        const PQMUnit driver = v->driver;
        if (driver == nullptr || !is_able(driver)) return false;
      } else if (v->control == kControlRemote && !remote_link_works(obj)) {
        return false;
      }
      break;
    }
    case kKindBuilding: {
      const TQMBuilding* b = building_part(obj);
      const int32_t kind = building_kind(b->druh);
      // A bunker is in this list and in the next one, so it needs an occupant as well as an armed
      // turret and a powered base. A turret is in the next list alone and fires without anyone
      // inside.
      if (value_in(kind, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingBunker, kBuildingFort}) &&
          b->occupant_count < 1)
        return false;
      if (value_in(kind, {kBuildingBunker, kBuildingTurret})) {
        if (b->turret_weapon == 0 || is_noncombat_weapon(base_weapon(b->turret_weapon))) return false;
        if (BaseWithoutPower(b->base)) return false;
      } else if (!value_in(kind, {kBuildingArmoury, kBuildingBarracks, kBuildingBreastwork, kBuildingFort})) {
        return false;
      }
      break;
    }
    default: break;
  }
  // An invisible person cannot attack, even when everything above allows it.
  return is_able(obj) && !is_invisible(obj);
}

// --- Side relations ----------------------------------------------------------------

uint8_t attitude(int32_t a, int32_t b) {
  // Sides outside the table read as 0, which is neutral, so a bad side number makes neither an
  // ally nor an enemy. The table is directional: attitude(1, 2) and attitude(2, 1) are separate
  // entries and may differ.
  if (a < 0 || a >= foundation::kSides || b < 0 || b >= foundation::kSides) return 0;
  return foundation::GameTables.AttitudeTable[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

namespace {

bool hostile_by_attitude_or_fire(int32_t side, PQMUnit obj, bool fire_counts) {
  if (is_building_of_kind(obj, {kBuildingEon})) return false;
  // An empty manual or rider vehicle of an enemy side is skipped here but still goes on to the
  // fire test, which can make it hostile if its side is 0.
  if (attitude(side, obj->side) == 2 && !unarmed_vehicle_seat_empty(obj)) return true;
  // Side 0 has no lasting quarrel with anyone in this test: an object of it turns hostile to side
  // 3 while its fire target belongs to side 3, and stops being so when the target changes.
  if (!fire_counts || obj->side != 0) return false;
  const PQMUnit target = obj->fire_target;
  return target != nullptr && target->side == side;
}

}  // namespace

bool is_enemy(PQMUnit self, PQMUnit obj) {
  return hostile_by_attitude_or_fire(self->side, obj, !is_chassis31(self));
}

bool is_enemy_of_side(int32_t side, PQMUnit obj) { return hostile_by_attitude_or_fire(side, obj, true); }

bool is_ally(PQMUnit a, PQMUnit b) { return attitude(a->side, b->side) == 1 || is_building_of_kind(b, {kBuildingEon}); }

bool is_able_ally(PQMUnit self, PQMUnit obj) { return is_ally(self, obj) && is_able(obj); }

bool is_allied_to_player(PQMUnit obj) {
  return foundation::GameTables.PlayerSide == 0 || attitude(obj->side, foundation::GameTables.PlayerSide) == 1;
}

bool is_neutral_to(PQMUnit a, PQMUnit b) { return attitude(a->side, b->side) == 0; }

// --- Vehicles, drivers, fuel and links -----------------------------------------------

bool needs_driver(PQMUnit v) { return unarmed_vehicle_seat_empty(v); }

bool driver_seat_free(PQMUnit v) {
  if (!unarmed_vehicle_seat_empty(v) || !driver_tick_passed(vehicle_part(v))) return false;
  // A rider mount of side 0 is not offered as a free seat; can_tame covers taking one that belongs
  // to another side.
  return vehicle_part(v)->control == kControlManual || v->side != 0;
}

bool vehicle_accepts_driver(PQMUnit v, PQMUnit p) {
  if (!driver_seat_free(v) || !is_person(p)) return false;
  if (vehicle_part(v)->control == kControlManual) {
    const int32_t type = human_class_type(p);
    return type >= kClassTypeSoldier && type <= kClassTypeScientist;
  }
  return person_part(p)->class_ == kClassDesertWarrior;
}

bool has_driver(PQMUnit v) {
  return is_vehicle(v) && (vehicle_part(v)->control == kControlManual || vehicle_part(v)->control == kControlRider) &&
         vehicle_part(v)->driver.get() != nullptr;
}

bool needs_refuel(PQMUnit v) {
  return is_vehicle(v) && vehicle_part(v)->motor == kEngineCombustion && vehicle_part(v)->fuel < vehicle_part(v)->fuel_max;
}

bool can_be_pushed(PQMUnit v) {
  return is_vehicle(v) && vehicle_part(v)->motor == kEngineCombustion && vehicle_part(v)->out_of_fuel && find_vehicle_handler(v) == nullptr;
}

PQMUnit find_vehicle_handler(PQMUnit v) {
  if (!is_vehicle(v) || !vehicle_part(v)->out_of_fuel) return nullptr;
  for (int32_t i = 1; i <= WorldState.ObjectTableCount; ++i) {
    // The table is numbered from 1 and can hold nil entries. The first match ends the walk, so if
    // two objects handle the same vehicle the lower index is returned.
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(i)];
    if (o != nullptr && o->placed != 0 && o->activity == act_handle_vehicle && o->action_target.get() == v) return o;
  }
  return nullptr;
}

bool is_link_operator(PQMUnit p) {
  if (!is_person_of_class(p, {kClassMechanic})) return false;
  const PQMUnit seat = person_part(p)->inside;
  return is_building_of_kind(seat, {kBuildingControlTower}) || vehicle_with_base_weapon(seat, {kWeaponArabianControlTower});
}

bool can_link_more(PQMUnit p) {
  // With mechanical skill 3 and two vehicles linked a third is allowed; with three linked it is
  // not.
  return is_link_operator(p) && person_part(p)->remotecount < person_part(p)->skill[kSkillMechanical];
}

bool is_hackable(PQMUnit v, PQMUnit actor) {
  if (!is_vehicle(v) || vehicle_part(v)->control != kControlComputer || vehicle_part(v)->vehicle_type == kVehicleBehemoth) {
    return false;
  }
  // Both directions are asked because attitudes need not be mutual. The vehicle limit of the
  // actor's side is tested here just for mutual allies; a one-sided ally is treated like any other
  // target.
  const bool mutual_allies = attitude(v->side, actor->side) == 1 && attitude(actor->side, v->side) == 1;
  return !mutual_allies || side_below_vehicle_limit(actor->side, kControlComputer);
}

bool is_machine_vehicle(PQMUnit obj) { return is_vehicle(obj) && vehicle_part(obj)->vehicle_type != kVehicleMastodont; }
bool is_living(PQMUnit obj) { return is_person(obj) || (is_vehicle(obj) && vehicle_part(obj)->vehicle_type == kVehicleMastodont); }
bool is_behemoth_vehicle(PQMUnit obj) { return is_vehicle(obj) && vehicle_part(obj)->vehicle_type == kVehicleBehemoth; }
bool is_chassis31(PQMUnit obj) { return is_vehicle(obj) && vehicle_part(obj)->chassis == kChassisMastodont; }
bool has_attack_type_12(PQMUnit obj) { return is_vehicle(obj) && obj->attack_type == kAttackFlame; }

// --- Roles of people and vehicles ----------------------------------------------------

bool can_heal(PQMUnit obj) { return is_person(obj) && can_act(obj) && human_class_type(obj) == kClassTypeScientist; }

bool can_be_healed(PQMUnit obj) {
  if (!is_living(obj) || obj->health >= kFullHealth) return false;
  // The seat matters for people alone; a living mount passes on its health.
  return !is_person(obj) || person_part(obj)->inside.get() == nullptr;
}

bool is_badly_hurt_living(PQMUnit obj) { return is_living(obj) && obj->health < 501; }
bool heal_light_wounds_allowed() { return true; }
bool repair_light_damage_allowed() { return true; }
bool can_repair_vehicle(PQMUnit obj) { return is_person(obj) && can_act(obj) && human_class_type(obj) == kClassTypeMechanic; }
bool vehicle_needs_repair(PQMUnit obj) { return is_machine_vehicle(obj) && obj->health < kFullHealth; }
bool is_badly_damaged_machine(PQMUnit obj) { return is_machine_vehicle(obj) && obj->health < 501; }
bool is_builder(PQMUnit obj) {
  return is_person_of_class(obj, {kClassEngineer}) || vehicle_with_base_weapon(obj, {kWeaponAmericanCrane, kWeaponRussianCrane});
}

namespace {

// Repairing and constructing share their shape: the worker qualifies by its own
// rule and must be able to act; a behemoth under construction takes only a mechanic.
bool works_on_building(PQMUnit self, PQMUnit b, bool qualifies) {
  // For a behemoth the qualifies argument is ignored, so engineers and cranes that pass their own
  // test are still refused there.
  if (is_building_of_kind(b, {kBuildingBehemoth})) return is_person_of_class(self, {kClassMechanic}) && can_act(self);
  return qualifies && can_act(self);
}

}  // namespace

bool can_repair_building(PQMUnit self, PQMUnit b) {
  const bool qualifies = is_person_of_class(self, {kClassEngineer, kClassApemanEngineer}) ||
                         vehicle_with_base_weapon(self, {kWeaponAmericanCrane, kWeaponRussianCrane});
  return works_on_building(self, b, qualifies);
}

bool can_construct(PQMUnit self, PQMUnit b) {
  const bool qualifies = (is_person(self) && human_class_type(self) < kClassTypeApeman) ||
                         is_person_of_class(self, {kClassApemanEngineer}) ||
                         vehicle_with_base_weapon(self, {kWeaponAmericanCrane, kWeaponRussianCrane});
  return works_on_building(self, b, qualifies);
}

bool building_needs_repair(PQMUnit b, PQMUnit worker) {
  if (!is_building(b)) return false;
  if (b->health < b->maxhealth) return true;
  // A building at full health still counts when the worker can raise it: level 3 with engineering
  // skill 5 gives true. A crane is no person, so it gets true for damage alone.
  return is_person(worker) && building_part(b)->level < person_part(worker)->skill[kSkillEngineering];
}

bool is_building_site(PQMUnit obj) { return is_building(obj) && obj->activity == act_construction; }
bool is_soldier(PQMUnit obj) { return is_person_of_class(obj, {kClassSoldier, kClassNoble}) && can_act(obj); }
bool is_arabian_soldier(PQMUnit obj) {
  // Does not ask can_act, unlike is_soldier, so a stunned or sheltered Arabian soldier still
  // counts.
  return is_person_of_class(obj, {kClassSoldier, kClassNoble}) && obj->nation == kNationArabian;
}

bool can_plant_charge(PQMUnit obj) {
  if (!is_soldier(obj) || obj->nation != kNationArabian) return false;
  const TQMTask* head = head_task(obj);
  // Refuses just when both hold: the head task has a nonzero param1 and the person's charge is
  // nonzero.
  return head == nullptr || head->param1 == 0 || person_part(obj)->charge == 0;
}

bool is_arabian_scientist(PQMUnit obj) { return is_person_of_class(obj, {kClassScientist}) && obj->nation == kNationArabian; }
bool is_russian_scientist(PQMUnit obj) { return is_person_of_class(obj, {kClassScientist}) && obj->nation == kNationRussian; }
bool can_place_hidden_camera(PQMUnit obj) {
  return is_person_of_class(obj, {kClassEngineer}) && obj->nation == kNationArabian && side_has(obj->side, kTechHiddenCamera);
}
bool can_hack(PQMUnit obj) { return is_person_of_class(obj, {kClassScientist}) && side_has(obj->side, kTechVirus); }

bool is_animal(PQMUnit obj) {
  // Side 0 is part of the test, so an ape that belongs to a side is no longer an animal here.
  return is_person(obj) && obj->side == 0 &&
         value_in(person_part(obj)->class_,
                  {kClassApeman, kClassBaggie, kClassTiger, kClassPhororhacos, kClassFish, kClassSlinger});
}
bool is_class13(PQMUnit obj) { return is_person_of_class(obj, {kClassBaggie}); }
bool is_class14(PQMUnit obj) { return is_person_of_class(obj, {kClassTiger}); }
bool is_class18(PQMUnit obj) { return is_person_of_class(obj, {kClassPhororhacos}); }
bool is_class21(PQMUnit obj) { return is_person_of_class(obj, {kClassSlinger}); }
bool is_important(PQMUnit obj) { return is_person(obj) && person_part(obj)->importance >= 100; }

int32_t human_class(const TQMUnit* obj) { return is_person(obj) ? person_part(obj)->class_ : 0; }

int32_t human_class_type(const TQMUnit* obj) {
  const int32_t c = human_class(obj);
  // The range test keeps class_type_of_class from being asked about class 0 or a number above
  // kMaxClasses.
  return c >= 1 && c <= kMaxClasses ? class_type_of_class(c) : 0;
}

int32_t object_category(PQMUnit obj, int32_t fallback) {
  // Must come before the vehicle test: a mastodont is a vehicle as well and would otherwise be
  // category 2 instead of 1.
  if (is_living(obj)) return 1;
  if (is_vehicle(obj)) return 2;
  if (is_building(obj)) return 3;
  QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "object_category", "umikroutils");
  return fallback;
}

// --- Taming --------------------------------------------------------------------------

bool can_tame(PQMUnit tamer, PQMUnit target) {
  if (!is_person_of_class(tamer, {kClassScientist, kClassDesertWarrior})) return false;
  // With no target just the tamer's class has been checked; the scientist's technology is asked
  // further down, once there is a target.
  if (target == nullptr) return true;
  if (target->health <= kRedLine) return false;
  if (person_part(tamer)->class_ == kClassScientist) {
    return side_has(tamer->side, kTechApeLanguage) && is_person(target) && target->side == 0 &&
           human_class_type(target) == kClassTypeApeman;
  }
  // From here the tamer is a desert warrior. A mastodont can be taken from any side but his own,
  // while a tiger must have no tamer yet.
  if (is_chassis31(target)) return target->side != tamer->side;
  return is_class14(target) && person_part(target)->tamer.get() == nullptr;
}

// --- Cargo ---------------------------------------------------------------------------

bool can_carry(PQMUnit obj) {
  if (is_person(obj)) return human_class_type(obj) == kClassTypeEngineer || person_part(obj)->class_ == kClassApemanEngineer;
  return is_vehicle(obj) && vehicle_part(obj)->weapon != 0 && weapon_is_cargo(vehicle_part(obj)->weapon);
}

bool carries_cargo_type(PQMUnit obj, int32_t type) {
  if (!can_carry(obj)) return false;
  if (is_person(obj)) return person_part(obj)->cargo_kind == type;
  // The type is checked against 1..4 before it is used as an index into the cargo slots.
  return type >= 1 && type <= 4 && vehicle_part(obj)->cargo[static_cast<size_t>(type)] > 0;
}

bool has_cargo(PQMUnit obj, bool any) {
  if (!can_carry(obj)) return false;
  if (is_person(obj)) {
    const int32_t kind = person_part(obj)->cargo_kind;
    return kind > 0 && (kind != kCargoArtefact || any);
  }
  const TQMVehicle* v = vehicle_part(obj);
  // Without any, artefacts are discounted: a total of 5 with 5 in the artefact slot gives false,
  // and with 3 there gives true because 2 units are something else.
  return v->cargo_total > 0 && (any || v->cargo[kCargoArtefact] < v->cargo_total);
}

bool can_take_cargo(PQMUnit obj, int32_t amount) {
  if (!can_carry(obj)) return false;
  // A person needs empty hands and takes at most 10 units; unlike for a vehicle, nothing can be
  // added to a load already held.
  if (is_person(obj)) return person_part(obj)->cargo_kind == 0 && amount < 11;
  return cargo_capacity(obj) >= amount + vehicle_part(obj)->cargo_total;
}

bool has_cargo_room(PQMUnit obj) {
  if (!can_carry(obj)) return false;
  // Tests for an artefact and not for free space, so a full load of another cargo passes;
  // can_take_cargo is the one that weighs amounts.
  if (is_person(obj)) return person_part(obj)->cargo_kind != kCargoArtefact;
  return vehicle_part(obj)->cargo[kCargoArtefact] == 0;
}

void recount_cargo(PQMUnit v) {
  if (!is_vehicle(v)) return;
  auto* veh = static_cast<TQMVehicle*>(v);
  // The total is stored rather than summed on demand, and has_cargo and can_take_cargo rely on it,
  // so this must run after the slots of a vehicle change.
  veh->cargo_total = veh->cargo[1] + veh->cargo[2] + veh->cargo[3] + veh->cargo[4];
  InvalidateUnitInfo(v, false);
}

// --- Buildings -----------------------------------------------------------------------

int32_t building_kind(int32_t type) { return building_definition(type).kind & 0xFF; }

// Returns -1 for other objects because 0 is itself a building kind.
int32_t building_kind_of(const TQMUnit* obj) { return is_building(obj) ? building_kind(building_part(obj)->druh) : -1; }

int32_t find_building_type(int32_t kind, int32_t nation) {
  // The smaller of the two counts bounds the walk, so it goes past neither limit. Type numbers
  // start at 1, which leaves 0 free to mean that nothing was found.
  const int32_t count = min_int(Definitions.def_max_buildings, Definitions.building_type_count);
  for (int32_t t = 1; t <= count; ++t) {
    const tdefbuilding& d = building_definition(t);
    if ((d.kind & 0xFF) == kind && d.nation == nation) return t;
  }
  return 0;
}

int32_t building_type_of(int32_t kind, int32_t nation) {
  const int32_t type = find_building_type(kind, nation);
  if (type == 0 && foundation::ProcessState.isEditorProgram) {
    foundation::AssertFail("Building not found! [" + std::to_string(kind) + "," + std::to_string(nation) + "]",
                           "umikroutils", __LINE__);
  }
  return type;
}

bool is_depot_like(PQMUnit obj) { return is_building_of_kind(obj, {kBuildingDepot, kBuildingWarehouse, kBuildingFort}); }

PQMUnit nearest_depot_like(PQMUnit obj) {
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  for (int32_t i = 1; i <= WorldState.ObjectTableCount; ++i) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(i)];
    if (o == nullptr || o->side != obj->side || !is_depot_like(o)) continue;
    const int32_t d = object_distance(obj, o);
    // The nil test lets the first candidate in, as best_distance starts at 0 and nothing could be
    // below it. The strict comparison then keeps the earlier object when distances are equal.
    if (best == nullptr || d < best_distance) {
      best = o;
      best_distance = d;
    }
  }
  return best;
}

bool is_teleport(PQMUnit obj) { return is_building_of_kind(obj, {kBuildingTeleport}); }

// Works in two passes: the person's class type decides which classes are open, given the
// building's nation and its side's technologies, then the final class decides which kind of
// building can teach it. The side asked is the building's, not the person's.
bool can_requalify(PQMUnit p, PQMUnit b, int32_t& new_class) {
  if (!is_person(p) || !is_building(b) || new_class == person_part(p)->class_) return false;
  const int32_t kind = building_kind_of(b);
  const int32_t nation = b->nation;
  const int32_t side = b->side;
  const int32_t current = person_part(p)->class_;
  const int32_t type = human_class_type(p);
  if (type >= kClassTypeSoldier && type <= kClassTypeScientist) {
    switch (new_class) {
      case kClassSoldier: case kClassEngineer: case kClassMechanic: case kClassScientist: break;
      case kClassSniper: if (nation != kNationAmerican || !side_has(side, kTechLaserSight)) return false; break;
      case kClassMortarMan: if (nation != kNationArabian || !side_has(side, kTechMortar)) return false; break;
      case kClassBazookaMan: if (nation != kNationRussian || !side_has(side, kTechBazooka)) return false; break;
      default: return false;
    }
  } else if (type == kClassTypeApeman) {
    // Must run before the rewriting below. An ape engineer asking for engineer would otherwise be
    // mapped to the class it already has and get past the equality test at the top.
    if ((current == kClassApemanSoldier && new_class == kClassSoldier) ||
        (current == kClassApemanEngineer && new_class == kClassEngineer))
      return false;
    // Apes get their own variants of soldier and engineer. The caller's new_class is changed here
    // even if a later test then returns false, so it should not be reused as the original request
    // after a refusal.
    if (new_class == kClassSoldier) new_class = kClassApemanSoldier;
    if (new_class == kClassEngineer) new_class = kClassApemanEngineer;
    switch (new_class) {
      case kClassApeman: break;
      case kClassApemanSoldier: if (!side_has(side, kTechApeAggression) || nation == kNationAmerican) return false; break;
      case kClassApemanEngineer: if (!side_has(side, kTechApePsychology) || nation == kNationArabian) return false; break;
      case kClassApemanKamikaze: if (!side_has(side, kTechApeBrain) || nation != kNationArabian) return false; break;
      default: return false;
    }
  } else {
    return false;
  }
  switch (new_class) {
    case kClassSoldier: case kClassSniper: case kClassMortarMan: case kClassBazookaMan: case kClassApemanSoldier:
    case kClassApemanKamikaze:
      return value_in(kind, {kBuildingArmoury, kBuildingBarracks});
    case kClassEngineer: case kClassApemanEngineer: return value_in(kind, {kBuildingDepot, kBuildingWarehouse, kBuildingFort});
    case kClassMechanic: return value_in(kind, {kBuildingWorkshop, kBuildingFactory});
    case kClassScientist: return value_in(kind, {kBuildingLab, kBuildingLabHalf, kBuildingLabFull});
    // Reached for a plain apeman, which any kind of building accepts.
    default: return true;
  }
}

// The kinds are not checked before the casts, so b must be a building and p a person. The
// occupants are searched first and the mason slot second; if p is in neither, the throw comes
// before anything has been changed.
void leave_building(PQMUnit b, PQMUnit p) {
  auto* bld = static_cast<TQMBuilding*>(b);
  auto* hum = static_cast<TQMHuman*>(p);
  const int32_t count = min_int(bld->occupant_count, kMaxOccupants);
  int32_t slot = 0;
  for (int32_t i = 1; i <= count && slot == 0; ++i) {
    if (bld->occupants[static_cast<size_t>(i)].get() == p) slot = i;
  }
  if (slot != 0) {
    hum->inside = nullptr;
    // Closes the gap so that occupants stay packed in slots 1..count. With three inside and slot 2
    // leaving, slot 3 moves to 2, slot 3 is cleared and the count becomes 2.
    for (int32_t i = slot; i < count; ++i) bld->occupants[static_cast<size_t>(i)] = bld->occupants[static_cast<size_t>(i + 1)];
    bld->occupants[static_cast<size_t>(count)] = nullptr;
    bld->occupant_count = static_cast<uint8_t>(count - 1);
  } else if (bld->mason.get() == p) {
    hum->inside = nullptr;
    bld->mason = nullptr;
  } else {
    throw foundation::EQuelError("Leave building error!");
  }
  InvalidateUnitInfo(b, false);
  // Also reached when the mason leaves, so a building without occupants loses these tasks in that
  // case too.
  if (bld->occupant_count == 0) {
    TQMTask* t = b->tasks;
    while (t != nullptr) {
      // The next link is read before RemoveTask, since t may no longer be usable afterwards.
      TQMTask* next = t->next;
      if (t->code == 'M' || t->code == 'e') RemoveTask(b, t);
      t = next;
    }
  }
}

// --- Visibility and special states --------------------------------------------------

bool can_be_invisible(PQMUnit obj) {
  if (!is_person(obj)) return false;
  const int32_t side = obj->side;
  // There are three ways to true: an American whose side has the module and the technology, a head
  // task 'I' with param1 at 1, or the invisible activity already running with its parameter at 1.
  // The last two keep the answer true even if the side's conditions do not hold.
  if (side < kSideCount && RulesState.SideStatus[static_cast<size_t>(side)].has_module15 &&
      side_has(side, kTechPartialInvisibility) && obj->nation == kNationAmerican)
    return true;
  const TQMTask* head = head_task(obj);
  if (head != nullptr && head->code == 'I' && head->param1 == 1) return true;
  return obj->activity == act_invisible && obj->action_params[1] == 1;
}

bool is_invisible(PQMUnit obj) { return can_be_invisible(obj) && obj->activity == act_invisible; }

bool is_seen_by_player(PQMUnit obj, int32_t viewing_side) {
  if (obj == nullptr) return false;
  // Comes before the fog test on purpose of order: switching the fog off does not reveal invisible
  // people of other sides.
  if (is_invisible(obj)) return obj->side == foundation::GameTables.PlayerSide;
  if (obj->side == foundation::GameTables.PlayerSide || fog_is_off()) return true;
  const int32_t slot = sight_slot_of(viewing_side);
  // A viewing side without a valid sight slot sees nothing beyond what the tests above allow.
  return slot >= 0 && slot < kSideCount && obj->seen[static_cast<size_t>(slot)] > 0;
}

bool is_siberium_source_at(int32_t x, int32_t y, int32_t side) { return source_at(x, y, side) == 2; }

int32_t hex_content(int32_t x, int32_t y) {
  const map::THexCell* cell = predicate_grid_cell(x, y);
  if (cell == nullptr) return 0;
  // An occupant hides an environment element on the same hex, so 2 also means that no object
  // stands there. Hexes off the map read as empty.
  if (cell->occupant != nullptr) return 1;
  return cell->environment_object != nullptr ? 2 : 0;
}

}  // namespace simulation
