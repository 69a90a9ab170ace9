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
// module reset: a walk whose rings end beyond kReachMemoRings is not kept. An
// entry is 576 bytes (the rows of rings 1..17, row by row so that a replay goes
// over the sight planes a row at a time), the table about 19 MB, on huge pages
// (huge_pages.h); a lookup asks for the entry's lines while it compares keys.
// The memo is no world state: a hit and a miss give the same counters and marks,
// and it is saved nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "map/model/huge_pages.h"

namespace map {

constexpr int32_t kReachMemoRings = 17;  // the rings an entry holds
constexpr int32_t kReachMemoHexes = 3 * kReachMemoRings * (kReachMemoRings + 1);  // their hexes (918)
constexpr int32_t kReachMemoRows = 2 * kReachMemoRings + 1;  // row offsets -17..17
constexpr int32_t kReachMemoEntries = 32768;
constexpr int32_t kReachMemoWays = 4;

struct alignas(64) TSightReach {
  uint64_t used = 0;         // the memo's use count at its last use
  int32_t hexes = 0;         // ring-table hexes the walk went through, after the centre
  // The walk's hexes row by row, so that a replay goes over the planes a row at
  // a time: rows[dr + kReachMemoRings] holds the hexes of row offset dr, bit
  // dc + kReachMemoRings of reached for the hex at column offset dc, which the
  // walk's delta reached, and of near when that delta was the near one (the hex's
  // distance, heights and the ranges chose it, none of which changes within a
  // generation). The centre's bit is never set: a replay does it first.
  struct TRow {
    uint64_t reached = 0;
    uint64_t near = 0;
  };
  std::array<TRow, kReachMemoRows> rows{};
};
static_assert(kReachMemoRows <= 64, "a row of an entry fits in a word");
static_assert(sizeof(TSightReach) == 576);

// The keys of one set's ways: the generation an entry was made in (0: it holds
// nothing) and its place (column, row, near range and range, 16 bits each).
struct alignas(64) TSightReachKeys {
  std::array<uint64_t, kReachMemoWays> generation{};
  std::array<uint64_t, kReachMemoWays> place{};
};

struct TSightReachMemo {
  uint64_t generation = 1;
  // By set, empty until the first walk; on huge pages (huge_pages.h).
  std::vector<TSightReachKeys, THugePageAllocator<TSightReachKeys>> keys;
  // Way w of set s at kReachMemoWays s + w.
  std::vector<TSightReach, THugePageAllocator<TSightReach>> entries;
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
