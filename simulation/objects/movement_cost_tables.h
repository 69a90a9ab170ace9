// The two constant tables that turn a hex's movement values into step costs.
//
// People: HumanCostTable[direction 0..5][slope byte][grass summary 0..64] is the
// cost of one NARTAB unit of ground for a person crossing a hex in that direction.
// The slope byte is steepness x 8 + uphill direction; the table covers steepness
// 0..6 and all eight direction values, so every byte the terrain code writes has a
// row. The factor of the slope (steepness, and the angle between the move and the
// uphill direction) times the grass factor (amount class and upright class of the
// summary) gives 25 for a flat hex without grass. Summary 64 (impassable ground)
// and steepness 5 and 6 cost 0.
//
// Vehicles: VehicleCostTable[movement type 1..7][move cost code 0..1216]. A code is
// 64 x slope class (0..18) + four times the average NARTAB around the hex (1..20
// usable); the entry is the class factor of the movement type x i / 16. Every code
// whose low part is 0 or above 20, and the code 1216, cost 0 (impassable).
//
// Both are filled by InitMoveCostTables when the program starts (and again by the
// world's module start, which changes nothing) with basic floating-point operations and half-to-even rounding, so they are the same
// on every machine; they never change afterwards. The lookups below are the only
// readers and treat every index outside the tables as impassable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace simulation {

constexpr int kHumanCostDirections = 6;
constexpr int kHumanCostSlopes = 56;         // slope bytes 0..55: steepness 0..6, directions 0..7
constexpr int kHumanCostSummaries = 65;      // grass summaries 0..64
constexpr uint8_t kImpassableSummary = 64;   // grass summary of ground without movement
constexpr int kMoveCostCodes = 1217;         // codes 0..1216
constexpr uint16_t kImpassableMoveCode = 1216;  // 19 x 64
constexpr int kVehicleMovementTypes = 7;     // rows 1..7

using THumanCostTable =
    std::array<std::array<std::array<uint16_t, kHumanCostSummaries>, kHumanCostSlopes>, kHumanCostDirections>;
using TVehicleCostTable = std::array<std::array<uint16_t, kMoveCostCodes>, kVehicleMovementTypes + 1>;  // 1..7


// Fills both tables.
void InitMoveCostTables();

// The people table's entry; 0 for a direction outside 0..5, a slope byte above 55
// or a summary above 64.
uint16_t human_table_cost(int32_t direction, int32_t slope, int32_t summary);
// The same lookup in a given table, inline for the path search.
inline uint16_t human_table_entry(const THumanCostTable& table, int32_t direction, int32_t slope, int32_t summary) {
  if (direction < 0 || direction >= kHumanCostDirections || slope < 0 || slope >= kHumanCostSlopes || summary < 0 ||
      summary >= kHumanCostSummaries) {
    return 0;
  }
  return table[static_cast<size_t>(direction)][static_cast<size_t>(slope)][static_cast<size_t>(summary)];
}
// The vehicle table's entry for a movement type and a move cost code. Movement
// type 8 (Behemoth) has no row of its own and is costed as Special_tracks (6), the
// heaviest tracked row; 0 and any other type, and codes outside 0..1216, cost 0.
uint16_t vehicle_table_cost(int32_t movement_type, int32_t code);

}  // namespace simulation
