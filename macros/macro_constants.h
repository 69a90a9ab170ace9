// The numbers scripts give the macros: the option keys and parameter indexes of
// each kind (the script constants mc_*, mc_reg_*, mc_move_*, mcw_*), and the
// control kind of the vehicles the macros treat apart.
#pragma once

#include <cstdint>

#include "simulation/definitions/game_ids.h"

namespace macros {

// A vehicle of manual control needs a driver inside (the game's control kind).
constexpr uint8_t kManualControl = simulation::kControlManual;

// The attack type next to the heavy beam that, like it, makes no vehicle a
// fighting vehicle for a defence.
constexpr int32_t kAttackUnfitForDefence = 18;

// Attack and patrol options.
constexpr int32_t kOptAreaDontLeave = 2;        // mc_area_dont_leave
constexpr int32_t kOptRetreatLivesPeople = 5;   // mc_retreat_lives_people
constexpr int32_t kOptRetreatLivesVehicles = 6;  // mc_retreat_lives_vehicles
constexpr int32_t kOptRetreatAreaPeople = 7;    // mc_retreat_area_people
constexpr int32_t kOptRetreatAreaVehicles = 8;  // mc_retreat_area_vehicles
constexpr int32_t kOptOutOfFuel = 9;            // mc_out_of_fuel
constexpr int32_t kOptNoStop = 10;              // mc_no_stop
constexpr int32_t kOptPatrolAggressive = 11;    // mc_pat_aggresive
constexpr int32_t kOptMurder = 12;              // mc_murder

// Registry options.
constexpr int32_t kRegRefreshTime = 1;          // mc_reg_refresh_time
constexpr int32_t kRegAreaToGuard = 2;          // mc_reg_area_to_guard
constexpr int32_t kRegAreaToProtect = 3;        // mc_reg_area_to_protect
constexpr int32_t kRegUnitsToProtect = 4;       // mc_reg_units_to_protect
constexpr int32_t kRegExpireStopsToAttack = 5;  // mc_reg_expire_stops_to_attack
constexpr int32_t kRegExpireLeavesArea = 6;     // mc_reg_expire_leaves_area
constexpr int32_t kRegIgnoreFog = 7;            // mc_reg_ignore_fog
constexpr int32_t kRegOnlyImportant = 8;        // mc_reg_only_important
constexpr int32_t kRegBuildings = 9;            // mc_reg_buildings
constexpr int32_t kRegUnitsToGuard = 10;        // mc_reg_units_to_guard

// Move parameters.
constexpr int32_t kMoveWait = 1;                // mc_move_wait
constexpr int32_t kMoveThrough = 2;             // mc_move_through
constexpr int32_t kMoveWaitAtWaypoint = 3;      // mc_move_waitwp
constexpr int32_t kMoveDontShoot = 4;           // mc_move_dontshoot
constexpr int32_t kMoveDontCapture = 5;         // mc_move_dontcapture
constexpr int32_t kMoveAggressive = 6;          // mc_move_agressive
constexpr int32_t kMoveOwnStuck = 7;            // mc_move_ownstuck

// Base parameters.
constexpr int32_t kBaseContinue = 1;            // mc_base_cont

// Withdraw options.
constexpr int32_t kWithdrawPeoplePlace = 1;     // mcw_hum_area
constexpr int32_t kWithdrawVehiclesPlace = 2;   // mcw_veh_area
constexpr int32_t kWithdrawPersonLow = 4;       // mcw_hum_lo
constexpr int32_t kWithdrawPersonHigh = 5;      // mcw_hum_hi
constexpr int32_t kWithdrawVehicleLow = 6;      // mcw_veh_lo
constexpr int32_t kWithdrawVehicleHigh = 7;     // mcw_veh_hi
constexpr int32_t kWithdrawCorpsePlace = 8;     // mcw_corpse_area

}  // namespace macros
