// The texts and numbers the selection panel and the unit information window
// show about a person, vehicle or building.
//
// The attribute table has five rows (speed, armour, attack values 1..3) and four
// columns: the base value, the skill or first modifier, a further modifier and
// the result. Each cell is computed with the very helpers that compute the
// attribute (human_attributes.h, unit_attributes.h), so every column states one
// factor of the result. Captions are language texts fetched by number; numbers
// are written in decimal without grouping. The builders read the world as it is
// and change nothing; a row, column, control or building kind a builder does
// not handle leaves its cell or text as it was (the panel passes fresh ones).
//
// Two display values are added here: the weapon value of a vehicle or turret
// with every side upgrade and the control skill applied, which the script
// properties return as well.
#pragma once

#include <cstdint>
#include <string>

#include "simulation/objects/object_table.h"

namespace simulation {

// One cell of the attribute or skill table; empty when both texts are.
struct StatCell {
  std::u16string caption;
  std::u16string value;
  bool operator==(const StatCell&) const = default;
};

// --- Formatting ---
// "+n" for n >= 0, else n with its minus sign.
std::u16string SignedNumberText(int32_t n);
// " + n" for n >= 0, else " - " and -n.
std::u16string SignedTermText(int32_t n);
void SetCellNumber(const std::u16string& caption, int32_t n, StatCell& cell);  // The caption and n in decimal.
// The value "+n" or "-n".
void SetCellSigned(const std::u16string& caption, int32_t n, StatCell& cell);
// The value the change of factor x in whole percent, rounded half to even
// ("+12%", "-5%").
void SetCellPercent(const std::u16string& caption, StatCell& cell, long double x);

// --- Display values (i = 1..3) ---
int32_t VehicleAttributeValue(const TQMVehicle* v, int32_t i);
// The display value i of a turret's weapon, its gunner's skill counted.
int32_t TurretAttributeValue(const TQMBuilding* b, int32_t i);

// --- Cells ---
void HumanStatText(const TQMHuman* p, int32_t row, int32_t column, StatCell& cell);
// One cell of a vehicle's attribute table.
void VehicleStatText(const TQMVehicle* v, int32_t row, int32_t column, StatCell& cell);
// One cell of a building's attribute table.
void BuildingStatText(const TQMBuilding* b, int32_t row, int32_t column, StatCell& cell);
// A cell of the skill table: skill 1..4, column 1 level, 2 experience, 3 the
// next level's experience, 4 the limit.
void SkillText(const TQMHuman* p, int32_t skill, int32_t column, StatCell& cell);
// The control's skill scaled with factor row r.
void VehicleControlSkillCell(const TQMVehicle* v, int32_t r, StatCell& cell);
// The turret gunner's skill scaled with factor row r.
void TurretControlSkillCell(const TQMBuilding* b, int32_t r, StatCell& cell);

// --- Lines of a person ---
std::u16string HumanStatSummary(const TQMHuman* p, int32_t row);
std::u16string HumanSpeedLine(const TQMHuman* p);              // "Speed: " with the class bonus.
std::u16string HumanArmourLine(const TQMHuman* p);             // The armour line.
std::u16string HumanAttackLine(const TQMHuman* p, int32_t i);  // Attack value i.
std::u16string HumanNameText(const TQMHuman* p);               // The person's name.
std::u16string HumanClassText(const TQMHuman* p);  // The class with the level of its skill (animals without).

// --- Lines of a vehicle ---
std::u16string VehicleControlSummary(const TQMVehicle* v);
std::u16string VehicleSpeedLine(const TQMVehicle* v);              // The speed line.
std::u16string VehicleArmourLine(const TQMVehicle* v);             // The armour line.
std::u16string VehicleAttackLine(const TQMVehicle* v, int32_t i);  // Attack value i.
std::u16string ChassisName(const TQMVehicle* v);                   // The chassis' name.
std::u16string EngineName(const TQMVehicle* v);                    // The engine's name (none for a mount).
std::u16string WeaponNameText(const TQMVehicle* v);                // The weapon's name.
std::u16string ControlText(const TQMVehicle* v);                   // How the vehicle is controlled, and by whom.
std::u16string VehicleDriverText(const TQMVehicle* v);             // Its driver or operator with the skill, or nothing.

// --- Lines of a building ---
std::u16string TurretAttackLine(const TQMBuilding* b, int32_t i);
std::u16string BuildingNameText(const TQMBuilding* b);  // The name of the building's kind.
std::u16string TurretWeaponText(const TQMBuilding* b);  // The turret weapon's name, or the text of none.
// The first occupant with its combat level, or the text of no crew.
std::u16string BuildingCrewText(const TQMBuilding* b);

}  // namespace simulation
