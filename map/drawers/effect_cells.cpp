/*
 * Keeps two tables of short-lived sparkle cells, one for siberite and one for the time lapser.
 * Each tick first ages a table and drops the cells that have run out, then samples the map
 * sparsely and adds a cell on the sampled hexes that qualify. The draw turns the life left into a
 * frame, so a cell plays its set from the last picture to the first. Siberite cells depend on
 * sources gathered anew at the start of their tick; time-lapser cells depend on the hex's own
 * values.
 */
#include "map/drawers/effect_cells.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/map_effect_common.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/visual_random.h"
#include "simulation/objects/hex_geometry.h"

namespace map {


namespace {

constexpr const char* kEffectCellsUnit = "U_sibcont";
constexpr int32_t kSourceReach = 100;       // hexes
// Ticks each picture lasts. A cell's life is made and drawn with the same step, or its frames
// would not match its set.
constexpr int32_t kSibLifeStep = 10;
constexpr int32_t kLapserLifeStep = 4;

// The cells and the sources, in the drawers' owner record.
std::vector<TEffectCell>& sib_cells = DrawersState.SibCells;
std::vector<TEffectCell>& lapser_cells = DrawersState.LapserCells;
std::vector<TSibSource>& sib_sources = DrawersState.SibSources;

int32_t EffectDraw(int32_t n) { return VisualRandom(17, n); }

const graphics::TPicSet* SibSet(int32_t i) {
  if (i < 0 || i >= graphics::GraphicsSets.sibcont_count || i >= 8) return nullptr;
  return graphics::GraphicsSets.sibcont[static_cast<size_t>(i)].get();
}
const graphics::TPicSet* LapserSet(int32_t i) {
  if (i < 0 || i >= graphics::GraphicsSets.lapser_count || i >= 8) return nullptr;
  return graphics::GraphicsSets.lapser[static_cast<size_t>(i)].get();
}
int32_t CountOf(const graphics::TPicSet* set) { return set != nullptr && set->loaded ? set->Count() : 0; }

// Walks from the end, so the cell moved into a gap has already been aged this tick: none is
// skipped or aged twice. The order of the cells is not kept.
void Age(std::vector<TEffectCell>& cells) {
  for (size_t i = cells.size(); i-- > 0;) {
    if (cells[i].life > 0) {
      --cells[i].life;
    } else {
      cells[i] = cells.back();
      cells.pop_back();
    }
  }
}

// The sparse walk: from a random start below the step, every step-th cell number
// while it lies on the map and the table has room.
template <typename Qualifies, typename Spawn>
void SpawnWalk(std::vector<TEffectCell>& cells, int32_t step, Qualifies qualifies, Spawn spawn) {
  int32_t x = 0, y = 0;
  for (int32_t n = EffectDraw(step); CellOfNumber(n, x, y) && cells.size() < kMaxEffectCells; n += step) {
    QUEL_ASSERT(hex_in_map(x, y), "CellOfNumber: hex off the map", kEffectCellsUnit);
    if (qualifies(x, y)) spawn(x, y);
  }
}

void AddCell(std::vector<TEffectCell>& cells, int32_t x, int32_t y, int32_t set, int32_t life) {
  const TPoint p = hex2pixel(x, y);
  // Life is held in a byte, so a siberite set of 30 frames gives 299, is cut to 255 and starts at
  // frame 26. An unloaded set gives -1, which becomes 0, and the cell goes at the next ageing.
  cells.push_back(TEffectCell{p.x, p.y, x, y, set, static_cast<uint8_t>(life < 0 ? 0 : life > 255 ? 255 : life)});
}

bool NearSibSource(int32_t x, int32_t y) {
  for (const TSibSource& s : sib_sources) {
    // A coarse cut in hexes; the radius itself is compared in hex widths.
    if (simulation::hex_distance(x, y, s.x, s.y) > kSourceReach) continue;
    if (simulation::world_distance(x - s.x, y - s.y) / kHexWorldWidth <= s.radius) return true;
  }
  return false;
}

void DrawCells(const std::vector<TEffectCell>& cells, const graphics::TPicSet* (*set_of)(int32_t), int32_t step) {
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // Cells hold map pixels, so scrolling needs no update of them. A siberite cell of a 12-frame set
  // starts at life 119, frame 12, and ends at lives 9 to 0, frame 1.
  for (const TEffectCell& c : cells)
    AnimLayerAddOverlay(c.screen_x - v.x, c.screen_y - v.y, set_of(c.set), nullptr, c.life / step + 1);
}

}  // namespace

bool CellOfNumber(int32_t n, int32_t& x, int32_t& y) {
  if (MapModel.CurrentMap == nullptr || n < 0) return false;
  const TMapGrid& g = *MapModel.CurrentMap;
  // Row 0 gives the width for every row: with a last column of 99, number 250 is row 2, 50 hexes
  // past that row's first column.
  const int32_t stride = g.last_column[0] + 1;
  const int32_t row = n / stride;
  if (row > g.last_row) return false;
  y = row;
  x = g.first_column[static_cast<size_t>(row)] + n % stride;
  return true;
}

// --- Siberite ---------------------------------------------------------------------------------

void SibCellTick() {
  sib_sources.clear();
  if (MapDrawersHooks.collect_sib_sources) MapDrawersHooks.collect_sib_sources(sib_sources);
  if (sib_sources.size() > kMaxSibSources) sib_sources.resize(kMaxSibSources);
  // Ageing comes before the map test, so old cells run out even with no map.
  Age(sib_cells);
  if (MapModel.CurrentMap == nullptr) return;
  const int32_t step = 1750 + EffectDraw(50);
  SpawnWalk(
      sib_cells, step,
      [](int32_t x, int32_t y) { return ViewerSeesHex(x, y) && NearSibSource(x, y); },
      [](int32_t x, int32_t y) {
        const int32_t set = EffectDraw(graphics::GraphicsSets.sibcont_count);
        AddCell(sib_cells, x, y, set, CountOf(SibSet(set)) * kSibLifeStep - 1);
      });
}

void DrawSibCells() { DrawCells(sib_cells, SibSet, kSibLifeStep); }
void ClearSibCells() { sib_cells.clear(); }
const std::vector<TEffectCell>& SibCells() { return sib_cells; }
const std::vector<TSibSource>& SibSources() { return sib_sources; }

// --- Time lapser ------------------------------------------------------------------------------

void LapserCellTick() {
  Age(lapser_cells);
  if (MapModel.CurrentMap == nullptr) return;
  const int32_t step = 250 + EffectDraw(50);
  // With no sets there is nothing to draw a number from; the old cells have aged already.
  if (graphics::GraphicsSets.lapser_count <= 0) return;
  SpawnWalk(
      lapser_cells, step,
      [](int32_t x, int32_t y) {
        const THexCell& c = Hex(x, y);
        // A time value of 149 qualifies only with a mark, 150 without one.
        return ViewerSeesHex(x, y) && (c.time_value >= 150 || c.timeshift_mark != 0);
      },
      [](int32_t x, int32_t y) {
        const int32_t set = EffectDraw(graphics::GraphicsSets.lapser_count);
        AddCell(lapser_cells, x, y, set, CountOf(LapserSet(set)) * kLapserLifeStep - 1);
      });
}

void DrawLapserCells() { DrawCells(lapser_cells, LapserSet, kLapserLifeStep); }
void ClearLapsers() { lapser_cells.clear(); }
const std::vector<TEffectCell>& LapserCells() { return lapser_cells; }

int32_t LapserCellCount() { return static_cast<int32_t>(lapser_cells.size()); }

TLapserRecord GetLapserCell(int32_t i) {
  const TEffectCell& c = lapser_cells[static_cast<size_t>(foundation::RangeChecked(i, 0, LapserCellCount() - 1))];
  return TLapserRecord{c.screen_x, c.screen_y, c.set, c.life};
}

void RestoreLapserCell(const TLapserRecord& r) {
  // With no sets loaded, set numbers 0..7 are accepted.
  const int32_t sets = graphics::GraphicsSets.lapser_count > 0 ? graphics::GraphicsSets.lapser_count : 8;
  if (r.set < 0 || r.set >= sets) {
    throw foundation::ELoadError("Time-lapser cell record: set " + std::to_string(r.set) + " is out of range");
  }
  if (r.life < 0 || r.life > 255) {
    throw foundation::ELoadError("Time-lapser cell record: life " + std::to_string(r.life) + " is out of range");
  }
  // The checks come first, so a bad record raises even when the table is full, while a good one is
  // then dropped silently.
  if (lapser_cells.size() >= kMaxEffectCells) return;
  // The record carries no hex, so 0, 0 stands in; drawing uses only the screen point.
  lapser_cells.push_back(TEffectCell{r.screen_x, r.screen_y, 0, 0, r.set, static_cast<uint8_t>(r.life)});
}

}  // namespace map
