// The unit property built-ins, read from a small world.
#include <gtest/gtest.h>

#include "DUZA/tests/script_world.h"
#include "simulation/power.h"
#include "simulation/unit_properties.h"
#include "simulation/world_digest.h"

namespace duza::test {
namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// Reads and changes unit properties through scripts and compares the results with values worked
// out from the fields SetUp fills in, or with direct calls to the simulation. The six objects
// cover each kind of unit, a driver inside a vehicle and a person who is not placed. Later tests
// use the world digest to show that a change is part of the world state, or that a mere question
// left it alone.
class UnitProperties : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    soldier = Person(5, 5);                                           // 1
    scientist = Person(7, 5, 2, true, simulation::kClassScientist);   // 2
    vehicle = Vehicle(10, 8, 1);                                      // 3
    depot = Building(15, 10);                                         // 4
    driver = Person(20, 4);                                           // 5, drives the vehicle
    PutInside(driver, vehicle);
    away = Person(0, 0, 1, false);                                    // 6, not placed
    soldier->ident = "Hero";
    // Together with the scientist's 3 this averages 4.5, which GetSkill gives as 4. The vehicle in
    // the same list does not count in the average.
    soldier->skill[1] = 6;
    scientist->skill[1] = 3;
    // With the scientist's 9 the average is 10.5, read as 10.
    soldier->attr[2] = 12;
    scientist->attr[2] = 9;
    // Chosen to leave a fraction: (1000 + 251) / 2 is 625.5, and GetLives gives 625.
    scientist->health = 251;
    // 30 of 60 is read as 50, so GetFuel gives a percentage; a person in its list is left out.
    vehicle->fuel = 30;
    vehicle->fuel_max = 60;
    depot->level = 4;
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  TQMHuman *soldier = nullptr, *scientist = nullptr, *driver = nullptr, *away = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding* depot = nullptr;
  ProgramRun last;
};

struct PropertyCase {
  const char* expression;
  const char* value;
};

TEST_F(UnitProperties, ReadsAndTheirDefaults) {
  // GetLives counts a missing object as zero lives instead of skipping it, so [1, 0] gives 1000 /
  // 2 = 500. A driver is found at the vehicle's hex, 10,8, and a person not placed at -1. The
  // missing value differs by property: GetType gives 0, GetSide -1 and GetIdent an empty string.
  // Direction 6 is outside the valid ones and ShiftX then returns its input.
  const PropertyCase cases[] = {
      {"[GetType(1), GetType(3), GetType(4), GetType(999)]", "[1,2,3,0]"},
      {"[GetNation(1), GetNation(0)]", "[1,0]"},
      {"[GetIdent(1), GetIdent(999)]", "[Hero,]"},
      {"[GetX(1), GetY(1), GetX(5), GetY(5), GetX(6), GetY(999)]", "[5,5,10,8,-1,-1]"},
      {"[GetRememberedX(999), GetDir(999), GetSide(2), GetSide(-3)]", "[-1,-1,2,-1]"},
      {"[GetLives([]), GetLives([1, 2]), GetLives([1, 0]), GetLives([998, 999])]", "[0,625,500,0]"},
      {"[GetClass(2), GetClass(3), GetSex(3)]", "[4,0,0]"},
      {"[GetSkill([1, 2, 3], 1), GetSkill([3], 1), GetSkill([1], 5), GetAttr([1, 2], 2), GetAttr([1], 0)]",
       "[4,0,0,10,0]"},
      {"[GetFuel([3, 1]), GetFuel([1])]", "[50,0]"},
      {"[GetEngine(3), GetControl(3), GetWeapon(3), GetChassis(3), GetChassis(1)]", "[1,1,4,1,0]"},
      {"[GetBType(4), GetBType(1), GetBLevel(4), GetBLevel(3), GetBWeapon(4), GetBWeapon(1)]", "[0,-1,4,-1,0,0]"},
      {"[GetLabKind(4, 1), GetLabKind(1, 1)]", "[0,0]"},
      {"[ShiftX(10, 1, 3), ShiftY(10, 1, 3), ShiftX(10, 5, 2), ShiftY(10, 0, 2), ShiftX(10, 6, 2)]",
       "[13,10,8,8,10]"},
      {"[GetBase(1), GetBase(999)]", "[0,0]"},
      {"[UnitsLinked(1), UnitsLinked(3)]", "[0,0]"},
      {"[GetUnitNumber(5, 5), GetUnitNumber(10, 8), GetUnitNumber(6, 6), GetUnitNumber(-1, 900)]", "[1,3,0,0]"},
      {"[GetUnitActivity(6), GetUnitActivity(999)]", "[0,0]"},
      {"[SideShoot(999), UnitShoot(999)]", "[-1,-1]"},
  };
  for (const PropertyCase& c : cases) EXPECT_EQ(Value(c.expression), c.value) << c.expression;
}

TEST_F(UnitProperties, TheLastAttacker) {
  soldier->hit_by = 2;
  soldier->hit_side = 2;
  // Person 2 belongs to side 2, so the side and the unit that shot last both read 2.
  EXPECT_EQ(Value("[SideShoot(1), UnitShoot(1)]"), "[2,2]");
}

TEST_F(UnitProperties, SetClassNeedsPeopleAndAClass) {
  // An invalid class gives 0 and changes nobody, as the soldier's class still shows.
  EXPECT_EQ(Value("SetClass([1, 2], 100)"), "0");
  EXPECT_EQ(soldier->class_, 1);
  // The vehicle makes the result 0, but the soldier in the same list has changed class by then. A
  // 0 therefore does not mean that nothing happened.
  EXPECT_EQ(Value("SetClass([1, 3], 2)"), "0");
  EXPECT_EQ(soldier->class_, 2);
  EXPECT_EQ(Value("SetClass([1, 2], 3)"), "1");
  EXPECT_EQ(scientist->class_, 3);
}

TEST_F(UnitProperties, RegeneratingAddsUnclampedLives) {
  // The area runs from 4,4 to 5,5 and so holds the soldier but neither the scientist at 7,5 nor
  // the depot.
  const int32_t camp = AddArea("Camp", 4, 4, 2, 2, std::vector<uint8_t>(4, 1));
  const std::string a = std::to_string(camp);
  Value("[RegenerateArea(100, " + a + ", []), RegenerateUnits(-300, [f_side, 2])]");
  // 1000 + 100 goes past the starting health without being cut off, and below, 251 - 300 ends
  // under zero.
  EXPECT_EQ(soldier->health, 1100);  // on the area
  EXPECT_EQ(scientist->health, -49);  // side 2
  EXPECT_EQ(depot->health, 1000);
}

TEST_F(UnitProperties, TheExtensionSlotsOfAFactory) {
  // The depot's type is not a factory yet, so it gives the same empty list as a person or a
  // missing object.
  EXPECT_EQ(Value("[GetExtPositions(4), GetExtPositions(1), GetExtPositions(999)]"), "[[],[],[]]");
  // The depot becomes type 2, and the next line makes that type a factory. Both are needed before
  // any slots are listed.
  depot->druh = 2;
  simulation::Definitions.def_buildings.types[2].kind = simulation::kBuildingFactory;
  const std::string slots = Value("GetExtPositions(4)");
  std::string expected = "[";
  for (int32_t slot = 1; slot <= 5; ++slot) {
    // Fresh copies for each slot, because ExtensionPosition writes its answer into the variables
    // it is given; reusing them would start the next slot from the last one.
    int32_t x = depot->x, y = depot->y, d = depot->dir;
    simulation::ExtensionPosition(x, y, d, slot);
    expected += (slot > 1 ? ",[" : "[") + std::to_string(x) + "," + std::to_string(y) + "]";
  }
  EXPECT_EQ(slots, expected + "]");
  // Expected and actual values come from the same routine, so this catches the case where it
  // leaves the position unmoved for both.
  EXPECT_NE(slots, "[[15,10],[15,10],[15,10],[15,10],[15,10]]");  // the slots lie around the factory
}

TEST_F(UnitProperties, MarksNamesAndDisplayNumbers) {
  // The mark is a byte; a listed number without an object makes SetMark false.
  EXPECT_EQ(Value("[SetMark([1, 4], 300), GetMark(1), GetMark(4), GetMark(999)]"), "[1,44,44,]");
  // The result is 0 because of 999, yet unit 2 has taken the mark.
  EXPECT_EQ(Value("[SetMark([2, 999], 7), GetMark(2)]"), "[0,7]");
  // Buildings take the first 9 characters; another object makes the result
  // false, a missing one is skipped.
  EXPECT_EQ(Value("SetBName([4, 999], 'Fortress-North')"), "1");
  EXPECT_EQ(depot->bname, "Fortress-");
  // The person makes the result 0, but the building listed after it is still renamed.
  EXPECT_EQ(Value("SetBName([1, 4], 'Keep')"), "0");
  EXPECT_EQ(depot->bname, "Keep");
  // The display number is 16 bits wide.
  Value("[SetUnitDisplayNumber(1, 70000), SetUnitDisplayNumber(999, 5)]");
  EXPECT_EQ(soldier->display_number, 70000 - 65536);
}

TEST_F(UnitProperties, TheMarkNameAndDisplayNumberAreWorldState) {
  // Each step compares with the digest taken just before it, so the mark, the name and the display
  // number must each change the digest on their own.
  const uint64_t plain = simulation::WorldStateDigest();
  Value("SetMark([1], 1)");
  const uint64_t marked = simulation::WorldStateDigest();
  EXPECT_NE(marked, plain);
  Value("SetBName([4], 'Keep')");
  EXPECT_NE(simulation::WorldStateDigest(), marked);
  const uint64_t named = simulation::WorldStateDigest();
  Value("SetUnitDisplayNumber(3, 9)");
  EXPECT_NE(simulation::WorldStateDigest(), named);
}

}  // namespace
}  // namespace duza::test

namespace duza::test {
namespace {

// The seven property values as a script list.
std::string PropertyList(const simulation::TUnitProperties& p) {
  std::string out = "[";
  // The text holds just the bracket before the first value, so the size test puts commas between
  // values and none in front.
  for (const int32_t v : p.list()) out += (out.size() > 1 ? "," : "") + std::to_string(v);
  return out + "]";
}

TEST_F(UnitProperties, PropertiesAndImaginedPropertiesAsLists) {
  EXPECT_EQ(Value("GetProperties(1)"), PropertyList(simulation::GetProperties(soldier)));
  EXPECT_EQ(Value("GetProperties(3)"), PropertyList(simulation::GetProperties(vehicle)));
  const std::string zeros = "[0,0,0,0,0,0,0]";
  // A missing object gives seven zeros, not an empty list, so a script can read each place without
  // a check.
  EXPECT_EQ(Value("[GetProperties(999), GetProperties(0), GetProperties(-1)]"),
            "[" + zeros + "," + zeros + "," + zeros + "]");
  // The vehicle with the soldier at the controls instead of its driver; an
  // object that is no person counts as none; a class outside 1..99 as no class.
  const std::string soldier_drives = PropertyList(simulation::ImagineProperties(vehicle, soldier, 0));
  // Both the depot and the missing 999 must match this value when given as the driver.
  const std::string nobody_drives = PropertyList(simulation::ImagineProperties(vehicle, nullptr, 0));
  const std::string as_scientist = PropertyList(simulation::ImagineProperties(nullptr, soldier, simulation::kClassScientist));
  // Class 100 and -2147483647 must both give this value, the same as asking for class 0.
  const std::string as_himself = PropertyList(simulation::ImagineProperties(nullptr, soldier, 0));
  const struct {
    const char* expression;
    std::string value;
  } cases[] = {
      {"ImagineProperties(3, 1, 0)", soldier_drives},
      {"ImagineProperties(3, 4, 0)", nobody_drives},
      {"ImagineProperties(3, 999, 0)", nobody_drives},
      {"ImagineProperties(0, 1, 4)", as_scientist},
      {"ImagineProperties(0, 1, 100)", as_himself},
      {"ImagineProperties(0, 1, -2147483647)", as_himself},
      {"ImagineProperties(0, 0, 4)", zeros},
      {"ImagineProperties(4, 0, 0)", PropertyList(simulation::ImagineProperties(depot, nullptr, 0))},
  };
  // Running once before the digest is taken leaves the random streams in the state that the later
  // runs also leave them in. Otherwise the comparison at the end could differ for that reason
  // alone.
  Value("0");  // each run starts the scripts' random streams anew
  const uint64_t before = simulation::WorldStateDigest();
  for (const auto& c : cases) EXPECT_EQ(Value(c.expression), c.value) << c.expression;
  // If the driver made no difference, the cases above could not tell whether the soldier was put
  // at the controls.
  EXPECT_NE(soldier_drives, nobody_drives);
  // Imagining touched nothing of the world.
  EXPECT_EQ(simulation::WorldStateDigest(), before);
  // The real driver is still at the controls and the soldier is still outside, although he was
  // imagined in the vehicle.
  EXPECT_EQ(vehicle->driver.get(), driver);
  EXPECT_EQ(soldier->inside.get(), nullptr);
}

}  // namespace
}  // namespace duza::test
