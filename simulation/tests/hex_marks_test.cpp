// The WorldState.specs table: charges ahead of deposits, renumbering of hexes and planters,
// the kept and rebuilt runs.
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "simulation/combat_state.h"
#include "simulation/hex_marks.h"
#include "simulation/objects/world_tables.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Exercises the table of things marked on hexes, where charges, deposits and rebuilt status marks
// share one array numbered from 1. A new charge enters as entry 1 and a deposit enters behind the
// charges, so an insertion or removal shifts the numbers held elsewhere: in a planter's charge and
// in the spec of a deposit's hex. The tests change the table through its add, remove and rebuild
// calls, then compare it with those back references. They also cover refusals, which leave the
// table as it was and, for the calls tried with isEditorProgram set, throw.
class SpecsTableTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    ClearSources();
    engine::ResetEngineParts({"combat"});
  }
  void TearDown() override {
    ClearSources();
    RulesFixture::TearDown();
  }
  static int8_t kind(int32_t n) { return WorldState.specs[static_cast<size_t>(n)].kind; }
  static uint8_t state(int32_t n) { return static_cast<uint8_t>(kind(n)); }
  // A person who plants a timed charge at (x, y).
  TQMHuman* Planter(int32_t x, int32_t y) {
    TQMHuman* p = Person(1, 2, x, y, 2);
    map::Hex(x, y).occupant = nullptr;  // charges lie under people; keep the hex free for WorldState.specs
    AddTimedCharge(p);
    // The charge just added is entry 1. The number is written after the add, which has already
    // moved the earlier planters up by one.
    p->charge = 1;
    return p;
  }
};

TEST_F(SpecsTableTest, NewChargeGoesFirstAndRenumbersDepositsAndPlanters) {
  ASSERT_TRUE(AddSpec(10, 10, kSpecOil, -1));
  TQMHuman* a = Planter(3, 3);
  TQMHuman* b = Planter(4, 3);
  EXPECT_EQ(a->charge, 2);
  EXPECT_EQ(b->charge, 1);
  // The oil started as entry 1, and two charges went in ahead of it, so its hex now says 3.
  EXPECT_EQ(map::Hex(10, 10).spec, 3);
  TQMHuman* c = Planter(5, 3);
  EXPECT_EQ(WorldState.specs_count, 4);
  EXPECT_EQ(WorldState.specs[1].x, 5);
  EXPECT_EQ(state(1), kChargeCounting);
  EXPECT_EQ(kind(4), kSpecOil);
  EXPECT_EQ(map::Hex(10, 10).spec, 4);
  // The latest planter holds 1 and the earliest 3, the reverse of planting order.
  EXPECT_EQ((std::array{a->charge, b->charge, c->charge}), (std::array{3, 2, 1}));
  EXPECT_EQ(CombatState.last_planter, c->cislo);
  // Visible to slot 0 and the planter's side only.
  EXPECT_EQ(WorldState.specs[1].visible[0], 1);
  EXPECT_EQ(WorldState.specs[1].visible[2], 1);
  EXPECT_EQ(WorldState.specs[1].visible[1], 0);
}

// Planting order makes the variables read backwards: the last one planted is entry 1. With the
// deposit as entry 4, removing entry 1 moves entries 2, 3 and 4 down by one, and both kinds of
// back reference must follow.
TEST_F(SpecsTableTest, RemovingAChargeRenumbersThePlantersBehindIt) {
  TQMHuman* third = Planter(3, 3);
  TQMHuman* second = Planter(4, 3);
  TQMHuman* first = Planter(5, 3);
  ASSERT_TRUE(AddSpec(10, 10, kSpecSiberium, 1));
  EXPECT_EQ(RemoveCharge(1), 1);
  // Zero means the person has no charge out, which is why entry numbers start at 1.
  EXPECT_EQ(first->charge, 0);
  EXPECT_EQ(second->charge, 1);
  EXPECT_EQ(third->charge, 2);
  EXPECT_EQ(WorldState.specs_count, 3);
  EXPECT_EQ(WorldState.specs[1].x, 4);
  EXPECT_EQ(map::Hex(10, 10).spec, 3);
  EXPECT_EQ(WorldState.specs[4].kind, 0);  // the freed place is zeroed
  EXPECT_EQ(WorldState.specs[4].x, 0);
}

TEST_F(SpecsTableTest, RefusalsLeaveTheTableAlone) {
  Person(1, 1, 6, 6);
  EXPECT_FALSE(AddSpec(6, 6, kSpecOil, -1));  // a unit stands there
  ASSERT_TRUE(AddSpec(7, 7, kSpecOil, -1));
  EXPECT_FALSE(AddSpec(7, 7, kSpecSiberium, -1));  // the hex has a spec
  ASSERT_TRUE(AddCharge(2, 2, 1, kChargeCounting));
  EXPECT_FALSE(AddCharge(2, 2, 1, kChargeCounting));  // a second timed charge on the hex
  EXPECT_TRUE(AddArmedCharge(2, 2, 1));                // an armed one is allowed
  EXPECT_EQ(WorldState.specs_count, 3);
  // Removing a deposit as a charge is refused.
  EXPECT_EQ(RemoveCharge(3), 3);
  EXPECT_EQ(WorldState.specs_count, 3);
  // With this flag set, the refusal that was silent a moment ago becomes an exception. The flag is
  // global and must be cleared again; EXPECT_THROW does not leave the test on failure, so the
  // reset below is still reached.
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(RemoveCharge(3), foundation::EAssertionFailed);
  EXPECT_THROW(RemoveCharge(0), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

TEST_F(SpecsTableTest, AFullTableTakesNoChargeAndNoSpec) {
  // Armed charges may share a hex, so one hex is enough to fill the table.
  for (int32_t i = 0; i < kMaxSpecs; ++i) ASSERT_TRUE(AddArmedCharge(1, 1, 1));
  EXPECT_FALSE(AddArmedCharge(2, 2, 1));
  EXPECT_FALSE(AddSpec(9, 9, kSpecOil, -1));
  EXPECT_EQ(WorldState.specs_count, kMaxSpecs);
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(AddArmedCharge(2, 2, 1), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

TEST_F(SpecsTableTest, SpecNumbersAboveTwoHundredFiftyFiveAreFoundThroughTheirHex) {
  map::FreeCurrentMap();
  map::CreateMap(40, 30);
  int32_t placed = 0;
  // The inner hexes number 38 x 28 = 1064, more than the 300 wanted, so the border is never
  // needed.
  for (int32_t y = 1; y < 29 && placed < 300; ++y) {
    for (int32_t x = 1; x < 39 && placed < 300; ++x) placed += AddSpec(x, y, kSpecOil, -1) ? 1 : 0;
  }
  ASSERT_EQ(placed, WorldState.specs_count);
  // Guards the point of the test: only numbers above 255 would be cut short by a one-byte field.
  ASSERT_GT(WorldState.specs_count, 255);
  // A copy, because the removal below shifts the table; the coordinates must still name the same
  // deposit afterwards.
  const TSpec last = WorldState.specs[static_cast<size_t>(WorldState.specs_count)];
  EXPECT_EQ(map::Hex(last.x, last.y).spec, WorldState.specs_count);
  RemoveSpec(WorldState.specs[1].x, WorldState.specs[1].y, kSpecOil);
  // The last deposit moves down one place and the count drops by one, so the two still agree: with
  // 300 placed, 300 becomes 299 on both sides.
  EXPECT_EQ(map::Hex(last.x, last.y).spec, WorldState.specs_count);
}

TEST_F(SpecsTableTest, StatusMarksFollowTheKeptEntriesAndAreRebuilt) {
  ASSERT_TRUE(AddSpec(10, 10, kSpecOil, -1));
  TQMBuilding* teleport = Building(rules_test::kTeleport, 1, 4, 4);
  TQMBuilding* site = Building(rules_test::kFactory, 1, 7, 4);
  site->activity = 24;
  site->activity_duration = 11;
  site->faze = 9;
  RebuildStatusSpecs();
  ASSERT_EQ(WorldState.specs_count, 3);
  EXPECT_EQ(kind(1), kSpecOil);
  EXPECT_EQ(kind(2), kSpecNoTeleportExit);
  EXPECT_EQ(kind(3), kSpecNoSpace);
  EXPECT_EQ(WorldState.specs[2].x, teleport->x);
  EXPECT_EQ(WorldState.specs[2].visible[0], 1);
  EXPECT_EQ(WorldState.specs[2].visible[1], 1);
  // A new kept entry goes ahead of the marks, which are rebuilt behind it.
  teleport->teleport_x = 12;
  // The exit is stored before AddSpec, since that call rebuilds the marks itself and must find the
  // teleport already provided with one.
  teleport->teleport_y = 12;
  ASSERT_TRUE(AddSpec(12, 12, kSpecTeleportExit, 1));
  // Still three entries: the exit came in as a kept entry, and the teleport's missing-exit mark
  // went away.
  ASSERT_EQ(WorldState.specs_count, 3);
  EXPECT_EQ(kind(2), kSpecTeleportExit);
  EXPECT_EQ(kind(3), kSpecNoSpace);
  // Trimming drops the one remaining mark and keeps the oil and the teleport exit.
  TrimSpecsToPermanent();
  EXPECT_EQ(WorldState.specs_count, 2);
}

TEST_F(SpecsTableTest, ARemoteVehicleWithItsOperatorOffGetsTheNoPowerMark) {
  TQMVehicle* v = Vehicle(2, rules_test::kCannon, 3, 5, 5);
  TQMHuman* op = Person(3, 3, 8, 8);
  v->remote_driver = op;
  RebuildStatusSpecs();
  EXPECT_EQ(WorldState.specs_count, 0);
  // Having a remote_driver is not enough for the mark; this field of the vehicle is what brings
  // it. The marks do not follow the change until they are rebuilt.
  v->anim_state4 = 1;
  RebuildStatusSpecs();
  ASSERT_EQ(WorldState.specs_count, 1);
  EXPECT_EQ(kind(1), kSpecNoPower);
}

TEST_F(SpecsTableTest, PlantChargeRefusesAPersonWhoseChargeIsOut) {
  TQMHuman* p = Person(1, 2, 3, 3, 2);
  PlantCharge(p);
  EXPECT_EQ(p->charge, 1);
  EXPECT_EQ(state(1), kChargeArmed);
  // The person's charge is already 1, so the second call adds nothing and leaves the count at 1.
  PlantCharge(p);
  EXPECT_EQ(WorldState.specs_count, 1);
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(PlantCharge(p), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

}  // namespace
