// The rules of the world as small predicates over game objects.
//
// Whether an object can act or attack, who is enemy or ally, who may drive,
// heal, repair, build, carry, tame, hack, link or change class: the task
// interpreter, the activities, the command decoder, the order input, the command
// icons, the computer player, the weapons and the script built-ins all ask here,
// so each rule is decided in one place. Every predicate only reads the world,
// except leave_building and recount_cargo, which belong to the same rules.
//
// Thresholds: an object is badly wounded at health 250 or less; "able" means
// health above 250 or, for a person, wounded_still_able. Full health is 1000.
// A nil object is false (or 0, or nil) wherever a question makes sense of it;
// the side relations take objects their callers guarantee.
//
// What the rules read of the running game: the attitude table and the player
// side (foundation/game_tables.h), the fog switch and sight slots
// (world_links.h), the side status of the world step, the technology
// state (has_technology) and the stand-ground switch of each side.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// --- Classes and kinds ---------------------------------------------------------------

// A person of one of the classes.
bool is_person_of_class(const TQMUnit* obj, std::initializer_list<int32_t> classes);
// A building whose type has one of the kinds.
bool is_building_of_kind(const TQMUnit* obj, std::initializer_list<int32_t> kinds);

// --- Ability to act ----------------------------------------------------------------

// Health above 250, or a person that is wounded_still_able.
bool is_able(PQMUnit obj);
// A person with a side, health above 0, nation 0 or 2, its side's technology 5,
// and not stunned.
bool wounded_still_able(PQMUnit obj);
// wounded_still_able of a person with a side and health above 0: the tests
// past the cheap ones that wounded_still_able makes inline.
bool wounded_person_still_able(const TQMUnit* person);

// The cheap tests inline, the rest out of line.
inline bool wounded_still_able(PQMUnit obj) {
  return obj != nullptr && obj->kind == kKindPerson && obj->side != 0 && obj->health > 0 &&
         wounded_person_still_able(obj);
}
inline bool is_able(PQMUnit obj) {
  return obj->health > 250 || (obj->kind == kKindPerson && wounded_still_able(obj));
}
// Not remote-controlled; or its operator is a link operator sitting in a vehicle
// or in a building whose base has power; or a person handles the vehicle.
bool remote_link_works(PQMUnit v);
// An able object that may act now: a person outside and not stunned, a vehicle
// that has fuel and a working driver or link (or a handler), a finished building.
bool can_act(PQMUnit obj);
// can_act, and a building with room for people has someone inside.
bool can_act_manned(PQMUnit obj);
// The looser can_act of scripts, the computer player and orders.
bool is_operational(PQMUnit obj);
// A person outside or in a building, able and not stunned; can_act otherwise.
bool can_act_from_inside(PQMUnit obj);
// The player may order obj: of the player's side, and a vehicle with a driver or a
// handler and a working remote link.
bool is_commandable(PQMUnit obj);
// The player side is 0 or obj's side.
bool is_player_side(PQMUnit obj);
// 0 busy, 1 idle in unit mode, 2 idle (or holding ground) for the status icons.
int32_t idle_state(PQMUnit obj);

// --- Attack ------------------------------------------------------------------------

// The base weapons that cannot attack (cargo bays, tools, links, lapsers, ...).
bool is_noncombat_weapon(int32_t base);
// obj can use its weapon now.
bool can_attack(PQMUnit obj);

// --- Side relations ----------------------------------------------------------------

// The attitude of side a to side b: 1 allied, 2 enemy, anything else neutral.
uint8_t attitude(int32_t a, int32_t b);
// obj is hostile to self: an enemy by attitude (not an empty manual vehicle), or
// (unless self is a mastodont) a side-0 object firing at self's side; never an eon.
bool is_enemy(PQMUnit self, PQMUnit obj);
// is_enemy from a side's point of view, fire counting.
bool is_enemy_of_side(int32_t side, PQMUnit obj);
// a is allied to b's side, or b is an eon.
bool is_ally(PQMUnit a, PQMUnit b);
// An able ally of self.
bool is_able_ally(PQMUnit self, PQMUnit obj);
// No player side is set, or obj's side is allied to it.
bool is_allied_to_player(PQMUnit obj);
// a's side is neutral to b's.
bool is_neutral_to(PQMUnit a, PQMUnit b);

// --- Vehicles, drivers, fuel and links -----------------------------------------------

// A manual vehicle or mount without its driver.
bool needs_driver(PQMUnit v);
// needs_driver, its last driver left long enough ago, and manual or of a side.
bool driver_seat_free(PQMUnit v);
// The seat is free for the person: people of class types 1..4 drive manual
// vehicles, desert warriors ride mounts.
bool vehicle_accepts_driver(PQMUnit v, PQMUnit person);
// A manual vehicle or mount with its driver.
bool has_driver(PQMUnit v);
// A combustion-engine vehicle below its full fuel.
bool needs_refuel(PQMUnit v);
// A combustion-engine vehicle out of fuel that nobody handles yet.
bool can_be_pushed(PQMUnit v);
// For a vehicle out of fuel: the first placed object, in object order, that
// handles it (activity 38 on it); nil otherwise.
PQMUnit find_vehicle_handler(PQMUnit v);
// A mechanic in a control tower or an Arabian control-tower vehicle.
bool is_link_operator(PQMUnit p);
// A link operator with fewer remote vehicles than its mechanics skill.
bool can_link_more(PQMUnit p);
// A computer vehicle (not a behemoth) that actor may take over.
bool is_hackable(PQMUnit v, PQMUnit actor);
// A vehicle that is not a living mount.
bool is_machine_vehicle(PQMUnit obj);
// A person or a living mount.
bool is_living(PQMUnit obj);
// A behemoth.
bool is_behemoth_vehicle(PQMUnit obj);
// A vehicle on the mastodont chassis (31).
bool is_chassis31(PQMUnit obj);
// The base weapon of a vehicle's weapon or a building's turret weapon; 0 otherwise.
int32_t object_base_weapon(const TQMUnit* obj);
// A vehicle or turret whose weapon is a double laser.
inline bool has_doublelaser(PQMUnit obj) {
  return obj != nullptr && (obj->kind == kKindVehicle || obj->kind == kKindBuilding) &&
         object_base_weapon(obj) == kWeaponDoubleLaser;
}
// A vehicle or turret whose weapon is a time lapser.
inline bool has_timelapser(PQMUnit obj) {
  return obj != nullptr && (obj->kind == kKindVehicle || obj->kind == kKindBuilding) &&
         object_base_weapon(obj) == kWeaponTimeLapser;
}
// A vehicle whose attack is the flame (type 12).
bool has_attack_type_12(PQMUnit obj);

// --- Roles of people and vehicles ----------------------------------------------------

// A scientist that can act.
bool can_heal(PQMUnit obj);
// A living object below full health and not inside anything.
bool can_be_healed(PQMUnit obj);
// A living object below 501 health.
bool is_badly_hurt_living(PQMUnit obj);
// Asked before healing a target at 501..999 health.
bool heal_light_wounds_allowed();
// Asked before repairing a vehicle at 501..999 health.
bool repair_light_damage_allowed();
// A mechanic that can act.
bool can_repair_vehicle(PQMUnit obj);
// A machine below full health.
bool vehicle_needs_repair(PQMUnit obj);
// A machine below 501 health.
bool is_badly_damaged_machine(PQMUnit obj);
// An engineer or a crane vehicle.
bool is_builder(PQMUnit obj);
// self may repair b (engineers, ape engineers, cranes; a behemoth site only mechanics).
bool can_repair_building(PQMUnit self, PQMUnit b);
// self may build on b (people of class types 1..5, ape engineers, cranes).
bool can_construct(PQMUnit self, PQMUnit b);
// b is damaged, or below the level the engineer worker's skill would raise it to.
bool building_needs_repair(PQMUnit b, PQMUnit worker);
// A building under construction (activity 18).
bool is_building_site(PQMUnit obj);
// A soldier or noble that can act.
bool is_soldier(PQMUnit obj);
// An Arabian soldier or noble.
bool is_arabian_soldier(PQMUnit obj);
// An Arabian soldier free to plant a charge.
bool can_plant_charge(PQMUnit obj);
// An Arabian scientist.
bool is_arabian_scientist(PQMUnit obj);
// A Russian scientist.
bool is_russian_scientist(PQMUnit obj);
// An Arabian engineer of a side with the hidden camera.
bool can_place_hidden_camera(PQMUnit obj);
// A scientist of a side with the virus.
bool can_hack(PQMUnit obj);
// A wild (side 0) ape or animal.
bool is_animal(PQMUnit obj);
// A baggie (class 13).
bool is_class13(PQMUnit obj);
// A tiger (class 14).
bool is_class14(PQMUnit obj);
// A phororhacos (class 18).
bool is_class18(PQMUnit obj);
// A slinger (class 21).
bool is_class21(PQMUnit obj);
// A person of importance 100 or more.
bool is_important(PQMUnit obj);
// The class of a person, 0 for other kinds.
int32_t human_class(const TQMUnit* obj);
// The class type of a person's class, 0 for other kinds (and a person without class).
int32_t human_class_type(const TQMUnit* obj);
// 1 a person or living mount, 2 another vehicle, 3 a building. Any other kind is
// an assertion failure in the editor; the game returns fallback.
int32_t object_category(PQMUnit obj, int32_t fallback = 0);

// --- Taming --------------------------------------------------------------------------

// Whether tamer can tame target; a nil target asks whether it can tame at all.
bool can_tame(PQMUnit tamer, PQMUnit target);

// --- Cargo ---------------------------------------------------------------------------

// A person of the engineer class type, an ape engineer, or a vehicle with a cargo weapon.
bool can_carry(PQMUnit obj);
// obj carries cargo of the type.
bool carries_cargo_type(PQMUnit obj, int32_t type);
// obj carries something; an artefact counts only with any.
bool has_cargo(PQMUnit obj, bool any);
// obj has room for amount more.
bool can_take_cargo(PQMUnit obj, int32_t amount);
// obj carries no artefact.
bool has_cargo_room(PQMUnit obj);
// A vehicle's cargo_total := the sum of its four cargo slots; the display refreshes.
void recount_cargo(PQMUnit v);

// --- Buildings -----------------------------------------------------------------------

// The kind of building type `type` (its low byte).
int32_t building_kind(int32_t type);
// The kind of a building object's type; -1 for other kinds.
int32_t building_kind_of(const TQMUnit* obj);
// The first defined building type of the kind and nation; 0 when none.
int32_t find_building_type(int32_t kind, int32_t nation);
// find_building_type; when none exists the editor fails with the assertion
// "Building not found! [kind,nation]", the game returns 0.
int32_t building_type_of(int32_t kind, int32_t nation);
// A building of kind 0, 1 or 35: cargo can be unloaded there.
bool is_depot_like(PQMUnit obj);
// Of obj's side's depot-like buildings the nearest; the first in object order on a tie.
PQMUnit nearest_depot_like(PQMUnit obj);
// A teleport building.
bool is_teleport(PQMUnit obj);
// Whether person may change to new_class inside building; may rewrite new_class.
bool can_requalify(PQMUnit person, PQMUnit building, int32_t& new_class);
// Takes person out of building's occupants (or its mason slot); "Leave building
// error!" when it is neither. A building left empty drops its 'M' and 'e' tasks.
void leave_building(PQMUnit building, PQMUnit person);

// --- Visibility and special states --------------------------------------------------

// A person that may turn invisible (or is turning or turned).
bool can_be_invisible(PQMUnit obj);
// A person invisible now (activity 43).
bool is_invisible(PQMUnit obj);
// Whether the local player sees the object on the map of the viewing side (a
// local question for the display; the caller passes the session's viewing side).
bool is_seen_by_player(PQMUnit obj, int32_t viewing_side);
// A siberium deposit the side knows of lies at (x, y).
bool is_siberium_source_at(int32_t x, int32_t y, int32_t side);

// --- Helpers -------------------------------------------------------------------------

// -1, 0 or 1 by the sign of a.
constexpr int32_t sign(int32_t a) { return a > 0 ? 1 : a < 0 ? -1 : 0; }
// 1 when the hex has an occupant, else 2 when it has an environment element, else 0.
int32_t hex_content(int32_t x, int32_t y);

}  // namespace simulation
