#include "simulation/objects/movement_cost_tables.h"

#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

// Slope factor in tenths by steepness 0..6 and relative angle 0..3 (0: moving
// uphill along the slope direction, 3: against it).
constexpr int32_t kSlopeFactor[7][4] = {
    {10, 10, 10, 10}, {13, 12, 10, 7}, {16, 14, 12, 9}, {20, 18, 14, 12}, {24, 21, 16, 14}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

// Vehicle class factors per movement type 1..7 and slope class 0..18.
constexpr int32_t kClassFactor[kVehicleMovementTypes + 1][19] = {
    {},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {100, 110, 130, 130, 150, 150, 200, 200, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {100, 110, 130, 130, 150, 150, 200, 170, 250, 0, 90, 120, 80, 130, 90, 150, 110, 180, 0},
    {100, 120, 160, 160, 220, 0, 0, 0, 0, 0, 90, 120, 80, 130, 0, 0, 0, 0, 0},
    {130, 150, 170, 170, 200, 200, 270, 270, 330, 0, 120, 160, 110, 170, 120, 200, 150, 240, 0},
    {100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0},
};

// The relative angle 0..3 between a move in direction d and uphill direction k:
// the same direction 0, a neighbouring direction 1, two apart 2, opposite 3.
int32_t relative_angle(int32_t d, int32_t k) {
  const int32_t r = WrapHexDir(d - k);
  return r == 4 ? 2 : r == 5 ? 1 : r;
}

}  // namespace

void InitMoveCostTables() {
  for (int32_t d = 0; d < kHumanCostDirections; ++d) {
    for (int32_t s = 0; s < kHumanCostSlopes; ++s) {
      const int32_t f = kSlopeFactor[s / 8][relative_angle(d, s % 8)];
      for (int32_t g = 0; g < kImpassableSummary; ++g) {
        const double low = 100 + 2 * (g % 16), tall = 100 + 6 * (g % 16);
        const double grass = low + (g / 16) * (tall - low) / 3;
        WorldState.HumanCostTable[d][s][g] = static_cast<uint16_t>(rnd(grass * f / 10 * 0.25));
      }
      WorldState.HumanCostTable[d][s][kImpassableSummary] = 0;
    }
  }
  for (int32_t type = 1; type <= kVehicleMovementTypes; ++type) {
    WorldState.VehicleCostTable[type].fill(0);
    for (int32_t k = 0; k <= 18; ++k) {
      for (int32_t i = 1; i <= 20; ++i) {
        WorldState.VehicleCostTable[type][k * 64 + i] =
            static_cast<uint16_t>(rnd(kClassFactor[type][k] * 0.25 * i / 4));
      }
    }
  }
}


uint16_t human_table_cost(int32_t direction, int32_t slope, int32_t summary) {
  return human_table_entry(WorldState.HumanCostTable, direction, slope, summary);
}

uint16_t vehicle_table_cost(int32_t movement_type, int32_t code) {
  if (movement_type == 8) movement_type = 6;  // a behemoth moves as special tracks
  if (movement_type < 1 || movement_type > kVehicleMovementTypes || code < 0 || code >= kMoveCostCodes) return 0;
  return WorldState.VehicleCostTable[movement_type][code];
}

}  // namespace simulation
