// The two status icons of a unit, as the face bar and the unit lists show them.
//
// Each unit has an activity icon (idle in unit mode 0, idle 1, out of fuel 7,
// unarmed turret 5, suspended 10) and a state icon (in a building 2, in a
// vehicle or driven 3, without driver or idle too long 4, short of power 6,
// remote without operator 8, remote with one 9). With a state icon the pair is
// (activity, state); with only an activity icon it moves to the second place,
// so the right-hand slot is never empty while there is anything to show.
// -1 is no icon. A building under construction shows none.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// Icon numbers of the face icon strip.
constexpr int32_t kStatusIdleInUnitMode = 0;
constexpr int32_t kStatusIdle = 1;
constexpr int32_t kStatusInBuilding = 2;
constexpr int32_t kStatusInVehicle = 3;
constexpr int32_t kStatusNeedsAttention = 4;
constexpr int32_t kStatusUnarmedTurret = 5;
constexpr int32_t kStatusPowerShort = 6;
constexpr int32_t kStatusOutOfFuel = 7;
constexpr int32_t kStatusRemoteWithoutOperator = 8;
constexpr int32_t kStatusRemoteLinked = 9;
constexpr int32_t kStatusSuspended = 10;
constexpr int32_t kNoStatusIcon = -1;

// `UnitStatusIcons`: the first and second icon of a unit (nil: both -1). Reads
// the world only.
void UnitStatusIcons(PQMUnit obj, int32_t& first, int32_t& second);
// The same as a pair.
std::array<int32_t, 2> UnitStatusIconPair(PQMUnit obj);

}  // namespace simulation
