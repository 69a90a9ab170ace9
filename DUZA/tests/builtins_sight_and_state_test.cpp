// Sight, distances and object states from scripts, against a small world.
#include <gtest/gtest.h>

#include <utility>

#include "DUZA/tests/script_world.h"
#include "simulation/objects/task_nodes.h"
#include "map/model/sight.h"

namespace duza::test {
namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// SetUp builds one object for each situation the built-ins must tell apart: placed, of another
// side, inside a vehicle, inside a building and not placed. Their numbers, 1 to 7, follow the
// order of creation and are written into the scripts, so that order must not change.
class SightAndState : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    soldier = Person(5, 5);                    // 1
    enemy = Person(8, 5, 2);                   // 2
    vehicle = Vehicle(10, 8, 1);               // 3
    depot = Building(15, 10);                  // 4
    driver = Person(20, 4);                    // 5, drives the vehicle
    // The driver leaves the hex (20, 4) and from then on counts as standing at the vehicle's hex
    // (10, 8).
    PutInside(driver, vehicle);
    guard = Person(22, 4);                     // 6, in the depot
    PutInside(guard, depot);
    away = Person(0, 0, 1, false);             // 7, not placed
    // The rows run from y = 4 down. The first holds (4, 4), (5, 4) and (6, 4), the second nothing
    // and the third only (6, 6).
    hill = AddArea("Hill", 4, 4, 3, 3, {1, 1, 1, 0, 0, 0, 0, 0, 1});
    // This area exists, but none of its hexes lies on the map.
    offMap = AddArea("Far", 300, 300, 2, 2, std::vector<uint8_t>(4, 1));
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  TQMHuman *soldier = nullptr, *enemy = nullptr, *driver = nullptr, *guard = nullptr, *away = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding* depot = nullptr;
  int32_t hill = 0, offMap = 0;
  ProgramRun last;
};

struct StateCase {
  const char* expression;
  const char* value;
};

TEST_F(SightAndState, DistancesAndPlaces) {
  const std::string h = std::to_string(hill), f = std::to_string(offMap);
  // A missing or unplaced unit and an unknown area give the distance 99999, while an area with no
  // hex on the map gives 9999. From (0, 0) to (3, -2) the steps have opposite signs, so they add
  // up to 5. A unit inside another is at its carrier's hex, yet (5, 5) is in the hill's box and
  // not in the hill, because its mask byte is 0.
  const StateCase cases[] = {
      {"[GetDistUnits(1, 2), GetDistUnits(1, 7), GetDistUnitXY(1, 5, 9), GetDistUnitXY(999, 1, 1), GetDistXY(0, 0, 3, -2)]",
       "[3,99999,4,99999,5]"},
      {"[IsAt(1, 5, 5), IsAt(5, 10, 8), IsAt(5, 20, 4), InArea(5, 4, HILL), InArea(5, 5, HILL), InArea(6, 6, HILL), InArea(1, 1, 0)]",
       "[1,1,0,1,0,1,0]"},
      {"[IsInArea(1, HILL), IsInArea(2, HILL)]", "[0,0]"},
      {"[GetDistUnitArea(1, HILL), GetDistUnitArea(1, FAR), GetDistUnitArea(1, 77), GetDistUnitArea(7, HILL)]",
       "[1,9999,99999,99999]"},
      {"[IsInUnit(5), IsInUnit(6), IsInUnit(1), IsDrivenBy(3), IsDrivenBy(1), IsControledBy(3)]", "[3,4,0,5,0,0]"},
      {"[UnitsInside(3), UnitsInside(4), UnitsInside(1)]", "[[5],[6],[]]"},
      {"[HexInfo(5, 5), HexInfo(6, 6), HexInfo(-4, 2)]", "[1,0,0]"},
      {"[FindNearestPoint([5, 5, 7], 0, 0), FindNearestPoint([9, 9, 2, 2, 1, 3], 0, 0), FindNearestPoint([4], 0, 0)]",
       "[[5,5],[2,2],[]]"},
      {"[ValidHex(5, 5), ValidHex(-1, 5)]", "[2,0]"},
      {"GetUnitsNearUnit([f_type, unit_human], 1, 3)", "[2]"},
      {"[GetUnitsNearUnit([], 999, 3), GetUnitsNearUnit([], 3, 0)]", "[[],[]]"},
  };
  for (const StateCase& c : cases) {
    std::string e = c.expression;
    // The table is written before the area numbers are known, so the words HILL and FAR stand in
    // for them. Each search starts again from the front and ends once the word is gone, since the
    // digits put in never contain it.
    for (auto [name, value] : {std::pair{"HILL", h}, std::pair{"FAR", f}})
      for (size_t at = e.find(name); at != std::string::npos; at = e.find(name)) e.replace(at, std::string(name).size(), value);
    EXPECT_EQ(Value(e), c.value) << e;
  }
}

TEST_F(SightAndState, LifeAndActivity) {
  // At 200 health the enemy is dying and no longer OK, but still counts as idle.
  enemy->health = 200;
  depot->activity = 18;
  // The task, the plan flag and the fire target all point to the enemy, so both WantsToAttack(1)
  // and Attacks(1) give its number, 2.
  simulation::TQMTask* t = simulation::AppendTask(soldier, true);
  t->code = 'A';
  t->target = enemy;
  soldier->plan_flag = true;
  soldier->fire_target = enemy;
  // Crawls counts the units in its list that crawl. The unplaced unit and the one inside the depot
  // both count, which makes 2; the soldier, the vehicle and number 999 add nothing.
  away->crawl = true;
  guard->crawl = true;
  // Numbers without an object, such as 0 and 999, count as dead. Unit 7 exists but is not placed,
  // so it is neither live nor dead.
  const StateCase cases[] = {
      {"[IsLive(1), IsLive(7), IsLive(0), IsDead(0), IsDead(999), IsDead(7), IsPlaced(7), IsPlaced(1)]",
       "[1,0,0,1,1,0,0,1]"},
      {"[IsOK(1), IsDying(1), IsOK(2), IsDying(2), IsOK(7)]", "[1,0,0,1,0]"},
      {"[IsConstructed(4), IsConstructed(1), BuildingsInProgress(1), BuildingsInProgress(2)]", "[1,0,1,0]"},
      {"[HasTask(1), HasTask(2), IsBusy(1), IsBusy(4), IsBusy(2), IsIdle(2), IsIdle(999)]", "[1,0,1,1,0,1,0]"},
      {"[WantsToAttack(1), WantsToAttack(2), Attacks(1), Attacks(7)]", "[2,0,2,0]"},
      {"[Crawls([1, 6, 7, 3, 999]), IsTamedBy(1), IsSleeping(1)]", "[2,0,0]"},
  };
  for (const StateCase& c : cases) EXPECT_EQ(Value(c.expression), c.value) << c.expression;
}

TEST_F(SightAndState, SightOfSides) {
  enemy->seen[1] = 1;
  // The two counters hold 256 and 1, and SeeArea counts both hexes for side 1, which gives 2. What
  // matters there is a counter above zero, not its size.
  map::MutableSightCounter(4, 4, 1) = 256;
  map::MutableSightCounter(6, 6, 1) = 1;
  soldier->selected = 1;
  const std::string h = std::to_string(hill);
  EXPECT_EQ(Value("[See(1, 2), See(2, 1), See(9, 2), See(1, 7), SeeXY(1, 4, 4), SeeXY(1, 5, 4), SeeXY(1, -1, 4),"
                  " SeeArea(1, " + h + "), SeeArea(-1, " + h + "), SeeArea(1, 0)]"),
            "[1,0,0,0,1,0,0,2,0,0]");
  EXPECT_EQ(Value("[IsSelected([2, 1]), IsSelected([2]), IsSelected([])]"), "[1,0,0]");
}

TEST_F(SightAndState, GreyAreaCountsWhatTheViewingSideExplored) {
  // The hill's hexes (4, 4), (5, 4), (6, 4), (6, 6): the fog shows (5, 4)
  // explored and the others never seen; side 1 sees (4, 4) now.
  for (const auto& [x, y] : {std::pair{4, 4}, {5, 4}, {6, 4}, {6, 6}}) map::Hex(x, y).fog_code() = 4;
  map::Hex(5, 4).fog_code() = 2 | 128;  // the redraw bit is no part of the state
  map::MutableSightCounter(4, 4, 1) = 256;
  const std::string h = std::to_string(hill), far = std::to_string(offMap);
  // Side 1 gets (5, 4) as explored and (4, 4) through its own sight, so 2. Side 2 and side -1 have
  // no sight there and get only the explored hex. Area 0, the area off the map and an unknown
  // number give 0.
  EXPECT_EQ(Value("[SeeGreyArea(1, " + h + "), SeeGreyArea(2, " + h + "), SeeGreyArea(-1, " + h + "), SeeGreyArea(1, 0),"
                  " SeeGreyArea(1, " + far + "), SeeGreyArea(1, 2147483647)]"),
            "[2,1,1,0,0,0]");
  map::Hex(6, 6).fog_code() = 1;  // seen by the viewing side
  EXPECT_EQ(Value("SeeGreyArea(2, " + h + ")"), "2");
}

TEST_F(SightAndState, ContactsOfSides) {
  // Side 9 spoils the whole list wherever it stands, and the result is -1 as for an empty list. A
  // -1 in the list makes no difference: [3, -1] gives the same time as [3].
  EXPECT_EQ(Value("[ContactTime([]), ContactTime([9, 1]), ContactTime([1, 9]), ContactTime([3]) = ContactTime([3, -1]),"
                  " InBattle([]), InBattle([1, 12])]"),
            "[-1,-1,-1,1,0,0]");
}

TEST_F(SightAndState, BuildingStatusAndHexInfo) {
  // Several activities share one status, and 0 and 7 both give 2. The depot is changed in place,
  // so each script sees the next activity on the same object.
  const struct {
    int32_t activity;
    const char* status;
  } cases[] = {{18, "1"}, {24, "9"}, {25, "9"}, {49, "9"}, {27, "3"}, {28, "3"}, {29, "5"}, {30, "4"}, {0, "2"}, {7, "2"}};
  for (const auto& k : cases) {
    depot->activity = k.activity;
    EXPECT_EQ(Value("BuildingStatus(4)"), k.status) << k.activity;
  }
  depot->activity = 26;  // researching: it works, drawing no power
  EXPECT_EQ(Value("BuildingStatus(4)"), "3");
  EXPECT_EQ(Value("[BuildingStatus(1), BuildingStatus(3), BuildingStatus(999)]"), "[0,0,0]");
  // The fields get different numbers, so a mix-up of their order would show. The result starts
  // with 0 for a hex on the map, followed by 7, 12 and 3 for the two heights with the slope
  // between them, and ends with the ground kind 2. Off the map the list is just [1].
  map::THexCell& h = map::Hex(6, 6);
  h.height_level = 7;
  h.slope = 12;
  h.height_level2 = 3;
  h.ground_kind = 2;
  EXPECT_EQ(Value("[GetHexInfo(6, 6), GetHexInfo(-1, 6), GetHexInfo(6, 400)]"), "[[0,7,12,3,1,2],[1],[1]]");
}

TEST_F(SightAndState, FreeModeOfPlacedUnits) {
  soldier->unitmode = true;
  enemy->unitmode = false;
  away->unitmode = true;  // not placed
  // Unit 7 has the mode set as well, but it is not placed and gives 0, like a missing unit.
  EXPECT_EQ(Value("[GetFreeMode(1), GetFreeMode(2), GetFreeMode(7), GetFreeMode(999)]"), "[1,0,0,0]");
}

}  // namespace
}  // namespace duza::test
