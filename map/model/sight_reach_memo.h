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
// Entries are kept in a table of fixed size, four places (ways) for each key, the
// one used longest ago taken for a new walk; the keys of a set's four ways share
// one cache line apart from the entries, so that a lookup reads one line before
// the entry it finds. The table is allocated at the first walk and freed by the
// module reset: a walk whose rings end beyond kReachMemoHexes hexes is not kept.
// The memo is no world state: a hit and a miss give the same counters and marks,
// and it is saved nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace map {

constexpr int32_t kReachMemoHexes = 1024;  // ring-table hexes an entry holds (rings 1..17)
constexpr int32_t kReachMemoRings = 17;    // the rings whose hexes all fit in an entry
static_assert(3 * kReachMemoRings * (kReachMemoRings + 1) <= kReachMemoHexes &&
              3 * (kReachMemoRings + 1) * (kReachMemoRings + 2) > kReachMemoHexes);
constexpr int32_t kReachMemoEntries = 32768;
constexpr int32_t kReachMemoWays = 4;

struct TSightReach {
  uint64_t used = 0;         // the memo's use count at its last use
  int32_t hexes = 0;         // ring-table hexes the walk went through, after the centre
  // Word w of both sets side by side, so that a replay reads one stretch of the
  // entry. Bit i of reached: the walk's delta reached hex 64 w + i of the ring
  // table; of near: that delta was the near one (the hex's distance, heights and
  // the ranges chose it, none of which changes within a generation).
  struct TWord {
    uint64_t reached = 0;
    uint64_t near = 0;
  };
  std::array<TWord, kReachMemoHexes / 64> words{};
};

// The keys of one set's ways: the generation an entry was made in (0: it holds
// nothing) and its place (column, row, near range and range, 16 bits each).
struct alignas(64) TSightReachKeys {
  std::array<uint64_t, kReachMemoWays> generation{};
  std::array<uint64_t, kReachMemoWays> place{};
};

struct TSightReachMemo {
  uint64_t generation = 1;
  std::vector<TSightReachKeys> keys;  // by set; empty until the first walk
  std::vector<TSightReach> entries;   // way w of set s at kReachMemoWays s + w
  uint64_t uses = 0;                  // lookups so far: the entries' ages
  int64_t replays = 0;                // walks replayed from an entry (a measure, nothing reads it)
};

// Tells the memo that heights, environment objects or blocking occupants changed:
// every walk from now on is walked anew.
void SightTerrainChanged();
// The entry holding the walk of the key in the current generation, or else the
// entry a new walk of the key is to be kept in, which then holds nothing until
// KeepSightReach (allocating the table at the first call); holds tells which.
TSightReach& SightReachEntry(int32_t column, int32_t row, int32_t near_range, int32_t range, bool& holds);
// The entry holds the walk of the key from now on, in the current generation.
void KeepSightReach(const TSightReach& entry, int32_t column, int32_t row, int32_t near_range, int32_t range);
// The table freed and the generation moved on (the module reset).
void ClearSightReachMemo();

}  // namespace map
