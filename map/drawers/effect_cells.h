// Animated ground cells: the sparkle around siberite attacks and the shimmer on
// hexes a time lapser slows.
//
// Each kind keeps a packed table of at most 300 cells (screen point, hex, picture
// set, remaining life); a cell that runs out is replaced by the last one. Cells
// are spawned by sampling the map sparsely: the hexes are numbered row by row,
// and every tick a walk from a random start takes every s-th number (s is about
// 1750 for siberite, about 250 for time lapsers), so a large map costs a few
// dozen tests a tick. A sampled hex gets a cell when the viewing side sees it and
// it is near a siberite attack, or slowed by a time lapser. A cell plays its set
// from the last picture to the first, one picture every 10 (siberite) or 4 (time
// lapser) ticks.
//
// These are visual effects: they draw only on stream 17 and never feed back into
// the world. Time-lapser cells are saved with the game (screen point, set and
// life); a saved record is checked before it takes a place.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace map {

constexpr int32_t kMaxEffectCells = 300;
constexpr int32_t kMaxSibSources = 10;

struct TEffectCell {
  int32_t screen_x = 0, screen_y = 0;
  int32_t x = 0, y = 0;  // hex
  int32_t set = 0;       // index of the kind's picture set
  uint8_t life = 0;
};

// A siberite attack: its hex and the radius of its sparkle in hexes.
struct TSibSource {
  int32_t x = 0, y = 0;
  int32_t radius = 0;
};
// The active siberite attacks come from MapDrawersHooks.collect_sib_sources.

// The hex a cell number names (rows of the width of map row 0); false beyond
// the map's last row.
bool CellOfNumber(int32_t n, int32_t& x, int32_t& y);

// Siberite cells.
void SibCellTick();
void DrawSibCells();
void ClearSibCells();
const std::vector<TEffectCell>& SibCells();
const std::vector<TSibSource>& SibSources();

// Time-lapser cells.
void LapserCellTick();
void DrawLapserCells();
void ClearLapsers();
const std::vector<TEffectCell>& LapserCells();

// The saved form of a time-lapser cell.
struct TLapserRecord {
  int32_t screen_x = 0, screen_y = 0;
  int32_t set = 0;
  int32_t life = 0;
  friend bool operator==(const TLapserRecord&, const TLapserRecord&) = default;
};
int32_t LapserCellCount();               // Time-lapser cells in use.
TLapserRecord GetLapserCell(int32_t i);  // 0-based, range-checked
// Adds a saved cell; ignored at 300 cells. The set must be one of the loaded
// time-lapser sets (any of the eight while none is loaded) and the life 0..255;
// a bad record raises ELoadError naming the field and adds nothing.
void RestoreLapserCell(const TLapserRecord& record);

}  // namespace map
