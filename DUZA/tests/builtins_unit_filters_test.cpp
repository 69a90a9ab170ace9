// Filter lists, unit queries and the sorts by a second list, run against a
// small world.
#include <gtest/gtest.h>

#include "DUZA/builtins/builtins_unit_filters.h"
#include "DUZA/tests/script_world.h"

namespace duza::test {
namespace {

using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;

// Checks which units a filter lets through, what a malformed filter reports, and how the
// nearest-unit and sort built-ins settle ties. The fixture sets up one object for each situation
// the filters tell apart: outside, inside a building, two hexes wide, and not placed. Each test
// hands Value an expression and compares its printed result, with the run's warnings left in last.
class UnitFilters : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    soldier = Person(5, 5);                                  // 1
    scientist = Person(7, 5, 2, true, simulation::kClassScientist);  // 2
    vehicle = Vehicle(10, 8, 2);                             // 3, two hexes
    depot = Building(15, 10);                                // 4
    guard = Person(20, 4);                                   // 5, in the depot
    // The guard is created on a hex of its own and then moved in, so that filters find it inside
    // the depot, at the depot's place.
    PutInside(guard, depot);
    waiting = Person(0, 0, 1, false);                        // 6, not placed
    // The expected lists below are written in object numbers, so setup stops here if the numbering
    // or the vehicle's size is not what they assume.
    ASSERT_EQ(waiting->cislo, 6);
    ASSERT_EQ(CellsHeldBy(vehicle), 2);
    // The area runs from 8,6 to 12,10 with each cell set. The vehicle at 10,8 lies in it; the
    // people at 5,5 and 7,5 and the depot at 15,10 do not.
    yard = AddArea("Yard", 8, 6, 5, 5, std::vector<uint8_t>(25, 1));
  }
  // The value of the expression, and the run's warnings.
  std::string Value(const std::string& expression, const std::string& before = "") {
    last = RunProgram("export r; starting begin " + before + " r := " + expression + "; end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  TQMHuman *soldier = nullptr, *scientist = nullptr, *guard = nullptr, *waiting = nullptr;
  TQMVehicle* vehicle = nullptr;
  TQMBuilding* depot = nullptr;
  int32_t yard = 0;
  ProgramRun last;
};

struct FilterCase {
  const char* filter;
  const char* units;  // FilterAllUnits' result
};

TEST_F(UnitFilters, ConditionsAndCombinations) {
  soldier->seen[2] = 1;  // each side sees its own objects
  soldier->skill[simulation::kSkillCombat] = 3;
  // Unit 6 is not placed and so appears in no result. An empty "and" holds and an empty "or"
  // fails. A f_not turns round just the part after it, so two in a row cancel out. f_dist measures
  // the guard from the depot, giving it distance 0 there, and finds nothing near the unplaced unit
  // 6. f_neutral 1 takes in side 1 itself.
  const FilterCase cases[] = {
      {"[]", "[1,2,3,4,5]"},
      {"[f_and]", "[1,2,3,4,5]"},
      {"[f_or]", "[]"},
      {"[f_side, 1]", "[1,3,4,5]"},
      {"[f_not, [f_side, 1]]", "[2]"},
      {"[f_and, f_not, f_not, [f_side, 1]]", "[1,3,4,5]"},
      {"[[f_side, 1], [f_type, 1]]", "[1,5]"},
      {"[f_or, [f_type, 2], f_not, [f_lives, 1]]", "[3]"},
      {"[f_type, 1]", "[1,2,5]"},
      {"[f_class, 4]", "[2]"},
      {"[f_class, 1]", "[1,5]"},
      {"[f_minskill, 1, 3]", "[1]"},
      {"[f_maxskill, 1, 2]", "[2,5]"},
      {"[f_minskill, 9, 0]", "[]"},
      {"[f_btype, 0]", "[4]"},
      {"[f_chassis, 2]", "[3]"},
      {"[f_outside]", "[1,2]"},
      {"[f_inside]", "[5]"},
      {"[f_driving]", "[]"},
      {"[f_empty]", "[3]"},
      {"[f_occupied]", "[4]"},
      {"[f_alive]", "[1,2,3,4,5]"},
      {"[f_lives, 1001]", "[]"},
      {"[f_distxy, 5, 5, 2]", "[1,2]"},
      {"[f_dist, 4, 0]", "[4,5]"},
      {"[f_dist, 6, 50]", "[]"},
      {"[f_enemy, 1]", "[2]"},
      {"[f_neutral, 1]", "[1,3,4,5]"},
      {"[f_enemy, 99]", "[]"},
      {"[f_see, 2]", "[1,2]"},
      {"[f_inarea, yard]", "[3]"},
      {"[f_exceptarea, yard]", "[1,2,4,5]"},
      {"[77, 1, 2]", "[]"},
  };
  for (const FilterCase& c : cases) {
    // Side 1 takes side 2 for an enemy.
    EXPECT_EQ(Value(std::string("FilterAllUnits(") + c.filter + ")", "SetAttitude(1, 2, 2, false);"), c.units) << c.filter;
    // Even the unknown filter 77, skill 9 and side 99 fail quietly, without a warning.
    EXPECT_TRUE(last.runtimeErrors.empty()) << c.filter;
  }
}

struct MistakeCase {
  const char* filter;
  const char* warning;
  size_t warnings;  // one per object whose test reaches the mistake
};

TEST_F(UnitFilters, MistakesWarnPerObjectAndFail) {
  // Five warnings stand for the five placed objects; unit 6 is not put to the filter.
  const MistakeCase cases[] = {
      {"[f_type]", "Filter error: parameters missing in f_type  Result set to false", 5},
      {"[f_ok, 1]", "Filter error: too many parameters in f_ok  Result set to false", 5},
      {"[f_distxy, 1, 2]", "Filter error: parameters missing in f_distxy  Result set to false", 5},
      {"[f_linked, 1, 2]", "Filter error: too many parameters in f_linked  Result set to false", 5},
      // The and stops at the first false part: only people reach the mistake.
      {"[f_and, [f_type, 1], 5]", "Filter error: list or 'not' expected  Result set to false", 3},
      // A mistake under a negation still fails the whole filter.
      {"[f_not, [f_side]]", "Filter error: parameters missing in f_side  Result set to false", 5},
  };
  for (const MistakeCase& c : cases) {
    EXPECT_EQ(Value(std::string("FilterAllUnits(") + c.filter + ")"), "[]") << c.filter;
    // ASSERT, because the next line reads the first warning and needs it to exist.
    ASSERT_EQ(last.runtimeErrors.size(), c.warnings) << c.filter;
    EXPECT_NE(last.runtimeErrors[0].find(c.warning), std::string::npos) << last.runtimeErrors[0];
  }
}

// The inner filter is itself one level. Wrapping it kMaxFilterDepth times goes one past the limit
// and is refused, while the second loop starts at 1 and so ends exactly on it. A single unit is
// tested, hence a single warning.
TEST_F(UnitFilters, NestingBeyondTheLimitIsAMistake) {
  std::string deep = "[f_side, 1]";
  for (int i = 0; i < kMaxFilterDepth; ++i) deep = "[" + deep + "]";
  EXPECT_EQ(Value("UnitFilter([1], " + deep + ")"), "[]");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("nested deeper than"), std::string::npos);
  std::string allowed = "[f_side, 1]";
  for (int i = 1; i < kMaxFilterDepth; ++i) allowed = "[" + allowed + "]";
  EXPECT_EQ(Value("UnitFilter([1], " + allowed + ")"), "[1]");
}

TEST_F(UnitFilters, AreaAndListQueries) {
  // The two-hex vehicle is listed once; the guard inside the depot never.
  EXPECT_EQ(Value("FilterUnitsInArea(yard, [])"), "[3]");
  // Numbers 0, 9 and -1 name no area, and even the "except" form then gives an empty list instead
  // of every unit.
  EXPECT_EQ(Value("[FilterUnitsInArea(0, []), FilterUnitsInArea(9, []), FilterUnitsExceptArea(-1, [])]"), "[[],[],[]]");
  EXPECT_EQ(Value("FilterUnitsExceptArea(yard, [f_type, 1])"), "[1,2,5]");
  // The given list decides order and repeats: 6 comes first though not placed, 1 appears twice,
  // 999 is dropped and vehicle 3 fails the type.
  EXPECT_EQ(Value("UnitFilter([6, 1, 999, 3, 1], [f_type, 1])"), "[6,1,1]");
}

// Units 1 and 2 are equally far from 6,5, so the one listed first wins. Units inside something,
// not placed or missing do not count for NearestUnitToXY, which then gives 0. The unit asked about
// may win itself: 4 is the nearest of [1, 4] to 4.
TEST_F(UnitFilters, NearestUnits) {
  EXPECT_EQ(Value("[NearestUnitToXY([2, 1], 6, 5), NearestUnitToXY([1, 2], 6, 5), NearestUnitToXY([], 1, 1),"
                  " NearestUnitToXY([5, 6, 999], 15, 10)]"),
            "[2,1,0,0]");
  // The guard counts at the depot's hex only for AllNearestUnitToUnit; a unit
  // inside something has no nearest.
  EXPECT_EQ(Value("[NearestUnitToUnit([1, 2, 5], 4), AllNearestUnitToUnit([1, 2, 5], 4), NearestUnitToUnit([1, 2], 5),"
                  " NearestUnitToUnit([1, 4], 4)]"),
            "[2,5,0,4]");
}

TEST_F(UnitFilters, SortsAndPicksByValues) {
  EXPECT_EQ(Value("SortListByListAsc(['a', 'b', 'c'], [3, 1, 3])"), "[b,a,c]");
  // The shorter list sets the length, so c, which has no key, is dropped.
  EXPECT_EQ(Value("SortListByListAsc(['a', 'b', 'c'], [3, 1])"), "[b,a]");
  // Equal keys keep their order when sorting downwards too: a stays before c, which a reversed
  // ascending sort would not give.
  EXPECT_EQ(Value("SortListByListDesc(['a', 'b', 'c', 'd'], [3, 1, 3, 7])"), "[d,a,c,b]");
  // The lowest 32-bit value is written as a subtraction. Comparing keys by their difference would
  // overflow here, as 0 minus that value does not fit.
  EXPECT_EQ(Value("SortListByListDesc([1, 2, 3], [0, -2147483647 - 1, 2147483647])"), "[3,1,2]");
  EXPECT_EQ(Value("SortListByListAsc([1, 2, 3], [0, -2147483647 - 1, 2147483647])"), "[2,1,3]");
  // On equal values the first element wins for the best and the worst alike, and an element may
  // itself be a list.
  EXPECT_EQ(Value("[BestFromListByList(['a', 'b'], [5, 5]), WorstFromListByList(['a', 'b', 'c'], [3, 1, 1]),"
                  " BestFromListByList([[1], [2]], [1, 9])]"),
            "[a,b,[2]]");
  // An empty list on either side gives the number 0, not an empty list.
  EXPECT_EQ(Value("[SortListByListAsc([], [1]), BestFromListByList([1], [])]"), "[0,0]");
}

}  // namespace
}  // namespace duza::test
