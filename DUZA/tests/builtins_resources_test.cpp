// Cargo, crates and deposits from scripts, against a small world.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "simulation/bases.h"
#include "simulation/step_services.h"

namespace duza::test {
namespace {

using simulation::TQMHuman;
using simulation::TQMVehicle;

// Scripts name objects by number, and the numbers follow the order of creation in SetUp: engineer
// 1, helper 2, soldier 3, truck 4. A new object placed between them would shift the numbers in
// every script below. The pointers let a test check in C++ what a script changed in the same
// world.
class Resources : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    using namespace simulation;
    Definitions.def_people.classes[kClassEngineer].class_type = kClassTypeEngineer;
    Definitions.def_vehicles.weapons[kWeaponAmericanCargoBay].cargo_size_value = 5;  // a hold of 50
    engineer = Person(5, 5, 1, true, kClassEngineer);   // 1
    helper = Person(7, 5, 1, true, kClassEngineer);     // 2
    soldier = Person(9, 5);                             // 3
    truck = Vehicle(10, 8, 1);                          // 4
    truck->weapon = kWeaponAmericanCargoBay;
    // The area covers x 12 to 15 and y 12 to 13, with all eight mask bytes set.
    field = AddArea("Field", 12, 12, 4, 2, std::vector<uint8_t>(8, 1));
  }
  std::string Value(const std::string& expression, int32_t tick = 0) {
    // The tick is passed on so that a test can look at the same world before and after a crate
    // arrives. The whole run stays in last for checks beyond the returned text.
    last = RunProgram("export r; starting r := " + expression + ";", 1, 0, tick);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  TQMHuman *engineer = nullptr, *helper = nullptr, *soldier = nullptr;
  TQMVehicle* truck = nullptr;
  int32_t field = 0;
  ProgramRun last;
};

TEST_F(Resources, CarriersAndTheirCargo) {
  EXPECT_EQ(Value("[CanCarry(1), CanCarry(3), CanCarry(4), CanCarry(999), Carry(1), CanCarryNext(1)]"), "[1,0,1,0,0,1]");
  // An amount over the limit is cut and reported as 0: 15 becomes 10 for the engineer, and 80
  // becomes 50 in the truck. Only the 4 for the helper fits whole and gives 1. Kind 5 and the
  // soldier are refused, and the engineer keeps the 10 from the first call.
  EXPECT_EQ(Value("[SetCargo([1], 1, 15), SetCargo([2], 1, 4), SetCargo([4], 2, 80), SetCargo([1], 5, 3), SetCargo([3], 1, 1)]"),
            "[0,1,0,0,0]");
  EXPECT_EQ(engineer->cargo_amount, 10);
  EXPECT_EQ(truck->cargo[2], 50);
  EXPECT_EQ(truck->cargo_total, 50);
  // This reads what the calls above left. The engineer and the helper both hold kind 1, yet asking
  // for the two together gives type 5. mat_multi adds up all kinds: 10 + 4 + 50 = 64. The helper
  // holds 4 of at most 10, so 6 more fit.
  EXPECT_EQ(Value("[GetCargoType([]), GetCargoType([2]), GetCargoType([1, 2]), GetCargoType([4]), GetCargo([1, 2, 4], 1),"
                  " GetCargo([1, 2, 4], mat_multi), GetCargo([1], 0), Carry(1), CanCarryNext(1), CanCarryHowMuch(2)]"),
            "[0,1,5,2,14,64,0,1,0,6]");
}

TEST_F(Resources, AddingCargoKeepsKindsApartAndLimits) {
  engineer->cargo_kind = simulation::kCargoOil;
  engineer->cargo_amount = 3;
  truck->cargo[1] = 30;
  truck->cargo_total = 30;
  // The engineer holds oil, so kind 1 is refused. The helper takes 7, then only 3 of the next 7,
  // and that cut call returns 0. Kind 0 returns 1 but changes nothing, while kind 6 is refused.
  EXPECT_EQ(Value("[AddCargo([1], 1, 2), AddCargo([2], 1, 7), AddCargo([2], 1, 7), AddCargo([4], 1, 25),"
                  " AddCargo([1], 0, 5), AddCargo([1], 6, 1), CanCarryHowMuch(4), AddCargo([3], 1, 1)]"),
            "[0,1,0,0,1,0,50,0]");
  EXPECT_EQ(engineer->cargo_kind, simulation::kCargoOil);  // another kind: left alone
  EXPECT_EQ(engineer->cargo_amount, 3);
  EXPECT_EQ(helper->cargo_amount, 10);
  EXPECT_EQ(truck->cargo[1], 50);  // 30 + 25, cut at the hold of 50
  EXPECT_EQ(truck->cargo_total, 50);
}

TEST_F(Resources, CratesOnHexesAndAreas) {
  Crate(12, 12)->stav1 = 20;  // appeared at once
  PQMUnit later = Crate(13, 12);
  later->stav1 = 30;
  // At tick 0 this crate does not count yet, so the area holds 20 of kind 1 and the crate list
  // leaves out (13, 12). At tick 500 the sum is 20 + 30 = 50.
  later->arrival_tick = 500;
  PQMUnit oil = Crate(14, 13);
  oil->CrateType = simulation::kCargoOil;
  const std::string f = std::to_string(field);
  EXPECT_EQ(Value("[GetResourceTypeXY(14, 13), GetResourceAmountXY(12, 12), GetResourceArea(" + f + ", 1),"
                  " GetListOfCratesInArea(" + f + "), GetResourceArea(0, 1), GetListOfCratesInArea(99)]"),
            "[2,20,20,[12,12,14,13],0,[]]");
  // A hex without a crate, on the map or off it, gives an empty value, which prints as nothing
  // between the brackets and the comma.
  EXPECT_EQ(Value("[GetResourceTypeXY(1, 1), GetResourceAmountXY(-1, 900)]"), "[,]");
  EXPECT_EQ(Value("GetResourceArea(" + f + ", 1)", 500), "50");
  Value("ChangeResourceAmountXY(12, 12, 30)");
  EXPECT_EQ(map::Hex(12, 12).occupant->stav1, 30);
  // Setting the amount to 0 removes the crate from its hex. The hex (3, 3) has none, and the call
  // passes over it.
  Value("[ChangeResourceAmountXY(14, 13, 0), ChangeResourceAmountXY(3, 3, 0)]");
  EXPECT_EQ(map::Hex(14, 13).occupant, nullptr);
  // Two crates of kind 1 are erased: the one at (12, 12) and the one at (13, 12), although this
  // runs at tick 0, before the second has arrived.
  EXPECT_EQ(Value("[EraseResourceArea(" + f + ", 1), EraseResourceArea(0, 1)]"), "[2,0]");
  EXPECT_EQ(map::Hex(13, 12).occupant, nullptr);
}

TEST_F(Resources, DepositsAndTheirVisibility) {
  // The second deposit lies outside the area, so the list below must show only the first, as x, y
  // and a kind that is 1 for mat_oil.
  Value("[CreateDepositXY(13, 13, mat_oil), CreateDepositXY(20, 20, mat_siberit)]");
  const std::string f = std::to_string(field);
  EXPECT_EQ(Value("GetListOfResourcesInArea(" + f + ")"), "[13,13,1]");
  // Visibility is kept per side: showing the deposit to side 2 leaves it hidden from side 3. A hex
  // without a deposit and side 9 are refused.
  EXPECT_EQ(Value("[GetResourceVisibility(13, 13, 2), SetResourceVisibility(13, 13, 2), SetResourceVisibility(1, 1, 2),"
                  " SetResourceVisibility(13, 13, 9), GetResourceVisibility(13, 13, 2), GetResourceVisibility(13, 13, 3)]"),
            "[0,1,0,0,1,0]");
}

TEST_F(Resources, BasePools) {
  simulation::PQMUnit depot = Building(18, 16);  // 5
  // The pools belong to a base, so the depot has to found one first; the scripts below then use
  // base number 1.
  simulation::FoundBase(depot);
  ASSERT_EQ(simulation::BasesState.base_count, 1);
  EXPECT_EQ(Value("[SetResourceType(1, 1, 40), AddResourceType(1, 1, -15), AddResourceType(1, 3, 7), GetResourceType(1, 1),"
                  " GetResourceType(1, 3), GetResourceType(1, 2)]"),
            "[1,1,1,25,7,0]");
  EXPECT_EQ(Value("GetResources(1)"), "[25,0,7,0]");
  EXPECT_EQ(Value("GetEnergy(1) <> []"), "1");
  // Each row pairs a call with its expected text. Changing a pool with a bad base or kind gives 0,
  // reading one amount gives -1, and asking for a list gives an empty list. None of them may
  // disturb the 25 that base 1 still holds.
  const char* const bad[][2] = {
      {"[AddResourceType(0, 1, 5), AddResourceType(2, 1, 5), SetResourceType(-1, 1, 5), SetResourceType(1, 4, 5),"
       " AddResourceType(1, 0, 5)]",
       "[0,0,0,0,0]"},
      {"[GetResourceType(0, 1), GetResourceType(1, 9), GetResourceType(51, 1)]", "[-1,-1,-1]"},
      {"[GetEnergy(0), GetResources(2), GetResources(-7)]", "[[],[],[]]"},
  };
  for (const auto& c : bad) EXPECT_EQ(Value(c[0]), c[1]) << c[0];
  // The pool starts at 25, so even the first addition would pass the largest 32-bit number. It
  // stops there instead of wrapping to a negative amount, and both calls still return 1.
  EXPECT_EQ(Value("[AddResourceType(1, 1, 2147483647), AddResourceType(1, 1, 2147483647), GetResourceType(1, 1)]"),
            "[1,1,2147483647]");  // saturates
}

TEST_F(Resources, ADepotWithItsNameAndStocks) {
  const ProgramRun run = RunProgram(
      "export r, t; starting begin bc_type := b_lab; r := CreateDepot(20, 12, 0, 'Northern Depot', 50, 20, 5);"
      " t := bc_type; end;",
      1);
  ASSERT_TRUE(run.compiled) << run.error;
  const simulation::TQMBuilding* b = simulation::building_part(simulation::object_by_number(std::stoi(run.vars.at("r"))));
  ASSERT_NE(b, nullptr) << run.vars.at("r");
  EXPECT_EQ(run.vars.at("t"), "0");  // bc_type stays b_depot
  // The building keeps only the first nine characters, the space included.
  EXPECT_EQ(b->bname, "Northern ");
  EXPECT_TRUE(b->placed);
  ASSERT_GT(b->base, 0);
  // The eight characters cover the three amounts given to CreateDepot and leave the fourth pool of
  // the list unchecked.
  EXPECT_EQ(Value("GetResources(" + std::to_string(b->base) + ")").substr(0, 8), "[50,20,5");
  // The hexes are taken: no depot, 0.
  EXPECT_EQ(Value("CreateDepot(20, 12, 0, 'Second', 1, 1, 1)"), "0");
}

}  // namespace
}  // namespace duza::test
