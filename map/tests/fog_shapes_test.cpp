// Fog-edge shapes and curve masks: sharing on a flat map, golden hashes of every
// mask and curve, the split regions of chosen state triples, steep ground, and
// the fog mask of a rectangle around one unseen hex.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/tests/map_test_support.h"
#include "map/view/fog_shapes.h"
#include "map/view/screen_sectors.h"
#include "simulation/definitions/definitions.h"
#include "tools/demo_map.h"
#include "map/model/map_grid.h"

namespace map {
namespace {

uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The region of a node's cells as text, one line a row ('.' visible, 'e'
// explored, '#' never seen), for failure messages.
std::string Picture(const TFogNodeCells& cells) {
  std::string s;
  for (int32_t y = 0; y < cells.height; ++y) {
    s += '\n';
    for (int32_t x = 0; x < cells.width; ++x) s += ".e#"[cells.cells[static_cast<size_t>(y * kFogMaskColumns + x)]];
  }
  return s;
}

class FogShapes : public testing::MapTest {
 protected:
  // The first interior node of a kind.
  static TPoint FirstNode(uint8_t kind) {
    TPoint found{-1, -1};
    ForAllNodes([&](int32_t c, int32_t r) {
      if (found.x < 0 && Node(c, r).kind == kind && c > 6 && r > 6) found = {c, r};
    });
    return found;
  }
  // The count of each state among the node's cells.
  static std::array<int32_t, 3> Counts(const TFogNodeCells& cells) {
    std::array<int32_t, 3> n{};
    for (int32_t y = 0; y < cells.height; ++y) {
      for (int32_t x = 0; x < cells.width; ++x) ++n[cells.cells[static_cast<size_t>(y * kFogMaskColumns + x)]];
    }
    return n;
  }
};

TEST_F(FogShapes, FlatMapSharesOneShapePerNodeType) {
  CreateMap(16, 16);
  BuildFogShapes();
  std::map<uint8_t, std::set<int32_t>> by_kind;
  ForAllNodes([&](int32_t c, int32_t r) {
    if (Node(c, r).kind == kNodeNone) return;
    ASSERT_GE(Node(c, r).fog_shape, 0) << c << "," << r;
    by_kind[Node(c, r).kind].insert(Node(c, r).fog_shape);
  });
  for (const uint8_t kind : {kNodeCornerA, kNodeCornerB, kNodeCentre, kNodeBorderA, kNodeBorderB}) {
    EXPECT_EQ(by_kind[kind].size(), 1u) << int(kind);
  }
  EXPECT_EQ(FogShapeCount(), 5);
  const TFogShape& a = FogShapeAt(Node(FirstNode(kNodeCornerA).x, FirstNode(kNodeCornerA).y).fog_shape);
  EXPECT_EQ(a.rect, (TRect{-7, -6, 7, 3}));
  EXPECT_EQ(a.p[0], (TPoint{-7, 3}));
  EXPECT_EQ(a.p[2], (TPoint{7, 3}));
  EXPECT_EQ(a.p[3], (TPoint{0, -6}));
  const TFogShape& b = FogShapeAt(Node(FirstNode(kNodeCornerB).x, FirstNode(kNodeCornerB).y).fog_shape);
  EXPECT_EQ(b.rect, (TRect{-7, -3, 7, 6}));
  const TFogShape& centre = FogShapeAt(Node(FirstNode(kNodeCentre).x, FirstNode(kNodeCentre).y).fog_shape);
  EXPECT_EQ(centre.rect, (TRect{-7, -9, 7, 9}));
  EXPECT_THROW(FogShapeRect(FogShapeCount()), foundation::EAssertionFailed);
}

// Golden hashes of the 24 masks of each shape type on a flat map and of the
// curve masks of the six rotations. QUEL_PRINT_FOG_HASHES=1 prints them.
TEST_F(FogShapes, GoldenMasks) {
  CreateMap(16, 16);
  BuildFogShapes();
  const bool print = std::getenv("QUEL_PRINT_FOG_HASHES") != nullptr;
  struct Golden {
    uint8_t kind;
    uint64_t hash;
  };
  // On a flat map the edge corners have the geometry of the inner ones.
  const Golden kShapes[] = {{kNodeCornerA, 0xcaa1dab486c121d2ull},
                            {kNodeCornerB, 0x02b0ddba83a6a107ull},
                            {kNodeBorderA, 0xcaa1dab486c121d2ull},
                            {kNodeBorderB, 0x02b0ddba83a6a107ull}};
  for (const Golden& g : kShapes) {
    int32_t index = -1;
    for (int32_t i = 0; i < FogShapeCount(); ++i) {
      if (FogShapeAt(i).type == g.kind) index = i;
    }
    ASSERT_GE(index, 0);
    uint64_t h = 1469598103934665603ull;
    int32_t built = 0;
    for (int32_t m = 0; m < 27; ++m) {
      const std::vector<uint8_t>& mask = FogShapeAt(index).masks[static_cast<size_t>(m)];
      if (mask.empty()) continue;
      ++built;
      h = Fnv(mask.data(), mask.size(), h);
    }
    EXPECT_EQ(built, 24);
    if (print) std::printf("shape kind %d: 0x%016llxull\n", g.kind, static_cast<unsigned long long>(h));
    EXPECT_EQ(h, g.hash) << "kind " << int(g.kind);
  }
  const uint64_t kCurves[6] = {0xe9cb63b7f43d40d1ull, 0x75d9b07bb395cd36ull, 0x61dfa09d1ee5f4c6ull,
                               0xc561d1a50ea79945ull, 0x3bf9312c0bf54caaull, 0x3df9ef8d1fcb03caull};
  for (int32_t rotation = 0; rotation < 6; ++rotation) {
    TCurveMask curve;
    BuildCurveMask(rotation, 6, -3, curve);
    const uint64_t h = Fnv(curve.data(), curve.size());
    if (print) std::printf("rotation %d: 0x%016llxull\n", rotation, static_cast<unsigned long long>(h));
    EXPECT_EQ(h, kCurves[rotation]) << "rotation " << rotation;
  }
}

TEST_F(FogShapes, CurveMaskLimits) {
  TCurveMask curve;
  try {
    BuildCurveMask(6, 0, 0, curve);
    FAIL();
  } catch (const foundation::EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "Invalid Rotate Type");
  }
  EXPECT_THROW(BuildCurveMask(0, 14, 0, curve), foundation::EAssertionFailed);
  EXPECT_THROW(BuildCurveMask(0, 0, -14, curve), foundation::EAssertionFailed);
  // Every column from the start to the end is cut at least once.
  BuildCurveMask(0, -13, 12, curve);
  for (int32_t x = -7; x <= 6; ++x) {
    bool cut = false;
    for (int32_t y = -13; y <= 12; ++y) cut = cut || curve[static_cast<size_t>((x + 7) * kCurveRows + y + 13)] == 0;
    EXPECT_TRUE(cut) << x;
  }
}

TEST_F(FogShapes, StateTriplesSplitTheRegion) {
  CreateMap(16, 16);
  BuildFogShapes();
  for (const uint8_t kind : {kNodeCornerA, kNodeCornerB}) {
    const TPoint n = FirstNode(kind);
    const int32_t index = Node(n.x, n.y).fog_shape;
    TFogNodeCells cells;
    // Uniform triples copy no mask.
    for (int32_t s = 0; s < 3; ++s) {
      FogNodeMask(index, s, s, s, cells);
      const auto counts = Counts(cells);
      EXPECT_EQ(counts[static_cast<size_t>(s)], cells.width * cells.height);
    }
    // One differing neighbour takes the part of the region on its own side: b the
    // upper left of a kind-1 corner and the lower right of a kind-2 corner.
    FogNodeMask(index, 0, 1, 0, cells);
    const int32_t b_side = kind == kNodeCornerA ? 0 : cells.width - 1;
    const int32_t b_row = kind == kNodeCornerA ? 0 : cells.height - 1;
    EXPECT_EQ(cells.cells[static_cast<size_t>(b_row * kFogMaskColumns + b_side)], 1) << Picture(cells);
    EXPECT_EQ(cells.cells[static_cast<size_t>(b_row * kFogMaskColumns + cells.width - 1 - b_side)], 0)
        << Picture(cells);
    // Code 210: the whole region explored.
    FogNodeMask(index, 2, 1, 0, cells);
    EXPECT_EQ(Counts(cells)[1], cells.width * cells.height) << Picture(cells);
    // Code 012: split by two curves into all three states.
    FogNodeMask(index, 0, 1, 2, cells);
    const auto counts = Counts(cells);
    EXPECT_GT(counts[0], 0) << Picture(cells);
    EXPECT_GT(counts[1], 0) << Picture(cells);
    EXPECT_GT(counts[2], 0) << Picture(cells);
  }
}

// A cliff puts a corner's neighbours far above or below it: the shape is clamped
// into the grids instead of failing.
TEST_F(FogShapes, SteepGroundIsClamped) {
  CreateMap(16, 16);
  const TPoint n = FirstNode(kNodeCornerA);
  Node(n.x, n.y - 1).height = 120;
  Node(n.x - 1, n.y).height = 0;
  Node(n.x, n.y).height = 90;
  const TPoint m = FirstNode(kNodeCentre);
  Node(m.x, m.y - 1).height = 200;
  BuildFogShapes();
  for (const TPoint& p : {n, m}) {
    const TFogShape& s = FogShapeAt(Node(p.x, p.y).fog_shape);
    EXPECT_GE(s.rect.Top, -20);
    EXPECT_LE(s.rect.Bottom, 20);
    for (const TPoint& q : s.p) EXPECT_LE(std::abs(q.y), kCurveLimit);
  }
}

// One never-seen hex among visible ones: the fog mask is never seen at its
// centre, visible two hexes away, and its border is rounded (no straight edge
// from corner to corner).
TEST_F(FogShapes, FogMaskAroundAnUnseenHex) {
  CreateMap(16, 16);
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 1; });
  Hex(9, 8).fog_code() = 4;
  BuildFogShapes();
  BuildSectors();
  const TPoint centre = hex2pixel(9, 8);
  const TRect r{centre.x - 42, centre.y - 36, centre.x + 42, centre.y + 36};
  std::vector<uint8_t> mask;
  BuildFogMask(r, mask);
  auto at = [&](int32_t x, int32_t y) { return mask[static_cast<size_t>((y - r.Top) * (r.Right - r.Left) + x - r.Left)]; };
  std::string picture;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    picture += '\n';
    for (int32_t x = r.Left; x < r.Right; ++x) picture += ".e#"[at(x, y)];
  }
  EXPECT_EQ(at(centre.x, centre.y), 2) << picture;
  EXPECT_EQ(at(centre.x - 40, centre.y), 0) << picture;
  EXPECT_EQ(at(centre.x + 40, centre.y), 0) << picture;
  EXPECT_EQ(at(centre.x, centre.y - 34), 0) << picture;
  int32_t unseen = 0;
  for (const uint8_t v : mask) unseen += v == 2;
  // A hex covers 28 x 24 less its corners (504 pixels); rounding makes it smaller.
  EXPECT_GT(unseen, 200) << picture;
  EXPECT_LT(unseen, 504) << picture;
  if (std::getenv("QUEL_PRINT_FOG_HASHES") != nullptr) std::printf("%s\n", picture.c_str());
  EXPECT_THROW(BuildFogMask(TRect{0, 0, 0, 10}, mask), foundation::EAssertionFailed);
}

// Ground the viewing side sees everywhere has a fog mask of visible pixels only,
// whatever the rectangle's shape: the node rows of a screen row climb half a row
// a column, so a wide rectangle's lower right corner lies in rows far below its
// lower left one (the ground drawer asks for quarters of the view, 640 x 360 on a
// 1280 x 720 view). Raised ground lifts the nodes of lower rows into the
// rectangle too.
TEST_F(FogShapes, FogMaskOfSeenGroundIsVisibleEverywhere) {
  CreateMap(60, 60);
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = 1; });
  struct Case {
    int32_t height;  // of every node
    TRect rect;
  };
  const Case kCases[] = {
      {0, {100, 100, 156, 148}},    // one sector
      {0, {150, 60, 790, 420}},     // the snapshot's upper left quarter
      {0, {100, 300, 1300, 340}},   // a wide strip
      {0, {700, 0, 740, 900}},      // a tall strip
      {0, {0, 0, 1660, 1060}},      // nearly the whole map
      {90, {150, 60, 790, 420}},    // a plateau
      {90, {100, 300, 1300, 340}},
  };
  std::vector<uint8_t> mask;
  for (const Case& k : kCases) {
    ForAllNodes([&](int32_t c, int32_t r) { Node(c, r).height = static_cast<uint8_t>(k.height); });
    BuildFogShapes();
    BuildFogMask(k.rect, mask);
    const int32_t width = k.rect.Right - k.rect.Left, height = k.rect.Bottom - k.rect.Top;
    int32_t unseen = 0, first_x = 0, first_y = 0;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        if (mask[static_cast<size_t>(y * width + x)] == 0 || unseen++ > 0) continue;
        first_x = k.rect.Left + x;
        first_y = k.rect.Top + y;
      }
    }
    EXPECT_EQ(unseen, 0) << "height " << k.height << ", rectangle " << k.rect.Left << "," << k.rect.Top << ","
                         << k.rect.Right << "," << k.rect.Bottom << ": first not visible at " << first_x << ","
                         << first_y;
  }
}

// The demo map's hills and cliff: every node gets a shape, and over the whole map
// a rectangle the sectors call uniform has a fog mask of that one state, while
// every mask holds states only.
TEST_F(FogShapes, DemoTerrainMasksAgreeWithTheSectors) {
  demo::BuildDemoMap();
  ForAllHexes([](int32_t c, int32_t r) { Hex(c, r).fog_code() = static_cast<uint8_t>(1 << ((c / 5 + r / 4) % 3)); });
  BuildFogShapes();
  BuildSectors();
  // Nodes of equal geometry share their shape even on hills.
  EXPECT_LT(FogShapeCount(), 500) << FogShapeCount();  // 120 for 15 000 nodes
  ForAllNodes([](int32_t c, int32_t r) {
    if (Node(c, r).kind != kNodeNone) {
      ASSERT_GE(Node(c, r).fog_shape, 0) << c << "," << r;
    }
  });
  const TRect b = MapModel.CurrentMap->pixel_bounds;
  std::vector<uint8_t> mask;
  int32_t uniform = 0, mixed = 0;
  for (int32_t y = b.Top; y + 48 <= b.Bottom; y += 48) {
    for (int32_t x = b.Left; x + 56 <= b.Right; x += 56) {
      const TRect r{x, y, x + 56, y + 48};
      const int32_t bits = RectFogBits(r) & ~16;
      BuildFogMask(r, mask);
      std::array<int32_t, 3> counts{};
      for (size_t i = 0; i < 56 * 48; ++i) {
        ASSERT_LE(mask[i], 2);
        ++counts[mask[i]];
      }
      if (bits == 1 || bits == 2 || bits == 4) {
        ++uniform;
        const int32_t state = bits == 1 ? 0 : bits == 2 ? 1 : 2;
        // A uniform sector's mask is its one state, but for the ground beyond the
        // map's edge (never seen) and a few pixels where a corner's region on a
        // slope reaches past its hexes' rectangles.
        EXPECT_GT(counts[static_cast<size_t>(state)], 0) << x << "," << y;
        if (state != 2) {
          EXPECT_LE(counts[static_cast<size_t>(state == 0 ? 1 : 0)], 56 * 48 / 100) << x << "," << y;
        }
      } else if (bits != 0) {
        ++mixed;
      }
    }
  }
  EXPECT_GT(uniform, 10);
  EXPECT_GT(mixed, 10);
  engine::ResetEngineParts({"definitions"});
}

}  // namespace
}  // namespace map
