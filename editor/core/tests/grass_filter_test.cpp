// The grass generator and filter with their .egf files, and the grass tab's
// preview and brush percentages.
#include <gtest/gtest.h>

#include <string>

#include "editor/core/grass_filter.h"
#include "editor/core/grass_tab.h"
#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "simulation/tests/world_fixture.h"

namespace editor {
namespace {

// The reader takes raw file bytes, so the text is copied character by character with no terminator
// added.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The fields changed here all differ from what DefaultGrassFilter(2) gives the second filter, so
// one that is lost in writing or reading comes back as the default and fails its check.
TEST(GrassFilterFile, WritesAndReadsBackTheWholeFilter) {
  TGrassFilter f = DefaultGrassFilter(2);
  // The name holds a space and double quotes, the characters that could split or end a name early
  // in a format made of words.
  f.name = "Dry \"hills\"";
  f.generator = false;
  f.cells[3][2] = {4, 7, 35};
  f.convex = 70;
  f.object_slots[3].limits = {1, 2, 3, 4, 5, 6};
  f.object_slots[3].use_defaults = false;
  // The 5 is the number of grass kinds written. The reader gets the same number, then 2 for the
  // object sets, the number the filter was built with.
  const std::string text = GrassFilterText(f, 5);
  TGrassFilter back = DefaultGrassFilter(2);
  ReadGrassFilter(Bytes(text), "dry.egf", 5, 2, back);
  EXPECT_EQ(back.name, f.name);
  EXPECT_FALSE(back.generator);
  EXPECT_EQ(back.cells[3][2].max, 7);
  EXPECT_EQ(back.cells[3][2].flowers, 35);
  EXPECT_EQ(back.convex, 70);
  // Only convex was changed, so the untouched 20 shows that the two values are not mixed up.
  EXPECT_EQ(back.concave, 20);
  EXPECT_EQ(back.object_slots[3].limits, f.object_slots[3].limits);
  EXPECT_FALSE(back.object_slots[3].use_defaults);
  EXPECT_TRUE(back.object_slots[2].use_defaults);
  // Writing the filter again also compares the written fields that have no check of their own
  // above.
  EXPECT_EQ(GrassFilterText(back, 5), text);
}

TEST(GrassFilterFile, KindsAndSetsBeyondTheProgramsAreDroppedAndMissingOnesKept) {
  TGrassFilter f = DefaultGrassFilter(3);
  // Rows are kinds. The 7 differs from the default 10 expected at the end of the test, which tells
  // a value read from the file from one left alone.
  for (auto& row : f.cells) row[0].min = 7;
  const std::string text = GrassFilterText(f, 2);  // two kinds in the file
  TGrassFilter back = DefaultGrassFilter(1);
  // Kind 4 is beyond the file's two kinds. The 1 is neither the file's 7 nor the default 10, so
  // the check below can only pass if the reader left this cell alone.
  back.cells[4][0].min = 1;
  ReadGrassFilter(Bytes(text), "f.egf", 4, 1, back);
  EXPECT_EQ(back.cells[1][0].min, 7);
  EXPECT_EQ(back.cells[4][0].min, 1) << "a kind the file lacks keeps its value";
  EXPECT_EQ(back.object_slots.size(), 3u) << "the sets the file has beyond the program's are read and dropped";
  // One kind for the program, three in the file.
  TGrassFilter small = DefaultGrassFilter(1);
  ReadGrassFilter(Bytes(GrassFilterText(f, 3)), "f.egf", 1, 1, small);
  EXPECT_EQ(small.cells[1][0].min, 7);
  // The file holds 7 for kind 2 as well, but the program has one kind, so the reader has to step
  // over that row and the default stays.
  EXPECT_EQ(small.cells[2][0].min, 10);
}

// A read is all or nothing. Most of the texts carry a good name before the damage, so a reader
// that filled the filter as it went would leave "a" in place of "kept".
TEST(GrassFilterFile, DamagedFilesAreRefusedAndTheFilterStays) {
  const std::string good = GrassFilterText(DefaultGrassFilter(1), 2);
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text breaks one rule. In the limits case only the last of six numbers is out of range, so
  // every number has to be checked, not just the first.
  const Case cases[] = {
      {"unknown keyword", "FILTER_NAME a GRASS 3 END_OF_FILTER"},
      {"no end", good.substr(0, good.size() / 2)},
      {"no name", "MIN 1 2 3"},
      {"not a number", "FILTER_NAME a CONVEX many END_OF_FILTER"},
      {"limit out of range", "FILTER_NAME a OBJECT_LIMIT_DEFAULT LIMITS 1 2 3 4 5 300 END_OF_FILTER"},
      {"limits before a slot", "FILTER_NAME a LIMITS 1 2 3 4 5 6 END_OF_FILTER"},
  };
  for (const Case& c : cases) {
    TGrassFilter f = DefaultGrassFilter(1);
    f.name = "kept";
    EXPECT_THROW(ReadGrassFilter(Bytes(c.text), "bad.egf", 2, 1, f), foundation::ELoadError) << c.what;
    EXPECT_EQ(f.name, "kept") << c.what;
  }
}

class GrassGenerator : public world_test::WorldFixture {
 protected:
  // Selection is bit 0, set with an or so that the hex's other selection bits survive.
  static void Select(int32_t c, int32_t r) { map::Hex(c, r).selection |= 1; }
  // Grass is stored on nodes, not hexes. The result is a reference into the map, so assigning
  // through it changes the map itself.
  static map::TNodeCell& Centre(int32_t c, int32_t r) {
    const map::TPoint n = map::hex2node(c, r);
    return map::Node(n.x, n.y);
  }
};

TEST_F(GrassGenerator, GeneratorGrowsSelectedHexesWithinTheirLimits) {
  TGrassFilter f = DefaultGrassFilter(1);
  // The three numbers are least grass, most grass and flowers. Every row gets them, so the limits
  // hold whatever kind the nodes have.
  for (auto& row : f.cells) row[0] = {4, 6, 0};
  for (int32_t c = 8; c <= 12; ++c) Select(c, 10);
  Centre(20, 10).grass_amount = 3;
  // Five hexes are selected and the result is larger, so it does not count hexes.
  EXPECT_GT(GenerateGrass(f), 5);
  for (int32_t c = 8; c <= 12; ++c) {
    // The low four bits are the amount and the high four the picture, so the picture has to be
    // masked off before comparing.
    const int32_t amount = Centre(c, 10).grass_amount & 15;
    EXPECT_GE(amount, 4) << c;
    EXPECT_LE(amount, 6) << c;
    EXPECT_EQ(Centre(c, 10).grass_variant, 192);
  }
  EXPECT_EQ(Centre(20, 10).grass_amount, 3) << "an unselected hex keeps its grass";
}

TEST_F(GrassGenerator, FilterHoldsGrassBetweenTheLimitsAndObjectsLowerThem) {
  TGrassFilter f = DefaultGrassFilter(1);
  // With the generator off, existing grass is only moved into the limits: 2 rises to 5 and 15
  // falls to 8.
  f.generator = false;
  for (auto& row : f.cells) row[0] = {5, 8, 0};
  Select(8, 10);
  Select(14, 10);
  Centre(8, 10).grass_amount = 0x32;   // picture 3, grass 2
  Centre(14, 10).grass_amount = 0x0F;  // grass 15
  GenerateGrass(f);
  EXPECT_EQ(Centre(8, 10).grass_amount, 0x35) << "raised to 5, the picture kept";
  EXPECT_EQ(Centre(14, 10).grass_amount, 0x08);
  // A tree: its own hex limited by ring 0 of the default slot (0), so no grass.
  Tree(14, 10);
  // The amount is put back to 15 because the first run left 8; the 0 below is then the work of the
  // tree's limit.
  Centre(14, 10).grass_amount = 0x0F;
  GenerateGrass(f);
  EXPECT_EQ(Centre(14, 10).grass_amount & 15, 0);
}

TEST(GrassTab, PreviewShowsTheFootprint) {
  TGrassBrushSettings s;
  s.strength = 50;
  s.radius = 10;
  s.falloff = 10;
  const std::vector<uint8_t> p = GrassPreviewPixels(40, 30, s);
  // Pixels are three bytes each in rows of 40, so pixel (20, 15) starts at byte (15 * 40 + 20) * 3
  // = 1860.
  const auto at = [&](int32_t i, int32_t j) { return &p[(static_cast<size_t>(j) * 40 + static_cast<size_t>(i)) * 3]; };
  EXPECT_EQ(at(20, 15)[0], 0);
  EXPECT_EQ(at(20, 15)[1], 255) << "full strength at the centre";
  EXPECT_EQ(at(0, 0)[0], 48);
  EXPECT_EQ(at(0, 0)[1], 0) << "the ground outside the radius";
  // Five pixels from the centre with a falloff of 10 leaves half the weight, and 255 * 0.5 = 127.5
  // is rounded up to 128.
  EXPECT_EQ(at(25, 15)[1], 128) << "half way: w = 0.5";
  EXPECT_EQ(at(20, 15 + 9)[1], 0) << "9 rows down is 10.4 after foreshortening: outside";
}

TEST(GrassTab, BrushPercentagesAreNormalised) {
  std::vector<std::pair<int32_t, int32_t>> brush;
  EXPECT_TRUE(AddBrushKind(brush, 2));
  EXPECT_TRUE(AddBrushKind(brush, 3));
  EXPECT_FALSE(AddBrushKind(brush, 2)) << "a kind already in the brush changes nothing";
  brush[0].second = 60;
  brush[1].second = 60;
  // The second argument is the index of the entry to keep, not its kind. Entry 1 keeps its 60 and
  // entry 0 gets the remaining 40.
  NormaliseBrush(brush, 1);
  EXPECT_EQ(brush[0].second, 40);
  EXPECT_EQ(brush[1].second, 60) << "60 + 60 with kind 3 chosen becomes 40 / 60";
  brush[0].second = 150;
  // The kept entry is first capped at 100, which leaves 0 for the other.
  NormaliseBrush(brush, 0);
  EXPECT_EQ(brush[0].second, 100);
  EXPECT_EQ(brush[1].second, 0);
  // Removal also goes by index: entry 0 is kind 2, so kind 3 is left.
  RemoveBrushEntry(brush, 0);
  ASSERT_EQ(brush.size(), 1u);
  EXPECT_EQ(brush[0].first, 3);
}

}  // namespace
}  // namespace editor
