// Power: demand and use of single buildings, the balance that switches plants
// between generating and standby, the supply percentage and its power roll, and
// the factory extensions with their slots and links.
#include "engine/engine_modules.h"
#include "simulation/power.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/random_streams.h"
#include "simulation/activities.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/economy_fixture.h"
#include "simulation/objects/object_parts.h"
#include "simulation/upgrades.h"

namespace {

using namespace simulation;
using economy_test::EconomyFixture;

// The tests set up buildings around the depot of base 1, run UpdateBasePower and read the result
// from the pool and from the activities it gives to plants and extensions. After changing what
// stands or works in the base they run the balance again before they read the pool. Extensions
// take part only once LinkFactoryExtensions has tied them to their factory. The solar yield is
// world state, so the teardown sets it back to 0 for the tests that follow.
class Power : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    // InBase and Pool name base 1 directly, so the depot that founds it has to stand before other
    // buildings are added.
    depot_ = Depot(1, 10, 10);
  }
  void TearDown() override {
    WorldState.solar_recharge_amount = 0;
    EconomyFixture::TearDown();
  }
  // A building of a fresh type of the kind and POWER, in base 1.
  TQMBuilding* InBase(int32_t kind, int32_t power, int32_t x, int32_t y) { return Joining(Type(kind, power), 1, x, y); }
  // A workshop producing and drawing the given power.
  TQMBuilding* Consumer(int32_t power, int32_t x) {
    TQMBuilding* w = InBase(kBuildingWorkshop, power, x, 14);
    w->activity = act_produce;
    PutInside(Person(kClassMechanic, 1, 1, 1), w);
    return w;
  }
  static const TResourcePool& Pool() { return *base_pool(1); }
  // A factory at (kFactoryX, kFactoryY) facing d, in base 1, with extensions in the slots given.
  TQMBuilding* FactoryWith(const std::vector<int32_t>& powers, int32_t d = 0) {
    TQMBuilding* f = Joining(Type(kBuildingFactory, 50), 1, kFactoryX, kFactoryY);
    f->dir = static_cast<uint8_t>(d);
    // The first power goes to a track extension in slot 1, the second to the next kind in slot 2,
    // and so on, which relies on consecutive kind numbers. ExtensionPosition overwrites its
    // arguments, so every pass starts again from the factory's own place and direction.
    for (size_t i = 0; i < powers.size(); ++i) {
      int32_t x = kFactoryX, y = kFactoryY, ed = d;
      ExtensionPosition(x, y, ed, static_cast<int32_t>(i) + 1);
      TQMBuilding* e = Building(Type(kBuildingExtTrack + static_cast<int32_t>(i), powers[i]), 1, x, y);
      e->dir = static_cast<uint8_t>(ed);
    }
    LinkFactoryExtensions(1);
    return f;
  }

  static constexpr int32_t kFactoryX = 28, kFactoryY = 16;  // within the base radius of the depot
  TQMBuilding* depot_ = nullptr;
};

TEST_F(Power, TheSupplyIsTheShareOfTheUseThePlantsCover) {
  Consumer(150, 5);
  TQMBuilding* plant = InBase(kBuildingOilPower, -100, 14, 10);
  UpdateBasePower(1);
  EXPECT_EQ(Pool().power_used, 150);
  EXPECT_EQ(Pool().power_supplied, 100);
  // 100 supplied for a use of 150 is 66.7 percent, and the fraction is cut off. A partial supply
  // does not count as being without power.
  EXPECT_EQ(Pool().supply_percent, 66);
  EXPECT_EQ(plant->activity, act_generate);
  EXPECT_FALSE(BaseWithoutPower(1));
  // Nothing drawing: the plant waits on standby and the supply is full.
  engine::ResetEngineParts({"world objects", "bases and pools"});
  // The reset took the first depot and its base away, so a new one has to found base 1 before the
  // plant can join it.
  Depot(1, 10, 10);
  TQMBuilding* idle = InBase(kBuildingOilPower, -100, 14, 10);
  UpdateBasePower(1);
  EXPECT_EQ(Pool().power_used, 0);
  EXPECT_EQ(Pool().supply_percent, 100);
  EXPECT_EQ(idle->activity, act_standby);
  EXPECT_TRUE(idle->activity_changed);
  // A plant on standby still counts here: the output is what the plants could give, not what they
  // are giving.
  EXPECT_EQ(Pool().power_output, 100);
}

TEST_F(Power, NoPlantMeansNoPowerAndOutsideTheTableNoBase) {
  Consumer(40, 5);
  UpdateBasePower(0);
  EXPECT_EQ(Pool().supply_percent, 0);
  EXPECT_TRUE(BaseWithoutPower(1));
  EXPECT_TRUE(BaseWithoutPower(0));
  // Neither 0 nor 2 is a base in this test, and for both the answer is that there is no power.
  EXPECT_TRUE(BaseWithoutPower(2));
}

TEST_F(Power, OilPlantsRunOnlyForTheShortfall) {
  const struct {
    std::vector<int32_t> kinds;  // plants in object order
    int32_t use;
    int32_t supplied;
    std::vector<int32_t> activities;
  } cases[] = {
      // Two oil plants of 30 for a use of 40: both run (shortfall 40, then 10).
      {{kBuildingOilPower, kBuildingOilPower}, 40, 60, {act_generate, act_generate}},
      // Oil before solar, use 50, solar 40: oil covers the shortfall 10, then the solar plant.
      {{kBuildingOilPower, kBuildingSolarPower}, 50, 70, {act_generate, act_generate}},
      // Solar before oil covers 40 of 50: the oil plant still runs for the shortfall.
      {{kBuildingSolarPower, kBuildingOilPower}, 50, 70, {act_generate, act_generate}},
      // The solar plant alone is enough: the oil plant stays on standby.
      {{kBuildingSolarPower, kBuildingOilPower}, 40, 40, {act_generate, act_standby}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.use * 10 + c.kinds[0]);
    // A solar plant gives this amount plus the upgrade value, so subtracting that value leaves 40
    // whatever the upgrade is worth.
    WorldState.solar_recharge_amount = 40 - upgrade_value(kUpgradeSolarPlantOutput, 1);  // every solar plant gives 40
    Consumer(c.use, 5);
    std::vector<TQMBuilding*> plants;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      // The -1 of the solar type does not enter the totals: one oil and one solar plant supply 30
      // + 40 = 70.
      plants.push_back(InBase(c.kinds[i], c.kinds[i] == kBuildingOilPower ? -30 : -1, 12 + 2 * static_cast<int32_t>(i), 8));
    }
    UpdateBasePower(1);
    EXPECT_EQ(Pool().power_supplied, c.supplied);
    // The percentage stops at 100 even when the plants give more than is used, as with 60 supplied
    // for 40.
    EXPECT_EQ(Pool().supply_percent, 100);
    for (size_t i = 0; i < plants.size(); ++i) EXPECT_EQ(plants[i]->activity, c.activities[i]) << i;
    engine::ResetEngineParts({"world objects", "bases and pools"});
    // Each case needs a base holding nothing but its depot, or the plants of the case before would
    // join the balance.
    depot_ = Depot(1, 10, 10);
  }
}

TEST_F(Power, DamagedPlantsAndSitesStayOutOfTheBalance) {
  TQMBuilding* broken = InBase(kBuildingOilPower, -100, 14, 10);
  broken->health = 250;
  TQMBuilding* site = Consumer(60, 5);
  // The workshop keeps its mechanic, so it is the construction alone that takes its 60 out of the
  // use.
  site->activity = act_construction;
  UpdateBasePower(1);
  EXPECT_EQ(Pool().power_output, 0);
  EXPECT_EQ(Pool().power_used, 0);
  // The damaged plant is not even put on standby; the balance leaves its activity as it was.
  EXPECT_EQ(broken->activity, 0);
}

TEST_F(Power, ThePowerRollDrawsOnlyBetweenNoneAndFull) {
  for (const int32_t percent : {0, 100, 60}) {
    SCOPED_TRACE(percent);
    // Written straight into the pool with no balance afterwards, so the roll sees exactly this
    // percentage.
    base_pool(1)->supply_percent = static_cast<uint8_t>(percent);
    foundation::InitRandomStreams(1234);
    const int32_t before = foundation::RandomState.RandomStreams[6];
    const bool rolled = BasePowerRoll(1);
    // A draw changes the state of stream 6, so comparing it shows whether one was made. At 0 and
    // 100 percent the answer is fixed and the stream must stay where it is.
    const bool drew = foundation::RandomState.RandomStreams[6] != before;
    EXPECT_EQ(drew, percent == 60);
    if (percent != 60) {
      EXPECT_EQ(rolled, percent == 100);
    } else {
      // The same seed repeats the first draw, so the expected answer can be worked out: numbers 0
      // to 59 of 100 succeed.
      foundation::InitRandomStreams(1234);
      EXPECT_EQ(rolled, foundation::RandStream6(100) < 60);
    }
  }
  EXPECT_FALSE(BasePowerRoll(0));
}

// --- Demand of single buildings --------------------------------------------------------

TEST_F(Power, TheFifthExtensionOfAFactoryIsFree) {
  TQMBuilding* five = FactoryWith({10, 10, 20, 20, 30});
  // With all five slots filled, 10 is taken off. That is the smallest of the five powers, not the
  // 30 in the fifth slot: 50 + 90 - 10 = 130.
  EXPECT_EQ(BuildingPowerDemand(five), 50 + 90 - 10);
}

TEST_F(Power, AFactoryPaysForEachOfFourExtensions) {
  TQMBuilding* four = FactoryWith({10, 10, 20, 30});
  // With one slot empty nothing is taken off: 50 + 70 = 120.
  EXPECT_EQ(BuildingPowerDemand(four), 50 + 70);
}

TEST_F(Power, ALaboratoryDemandsItsLargerModuleAndABunkerItsConsumption) {
  TQMBuilding* lab = InBase(kBuildingLab, 25, 14, 10);
  // The laboratory's own 25 does not count; without modules it demands nothing.
  EXPECT_EQ(BuildingPowerDemand(lab), 0);
  lab->module1 = static_cast<uint16_t>(Type(kBuildingLabWeapon, 30));
  lab->module2 = static_cast<uint16_t>(Type(kBuildingLabOpto, 40));
  // The larger of 30 and 40 is taken, not their sum of 70.
  EXPECT_EQ(BuildingPowerDemand(lab), 40);

  TQMBuilding* bunker = InBase(kBuildingBunker, 5, 16, 10);
  bunker->consumption = 2;
  // The demand assumes the highest consumption setting, while the use further down follows the
  // current one: 5 * 2 = 10.
  EXPECT_EQ(BuildingPowerDemand(bunker), 5 * Definitions.game_constants.consumption_max);
  EXPECT_EQ(BuildingPowerUse(bunker), 0);  // unarmed and empty
  bunker->turret_weapon = rules_test::kCannon;
  EXPECT_EQ(BuildingPowerUse(bunker), 0);  // armed but empty
  PutInside(Person(kClassSoldier, 1, 1, 1), bunker);
  EXPECT_EQ(BuildingPowerUse(bunker), 10);
}

TEST_F(Power, ALaboratoryOnAnApeTopicNeedsAnApe) {
  TQMBuilding* lab = InBase(kBuildingLab, 25, 14, 10);
  lab->activity = act_research;
  lab->research = 3;
  PutInside(Person(kClassScientist, 1, 1, 1), lab);
  // The scientist is not enough for topic 3, and a laboratory that cannot operate draws nothing
  // although its activity is research.
  EXPECT_FALSE(BuildingIsOperational(lab));
  EXPECT_EQ(BuildingPowerUse(lab), 0);
  PutInside(Person(kClassApeman, 1, 2, 1), lab);
  EXPECT_TRUE(BuildingIsOperational(lab));
  lab->research = 0;
  // With topic 0 the use is a fixed game constant and comes neither from the type's 25 nor from
  // modules.
  EXPECT_EQ(BuildingPowerUse(lab), Definitions.game_constants.specresearchenergy);
}

TEST_F(Power, APoweredBuildingWorksOnlyWithSupply) {
  TQMBuilding* shop = Consumer(40, 5);
  UpdateBasePower(1);
  EXPECT_FALSE(BuildingWorks(shop));
  InBase(kBuildingOilPower, -100, 14, 10);
  UpdateBasePower(1);
  // 100 supplied for a use of 40 gives a full supply, so no random draw can make this answer vary.
  EXPECT_TRUE(BuildingWorks(shop));
  shop->activity = 0;  // idle: draws nothing, needs nothing
  EXPECT_TRUE(BuildingWorks(shop));
}

// --- Extensions -----------------------------------------------------------------------------

TEST_F(Power, ExtensionSlotsLieAroundTheFactoryFacingIt) {
  for (const int32_t slot : {0, 6}) {
    int32_t x = 30, y = 20, d = 2;
    ExtensionPosition(x, y, d, slot);
    // Slots run from 1 to 5; any other number must leave position and direction alone. The three
    // values are packed into one number so that a single check compares them.
    EXPECT_EQ(x * 100 + y * 10 + d, 30 * 100 + 20 * 10 + 2) << slot;
  }
  for (int32_t d = 0; d < 6; ++d) {
    for (int32_t slot = 1; slot <= 5; ++slot) {
      int32_t x = 30, y = 20, ed = d;
      ExtensionPosition(x, y, ed, slot);
      const TPoint ahead = hex_step(x, y, ed, 2);
      // Two hexes ahead of every extension lies a hex beside or one ring from the factory.
      const int32_t ring = slot <= 2 ? 1 : 2;
      EXPECT_EQ(hex_distance(ahead.x, ahead.y, 30, 20), ring) << d << " " << slot;
      if (slot == 5) {
        EXPECT_EQ(ed, d);
      }
    }
  }
}

TEST_F(Power, AFactoryOffersItsOwnKindsAndFinishedExtensions) {
  TQMBuilding* workshop = InBase(kBuildingWorkshop, 0, 14, 10);
  EXPECT_TRUE(FactoryHasExtension(workshop, kBuildingDepot));
  EXPECT_TRUE(FactoryHasExtension(workshop, kBuildingWorkshop));
  EXPECT_FALSE(FactoryHasExtension(workshop, kBuildingFactory));
  TQMBuilding* factory = FactoryWith({10, 10});
  EXPECT_TRUE(FactoryHasExtension(factory, kBuildingFactory));
  EXPECT_TRUE(FactoryHasExtension(factory, kBuildingExtGun));
  EXPECT_FALSE(FactoryHasExtension(factory, kBuildingExtRocket));
  // The depot offers no extensions, not even its own kind, unlike the workshop above.
  EXPECT_FALSE(FactoryHasExtension(depot_, kBuildingDepot));
  TQMBuilding* gun = building_part(factory->extensions[2].get());
  ASSERT_NE(gun, nullptr);
  // In an extension, entry 1 is the link back to its factory; in a factory the same entry holds
  // the extension of slot 1.
  EXPECT_EQ(gun->extensions[1].get(), factory);
  gun->activity = act_construction;
  EXPECT_FALSE(FactoryHasExtension(factory, kBuildingExtGun));
}

TEST_F(Power, ABalanceSwitchesExtensionsByWhatTheFactoryMakes) {
  TQMBuilding* factory = FactoryWith({10, 20});
  PutInside(Person(kClassMechanic, 1, 1, 1), factory);
  TQMBuilding* track = building_part(factory->extensions[1].get());
  TQMBuilding* gun = building_part(factory->extensions[2].get());
  ASSERT_NE(track, nullptr);
  ASSERT_NE(gun, nullptr);
  auto& chassis = Definitions.def_vehicles.chassis[1];
  const auto saved = chassis;
  chassis.produced_in = kBuildingExtTrack;
  // Chassis 1 is the only part ordered, and it is made in the track extension, so the gun
  // extension has no share in this product.
  factory->construct = {1, 0, 0, 0};
  factory->activity = act_produce;
  // Set to producing beforehand, so that finding it at 0 afterwards proves that the balance
  // switched it off.
  gun->activity = act_produce;
  InBase(kBuildingOilPower, -200, 14, 10);
  // These checks confirm the setup first, so that a failure further down points at the balance and
  // not at a missing crew or base.
  ASSERT_TRUE(BuildingHasCrew(factory));
  ASSERT_TRUE(BuildingIsOperational(factory));
  ASSERT_EQ(factory->base, 1);
  UpdateBasePower(1);
  EXPECT_EQ(track->activity, act_produce);
  EXPECT_EQ(track->faze, 5);
  EXPECT_EQ(gun->activity, 0);
  // The factory's 50 and the working track extension's 10; the 20 of the idle gun extension is
  // left out.
  EXPECT_EQ(Pool().power_used, 50 + 10);
  // The factory stops: its extensions stop with the next balance.
  factory->activity = 0;
  UpdateBasePower(1);
  EXPECT_EQ(track->activity, 0);
  EXPECT_EQ(Pool().power_used, 0);
  chassis = saved;
}

TEST_F(Power, AnExtensionSiteFindsTheNearestSlotOfTheNearestFactory) {
  TQMBuilding* factory = FactoryWith({});
  int32_t slot_x = kFactoryX, slot_y = kFactoryY, slot_d = 0;
  ExtensionPosition(slot_x, slot_y, slot_d, 3);
  int32_t x = slot_x + 1, y = slot_y, d = 0;
  PQMUnit found = nullptr;
  // The search starts one hex beside slot 3 and, on success, overwrites x, y and d with the slot's
  // own values.
  ASSERT_TRUE(NearestExtensionSlot(x, y, d, found, factory->nation, 1));
  EXPECT_EQ(found, factory);
  EXPECT_EQ(x, slot_x);
  EXPECT_EQ(y, slot_y);
  EXPECT_EQ(d, slot_d);
  int32_t far_x = 75, far_y = 38;
  // Out of reach of the factory the search fails, clears found and leaves the coordinates as they
  // were given.
  EXPECT_FALSE(NearestExtensionSlot(far_x, far_y, d, found, factory->nation, 1));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(far_x, 75);
  // The position is still the one found above, so only the different side can make this search
  // fail.
  EXPECT_FALSE(NearestExtensionSlot(x, y, d, found, factory->nation, 2));  // another side's factory
}

TEST_F(Power, ABuildingCheckPutsAnExtensionOnAFreeSlotOnly) {
  TQMBuilding* factory = FactoryWith({});
  const int32_t gun = Type(kBuildingExtGun, 10);
  int32_t slot_x = kFactoryX, slot_y = kFactoryY, slot_d = 0;
  ExtensionPosition(slot_x, slot_y, slot_d, 4);
  tbuildingcreate r;
  r.head = {0, true, "", slot_x + 1, slot_y, 0, 1, factory->nation, 1000};
  r.type = gun;
  int32_t code = 0;
  ASSERT_TRUE(can_create_building(r, true, code, false)) << RulesState.CreationError;
  // The request named a hex beside slot 4 with direction 0; the check itself moved it onto the
  // slot and turned it.
  EXPECT_EQ(r.head.x * 100 + r.head.y * 10 + r.head.dir, slot_x * 100 + slot_y * 10 + slot_d);
  // Built and linked: a second one of the type is refused with its code.
  Building(gun, 1, slot_x, slot_y)->dir = static_cast<uint8_t>(slot_d);
  LinkFactoryExtensions(1);
  r.head.x = kFactoryX + 3;
  r.head.y = kFactoryY - 3;
  // The factory still has free slots, but it may hold only one extension of a type.
  EXPECT_FALSE(can_create_building(r, true, code, false));
  EXPECT_EQ(code, 444);
  EXPECT_EQ(RulesState.CreationError, "Extension already exist");
  r.head.x = 75;
  r.head.y = 38;
  EXPECT_FALSE(can_create_building(r, true, code, false));
  // The gun extension still stands, yet this far out no factory is found, so the refusal is about
  // the link and not about the duplicate.
  EXPECT_EQ(RulesState.CreationError, "Cannot link extension to factory");
}

}  // namespace
