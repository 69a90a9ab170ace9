// Technologies and costs from scripts, over definitions made in the test.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"

namespace duza::test {
namespace {

class Technology : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    using namespace simulation;
    tdeftech& t = Definitions.def_techs.techs[7];
    t.requires_ = {0, 3, 0};
    t.lab = kBuildingLabBasic;
    t.nations = {0, 1, 0, 1};
    tdefbuilding& depot = Definitions.def_buildings.types[1];
    depot.cans = 30;
    depot.oil = 5;
    depot.technology = 12;
    tdefweapon& gun = Definitions.def_vehicles.weapons[4];
    gun.cans = 8;
    gun.siberium = 2;
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  ProgramRun last;
};

TEST_F(Technology, TheGameDataAndItsDefaults) {
  const char* const cases[][2] = {
      {"[GetTechTechsReq(7), GetTechTechsReq(8), GetTechTechsReq(0), GetTechTechsReq(201)]", "[[3],[],[],[]]"},
      {"[GetTechLab(7), GetTechLab(0), GetTechLab(201)]", "[9,-1,-1]"},
      {"[TechNationAvailable(7, 1), TechNationAvailable(7, 2), TechNationAvailable(7, 3), TechNationAvailable(7, 4),"
       " TechNationAvailable(0, 1)]",
       "[1,0,1,0,0]"},
      {"[GetBuildingTechReq(0, 1), GetBuildingTechReq(0, 2), GetBuildingTechReq(77, 1)]", "[12,-1,-1]"},
      {"[CostOfBuilding(0, 1), CostOfBuilding(0, 3), GetBuildingCost(1), GetBuildingCost(0), GetBuildingCost(99)]",
       "[[30,5,0],[0,0,0],[30,5,0],[0,0,0],[0,0,0]]"},
      {"[CostOfWeapon(4), CostOfWeapon(0), CostOfWeapon(201)]", "[[8,0,2],[0,0,0],[0,0,0]]"},
      {"[Constructable(0, 1, 1, 1), Constructable(99, 1, 1, 4), Constructable(1, 9, 1, 4)]", "[0,0,0]"},
      {"[Researched(1, 7), Researched(-1, 7), Researched(1, 999)]", "[0,0,0]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Value(c[0]), c[1]) << c[0];
    EXPECT_TRUE(last.runtimeErrors.empty()) << c[0];
  }
}

}  // namespace
}  // namespace duza::test
