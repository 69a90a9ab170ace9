// Fog, areas and waypoint graphs from scripts, against a small world.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "foundation/game_tables.h"
#include "foundation/process_helpers.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "map/view/view_frame.h"

namespace duza::test {
namespace {

// Drives fog, area and waypoint built-ins from one-line scripts and then reads the map itself:
// sight counters, explored bits, seeing sources, the see-all mode and area masks. SetUp adds four
// areas whose shapes decide which waypoints can come out of them. Value returns an expression's
// text, while Run is for statements whose effect is on the map. The world lives through a whole
// test, so later scripts build on what earlier ones changed, and the order of the steps matters.
class FogAndAreas : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    // A 3 x 3 box holding seven hexes: a hex and its six neighbours.
    flower = AddArea("Flower", 4, 4, 3, 3, {1, 1, 0, 1, 1, 1, 0, 1, 1});
    dot = AddArea("Dot", 12, 7, 1, 1, {1});
    // Two flowers, their centres at (12, 14) and (18, 14), joined by a corridor
    // of three hexes along their row.
    blobs = AddArea("Blobs", 10, 12, 11, 5,
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                     0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0,  //
                     0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,  //
                     0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0,  //
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Six hexes of a flower: no hex of it has six neighbours in it.
    petals = AddArea("Petals", 20, 4, 3, 3, {1, 1, 0, 1, 0, 1, 0, 1, 1});
  }
  void TearDown() override {
    // Both values are global to the process, so a test that sets them must not pass them on to the
    // next.
    foundation::ProcessState.isEditorProgram = false;
    map::MapViewData.SeeAll = 0;
    ScriptWorld::TearDown();
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  void Run(const std::string& statements) {
    last = RunProgram("starting begin " + statements + " end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
  }
  // Goes through FogSideOf, so for a side that uses another side's fog this reads the other side's
  // counter.
  static int32_t Counter(int32_t x, int32_t y, int32_t side) {
    return map::SightCounter(x, y, map::FogSideOf(side));
  }
  static bool Explored(int32_t x, int32_t y, int32_t side) {
    return (map::Hex(x, y).explored() & map::ExploredBit[static_cast<size_t>(map::FogSideOf(side))]) != 0;
  }
  int32_t flower = 0, dot = 0, blobs = 0, petals = 0;
  ProgramRun last;
};

TEST_F(FogAndAreas, SeeingSourcesComeAndGo) {
  // The hex off the map and side 9 are refused, which leaves one source.
  Run("PlaceSeeing(10, 10, 2, 3); PlaceSeeing(-1, 10, 2, 3); PlaceSeeing(10, 10, 9, 3);");
  ASSERT_EQ(map::SeeingSources().size(), 1u);
  EXPECT_EQ(map::SeeingSources().front().side, 2);
  EXPECT_GT(Counter(10, 10, 2), 0);
  EXPECT_GT(Counter(11, 10, 2), 0);
  EXPECT_EQ(Counter(10, 10, 3), 0);
  Run("RemoveSeeing(10, 10, 3);");  // another side's: stays
  EXPECT_EQ(map::SeeingSources().size(), 1u);
  Run("RemoveSeeing(10, 10, 2);");
  EXPECT_TRUE(map::SeeingSources().empty());
  // Removing a source takes back just what it added, on its own hex and on the neighbour alike.
  EXPECT_EQ(Counter(10, 10, 2), 0);
  EXPECT_EQ(Counter(11, 10, 2), 0);
  Run("PlaceSeeing(10, 10, -4, 2);");  // every side
  for (int32_t side = 1; side <= 8; ++side) EXPECT_GT(Counter(10, 10, side), 0) << side;
}

TEST_F(FogAndAreas, RevealingHidingAndShowing) {
  const std::string f = std::to_string(flower);
  // Side 9 and area 77 do not exist; those calls change nothing.
  Run("RevealFogArea(2, " + f + "); RevealFogArea(9, " + f + "); RevealFogArea(2, 77);");
  EXPECT_TRUE(Explored(5, 5, 2));
  // The mask's first row is 1, 1, 0 from x 4, so (6, 4) lies in the box but not in the area.
  EXPECT_FALSE(Explored(6, 4, 2));  // outside the mask
  EXPECT_FALSE(Explored(5, 5, 3));
  const int32_t before = Counter(5, 5, 2);
  Run("HideArea(2, " + f + "); HideArea(2, " + f + ");");
  // Each hiding takes 16384 from the counter, so hidings add up and sight sources cannot easily
  // outweigh them. The explored bit goes too.
  EXPECT_EQ(Counter(5, 5, 2), before - 2 * 16384);
  EXPECT_FALSE(Explored(5, 5, 2));
  Run("ShowArea(2, " + f + ");");
  EXPECT_EQ(Counter(5, 5, 2), before - 16384);  // hidden twice: needs two shows
  Run("ShowArea(2, " + f + "); ShowArea(12, " + f + "); HideArea(-1, " + f + ");");
  // The calls for sides 12 and -1 are ignored; had either counted, the counter would not be back
  // at its first value.
  EXPECT_EQ(Counter(5, 5, 2), before);
  Run("ClearAllFogForSide(3); ClearAllFogForSide(9);");
  EXPECT_TRUE(Explored(0, 0, 3));
  EXPECT_TRUE(Explored(41, 23, 3));  // the last hex of the last row
  EXPECT_FALSE(Explored(0, 0, 4));
}

TEST_F(FogAndAreas, FogSidesAndModes) {
  EXPECT_EQ(Value("[GetSideFog(0), GetSideFog(9), GetSideFog(2)]"), "[0,0,2]");
  // A wrong side on either end leaves the setting alone: side 2 keeps its own fog.
  Run("ChangeSideFog(2, 9); ChangeSideFog(0, 2); ChangeSideFog(9, 2);");
  EXPECT_EQ(Value("[GetSideFog(2), GetSideFog(0)]"), "[2,0]");
  Run("ChangeSideFog(2, 3);");
  EXPECT_EQ(Value("GetSideFog(2)"), "3");
  // The map's own lookup must follow the script's change, since counters and explored bits are
  // found through it.
  EXPECT_EQ(map::FogSideOf(2), 3);
  Run("FogOff(true);");
  // The mode has more than two values: FogOff(true) sets 2 and TurnFogOff sets 1.
  EXPECT_EQ(map::MapViewData.SeeAll, 2);
  Run("FogOff(false);");
  EXPECT_EQ(map::MapViewData.SeeAll, 0);
  Run("TurnFogOff(0);");
  EXPECT_EQ(map::MapViewData.SeeAll, 1);
  Run("FogOff(false); ResetFog(0);");
  EXPECT_EQ(map::MapViewData.SeeAll, 0);
}

TEST_F(FogAndAreas, MovingShowingAndListingAreas) {
  const std::string f = std::to_string(flower), d = std::to_string(dot);
  // The result is two parallel lists, all x and then all y. Unknown areas, 0 among them, give an
  // empty list rather than two empty ones.
  EXPECT_EQ(Value("[AreaToList(" + d + ", 0), AreaToList(77, 0), AreaToList(0, 1)]"), "[[[12],[7]],[],[]]");
  // Hexes are listed row by row: (4,4), (5,4), (4,5), (5,5), (6,5), (5,6), (6,6).
  EXPECT_EQ(Value("AreaToList(" + f + ", 0)"), "[[4,5,4,5,6,5,6],[4,4,5,5,5,6,6]]");
  auto& specs = simulation::WorldState.specs;
  // The table is filled from entry 1. One charge stands on the dot's only hex and one beside it;
  // only the first may be listed.
  specs[1] = simulation::TSpec{12, 7, 1, {}, 0};
  specs[2] = simulation::TSpec{13, 7, 2, {}, 0};
  simulation::WorldState.specs_count = 2;
  EXPECT_EQ(Value("AreaToList(" + d + ", 1)"), "[[12],[7]]");
  // Written by hand, so the count is put back by hand before the test goes on.
  simulation::WorldState.specs_count = 0;

  Run("SetAreaMapShow(" + f + ", 4); SetAreaMapShow(" + f + ", 11); SetAreaMapShow(99, 2);");
  // The value 11 and area 99 are refused, so the 4 stays.
  EXPECT_EQ(map::AreaAt(flower).show_value, 4);
  Run("MoveAreaXY(" + f + ", 10, 11);");
  EXPECT_EQ(map::AreaAt(flower).mask->x0, 10);
  EXPECT_EQ(map::AreaAt(flower).mask->y0, 11);
  // Only the corner of the mask moves: each x is 6 more and each y 7 more than before.
  EXPECT_EQ(Value("AreaToList(" + f + ", 0)"), "[[10,11,10,11,12,11,12],[11,11,12,12,12,13,13]]");
  // A move is refused if the box would leave the map. At row 22 the three rows would reach 24,
  // past the last row, 23. The largest int32 checks that adding the width cannot wrap round and
  // pass.
  for (const char* bad : {"-1, 3", "3, -1", "45, 3", "3, 22", "2147483647, 0", "99, 0"}) {
    Run("MoveAreaXY(" + f + ", " + bad + ");");
    EXPECT_EQ(map::AreaAt(flower).mask->x0, 10) << bad;
    EXPECT_EQ(map::AreaAt(flower).mask->y0, 11) << bad;
  }
}

TEST_F(FogAndAreas, AreasBecomeWaypointGraphs) {
  // A waypoint needs a hex with all six neighbours in the area. Petals has none, which gives a
  // graph with no points; an unknown area gives no graph at all.
  EXPECT_EQ(Value("[AreaToMatrix(" + std::to_string(petals) + "), AreaToMatrix(77)]"), "[[[],[]],[]]");
  EXPECT_EQ(Value("AreaToMatrix(" + std::to_string(flower) + ")"), "[[[5,5]],[]]");
  const std::string m = "AreaToMatrix(" + std::to_string(blobs) + ")";
  // A graph is a list of points and a list of link rows. The first row belongs to the second
  // point, and each row has one entry for every earlier point, so [[1]] joins point 2 to point 1.
  EXPECT_EQ(Value(m), "[[[12,14],[18,14]],[[1]]]");
  // A target takes its nearest waypoint: (16, 13) is closer to (18, 14) than to (12, 14). Two
  // targets with the same waypoint give it once, and a third number in a target is allowed.
  EXPECT_EQ(Value("[WaypointsFromMatrix(" + m + ", [[16, 13, 0]]), WaypointsFromMatrix(" + m + ", [[11, 14], [12, 15]]),"
                  " WaypointsFromMatrix(" + m + ", [[11, 14], [19, 15, 0]])]"),
            "[[[18,14]],[[12,14]],[[12,14],[18,14]]]");
  // Area targets: a waypoint on the area; none there adds no pick.
  EXPECT_EQ(Value("[WaypointsFromMatrix(" + m + ", [[18, 14], " + std::to_string(blobs) + "]) <> [],"
                  " WaypointsFromMatrix(" + m + ", [" + std::to_string(dot) + ", 999])]"),
            "[1,[]]");
  // Waypoints that are not joined give no route between them.
  EXPECT_EQ(Value("WaypointsFromMatrix([[[1, 1], [9, 9]], [[0]]], [[1, 1], [9, 9]])"), "[[1,1]]");
}

TEST_F(FogAndAreas, RoutesTakeAShortestPath) {
  // A ring of four waypoints 1-2-3-4-1 and a chord 1-3: from 2 to 4 a route
  // goes through 1 or through 3, and from 1 to 3 along the chord.
  const std::string ring = "[[[0, 0], [2, 0], [2, 2], [0, 2]], [[1], [1, 1], [1, 0, 1]]]";
  // Both routes have two steps and either is right; running it ten times gives a varying choice
  // the chance to show a wrong route.
  for (int k = 0; k < 10; ++k) {
    const std::string route = Value("WaypointsFromMatrix(" + ring + ", [[2, 0], [0, 2]])");
    EXPECT_TRUE(route == "[[2,0],[0,0],[0,2]]" || route == "[[2,0],[2,2],[0,2]]") << route;
  }
  // The first entry of the second link row is the chord, so neither 2 nor 4 may appear.
  EXPECT_EQ(Value("WaypointsFromMatrix(" + ring + ", [[0, 0], [2, 2]])"), "[[0,0],[2,2]]");
}

TEST_F(FogAndAreas, BadMatricesAndTargets) {
  foundation::ProcessState.isEditorProgram = true;
  const struct {
    const char* call;
    const char* value;
  } cases[] = {
      {"WaypointsFromMatrix([], [[1, 1]])", "[]"},
      {"WaypointsFromMatrix(5, [[1, 1]])", "[]"},
      {"WaypointsFromMatrix([[[1, 1]]], [[1, 1]])", "[]"},
      {"WaypointsFromMatrix([[[1, 1]], []], [])", "[]"},
      {"WaypointsFromMatrix([[[1, 1]], []], 3)", "[]"},
      {"WaypointsFromMatrix([[[1, 1]], [[1, 1, 1]]], [[1, 1]])", "[[1,1]]"},
      {"WaypointsFromMatrix([[5, [1]], [7]], [[1, 1]])", "[[0,0]]"},  // a point that is no list is (0, 0)
  };
  // A missing link list, no targets, or a value that is no list gives an empty route. A link row
  // too many for a single waypoint does no harm.
  for (const auto& c : cases) EXPECT_EQ(Value(c.call), c.value) << c.call;
  // Each Value call replaces last, so this looks at the final case, the points that are no lists.
  EXPECT_TRUE(last.runtimeErrors.empty());
  // The target with one number is reported and skipped, and the next target still gives its
  // waypoint.
  EXPECT_EQ(Value("WaypointsFromMatrix([[[1, 1]], []], [[1], [1, 1]])"), "[[1,1]]");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("Wrong area in WaypointsFromMatrix"), std::string::npos);
}

}  // namespace
}  // namespace duza::test
