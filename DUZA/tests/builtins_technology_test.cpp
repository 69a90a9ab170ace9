// Technologies and costs from scripts, over definitions made in the test.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "engine/engine_modules.h"
#include "session/synchronised/building_permits.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace duza::test {
namespace {

// SetUp fills in one technology, one building type and one weapon, and every expected number below
// comes from those values. The tests then change definitions, research states or buildings
// directly and read the outcome through scripts. The research state is indexed by technology first
// and side second, which State hides.
class Technology : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    using namespace simulation;
    tdeftech& t = Definitions.def_techs.techs[7];
    // The zeros are unused slots, so the script gets the list [3].
    t.requires_ = {0, 3, 0};
    t.lab = kBuildingLabBasic;
    // The index is the nation: 1 and 3 may have the technology, 2 may not. Nation 4 lies past the
    // end and gives 0.
    t.nations = {0, 1, 0, 1};
    // Scripts reach this entry in two ways: by its index, as in GetBuildingCost(1), or by kind 0
    // with nation 1, as in CostOfBuilding(0, 1).
    tdefbuilding& depot = Definitions.def_buildings.types[1];
    depot.cans = 30;
    depot.oil = 5;
    depot.technology = 12;
    tdefweapon& gun = Definitions.def_vehicles.weapons[4];
    gun.cans = 8;
    gun.siberium = 2;
    t.time = 10;  // 500 work units
    reset_tech_states();
  }
  static simulation::TTechState& State(int32_t tech, int32_t side) {
    return simulation::RulesState.tech_states[static_cast<size_t>(tech)][static_cast<size_t>(side)];
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  ProgramRun last;
};

TEST_F(Technology, TheGameDataAndItsDefaults) {
  // Each row mixes good numbers with ones just outside the tables, such as 0 and 201. These give
  // an empty list, -1, 0 or a cost of zeros, depending on the call, and none may raise a runtime
  // error.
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

TEST_F(Technology, ResearchStatesAndProgress) {
  // State 2 means researched. Setting it back to 1 or 0 takes the research away again, and an
  // unknown state such as 7 is refused and leaves the 2 in place.
  EXPECT_EQ(Value("[SetTech(7, 2, 2), GetTech(7, 2), GetTech(7, 3), Researched(2, 7)]"), "[1,2,0,1]");
  EXPECT_EQ(State(7, 2).as_default, 0);
  EXPECT_EQ(Value("[SetTech(7, 2, 7), GetTech(7, 2), SetTech(7, 2, 1), GetTech(7, 2), Researched(2, 7)]"), "[0,2,1,1,0]");
  EXPECT_EQ(Value("[SetTech(7, 2, 0), GetTech(7, 2)]"), "[1,0]");
  // Progress is given in percent and held between 0 and 100, so 150 reads back as 100 and -4 as 0;
  // both calls still return 1.
  EXPECT_EQ(Value("[SetTechProgress(7, 2, 150), GetTechProgress(7, 2), SetTechProgress(7, 2, -4), GetTechProgress(7, 2)]"),
            "[1,100,1,0]");
  EXPECT_EQ(Value("[SetTechProgress(7, 2, 30), GetTechProgress(7, 2)]"), "[1,30]");
  // The state stores work units, not percent: 30 percent of 500 is 150.
  EXPECT_EQ(State(7, 2).progress, 150);
  EXPECT_EQ(Value("GetTechProgress(8, 2)"), "0");  // no research time
  // Technologies and sides out of range: the defaults, and nothing changes.
  for (const char* call : {"SetTech(0, 1, 2)", "SetTech(201, 1, 2)", "SetTech(7, 9, 2)", "SetTech(7, -1, 2)",
                           "SetTechProgress(7, 9, 50)", "SetTechProgress(0, 1, 50)"})
    EXPECT_EQ(Value(call), "0") << call;
  EXPECT_EQ(Value("[GetTech(0, 1), GetTech(7, 9), GetTechProgress(201, 1), GetTechProgress(7, -2)]"), "[0,0,0,0]");
}

TEST_F(Technology, TheWorkOfBuildings) {
  simulation::TQMBuilding* lab = Building(15, 10);  // 1
  simulation::TQMBuilding* idle = Building(5, 5);   // 2
  lab->activity = 23;
  lab->activity_duration = 200;
  lab->faze = 50;
  // The progress is 50 of 200, so 25 percent. The idle building and the missing number do not pull
  // the value down, as an average over the list would.
  EXPECT_EQ(Value("[GetWorkingProgress([1, 2, 999]), GetWorkingProgress([2]), GetWorkingProgress([])]"), "[25,0,0]");
  // Only a building at work can be set: the list with the lab in it gives 1, the one with just the
  // idle building 0.
  EXPECT_EQ(Value("[SetWorkingProgress([1, 2], 0), SetWorkingProgress([2], 50)]"), "[1,0]");
  EXPECT_EQ(lab->faze, 1);  // at least 1
  Value("SetWorkingProgress([1], 500)");
  EXPECT_EQ(lab->faze, 200);  // at most the total
  Value("SetWorkingProgress([1], 25)");
  // The percentage is turned back into the building's own steps: 25 percent of 200 is 50.
  EXPECT_EQ(lab->faze, 50);
  EXPECT_EQ(Value("[SetSpecResearch(1, 0, true), SetSpecResearch(999, 3, true), SetSpecResearch(1, 4, true), GetActResearch(1)]"),
            "[0,0,1,0]");
  // Special research replaces the activity the building had before and starts from step 1, with
  // the building as its own target. GetActResearch still gives 0, because no technology number is
  // set yet.
  EXPECT_EQ(lab->activity, 26);
  EXPECT_EQ(lab->activity_duration, 200);
  EXPECT_EQ(lab->faze, 1);
  EXPECT_EQ(lab->action_target.get(), lab);
  lab->research = 7;
  EXPECT_EQ(Value("[GetActResearch(1), GetActResearch(2)]"), "[7,0]");
  idle->activity = 18;
  EXPECT_EQ(Value("[SetSpecResearch(2, 3, false), SetNoActivity(1), SetNoActivity(999)]"), "[0,1,0]");
  EXPECT_EQ(lab->activity, 0);
  // Stopping the work leaves a duration of 2, not 0.
  EXPECT_EQ(lab->activity_duration, 2);
}

TEST_F(Technology, WhatALaboratoryMayResearch) {
  using namespace simulation;
  // The type has to be a laboratory before the building is made from it.
  Definitions.def_buildings.types[2].kind = kBuildingLab;
  Definitions.def_buildings.types[2].nation = 1;
  TQMBuilding* lab = Building(15, 10, 0, 2);  // 1
  Building(5, 5);                             // 2, a depot
  lab->nation = 1;
  // From here on the call succeeds, and each later check breaks one condition at a time. The
  // changed value is put back first, so that a 0 has a single cause.
  State(7, 1).enabled = 1;
  EXPECT_EQ(Value("[CanBeResearched(1, 7), CanBeResearched(2, 7), CanBeResearched(1, 0), CanBeResearched(999, 7)]"),
            "[1,0,0,0]");
  lab->nation = 2;  // the technology is not for this nation
  EXPECT_EQ(Value("CanBeResearched(1, 7)"), "0");
  lab->nation = 1;
  Definitions.def_techs.techs[7].lab = kBuildingLabWeapon;  // needs a weapon laboratory part
  EXPECT_EQ(Value("CanBeResearched(1, 7)"), "0");
  State(7, 1).researched = 1;
  // The laboratory part is set back to the basic one, which leaves the finished research as the
  // only reason for the 0.
  Definitions.def_techs.techs[7].lab = kBuildingLabBasic;
  EXPECT_EQ(Value("CanBeResearched(1, 7)"), "0");
  // Each call has one part number outside its range, first the chassis and then each of the others
  // in turn, and the whole cost becomes zeros.
  EXPECT_EQ(Value("[CostOfVehicle(0, 1, 1, 1), CostOfVehicle(1, 4, 1, 1), CostOfVehicle(1, 1, 6, 1), CostOfVehicle(1, 1, 1, 0)]"),
            "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]");
}

TEST_F(Technology, WhatAFactoryOffers) {
  using namespace simulation;
  auto& v = Definitions.def_vehicles;
  Definitions.def_buildings.types[2].kind = kBuildingFactory;
  TQMBuilding* factory = Building(15, 10, 0, 2);  // 1
  Building(5, 5);                                 // 2, a depot
  factory->nation = 1;
  // Nation 9 hides every chassis first, so the list can only hold the four set up below. The
  // weapons get the same treatment further down.
  for (int32_t i = 1; i <= Definitions.def_max_chassis; ++i) v.chassis[static_cast<size_t>(i)].nation = 9;
  v.chassis[1].nation = 1;   // made in the factory itself
  v.chassis[1].produced_in = kBuildingFactory;
  v.chassis[2].nation = 2;   // another nation's
  v.chassis[2].produced_in = kBuildingFactory;
  v.chassis[3].nation = 1;   // needs technology 7
  v.chassis[3].produced_in = 0;
  v.chassis[3].technology = 7;
  v.chassis[4].nation = 1;   // needs a gun extension
  v.chassis[4].produced_in = kBuildingExtGun;
  // Engines carry no nation here, only the place where they are made. Engine 2 needs the gun
  // extension, which this factory lacks, so 1 and 3 remain.
  for (int32_t i = 1; i <= 3; ++i) v.engines[static_cast<size_t>(i)].produced_in = i == 2 ? kBuildingExtGun : 0;
  for (int32_t i = 1; i <= Definitions.def_max_weapons; ++i) v.weapons[static_cast<size_t>(i)].nation = 9;
  v.weapons[4].nation = 1;
  v.weapons[4].produced_in = 0;
  // Only chassis 1 passes all conditions: 2 belongs to another nation, 3 waits for technology 7
  // and 4 needs the missing extension.
  EXPECT_EQ(Value("[AvailableChassisList(1), AvailableEngineList(1), AvailableWeaponList(1)]"), "[[1],[1,3],[4]]");
  // With the technology researched chassis 3 joins the list, so the technology was all that held
  // it back.
  State(7, 1).researched = 1;
  EXPECT_EQ(Value("AvailableChassisList(1)"), "[1,3]");
  EXPECT_EQ(Value("[AvailableChassisList(2), AvailableEngineList(999), AvailableControlList(2), AvailableWeaponList(2)]"),
            "[[],[],[],[]]");
  // These fail for different reasons: a depot instead of a factory, chassis 0, engine 9 and a
  // building that does not exist.
  EXPECT_EQ(Value("[CanBeConstructed(2, 1, 1, 1, 4), CanBeConstructed(1, 0, 1, 1, 4), CanBeConstructed(1, 1, 9, 1, 4),"
                  " CanBeConstructed(999, 1, 1, 1, 4)]"),
            "[0,0,0,0]");
}

TEST_F(Technology, BuildingRestrictions) {
  // The first value is the permission before any change, the second says that SetRestrict worked.
  // The third shows the kind blocked for side 2, while side 3 keeps its own permission.
  EXPECT_EQ(Value("[GetRestrict(b_depot, 2), SetRestrict(b_depot, 2, state_disabled), GetRestrict(b_depot, 2),"
                  " GetRestrict(b_depot, 3)]"),
            "[1,1,0,1]");
  // The session's check takes the side first and the kind second, the other way round from the
  // scripts.
  EXPECT_FALSE(session::building_permitted(2, 0));
  EXPECT_EQ(Value("[SetRestrict(b_depot, 2, state_enabled), GetRestrict(b_depot, 2)]"), "[1,1]");
  // Kinds outside 0..40 and sides outside 0..8: false, and nothing changes.
  for (const char* call : {"SetRestrict(41, 2, 0)", "SetRestrict(-1, 2, 0)", "SetRestrict(3, 9, 0)", "GetRestrict(41, 2)",
                           "GetRestrict(3, -1)"})
    EXPECT_EQ(Value(call), "0") << call;
  // The session counts a kind past the end as permitted, although GetRestrict gives 0 for it.
  EXPECT_TRUE(session::building_permitted(2, 41));
  // The permits are shared state that the fixture does not restore, so the test resets them
  // itself.
  engine::ResetEngineParts({"building permits"});
}

}  // namespace
}  // namespace duza::test
