// Battle flags, task lists, skill searches, priorities, selection and the other
// unit control built-ins, run against a small world.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/tests/script_world.h"
#include "media/media_state.h"
#include "media/exclamations.h"
#include "media/game_sounds.h"
#include "session/selection.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/skill_factors.h"
#include "simulation/task_list.h"

namespace duza::test {
namespace {

using simulation::TQMHuman;
using simulation::WorldState;

// Runs short scripts against a world of four objects and compares both the value a script gives
// and the state it leaves in units, flags, media and session. SetUp creates the objects in a fixed
// order because the scripts name them by number. Value wraps an expression in a program, runs it
// and keeps the run in last, where a test can look up its warnings. The world lives on between the
// runs of one test, so later scripts build on what earlier ones changed.
class UnitControl : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    first = Person(5, 5);              // 1
    second = Person(7, 5);             // 2
    away = Person(0, 0, 1, false);     // 3, not placed
    depot = Building(15, 10);          // 4
  }
  // Removing position 1 empties the table because the remaining flags close up behind it. The
  // argument cannot be a flag's number: number 1 may be gone while others still stand, and the
  // loop would not end.
  void TearDown() override {
    while (WorldState.BattleFlagCount > 0) simulation::remove_battle_flag(1);
    media::ResetExclamations();
    ScriptWorld::TearDown();
  }
  // The statements run ahead of the expression in the same program, so the value already shows
  // their effect.
  std::string Value(const std::string& expression, const std::string& statements = "") {
    last = RunProgram("export r; starting begin " + statements + " r := " + expression + "; end;", 1);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; the test goes on after a compile error.
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  // Skills are numbered from 1, so entry 0 of the array stays zero.
  static void Skills(TQMHuman* p, uint8_t a, uint8_t b, uint8_t c, uint8_t d) { p->skill = {0, a, b, c, d}; }
  TQMHuman *first = nullptr, *second = nullptr, *away = nullptr;
  simulation::TQMBuilding* depot = nullptr;
  ProgramRun last;
};

TEST_F(UnitControl, BattleFlagsKeepTheirNumbersWhilePositionsClose) {
  // Three flags get numbers 1 to 3. After number 1 is killed, the flag at 6,6 is found at position
  // 2 but still answers to number 3 with side 5. The dead number gives side 0, a second kill gives
  // 0, and an empty hex gives -1.
  EXPECT_EQ(Value("[SetBattleFlag(1, 3, 3, []), SetBattleFlag(2, 4, 4, []), SetBattleFlag(5, 6, 6, [[10, 9]]),"
                  " KillBattleFlag(1), FindBattleFlag(6, 6), GetBattleFlagSide(3), GetBattleFlagSide(1),"
                  " KillBattleFlag(1), FindBattleFlag(3, 3)]"),
            "[1,2,3,1,2,5,0,0,-1]");
  EXPECT_EQ(WorldState.BattleFlags[2].options[3], 9);
  // Flag 3 is still there from the run above. Side 9 and column -1 are refused, while side 0 is
  // accepted, so the side read afterwards is 0.
  EXPECT_EQ(Value("[SetBattleFlag(9, 3, 3, []), SetBattleFlag(1, -1, 3, []), ChangeBattleFlagSide(3, 9),"
                  " ChangeBattleFlagSide(3, 0), GetBattleFlagSide(3), ChangeBattleFlagSide(77, 1)]"),
            "[0,0,0,1,0,0]");
  // The table holds 32 flags: the next one is refused.
  while (WorldState.BattleFlagCount < simulation::kMaxBattleFlags) simulation::add_battle_flag(1, 2, 2);
  EXPECT_EQ(Value("SetBattleFlag(1, 3, 3, [])"), "0");
  EXPECT_EQ(WorldState.BattleFlagCount, simulation::kMaxBattleFlags);
}

TEST_F(UnitControl, BattleFlagOptions) {
  struct Case {
    const char* options;
    std::array<int16_t, 5> stored;
    size_t warnings;
  };
  // The stored values of options 1 to 3 fit 10000 / (100 + v): 25 gives 80, 0 gives 100 and 100
  // gives 50. With -100 the divisor would be zero, and that entry is warned about. Option 10 is
  // stored as given and option 20 is held to 0..100. In the last case each of the four entries
  // warns and the defaults stay.
  const Case cases[] = {
      {"[[1, 25]]", {80, 71, 100, 17, 100}, 0},
      {"[[1, 0], [2, 0], [3, 100]]", {100, 100, 50, 17, 100}, 0},
      {"[[20, 150], [10, 4]]", {56, 71, 100, 4, 100}, 0},
      {"[[20, -3]]", {56, 71, 100, 17, 0}, 0},
      {"[[5, 3], [1], 7, [2, -100]]", {56, 71, 100, 17, 100}, 4},
  };
  // The table is emptied first so that the new flag lands at position 1, where the check reads it.
  for (const Case& c : cases) {
    while (WorldState.BattleFlagCount > 0) simulation::remove_battle_flag(1);
    Value(std::string("SetBattleFlag(1, 3, 3, ") + c.options + ")");
    EXPECT_EQ(WorldState.BattleFlags[1].options, c.stored) << c.options;
    EXPECT_EQ(last.runtimeErrors.size(), c.warnings) << c.options;
  }
  Value("SetBattleFlag(1, 3, 3, [[5, 3]])");
  ASSERT_FALSE(last.runtimeErrors.empty());
  EXPECT_NE(last.runtimeErrors[0].find("BFoptions unknown option 5."), std::string::npos);
}

TEST_F(UnitControl, TaskListsRoundTripAndStopAtBadElements) {
  // Missing nothing, a task of seven elements comes back as written, except that the final boolean
  // reads as 0 or 1.
  EXPECT_EQ(Value("[SetTaskList(1, [['M', 10, 12, 0, 0, 0, false], ['A', 1, 2, 4, 7, 8, true]]), GetTaskList(1)]"),
            "[1,[[M,10,12,0,0,0,0],[A,1,2,4,7,8,1]]]");
  ASSERT_NE(first->tasks, nullptr);
  // The fourth element, 4, is a unit number and is held in the task as a link to that object.
  EXPECT_EQ(first->tasks->next->target.get(), depot);
  // The two-letter name stops the call. G, read before it, stays; the bad element leaves a blank
  // task behind; H is not reached.
  EXPECT_EQ(Value("[AddTaskList(1, [['G', 3, 3, 0, 0, 0, 0], ['GG', 1, 1, 0, 0, 0, 0], ['H', 0, 0, 0, 0, 0, 0]]),"
                  " GetTaskList(1)]"),
            "[0,[[M,10,12,0,0,0,0],[A,1,2,4,7,8,1],[G,3,3,0,0,0,0],[ ,0,0,0,0,0,0]]]");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("AddTaskList: list format error."), std::string::npos);
  // A task cut short makes the result 0, yet it stays in the list with zeros for the elements it
  // lacks.
  EXPECT_EQ(Value("[SetTaskList(2, [['X', 5]]), GetTaskList(2), SetTaskList(999, []), GetTaskList(999)]"),
            "[0,[[X,5,0,0,0,0,0]],0,[]]");
  // The destination comes first. Unit 3 has no tasks, so copying from it gives 0 and leaves unit
  // 1's list as it was.
  EXPECT_EQ(Value("[CopyTasks(1, 3), AddCopyTasks(2, 1), CopyTasks(999, 1), GetTaskList(1)]"),
            "[0,1,0,[[M,10,12,0,0,0,0],[A,1,2,4,7,8,1],[G,3,3,0,0,0,0],[ ,0,0,0,0,0,0]]]");
  // The missing 999 makes the second removal give 0, although unit 3's list is emptied all the
  // same.
  EXPECT_EQ(Value("[CopyTasks(3, 2), RemoveTasks([1, 2]), RemoveTasks([3, 999]), GetTaskList(3), GetTaskList(1)]"),
            "[1,1,0,[],[]]");
}

TEST_F(UnitControl, SkillSearchBreaksTiesBySums) {
  Skills(first, 5, 1, 1, 1);
  Skills(second, 5, 3, 1, 1);
  Skills(away, 9, 0, 0, 0);
  // Units 1 and 2 tie at 5; their sums are 8 and 10, so the maximum picks 2 and the minimum 1.
  // Unit 3 has 9 but is not placed, so FindMaxSkill passes it over while FindMaxSkill2 takes it.
  // No candidate, or skill 5, gives 0.
  EXPECT_EQ(Value("[FindMaxSkill([1, 2, 3, 4], 1), FindMaxSkill2([1, 2, 3], 1), FindMinSkill([1, 2, 3], 1),"
                  " FindMinSkill([1, 2], 2), FindMaxSkill([], 1), FindMaxSkill([1, 2], 5), FindMaxSkill([4], 1)]"),
            "[2,3,1,1,0,0,0]");
}

TEST_F(UnitControl, PrioritiesSwitchesAndRates) {
  // The first argument picks the entry of unsuitable and the second the unit: priority stores 0,
  // refusal -2 and normal -1. Entry 9 and the missing unit 999 are refused.
  EXPECT_EQ(Value("[PriorityAttack(3, 1), DoNotAttack(4, 1), NormalAttack(5, 1), PriorityAttack(9, 1),"
                  " PriorityAttack(2, 999)]"),
            "[1,1,1,0,0]");
  EXPECT_EQ(first->unsuitable[3], 0);
  EXPECT_EQ(first->unsuitable[4], -2);
  EXPECT_EQ(first->unsuitable[5], -1);
  Value("0", "DisableExclamations(0); EnableVideoExclamations(0);");
  EXPECT_FALSE(media::Media.sounds.exclamationsEnabled);
  EXPECT_TRUE(media::Media.sounds.videoExclamationsEnabled);
  Value("0", "EnableExclamations(0); DisableVideoExclamations(0);");
  EXPECT_TRUE(media::Media.sounds.exclamationsEnabled);
  EXPECT_FALSE(media::Media.sounds.videoExclamationsEnabled);
  // Rows and columns beyond the table take its edges.
  EXPECT_EQ(Value("[GetCustomRate(100, 9, 70), GetCustomRate(100, 6, 50)]"),
            "[" + std::to_string(simulation::skill_scaled(100, 6, 50)) + "," +
                std::to_string(simulation::skill_scaled(100, 6, 50)) + "]");
  // Without this, a built-in that handed back its first argument unchanged could pass the
  // comparison above.
  EXPECT_NE(simulation::skill_scaled(100, 6, 50), 100);
}

TEST_F(UnitControl, TeleportRefusesBuildingsAndOffMapHexes) {
  // Four different refusals: a building, a column off the map, a person who is not placed, and a
  // number without an object.
  EXPECT_EQ(Value("[TeleportUnit(4, 20, 20, 0, false), TeleportUnit(1, -1, 20, 0, false),"
                  " TeleportUnit(3, 20, 20, 0, false), TeleportUnit(999, 20, 20, 0, false)]"),
            "[0,0,0,0]");
}

TEST_F(UnitControl, SelectionFollowsTheLists) {
  Value("0", "SelectUnits([1, 2, 999]);");
  EXPECT_TRUE(session::is_selected(first));
  EXPECT_TRUE(session::is_selected(second));
  Value("0", "DeselectUnits([1]);");
  EXPECT_FALSE(session::is_selected(first));
  EXPECT_TRUE(session::is_selected(second));
  EXPECT_NE(session::main_unit(), first);
  // This class's TearDown leaves the selection alone, so the test empties it itself.
  session::deselect_all();
}

TEST_F(UnitControl, ForceInvisibleIsAPlainOrder) {
  Value("0", "ComForceInvisible([1, 2]); AddComForceInvisible([1]);");
  // The order's code is the byte 142, outside ASCII, so it is built from its number instead of
  // being typed as a letter.
  const std::string code(1, static_cast<char>(142));
  EXPECT_EQ(Records(), (std::vector<std::string>{"000000>" + code + "0002:0001,0002", "000000+" + code + "0001:0001"}));
  EXPECT_FALSE(DuzaBuiltinState.com_queue);
}

TEST_F(UnitControl, FindingArtifacts) {
  EXPECT_EQ(Value("[FindArtifact(1), FindArtifact(0), FindArtifact(-3)]"), "[0,0,0]");
  simulation::TQMVehicle* truck = Vehicle(12, 8, 1);  // 5
  truck->cargo[4] = 3;
  simulation::PQMUnit crate = Crate(20, 12);
  ASSERT_NE(crate, nullptr);
  crate->CrateType = 4;
  crate->stav1 = 2;
  away->cargo_kind = 4;  // not placed: not found
  // A vehicle names its artifact in cargo[4], a crate of type 4 in stav1, and a person carrying
  // kind 4 holds artifact 1. A find gives the hex as a list, a miss gives plain 0.
  EXPECT_EQ(Value("[FindArtifact(3), FindArtifact(2), FindArtifact(1), FindArtifact(4)]"), "[[12,8],[20,12],0,0]");
  second->cargo_kind = 4;
  EXPECT_EQ(Value("FindArtifact(1)"), "[7,5]");
}

TEST_F(UnitControl, WeaponsOnTurrets) {
  simulation::Definitions.def_buildings.types[2].kind = simulation::kBuildingTurret;
  simulation::TQMBuilding* turret = Building(20, 14, 0, 2);  // 5
  EXPECT_EQ(Value("[PlaceWeaponTurret(5, 4), PlaceWeaponTurret(4, 4), PlaceWeaponTurret(5, 0), PlaceWeaponTurret(5, 21),"
                  " PlaceWeaponTurret(999, 4)]"),
            "[1,0,0,0,0]");
  // The refused calls, weapons 0 and 21 among them, leave the first weapon in place.
  EXPECT_EQ(turret->turret_weapon, 4);
  EXPECT_TRUE(turret->placed);
  EXPECT_EQ(map::Hex(20, 14).occupant, turret);
  EXPECT_EQ(depot->turret_weapon, 0);
}

TEST_F(UnitControl, ArtifactStateOfSides) {
  using simulation::WorldState;
  EXPECT_EQ(Value("[SetArtifactRes(3, true), SetArtifactRes(9, true), SetArtifactRes(-1, true)]"), "[1,0,0]");
  EXPECT_EQ(WorldState.artifact_researched[3], 1);
  // Kinds 0 and 16 are refused while 15 is accepted, and so is side 9.
  EXPECT_EQ(Value("[SetArtifactUse(3, 15, art_place, 40000), SetArtifactUse(3, 0, 1, 1), SetArtifactUse(3, 16, 1, 1),"
                  " SetArtifactUse(9, 1, 1, 1)]"),
            "[1,0,0,0]");
  EXPECT_EQ(WorldState.artifact_use_table[3][15], 3);  // art_place
  // 40000 does not fit a signed 16-bit field and is stored as 40000 - 65536 = -25536.
  EXPECT_EQ(WorldState.artifact_use_lab[3][15], static_cast<int16_t>(40000));  // 16 bits kept
  EXPECT_EQ(Value("SetArtifactRes(3, false)"), "1");
  EXPECT_EQ(WorldState.artifact_researched[3], 0);
  for (auto& side : WorldState.artifact_use_table) side.fill(0);
  for (auto& side : WorldState.artifact_use_lab) side.fill(0);
}

}  // namespace
}  // namespace duza::test
