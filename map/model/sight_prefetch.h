// Fetching ahead for the sight replays of objects stepped later in the same
// pass: the world step goes over the objects in a fixed order, and a walker's
// replay otherwise starts with its memo set's keys, its entry and the sight
// plane's lines of its area all out of the cache. The step asks for them in two
// stages a few objects before the replay. Neither stage changes any state (no
// use count, no entry, no counter): a fetch that turns out unused costs only
// the memory read.
#pragma once

#include <cstdint>

namespace map {

struct TSightReach;

// The memo's entry holding the walk from (column, row) with the ranges in the
// current generation, or null; it only reads the set's keys.
const TSightReach* HeldSightReach(int32_t column, int32_t row, int32_t near_range, int32_t range);

// The first stage: the key line of the memo set the walk from (column, row)
// with the ranges falls in.
void PrefetchSightReach(int32_t column, int32_t row, int32_t near_range, int32_t range);
// The second stage, once the key line is in: the lines of the entry holding
// that walk, if the memo holds it in the current generation, and the lines of
// slot's plane within range rings of (column, row).
void PrefetchSightReplay(int32_t column, int32_t row, int32_t near_range, int32_t range, int32_t slot);
// The hex's words in every slot's plane, which putting an occupant on it or
// taking one off reads and writes; nothing for a hex outside the planes.
void PrefetchHexPlanes(int32_t column, int32_t row);

}  // namespace map
