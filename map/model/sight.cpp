#include "map/model/sight.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <emmintrin.h>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/prefetch.h"
#include "foundation/text/language_texts.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight_reach_memo.h"
#include "map/model/sight_prefetch.h"
#include "map/model/sight_tables.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"

namespace map {

using simulation::PQMUnit;
using simulation::TQMUnit;


namespace {

constexpr int32_t kSeeAreaFoundLevel1 = 24;
constexpr int32_t kSeeAreaText = 382;
constexpr int32_t kSeeAreaHintMs = 30000;

// The see areas, in the map model's owner record.
std::array<TSeeArea, kMaxSeeAreas + 1>& see_areas = MapModel.SeeAreas;

bool OnMap(int32_t column, int32_t row) {
  const TMapGrid* g = MapModel.CurrentMap;
  if (g == nullptr || row < g->first_row || row > g->last_row) return false;
  return column >= g->first_column[static_cast<size_t>(row)] && column <= g->last_column[static_cast<size_t>(row)];
}

// The slot whose changes the fog display follows, -1 when none.
int32_t DisplayedSlot() { return MapModelHooks.displayed_sight_slot ? MapModelHooks.displayed_sight_slot() : -1; }

// The object transition: the occupant's seen counter of the slot steps by +-1;
// the fog display hears of it when it follows the slot.
void ObjectTransition(TQMUnit& object, int32_t slot, int32_t column, int32_t row, bool had_mark, int32_t step,
                      bool shown) {
  if (!ObjectCountsHex(object, column, row)) return;
  uint8_t& seen = object.seen[static_cast<size_t>(slot)];
  seen = static_cast<uint8_t>(seen + step);
  if (shown && MapModelHooks.object_sight_changed)
    MapModelHooks.object_sight_changed(object, column, row, had_mark, step);
}

// Step d of the walk: a see area found by a viewer of detection level 1 or 2.
void DetectSeeArea(PQMUnit viewer, int32_t column, int32_t row, int32_t slot, int32_t level, bool reached) {
  const THexCell& cell = Hex(column, row);
  if (cell.see_area == 0) return;
  TSeeArea& area = see_areas[cell.see_area];
  if (area.level <= 0 || area.level > level || area.found[static_cast<size_t>(slot)] != 0) return;
  const PQMUnit building = simulation::is_building(cell.occupant) ? cell.occupant : nullptr;
  if (!reached && building == nullptr) return;
  if (building != nullptr) {
    const int32_t kind = simulation::building_definition(simulation::building_part(building)->druh).kind;
    // Mines stand on deposits: they are no find of a see area.
    if (FogSideOf(building->side) != slot || kind == simulation::kBuildingOilMine ||
        kind == simulation::kBuildingSiberiteMine)
      return;
  }
  area.found[static_cast<size_t>(slot)] = 1;
  if (viewer->side != foundation::GameTables.PlayerSide) return;
  ExclaimSighting(viewer, kSeeAreaFoundLevel1 + area.level - 1);
  if (session::SessionValues.current_tick > 0 && simulation::SimulationObjectsHooks.add_hint)
    simulation::SimulationObjectsHooks.add_hint(foundation::GetText(kSeeAreaText), kSeeAreaHintMs, 1, column, row);
  LogSightingAtHex(kSeeAreaText, column, row);
}

int8_t Saturated(int32_t slope) { return static_cast<int8_t>(std::clamp(slope, -128, 127)); }

}  // namespace

// --- Notices -------------------------------------------------------------------------------

void ExclaimSighting(PQMUnit unit, int32_t event) {
  if (simulation::SimulationObjectsHooks.unit_exclamation) simulation::SimulationObjectsHooks.unit_exclamation(6, unit, event, false, 0);
}

void LogSightingAtHex(int32_t text, int32_t column, int32_t row) {
  if (simulation::SimulationObjectsHooks.add_message_log)
    simulation::SimulationObjectsHooks.add_message_log(nullptr, foundation::GetText(text), 2, column, row, 2);
}

// --- Vision slots -------------------------------------------------------------------------

void SetFogSide(int32_t side, int32_t slot) {
  if (side < 0 || side >= kVisionSlots || slot < 0 || slot >= kVisionSlots)
    throw foundation::ERangeError("Vision slot " + std::to_string(slot) + " for side " + std::to_string(side) +
                                  " is outside 0..8");
  MapModel.FogSides[static_cast<size_t>(side)] = static_cast<uint8_t>(slot);
}

int32_t FogSideOf(int32_t side) {
  return side >= 0 && side < kVisionSlots ? MapModel.FogSides[static_cast<size_t>(side)] : side;
}

void ResetFogSides() {
  for (int32_t s = 0; s < kVisionSlots; ++s) MapModel.FogSides[static_cast<size_t>(s)] = static_cast<uint8_t>(s);
}

// --- See areas ----------------------------------------------------------------------------

void SetSeeArea(int32_t number, int32_t level) {
  if (number < 1 || number > kMaxSeeAreas || level < 0 || level > 2)
    throw foundation::ERangeError("See area " + std::to_string(number) + " with detection level " +
                                  std::to_string(level) + " is outside 1..255 / 0..2");
  see_areas[static_cast<size_t>(number)] = TSeeArea{static_cast<int8_t>(level), {}};
}

void SetSeeAreaFound(int32_t number, int32_t slot, bool found) {
  if (number < 1 || number > kMaxSeeAreas || slot < 0 || slot >= kVisionSlots)
    throw foundation::ERangeError("See area " + std::to_string(number) + " slot " + std::to_string(slot) +
                                  " is outside 1..255 / 0..8");
  see_areas[static_cast<size_t>(number)].found[static_cast<size_t>(slot)] = found ? 1 : 0;
}

const TSeeArea* SeeArea(int32_t number) {
  return number >= 1 && number <= kMaxSeeAreas ? &see_areas[static_cast<size_t>(number)] : nullptr;
}

void SetHexSeeArea(int32_t column, int32_t row, int32_t number) {
  if (!OnMap(column, row) || number < 0 || number > kMaxSeeAreas)
    throw foundation::ERangeError("See area " + std::to_string(number) + " for hex " + std::to_string(column) + "," +
                                  std::to_string(row) + " is refused");
  Hex(column, row).see_area = static_cast<uint8_t>(number);
}

void ClearSeeAreas() { see_areas.fill(TSeeArea{}); }

// --- Counters -----------------------------------------------------------------------------

bool ObjectCountsHex(const TQMUnit& object, int32_t column, int32_t row) {
  const bool main_hex = object.x == column && object.y == row;
  switch (object.footprint) {
    case 1:
      return main_hex;
    case 3:
    case 4:
      for (const int32_t turn : {2, 3, 4}) {
        const int32_t d = WrapHexDir(object.dir + turn);
        if (object.x + HexDirCol[static_cast<size_t>(d)] == column && object.y + HexDirRow[static_cast<size_t>(d)] == row)
          return false;
      }
      return true;
    default:
      return true;
  }
}

namespace {

// The place of a hex in the sight planes.
size_t PlaceOf(int32_t column, int32_t row) { return static_cast<size_t>(row * kHexRowCells + column); }

// The settled states in the planes' words (TSightPlanes, map_grid.h). Other
// than 0 the hex is explored for the slot, and it is marked with the kind of
// what stands on it, nothing (1) or its occupant (2); or its occupant changed
// since (3); or its occupant's kind is owed to the cell (4, one more than 3).
constexpr int32_t kSettledEmpty = 1;
constexpr int32_t kSettledOccupied = 2;
constexpr int32_t kSettledStale = 3;
constexpr int32_t kSettledOwed = 4;
static_assert(kSettledOwed == kSettledStale + 1 && kSettledOwed <= kSightStateMask);
// A counter from which no concealment (0..255) hides an occupant.
constexpr int32_t kAboveConcealment = 256;

// A counter or a delta as it stands in a word, and a word's counter and state.
constexpr int32_t WordOf(int32_t counter) {
  return static_cast<int32_t>(static_cast<uint32_t>(counter) << kSightStateBits);
}
constexpr int32_t CounterOf(int32_t word) { return word >> kSightStateBits; }
constexpr int32_t StateOf(int32_t word) { return word & kSightStateMask; }
inline void SetState(int32_t& word, int32_t state) { word = (word & ~kSightStateMask) | state; }

// The replays go over a row of the planes kLaneHexes hexes at a time in SSE2
// vectors of four lanes, a hex a lane (TLanes: the first four, then the next).
// A group may reach past the row's last hex, up to the planes' tail
// (kSightPlaneTail): its lanes are read and written back as they were.
constexpr int32_t kLaneHexes = 8;
constexpr uint32_t kLaneBits = (1u << kLaneHexes) - 1;
static_assert(kLaneHexes <= kSightPlaneTail);
struct TLanes {
  __m128i low, high;
};
// All ones in the lanes whose bit of bits (0..7) is set.
[[gnu::always_inline]] inline TLanes LaneMasks(uint32_t bits) {
  const __m128i all = _mm_set1_epi32(static_cast<int32_t>(bits));
  const __m128i low = _mm_setr_epi32(1, 2, 4, 8), high = _mm_setr_epi32(16, 32, 64, 128);
  return {_mm_cmpeq_epi32(_mm_and_si128(all, low), low), _mm_cmpeq_epi32(_mm_and_si128(all, high), high)};
}
// The words of the group's hexes from place on, a lane each.
[[gnu::always_inline]] inline TLanes WordLanes(const int32_t* words) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4))};
}
// The bits (0..7) of the lanes whose sign is set.
[[gnu::always_inline]] inline uint32_t LaneSigns(__m128i low, __m128i high) {
  return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(low)) |
                               (_mm_movemask_ps(_mm_castsi128_ps(high)) << 4));
}

// The kind a walk marks as last seen for the cell's occupant, 0 for none.
uint8_t OccupantKind(const THexCell& cell) { return cell.occupant != nullptr ? cell.occupant->kind : 0; }

// Marks the occupant's kind (0 for none) as the slot's last-seen kind of the
// cell and settles the hex with it.
[[gnu::always_inline]] inline void MarkOccupantKind(THexCell& cell, int32_t& word, size_t slot) {
  cell.seen_kind(slot) = OccupantKind(cell);
  SetState(word, cell.occupant != nullptr ? kSettledOccupied : kSettledEmpty);
}

// Writes the kind the walks owe the cell, if they owe one: the hex is then
// settled as written.
[[gnu::always_inline]] inline void PayOwedKind(THexCell& cell, int32_t& word, size_t slot) {
  if (StateOf(word) == kSettledOwed) MarkOccupantKind(cell, word, slot);
}

// The hexes of the displayed slot that turned seen or unseen during a walk,
// handed to the display (hexes_turned) in runs: before an object's transition
// of the slot, before a see area is found, when the run is full and when the
// walk ends. The hooks hear every change in the order it happened, and a walk
// calls the display once a run instead of once a hex. (The display never changes
// what the walk reads: the counters, the settled states, the heights and the
// occupants.)
class TTurnRun {
 public:
  [[gnu::always_inline]] void Add(int32_t column, int32_t row, bool seen) {
    turns_[static_cast<size_t>(count_++)] = {static_cast<int16_t>(column), static_cast<int16_t>(row), seen};
    if (count_ == kRunHexes) Flush();
  }
  void Flush() {
    if (count_ == 0) return;
    const int32_t count = count_;
    count_ = 0;
    if (MapModelHooks.hexes_turned) MapModelHooks.hexes_turned(turns_.data(), count);
  }

 private:
  static constexpr int32_t kRunHexes = 256;
  std::array<THexTurn, kRunHexes> turns_;
  int32_t count_ = 0;
};

// A hex of the displayed slot turned: into the walk's run, or told at once
// without one.
[[gnu::always_inline]] inline void HexTurned(TTurnRun* run, int32_t column, int32_t row, bool seen) {
  if (run != nullptr) {
    run->Add(column, row, seen);
    return;
  }
  const THexTurn turn{static_cast<int16_t>(column), static_cast<int16_t>(row), seen};
  if (MapModelHooks.hexes_turned) MapModelHooks.hexes_turned(&turn, 1);
}

// ApplyHexSight on a hex known to be on the map, its cell and word given;
// shown is whether the fog display follows the slot, run the walk's run of
// turned hexes (nil: each is told at once). Inlined into the walks,
// whose loops it is. The hex is settled for the slot when it ends seen
// (explored and its kind marked) with the occupant it started with; a kind
// owed stays owed while the hex is unseen (a hook changing the occupant pays
// it, HexOccupantChanged). A hex settled empty has no occupant (a new one
// makes it stale first) and its marks are where the step writes them, in the
// mark planes: its cell is not read.
[[gnu::always_inline]] inline void ApplyCellSight(THexCell& cell, int32_t& word, int32_t column, int32_t row,
                                                  int32_t slot, int32_t delta, bool shown,
                                                  TTurnRun* run = nullptr) {
  const auto s = static_cast<size_t>(slot);
  const THexMarks& marks = MapModel.HexMarks;
  const size_t place = PlaceOf(column, row);
  const bool settled_empty = StateOf(word) == kSettledEmpty;
  const PQMUnit occupant = settled_empty ? nullptr : cell.occupant;
  const bool seen_before = occupant != nullptr && occupant->hiding < CounterOf(word);
  word += WordOf(delta);
  const int32_t counter = CounterOf(word);
  if (counter >= 0) marks.explored[place] |= ExploredBit[s];
  // The occupant's seen counter steps when the counter passes its concealment.
  const bool transition = occupant != nullptr && (occupant->hiding < counter) != seen_before;
  // The hexes turned before this one are heard first: they may take a fog
  // object's mark off this hex.
  if (shown && run != nullptr && transition) run->Flush();
  const bool had_mark = transition && marks.fog_object_mark[place] != 0;
  if (shown) {
    if (counter > 0 && delta >= counter) {
      HexTurned(run, column, row, true);
    } else if (counter == 0) {
      HexTurned(run, column, row, false);
    }
  }
  if (occupant == nullptr) {
    if (counter >= 1) {
      marks.seen_kind[s][place] = 0;
      // A hook may have put an occupant on the hex meanwhile (which made a
      // settled hex stale).
      if (!settled_empty && cell.occupant == nullptr) SetState(word, kSettledEmpty);
    }
    return;
  }
  // The occupant is read again: the fog objects never take it off the hex.
  if (transition) {
    // The display hears this hex's turn before the object's change.
    if (shown && run != nullptr) run->Flush();
    ObjectTransition(*occupant, slot, column, row, had_mark, seen_before ? -1 : 1, shown);
  }
  if (counter >= 1) {
    marks.seen_kind[s][place] = occupant->kind;
    if (cell.occupant == occupant) SetState(word, kSettledOccupied);
  }
}

// Whether every hex of ring n around (column, row) lies on the map: the rows
// row-n..row+n exist and span the columns column-n..column+n.
bool RingOnMap(int32_t column, int32_t row, int32_t n) {
  const TMapGrid& g = *MapModel.CurrentMap;
  if (row - n < g.first_row || row + n > g.last_row) return false;
  for (int32_t r = row - n; r <= row + n; ++r)
    if (g.first_column[static_cast<size_t>(r)] > column - n || g.last_column[static_cast<size_t>(r)] < column + n)
      return false;
  return true;
}

constexpr int32_t kCellRingsAhead = 3;
constexpr int32_t kOccupantRingsAhead = 2;
static_assert(kOccupantRingsAhead < kCellRingsAhead);

// Fetches the cells of ring n ahead of the walk (the line of the cell's start,
// which holds all the walk reads and writes) and the slot's words of the ring.
void PrefetchRing(int32_t column, int32_t row, int32_t n, bool inside, size_t slot) {
  const int32_t* words = MapModel.SightPlanes.words[slot];
  for (const TRingHex& h : RingHexes(n)) {
    const int32_t c = column + h.dc, r = row + h.dr;
    if (!inside && !OnMap(c, r)) continue;
    foundation::PrefetchLineForWrite(&Hex(c, r));
    const int32_t place = r * kHexRowCells + c;
    foundation::PrefetchLineForWrite(words + place);
  }
}

// Fetches the records of the ring's occupants (their kind, concealment and seen
// counter are read by the walk).
void PrefetchOccupants(int32_t column, int32_t row, int32_t n, bool inside, size_t slot) {
  for (const TRingHex& h : RingHexes(n)) {
    const int32_t c = column + h.dc, r = row + h.dr;
    if (!inside && !OnMap(c, r)) continue;
    const PQMUnit occupant = Hex(c, r).occupant;
    if (occupant == nullptr) continue;
    foundation::PrefetchLine(&occupant->kind);
    foundation::PrefetchLine(&occupant->hiding);
    foundation::PrefetchLineForWrite(&occupant->seen[slot]);
  }
}

}  // namespace

void HexOccupantChanged(THexCell& cell) {
  if (MapModel.SightPlanes.words[0] == nullptr) return;
  for (size_t s = 0; s < kVisionSlots; ++s) {
    int32_t& word = MapModel.SightPlanes.words[s][cell.plane_index];
    if (StateOf(word) == 0) continue;
    PayOwedKind(cell, word, s);
    SetState(word, kSettledStale);
  }
}

TSightCounterRef MutableSightCounter(int32_t column, int32_t row, int32_t slot) {
  const auto s = static_cast<size_t>(slot);
  int32_t& word = MapModel.SightPlanes.words[s][PlaceOf(column, row)];
  // A write clears the state: what the walks owed goes into the cell first.
  PayOwedKind(Hex(column, row), word, s);
  return TSightCounterRef(word);
}

uint8_t LastSeenKind(const THexCell& cell, int32_t slot) {
  const auto s = static_cast<size_t>(slot);
  const int32_t* words = MapModel.SightPlanes.words[s];
  if (words != nullptr && StateOf(words[cell.plane_index]) == kSettledOwed) return OccupantKind(cell);
  return cell.seen_kind(s);
}

void ApplyHexSight(int32_t column, int32_t row, int32_t slot, int32_t delta) {
  if (slot < 0 || slot >= kVisionSlots || !OnMap(column, row)) return;
  const auto s = static_cast<size_t>(slot);
  const size_t place = PlaceOf(column, row);
  int32_t& word = MapModel.SightPlanes.words[s][place];
  THexCell& cell = Hex(column, row);
  PayOwedKind(cell, word, s);  // the state is cleared below
  ApplyCellSight(cell, word, column, row, slot, delta, slot == DisplayedSlot());
  SetState(word, 0);
}

bool HexBlocksSight(const THexCell& cell, int32_t ring) {
  if (cell.environment_object != nullptr && ring > 2) {
    const uint8_t type = cell.environment_object->type;
    if (type < simulation::Definitions.def_enviroments.types.size() && simulation::Definitions.def_enviroments.types[type].obstacle != 0)
      return true;
  }
  return simulation::is_building(cell.occupant) &&
         simulation::building_definition(simulation::building_part(cell.occupant)->druh).not_obstacle != 0;
}

namespace {

// Marks what adding sight to a hex marks, for a hex whose counter already holds
// it: explored from 0 on, the occupant's kind as last seen from 1 on; settles the
// hex when it is seen without an occupant.
void MarkCellSeen(THexCell& cell, int32_t& word, size_t slot) {
  const int32_t counter = CounterOf(word);
  if (counter >= 0) cell.explored() |= ExploredBit[slot];
  if (counter >= 1) MarkOccupantKind(cell, word, slot);
}

// The last ring holding a hex within distance of its centre: no hex of a later
// ring is nearer. Built once from the ring table: the nearest hex of every ring
// from n outward.
// A constant cache.
int32_t LastRingWithin(int64_t distance) {
  static const std::array<int32_t, kSightRings + 2> nearest_from = [] {
    std::array<int32_t, kSightRings + 2> nearest{};
    nearest[kSightRings + 1] = INT32_MAX;
    for (int32_t n = kSightRings; n >= 1; --n) {
      int32_t m = nearest[static_cast<size_t>(n + 1)];
      for (const TRingHex& h : RingHexes(n)) m = std::min<int32_t>(m, h.distance);
      nearest[static_cast<size_t>(n)] = m;
    }
    return nearest;
  }();
  int32_t n = 0;
  while (n < kSightRings && nearest_from[static_cast<size_t>(n + 1)] <= distance) ++n;
  return n;
}

// The world distances within which a walk gives the near and the far delta
// (before the height bonus).
struct TSightReaches {
  int64_t near_reach;
  int64_t reach;
};
TSightReaches ReachesOf(int32_t near_range, int32_t range) {
  int64_t near_reach = near_range, reach = range;
  if (range < -1) {  // terrain ignored: the absolute values
    near_reach = near_reach < 0 ? -near_reach : near_reach;
    reach = -reach;
  }
  return {near_reach * kHexWorldWidth, reach * kHexWorldWidth};
}

// The shadowed ring walk: apply(cell, column, row, delta) on every hex reached
// with a delta other than 0, in walk order, the centre first. With a memo entry
// given, the walk writes into it which hexes it reached (both deltas must be other
// than 0, so that a hex is reached whatever they are).
template <class Apply>
void WalkSight(PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range, int32_t slot,
               int32_t far_delta, int32_t near_delta, int32_t detection_level, TSightReach* memo, Apply&& apply) {
  const bool ignore_terrain = range < -1;
  const auto [near_reach, reach] = ReachesOf(near_range, range);
  const int32_t viewer_level = Hex(column, row).height_level;
  const int32_t eye = viewer_level + 8;
  // A hex farther than both reaches with the largest height bonus (the viewer's
  // level) gets no delta: the walk would end at the first ring of such hexes
  // having gained nothing, so it stops before it and fetches nothing beyond it.
  const int32_t last_ring =
      LastRingWithin(std::max(near_reach + 12 * viewer_level + 15, reach + 24 * viewer_level + 30));
  apply(Hex(column, row), column, row, near_delta);
  std::array<int8_t, kSightSectors> shadow;
  shadow.fill(-128);
  const bool detect = detection_level > 0 && viewer != nullptr;
  const auto s = static_cast<size_t>(slot);
  if (memo != nullptr) memo->rows.fill({});
  int32_t walked_rings = last_ring;
  // The cells are fetched kCellRingsAhead rings ahead of the walk, the occupant
  // records (whose cells arrived meanwhile) kOccupantRingsAhead rings ahead.
  // ring_inside[n]: ring n and every ring inside it lie wholly on the map, so
  // their hexes need no test.
  std::array<bool, kSightRings + 1> ring_inside{};
  ring_inside[0] = true;
  for (int32_t n = 1; n <= last_ring && n <= kCellRingsAhead; ++n) {
    ring_inside[static_cast<size_t>(n)] = ring_inside[static_cast<size_t>(n - 1)] && RingOnMap(column, row, n);
    PrefetchRing(column, row, n, ring_inside[static_cast<size_t>(n)], s);
  }
  for (int32_t n = 1; n <= last_ring && n <= kOccupantRingsAhead; ++n)
    PrefetchOccupants(column, row, n, ring_inside[static_cast<size_t>(n)], s);
  for (int32_t n = 1; n <= last_ring; ++n) {
    bool gained = false;
    if (const int32_t ahead = n + kCellRingsAhead; ahead <= last_ring) {
      ring_inside[static_cast<size_t>(ahead)] =
          ring_inside[static_cast<size_t>(ahead - 1)] && RingOnMap(column, row, ahead);
      PrefetchRing(column, row, ahead, ring_inside[static_cast<size_t>(ahead)], s);
    }
    if (const int32_t ahead = n + kOccupantRingsAhead; ahead <= last_ring)
      PrefetchOccupants(column, row, ahead, ring_inside[static_cast<size_t>(ahead)], s);
    const std::span<const TRingHex> ring = RingHexes(n);
    const bool inside = ring_inside[static_cast<size_t>(n)];
    // The memo holds rings 1..kReachMemoRings; a walk going farther is not kept.
    const bool keep = memo != nullptr && n <= kReachMemoRings;
    for (const TRingHex& h : ring) {
      const int32_t c = column + h.dc, r = row + h.dr;
      if (!inside && !OnMap(c, r)) continue;
      THexCell& cell = Hex(c, r);
      const int32_t dist = h.distance;
      bool reached = true;
      if (!ignore_terrain) {
        const int32_t top = std::max<int32_t>(cell.height_level, cell.height_level2);
        const int32_t target = DivideByDistance((top + 8 - eye) * 1000, h.reciprocal);
        int8_t lowest = 127;
        if (h.sectors != 0) {
          // Only a hex holding something can block; most hold nothing.
          const bool blocks =
              (cell.environment_object != nullptr || cell.occupant != nullptr) && HexBlocksSight(cell, n);
          const int8_t block =
              blocks ? int8_t{127} : Saturated(DivideByDistance((cell.height_level - eye) * 1000, h.reciprocal));
          // The hex's sectors, split where they pass sector 119 to 0. Raising a
          // sector to the saturated block is the same as raising it to the block.
          const size_t first = h.first_sector;
          const size_t upto = std::min<size_t>(first + h.sectors, kSightSectors);
          for (size_t i = first; i < upto; ++i) {
            lowest = std::min(lowest, shadow[i]);
            shadow[i] = std::max(shadow[i], block);
          }
          const size_t wrapped = first + h.sectors - upto;
          for (size_t i = 0; i < wrapped; ++i) {
            lowest = std::min(lowest, shadow[i]);
            shadow[i] = std::max(shadow[i], block);
          }
        } else {
          // A hex narrower than a sector lies inside the sector of its centre: it is
          // tested against it but shadows nothing, so far rings have no holes.
          lowest = shadow[h.first_sector];
        }
        reached = target > lowest;
      }
      const int32_t height_bonus = std::max(0, viewer_level - cell.height_level);
      int32_t delta = 0;
      if (near_reach + 12 * height_bonus + 15 >= dist) {
        delta = near_delta;
      } else if (reach + 24 * height_bonus + 30 >= dist) {
        delta = far_delta;
      }
      if (reached && delta != 0) {
        apply(cell, c, r, delta);
        gained = true;
        if (keep) {
          TSightReach::TRow& memo_row = memo->rows[static_cast<size_t>(h.dr + kReachMemoRings)];
          const uint64_t bit = uint64_t{1} << (h.dc + kReachMemoRings);
          memo_row.reached |= bit;
          if (near_reach + 12 * height_bonus + 15 >= dist) memo_row.near |= bit;
        }
      }
      if (detect && delta > 0) {
        apply.Flush();  // a find is called out after the hexes turned before it
        DetectSeeArea(viewer, c, r, slot, detection_level, reached);
      }
    }
    if (!gained) {
      walked_rings = n;
      break;
    }
  }
  if (memo == nullptr) return;
  const int32_t hexes = 3 * walked_rings * (walked_rings + 1);
  if (hexes > kReachMemoHexes) return;  // the entry stays empty
  memo->hexes = hexes;
  KeepSightReach(*memo, column, row, near_range, range);
}

// The rings whose hexes number hexes: 3 n (n + 1) of them.
int32_t RingsOfHexes(int32_t hexes) {
  int32_t n = 0;
  while (3 * n * (n + 1) < hexes) ++n;
  return n;
}

// The walk's hexes again from its memo entry, the centre first, each with the
// delta the walk gave it. Every hex whose update touches its counter alone
// (apply.Quick) is done in the slot's dense plane; the cells of the others are
// fetched ahead and handed to apply.Slow(cell, column, row, delta). When apply
// keeps the walk order (a slot the fog display follows, whose hooks hear the
// hexes one by one) every hex comes in walk order. Otherwise the entry's rows
// are gone over kLaneHexes hexes at a time (apply.QuickLanes), the quick hexes
// first, then the others row by row: each changes its own hex's word (counter
// and settled state), marks and its occupant's seen counter by one, which no other
// hex's update reads, so that any order gives the same.
template <class Apply>
void ReplaySight(const TSightReach& memo, int32_t column, int32_t row, int32_t far_delta, int32_t near_delta,
                 Apply&& apply) {
  constexpr bool kInOrder = std::remove_cvref_t<Apply>::kInOrder;
  const int32_t rings = std::min<int32_t>(kReachMemoRings, RingsOfHexes(memo.hexes));
  // The planes' lines of the reached hexes of row offset dr, which lie on the
  // map between the row's first and last reached hex.
  const auto fetch_row = [&](int32_t dr) {
    if constexpr (std::remove_cvref_t<Apply>::kAreaAskedFor) return;
    const uint64_t reached = memo.rows[static_cast<size_t>(dr + kReachMemoRings)].reached;
    if (reached == 0) return;
    const int32_t lo = __builtin_ctzll(reached), hi = 63 - __builtin_clzll(reached);
    apply.Prefetch(PlaceOf(column + lo - kReachMemoRings, row + dr), static_cast<size_t>(hi - lo + 1));
  };
  // Rows are fetched kRowsAhead ahead of their replay in row order, the first
  // ones while the centre is done.
  constexpr int32_t kRowsAhead = 12;
  if constexpr (!kInOrder) {
    for (int32_t dr = -rings; dr < -rings + kRowsAhead && dr <= rings; ++dr) fetch_row(dr);
  }
  apply(Hex(column, row), column, row, near_delta);
  // In walk order the cells kCellsAhead hexes ahead of their use are fetched,
  // and the occupants' records kOccupantsAhead hexes ahead; in row order every
  // cell as its hex is kept, and every occupant's record before the first use.
  constexpr size_t kCellsAhead = kInOrder ? 12 : 0, kOccupantsAhead = 6;
  // The column's cell in each row the entry's rings span (a reached hex lies on
  // the map, so rows off it are never read).
  std::array<THexCell*, kReachMemoRows> rows;
  const TMapGrid& grid = *MapModel.CurrentMap;
  for (int32_t dr = -kReachMemoRings; dr <= kReachMemoRings; ++dr) {
    const int32_t r = row + dr;
    rows[static_cast<size_t>(dr + kReachMemoRings)] =
        r >= grid.first_row && r <= grid.last_row ? MapModel.HexRows[r] + column : nullptr;
  }
  const auto centre = static_cast<ptrdiff_t>(PlaceOf(column, row));
  struct TKept {
    THexCell* cell;
    int8_t dc, dr;
    int32_t delta;
  };
  std::array<TKept, kReachMemoHexes> kept;
  size_t count = 0;
  // A hex whose update needs its cell, kept for the loop below.
  const auto keep = [&](int32_t dc, int32_t dr, int32_t delta) {
    THexCell* cell = rows[static_cast<size_t>(dr + kReachMemoRings)] + dc;
    kept[count] = {cell, static_cast<int8_t>(dc), static_cast<int8_t>(dr), delta};
    // Those the loop below does not fetch.
    if (!kInOrder || (count < kCellsAhead && apply.NeedsCell(static_cast<size_t>(centre + dr * kHexRowCells + dc))))
      foundation::PrefetchLineForWrite(cell);
    ++count;
  };
  if constexpr (kInOrder) {
    const TRingHex* hexes = RingHexes(1).data();
    for (int32_t i = 0; i < memo.hexes; ++i) {
      const TRingHex& h = hexes[i];
      const TSightReach::TRow& r = memo.rows[static_cast<size_t>(h.dr + kReachMemoRings)];
      const uint64_t bit = uint64_t{1} << (h.dc + kReachMemoRings);
      if ((r.reached & bit) != 0) keep(h.dc, h.dr, (r.near & bit) != 0 ? near_delta : far_delta);
    }
  } else {
    for (int32_t dr = -rings; dr <= rings; ++dr) {
      if (dr + kRowsAhead <= rings) fetch_row(dr + kRowsAhead);
      const TSightReach::TRow& r = memo.rows[static_cast<size_t>(dr + kReachMemoRings)];
      if (r.reached == 0) continue;
      const int32_t lo = __builtin_ctzll(r.reached), hi = 63 - __builtin_clzll(r.reached);
      // The place of bit 0 of the row's words (column offset -kReachMemoRings);
      // only places from bit lo on are touched.
      const ptrdiff_t base = centre + dr * kHexRowCells - kReachMemoRings;
      for (int32_t k = lo; k <= hi; k += kLaneHexes) {
        const auto reached = static_cast<uint32_t>(r.reached >> k) & kLaneBits;
        if (reached == 0) continue;
        const auto near = static_cast<uint32_t>(r.near >> k) & kLaneBits;
        for (uint32_t slow = apply.QuickLanes(static_cast<size_t>(base + k), reached, near, far_delta, near_delta);
             slow != 0; slow &= slow - 1) {
          const int32_t lane = __builtin_ctz(slow);
          keep(k + lane - kReachMemoRings, dr, (near >> lane) & 1 ? near_delta : far_delta);
        }
      }
    }
  }
  if constexpr (!kInOrder) {
    // The cells were asked for as they were kept, so their loads overlap.
    for (size_t i = 0; i < count; ++i) {
      if (const PQMUnit occupant = kept[i].cell->occupant) {
        foundation::PrefetchLine(&occupant->kind);
        foundation::PrefetchLine(&occupant->hiding);
      }
    }
  }
  // The place of a kept hex in the planes.
  const auto place_of = [&](const TKept& h) { return static_cast<size_t>(centre + h.dr * kHexRowCells + h.dc); };
  for (size_t i = 0; i < count; ++i) {
    // In walk order only the cells a step will read are fetched (a hex settled
    // empty needs none).
    if (kInOrder && i + kCellsAhead < count && apply.NeedsCell(place_of(kept[i + kCellsAhead])))
      foundation::PrefetchLineForWrite(kept[i + kCellsAhead].cell);
    if (kInOrder && i + kOccupantsAhead < count && apply.NeedsCell(place_of(kept[i + kOccupantsAhead]))) {
      if (const PQMUnit occupant = kept[i + kOccupantsAhead].cell->occupant) {
        foundation::PrefetchLine(&occupant->kind);
        foundation::PrefetchLine(&occupant->hiding);
      }
    }
    const TKept& h = kept[i];
    if constexpr (kInOrder) {
      if (apply.Quick(place_of(h), h.delta)) continue;
    }
    apply.Slow(*h.cell, column + h.dc, row + h.dr, h.delta);
  }
}

// The walk for (column, row) and the ranges: replayed from the memo when it holds
// it and nothing is to be detected, else walked (and kept when the deltas allow).
template <class Apply>
void WalkOrReplaySight(PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range,
                       int32_t slot, int32_t far_delta, int32_t near_delta, int32_t detection_level, Apply&& apply) {
  if (far_delta == 0 || near_delta == 0) {
    WalkSight(viewer, column, row, near_range, range, slot, far_delta, near_delta, detection_level, nullptr, apply);
    return;
  }
  bool holds = false;
  TSightReach& memo = SightReachEntry(column, row, near_range, range, holds);
  const bool detect = detection_level > 0 && viewer != nullptr;
  if (!detect && holds) {
    ++MapModel.SightReach.replays;
    if constexpr (!std::remove_cvref_t<Apply>::kInOrder) {
      ReplaySight(memo, column, row, far_delta, near_delta, apply);  // in row order, fetching rows as it goes
      return;
    }
    // The planes' lines of the rows the entry's hexes lie in are fetched ahead
    // of a replay in walk order (a walk fetches them ring by ring).
    const int32_t rings = std::min<int32_t>(kReachMemoRings, RingsOfHexes(memo.hexes));
    const TMapGrid& grid = *MapModel.CurrentMap;
    const int32_t first_column = std::max(column - rings, 0);
    const auto columns = static_cast<size_t>(std::min(column + rings, kHexRowCells - 1) - first_column + 1);
    for (int32_t r = std::max<int32_t>(row - rings, grid.first_row);
         r <= std::min<int32_t>(row + rings, grid.last_row); ++r)
      apply.Prefetch(PlaceOf(first_column, r), columns);
    ReplaySight(memo, column, row, far_delta, near_delta, apply);
    return;
  }
  WalkSight(viewer, column, row, near_range, range, slot, far_delta, near_delta, detection_level, &memo, apply);
}

// Fetches the lines of count words of a slot's plane.
void PrefetchPlanes(const int32_t* words, size_t count) {
  constexpr size_t kLine = 64;
  const auto line_of = [](const void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kLine - 1}; };
  for (uintptr_t a = line_of(words), end = line_of(words + count - 1); a <= end; a += kLine)
    foundation::PrefetchLineForWrite(reinterpret_cast<const void*>(a));
}

}  // namespace

void PrefetchSightReplay(int32_t column, int32_t row, int32_t near_range, int32_t range, int32_t slot) {
  if (MapModel.CurrentMap == nullptr || !OnMap(column, row)) return;
  const TSightReach* entry = HeldSightReach(column, row, near_range, range);
  if (entry == nullptr) return;
  const auto* lines = reinterpret_cast<const char*>(entry);
  for (size_t at = 0; at < sizeof(TSightReach); at += 64) foundation::PrefetchLine(lines + at);
  if (slot < 0 || slot >= kVisionSlots) return;
  const int32_t* words = MapModel.SightPlanes.words[static_cast<size_t>(slot)];
  if (words == nullptr) return;
  // Every row the rings can reach, each from its first to its last hex within
  // the rings (row offset dr holds column offsets max(-rings, dr - rings) to
  // min(rings, dr + rings)), without reading the entry: the whole area is on
  // its way before the replay starts, not only the rows the replay would ask
  // for first. (A range below 0 ignores the terrain; either way a kept walk
  // ends within the memo's rings.)
  const int32_t rings = range < 0 || range > kReachMemoRings ? kReachMemoRings : range;
  const TMapGrid& grid = *MapModel.CurrentMap;
  for (int32_t r = std::max<int32_t>(row - rings, grid.first_row);
       r <= std::min<int32_t>(row + rings, grid.last_row); ++r) {
    const int32_t dr = r - row;
    const int32_t first_column = std::max({column - rings, column + dr - rings, 0});
    const int32_t last_column = std::min({column + rings, column + dr + rings, kHexRowCells - 1});
    if (first_column <= last_column)
      PrefetchPlanes(words + PlaceOf(first_column, r), static_cast<size_t>(last_column - first_column + 1));
  }
}

void PrefetchHexPlanes(int32_t column, int32_t row) {
  if (MapModel.CurrentMap == nullptr || column < 0 || column >= kHexRowCells || row < 0 ||
      row >= MapModel.CurrentMap->height)
    return;
  const size_t place = PlaceOf(column, row);
  for (size_t s = 0; s < kVisionSlots; ++s) {
    if (const int32_t* words = MapModel.SightPlanes.words[s]) foundation::PrefetchLineForWrite(words + place);
  }
}

namespace {

// The per-hex steps of the walks as functors that the walks' loops inline (an
// out-of-line call a hex costs more than the update itself). Each has
//  Quick(place, delta): does the step in the slot's planes alone when it changes
//    nothing in the hex's cell, occupant or display; false when the cell is
//    needed;
//  Slow(cell, column, row, delta): the step with the cell;
//  operator(): the one or the other;
//  NeedsCell(place): whether Slow may read the hex's cell (to fetch it ahead);
//  Flush(): hands the display the hexes turned so far (TTurnRun);
//  kInOrder: whether the hexes must be done in walk order;
//  kAreaAskedFor: whether the planes' lines of a replay's area were asked for
//    before it (a replay in row order asks for its rows ahead otherwise);
// and the steps done out of walk order
//  QuickLanes(place, reached, near, far_delta, near_delta): Quick on each hex
//    from place to place + kLaneHexes - 1 whose bit of reached is set, with the
//    near delta where its bit of near is set, else the far one; answers the bits
//    of the reached hexes for which Quick would answer false.
// ApplyCellSight for the slot; Shown: whether the fog display follows the slot,
// so that the walks of the other slots test none of its hooks.
template <bool Shown>
struct TCellSightUpdate {
  static constexpr bool kAreaAskedFor = false;
  static constexpr bool kInOrder = Shown;
  int32_t slot;
  int32_t* words;
  mutable TTurnRun run;  // used when Shown
  explicit TCellSightUpdate(int32_t s) : slot(s), words(MapModel.SightPlanes.words[static_cast<size_t>(s)]) {}
  void Flush() const {
    if constexpr (Shown) run.Flush();
  }
  // Only the counter changes when both counters are below 0 (nothing is marked
  // and no occupant, whose concealment is 0 or more, is seen); on a hex settled
  // empty when the display hears nothing; on a hex settled otherwise when both
  // lie above every concealment (no seen counter changes, the display hears
  // nothing, and what the step marks is the occupant's kind: a stale hex is
  // owed it).
  [[gnu::always_inline]] bool Quick(size_t place, int32_t delta) const {
    int32_t& word = words[place];
    const int32_t state = StateOf(word);
    if constexpr (!Shown) {
      // The most common case decided by the state alone.
      if (state == kSettledEmpty) {
        word += WordOf(delta);
        return true;
      }
    }
    const int32_t before = CounterOf(word), after = before + delta;
    bool quick = (before | after) < 0;
    if (state == kSettledEmpty) {
      if constexpr (Shown) {
        quick = quick || (after != 0 && !(after > 0 && before <= 0));
      } else {
        quick = true;
      }
    } else if (state != 0 && std::min(before, after) >= kAboveConcealment) {
      quick = true;
      if (state == kSettledStale) SetState(word, kSettledOwed);
    }
    if (quick) word += WordOf(delta);
    return quick;
  }
  [[gnu::always_inline]] uint32_t QuickLanes(size_t place, uint32_t reached, uint32_t near, int32_t far_delta,
                                              int32_t near_delta) const
    requires(!Shown)
  {
    const TLanes reached_lanes = LaneMasks(reached), near_lanes = LaneMasks(near);
    const TLanes befores = WordLanes(words + place);
    const __m128i far = _mm_set1_epi32(WordOf(far_delta));
    const __m128i near_more = _mm_set1_epi32(WordOf(near_delta) - WordOf(far_delta));
    const __m128i empty = _mm_set1_epi32(kSettledEmpty), stale = _mm_set1_epi32(kSettledStale);
    const __m128i zero = _mm_setzero_si128(), state_mask = _mm_set1_epi32(kSightStateMask);
    // A group whose reached hexes are all settled empty only adds the deltas.
    const uint32_t empties = LaneSigns(_mm_cmpeq_epi32(_mm_and_si128(befores.low, state_mask), empty),
                                       _mm_cmpeq_epi32(_mm_and_si128(befores.high, state_mask), empty));
    if ((reached & ~empties) == 0) {
      const auto add = [&](__m128i reached_four, __m128i near_four, __m128i before, int32_t* at) {
        const __m128i delta = _mm_add_epi32(far, _mm_and_si128(near_four, near_more));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(before, _mm_and_si128(reached_four, delta)));
      };
      add(reached_lanes.low, near_lanes.low, befores.low, words + place);
      add(reached_lanes.high, near_lanes.high, befores.high, words + place + 4);
      return 0;
    }
    // A word above this holds a counter of kAboveConcealment or more.
    const __m128i concealment = _mm_set1_epi32(WordOf(kAboveConcealment) - 1);
    // Quick as above on the words, four lanes at a time (a word has its
    // counter's sign): the updated word stored where the hex is reached and
    // quick, a stale one's state raised by one to owed, the rest written back
    // as it was.
    const auto four = [&](__m128i reached_four, __m128i near_four, __m128i before, int32_t* at) {
      const __m128i state = _mm_and_si128(before, state_mask);
      const __m128i after = _mm_add_epi32(before, _mm_add_epi32(far, _mm_and_si128(near_four, near_more)));
      const __m128i below = _mm_srai_epi32(_mm_or_si128(before, after), 31);
      const __m128i above = _mm_andnot_si128(
          _mm_cmpeq_epi32(state, zero),
          _mm_and_si128(_mm_cmpgt_epi32(before, concealment), _mm_cmpgt_epi32(after, concealment)));
      const __m128i quick = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(state, empty), below), above);
      const __m128i write = _mm_and_si128(reached_four, quick);
      const __m128i owed = _mm_and_si128(above, _mm_cmpeq_epi32(state, stale));  // all ones: -1
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(write, _mm_sub_epi32(after, owed)),
                                                                     _mm_andnot_si128(write, before)));
      return _mm_andnot_si128(quick, reached_four);
    };
    const __m128i slow_low = four(reached_lanes.low, near_lanes.low, befores.low, words + place);
    const __m128i slow_high = four(reached_lanes.high, near_lanes.high, befores.high, words + place + 4);
    return LaneSigns(slow_low, slow_high);
  }
  void Prefetch(size_t place, size_t count) const { PrefetchPlanes(words + place, count); }
  [[gnu::always_inline]] bool NeedsCell(size_t place) const { return StateOf(words[place]) != kSettledEmpty; }
  [[gnu::always_inline]] void Slow(THexCell& cell, int32_t column, int32_t row, int32_t delta) const {
    ApplyCellSight(cell, words[PlaceOf(column, row)], column, row, slot, delta, Shown, Shown ? &run : nullptr);
  }
  [[gnu::always_inline]] void operator()(THexCell& cell, int32_t column, int32_t row, int32_t delta) const {
    if (!Quick(PlaceOf(column, row), delta)) Slow(cell, column, row, delta);
  }
};
// MarkCellSeen for the slot: nothing to do below 0 or on a settled hex (its
// explored bit and kind are what the step would write); a stale hex is explored
// and, when seen, owed its occupant's kind. A marking replay is a move's at the
// hex it entered, whose area the world step's look-ahead for moves asked for
// (sight_prefetch.h), or which a world too small for that look-ahead keeps in
// the cache.
struct TCellSeenMark {
  static constexpr bool kAreaAskedFor = true;
  static constexpr bool kInOrder = false;
  size_t slot;
  int32_t* words;
  explicit TCellSeenMark(int32_t s)
      : slot(static_cast<size_t>(s)), words(MapModel.SightPlanes.words[static_cast<size_t>(s)]) {}
  void Flush() const {}
  [[gnu::always_inline]] bool Quick(size_t place, int32_t) const {
    int32_t& word = words[place];
    const int32_t state = StateOf(word);
    if (state == kSettledStale && word >= WordOf(1)) SetState(word, kSettledOwed);
    return state != 0 || word < 0;
  }
  [[gnu::always_inline]] uint32_t QuickLanes(size_t place, uint32_t reached, uint32_t, int32_t, int32_t) const {
    const TLanes lanes = WordLanes(words + place);
    const __m128i state_mask = _mm_set1_epi32(kSightStateMask);
    const __m128i zero = _mm_setzero_si128(), stale = _mm_set1_epi32(kSettledStale);
    // Only a hex not settled or stale may need anything (Quick above); most
    // groups hold none, and are then neither gone over hex by hex nor written.
    const auto open = [&](__m128i word) {
      const __m128i state = _mm_and_si128(word, state_mask);
      return _mm_or_si128(_mm_cmpeq_epi32(state, zero), _mm_cmpeq_epi32(state, stale));
    };
    uint32_t slow = 0;
    for (uint32_t open_lanes = LaneSigns(open(lanes.low), open(lanes.high)) & reached; open_lanes != 0;
         open_lanes &= open_lanes - 1) {
      const auto lane = static_cast<uint32_t>(__builtin_ctz(open_lanes));
      if (!Quick(place + lane, 0)) slow |= 1u << lane;
    }
    return slow;
  }
  void Prefetch(size_t place, size_t count) const { PrefetchPlanes(words + place, count); }
  [[gnu::always_inline]] bool NeedsCell(size_t) const { return true; }
  [[gnu::always_inline]] void Slow(THexCell& cell, int32_t column, int32_t row, int32_t) const {
    MarkCellSeen(cell, words[PlaceOf(column, row)], slot);
  }
  [[gnu::always_inline]] void operator()(THexCell& cell, int32_t column, int32_t row, int32_t delta) const {
    if (!Quick(PlaceOf(column, row), delta)) Slow(cell, column, row, delta);
  }
};

}  // namespace

void ApplySight(PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range, int32_t slot,
                int32_t far_delta, int32_t near_delta, int32_t detection_level) {
  if (slot < 0 || slot >= kVisionSlots || !OnMap(column, row)) return;
  if (slot == DisplayedSlot()) {
    TCellSightUpdate<true> apply(slot);
    WalkOrReplaySight(viewer, column, row, near_range, range, slot, far_delta, near_delta, detection_level, apply);
    apply.Flush();
  } else {
    WalkOrReplaySight(viewer, column, row, near_range, range, slot, far_delta, near_delta, detection_level,
                      TCellSightUpdate<false>(slot));
  }
}

void ReapplySight(PQMUnit viewer, int32_t column, int32_t row, int32_t near_range, int32_t range, int32_t slot,
                  int32_t detection_level) {
  if (slot < 0 || slot >= kVisionSlots || !OnMap(column, row)) return;
  if (slot == DisplayedSlot()) {
    // The fog display hears every hex and object turning unseen and seen again.
    ApplySight(viewer, column, row, near_range, range, slot, -1, -kNearSight, 0);
    ApplySight(viewer, column, row, near_range, range, slot, 1, kNearSight, detection_level);
    return;
  }
  WalkOrReplaySight(viewer, column, row, near_range, range, slot, 1, kNearSight, detection_level,
                    TCellSeenMark(slot));
}

void SightDisc(int32_t column, int32_t row, int32_t range, int32_t delta, int32_t slot) {
  ApplyHexSight(column, row, slot, delta);
  const int32_t rings = std::min(range, kSightRings);
  for (int32_t n = 1; n <= rings; ++n) {
    for (const TRingHex& h : RingHexes(n)) ApplyHexSight(column + h.dc, row + h.dr, slot, delta);
  }
}

void RevealHexForSide(int32_t side, int32_t column, int32_t row) {
  const int32_t slot = FogSideOf(side);
  if (slot < 0 || slot >= kVisionSlots || !OnMap(column, row)) return;
  THexCell& cell = Hex(column, row);
  const uint8_t bit = ExploredBit[static_cast<size_t>(slot)];
  if ((cell.explored() & bit) != 0) return;
  cell.explored() |= bit;
  if (MapModelHooks.hex_explored) MapModelHooks.hex_explored(slot, column, row);
}

namespace {

// The number of places of each sight plane of the current map.
size_t PlanePlaces() { return static_cast<size_t>(MapModel.CurrentMap->height) * kHexRowCells; }

// Every kind the walks owe a cell written into it.
void PayOwedKinds() {
  for (size_t s = 0; s < kVisionSlots; ++s) {
    int32_t* words = MapModel.SightPlanes.words[s];
    for (size_t place = 0, end = PlanePlaces(); place < end; ++place) {
      if (StateOf(words[place]) != kSettledOwed) continue;
      THexCell& cell = Hex(static_cast<int32_t>(place % kHexRowCells), static_cast<int32_t>(place / kHexRowCells));
      PayOwedKind(cell, words[place], s);
    }
  }
}

// Every hex unsettled, the kinds owed written first: the marks the cells hold
// are then all there is.
void ClearSettledPlanes() {
  PayOwedKinds();
  for (int32_t* words : MapModel.SightPlanes.words)
    for (int32_t* w = words, *end = words + PlanePlaces(); w != end; ++w) SetState(*w, 0);
}

}  // namespace

void SightMarksWritten() {
  if (MapModel.CurrentMap != nullptr) ClearSettledPlanes();
}

void ClearHexSight() {
  if (MapModel.CurrentMap == nullptr) return;
  ForEachMapHex([](int32_t, int32_t, THexCell& cell) {
    cell.explored() = 0;
    for (size_t s = 0; s < kVisionSlots; ++s) cell.seen_kind(s) = kNeverSeenKind;
  });
  for (int32_t* words : MapModel.SightPlanes.words) std::fill_n(words, PlanePlaces(), 0);
}

void ResetSightCounters() {
  if (MapModel.CurrentMap == nullptr) return;
  // The counters are made anew from every carrier: walk anew, whatever changed.
  SightTerrainChanged();
  // Places off the map hold 0 and keep it. The marks may have been written
  // meanwhile (a load writes the explored bits): every hex is visited anew.
  // (The settled states are cleared with them, the kinds owed written first.)
  PayOwedKinds();
  for (int32_t* words : MapModel.SightPlanes.words) {
    for (int32_t* w = words, *end = words + PlanePlaces(); w != end; ++w)
      *w = CounterOf(*w) < -8192 ? WordOf(kLastingOffset) : 0;
  }
  simulation::for_each_table_object([](PQMUnit o) { o->seen.fill(0); });
  for (const PQMUnit crate : simulation::WorldState.ArrivalList) crate->seen.fill(0);
}

// --- Module -------------------------------------------------------------------------------

void ResetSight() {
  ResetFogSides();
  ClearSeeAreas();
  ClearSeeingSources();
}

}  // namespace map
