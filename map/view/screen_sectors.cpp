#include "map/view/screen_sectors.h"

#include <algorithm>

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/fog_shapes.h"
#include "map/view/view_frame.h"

namespace map {

namespace {

constexpr const char* kScreenSectorsUnit = "U_sectors";
constexpr uint8_t kChangedBit = 128;
constexpr int32_t kEdgeBit = 16;
constexpr int32_t kSearchLimit = 80000;

// The grid, in the map view's owner record.
TSectorGrid& grid = MapViewData.Sectors;
bool& grid_exists = MapViewData.Sectors.exists;
std::vector<TSectorHex>& dirty_stack = MapViewData.Sectors.dirty_stack;

// Neighbour bit of the sector at (dc, dr) from a hex's home sector; 0 when not
// adjacent (or the home itself).
uint8_t NeighbourBit(int32_t dc, int32_t dr) {
  static constexpr uint8_t kBits[3][3] = {{1, 2, 4}, {8, 0, 16}, {32, 64, 128}};
  if (dc < -1 || dc > 1 || dr < -1 || dr > 1) return 0;
  return kBits[dr + 1][dc + 1];
}


void RecomputeFogBits(TScreenSector& s) {
  uint8_t bits = 0;
  for (const TSectorHex& h : s.hexes) {
    if (hex_on_map(h.column, h.row)) bits |= Hex(h.column, h.row).fog_code();
  }
  if (bits != s.fog_bits) s.fog_bits = static_cast<uint8_t>(bits | kChangedBit);
}

// The pixels whose fog a hex's state can change: its rectangle and the fog-edge
// regions of its seven nodes. A corner's region mixes the states of its three
// hexes along curves that do not follow the hex edges, so it reaches half a node
// column (7 pixels) beside the hex's left and right corners and a few pixels
// above and below its top and bottom ones. Nodes without a shape count with the
// region of a flat corner.
TRect HexFogFootprint(int32_t column, int32_t row) {
  static constexpr int32_t kNodeSteps[7][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, 0}};
  TRect footprint = hex2rect(column, row);
  const TPoint centre = hex2node(column, row);
  for (const auto& step : kNodeSteps) {
    const int32_t nc = centre.x + step[0], nr = centre.y + step[1];
    if (!node_in_map(nc, nr)) continue;
    const int32_t shape = Node(nc, nr).fog_shape;
    TRect region = shape >= 0 && shape < FogShapeCount() ? FogShapeRect(shape) : TRect{-7, -6, 7, 6};
    const TPoint at = node2pixel(nc, nr);
    offset_rect(region, at.x, at.y);
    rect_union(footprint, region, footprint);
  }
  return footprint;
}

// The footprints of the map's hexes while the sectors are built, row by row from
// each row's first column.
struct TFootprints {
  std::vector<std::vector<TRect>> rows;
  const TRect& At(int32_t column, int32_t row) const {
    return rows[static_cast<size_t>(row - MapModel.CurrentMap->first_row)]
               [static_cast<size_t>(column - MapModel.CurrentMap->first_column[static_cast<size_t>(row)])];
  }
};

TFootprints AllFootprints() {
  const TMapGrid& m = *MapModel.CurrentMap;
  TFootprints f;
  for (int32_t row = m.first_row; row <= m.last_row; ++row) {
    std::vector<TRect>& line = f.rows.emplace_back();
    for (int32_t column = m.first_column[static_cast<size_t>(row)];
         column <= m.last_column[static_cast<size_t>(row)]; ++column)
      line.push_back(HexFogFootprint(column, row));
  }
  return f;
}

// A sector lists every hex whose fog footprint overlaps it, not only those whose
// rectangle does: its fog bits then hold every state its pixels can show, and a
// hex's change marks dirty every sector whose fog it changes.
void BuildHexList(TScreenSector& s, int32_t sc, int32_t sr, const TFootprints& footprints) {
  const TRect& r = s.rect;
  const int32_t first_row = r.Top / 18 - 20;
  const int32_t row_count = (r.Bottom - r.Top) / 18 + 41;
  const int32_t column_count = (r.Right - r.Left) / 28 + 12;  // one more for the footprints
  for (int32_t row = first_row; row < first_row + row_count; ++row) {
    const int32_t first_column = (row + 1) / 2 + r.Left / 28 - 10;
    for (int32_t column = first_column; column < first_column + column_count; ++column) {
      if (!hex_in_map(column, row)) continue;
      if (!rects_overlap(footprints.At(column, row), r)) continue;
      QUEL_ASSERT(static_cast<int32_t>(s.hexes.size()) < kMaxSectorHexes, "BuildSectors: too many hexes in a sector",
                  kScreenSectorsUnit);
      s.hexes.push_back({static_cast<int16_t>(column), static_cast<int16_t>(row)});
      THexCell& cell = Hex(column, row);
      if (cell.terrain_kind == 4) s.edge = 1;
      if (cell.sector_column < 0) {
        cell.sector_column = static_cast<int16_t>(sc);
        cell.sector_row = static_cast<int16_t>(sr);
        cell.sector_neighbours = 0;
        continue;
      }
      const uint8_t bit = NeighbourBit(sc - cell.sector_column, sr - cell.sector_row);
      if (bit != 0) {
        cell.sector_neighbours |= bit;
      } else if (sc != cell.sector_column || sr != cell.sector_row) {
        cell.sector_column = static_cast<int16_t>(sc);
        cell.sector_row = static_cast<int16_t>(sr);
        cell.sector_neighbours = 0;
      }
    }
  }
}

void PushDirty(int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return;
  TScreenSector& s = SectorAt(column, row);
  s.dirty = 1;
  if (s.in_stack != 0) return;
  QUEL_ASSERT(static_cast<int32_t>(dirty_stack.size()) < kMaxDirtySectors, "SetHexFogCode: dirty sector stack full",
              kScreenSectorsUnit);
  s.in_stack = 1;
  dirty_stack.push_back({static_cast<int16_t>(column), static_cast<int16_t>(row)});
}

int32_t ClampIndex(int32_t v, int32_t count) { return std::clamp(v, 0, count - 1); }

}  // namespace

void RebuildSectors() {
  FreeSectors();
  BuildSectors();
}

void BuildSectors() {
  QUEL_ASSERT(!grid_exists, "BuildSectors: the sectors exist", kScreenSectorsUnit);
  QUEL_ASSERT(MapModel.CurrentMap != nullptr, "BuildSectors: no map", kScreenSectorsUnit);
  const TMapGrid& m = *MapModel.CurrentMap;
  for (int32_t row = m.first_row; row <= m.last_row; ++row) {
    for (int32_t column = m.first_column[static_cast<size_t>(row)]; column <= m.last_column[static_cast<size_t>(row)];
         ++column) {
      THexCell& cell = Hex(column, row);
      cell.sector_column = -1;
      cell.sector_row = -1;
      cell.sector_neighbours = 0;
    }
  }
  const TRect& b = m.pixel_bounds;
  grid = TSectorGrid{};
  grid.origin_x = b.Left;
  grid.origin_y = b.Top;
  grid.columns = (b.Right - b.Left + kSectorWidth - 1) / kSectorWidth;
  grid.rows = (b.Bottom - b.Top + kSectorHeight - 1) / kSectorHeight;
  QUEL_ASSERT(grid.columns > 0 && grid.rows > 0 && grid.columns <= kMaxSectorColumns && grid.rows <= kMaxSectorRows,
              "BuildSectors: bad sector grid size", kScreenSectorsUnit);
  grid.sectors.resize(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
  grid_exists = true;
  const TFootprints footprints = AllFootprints();
  for (int32_t sr = 0; sr < grid.rows; ++sr) {
    for (int32_t sc = 0; sc < grid.columns; ++sc) {
      TScreenSector& s = SectorAt(sc, sr);
      s.rect.Left = grid.origin_x + kSectorWidth * sc;
      s.rect.Top = grid.origin_y + kSectorHeight * sr;
      s.rect.Right = s.rect.Left + kSectorWidth;
      s.rect.Bottom = s.rect.Top + kSectorHeight;
      BuildHexList(s, sc, sr, footprints);
      RecomputeFogBits(s);
    }
  }
  dirty_stack.clear();
}

void FreeSectors() {
  if (!grid_exists) return;
  grid = TSectorGrid{};
  grid_exists = false;
  dirty_stack.clear();
}

bool SectorsExist() { return grid_exists; }
int32_t SectorColumns() { return grid.columns; }
int32_t SectorRows() { return grid.rows; }

TScreenSector& SectorAt(int32_t column, int32_t row) {
  if (!grid_exists || column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) {
    throw foundation::ERangeError();
  }
  return grid.sectors[static_cast<size_t>(row) * static_cast<size_t>(grid.columns) + static_cast<size_t>(column)];
}

bool PixelToSector(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = (x - grid.origin_x) / kSectorWidth;
  row = (y - grid.origin_y) / kSectorHeight;
  if (grid_exists && column >= 0 && row >= 0 && column < grid.columns && row < grid.rows) return true;
  column = 0;
  row = 0;
  return false;
}

bool IsPixelInSectorGrid(int32_t x, int32_t y) {
  int32_t c = 0, r = 0;
  return PixelToSector(x, y, c, r);
}

TSectorRange RectToSectors(const TRect& rect) {
  TSectorRange range;
  if (!grid_exists) return range;
  range.first_column = ClampIndex((rect.Left - grid.origin_x) / kSectorWidth, grid.columns);
  range.first_row = ClampIndex((rect.Top - grid.origin_y) / kSectorHeight, grid.rows);
  range.end_column = ClampIndex((rect.Right - 1 - grid.origin_x) / kSectorWidth, grid.columns) + 1;
  range.end_row = ClampIndex((rect.Bottom - 1 - grid.origin_y) / kSectorHeight, grid.rows) + 1;
  return range;
}

int32_t HexFogState(int32_t column, int32_t row) {
  QUEL_ASSERT(hex_on_map(column, row), "HexFogState: hex outside the map", kScreenSectorsUnit);
  switch (Hex(column, row).fog_code() & 0x7F) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    default:
      foundation::AssertFail("HexFogState: bad fog code", kScreenSectorsUnit, __LINE__);
  }
}

void SetHexFogCode(int32_t column, int32_t row, uint8_t code) {
  QUEL_ASSERT(hex_on_map(column, row), "SetHexFogCode: hex outside the map", kScreenSectorsUnit);
  QUEL_ASSERT(grid_exists, "SetHexFogCode: no sectors", kScreenSectorsUnit);
  if ((code & kChangedBit) != 0) MarkHexSectorsDirty(column, row);
  FogCodeOfHex(column, row) = static_cast<uint8_t>(code & ~kChangedBit);
}

void MarkHexSectorsDirty(int32_t column, int32_t row) {
  if (!grid_exists || !hex_on_map(column, row)) return;
  const THexCell& cell = Hex(column, row);
  if (cell.sector_column < 0 || cell.sector_row < 0) return;
  PushDirty(cell.sector_column, cell.sector_row);
  static constexpr int32_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int32_t i = 0; i < 8; ++i) {
    if ((cell.sector_neighbours & (1 << i)) != 0) {
      PushDirty(cell.sector_column + kSteps[i][0], cell.sector_row + kSteps[i][1]);
    }
  }
}

int32_t SectorFogBitsAt(int32_t x, int32_t y) {
  if (!grid_exists) return 1;
  int32_t column = 0, row = 0;
  if (!PixelToSector(x, y, column, row)) {
    foundation::AssertFail("SectorFogBitsAt: pixel outside the sectors", kScreenSectorsUnit, __LINE__);
  }
  return SectorAt(column, row).fog_bits & ~kChangedBit;
}

int32_t RectFogBits(const TRect& rect) {
  if (!grid_exists) return 1;
  const TSectorRange range = RectToSectors(rect);
  int32_t bits = 0;
  for (int32_t row = range.first_row; row < range.end_row; ++row) {
    for (int32_t column = range.first_column; column < range.end_column; ++column) {
      TScreenSector& s = SectorAt(column, row);
      RecomputeFogBits(s);
      bits |= s.fog_bits;
      if (s.edge != 0) bits |= kEdgeBit;
    }
  }
  return bits & ~kChangedBit;
}

bool PopDirtySector(TRect& rect) {
  if (dirty_stack.empty()) return false;
  const TSectorHex top = dirty_stack.back();
  dirty_stack.pop_back();
  TScreenSector& s = SectorAt(top.column, top.row);
  RecomputeFogBits(s);
  rect = s.rect;
  s.dirty = 0;
  s.in_stack = 0;
  return true;
}

int32_t DirtySectorCount() { return static_cast<int32_t>(dirty_stack.size()); }

void BuildFogMask(const TRect& rect, std::vector<uint8_t>& buffer) {
  QUEL_ASSERT(rect.Right > rect.Left && rect.Bottom > rect.Top, "BuildFogMask: empty rectangle", kScreenSectorsUnit);
  QUEL_ASSERT(!rect_is_crazy(rect), "BuildFogMask: rectangle out of range", kScreenSectorsUnit);
  const size_t area = static_cast<size_t>(rect.Right - rect.Left) * static_cast<size_t>(rect.Bottom - rect.Top);
  if (buffer.size() < area) buffer.resize(area);
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(area), uint8_t{2});
  if (MapModel.CurrentMap == nullptr) return;
  // The node range's rows are those of its first column. A pixel row runs half a
  // node row down per node column (a node's y is 12 row - 6 column), so column
  // k columns to the right takes the rows k div 2 further down, as the grass
  // does; without that a wide rectangle's lower right stayed never seen.
  // Node columns lie 14 pixels apart and their regions are 14 wide, so only the
  // nodes of one column overlap, and they are still written in ascending rows.
  const TNodeRange n = rect2node_range(rect);
  for (int32_t column = n.first_column; column <= n.last_column; ++column) {
    const int32_t shift = (column - n.first_column) / 2;
    for (int32_t row = n.first_row + shift; row <= n.last_row + shift; ++row) {
      if (node_in_map(column, row)) DrawNodeFog(buffer.data(), rect, column, row);
    }
  }
}

bool SectorHexAt(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  int32_t sc = 0, sr = 0;
  if (!PixelToSector(x, y, sc, sr)) return false;
  int64_t best = kSearchLimit;
  bool found = false;
  for (const TSectorHex& h : SectorAt(sc, sr).hexes) {
    if (!hex_on_map(h.column, h.row)) continue;
    const TPoint c = hex2pixel(h.column, h.row);
    const int64_t dx = c.x - x, dy = c.y - y;
    const int64_t d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      column = h.column;
      row = h.row;
      found = true;
    }
  }
  return found;
}

void SaveSectors() {}
void LoadSectors() {}

}  // namespace map
