#include "map/model/sight_reach_memo.h"

#include "foundation/prefetch.h"
#include "map/model/map_grid.h"
#include "map/model/sight_prefetch.h"

namespace map {

void SightTerrainChanged() { ++MapModel.SightReach.generation; }

namespace {

constexpr size_t kSets = kReachMemoEntries / kReachMemoWays;

uint64_t PlaceKey(int32_t column, int32_t row, int32_t near_range, int32_t range) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(column)) << 48) |
         (static_cast<uint64_t>(static_cast<uint16_t>(row)) << 32) |
         (static_cast<uint64_t>(static_cast<uint16_t>(near_range)) << 16) | static_cast<uint16_t>(range);
}

size_t SetOf(uint64_t place) {
  const uint64_t mixed = (place ^ (place >> 29)) * 0x9E3779B97F4A7C15ULL;
  return static_cast<size_t>(mixed >> 40) & (kSets - 1);
}

// The way of the set whose key holds place in the current generation, or
// kReachMemoWays when none does.
size_t HeldWay(const TSightReachKeys& keys, uint64_t place, uint64_t generation) {
  for (size_t w = 0; w < kReachMemoWays; ++w)
    if (keys.generation[w] == generation && keys.place[w] == place) return w;
  return kReachMemoWays;
}

}  // namespace

TSightReach& SightReachEntry(int32_t column, int32_t row, int32_t near_range, int32_t range, bool& holds) {
  TSightReachMemo& memo = MapModel.SightReach;
  if (memo.entries.empty()) {
    memo.keys.resize(kSets);
    memo.entries.resize(kReachMemoEntries);
  }
  const uint64_t place = PlaceKey(column, row, near_range, range);
  const size_t set = SetOf(place);
  TSightReachKeys& keys = memo.keys[set];
  TSightReach* ways = &memo.entries[set * kReachMemoWays];
  // The ways' first lines (the one found is written and replayed, all are
  // compared when none is) fetched while the keys' line comes.
  for (size_t w = 0; w < kReachMemoWays; ++w) foundation::PrefetchLineForWrite(&ways[w]);
  size_t way = HeldWay(keys, place, memo.generation);
  holds = way < kReachMemoWays;
  if (!holds) {
    // The way used longest ago; it holds nothing while the new walk fills it.
    way = 0;
    for (size_t w = 1; w < kReachMemoWays; ++w)
      if (ways[w].used < ways[way].used) way = w;
    keys.generation[way] = 0;
  }
  TSightReach& entry = ways[way];
  if (holds) {
    // A replay reads the entry's rows from the start: ask for them all now.
    const auto* lines = reinterpret_cast<const char*>(&entry);
    for (size_t at = 64; at < sizeof(TSightReach); at += 64) foundation::PrefetchLine(lines + at);
  }
  entry.used = ++memo.uses;
  return entry;
}

void KeepSightReach(const TSightReach& entry, int32_t column, int32_t row, int32_t near_range, int32_t range) {
  TSightReachMemo& memo = MapModel.SightReach;
  const auto index = static_cast<size_t>(&entry - memo.entries.data());
  TSightReachKeys& keys = memo.keys[index / kReachMemoWays];
  keys.generation[index % kReachMemoWays] = memo.generation;
  keys.place[index % kReachMemoWays] = PlaceKey(column, row, near_range, range);
}

void PrefetchSightReach(int32_t column, int32_t row, int32_t near_range, int32_t range) {
  const TSightReachMemo& memo = MapModel.SightReach;
  if (memo.keys.empty()) return;
  foundation::PrefetchLine(&memo.keys[SetOf(PlaceKey(column, row, near_range, range))]);
}

const TSightReach* HeldSightReach(int32_t column, int32_t row, int32_t near_range, int32_t range) {
  const TSightReachMemo& memo = MapModel.SightReach;
  if (memo.keys.empty()) return nullptr;
  const uint64_t place = PlaceKey(column, row, near_range, range);
  const size_t set = SetOf(place);
  const size_t way = HeldWay(memo.keys[set], place, memo.generation);
  return way < kReachMemoWays ? &memo.entries[set * kReachMemoWays + way] : nullptr;
}

void ClearSightReachMemo() {
  decltype(TSightReachMemo::keys)().swap(MapModel.SightReach.keys);
  decltype(TSightReachMemo::entries)().swap(MapModel.SightReach.entries);
  ++MapModel.SightReach.generation;
}

}  // namespace map
