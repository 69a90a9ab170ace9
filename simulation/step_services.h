// The services of the world simulation that the world step calls and that live
// in their own modules: the object step, the command decoder, the predicates,
// placement and destruction, technologies and upgrades, the weapons and the
// attribute updates.
//
// A module that is not written yet has an empty body here (step_services_pending.cpp)
// with its final name and arguments; each module takes its functions out of that
// file when it is written. Empty predicates answer false, empty lookups nil or 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "simulation/command_decoder.h"
#include "simulation/common_hints.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/grass.h"
#include "simulation/object_predicates.h"
#include "simulation/object_step.h"
#include "simulation/objects/object_table.h"
#include "simulation/task_list.h"
#include "simulation/unit_services.h"

namespace simulation {

struct TQMTask;
struct tbuildingcreate;


// --- Hints: simulation/common_hints.h ---

// --- Placement, creation and destruction ---
// Places the object at its own hex or a free hex within the radius; false when
// there is none.
bool PlaceUnitNear(PQMUnit object, int32_t radius);
// Destroys the object (object_destruction.h).
void destroy_unit(PQMUnit object, bool dead_unit_record = true, bool forced = false);

// --- Technologies, upgrades, power ---
int32_t base_power_balance(int32_t base);
// The base is outside the base table or its pool supplies no power.
bool BaseWithoutPower(int32_t base);
// The building may join base b.
bool InBaseRange(PQMUnit building, int32_t base);

// --- Resources and operators ---
// A remembered fog object of the kind (1 building, 2 crate) at the hex for the
// side; a building moves x, y to its position.
bool find_fog_object_at(int32_t& x, int32_t& y, int32_t kind, int32_t side);
// A remembered building of another side, not a turret, covering the hex; moves
// x, y to its position.
bool find_fog_building_to_capture(int32_t& x, int32_t& y, int32_t side);

// --- Weapons ---
// Whether an impact of the type waits in the impact list.
bool impact_type_pending(int32_t type);
// Sets the object's fire_target (weapon reach and target choice).
void choose_target(PQMUnit object, bool doublelaser);
bool can_fire_at(PQMUnit attacker, PQMUnit target);  // Whether the attacker's weapon reaches the target.
// One shot, blow or throw at the target or hex (0: the own type).
void resolve_attack(PQMUnit attacker, PQMUnit target, int32_t x, int32_t y, bool announce, int32_t attack_type);
void person_weapon_step(PQMUnit object);  // One tick of each kind of weapon.
void vehicle_weapon_step(PQMUnit object);
void behemoth_weapon_step(PQMUnit object);
void building_weapon_step(PQMUnit object);

// An attack on a bare hex: the ATTACKGROUND flag of a vehicle's weapon or a
// building type's attack; false for people and crates.
bool WeaponAttacksGround(PQMUnit object);

// --- Used by placement, creation and destruction ---
// Remote links, specs and walls.
bool unlink_remote_vehicle(PQMUnit vehicle);
void unlink_remote_person(PQMUnit person);  // Ends the person's remote links.
// Rebuilds the status marks of the specs table.
void RebuildStatusSpecs();
// Destroys the trees on the two hex rings around the object.
void DestroyTreesAround(PQMUnit obj);
void unlink_walls(int32_t x, int32_t y);  // Unlinks the walls beside the hex.
// Bases and factories.
constexpr int32_t kMaxBases = 50;
void RemoveBase(PQMUnit building);         // Takes the building's base apart.
void AssignBuildingsToBases();             // Every building to the base of its depot.
void LinkFactoryExtensions(int32_t side);  // Links the side's factories with their extensions.
void UpdateBasePower(int32_t base);        // Recomputes the base's power balance.
// The base's pool holds the cost of the vehicle (false for base 0).
// The stock of resource 1..3 in the base's pool; 0 without a base.
int32_t base_pool_resource(int32_t base, int32_t resource);
// The building works: finished, manned as its kind needs and supplied with power.
bool BuildingIsOperational(PQMUnit building);
// The base's power roll for one piece of work (stream 6 when supply is short).
bool BasePowerRoll(int32_t base);
// Whether the base can pay for the vehicle.
bool CanAffordVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);

// --- Used by the task services and the activities ---
// Combat: whether the object can fire at the hex now.
bool CanAttackHex(PQMUnit object, int32_t x, int32_t y);
// The creature a person can tame (preferred first); nil when none.
PQMUnit nearest_tameable(PQMUnit person, PQMUnit preferred);
// Experience: amount more experience of one skill, with the class's rules.
void add_skill_experience(PQMUnit person, int32_t skill, int32_t amount);
// Charges: an armed charge at the person's hex; a counting charge at the planter's hex.
void PlantCharge(PQMUnit person);
void AddTimedCharge(PQMUnit planter);  // A charge planted by the planter, counting down.
// Specs: the status entries are rebuilt.
void RebuildStatusSpecs();
// Remote links: the person becomes the vehicle's remote driver; false when it cannot.
bool link_vehicle_to_human(PQMUnit vehicle, PQMUnit person);
// Mounts a weapon on a vehicle or a building.
void SetWeapon(PQMUnit object, int32_t weapon, bool keep_placed);
// Bases: [0] total, [1..3] cans, oil, siberium, [4] 0.
using TValueVector = std::array<int32_t, 5>;
// A depot-kind building founds its base; any other joins the base at its position.
void FoundBase(PQMUnit building);
// A captured depot's base record and its pool take the capturer's side.
void ChangeBaseSide(int32_t base, int32_t side);
// Adds value[1..3] to the base's pool (base 0: nothing); returns the base.
int32_t AddToPool(int32_t base, const TValueVector& value);
// The resources a vehicle of these parts gives back, cans and siberium scaled by the factor.
void VehicleValue(int32_t chassis, int32_t engine, int32_t control, TValueVector& value, double factor, int32_t weapon);
// The building has the people its work needs inside.
bool BuildingHasCrew(PQMUnit building);
// The power the building draws now.
int32_t BuildingPowerUse(PQMUnit building);
// The base's pool: the share of its power use that is supplied (0..100), the
// output of its running or standby power plants; 0 for a base outside the table.
int32_t base_supply_percent(int32_t base);
int32_t base_power_output(int32_t base);
// Empties the stocks of all three resources of the base's pool (base 0: nothing).
void empty_base_stocks(int32_t base);

// --- Called by the task interpreter; owned by the bases, specs, impacts and
// changes of objects ---
// The base whose radius covers a building of the type at (x, y) turned to d; 0 none.
int32_t BaseAtPosition(int32_t type, int32_t d, int32_t side, int32_t x, int32_t y);
// The smallest distance from (x, y) to a main depot of the side's bases; 9999 none.
int32_t NearestDepotDistance(int32_t side, int32_t x, int32_t y);
// Whether the base can pay the type's cost over the credit (1..3); with pay the credit is used first, then the pool.
bool CheckBuildingCost(int32_t type, int32_t base, std::array<int32_t, 4>& credit, bool pay);
// The base pays the vehicle's cost when it can; false (nothing paid) otherwise.
bool PayVehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);
// PayVehicle for the weapon alone.
bool PayWeapon(int32_t weapon, int32_t base);
// The resources given back for a building, scaled by the factor (entries 0..4).
void BuildingValue(PQMUnit building, std::array<int32_t, 5>& value, double factor);
// The base's pool gains value[1..3] (negative amounts take); base 0 nothing.
int32_t AddToPool(int32_t base, const std::array<int32_t, 5>& value);
// The stock of resource kind 1..3 in the base's pool; 0 for base 0.
int32_t BaseStock(int32_t base, int32_t kind);
// The depot-kind building that holds the base; nil for base 0.
PQMUnit BaseMainDepot(int32_t base);
// Whether a workshop or factory offers the building kind a production part
// needs: its own kind, 0, 2, or a finished extension of that kind in a slot.
bool FactoryHasExtension(PQMUnit factory, int32_t kind);
// Drops and rebuilds the status marks of the specs table.
void RebuildStatusSpecs();
// The person becomes the vehicle's remote driver; false when it cannot.
bool link_vehicle_to_human(PQMUnit vehicle, PQMUnit person);
// The building becomes the next type of its line (a laboratory gains the module KIND).
void UpgradeBuilding(PQMUnit building, int32_t module_kind);
// The building is rebuilt as another type.
void ChangeBuildingType(PQMUnit building, int32_t type);
// The resources in crates under the planned site (amounts[1..4], 10 a crate).
void CratesUnderSite(const tbuildingcreate& request, std::array<int32_t, 5>& amounts);
// The person gains experience of the skill (split and limited as for every gain).
void add_skill_experience(PQMUnit person, int32_t skill, int32_t amount);

}  // namespace simulation
