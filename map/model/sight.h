// Visibility: the sight counters of the hexes and the objects, and the shadowed
// ring walk that fills them.
//
// Every hex has a signed counter per vision slot (0..8), kept in the map's dense
// sight planes (29 bits of a 32-bit word, TSightPlanes, map_grid.h) apart from its
// cell, so that a million near viewers fit on one hex: near sight
// adds 256, far sight 1, so a counter above 0 means the slot sees the hex and one of
// 256 or more means near sight. Every object holds a seen counter per slot: how
// many of its counted hexes the slot sees through its concealment value. Placing
// a unit adds its sight, removing it takes the same sight away, so the counters
// are always the sum of all current sight; the world's placing code
// (simulation/unit_sight.h) applies it. A walk over a hex whose update changes
// only its counter (the hex settled, or its counter below 0 before and after)
// writes the plane alone and leaves the cell unread.
//
// The ring walk (ApplySight) goes outward ring by ring from the viewer (at most
// the rings the tables hold, map/model/sight_tables.h) and keeps, for 120 sectors
// of three degrees, the steepest obstruction met so far (a slope times 1000,
// saturated to a signed byte); a hex is reached when its top rises above the
// lowest obstruction of its sectors. The walk ends after the first ring in which
// no hex gained anything. Which hexes a walk reached is kept in the reach memo
// (sight_reach_memo.h): a later walk from the same hex with the same ranges, while
// the terrain is unchanged, goes over those hexes alone.
//
// The transitions of the counters drive everything the viewing side shows: the
// fog display of the map view (map/view/fog_display.h) follows them through the
// hooks of map_model_hooks.h. A hex of the displayed slot turning visible or
// unseen gets its display code (129 visible, 130 explored, 132 never seen), its
// ground nodes redrawn and the fog objects told; an object whose seen counter
// turns 1 or 0 makes or drops a fog object or calls out an exclamation. Only the
// counters, the explored bits, the last-seen kinds, the see areas and the seen
// counters are world state, and all of them live here; they never depend on the
// viewing side, the fog switch (SeeAll) or a drawn frame, and nothing here draws
// a random number.
//
// The vision slot table FogSides maps each side to the slot whose counters it
// writes; sides that share their vision map to one slot. See areas (numbered
// 1..255 on the hexes) are found by people of class 4 per slot.
#pragma once

#include <array>
#include <cstdint>

#include "map/model/map_grid.h"
#include "simulation/objects/object_table.h"

namespace map {

constexpr int32_t kNearSight = 256;
constexpr int32_t kLastingOffset = -16384;  // kept by RecomputeSight below -8192

// The explored bit of each slot in a hex's explored byte (slot 0 has none).
inline constexpr std::array<uint8_t, kVisionSlots> ExploredBit{0, 2, 4, 8, 16, 32, 64, 128, 1};

// --- Vision slots -----------------------------------------------------------------------
// MapModel.FogSides[side] is the slot the side writes.
// Sets one entry; a side or slot outside 0..8 is refused with ERangeError naming
// both, and the table is left as it was.
void SetFogSide(int32_t side, int32_t slot);
// The slot of a side; a side outside 0..8 answers itself (never a valid slot).
int32_t FogSideOf(int32_t side);
void ResetFogSides();

// --- See areas (TSeeArea: map_grid.h) ------------------------------------------------------
// Area 1..255; a number outside or a level outside 0..2 is refused with
// ERangeError and nothing changes. Defining an area clears its found flags.
void SetSeeArea(int32_t number, int32_t level);
void SetSeeAreaFound(int32_t number, int32_t slot, bool found);
// The area, nil for a number outside 1..255.
const TSeeArea* SeeArea(int32_t number);
// Puts a hex into see area 0..255 (0 none); a hex off the map or a bad number is
// refused with ERangeError.
void SetHexSeeArea(int32_t column, int32_t row, int32_t number);
void ClearSeeAreas();

// Whether the hex stops sight beyond it, seen from ring `ring` of a viewer: an
// environment object that is an obstacle (from ring 3 on) or a building that blocks.
bool HexBlocksSight(const THexCell& cell, int32_t ring);

// --- Counters and the ring walk -----------------------------------------------------------
// The slot's counter of a hex of the current map (a hex of the map's rows, a slot
// 0..8), kept in the map's sight planes (TSightPlanes, map_grid.h).
inline int32_t SightCounter(int32_t column, int32_t row, int32_t slot) {
  return MapModel.SightPlanes.words[static_cast<size_t>(slot)][row * kHexRowCells + column] >> kSightStateBits;
}
// The counter of a cell of the current map.
inline int32_t SightCounter(const THexCell& cell, int32_t slot) {
  return MapModel.SightPlanes.words[static_cast<size_t>(slot)][cell.plane_index] >> kSightStateBits;
}
// A counter to write (setting up a world by hand, tests): reads as the counter;
// a value written counts as the sum of all sight from then on, and the walks
// visit the hex's cell again for the slot (MutableSightCounter writes the kind
// the walks owed the hex first).
class TSightCounterRef {
 public:
  explicit TSightCounterRef(int32_t& word) : word_(word) {}
  operator int32_t() const { return word_ >> kSightStateBits; }
  TSightCounterRef& operator=(int32_t counter) {
    word_ = static_cast<int32_t>(static_cast<uint32_t>(counter) << kSightStateBits);
    return *this;
  }
  TSightCounterRef& operator=(const TSightCounterRef& other) { return *this = static_cast<int32_t>(other); }
  TSightCounterRef& operator+=(int32_t delta) { return *this = static_cast<int32_t>(*this) + delta; }

 private:
  int32_t& word_;
};
TSightCounterRef MutableSightCounter(int32_t column, int32_t row, int32_t slot);
// The hex's counters of all slots, slot 0 first.
inline std::array<int32_t, kVisionSlots> SightCounters(int32_t column, int32_t row) {
  std::array<int32_t, kVisionSlots> all;
  for (int32_t s = 0; s < kVisionSlots; ++s) all[static_cast<size_t>(s)] = SightCounter(column, row, s);
  return all;
}
// The slot's settled state of a hex (TSightPlanes, map_grid.h; tests).
inline int32_t SightSettledState(int32_t column, int32_t row, int32_t slot) {
  return MapModel.SightPlanes.words[static_cast<size_t>(slot)][row * kHexRowCells + column] & kSightStateMask;
}
// The hex's occupant is about to change (the placing code calls it for every
// occupant it writes, before writing it): every slot's last-seen kind that the
// walks owe the hex is written into the cell, and the walks mark the new
// occupant's kind again.
void HexOccupantChanged(THexCell& cell);
// The slot's last-seen kind of the hex: the occupant's kind (0 none, 255 never
// seen) that the last walk over it while the slot saw it marked. A walk may owe
// it to the cell (TSightPlanes, map_grid.h), so it is read here, not from the
// cell's seen_kind().
uint8_t LastSeenKind(const THexCell& cell, int32_t slot);
// The hex's last-seen kinds of all slots, slot 0 first.
inline std::array<uint8_t, kVisionSlots> LastSeenKinds(const THexCell& cell) {
  std::array<uint8_t, kVisionSlots> all;
  for (int32_t s = 0; s < kVisionSlots; ++s) all[static_cast<size_t>(s)] = LastSeenKind(cell, s);
  return all;
}
// Adds delta to one hex counter and runs the transitions; nothing off the map or
// for a slot outside 0..8. The walks visit the hex's cell again for the slot
// afterwards, so that its caller may change the hex's marks (scripts forget an
// explored bit this way).
void ApplyHexSight(int32_t column, int32_t row, int32_t slot, int32_t delta);
// The shadowed ring walk around (column, row); ranges in hexes, below -1 the
// terrain is ignored (absolute values taken). viewer may be nil (seeing sources).
void ApplySight(simulation::PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range,
                int32_t slot, int32_t far_delta, int32_t near_delta, int32_t detection_level);
// The same as ApplySight taking a viewer's sight away (deltas -1 and -256, no
// detection) and adding it again at once, in one walk that changes no counter:
// the counters and the objects' seen counters come out as they were, and the
// walk marks the hexes explored, their occupants' kinds last seen and the see
// areas found as the adding walk would. For the slot the fog display follows it
// runs both walks, so that the display hears every change as before.
void ReapplySight(simulation::PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range,
                  int32_t slot, int32_t detection_level);
// delta on the centre and every on-map hex of rings 1..range, in walk order, with
// no shadows and no height rule.
void SightDisc(int32_t column, int32_t row, int32_t range, int32_t delta, int32_t slot);
// The object counts for the slot once per counted hex of its footprint.
bool ObjectCountsHex(const simulation::TQMUnit& object, int32_t column, int32_t row);
// Marks the hex explored for the side's slot (once) and tells the display
// (hex_explored); a hex off the map or a side outside 0..8 changes nothing.
void RevealHexForSide(int32_t side, int32_t column, int32_t row);
// Explored bits, counters and last-seen kinds of every hex cleared (the start of
// ResetFogAndSight, map/view/fog_display.h).
void ClearHexSight();
// Explored bits or last-seen kinds were written by other code than the walks'
// (a hand-made world): the walks visit every hex's cell again. The kinds the
// walks owed are written into the cells first, so code that writes kinds by
// hand calls it before its writes too, or the owed kinds overwrite them.
void SightMarksWritten();
// The first step of RecomputeSight (simulation/unit_sight.h): every counter to 0
// (or the lasting offset when below -8192) and every seen counter of the objects
// and crates to 0.
void ResetSightCounters();
// f(column, row, cell) for every hex of the current map (none without a map).
template <class F>
void ForEachMapHex(F&& f) {
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r)
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      f(c, r, Hex(c, r));
}

// --- Notices -------------------------------------------------------------------------------
// What the local player hears of sight: an exclamation of the unit and a line of
// the message log at the hex (a language text), through the world's sound and
// session hooks (simulation/objects/simulation_objects_hooks.h).
void ExclaimSighting(simulation::PQMUnit unit, int32_t event);
void LogSightingAtHex(int32_t text, int32_t column, int32_t row);

// --- Module -------------------------------------------------------------------------------
// FogSides, see areas and seeing sources back to their start.
void ResetSight();

}  // namespace map
