// The repair macro (kind 9): every ninth tick it ranks a side's wounded people,
// damaged vehicles and damaged buildings by urgency, decides how many
// scientists, mechanics, engineers and cranes to use, and hands each patient the
// best repairer: scientists heal, mechanics repair vehicles, engineers and
// cranes repair buildings; a person of another class first changes class at a
// laboratory, factory or depot. Patients that can move are sent into a
// gathering area. Repairers and patients are held only for the acting tick (the
// manager's taking bracket). A withdraw macro bound to it puts what it
// withdraws into the extra patients list (spec 2).
#pragma once

#include <cstdint>

#include "macros/macro_utilities.h"

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

struct TMcRepair;

// Repair options (the script constants mcr_*).
constexpr int32_t kRepairPeopleArea = 1;            // mcr_hum_area
constexpr int32_t kRepairVehicleArea = 2;           // mcr_veh_area
constexpr int32_t kRepairAreaOnly = 3;              // mcr_area_only
constexpr int32_t kRepairPeopleLimit = 4;           // mcr_hum_limit
constexpr int32_t kRepairVehicleLimit = 5;          // mcr_veh_limit
constexpr int32_t kRepairBuildingLimit = 6;         // mcr_bui_limit
constexpr int32_t kRepairSafety = 7;                // mcr_safety
constexpr int32_t kRepairRepairVehiclesArea = 8;    // mcr_repv_area
constexpr int32_t kRepairCaptureVehiclesArea = 9;   // mcr_capv_area
constexpr int32_t kRepairRepairBuildingsArea = 10;  // mcr_repb_area
constexpr int32_t kRepairCaptureBuildingsArea = 11;  // mcr_capb_area

// McRepair(importance, repairers, patients, options): the macro number, -1 when
// no slot is free. A malformed option gives the script warning "McRepair options
// list format error." and is skipped.
int32_t McRepairCreate(int32_t importance, const duza::TDuzaVar& repairers, const duza::TDuzaVar& patients,
                       const duza::TDuzaVar& options);
// The options applied to a record (the built-in's parser).
void McRepairApplyOptions(TMcRepair& r, const duza::TDuzaVar& options);
void McRepairTick(int32_t index);  // `McRepairTick`
// `McRepairBudgets`: from the urgency sums (people, vehicles, buildings; each set
// to 0 when its role is used up) and the counts available, the counts to use:
// one more repairer at a time to the kind with the highest load until the loads
// are below 200, 300 and 400.
void McRepairBudgets(int32_t& people_sum, int32_t& vehicle_sum, int32_t& building_sum, bool extra_listed,
                     int32_t& cranes, int32_t& engineers, int32_t& mechanics, int32_t& scientists, int32_t& all);
void McRepairSave(session::savestream& s, int32_t index);
void McRepairLoad(session::savestream& s, int32_t index);

// The urgencies for the record's side (0: nothing to do): `McRepairPriority` of
// a person, `McRepairVehicleUrgency`, `McRepairBuildingUrgency`.
int32_t McRepairPriority(const TMcRepair& r, PQMUnit person);
int32_t McRepairVehicleUrgency(const TMcRepair& r, PQMUnit vehicle);
int32_t McRepairBuildingUrgency(const TMcRepair& r, PQMUnit building);

}  // namespace macros
