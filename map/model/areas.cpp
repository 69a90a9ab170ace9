/*
 * Moves hex masks between the map's areas, the editor's selection and the hex and node grids, all
 * of which live in the shared MapModel. Walks over a mask's hexes go through ForEachMaskHex, which
 * checks the mask's size and skips hexes off the map, so a mask's box may hold cells that have no
 * hex. Area number n sits at index n - 1 without gaps, so the table, AreaCount and AreaHotKeys
 * have to change together. A snapshot fills a mask from the map and its matching restore writes it
 * back; grass snapshots have their own layout and fit only RestoreNodeGrass.
 */
#include "map/model/areas.h"

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight_reach_memo.h"

namespace map {

namespace {

constexpr const char* kUnit = "Uareasel";

bool IsDigitKey(char key) { return key >= '0' && key <= '9'; }

// Calls f(column, row, byte) for every mask cell whose hex is on the map.
template <typename F>
void ForEachMaskHex(const TAreaMask& mask, F&& f) {
  // Without a map the walk ends before the size check, so even a mask of the wrong size raises
  // nothing.
  if (MapModel.CurrentMap == nullptr) return;
  // The signs are tested first because a negative size would become a huge number in the unsigned
  // casts. The product is taken in 64 bits so that it cannot wrap round to a matching size. A
  // non-empty grass snapshot fails here, as it holds three bytes per node.
  if (mask.width < 0 || mask.height < 0 ||
      mask.data.size() != static_cast<uint64_t>(mask.width) * static_cast<uint64_t>(mask.height)) {
    throw foundation::EQuelError("area mask of " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                                 " hexes holds " + std::to_string(mask.data.size()) + " bytes");
  }
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) {
      // Mask cells count from the box's corner: with x0 = 5, y0 = 2 and width 4, cell x = 3, y = 1
      // is hex (8, 3) and byte 1 * 4 + 3 = 7.
      const int32_t c = mask.x0 + x, r = mask.y0 + y;
      if (!hex_in_map(c, r)) continue;
      f(c, r, mask.data[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)]);
    }
  }
}

// The extent of hex snapshots: every column of the last row's range, every row.
void SnapshotBox(int32_t& width, int32_t& height) {
  const TMapGrid& g = *MapModel.CurrentMap;
  width = g.last_column[g.last_row] + 1;
  height = g.last_row + 1;
}

template <typename Get>
PAreaMask SnapshotHexes(Get&& get) {
  auto mask = std::make_unique<TAreaMask>();
  // The result is an empty 0 x 0 mask, not nil, so it can be handed to RestoreHexes, where it does
  // nothing.
  if (MapModel.CurrentMap == nullptr) return mask;
  // x0 and y0 stay 0, so mask cells and hexes have the same column and row.
  SnapshotBox(mask->width, mask->height);
  // 255 marks the cells that have no hex, and RestoreHexes passes over them. A hex whose own byte
  // is 255 is therefore not written back.
  mask->data.assign(static_cast<size_t>(mask->width) * static_cast<size_t>(mask->height), 255);
  for (int32_t r = 0; r < mask->height; ++r) {
    for (int32_t c = 0; c < mask->width; ++c) {
      if (hex_in_map(c, r))
        mask->data[static_cast<size_t>(r) * static_cast<size_t>(mask->width) + static_cast<size_t>(c)] = get(Hex(c, r));
    }
  }
  return mask;
}

template <typename Set>
void RestoreHexes(const TAreaMask& mask, Set&& set) {
  ForEachMaskHex(mask, [&](int32_t c, int32_t r, uint8_t value) {
    if (value != 255) set(Hex(c, r), value);
  });
}

// Calls f(node) for every node of the node ranges, rows then columns.
template <typename F>
void ForEachNode(F&& f) {
  // Callers must have tested for a map. The grass snapshot stores no coordinates, so saving and
  // restoring both depend on this visiting order.
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y) {
    for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x)
      f(Node(x, y));
  }
}

}  // namespace

PAreaMask CheckedAreaMask(int32_t x0, int32_t y0, int32_t width, int32_t height, std::span<const uint8_t> data,
                          std::string_view source) {
  const std::string where = std::string(source) + ": area mask (" + std::to_string(x0) + ", " + std::to_string(y0) +
                            ", " + std::to_string(width) + " x " + std::to_string(height) + ")";
  if (width < 0 || height < 0) throw foundation::ELoadError(where + " has a negative size");
  // The casts are sound only because negative sizes were refused just before.
  if (data.size() != static_cast<uint64_t>(width) * static_cast<uint64_t>(height))
    throw foundation::ELoadError(where + " holds " + std::to_string(data.size()) + " bytes");
  int32_t columns = kHexRowCells, rows = kMaxHexRows;
  if (MapModel.CurrentMap != nullptr) {
    rows = MapModel.CurrentMap->last_row + 1;
    columns = 0;
    // Rows end at different columns, so the widest row sets the limit. A box that passes can still
    // cover cells beyond the end of a shorter row.
    for (int32_t r = 0; r < rows; ++r)
      columns = imax(columns, MapModel.CurrentMap->last_column[static_cast<size_t>(r)] + 1);
  }
  // The sums are widened so that a large x0 cannot overflow. They point one past the box: with 85
  // columns, x0 = 80 and width 5 passes, width 6 does not.
  if (x0 < 0 || y0 < 0 || static_cast<int64_t>(x0) + width > columns || static_cast<int64_t>(y0) + height > rows)
    throw foundation::ELoadError(where + " lies outside the map");
  auto mask = std::make_unique<TAreaMask>();
  mask->x0 = x0;
  mask->y0 = y0;
  mask->width = width;
  mask->height = height;
  mask->data.assign(data.begin(), data.end());
  return mask;
}

int32_t AddArea(std::unique_ptr<tarea> area) {
  // Thrown before the table changes; the area handed in is then destroyed with the parameter.
  if (MapModel.AreaCount >= kMaxAreas) throw foundation::ERangeError("AddArea: the table holds 200 areas");
  MapModel.Areas[static_cast<size_t>(MapModel.AreaCount)] = std::move(area);
  ++MapModel.AreaCount;
  const tarea& a = *MapModel.Areas[static_cast<size_t>(MapModel.AreaCount - 1)];
  // The hot-key table holds area numbers counted from 1, with 0 for none. If two areas share a
  // digit, the one added last takes it.
  if (IsDigitKey(a.hot_key)) MapModel.AreaHotKeys[static_cast<size_t>(a.hot_key - '0')] = MapModel.AreaCount;
  return MapModel.AreaCount;
}

tarea& AreaAt(int32_t n) {
  foundation::RangeChecked(n, 1, MapModel.AreaCount);
  return *MapModel.Areas[static_cast<size_t>(n - 1)];
}

void ShowOneAreaOnMap(int32_t n, bool force) {
  const tarea& area = AreaAt(n);
  // Forcing an area whose show value is 0 writes 0 into its hexes, which wipes the marks there.
  if (area.mask == nullptr || (area.show_value == 0 && !force)) return;
  ForEachMaskHex(*area.mask, [&](int32_t c, int32_t r, uint8_t value) {
    if (value & 1) Hex(c, r).area_show = area.show_value;
  });
}

void ShowAllAreasOnMap() {
  // Where areas overlap, the one with the highest number that writes a mark wins. Old marks
  // outside the areas are not cleared first.
  for (int32_t n = 1; n <= MapModel.AreaCount; ++n) ShowOneAreaOnMap(n, false);
}

void UpdateAreaRect(int32_t n) {
  tarea& area = AreaAt(n);
  QUEL_ASSERT(area.mask != nullptr, "jak mam kurva updatovat areu kdyz ma areas[x].sel=nil!!!???", kUnit);
  // Starting from the empty rectangle lets the bounds shrink; an area with no hex on the map keeps
  // it.
  area.pixel_bounds = EmptyBoundsRect;
  ForEachMaskHex(*area.mask, [&](int32_t c, int32_t r, uint8_t value) {
    // Any non-zero byte counts here, while ShowOneAreaOnMap looks at bit 0 alone.
    if (value != 0) rect_union(area.pixel_bounds, hex2rect(c, r), area.pixel_bounds);
  });
}

void DeleteArea(int32_t n) {
  if (n == 0) return;
  tarea& area = AreaAt(n);
  area.mask.reset();
  // The key is read before the record is freed below.
  if (IsDigitKey(area.hot_key)) MapModel.AreaHotKeys[static_cast<size_t>(area.hot_key - '0')] = 0;
  MapModel.Areas[static_cast<size_t>(n - 1)].reset();
  // The count drops before the shift, so i + 1 reaches exactly the old last slot. Deleting area 2
  // of 5 moves slots 2..4 into 1..3 and leaves slot 4 nil.
  --MapModel.AreaCount;
  // Every later area's number falls by one, so the whole key table is rebuilt from the areas that
  // remain.
  MapModel.AreaHotKeys.fill(0);
  for (int32_t i = n - 1; i < MapModel.AreaCount; ++i)
    MapModel.Areas[static_cast<size_t>(i)] = std::move(MapModel.Areas[static_cast<size_t>(i + 1)]);
  for (int32_t i = 0; i < MapModel.AreaCount; ++i) {
    const char key = MapModel.Areas[static_cast<size_t>(i)]->hot_key;
    if (key != ' ' && IsDigitKey(key)) MapModel.AreaHotKeys[static_cast<size_t>(key - '0')] = i + 1;
  }
}

// Working from the end leaves no later areas to shift.
void DeleteAllAreas() {
  while (MapModel.AreaCount > 0) DeleteArea(MapModel.AreaCount);
}

void ResetAreas() {
  // The old records stay in their slots until AddArea moves a new area over them, which destroys
  // them.
  MapModel.AreaCount = 0;
  MapModel.AreaHotKeys.fill(0);
  MapModel.AreaEditorState1 = 0;
  MapModel.AreaEditorState2 = 0;
}

void FreeAreaMask(PAreaMask& mask) { mask.reset(); }

PAreaMask AreaMaskFromSelection() {
  auto mask = std::make_unique<TAreaMask>();
  if (MapModel.CurrentMap == nullptr) return mask;
  const TMapGrid& g = *MapModel.CurrentMap;
  // The first bounds start above any hex number and the last ones at -1, which also serves as the
  // sign that nothing is selected.
  int32_t first_c = 10000, first_r = 10000, last_c = -1, last_r = -1;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      if ((Hex(c, r).selection & 1) == 0) continue;
      first_c = imin(first_c, c);
      last_c = imax(last_c, c);
      first_r = imin(first_r, r);
      last_r = imax(last_r, r);
    }
  }
  if (last_c < 0) return mask;
  mask->x0 = first_c;
  mask->y0 = first_r;
  // Both ends are included. Selected hexes (3, 2) and (6, 4) give a box of 4 x 3, with the second
  // hex at byte 2 * 4 + 3 = 11.
  mask->width = last_c - first_c + 1;
  mask->height = last_r - first_r + 1;
  // The data needs its full size before ForEachMaskHex will accept the mask; cells off the map
  // keep this 0.
  mask->data.assign(static_cast<size_t>(mask->width) * static_cast<size_t>(mask->height), 0);
  ForEachMaskHex(*mask, [&](int32_t c, int32_t r, uint8_t) {
    mask->data[static_cast<size_t>(r - first_r) * static_cast<size_t>(mask->width) + static_cast<size_t>(c - first_c)] =
        Hex(c, r).selection;
  });
  return mask;
}

void SelectionFromAreaMask(const TAreaMask& mask) {
  // Clearing first leaves the hexes outside the mask unselected. The mask's bytes are then written
  // whole, not just bit 0.
  ClearHexSelection();
  ForEachMaskHex(mask, [](int32_t c, int32_t r, uint8_t value) { Hex(c, r).selection = value; });
}

// The current selection is not cleared, so op 1 or 2 adds the mask's hexes to it, 3 takes them out
// and 4 flips them.
void ApplyAreaMaskToSelection(const TAreaMask& mask, int32_t op) {
  ForEachMaskHex(mask, [op](int32_t c, int32_t r, uint8_t value) {
    if (value & 1) SelectHex(c, r, op);
  });
}

void SelectHex(int32_t column, int32_t row, int32_t op) {
  // The ranges are those of the grid's storage and are checked even without a map; they guard the
  // HexRows index below.
  foundation::RangeChecked(row, 0, kMaxHexRows - 1);
  foundation::RangeChecked(column, 0, kHexRowCells - 1);
  if (MapModel.CurrentMap == nullptr || MapModel.HexRows[row] == nullptr) return;
  uint8_t& s = Hex(column, row).selection;
  switch (op) {
    case 1:
    case 2: s |= 1; break;
    // Only bit 0 changes in each of these cases; the byte's other bits are kept, unlike in
    // ClearHexSelection.
    case 3: s &= static_cast<uint8_t>(~1); break;
    case 4: s ^= 1; break;
    default: break;
  }
}

void ClearHexSelection() {
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      Hex(c, r).selection = 0;
  }
}

PAreaMask SnapshotHexHeights() {
  return SnapshotHexes([](const THexCell& h) { return h.height_level; });
}

PAreaMask SnapshotHexTerrain() {
  return SnapshotHexes([](const THexCell& h) { return h.ground_kind; });
}

PAreaMask SnapshotNodeGrass() {
  auto mask = std::make_unique<TAreaMask>();
  if (MapModel.CurrentMap == nullptr) return mask;
  const int64_t count = MapNodeCount();
  // The width is the node count, not the byte count: 1000 nodes give width 1000, height 1 and 3000
  // bytes.
  mask->width = static_cast<int32_t>(count);
  mask->height = 1;
  mask->data.reserve(static_cast<size_t>(count) * 3);
  ForEachNode([&](const TNodeCell& n) {
    mask->data.push_back(n.grass_amount);
    mask->data.push_back(n.grass_variant);
    mask->data.push_back(n.grass_kind);
  });
  return mask;
}

void RestoreHexHeights(const TAreaMask& mask) {
  // Height changes have to be reported to the sight code. Only the levels come back here; node
  // heights and slopes are not derived again.
  SightTerrainChanged();
  RestoreHexes(mask, [](THexCell& h, uint8_t v) { h.height_level = v; });
}

void RestoreHexTerrain(const TAreaMask& mask) {
  RestoreHexes(mask, [](THexCell& h, uint8_t v) { h.ground_kind = v; });
}

void RestoreNodeGrass(const TAreaMask& mask) {
  if (MapModel.CurrentMap == nullptr) return;
  const int64_t count = MapNodeCount();
  // Checked before the first write, so a refused snapshot leaves the grass as it was.
  if (mask.width != count || mask.data.size() != static_cast<uint64_t>(count) * 3) {
    throw foundation::EQuelError("RestoreNodeGrass: the grass snapshot holds " + std::to_string(mask.width) +
                                 " nodes, the map " + std::to_string(count));
  }
  size_t i = 0;
  ForEachNode([&](TNodeCell& n) {
    // The three reads must keep the order in which SnapshotNodeGrass pushed the bytes.
    n.grass_amount = mask.data[i++];
    n.grass_variant = mask.data[i++];
    n.grass_kind = mask.data[i++];
  });
}

int64_t AreasMemorySize() {
  int64_t total = 0;
  for (int32_t n = 1; n <= MapModel.AreaCount; ++n) {
    const tarea& a = *MapModel.Areas[static_cast<size_t>(n - 1)];
    // A 10 x 4 mask counts 40 + 52 = 92 bytes, an area without a mask 52.
    if (a.mask != nullptr) total += static_cast<int64_t>(a.mask->width) * a.mask->height;
    total += 52;
  }
  return total;
}

}  // namespace map
