/*
 * Exercises the global world tables: handing out object numbers, emptying the tables, the unit
 * info hook and finding objects by script ident. The tests put addresses of their own local units
 * straight into WorldState, so the fixture starts the engine module before a test and empties the
 * tables after it.
 */
#include "engine/engine_modules.h"
#include "simulation/objects/world_tables.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DUZA/script_lexer.h"
#include "foundation/errors.h"
#include "simulation/objects/script_object_names.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/simulation_objects_hooks.h"

using namespace simulation;

namespace {

class WorldTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::StartEngineModule("world tables"); }
  void TearDown() override {
    engine::EndEngineModule("world tables");
    // Runs after the test body has ended, when the table can still hold addresses of units that
    // lived on its stack; emptying it keeps the next test from meeting them.
    InitWorldTables();
    // The panel test's lambda captures a local vector by reference, so the hook must not outlive
    // that test.
    SimulationObjectsHooks.unit_info = nullptr;
  }
};

}  // namespace

TEST_F(WorldTablesTest, FreeObjectNumbers) {
  EXPECT_EQ(FindFreeUnitSlot(), 1);
  TQMUnit unit;
  // The table entries are still null here, so the rising numbers come from the count alone until
  // it reaches kMaxObjects.
  for (int n = 2; n <= kMaxObjects; ++n) ASSERT_EQ(FindFreeUnitSlot(), n);
  for (int n = 1; n <= kMaxObjects; ++n) WorldState.ObjectTable[static_cast<size_t>(n)] = &unit;
  WorldState.ObjectTable[17] = nullptr;
  WorldState.ObjectTable[900] = nullptr;
  EXPECT_EQ(FindFreeUnitSlot(), 17);  // freed numbers are reused once the count is full
  WorldState.ObjectTable[17] = &unit;
  EXPECT_EQ(FindFreeUnitSlot(), 900);
  WorldState.ObjectTable[900] = &unit;
  try {
    FindFreeUnitSlot();
    FAIL() << "a full table handed out a number";
  } catch (const foundation::EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "FindFreeUnitSlot - Max Units Reached");
    EXPECT_EQ(e.unit(), "UDatStr");
  }
  EXPECT_EQ(WorldState.ObjectTableCount, kMaxObjects);
}

TEST_F(WorldTablesTest, StartEmptiesTheTablesAndClearSourcesTheSpecs) {
  TQMUnit unit;
  WorldState.ObjectTable[5] = &unit;
  WorldState.ObjectTableCount = 5;
  WorldState.BlankHuman.class_ = 7;
  WorldState.specs_count = 3;
  WorldState.specs[2].x = 9;
  ClearSources();
  EXPECT_EQ(WorldState.specs_count, 0);
  EXPECT_EQ(WorldState.specs[2].x, 0);
  InitWorldTables();
  EXPECT_EQ(WorldState.ObjectTable[5], nullptr);
  EXPECT_EQ(WorldState.ObjectTableCount, 0);
  EXPECT_EQ(WorldState.BlankHuman.class_, 0);
}

TEST_F(WorldTablesTest, UnitInfoGoesToTheRegisteredPanel) {
  TQMUnit unit;
  EXPECT_EQ(InvalidateUnitInfo(&unit, true), &unit);  // nobody registered: nothing happens
  std::vector<std::pair<PQMUnit, bool>> calls;
  SimulationObjectsHooks.unit_info = [&](PQMUnit o, bool full) { calls.emplace_back(o, full); };
  EXPECT_EQ(InvalidateUnitInfo(nullptr, true), nullptr);
  EXPECT_EQ(InvalidateUnitInfo(&unit, false), &unit);
  EXPECT_EQ(calls, (std::vector<std::pair<PQMUnit, bool>>{{&unit, false}}));
}

TEST_F(WorldTablesTest, ScriptsFindObjectsByTheirIdents) {
  TQMUnit hero, twin, plain;
  hero.ident = "Hero";
  twin.ident = "HERO";  // the same name at a higher number is not listed again
  WorldState.ObjectTable[4] = &twin;
  WorldState.ObjectTable[2] = &hero;
  WorldState.ObjectTable[3] = &plain;
  WorldState.ObjectTableCount = 4;
  // Both spellings are listed in number order, and plain is absent because its ident was never
  // set. The lookup below ignores case and gives the lower number, 2.
  EXPECT_EQ(named_objects(), (std::vector<std::pair<int32_t, std::string>>{{2, "Hero"}, {4, "HERO"}}));
  duza::DuzaBuildNamedObjects();
  EXPECT_EQ(duza::DuzaFindNamedObject("hero"), 2);
  EXPECT_EQ(duza::DuzaFindNamedObject("plain"), -1);
  duza::DuzaFreeNamedObjects();
}
