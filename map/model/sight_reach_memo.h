// The reach memo of the shadowed ring walk: which hexes a walk from a hex with
// given ranges reached, kept so that taking a viewer's sight away or putting it on
// again at the same hex replays that set instead of walking again.
//
// What the walk reaches depends only on the viewer's hex, its two ranges and the
// terrain around it (heights, the second heights, environment objects that are
// obstacles and buildings that block), never on the counters, the slot or the
// deltas. Every writer of that terrain calls SightTerrainChanged, which moves the
// memo's generation on; an entry is used only in the generation it was made in, so
// a replay gives exactly what a new walk would.
//
// Entries are kept in a table of fixed size, two places for each key (the one
// used longer ago taken for a new walk), allocated at the first walk and freed by
// the module reset: a walk whose rings end beyond kReachMemoHexes hexes is not
// kept. The memo is no world state: a hit and a miss
// give the same counters and marks, and it is saved nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace map {

constexpr int32_t kReachMemoHexes = 1024;  // ring-table hexes an entry holds (rings 1..17)
constexpr int32_t kReachMemoEntries = 32768;

struct TSightReach {
  uint64_t generation = 0;   // 0: never filled
  uint64_t used = 0;         // the memo's use count at its last use
  int16_t column = 0, row = 0;
  int16_t near_range = 0, range = 0;
  int32_t hexes = 0;         // ring-table hexes the walk went through, after the centre
  // Bit i: the walk's delta reached the i-th hex of the ring table.
  std::array<uint64_t, kReachMemoHexes / 64> reached{};
};

struct TSightReachMemo {
  uint64_t generation = 1;
  std::vector<TSightReach> entries;  // empty until the first walk
  uint64_t uses = 0;                 // lookups so far: the entries' ages
  int64_t replays = 0;               // walks replayed from an entry (a measure, nothing reads it)
};

// Tells the memo that heights, environment objects or blocking occupants changed:
// every walk from now on is walked anew.
void SightTerrainChanged();
// The entry holding the walk of the key in the current generation, or else the
// entry a new walk of the key is to be kept in (allocating the table at the
// first call); holds tells which.
TSightReach& SightReachEntry(int32_t column, int32_t row, int32_t near_range, int32_t range, bool& holds);
// The table freed and the generation moved on (the module reset).
void ClearSightReachMemo();

}  // namespace map
