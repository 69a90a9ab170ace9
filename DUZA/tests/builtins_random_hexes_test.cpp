// The random-hex built-ins over a map made in the test.
#include <gtest/gtest.h>

#include "DUZA/tests/duza_test_support.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace duza::test {
namespace {

// Each test gets its own 20 by 16 map. TearDown deletes the areas before the map goes. The tests
// compile a short program with RunProgram and read its exported variables back as text, in which a
// hex is written as [x,y].
class RandomHexes : public testing::Test {
 protected:
  void SetUp() override { map::CreateMap(20, 16); }
  void TearDown() override {
    map::DeleteAllAreas();
    map::FreeCurrentMap();
  }
  // An area over the box (x0, y0, w, h) with the given mask bytes.
  int32_t AddArea(int32_t x0, int32_t y0, int32_t w, int32_t h, std::vector<uint8_t> bytes) {
    auto area = std::make_unique<map::tarea>();
    area->name = "A";
    // The mask holds one byte for each hex of the box, row by row. For the box (4, 5, 3, 2) the
    // fifth byte has index 4, which is row 1 and column 1, so it stands for the hex (5, 6).
    area->mask = std::make_unique<map::TAreaMask>(map::TAreaMask{x0, y0, w, h, std::move(bytes)});
    return map::AddArea(std::move(area));
  }
};

std::pair<int32_t, int32_t> XY(const std::string& text) {
  // The -1 values stay if the text holds no pair. A script result of 0 therefore fails here and
  // again at a check that the hex is on the map.
  int32_t x = -1, y = -1;
  EXPECT_EQ(std::sscanf(text.c_str(), "[%d,%d]", &x, &y), 2) << text;
  return {x, y};
}

TEST_F(RandomHexes, HexesLieOnTheMapAndRepeatWithTheSeeds) {
  const char* program =
      "export a, b, ok; starting var i, h; begin ok := 1; a := RandHex(false); b := RandHex(true);\n"
      "  for i := 1 to 50 do begin h := RandHex(false); if h = 0 then ok := 0; end; end;";
  const ProgramRun first = RunProgram(program);
  ASSERT_TRUE(first.compiled) << first.error;
  EXPECT_EQ(first.vars.at("ok"), "1");
  for (const char* name : {"a", "b"}) {
    const auto [x, y] = XY(first.vars.at(name));
    EXPECT_TRUE(map::hex_in_map(x, y)) << first.vars.at(name);
  }
  EXPECT_EQ(RunProgram(program).vars, first.vars);  // the same seeds, the same hexes
}

TEST_F(RandomHexes, AreasRadiiAndTheirEdges) {
  const int32_t one = AddArea(4, 5, 3, 2, {0, 0, 0, 0, 1, 0});  // only the hex (5, 6)
  const int32_t empty = AddArea(2, 2, 2, 2, {0, 0, 0, 0});
  const ProgramRun run = RunProgram(
      "export r; starting r := [RandHexArea(" + std::to_string(one) + ", true), RandHexArea(" + std::to_string(empty) +
      ", true), RandHexArea(0, true), RandHexArea(99, false), RandHexXYR(7, 6, 0, false), RandHexXYR(-500, -500, 3, true),\n"
      "  RandHexXYR(7, 6, 2147483647, true) = 0];");
  ASSERT_TRUE(run.compiled) << run.error;
  // An empty mask, area 0, the unused area 99 and a centre far off the map each give 0. Radius 0
  // gives the centre (7, 6) itself. The largest radius also gives 0, so the comparison in the
  // script yields 1.
  EXPECT_EQ(run.vars.at("r"), "[[5,6],0,0,0,[7,6],0,1]");
}

TEST_F(RandomHexes, ARadiusKeepsItsDistance) {
  const ProgramRun run = RunProgram(
      "export r; starting var i; begin r := []; for i := 1 to 40 do r := r ^ [RandHexXYR(9, 8, 2, true)]; end;");
  ASSERT_TRUE(run.compiled) << run.error;
  std::string text = run.vars.at("r");
  // The search starts at 1 to step over the bracket of the outer list; each later bracket opens
  // one hex.
  for (size_t at = text.find("[", 1); at != std::string::npos; at = text.find("[", at + 1)) {
    const auto [x, y] = XY(text.substr(at));
    // Hex distance in these axial coordinates (steps (0,-1), (1,0), (1,1), ...).
    const int32_t dx = x - 9, dy = y - 8;
    // When both steps have the same sign a diagonal step covers both, so the larger one counts:
    // (2, 1) is 2 away. With opposite signs they add up: (1, -1) is 2 away too. Zero counts as
    // positive, which changes nothing for (0, -2): 0 + 2 is still 2.
    const int32_t distance = (dx >= 0) == (dy >= 0) ? std::max(std::abs(dx), std::abs(dy)) : std::abs(dx) + std::abs(dy);
    EXPECT_LE(distance, 2) << x << "," << y;
  }
}

TEST(RandomHexesWithoutAMap, GiveZero) {
  // This test uses no fixture, so SetUp has not created a map for it.
  const ProgramRun run = RunProgram("export r; starting r := [RandHex(true), RandHexXYR(3, 3, 1, true)];");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("r"), "[0,0]");
}

}  // namespace
}  // namespace duza::test
