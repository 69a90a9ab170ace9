#include "map/model/sight_reach_memo.h"

#include "map/model/map_grid.h"

namespace map {

void SightTerrainChanged() { ++MapModel.SightReach.generation; }

TSightReach& SightReachEntry(int32_t column, int32_t row, int32_t near_range, int32_t range) {
  std::vector<TSightReach>& entries = MapModel.SightReach.entries;
  if (entries.empty()) entries.resize(kReachMemoEntries);
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(column)) << 48) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(row)) << 32) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(near_range)) << 16) |
                       static_cast<uint16_t>(range);
  const uint64_t mixed = (key ^ (key >> 29)) * 0x9E3779B97F4A7C15ULL;
  return entries[static_cast<size_t>(mixed >> 49) & (kReachMemoEntries - 1)];
}

bool SightReachHolds(const TSightReach& entry, int32_t column, int32_t row, int32_t near_range, int32_t range) {
  return entry.generation == MapModel.SightReach.generation && entry.column == column && entry.row == row &&
         entry.near_range == near_range && entry.range == range;
}

void ClearSightReachMemo() {
  std::vector<TSightReach>().swap(MapModel.SightReach.entries);
  ++MapModel.SightReach.generation;
}

}  // namespace map
