// Environment elements and charges from scripts, against a small world.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "foundation/process_helpers.h"
#include "simulation/combat/hex_marks.h"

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

}  // namespace
}  // namespace duza::test
