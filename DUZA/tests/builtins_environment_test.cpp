// Environment elements and charges from scripts, against a small world.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "foundation/process_helpers.h"
#include "simulation/activities.h"
#include "simulation/hex_marks.h"

namespace duza::test {
namespace {

class Environment : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    simulation::Definitions.def_enviroments.types[1].destroy = 1;
    grove = AddArea("Grove", 8, 8, 3, 1, {1, 1, 1});
  }
  void TearDown() override {
    foundation::ProcessState.isEditorProgram = false;
    ScriptWorld::TearDown();
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  static int32_t Elements() { return simulation::WorldState.SimulationEntryCount; }
  int32_t grove = 0;
  ProgramRun last;
};

TEST_F(Environment, PlacingQueryingAndRemoving) {
  EXPECT_EQ(Value("[PlaceEnvironment(8, 8, 1, 1), PlaceEnvironment(8, 8, 1, 2), PlaceEnvironment(-1, 8, 1, 1),"
                  " PlaceEnvironment(12, 12, 100, 1), PlaceRandEnvironment(9, 8, 1)]"),
            "[1,1,0,1,1]");
  EXPECT_EQ(Elements(), 2);  // the second on (8, 8), the unknown type and the hex off the map make none
  EXPECT_EQ(map::Hex(8, 8).passability, 10);  // the element closes its hex
  EXPECT_EQ(Value("[IsEnvironment(8, 8), IsEnvironment(10, 8), IsEnvironment(-5, 2), GetEnvironmentType(8, 8),"
                  " GetEnvironmentType(10, 8), IsEnvironmentDestroyable(8, 8), IsEnvironmentDestroyable(10, 8)]"),
            "[1,0,0,1,-1,1,-1]");
  const std::string g = std::to_string(grove);
  const std::string listed = Value("ListEnvironmentArea(" + g + ")");
  EXPECT_EQ(listed.substr(0, 11), "[[8,8,1,1],") << listed;
  EXPECT_EQ(Value("ListEnvironmentArea(77)"), "[]");
  EXPECT_EQ(Value("[RemoveEnvironment(8, 8), RemoveEnvironment(8, 8), RemoveEnvironmentWithoutRebuild(9, 8)]"),
            "[1,0,1]");
  EXPECT_EQ(Elements(), 0);
  EXPECT_NE(map::Hex(8, 8).passability, 10);  // open again

  EXPECT_EQ(Value("[ReplaceEnvironment(10, 8, 1, 2), ReplaceEnvironment(10, 8, 1, 1), ReplaceEnvironment(-1, 0, 1, 1)]"),
            "[1,1,0]");
  EXPECT_EQ(Elements(), 1);
  EXPECT_EQ(map::Hex(10, 8).environment_object->variant, 1);
  EXPECT_EQ(Value("[RemoveEnvironmentArea(77), RemoveEnvironmentArea(" + g + ")]"), "[0,1]");
  EXPECT_EQ(Elements(), 0);
}

TEST_F(Environment, PlacingAList) {
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_EQ(Value("PlaceEnvironmentList([[1, 2]])"), "0");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("PlaceEnvironmentList: list format error."), std::string::npos);
  EXPECT_EQ(Value("PlaceEnvironmentList([[8, 8, 1], [9, 8, 1, 2], [-3, 8, 1], [12, 12, 0], 7])"), "2");
  EXPECT_EQ(Elements(), 2);
  ASSERT_EQ(last.runtimeErrors.size(), 2u);
  EXPECT_NE(last.runtimeErrors[1].find("PlaceEnvironmentList: creating environment error."), std::string::npos);
}

TEST_F(Environment, ChargesArePlantedShownAndFired) {
  using simulation::WorldState;
  EXPECT_EQ(Value("[PlaceMine(5, 5, 2, 0), PlaceMine(5, 5, 2, 0), PlaceMine(5, 5, 2, 5), PlaceMine(-1, 5, 2, 0),"
                  " PlaceMine(6, 6, 9, 0)]"),
            "[1,1,0,0,0]");
  EXPECT_EQ(WorldState.specs_count, 2);  // two waiting charges; the timed one found one on the hex
  EXPECT_EQ(Value("PlaceMine(7, 7, 3, -500)"), "0");
  ASSERT_EQ(WorldState.specs_count, 3);
  EXPECT_EQ(static_cast<uint8_t>(WorldState.specs[1].kind), 256 - 100);  // the fuse is at most 100
  EXPECT_EQ(Value("[MineAtPos(5, 5), MineAtPos(6, 5), MineAtPos(7, 7)]"), "[1,0,1]");
  EXPECT_EQ(Value("[LaunchMineAtPos(5, 5, 4), ViewMineAtPos(5, 5, 4), ViewMineAtPos(6, 5, 4),"
                  " ViewMineAtPos(5, 5, 12), LaunchMineAtPos(5, 5, 4)]"),
            "[0,1,0,0,1]");
  EXPECT_EQ(Value("MineAtPos(5, 5)"), "0");  // both fired
  EXPECT_EQ(Value("[LaunchMine(1), LaunchMine(1), LaunchMine(0), LaunchMine(400), LaunchMine(-7)]"), "[1,0,0,0,0]");
}

TEST_F(Environment, ThePlantersCharge) {
  simulation::TQMHuman* sapper = Person(5, 5);  // 1
  Person(9, 9);                                 // 2, plants nothing
  simulation::PlantCharge(sapper);
  ASSERT_GT(sapper->charge, 0);
  EXPECT_EQ(Value("[MineOfUnit(1), MineOfUnit(2), MineOfUnit(999)]"), "[[5,5],0,0]");
  EXPECT_EQ(Value("[RemoveMineOfUnit(1), RemoveMineOfUnit(1), RemoveMineOfUnit(2)]"), "[1,0,0]");
  EXPECT_EQ(Value("MineAtPos(5, 5)"), "0");
}

TEST_F(Environment, BuildingShapes) {
  simulation::Definitions.def_buildings.types[2].shape.items = {{0, 0}, {1, 0}};
  EXPECT_EQ(Value("[GetBuildingShape(2, 0), GetBuildingShape(2, 6), GetBuildingShape(0, 0), GetBuildingShape(99, 0)]"),
            "[[[0,0],[1,0]],[[0,0],[1,0]],,]");  // no result for an unknown definition
  EXPECT_EQ(Value("GetBuildingShape(2, 3)"), "[[0,0],[-1,0]]");  // turned half round
  const std::string once = Value("GetBuildingShape_Enlarge(2, 0, 1)");
  EXPECT_EQ(once, "[[0,0],[-1,1],[1,1],[-1,0],[-1,-1],[1,-1],[0,1],[1,0],[2,1],[0,-1],[2,-1]]");
  EXPECT_EQ(Value("GetBuildingShape_Enlarge(2, 0, 0)"), once);
  EXPECT_EQ(Value("GetBuildingShape_Enlarge(2, 0, -5)"), once);
  EXPECT_EQ(Value("GetBuildingShape_Enlarge(2, 0, 2147483647)"), Value("GetBuildingShape_Enlarge(2, 0, 30)"));
  const std::string g = std::to_string(grove);  // (8, 8), (9, 8), (10, 8)
  Value("RemoveBuildingShapeFromArea(2, 0, 0, 9, 8, " + g + ")");
  EXPECT_EQ(map::AreaAt(grove).mask->data, (std::vector<uint8_t>{1, 0, 0}));
  for (const char* bad : {"RemoveBuildingShapeFromArea(0, 0, 0, 8, 8, GROVE)", "RemoveBuildingShapeFromArea(2, 0, 0, 8, 8, 77)",
                          "RemoveBuildingShapeFromArea(2, 0, 0, -2147483647, 2147483647, GROVE)"}) {
    std::string call = bad;
    if (const size_t at = call.find("GROVE"); at != std::string::npos) call.replace(at, 5, g);
    Value("[" + call + ", 1]");
    EXPECT_EQ(map::AreaAt(grove).mask->data, (std::vector<uint8_t>{1, 0, 0})) << call;
  }
  Value("RemoveBuildingShapeFromArea(2, 0, 1, 9, 8, " + g + ")");  // enlarged once: the first hex too
  EXPECT_EQ(map::AreaAt(grove).mask->data, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(Environment, TreesGoToTheLeastCrowdedHexOfTheArea) {
  const std::string g = std::to_string(grove);
  // An empty pool, no count, an unknown area or one without a mask place nothing.
  map::AreaAt(AddArea("Bare", 1, 1, 1, 1, {1})).mask.reset();
  EXPECT_EQ(Value("[PlaceTreesToArea(" + g + ", [], 5, 3, 2), PlaceTreesToArea(" + g + ", [0, 100, 2], 5, 3, 2),"
                  " PlaceTreesToArea(" + g + ", [1], 0, 3, 2), PlaceTreesToArea(77, [1], 5, 3, 2),"
                  " PlaceTreesToArea(" + std::to_string(grove + 1) + ", [1], 5, 3, 2)]"),
            "[0,0,0,0,0]");
  EXPECT_EQ(Elements(), 0);
  EXPECT_EQ(DrawsSinceReset(12), 0);
  // Two hexes of the area, one beside two trees: the other one is chosen.
  const std::string pair = std::to_string(AddArea("Pair", 10, 12, 11, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  ASSERT_EQ(Value("[PlaceEnvironment(11, 12, 1, 1), PlaceEnvironment(9, 12, 1, 1)]"), "[1,1]");
  EXPECT_EQ(Value("PlaceTreesToArea(" + pair + ", [7, 1], 1, 20, 1)"), "1");
  EXPECT_NE(map::Hex(20, 12).environment_object, nullptr);
  EXPECT_EQ(map::Hex(10, 12).environment_object, nullptr);
  // The grove's three hexes fill; the other placings find no free hex, and a
  // script's count and tries are held to 1000 and 100.
  EXPECT_EQ(Value("PlaceTreesToArea(" + g + ", [1], 2147483647, 2147483647, 1)"), "3");
  EXPECT_EQ(DrawsSinceReset(12), 2 * 1000 * 100);
  for (const int32_t x : {8, 9, 10}) EXPECT_NE(map::Hex(x, 8).environment_object, nullptr) << x;
}

TEST_F(Environment, ChargesGoToFreeHexesOfTheArea) {
  using simulation::WorldState;
  const std::string spot = std::to_string(AddArea("Spot", 12, 10, 1, 1, {1}));
  // One hex: the first charge goes there, the others find it armed; a script's
  // count is held to the 400 entries of the table.
  EXPECT_EQ(Value("PlaceMinesToArea(" + spot + ", 2147483647, 1, 2, 0)"), "1");
  EXPECT_EQ(DrawsSinceReset(12), 2 * 400);
  ASSERT_EQ(WorldState.specs_count, 1);
  EXPECT_EQ(WorldState.specs[1].x, 12);
  EXPECT_EQ(static_cast<uint8_t>(WorldState.specs[1].kind), 155);
  // Timed charges on the grove's three hexes: each one counted is in the table.
  const int32_t timed = std::stoi(Value("PlaceMinesToArea(" + std::to_string(grove) + ", 2, 1, 2, 7)"));
  EXPECT_GE(timed, 1);
  EXPECT_EQ(WorldState.specs_count, 1 + timed);
  EXPECT_EQ(Value("[PlaceMinesToArea(77, 2, 1, 2, 0), PlaceMinesToArea(" + std::to_string(grove) + ", 0, 1, 2, 0),"
                  " PlaceMinesToArea(" + std::to_string(grove) + ", 1, 1, 9, 0)]"),
            "[0,0,0]");
  EXPECT_EQ(WorldState.specs_count, 1 + timed);
  EXPECT_EQ(static_cast<uint8_t>(WorldState.specs[1].kind), 256 - 7);  // timed charges count
}

TEST_F(Environment, UnitsInTheBuildUpAreaAreSentToTheTarget) {
  simulation::TQMHuman* inside = Person(9, 8);
  simulation::TQMHuman* outside = Person(20, 20);
  const std::string target = std::to_string(AddArea("Target", 22, 6, 1, 1, {1}));
  EXPECT_EQ(Value("[CheckBuildUpArea(" + std::to_string(grove) + ", " + target + ", []), CheckBuildUpArea(77, " + target +
                  ", [])]"),
            "[0,0]");
  EXPECT_EQ(inside->activity, simulation::act_teleport);
  EXPECT_EQ(inside->action_params[1], 22);
  EXPECT_EQ(inside->action_params[2], 6);
  EXPECT_NE(outside->activity, simulation::act_teleport);
  // A target whose only hex is taken: the search ends after 100 draws.
  const std::string taken = std::to_string(AddArea("Taken", 20, 20, 1, 1, {1}));
  simulation::TQMHuman* second = Person(10, 8);
  EXPECT_EQ(Value("CheckBuildUpArea(" + std::to_string(grove) + ", " + taken + ", [])"), "0");
  EXPECT_NE(second->activity, simulation::act_teleport);
}

TEST_F(Environment, ChargesUnderEnemiesFire) {
  Person(9, 8, 1);   // on a charge of side 2
  Person(10, 8, 2);  // on a charge of its own side
  Person(12, 12, 1);  // outside the grove, on a charge of side 2
  EXPECT_EQ(Value("[PlaceMine(9, 8, 2, 0), PlaceMine(10, 8, 2, 0), PlaceMine(12, 12, 2, 0), PlaceMine(8, 8, 2, 0)]"),
            "[1,1,1,1]");
  EXPECT_EQ(simulation::WorldState.specs[1].owner, 2);
  EXPECT_EQ(Value("[CheckMinesInArea(" + std::to_string(grove) + ", []), MineAtPos(9, 8), MineAtPos(10, 8),"
                  " MineAtPos(12, 12), MineAtPos(8, 8), CheckMinesInArea(77, [])]"),
            "[1,0,1,1,1,1]");
}

}  // namespace
}  // namespace duza::test
