// The macro built-ins, each family with good and bad arguments: the manager's
// queries and unit lists, the creators (a registry number that is no registry,
// an empty custom macro, all slots in use), the skirmish configuration and its
// warnings, the option lists of McRepair and McWithdraw, the strategy filter
// and the build list of a base.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "macros/macro_slots.h"
#include "simulation/bases.h"

namespace duza::test {
namespace {

using simulation::TQMHuman;

// Calls the macro built-ins from scripts and checks both the returned text and the macro slots
// behind it. The slots are global, so they are cleared before and after each test, and again
// within a test where a fresh start is needed. After a clearing, the first macro made is found in
// slot 0 and the next in slot 1, which the configuration tests rely on. Persons 1 and 2 serve as
// units, and last keeps the run so that warnings can be counted as well as results.
class MacroBuiltins : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    macros::McClearAll();
    a = Person(5, 5);
    b = Person(7, 5);
  }
  void TearDown() override {
    macros::McClearAll();
    ScriptWorld::TearDown();
  }
  // Runs statements, then returns the text of r.
  std::string Value(const std::string& statements) {
    // The statements must set r themselves; m and n are there for macro numbers that a later
    // statement needs.
    last = RunProgram("export r, m, n; starting begin " + statements + " end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  // Joins the errors one to a line, both for failure messages and for searching without knowing
  // which call raised them.
  std::string Errors() const {
    std::string all;
    for (const std::string& e : last.runtimeErrors) all += e + "\n";
    return all;
  }
  TQMHuman* a = nullptr;
  TQMHuman* b = nullptr;
  ProgramRun last;
};

TEST_F(MacroBuiltins, TheManagerQueriesAndUnitLists) {
  // The link runs both ways: a unit that is removed, or whose macro is killed, must report macro 0
  // afterwards. A custom macro without a real unit is not made and gives -1, while queries on the
  // unused number 17 give 0 or an empty list.
  const struct {
    const char* statements;
    const char* want;
  } cases[] = {
      {"m := McCustom(3, [1, 2]); r := [ExistMc(m), GetUnitMc(1) = m, GetMcUnits(m)];", "[1,1,[1,2]]"},
      {"r := McCustom(1, [0]);", "-1"},
      {"r := [ExistMc(17), KillMc(17), GetMcUnits(17), AddMcUnits(17, [1]), ClearMcUnits(17)];", "[0,0,[],0,0]"},
      {"m := McCustom(3, [1]); r := [AddMcUnits(m, [2]), GetMcUnits(m)];", "[1,[1,2]]"},
      {"m := McCustom(3, [1, 2]); r := [RemoveMcUnits(m, [1]), GetMcUnits(m), GetUnitMc(1)];", "[1,[2],0]"},
      {"m := McCustom(3, [1, 2]); r := [ClearMcUnits(m), GetMcUnits(m)];", "[1,[]]"},
      {"m := McCustom(3, [1]); r := [KillMc(m), ExistMc(m), GetUnitMc(1), GetUnitMc(999)];", "[1,0,0,0]"},
  };
  for (const auto& c : cases) {
    macros::McClearAll();
    // The units carry macro state of their own, so it is reset along with the slots; otherwise a
    // case could start with units bound by the one before.
    a->mc_commands = b->mc_commands = 0;
    EXPECT_EQ(Value(c.statements), c.want) << c.statements << "\n" << Errors();
  }
}

TEST_F(MacroBuiltins, CreatorsNeedALiveRegistryAndAFreeSlot) {
  EXPECT_EQ(Value("r := McDefend(5, 17, [1], []);"), "-1");
  // The registry is checked before a slot is taken, so the failed call uses none up.
  EXPECT_EQ(macros::Macros.used_count, 0);  // nothing allocated
  // Creators return the new macro's number, hence the comparisons with 0. McPatrol is made even
  // with no units. The last call names a number that is no registry and gives 0.
  EXPECT_EQ(Value("m := McRegistry(1, [[mc_reg_area_to_guard, [5, 5, 3]]]);"
                  "r := [McDefend(5, m, [1], [[mc_def_advantage, 150]]) > 0, McAttack(5, m, [2], []) > 0,"
                  " McPatrol(1, m, [], []) > 0, McRegistryChangeOptions(m, [[mc_reg_refresh_time, 10]]),"
                  " McRegistryChangeOptions(m + 1, [])];"),
            "[1,1,1,1,0]")
      << Errors();
  macros::McClearAll();
  // Fills the table directly, giving every slot a number that is distinct and not 0: slot 0 takes
  // kMacroSlots, the others their index.
  for (int32_t i = 0; i < macros::kMacroSlots; ++i) {
    macros::TMcSlot& slot = macros::McSlot(i);
    slot.id = i == 0 ? macros::kMacroSlots : i;
    slot.kind = macros::kMcCustom;
  }
  // The slots were written without the creators, so the count has to be set to match.
  macros::Macros.used_count = macros::kMacroSlots;
  Value("r := McRepair(1, [1], [2], []);");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("DUZA function \"McRepair\" : Mc error!"), std::string::npos) << Errors();
}

TEST_F(MacroBuiltins, TheSkirmishConfiguration) {
  // The elements run in order on the same macro, so the checks below see what the last calls left.
  // The second McSAddVehicles has an empty list for one part and gives 0, without a warning.
  // Groups 1 and 21 have no vehicle list.
  EXPECT_EQ(Value("m := McSkirmish(5, [1, 2], [[mcs_PosList, [mcs_depot_pos, [10, 10, 0]]], [mcs_Parking, 3],"
                  " [mcs_Strategy, [[mcs_Build, 0, 1], [mcs_Veh, 1, 2], [mcs_Tech, 5]]], [99]]);"
                  "r := [McSAddVehicles(m, [4], [1], [1], [1], 2), McSAddVehicles(m, [4], [1], [1], [], 2),"
                  " McSAddFortification(m, [31, 32], [4]), McSGetVehList(m, 1), McSGetVehList(m, 21),"
                  " McSParking(m, [7, 8], true), McSParking(m, [7], false), McSSetStrategy(m, [[mcs_Mat, 300]]),"
                  " McSChangeVehicles(m, 1, [4], [1], [1], [1], -1), McSSetPosList(m, [[mcs_fact_pos, [3, 4, 1]]])];"),
            "[1,0,1,[],[],1,1,1,1,1]")
      << Errors();
  // The unknown option element was warned about and skipped.
  ASSERT_EQ(last.runtimeErrors.size(), 1u) << Errors();
  EXPECT_NE(last.runtimeErrors[0].find("McSkirmish options list format error."), std::string::npos);
  const macros::TMcSkirmish* s = macros::McSkirmishOf(macros::McSlot(0).id);
  ASSERT_NE(s, nullptr);
  // Parking with true put 7 and 8 under management and the call with false took 7 out again. This
  // list counts from 1.
  EXPECT_EQ(s->managed.count, 1);
  EXPECT_EQ(s->managed.at(1), 8);
  // McSSetStrategy replaces the list: the three entries given at creation are gone and only the
  // crates remain.
  ASSERT_EQ(s->main_list.size(), 1u);
  EXPECT_EQ(s->main_list[0].type, macros::kEntryCrates);
  EXPECT_EQ(s->main_list[0].number, 300);
  EXPECT_EQ(s->positions[2][0], (macros::TMcSPlace{3, 4, 1}));
  EXPECT_FALSE(s->positions[0][0].set());  // the new position list replaced the old
  // The general parking place from the options is kept apart from the groups' own, which stay
  // unset.
  EXPECT_EQ(s->groups[1].parking.kind, macros::kPlaceNone);
  EXPECT_EQ(s->parking.area, 3);
  // Another number: every skirmish built-in warns and gives false, 0 or [].
  EXPECT_EQ(Value("r := [McSSetPosList(5, []), McSAddVehicles(5, [1], [1], [1], [1], 0), McSGetVehList(5, 1),"
                  " McSParking(5, [1], true)];"),
            "[0,0,[],0]");
  // One warning for each of the four calls.
  EXPECT_EQ(last.runtimeErrors.size(), 4u);
  EXPECT_NE(Errors().find("McSkirmish config: macro not found."), std::string::npos);
}

TEST_F(MacroBuiltins, TheRepairAndWithdrawOptionLists) {
  // An option may be a pair or a bare number, as mcr_area_only is. Five elements are wrong: 5,
  // [77, 1] and the mcr_veh_limit without a value in the first list, 4 and the mcw_hum_hi without
  // a value in the second. Each is warned about and skipped, and the options around it still
  // count.
  Value("m := McRepair(4, [1], [2], [[mcr_hum_area, 2], mcr_area_only, [mcr_safety, 1], 5, [77, 1], [mcr_veh_limit]]);"
        "n := McWithdraw(3, m, [1, 2], [[mcw_hum_lo, 300], 4, [mcw_veh_area, [1, 2, 3]], [mcw_hum_hi]]); r := 0;");
  EXPECT_EQ(last.runtimeErrors.size(), 5u) << Errors();
  const macros::TMcRepair& r = *macros::McSlot(0).repair;
  EXPECT_EQ(r.people_area, 2);
  EXPECT_EQ(r.area_only, 1);
  EXPECT_EQ(r.safety, 1);
  // The option without a value leaves the limit at 1000.
  EXPECT_EQ(r.vehicle_limit, 1000);
  const macros::TMcWithdraw& w = *macros::McSlot(1).withdraw;
  EXPECT_EQ(w.person_withdraw_lives, 300);
  // Three numbers in a list make a circle, where a plain number, as for mcr_hum_area above, names
  // an area.
  EXPECT_EQ(w.vehicles_place.kind, macros::kPlaceCircle);
  EXPECT_EQ(w.repair_number, macros::McSlot(0).id);
}

TEST_F(MacroBuiltins, TheConditionalStrategyFilter) {
  // The arguments are pairs of a condition and an entry; a condition of 0 drops its entry, as with
  // the build in the second case. Kept entries can bring others ahead of them: upgrade 5 at place
  // 2 becomes build 4 and then upgrade 5, both at place 2. In the last case upgrade 11 at place 0
  // yields nothing, and so does the final condition, which has no entry after it.
  const struct {
    const char* pairs;
    const char* want;
  } cases[] = {
      {"[1, [mcs_Build, 17, 7]]", "[[1,2,2],[2,3,2],[1,17,7]]"},
      {"[0, [mcs_Build, 17, 7], 1, [mcs_Tech, 5]]", "[[3,5]]"},
      {"[1, [mcs_Upgrade, 5, 2], 1, [mcs_Upgrade, 1, 1], 1, [mcs_Upgrade, 3, 4]]",
       "[[1,4,2],[2,5,2],[1,0,1],[2,1,1],[1,2,4],[2,3,4]]"},
      {"[1, [mcs_Upgrade, 10, 3], 1, [mcs_Upgrade, 11, 0], 1]", "[[1,6,3],[2,10,3]]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Value(std::string("r := McSConditionalStrategyFilter(") + c.pairs + ");"), c.want) << c.pairs;
}

TEST_F(MacroBuiltins, TheBuildListOfABaseAndOfUnits) {
  simulation::TQMBuilding* depot = Building(15, 10);
  simulation::TQMBuilding* other = Building(12, 12, 2);
  // The person between the two buildings is passed over, and the result keeps the order of the
  // argument. The last number is the third argument of Building, 0 when it is left out.
  EXPECT_EQ(Value("r := GetBuildList([" + std::to_string(depot->cislo) + ", 1, " + std::to_string(other->cislo) + "]);"),
            "[[1,15,10,0],[1,12,12,2]]");
  // A plain number asks for a base rather than units; neither 0 nor 99 is one here, so the list is
  // empty.
  EXPECT_EQ(Value("r := GetBuildList(0);"), "[]");
  EXPECT_EQ(Value("r := GetBuildList(99);"), "[]");
}

}  // namespace
}  // namespace duza::test
