// The records the kinds of macro keep in their slots: the base macro's build
// orders and jobs, the move macro's waypoints and member states, and the
// separately allocated records of the registry, attack, patrol and withdraw
// macros. Each kind's behaviour is in its own file (base_macro.h, ...); the slot
// that owns these records is in macro_slots.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "macros/macro_utilities.h"

namespace macros {

// One build order of a base macro: a building KIND, its hex and direction (-1 any).
struct TMcBuildOrder {
  int16_t type = 0, x = 0, y = 0, direction = -1;
  bool operator==(const TMcBuildOrder&) const = default;
};

// `TMcBaseJob`: one job of a base macro, made from the orders at run time.
struct TMcBaseJob {
  uint8_t kind = 0;                   // 0 build, 1 research
  std::array<int16_t, 8> workers{};   // object numbers, 0 = empty place
  // Build: the building KIND, x, y and direction. Research: the laboratory's
  // object number (0 none yet), the technology, unused, unused.
  std::array<int32_t, 4> values{};
};
constexpr uint8_t kJobBuild = 0, kJobResearch = 1;

// One waypoint of a move macro.
struct TMcWaypoint {
  int16_t x = 0, y = 0;
  bool operator==(const TMcWaypoint&) const = default;
};

// The state of one unit-list place of a move macro.
struct TMcMoveMember {
  int16_t waypoint = 0;  // the waypoint the member heads for
  uint8_t state = 0;     // kMove* below
  int16_t distance = 0;  // hexes to that waypoint when last measured
  uint8_t halted = 0;    // set while it stands at an intermediate waypoint
  bool operator==(const TMcMoveMember&) const = default;
};
constexpr uint8_t kMoveNew = 0, kMoveMoving = 1, kMoveAtLast = 2, kMoveWaiting = 3, kMoveAtWaypoint = 4,
                  kMoveFinished = 10;

// `TMcRegistry`: the enemies one side's computer player registers.
struct TMcRegistry {
  int32_t number = 0;          // the slot's id
  int32_t side = 0;
  int32_t defend_users = 0, attack_users = 0, patrol_users = 0;
  int32_t countdown = 35;      // ticks since the last scan, 1 right after one
  int32_t refresh_time = 35;   // ticks between scans
  McTarget area_to_guard, area_to_protect;
  TMcIntArray units_to_guard, units_to_protect;
  int32_t expire_stops_to_attack = 105;  // ticks an enemy stays registered after attacking what is protected
  int32_t expire_leaves_area = 70;
  uint8_t ignore_fog = 0, only_important = 0, buildings = 0;
  std::vector<int32_t> timers = std::vector<int32_t>(simulation::kMaxObjects + 1, 0);  // by object number 1..20000
  TMcStrength strength;
  std::vector<int32_t> registered;  // object numbers of the last scan, ascending
  int32_t last_sum = 0, last_count = 0;
};

// `TMcAttack`: a group sent against what its registry registered.
struct TMcAttack {
  TMcStrength strength;
  bool bound = false;           // bound to its registry (counted among its users)
  int32_t number = 0;           // the slot's id
  int32_t side = 0;
  int32_t registry_number = 0;
  TMcList members;
  TMcList targets;              // enemies whose UNSUITABLE value it set
  uint8_t first_phase = 1, no_stop = 0, murder = 0;
  McTarget area_dont_leave;     // kept and saved; no effect on the behaviour
  int32_t retreat_lives_people = 250, retreat_lives_vehicles = 250;
  McTarget retreat_area_people, retreat_area_vehicles;
  int32_t out_of_fuel = -1;     // -1 none
};

// `TMcPatrolMap`: one staleness byte per hex of a rectangle, row by row.
struct TMcPatrolMap {
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> bytes;
  uint8_t& at(int32_t x, int32_t y) { return bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  bool operator==(const TMcPatrolMap&) const = default;
};

// `TMcPatrol`: a group walking through the place its registry guards.
struct TMcPatrol {
  int32_t number = 0;
  int32_t side = 0;
  int32_t registry_number = 0;
  bool bound = false;
  TMcList members;
  McTarget area_dont_leave;     // kept and saved; no effect on the behaviour
  int32_t retreat_lives_people = 250, retreat_lives_vehicles = 250;  // the same
  McTarget retreat_area_people, retreat_area_vehicles;              // the same
  int32_t out_of_fuel = -1;  // a fighter's fuel below this raises the out-of-fuel event; -1 = off
  std::unique_ptr<TMcPatrolMap> map;
  uint8_t aggressive = 0;
};

// `TMcWithdraw`: wounded units pulled out of the fight and given back healed.
struct TMcWithdraw {
  int32_t number = 0;
  int32_t repair_number = 0;    // the repair macro it feeds, 0 none
  int32_t counter = 0;          // ticks since the last acting tick
  TMcList candidates;
  TMcIntArray withdrawn;
  int16_t person_return_lives = 800, person_withdraw_lives = 400;
  int16_t vehicle_return_lives = 1000, vehicle_withdraw_lives = 400;
  McTarget people_place, vehicles_place, corpse_place;
};

// `TMcDefend`: a side defended against what its registry registered.
struct TMcDefend {
  int32_t number = 0;           // the slot's id
  int32_t side = 0;             // the registry's side
  int32_t registry_number = 0;
  bool bound = false;           // counted among its registry's defend users
  TMcList candidates;           // the units it may use, in the script's order
  TMcStrength strength;         // gathered in the last acting tick
  uint8_t enough = 0;           // the strength exceeded the advantage
  McTarget area_dont_leave;     // kept and saved; no effect on the behaviour
  int32_t advantage = 200;      // own-to-enemy strength wanted, percent
  uint8_t change_to_soldiers = 1, change_to_mechanics = 1;  // people may retrain to man places and drive
  int32_t retreat_lives_people = 250, retreat_lives_vehicles = 250;  // below these lives a candidate retreats
  McTarget retreat_area_people, retreat_area_vehicles;  // where the wounded retreat to (none: they stay)
};

// `TMcRepair`: the healers and repairers of a side and what they look after.
struct TMcRepair {
  int32_t number = 0;           // the slot's id
  int16_t side = 0;             // side of the repairers, from the last acting tick
  int16_t counter = 0;          // ticks; the macro acts at 9
  TMcList repairers;            // candidates of spec 0
  TMcList patients;             // candidates of spec 1
  TMcList extra_patients;       // candidates of spec 2 (fed by withdraw macros)
  int16_t people_area = -1, vehicle_area = -1;  // where movable patients gather (-1 none)
  uint8_t area_only = 0;        // badly damaged objects count only inside the area of their kind
  uint8_t safety = 7;           // bit 1 not hit, bit 2 no friend hit near, bit 4 no armed enemy near
  int16_t people_limit = 600, vehicle_limit = 1000, building_limit = 1000;  // listed patients count at or below
  int16_t repair_vehicles_area = -1, capture_vehicles_area = -1;  // own wrecks, other sides' vehicles
  int16_t repair_buildings_area = -1, capture_buildings_area = -1;  // the last is kept only
};

}  // namespace macros
