// Bases and pools: founding and joining, the preference among bases in range,
// removal and renumbering, payments against a pool, values given back and the
// deposits that extraction buildings snap to.
#include "engine/engine_modules.h"
#include "simulation/bases.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/errors.h"
#include "simulation/activities.h"
#include "simulation/hex_marks.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/economy_fixture.h"

namespace {

using namespace simulation;
using economy_test::EconomyFixture;

class Bases : public EconomyFixture {
 protected:
  void TearDown() override {
    WorldState.specs_count = 0;
    EconomyFixture::TearDown();
  }
  static int32_t Cans(int32_t base) { return base_pool_resource(base, 1); }
  static void GiveCans(int32_t base, int32_t cans) { AddToPool(base, {0, cans, 0, 0, 0}); }
};

TEST_F(Bases, DepotsFoundBasesAndOtherBuildingsJoinTheNearestInRange) {
  const int32_t plant = Type(kBuildingOilPower);
  TQMBuilding* first = Depot(1, 5, 5);
  TQMBuilding* second = Depot(1, 60, 5);
  TQMBuilding* near_first = Joining(plant, 1, 9, 5);
  const int32_t radius = Definitions.game_constants.max_distance;
  TQMBuilding* near_second = Joining(plant, 1, 60 - radius, 5);  // exactly at the radius
  TQMBuilding* stray = Joining(plant, 1, 32, 5 + radius + 1);  // beyond both
  TQMBuilding* other_side = Joining(plant, 2, 6, 5);
  EXPECT_EQ(BasesState.base_count, 2);
  EXPECT_EQ(BasesState.pool_count, 2);
  EXPECT_EQ(first->base, 1);
  EXPECT_EQ(second->base, 2);
  EXPECT_EQ(near_first->base, 1);
  EXPECT_EQ(near_second->base, 2);
  EXPECT_EQ(stray->base, 0);
  EXPECT_EQ(other_side->base, 0);
  EXPECT_NE(base_pool(1), base_pool(2));
  EXPECT_EQ(BaseMainDepot(2), second);
}

TEST_F(Bases, WithOneBaseASideAndOnePoolEveryBuildingSharesThem) {
  BasesState.base_per_depot = false;
  BasesState.pool_per_base = false;
  const int32_t plant = Type(kBuildingOilPower);
  Depot(1, 5, 5);
  TQMBuilding* later_depot = Depot(1, 70, 35);
  TQMBuilding* far_plant = Joining(plant, 1, 75, 38);
  EXPECT_EQ(BasesState.base_count, 1);
  EXPECT_EQ(later_depot->base, 1);
  EXPECT_EQ(far_plant->base, 1);
  // With bases per depot but one pool a side, a second base shares the first's pool.
  BasesState.base_per_depot = true;
  TQMBuilding* third = Depot(1, 40, 20);
  EXPECT_EQ(third->base, 2);
  EXPECT_EQ(BasesState.pool_count, 1);
  EXPECT_EQ(base_pool(2), base_pool(1));
}

TEST_F(Bases, ANearerBaseWinsOnlyWithAtLeastAsManyCans) {
  // Depot 1 at column 10; the building 5 hexes from it and 4 from depot 2, or 4 from both.
  const struct {
    int32_t cans1, cans2;
    int32_t depot2_x, x;
    int32_t expected;
  } cases[] = {{100, 100, 19, 15, 2}, {100, 99, 19, 15, 1}, {0, 5, 19, 15, 2}, {0, 100, 18, 14, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cans2) + " at " + std::to_string(c.x));
    Depot(1, 10, 10);
    Depot(1, c.depot2_x, 10);
    GiveCans(1, c.cans1);
    GiveCans(2, c.cans2);
    EXPECT_EQ(NearestBase(1, c.x, 10), c.expected);
    engine::ResetEngineParts({"world objects", "bases and pools"});
  }
  // A candidate out of range gives way to any nearer base whatever its cans.
  Depot(1, 10, 10);
  Depot(1, 50, 10);
  GiveCans(1, 500);
  EXPECT_EQ(NearestBase(1, 45, 10), 2);
}

TEST_F(Bases, WreckedDepotsSitesAndWarehousesMeasureTheirOwnWay) {
  const int32_t warehouse = Type(kBuildingWarehouse);
  TQMBuilding* depot = Building(rules_test::kDepot, 1, 10, 10);
  EXPECT_EQ(DepotDistance(depot, 20, 10), 10);
  depot->health = 250;
  EXPECT_EQ(DepotDistance(depot, 20, 10), 999);
  depot->health = 1000;
  depot->activity = act_construction;
  EXPECT_EQ(DepotDistance(depot, 20, 10), 999);
  TQMBuilding* store = Building(warehouse, 1, 10, 20);
  EXPECT_EQ(DepotDistance(store, 20, 20), 10 - Definitions.game_constants.max_distance_bonus);
  store->activity = act_construction;
  EXPECT_EQ(DepotDistance(store, 20, 20), 999);
}

TEST_F(Bases, RemovingABaseRenumbersOrHandsItToAnotherDepot) {
  const int32_t plant = Type(kBuildingOilPower);
  TQMBuilding* d1 = Depot(1, 5, 5);
  TQMBuilding* d2 = Depot(1, 40, 5);
  TQMBuilding* d3 = Depot(1, 75, 5);
  TQMBuilding* by_d3 = Joining(plant, 1, 72, 5);
  TResourcePool* pool3 = base_pool(3);
  RemoveBase(d2);
  EXPECT_EQ(BasesState.base_count, 2);
  EXPECT_EQ(BasesState.pool_count, 2);
  EXPECT_EQ(d3->base, 2);
  EXPECT_EQ(by_d3->base, 2);
  EXPECT_EQ(base_pool(2), pool3);
  EXPECT_EQ(d2->base, 3);  // outside the table: the reassignment leaves it alone
  EXPECT_EQ(BaseMainDepot(1), d1);
  // One base a side: a second depot of the base takes it over.
  engine::ResetEngineParts({"world objects", "bases and pools"});
  BasesState.base_per_depot = false;
  TQMBuilding* main = Depot(1, 5, 5);
  TQMBuilding* spare = Depot(1, 8, 5);
  RemoveBase(main);
  EXPECT_EQ(BasesState.base_count, 1);
  EXPECT_EQ(BaseMainDepot(1), spare);
}

TEST_F(Bases, ASharedPoolStaysUntilItsLastBaseGoes) {
  BasesState.pool_per_base = false;
  TQMBuilding* d1 = Depot(1, 5, 5);
  TQMBuilding* d2 = Depot(1, 60, 5);
  ASSERT_EQ(BasesState.pool_count, 1);
  RemoveBase(d1);
  EXPECT_EQ(BasesState.pool_count, 1);
  EXPECT_EQ(d2->base, 1);
  RemoveBase(d2);
  EXPECT_EQ(BasesState.pool_count, 0);
  EXPECT_EQ(BasesState.base_count, 0);
}

TEST_F(Bases, TheFiftyFirstBaseIsRefusedBeforeTheCountMoves) {
  for (int32_t i = 0; i < kMaxBases; ++i) Depot(1 + i % 8, 2 + (i % 10) * 7, 2 + (i / 10) * 7);
  ASSERT_EQ(BasesState.base_count, kMaxBases);
  TQMBuilding* extra = Building(rules_test::kDepot, 1, 75, 38);
  try {
    FoundBase(extra);
    ADD_FAILURE() << "no exception";
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Too many bases!");
  }
  EXPECT_EQ(BasesState.base_count, kMaxBases);
}

TEST_F(Bases, AssigningFindsAPlacedDepotWithoutBaseAnError) {
  Building(rules_test::kDepot, 1, 5, 5);  // never founded
  EXPECT_THROW(AssignBuildingsToBases(), foundation::EQuelError);
}

TEST_F(Bases, ExtensionsTakeTheBaseOfTheFactoryTheyFace) {
  const int32_t extension = Type(kBuildingExtGun);
  Depot(1, 5, 5);
  Depot(1, 40, 5);
  TQMBuilding* factory = Joining(rules_test::kFactory, 1, 40, 20);
  ASSERT_EQ(factory->base, 2);
  // Facing the factory two hexes ahead: its base, whatever the distances to depots.
  EXPECT_EQ(BaseAtPosition(extension, 0, 1, 40, 22), 2);
  EXPECT_EQ(BaseAtPosition(extension, 3, 1, 40, 22), 0);  // facing away: nothing there
  TQMBuilding* ext = Building(extension, 1, 40, 22);
  EXPECT_FALSE(InBaseRange(ext, 1));
}

// --- Payments and values -------------------------------------------------------------------

TEST_F(Bases, ABuildingIsPaidFromTheCreditFirstThenThePool) {
  const int32_t cheap = Type(kBuildingOilPower, 0, {50, 0, 0});
  const int32_t free = Type(kBuildingOilPower);
  Depot(1, 5, 5);
  GiveCans(1, 100);
  const struct {
    int32_t credit;
    int32_t credit_after, pool_after;
  } cases[] = {{30, 0, 80}, {70, 20, 100}, {0, 0, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credit);
    base_pool(1)->resources[1] = 100;
    std::array<int32_t, 4> credit{0, c.credit, 0, 0};
    EXPECT_TRUE(CheckBuildingCost(cheap, 1, credit, true));
    EXPECT_EQ(credit[1], c.credit_after);
    EXPECT_EQ(Cans(1), c.pool_after);
  }
  // Too little even with the credit: nothing paid.
  base_pool(1)->resources[1] = 10;
  std::array<int32_t, 4> credit{0, 30, 0, 0};
  EXPECT_FALSE(CheckBuildingCost(cheap, 1, credit, true));
  EXPECT_EQ(credit[1], 30);
  EXPECT_EQ(Cans(1), 10);
  // What costs nothing needs no base; anything else does.
  std::array<int32_t, 4> none{};
  EXPECT_TRUE(CheckBuildingCost(free, 0, none, true));
  EXPECT_FALSE(CheckBuildingCost(cheap, 0, none, false));
}

TEST_F(Bases, VehiclesArePaidWholeOrNotAtAll) {
  auto& chassis = Definitions.def_vehicles.chassis[1];
  const auto saved = chassis;
  chassis.cans = 30;
  chassis.oil = 5;
  chassis.siberium = 0;
  Depot(1, 5, 5);
  AddToPool(1, {0, 40, 4, 0, 0});
  EXPECT_FALSE(CanAffordVehicle(1, 0, 0, 1, 0));  // one oil short
  EXPECT_FALSE(PayVehicle(1, 0, 0, 1, 0));
  EXPECT_EQ(Cans(1), 40);
  AddToPool(1, {0, 0, 1, 0, 0});
  EXPECT_TRUE(PayVehicle(1, 0, 0, 1, 0));
  EXPECT_EQ(Cans(1), 10);
  EXPECT_EQ(base_pool_resource(1, 2), 0);
  // Base 0 has no pool, even for what costs nothing.
  EXPECT_FALSE(CanAffordVehicle(0, 0, 0, 0, 0));
  EXPECT_FALSE(PayWeapon(0, 0));
  TValueVector value{};
  VehicleValue(1, 0, 0, value, 0.5, 0);
  EXPECT_EQ(value, (TValueVector{35, 15, 5, 0, 0}));  // oil is given back unscaled
  chassis = saved;
}

TEST_F(Bases, OnlyCansComeBackForABuildingWhileTheTotalCountsAll) {
  const int32_t depot = Type(kBuildingDepot, 0, {100, 20, 0});
  TQMBuilding* d = Building(depot, 1, 5, 5);
  std::array<int32_t, 5> value{};
  BuildingValue(d, value, 0.5);
  EXPECT_EQ(value, (std::array<int32_t, 5>{60, 50, 0, 0, 0}));
  // A laboratory adds the cans of both its modules before scaling.
  const int32_t lab = Type(kBuildingLab, 0, {40, 0, 0});
  const int32_t weapons = Type(kBuildingLabWeapon, 0, {15, 0, 0});
  const int32_t opto = Type(kBuildingLabOpto, 0, {25, 0, 0});
  TQMBuilding* l = Building(lab, 1, 9, 9);
  l->module1 = static_cast<uint16_t>(weapons);
  l->module2 = static_cast<uint16_t>(opto);
  BuildingValue(l, value, 1.0);
  EXPECT_EQ(value[1], 80);
  // Halves go to the even neighbour.
  const int32_t odd = Type(kBuildingDepot, 0, {5, 0, 0});
  BuildingValue(Building(odd, 1, 12, 12), value, 0.5);
  EXPECT_EQ(value[1], 2);
}

TEST_F(Bases, ExtractionSnapsToAVisibleDepositWithinFourHexes) {
  AddSpec(20, 10, 1, -1);  // an oil deposit 5 hexes away
  int32_t x = 15, y = 10;
  EXPECT_FALSE(NearestOilSource(x, y, -1));
  EXPECT_EQ(x, 15);
  AddSpec(18, 12, 1, -1);  // two 3 hexes away: the earlier entry wins
  AddSpec(12, 10, 1, -1);
  AddSpec(14, 10, 2, -1);  // siberium does not count for oil
  EXPECT_TRUE(NearestOilSource(x, y, -1));
  EXPECT_EQ(x, 18);
  EXPECT_EQ(y, 12);
  x = 15;
  y = 10;
  EXPECT_TRUE(NearestSiberiumSource(x, y, -1));
  EXPECT_EQ(x, 14);
}

TEST_F(Bases, ADrillingSiteMovesOntoADepositItsSideHasSeen) {
  const int32_t drill = Type(kBuildingOilMine);
  AddSpec(20, 10, 1, 2);  // seen by side 2 only
  tbuildingcreate r;
  r.head = {0, true, "", 18, 10, 0, 1, 1, 1000};
  r.type = drill;
  int32_t code = 0;
  EXPECT_FALSE(can_create_building(r, true, code, false));
  EXPECT_EQ(RulesState.CreationError, "Oil source not found");
  // Without modules the request may take any deposit.
  r.module1 = r.module2 = 255;
  EXPECT_TRUE(can_create_building(r, true, code, false)) << RulesState.CreationError;
  EXPECT_EQ(r.head.x, 20);
  EXPECT_EQ(r.head.y, 10);
}

TEST_F(Bases, ADepotHasGoodsOfItsKindForItsCarrier) {
  TQMBuilding* depot = Depot(1, 5, 5);
  TQMHuman* carrier = Person(kClassEngineer, 1, 8, 8);
  AddToPool(1, {0, 0, 7, 0, 0});  // oil only
  const struct {
    int32_t res_kind;
    bool transport;
    bool goods;
  } cases[] = {{2, true, true}, {1, true, false}, {5, true, true}, {4, true, false}, {2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.res_kind * 10 + c.transport);
    depot->res_kind = static_cast<uint8_t>(c.res_kind);
    depot->transport = c.transport ? carrier : nullptr;
    EXPECT_EQ(depot_has_goods(depot), c.goods);
  }
}

}  // namespace
