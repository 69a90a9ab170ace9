// Screen sectors: the grid's size, every hex's home sector and neighbour bits
// against the sectors' hex lists, the dirty stack, pixel lookups at the grid's
// edge, fog bits of rectangles, the hex under a pixel, and the sectors a hex's
// fog reaches, and the fog in the editor's debug overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "foundation/errors.h"
#include "foundation/hook_ledger.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "map/view/fog_display.h"
#include "map/view/fog_shapes.h"
#include "map/view/screen_sectors.h"
#include "map/model/map_grid.h"
#include "simulation/hex_debug_values.h"

namespace map {
namespace {

class Sectors : public testing::MapTest {
 protected:
  static void SetAllCodes(uint8_t code) {
    ForAllHexes([&](int32_t c, int32_t r) { Hex(c, r).fog_code() = code; });
  }
  static bool Lists(const TScreenSector& s, int32_t c, int32_t r) {
    for (const TSectorHex& h : s.hexes) {
      if (h.column == c && h.row == r) return true;
    }
    return false;
  }
};

TEST_F(Sectors, GridCoversThePixelBounds) {
  CreateMap(60, 60);  // bounds (-56, -96, 1722, 1158)
  BuildSectors();
  EXPECT_EQ(SectorColumns(), 32);  // 1778 / 56 = 31.75
  EXPECT_EQ(SectorRows(), 27);     // 1254 / 48 = 26.1
  EXPECT_EQ(SectorAt(0, 0).rect, (TRect{-56, -96, 0, -48}));
  EXPECT_EQ(SectorAt(31, 26).rect, (TRect{-56 + 31 * 56, -96 + 26 * 48, -56 + 32 * 56, -96 + 27 * 48}));
  EXPECT_THROW(SectorAt(32, 0), foundation::ERangeError);
  EXPECT_THROW(BuildSectors(), foundation::EAssertionFailed);  // the grid exists
  FreeSectors();
  FreeCurrentMap();
  CreateMap(10, 9);  // pixel height 336 = 7 x 48
  ASSERT_EQ(MapModel.CurrentMap->pixel_bounds.Bottom - MapModel.CurrentMap->pixel_bounds.Top, 336);
  RebuildSectors();
  EXPECT_EQ(SectorRows(), 7);
}

// Every sector that lists a hex is its home or named by one of its neighbour bits,
// and every sector so named lists it; edge flags mark exactly the sectors holding
// hexes of the outer ring.
TEST_F(Sectors, HomeSectorsAndNeighbourBitsMatchTheHexLists) {
  CreateMap(23, 17);
  ForAllHexes([](int32_t c, int32_t r) {
    Hex(c, r).terrain_kind = (r == 0 || c == MapModel.CurrentMap->first_column[r]) ? 4 : 1;
  });
  BuildSectors();
  static constexpr int32_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  ForAllHexes([&](int32_t c, int32_t r) {
    const THexCell& h = Hex(c, r);
    ASSERT_GE(h.sector_column, 0) << c << "," << r;
    std::set<std::pair<int32_t, int32_t>> named{{h.sector_column, h.sector_row}};
    for (int32_t i = 0; i < 8; ++i) {
      if (h.sector_neighbours & (1 << i)) named.insert({h.sector_column + kSteps[i][0], h.sector_row + kSteps[i][1]});
    }
    std::set<std::pair<int32_t, int32_t>> listing;
    for (int32_t sr = 0; sr < SectorRows(); ++sr) {
      for (int32_t sc = 0; sc < SectorColumns(); ++sc) {
        if (Lists(SectorAt(sc, sr), c, r)) listing.insert({sc, sr});
      }
    }
    EXPECT_EQ(named, listing) << c << "," << r;
  });
  for (int32_t sr = 0; sr < SectorRows(); ++sr) {
    for (int32_t sc = 0; sc < SectorColumns(); ++sc) {
      bool ring = false;
      for (const TSectorHex& h : SectorAt(sc, sr).hexes) ring = ring || Hex(h.column, h.row).terrain_kind == 4;
      EXPECT_EQ(SectorAt(sc, sr).edge != 0, ring);
    }
  }
}

TEST_F(Sectors, ChangingAFogCodePushesEachSectorOnce) {
  CreateMap(30, 30);
  SetAllCodes(1);
  BuildSectors();
  EXPECT_THROW(SetHexFogCode(0, 1, 0x82), foundation::EAssertionFailed);  // off the map
  // A hex that overlaps several sectors.
  int32_t hc = -1, hr = -1;
  ForAllHexes([&](int32_t c, int32_t r) {
    if (hc < 0 && r >= 10 && std::popcount(Hex(c, r).sector_neighbours) >= 2) hc = c, hr = r;
  });
  ASSERT_GE(hc, 0);
  const int32_t expected = 1 + std::popcount(Hex(hc, hr).sector_neighbours);
  SetHexFogCode(hc, hr, 0x82);
  SetHexFogCode(hc, hr, 0x84);
  SetHexFogCode(hc, hr, 0x82);
  EXPECT_EQ(Hex(hc, hr).fog_code(), 2);
  EXPECT_EQ(DirtySectorCount(), expected);
  SetHexFogCode(hc, hr, 4);  // without the redraw bit nothing is pushed
  EXPECT_EQ(DirtySectorCount(), expected);
  std::set<std::pair<int32_t, int32_t>> popped;
  TRect r;
  while (PopDirtySector(r)) {
    int32_t sc = 0, sr = 0;
    ASSERT_TRUE(PixelToSector(r.Left, r.Top, sc, sr));
    EXPECT_EQ(SectorAt(sc, sr).rect, r);
    EXPECT_EQ(SectorAt(sc, sr).dirty, 0);
    EXPECT_EQ(SectorAt(sc, sr).in_stack, 0);
    EXPECT_TRUE(Lists(SectorAt(sc, sr), hc, hr));
    EXPECT_EQ(SectorAt(sc, sr).fog_bits & 0x7F, 5);  // recomputed: visible and never seen
    popped.insert({sc, sr});
  }
  EXPECT_EQ(static_cast<int32_t>(popped.size()), expected);
  EXPECT_FALSE(PopDirtySector(r));
}

TEST_F(Sectors, PixelLookupsAtTheGridsEdge) {
  CreateMap(20, 20);
  BuildSectors();
  const TRect b = MapModel.CurrentMap->pixel_bounds;
  int32_t c = 7, r = 7;
  // Division rounds to zero: up to 55 pixels left of (or 47 above) the origin is
  // still sector 0.
  EXPECT_TRUE(PixelToSector(b.Left - 55, b.Top - 47, c, r));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);
  c = r = 7;
  EXPECT_FALSE(PixelToSector(b.Left - 56, b.Top, c, r));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(IsPixelInSectorGrid(b.Left + 56 * SectorColumns(), b.Top));
  EXPECT_THROW(SectorFogBitsAt(b.Left, b.Top + 48 * SectorRows()), foundation::EAssertionFailed);
  // A rectangle reaching past the grid covers the sectors up to its edge.
  const TSectorRange all = RectToSectors(TRect{b.Left - 500, b.Top - 500, b.Right + 500, b.Bottom + 500});
  EXPECT_EQ(all.first_column, 0);
  EXPECT_EQ(all.first_row, 0);
  EXPECT_EQ(all.end_column, SectorColumns());
  EXPECT_EQ(all.end_row, SectorRows());
  const TSectorRange one = RectToSectors(TRect{b.Left + 60, b.Top + 50, b.Left + 112, b.Top + 96});
  EXPECT_EQ(one.first_column, 1);
  EXPECT_EQ(one.end_column, 2);
  EXPECT_EQ(one.first_row, 1);
  EXPECT_EQ(one.end_row, 2);
}

TEST_F(Sectors, FogBitsOfRectangles) {
  CreateMap(30, 30);
  EXPECT_EQ(RectFogBits(TRect{0, 0, 100, 100}), 1);  // no grid yet: all visible
  EXPECT_EQ(SectorFogBitsAt(0, 0), 1);
  SetAllCodes(1);
  BuildSectors();
  const TPoint centre = hex2pixel(15, 15);
  const TRect around{centre.x - 20, centre.y - 20, centre.x + 20, centre.y + 20};
  EXPECT_EQ(RectFogBits(around), 1);
  Hex(15, 15).fog_code() = 4;
  EXPECT_EQ(RectFogBits(around), 5);  // recomputed on the way
  EXPECT_EQ(SectorFogBitsAt(centre.x, centre.y), 5);
  SetAllCodes(2);
  EXPECT_EQ(RectFogBits(around), 2);
  const TRect b = MapModel.CurrentMap->pixel_bounds;
  EXPECT_EQ(RectFogBits(TRect{b.Left, b.Top, b.Left + 10, b.Top + 10}), 0);  // no hex there
  Hex(0, 0).terrain_kind = 4;
  FreeSectors();
  BuildSectors();
  const TPoint corner = hex2pixel(0, 0);
  EXPECT_EQ(RectFogBits(TRect{corner.x, corner.y, corner.x + 1, corner.y + 1}), 2 | 16);
}

TEST_F(Sectors, FogStateOfAHex) {
  CreateMap(8, 8);
  struct Case {
    uint8_t code;
    int32_t state;
  };
  for (const Case& k : {Case{1, 0}, Case{2, 1}, Case{4, 2}, Case{0x81, 0}, Case{0x82, 1}, Case{0x84, 2}}) {
    Hex(3, 3).fog_code() = k.code;
    EXPECT_EQ(HexFogState(3, 3), k.state) << int(k.code);
  }
  Hex(3, 3).fog_code() = 3;
  EXPECT_THROW(HexFogState(3, 3), foundation::EAssertionFailed);
  EXPECT_THROW(HexFogState(0, 5), foundation::EAssertionFailed);
}

TEST_F(Sectors, DebugOverlayShowsTheFogWhileTheViewRuns) {
  CreateMap(8, 8);
  {
    const foundation::THookSetterScope setter("sight hooks");
    InitSightHooks();
  }
  Hex(3, 3).fog_code() = 0x84;
  Hex(4, 3).fog_code() = 1;
  simulation::FillHexDebugValues(16, 6, 0);
  EXPECT_EQ(Hex(3, 3).debug_value, 2);
  EXPECT_EQ(Hex(4, 3).debug_value, 0);
  foundation::EmptyHooksSetBy("sight hooks");
  Hex(3, 3).fog_code() = 2;
  simulation::FillHexDebugValues(16, 6, 0);
  EXPECT_EQ(Hex(3, 3).debug_value, 2);  // without the view the values stay
}

TEST_F(Sectors, HexUnderAPixel) {
  CreateMap(20, 20);
  BuildSectors();
  int32_t c = 0, r = 0;
  for (const auto& [hc, hr] : {std::pair{10, 10}, std::pair{5, 3}, std::pair{14, 19}}) {
    const TPoint p = hex2pixel(hc, hr);
    ASSERT_TRUE(SectorHexAt(p.x + 3, p.y - 2, c, r));
    EXPECT_EQ(c, hc);
    EXPECT_EQ(r, hr);
  }
  // Midway between two centres of a row the hex listed first (the left one) wins.
  bool tried = false;
  for (int32_t hc = 8; hc < 14 && !tried; ++hc) {
    const TPoint a = hex2pixel(hc, 10);
    int32_t sc = 0, sr = 0;
    ASSERT_TRUE(PixelToSector(a.x + 14, a.y, sc, sr));
    const TScreenSector& s = SectorAt(sc, sr);
    if (!Lists(s, hc, 10) || !Lists(s, hc + 1, 10)) continue;
    tried = true;
    ASSERT_TRUE(SectorHexAt(a.x + 14, a.y, c, r));
    EXPECT_EQ(c, hc);
    EXPECT_EQ(r, 10);
  }
  EXPECT_TRUE(tried);
  const TRect b = MapModel.CurrentMap->pixel_bounds;
  EXPECT_FALSE(SectorHexAt(b.Left - 100, b.Top, c, r));
}

// A hex's fog reaches past its rectangle: the fog-edge region of a corner mixes
// the states of its three hexes along curves that do not follow the hex edges,
// half a node column to each side. Changing one hex's code marks dirty every
// sector whose fog mask it changes (a sector left out kept stale fog until the
// next full redraw), and a sector whose fog bits name one state has a mask of
// that state only (else its ground is copied without the mask).
TEST_F(Sectors, AHexChangeReachesEverySectorItsFogChanges) {
  CreateMap(24, 20);
  // The three states in blocks of a few hexes; the outer ring marked as maps mark
  // it, so the sectors beyond the map's edge count as mixed.
  ForAllHexes([](int32_t c, int32_t r) {
    Hex(c, r).fog_code() = static_cast<uint8_t>(1 << ((c / 4 + r / 3) % 3));
    bool ring = false;
    for (int32_t d = 0; d < 6; ++d) ring = ring || !hex_in_map(c + HexDirCol[d], r + HexDirRow[d]);
    Hex(c, r).terrain_kind = ring ? 4 : 1;
  });
  BuildFogShapes();
  BuildSectors();
  const auto masks_around = [](const TSectorRange& range) {
    std::vector<std::vector<uint8_t>> masks;
    for (int32_t sr = range.first_row; sr < range.end_row; ++sr) {
      for (int32_t sc = range.first_column; sc < range.end_column; ++sc) {
        BuildFogMask(SectorAt(sc, sr).rect, masks.emplace_back());
      }
    }
    return masks;
  };
  int32_t beyond_rectangle = 0;  // sectors reached by a change but not by the hex's rectangle
  ForAllHexes([&](int32_t c, int32_t r) {
    TRect near = hex2rect(c, r);
    inflate_rect(near, 56);
    const TSectorRange range = RectToSectors(near);
    const uint8_t old_code = Hex(c, r).fog_code();
    const std::vector<std::vector<uint8_t>> before = masks_around(range);
    SetHexFogCode(c, r, static_cast<uint8_t>(0x80 | (old_code == 4 ? 1 : old_code << 1)));
    std::set<std::pair<int32_t, int32_t>> dirty;
    TRect popped;
    while (PopDirtySector(popped)) {
      int32_t sc = 0, sr = 0;
      ASSERT_TRUE(PixelToSector(popped.Left, popped.Top, sc, sr));
      dirty.insert({sc, sr});
    }
    const std::vector<std::vector<uint8_t>> after = masks_around(range);
    size_t i = 0;
    for (int32_t sr = range.first_row; sr < range.end_row; ++sr) {
      for (int32_t sc = range.first_column; sc < range.end_column; ++sc, ++i) {
        if (before[i] == after[i]) continue;
        EXPECT_TRUE(dirty.count({sc, sr})) << "hex " << c << "," << r << " changes sector " << sc << "," << sr;
        beyond_rectangle += !rects_overlap(hex2rect(c, r), SectorAt(sc, sr).rect);
      }
    }
    Hex(c, r).fog_code() = old_code;
  });
  EXPECT_GT(beyond_rectangle, 0);  // the case is there to see
  std::vector<uint8_t> mask;
  for (int32_t sr = 0; sr < SectorRows(); ++sr) {
    for (int32_t sc = 0; sc < SectorColumns(); ++sc) {
      const TRect& rect = SectorAt(sc, sr).rect;
      const int32_t bits = RectFogBits(rect);
      if (bits != 1 && bits != 2 && bits != 4) continue;
      BuildFogMask(rect, mask);
      const uint8_t state = bits == 1 ? 0 : bits == 2 ? 1 : 2;
      const auto area = static_cast<std::ptrdiff_t>(rect_area(rect));
      EXPECT_EQ(std::count(mask.begin(), mask.begin() + area, state), area) << "sector " << sc << "," << sr;
    }
  }
}

}  // namespace
}  // namespace map
