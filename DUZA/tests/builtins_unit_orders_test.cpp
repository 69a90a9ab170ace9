// Orders from scripts: the command records each order built-in queues, run
// against a small world.
#include <gtest/gtest.h>

#include "DUZA/builtin_table.h"
#include "DUZA/tests/script_world.h"
#include "foundation/process_helpers.h"
#include "session/command_record.h"

namespace duza::test {
namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// Runs order statements from a script and compares the text records they leave in the command
// queue, without carrying the orders out. A record holds a six-digit tick, ">" for a new order or
// "+" for an appended one, a code, the number of units, their numbers and the order's parameters.
// Orders runs the statements and reads the queue without emptying it, so a test that calls it
// again clears the queue first. Script variables r and q are exported for checking results through
// last.
class UnitOrders : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    soldier = Person(5, 5);                       // 1
    other = Person(7, 5);                         // 2
    vehicle = Vehicle(10, 8, 1);                  // 3
    armoury = Building(15, 10, 0, kArmouryType);  // 4
    guard1 = Person(20, 4);                       // 5
    guard2 = Person(22, 4);                       // 6
    // Both guards sit in the armoury, in this order, which the attack test relies on when it
    // expects guard 6 to stand in for the building.
    PutInside(guard1, armoury);
    PutInside(guard2, armoury);
    waiting = Person(0, 0, 1, false);             // 7, not placed
    ASSERT_EQ(waiting->cislo, 7);
  }
  void TearDown() override {
    // The editor switch belongs to the whole process. One test turns it on, and left on it would
    // add checks to the tests after it.
    foundation::ProcessState.isEditorProgram = false;
    ScriptWorld::TearDown();
  }
  // Runs the statements at the tick and gives the records they queued.
  std::vector<std::string> Orders(const std::string& statements, int32_t tick = 0) {
    last = RunProgram("export r, q; starting begin " + statements + " end;", 1, 0, tick);
    EXPECT_TRUE(last.compiled) << last.error;
    return Records();
  }
  TQMHuman *soldier = nullptr, *other = nullptr, *guard1 = nullptr, *guard2 = nullptr, *waiting = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding* armoury = nullptr;
  ProgramRun last;
};

struct OrderCase {
  const char* statements;
  std::vector<std::string> records;
};

TEST_F(UnitOrders, EachShapeWritesItsRecord) {
  // Units 12 and 40 do not exist, yet the move order keeps them; -5 and 20001 are out of range and
  // dropped. Four digits are a minimum width, so the event number 12345 is written in full. An
  // empty unit list or a hex off the map queues nothing. com_queue set to true turns ">" into "+",
  // and the case after it shows ">" again, so the switch does not carry over to the next run.
  const OrderCase cases[] = {
      {"ComMoveXY([12, 40], 20, 17);", {"000000>M0002:0012,0040 to:0020,0017 "}},
      {"AddComMoveXY([12], 3, 4);", {"000000+M0001:0012 to:0003,0004 "}},
      {"com_queue := true; ComAgressiveMove([1], 3, 4);", {"000000+a0001:0001 to:0003,0004 "}},
      {"ComMoveToArea([1], 3);", {"000000>k0001:0001 unit:0003 "}},
      {"ComTurnUnit([1], 2);", {"000000>\\0001:0001 unit:0002 "}},
      {"ComAttackPlace([1], 3, 4);", {"000000>|0001:0001 to:0003,0004 "}},
      {"ComTameXY([7], 3, 4);", {"000000>T0001:0007 unit:0000  to:0003,0004 "}},
      {"ComPlaceDelayedCharge([7], 3, 4, 9);", {"000000>p0001:0007 unit:0009  x:0003  y:0004 0 "}},
      {"AddComPlaceRemoteCharge([7], 3, 4, 9);", {"000000+p0001:0007 unit:0009  x:0003  y:0004 1 "}},
      {"ComTransport([7], 4, 2);", {"000000><0001:0007 unit:0004  par:0002 "}},
      {"ComTeleportExit([7], 3, 4, 9);", {"000000>e0001:0007 to:0003,0004  par:0009 "}},
      {"ComConstruct([4], 1, 2, 3, 4);", {"000000>j0001:0004 comb:0001 0002 0003 0004 "}},
      {"ComUpgrade([4]);", {"000000>b0001:0004 unitcr:0000 "}},
      {"ComUpgradeLab([4], 11);", {"000000>b0001:0004 unitcr:0011 "}},
      {"ComChangeProfession([1], 4);", {"000000>P0001:0001 prof:0004 "}},
      {"ComWait([7], 35);", {"000000>s0001:0007 wait:0035 "}},
      {"ComDuzaEvent([7], 12345);", {"000000>;0001:0007 duza:12345 "}},
      {"ComRepairVehicle(1, 3);", {"000000>R0001:0001 unit:0003 "}},
      {"ComStop([1, 2]); AddComHold([2]);", {"000000>S0002:0001,0002", "000000+H0001:0002"}},
      {"ComStop([]);", {}},
      {"ComMoveXY([1], -1, 4); ComTurnXY([1], 3, 9999); ComGet([1], 99, 3);", {}},
      {"ComStand([1, -5, 20001, 2]);", {"000000>40002:0001,0002"}},
  };
  for (const OrderCase& c : cases) {
    // Without this each case would also see the records of the cases before it.
    session::ClearCommandQueue();
    EXPECT_EQ(Orders(c.statements), c.records) << c.statements;
  }
}

TEST_F(UnitOrders, TheHeadCarriesTheSimulationTick) {
  EXPECT_EQ(Orders("ComMoveXY([12, 40], 20, 17);", 1500),
            std::vector<std::string>{"001500>M0002:0012,0040 to:0020,0017 "});
}

TEST_F(UnitOrders, AppendingTwinsRestoreTheQueueSwitch) {
  // The twin appends by itself whatever com_queue holds and then puts the old value back: r reads
  // 0 after the first call, and q still reads 1 after the second.
  Orders("AddComStop([1]); r := com_queue; com_queue := true; AddComStop([1]); q := com_queue;");
  EXPECT_EQ(last.vars.at("r"), "0");
  EXPECT_EQ(last.vars.at("q"), "1");
  EXPECT_EQ(Records(), (std::vector<std::string>{"000000+S0001:0001", "000000+S0001:0001"}));
}

TEST_F(UnitOrders, EveryOrderAndItsTwinIsBuilt) {
  // The order built-ins take numbers 111 to 230 without a gap, with two more at 566 and 567; the
  // name is printed when one is not available.
  for (int32_t n = 111; n <= 230; ++n) EXPECT_TRUE(DuzaBuiltinAvailable(n)) << DuzaBuiltinName(n).name;
  EXPECT_TRUE(DuzaBuiltinAvailable(566));
  EXPECT_TRUE(DuzaBuiltinAvailable(567));
}

TEST_F(UnitOrders, LongListsSplitInto31UnitRecords) {
  // The loop builds a list of 70 numbers, which is sent as 31 + 31 + 8. The second record starts
  // at 32 and the third at 63, so no unit is lost or repeated at a seam.
  const auto records = Orders("r := []; for q := 1 to 70 do r := r ^ q; ComFree(r);");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].substr(0, 18), "000000>F0031:0001,");
  EXPECT_EQ(records[1].substr(0, 18), "000000>F0031:0032,");
  EXPECT_EQ(records[2], "000000>F0008:0063,0064,0065,0066,0067,0068,0069,0070");
}

TEST_F(UnitOrders, InvalidHexesWarnAndSendNothing) {
  EXPECT_TRUE(Orders("ComCollect([1], 1000, 3); ComSpaceShift([1], 3, -2);").empty());
  // One warning for each order: the first has its column off the map, the second its row.
  ASSERT_EQ(last.runtimeErrors.size(), 2u);
  EXPECT_NE(last.runtimeErrors[0].find("Command to invalid hex!"), std::string::npos);
}

// An attack order replaces a placed building by an occupant. Passing over guard 5, who is listed
// already, keeps a unit from appearing twice in the record.
TEST_F(UnitOrders, AGarrisonAttacksThroughItsOccupants) {
  // The armoury (4) is replaced by guard 6; guard 5, listed itself, keeps its own
  // place; 99 has no object; the unplaced person 7 keeps the order.
  EXPECT_EQ(Orders("ComAttackUnit([4, 1, 99, 5, 7], 2);"),
            std::vector<std::string>{"000000>A0004:0006,0001,0005,0007 unit:0002 "});
  session::ClearCommandQueue();
  armoury->placed = 0;  // an unplaced building keeps the order itself
  EXPECT_EQ(Orders("AddComAttackUnit([4], 2);"), std::vector<std::string>{"000000+A0001:0004 unit:0002 "});
}

TEST_F(UnitOrders, EnteringNamesTheTargetsKind) {
  // The code depends on the target: E for the vehicle, m for the building. A target that does not
  // exist queues nothing.
  EXPECT_EQ(Orders("ComEnterUnit([1], 3); ComEnterUnit([1], 4); ComEnterUnit([1], 999);"),
            (std::vector<std::string>{"000000>E0001:0001 unit:0003 ", "000000>m0001:0001 unit:0004 "}));
}

TEST_F(UnitOrders, LinkingGoesToTheOperator) {
  TQMBuilding* tower = Building(20, 12, 0, kControlTowerType);
  TQMHuman* mechanic = Person(24, 4, 1, true, simulation::kClassMechanic);
  mechanic->skill[simulation::kSkillMechanical] = 3;
  PutInside(mechanic, tower);
  const std::string link = "ComLinkTo([3], " + std::to_string(tower->cislo) + ");";
  // The script names the tower, but the record carries the number of the mechanic inside it. A
  // person or 0 as the target queues nothing.
  EXPECT_EQ(Orders(link + " ComLinkTo([3], 1); ComLinkTo([3], 0);"),
            std::vector<std::string>{"000000>l0001:0003 unit:" + session::zero_pad4(mechanic->cislo) + " "});
}

TEST_F(UnitOrders, BuildOrdersCheckTheirBuilderAndGiveTheHighestNumber) {
  // Taken before the script runs. The order is merely queued and creates no building yet, so the
  // built-in can give just the highest number so far, which must equal this count.
  const std::string count = std::to_string(simulation::WorldState.ObjectTableCount);
  // Kind 0 from the script appears as 0001 in the record, followed by direction 2.
  EXPECT_EQ(Orders("r := ComBuild([1, 2], 0, 20, 10, 2);"),
            std::vector<std::string>{"000000>B0002:0001,0002 to:0020,0010 unitcr:0001,0002 "});
  EXPECT_EQ(last.vars.at("r"), count);
  // No building of the kind for the nation, a vehicle as builder, a missing
  // builder, an empty list, a hex off the map: nothing and 0.
  session::ClearCommandQueue();
  EXPECT_TRUE(Orders("r := [ComBuild([1], 77, 20, 10, 2), ComBuild([3], 0, 20, 10, 2), ComBuild([999], 0, 20, 10, 2),"
                     " ComBuild([], 0, 20, 10, 2), ComBuild([1], 0, -3, 10, 2)];")
                  .empty());
  EXPECT_EQ(last.vars.at("r"), "[0,0,0,0,0]");
  // Five orders are refused but two of them warn; the rest show their failure through the 0 alone.
  ASSERT_EQ(last.runtimeErrors.size(), 2u);
  EXPECT_NE(last.runtimeErrors[0].find("Units is nil!"), std::string::npos);
  // The behemoth order carries only the direction; a crane builds with its own nation.
  session::ClearCommandQueue();
  // Arms the vehicle as a crane so that it may build. Person 1 is no crane, so the last order in
  // the list gives 0 and queues nothing.
  vehicle->weapon = simulation::kWeaponAmericanCrane;
  EXPECT_EQ(Orders("r := [ComBuildBehemoth([1], 0, 20, 10, 9), ComBuildBehemoth([], 0, 20, 10, 9), "
                   "AddComCraneBuild([3], 0, 21, 11, 4), ComCraneBuild([1], 0, 21, 11, 4)];"),
            (std::vector<std::string>{"000000>X0001:0001 to:0020,0010  par:0009 ",
                                      "000000+B0001:0003 to:0021,0011 unitcr:0001,0004 "}));
  EXPECT_EQ(last.vars.at("r"), "[" + count + ",0," + count + ",0]");
}

TEST_F(UnitOrders, OnlyTheEditorChecksDirectionsAndUnitNumbers) {
  // Outside the editor a direction of 6 goes into the record unchecked and without a warning.
  EXPECT_EQ(Orders("ComBuild([1], 0, 20, 10, 6);"),
            std::vector<std::string>{"000000>B0001:0001 to:0020,0010 unitcr:0001,0006 "});
  EXPECT_TRUE(last.runtimeErrors.empty());
  session::ClearCommandQueue();
  foundation::ProcessState.isEditorProgram = true;
  // In the editor the bad direction cancels the whole build order, while the bad unit number is
  // taken out of its list and the rest of that order is still sent.
  EXPECT_EQ(Orders("ComBuild([1], 0, 20, 10, 6); ComFree([1, 20001]);"), std::vector<std::string>{"000000>F0001:0001"});
  ASSERT_EQ(last.runtimeErrors.size(), 2u);
  EXPECT_NE(last.runtimeErrors[0].find("Direction <6> not within [0..5]!"), std::string::npos);
  EXPECT_NE(last.runtimeErrors[1].find(": Unit 20001!"), std::string::npos);
}

}  // namespace
}  // namespace duza::test
