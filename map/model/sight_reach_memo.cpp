#include "map/model/sight_reach_memo.h"

#include "map/model/map_grid.h"

namespace map {

void SightTerrainChanged() { ++MapModel.SightReach.generation; }

namespace {

bool Holds(const TSightReach& entry, int32_t column, int32_t row, int32_t near_range, int32_t range) {
  return entry.generation == MapModel.SightReach.generation && entry.column == column && entry.row == row &&
         entry.near_range == near_range && entry.range == range;
}

}  // namespace

TSightReach& SightReachEntry(int32_t column, int32_t row, int32_t near_range, int32_t range, bool& holds) {
  TSightReachMemo& memo = MapModel.SightReach;
  if (memo.entries.empty()) memo.entries.resize(kReachMemoEntries);
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(column)) << 48) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(row)) << 32) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(near_range)) << 16) |
                       static_cast<uint16_t>(range);
  const uint64_t mixed = (key ^ (key >> 29)) * 0x9E3779B97F4A7C15ULL;
  const size_t set = static_cast<size_t>(mixed >> 40) & (kReachMemoEntries / 2 - 1);
  TSightReach& first = memo.entries[2 * set];
  TSightReach& second = memo.entries[2 * set + 1];
  TSightReach* entry = nullptr;
  holds = true;
  if (Holds(first, column, row, near_range, range)) {
    entry = &first;
  } else if (Holds(second, column, row, near_range, range)) {
    entry = &second;
  } else {
    holds = false;
    entry = first.used <= second.used ? &first : &second;
  }
  entry->used = ++memo.uses;
  return *entry;
}

void ClearSightReachMemo() {
  std::vector<TSightReach>().swap(MapModel.SightReach.entries);
  ++MapModel.SightReach.generation;
}

}  // namespace map
