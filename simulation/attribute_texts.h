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
void SetCellNumber(const std::u16string& caption, int32_t n, StatCell& cell);
// The value "+n" or "-n".
void SetCellSigned(const std::u16string& caption, int32_t n, StatCell& cell);
// The value the change of factor x in whole percent, rounded half to even
// ("+12%", "-5%").
void SetCellPercent(const std::u16string& caption, StatCell& cell, long double x);

// --- Display values (i = 1..3) ---
int32_t VehicleAttributeValue(const TQMVehicle* v, int32_t i);
int32_t TurretAttributeValue(const TQMBuilding* b, int32_t i);

// --- Cells ---
void HumanStatText(const TQMHuman* p, int32_t row, int32_t column, StatCell& cell);
void VehicleStatText(const TQMVehicle* v, int32_t row, int32_t column, StatCell& cell);
void BuildingStatText(const TQMBuilding* b, int32_t row, int32_t column, StatCell& cell);
// A cell of the skill table: skill 1..4, column 1 level, 2 experience, 3 the
// next level's experience, 4 the limit.
void SkillText(const TQMHuman* p, int32_t skill, int32_t column, StatCell& cell);
// The control's skill scaled with factor row r.
void VehicleControlSkillCell(const TQMVehicle* v, int32_t r, StatCell& cell);
void TurretControlSkillCell(const TQMBuilding* b, int32_t r, StatCell& cell);

// --- Lines of a person ---
std::u16string HumanStatSummary(const TQMHuman* p, int32_t row);
std::u16string HumanSpeedLine(const TQMHuman* p);
std::u16string HumanArmourLine(const TQMHuman* p);
std::u16string HumanAttackLine(const TQMHuman* p, int32_t i);
std::u16string HumanNameText(const TQMHuman* p);
std::u16string HumanClassText(const TQMHuman* p);

// --- Lines of a vehicle ---
std::u16string VehicleControlSummary(const TQMVehicle* v);
std::u16string VehicleSpeedLine(const TQMVehicle* v);
std::u16string VehicleArmourLine(const TQMVehicle* v);
std::u16string VehicleAttackLine(const TQMVehicle* v, int32_t i);
std::u16string ChassisName(const TQMVehicle* v);
std::u16string EngineName(const TQMVehicle* v);
std::u16string WeaponNameText(const TQMVehicle* v);
std::u16string ControlText(const TQMVehicle* v);
std::u16string VehicleDriverText(const TQMVehicle* v);

// --- Lines of a building ---
std::u16string TurretAttackLine(const TQMBuilding* b, int32_t i);
std::u16string BuildingNameText(const TQMBuilding* b);
std::u16string TurretWeaponText(const TQMBuilding* b);
std::u16string BuildingCrewText(const TQMBuilding* b);

}  // namespace simulation
