// Range marks of units of each kind on a hill.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/core/mouse_tools.h"
#include "editor/core/range_marks.h"
#include "map/model/sight_tables.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

// A map with a hill at (20, 20) and a ridge east of it at column 28.
class RangeMarks : public map::testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map::CreateMap(50, 40);
    map::Hex(20, 20).height_level = 6;
    // Rows are staggered by half a hex, so the column has to grow by about one every two rows to
    // keep the ridge roughly upright on the map: column 24 in row 10, 28 in row 20 and 33 in row
    // 30.
    for (int32_t r = 10; r <= 30; ++r) map::Hex(28 + (r - 20 + 1) / 2, r).height_level = 60;
  }
  // Passing no area walks the whole map, so counting kMarkNone on an unmarked map gives 50 * 40.
  static int32_t Count(uint8_t mark) {
    int32_t n = 0;
    map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) { n += map::Hex(c, r).overlay_code == mark; });
    return n;
  }
  static uint8_t Mark(int32_t c, int32_t r) { return map::Hex(c, r).overlay_code; }
};

// The checks run east along row 20, where the ridge stands 8 hexes away, and down column 20, where
// the ground is open. Distance and hiding are thus tested apart.
TEST_F(RangeMarks, SightMarksNearAndFarAndStopsAtTheRidge) {
  MarkSightRange(12, 20, 20);
  EXPECT_EQ(Mark(20, 20), kMarkSeen);
  EXPECT_EQ(Mark(25, 20), kMarkSeen) << "5 hexes: inside the near range of 8";
  EXPECT_EQ(Mark(20, 31), kMarkSightEdge) << "11 hexes: at the edge";
  EXPECT_EQ(Mark(20, 35), kMarkNone) << "15 hexes: beyond the sight";
  EXPECT_NE(Mark(28, 20), kMarkNone) << "the ridge itself is seen";
  EXPECT_EQ(Mark(31, 20), kMarkNone) << "behind the ridge is hidden";
  // The near disc of 8 rings holds 1 + 3 * 8 * 9 = 217 hexes, so 100 is a loose lower bound that
  // leaves room for hidden ones.
  EXPECT_GT(Count(kMarkSeen), 100);
}

TEST_F(RangeMarks, NegativeSightsAndClearing) {
  MarkSightRange(-1, 20, 20);
  EXPECT_EQ(Count(kMarkNone), 50 * 40) << "a sight of -1 marks nothing";
  // Hex (31, 20) is 11 hexes away and hidden at a sight of 12. It is marked here because the
  // negative value keeps its distance of 12 but ignores the ridge.
  MarkSightRange(-12, 20, 20);
  EXPECT_NE(Mark(31, 20), kMarkNone) << "below -1 the shadows are left out";
  ClearInfoMarks();
  EXPECT_EQ(Count(kMarkNone), 50 * 40);
}

TEST_F(RangeMarks, SightAboveHundredStopsAtTheTableEdge) {
  map::FreeCurrentMap();
  // The usual map is too small for this sight. This one leaves over 100 hexes on each side of the
  // centre, so the table and not the map's edge sets the limit.
  map::CreateMap(260, 230);
  MarkSightRange(150, 120, 115);
  int32_t farthest = 0;
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (map::Hex(c, r).overlay_code != kMarkNone)
      farthest = std::max(farthest, simulation::hex_distance(c, r, 120, 115));
  });
  EXPECT_EQ(farthest, map::kSightRings);
}

TEST_F(RangeMarks, BaseAndWeaponRanges) {
  MarkBaseRange(20, 20, 3, 2);
  // Ring k around a hex holds 6 * k hexes. The inner radius 3 gives the centre and rings 1 to 3,
  // and the outer 2 adds rings 4 and 5.
  EXPECT_EQ(Count(kMarkBaseInner), 1 + 6 + 12 + 18);
  EXPECT_EQ(Count(kMarkBaseOuter), 24 + 30);
  ClearInfoMarks();
  // The range is 10 with a minimum of 1. The hexes checked lie at distances 0, 4, 9 and 15, one
  // for each possible outcome.
  MarkWeaponRange(10, 1, 20, 20);
  EXPECT_EQ(Mark(20, 20), kMarkNone) << "inside the minimum range";
  EXPECT_EQ(Mark(24, 20), kMarkCanHit);
  EXPECT_EQ(Mark(29, 20), kMarkBlocked) << "in range behind the ridge";
  EXPECT_EQ(Mark(20, 35), kMarkNone) << "out of range";
}

TEST_F(RangeMarks, UnitKindsChooseTheirMarks) {
  TRangeUnit person{TRangeUnit::Person, 12, 8, 1};
  TRangeUnit vehicle{TRangeUnit::Vehicle, 10, 0, 0};  // no weapon
  TRangeUnit turret{TRangeUnit::Building, 0, 9, 2, 32, true};
  // Differs from the turret above only in the last flag, so the missing weapon alone must stop the
  // marks.
  TRangeUnit empty_turret{TRangeUnit::Building, 0, 9, 2, 32, false};
  TRangeUnit depot{TRangeUnit::Building, 0, 0, 0, 0, false, 4, 3};
  TRangeUnit shed{TRangeUnit::Building, 0, 0, 0, 7, false};
  const struct {
    const char* name;
    const TRangeUnit* unit;
    bool ctrl;
    bool drawn;
    uint8_t centre_mark;  // what the unit's own hex gets
  } cases[] = {
      {"person sight", &person, false, true, kMarkSeen},
      {"person weapon", &person, true, true, kMarkNone},
      {"vehicle sight", &vehicle, false, true, kMarkSeen},
      {"vehicle without weapon", &vehicle, true, false, kMarkNone},
      {"turret weapon", &turret, true, true, kMarkNone},
      {"turret without weapon", &empty_turret, false, false, kMarkNone},
      {"depot base area", &depot, true, true, kMarkBaseInner},
      {"depot without ctrl", &depot, false, false, kMarkNone},
      {"other building", &shed, true, false, kMarkNone},
  };
  for (const auto& c : cases) {
    // Marks stay on the map between calls, so without this a case that draws nothing would see
    // those of the case before.
    ClearInfoMarks();
    EXPECT_EQ(MarkUnitRanges(*c.unit, c.ctrl, 20, 20), c.drawn) << c.name;
    EXPECT_EQ(Mark(20, 20), c.centre_mark) << c.name;
    // The centre alone cannot tell a weapon range from nothing drawn, as it lies inside the
    // minimum range and stays unmarked in both. Counting the whole map can.
    EXPECT_EQ(Count(kMarkNone) < 50 * 40, c.drawn) << c.name;
  }
}

}  // namespace
}  // namespace editor
