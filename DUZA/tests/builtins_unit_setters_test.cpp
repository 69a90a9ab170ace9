// The unit setters, run against a small world.
#include <gtest/gtest.h>

#include "simulation/step_services.h"
#include "DUZA/tests/script_world.h"
#include "foundation/process_helpers.h"
#include "map/model/seeing_sources.h"

namespace duza::test {
namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// Runs the unit setters as scripts and checks what they leave in the C++ world. SetUp creates five
// units whose creation order gives them the numbers 1 to 5 that the script texts use, while the
// pointers reach the same units for the checks. Value wraps one expression in a program, runs it
// and returns the result as text, keeping the whole run in last so that a test can also look at
// its runtime errors.
class UnitSetters : public ScriptWorld {
 protected:
  static constexpr int32_t kTeleportType = kControlTowerType + 1;
  void SetUp() override {
    ScriptWorld::SetUp();
    using namespace simulation;
    // The table must reach the new type before its entry is written; the entry is then a copy of
    // type 1 with only the kind changed.
    grow_building_table(kTeleportType);
    Definitions.def_max_buildings = kTeleportType;
    Definitions.def_buildings.types[kTeleportType] = Definitions.def_buildings.types[1];
    Definitions.def_buildings.types[kTeleportType].kind = kBuildingTeleport;
    soldier = Person(5, 5);                       // 1
    away = Person(0, 0, 1, false);                // 2, not placed
    vehicle = Vehicle(10, 8, 1);                  // 3
    depot = Building(15, 10);                     // 4
    FoundBase(depot);                             // a depot holds its base
    teleport = Building(20, 14, 0, kTeleportType);  // 5
  }
  void TearDown() override {
    // The flag is process-wide and a test below switches it on, so it would otherwise leak into
    // the tests that follow.
    foundation::ProcessState.isEditorProgram = false;
    ScriptWorld::TearDown();
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  TQMHuman *soldier = nullptr, *away = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding *depot = nullptr, *teleport = nullptr;
  ProgramRun last;
};

TEST_F(UnitSetters, PositionDirectionAndLives) {
  EXPECT_EQ(Value("[SetRememberedX(1, 33), SetRememberedY(1, -4), SetRememberedX(999, 1)]"), "[1,1,0]");
  EXPECT_EQ(soldier->remember_x, 33);
  EXPECT_EQ(soldier->remember_y, -4);
  soldier->dir = 2;
  // -1 wraps to 5 on the unplaced unit 2; the placed unit 1 and the unknown 999 are refused with
  // 0.
  EXPECT_EQ(Value("[SetDir(2, -1), SetDir(1, 4), SetDir(999, 1)]"), "[1,0,0]");
  EXPECT_EQ(away->dir, 5);
  EXPECT_EQ(soldier->dir, 2);  // placed: unchanged
  // Lives are cut to 0..1000: 1500 becomes 1000 and -5 becomes 0. With the editor flag off,
  // neither this nor the unknown 999 is reported.
  Value("[SetLives([1, 3, 999], 1500), SetLives([4], -5)]");
  EXPECT_EQ(soldier->health, 1000);
  EXPECT_EQ(vehicle->health, 1000);
  EXPECT_EQ(depot->health, 0);
  EXPECT_TRUE(last.runtimeErrors.empty());
  foundation::ProcessState.isEditorProgram = true;
  Value("SetLives([1], 1500)");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("SetLives: first unit 1, value 1500"), std::string::npos);
}

TEST_F(UnitSetters, SidesChangeAndKeepTheirPlace) {
  // A side of 9 or -1 fails the whole call, so units 1 and 4 keep theirs.
  EXPECT_EQ(Value("[SetSide([1, 4, 999], 9), SetSide([1, 4], -1)]"), "[0,0]");
  EXPECT_EQ(soldier->side, 1);
  EXPECT_EQ(Value("SetSide([1, 4], 6)"), "1");
  EXPECT_EQ(soldier->side, 6);
  EXPECT_EQ(depot->side, 6);
  EXPECT_EQ(soldier->unsuitable[3], -1);
  EXPECT_TRUE(depot->placed);
  EXPECT_EQ(map::Hex(15, 10).occupant, depot);
  EXPECT_EQ(map::Hex(5, 5).occupant, soldier);
}

TEST_F(UnitSetters, SkillsAndAttributes) {
  soldier->bskill[2] = 7;
  soldier->skill[3] = 9;
  Value("[SetSkill([1, 3], 1, 5), SetSkill([1], 2, 3), SetSkill([1], 9, 3), GiveSkillBonus([1], 3, 3),"
        " GiveSkillBonus([1], 4, -20), SetAttr([1], 2, 77), SetAttr([1], 3, 5), SetLastMission([1, 3], 7)]");
  EXPECT_EQ(soldier->skill[1], 5);
  EXPECT_EQ(soldier->skill[2], 7);   // at least the base skill
  EXPECT_EQ(soldier->skill[3], 10);  // 9 + 3, cut to 10
  EXPECT_EQ(soldier->bskill[3], 3);
  EXPECT_EQ(soldier->skill[4], 0);   // stops at 0
  EXPECT_EQ(soldier->attr[2], 77);
  EXPECT_EQ(soldier->last_mission, 7);
}

TEST_F(UnitSetters, MissionExperienceFavoursTheLeadingSkill) {
  const auto total = [this] {
    int64_t sum = 0;
    for (int s = 1; s <= 4; ++s) sum += soldier->experience[static_cast<size_t>(s)];
    return sum;
  };
  soldier->experience.fill(0);  // a new person may start with some
  // Missions 0 and 21 lie outside the accepted numbers and give nothing.
  Value("[GiveMissionExperience([1], 0), GiveMissionExperience([1], 21)]");
  EXPECT_EQ(total(), 0);
  Value("GiveMissionExperience([1, 3, 999], 1)");
  const int32_t most = *std::max_element(soldier->experience.begin() + 1, soldier->experience.end());
  EXPECT_GE(most, 12000);  // at least the mission's minimum in the leading skill
  EXPECT_GT(total(), most);  // and some in the others
}

TEST_F(UnitSetters, FuelAndBuildingLevels) {
  // An odd maximum makes 50 percent land on a half: 101 * 0.5 = 50.5.
  vehicle->fuel_max = 101;
  EXPECT_EQ(Value("[SetFuel([3], 50), SetFuel([1, 4], 50)]"), "[1,0]");
  EXPECT_EQ(vehicle->fuel, 50);  // 50.5 rounds to even
  EXPECT_FALSE(vehicle->out_of_fuel);
  EXPECT_EQ(Value("SetFuel([3], -30)"), "1");
  EXPECT_TRUE(vehicle->out_of_fuel);
  vehicle->motor = simulation::kEngineSiberite;
  EXPECT_EQ(Value("SetFuel([3], 80)"), "0");
  // Level 12 is cut to 10. The second call gives 0 because of unit 1, a person, and still sets the
  // teleport to 3: a 0 does not mean that nothing changed.
  EXPECT_EQ(Value("[SetBLevel([4], 12), SetBLevel([5, 1], 3)]"), "[1,0]");
  EXPECT_EQ(depot->level, 10);
  EXPECT_EQ(teleport->level, 3);
}

TEST_F(UnitSetters, TeleportExitsAndHiddenCameras) {
  // Refused in turn: unit 4 is no teleport, -1 is off the map, and hex 5,5 holds the soldier.
  EXPECT_EQ(Value("[TeleportExit(4, 8, 8), TeleportExit(5, -1, 8), TeleportExit(5, 5, 5), TeleportExit(5, 8, 8)]"),
            "[0,0,0,1]");
  EXPECT_EQ(teleport->teleport_x, 8);
  ASSERT_NE(map::Hex(8, 8).spec, 0);
  EXPECT_EQ(simulation::WorldState.specs[map::Hex(8, 8).spec].kind, 10);
  EXPECT_EQ(Value("TeleportExit(5, 9, 12)"), "1");  // the old exit goes
  EXPECT_EQ(map::Hex(8, 8).spec, 0);
  EXPECT_EQ(teleport->teleport_y, 12);
  Tree(12, 3);
  // Only the first call names both a hex with a tree and an accepted side, so one source is left.
  Value("[HiddenCamera(12, 3, 2), HiddenCamera(13, 6, 2), HiddenCamera(12, 3, 11)]");
  ASSERT_EQ(map::SeeingSources().size(), 1u);
  EXPECT_EQ(map::SeeingSources().front().side, 2);
  EXPECT_EQ(map::SeeingSources().front().x, 12);
}

TEST_F(UnitSetters, ABaseChangesSide) {
  ASSERT_EQ(simulation::BasesState.base_count, 1);
  // Bad sides give 0, but the unknown bases 7 and 0 give 1 when the side is valid.
  EXPECT_EQ(Value("[SetSideBase(1, 9), SetSideBase(1, -1), SetSideBase(7, 2), SetSideBase(0, 2)]"), "[0,0,1,1]");
  EXPECT_EQ(depot->side, 1);
  EXPECT_EQ(Value("SetSideBase(1, 5)"), "1");
  EXPECT_EQ(depot->side, 5);
  EXPECT_EQ(simulation::BasesState.bases[1].side, 5);
  EXPECT_EQ(simulation::BasesState.bases[1].pool->side, 5);
  EXPECT_EQ(soldier->side, 1);  // people keep their side
  EXPECT_EQ(map::Hex(15, 10).occupant, depot);
}

}  // namespace
}  // namespace duza::test
