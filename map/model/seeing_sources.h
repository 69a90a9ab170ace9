// Seeing sources: cameras, timed reveals and lasting views that scripts and the
// world place on a hex for one side or for every side.
//
// A source serves its own side (1..8), or every side 1..8 when its side has bit 7
// set (a negative side). A lasting source (remaining ticks 0 or below) applies the
// shadowed ring walk with near range (range + 1) * 2 div 3; a timed source applies
// a plain disc of near sight and is counted down each tick, its sight taken away
// and the source freed when it reaches 0. Removing applies the same sight with
// the deltas negated, so the counters return to what they were.
//
// A source keeps one range for every side it serves: an upgraded source (lasting,
// mode 0) takes its sight away from every served side with the old range before
// it applies the new one, so the next refresh removes exactly what was applied.
// The list is kept newest first; it is world state (saved with the game, walked
// in list order).
#pragma once

#include <cstdint>
#include <functional>
#include <list>

namespace map {

// A place that sees for a side without a unit (a hidden camera, a revealed place).
struct TSeeingSource {
  int8_t side = 0;          // 1..8, or negative (bit 7) for every side 1..8
  int32_t x = 0;            // hex column and row
  int32_t y = 0;
  int32_t range = 0;
  int32_t remaining = 0;    // above 0: ticks left of a timed source
  uint8_t mode = 0;         // 0: the range follows upgrade 35
};

// The sources, newest first.
const std::list<TSeeingSource>& SeeingSources();
// Puts a source at the head of the list without applying its sight (the saved
// game's reader; the recomputation after loading applies it). A side above 8 is
// refused with ERangeError and the list is left as it was.
void AddSeeingSource(int32_t side, int32_t x, int32_t y, uint8_t mode, int32_t remaining, int32_t range);
// Adds a source at the head and applies it (same check).
void PlaceSeeingSource(int32_t side, int32_t x, int32_t y, int32_t range, int32_t remaining, uint8_t mode);
// Removes the seeing sources of the side (-1 every side) at the hex and takes
// their sight away.
void RemoveSeeingSource(int32_t side, int32_t x, int32_t y);
// Counts the timed sources down; one reaching 0 loses its sight and is freed.
void TickSeeingSources();
// Every lasting source of mode 0 takes its range anew: the range of upgrade 35
// for a side it serves, which the rules give (range_of_side, the last served
// side's counts).
void RefreshUpgradedSources(const std::function<int32_t(int32_t side)>& range_of_side);
// The lasting sources 1..distance hexes from (column, row) take their sight away
// (add false) or apply it again (add true).
void ReapplySourcesNear(int32_t column, int32_t row, int32_t distance, bool add);
// Applies every source's sight (the recomputation).
void ApplyAllSeeingSources();
// Forgets and frees every source without touching the counters.
void ClearSeeingSources();

}  // namespace map
