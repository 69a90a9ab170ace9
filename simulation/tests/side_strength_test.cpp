// The side strength count against figures worked out by hand from the rules:
// class and weapon strengths are set to round numbers so that every term can be
// followed on paper.
#include "engine/engine_modules.h"
#include "simulation/side_strength.h"

#include "rules_fixture.h"
#include "simulation/bases.h"

using namespace simulation;
using namespace rules_test;

namespace {

constexpr int32_t kLaserWeapon = 10;     // base weapon 10: a double laser
constexpr int32_t kBunkerWeapon = 20;
constexpr int32_t kBunkerType = kKind38;  // made a bunker for these tests

class SideStrength : public RulesFixture {
 protected:
  static auto& classes() { return Definitions.def_people.classes; }
  static auto& weapons() { return Definitions.def_vehicles.weapons; }
  void SetUp() override {
    RulesFixture::SetUp();
    saved_soldier_ = classes()[kClassSoldier].attack[1];
    saved_warrior_ = classes()[kClassDesertWarrior].attack[1];
    saved_tiger_ = classes()[kClassTiger].attack[1];
    saved_laser_ = weapons()[kLaserWeapon];
    saved_gun_ = weapons()[kBunkerWeapon];
    saved_defend_ = Definitions.def_vehicles.chassis[1].defend;
    saved_kind_ = Definitions.def_buildings.types[kBunkerType].kind;
    // Class strength at combat level 0 is the sum of the class's three values.
    SetEff(classes()[kClassSoldier].attack[1], 100);
    SetEff(classes()[kClassDesertWarrior].attack[1], 50);
    SetEff(classes()[kClassTiger].attack[1], 73);
    weapons()[kLaserWeapon].has_attack = 1;
    weapons()[kLaserWeapon].base_weapon_value = 0;
    SetEff(weapons()[kLaserWeapon].attack, 400);  // vehicle strength 200: a double laser counts half
    weapons()[kBunkerWeapon].has_attack = 1;
    weapons()[kBunkerWeapon].base_weapon_value = 0;
    SetEff(weapons()[kBunkerWeapon].attack, 300);
    Definitions.def_vehicles.chassis[1].defend = 50;
    Definitions.def_buildings.types[kBunkerType].kind = kBuildingBunker;
    engine::ResetEngineParts({"bases and pools"});
  }
  void TearDown() override {
    classes()[kClassSoldier].attack[1] = saved_soldier_;
    classes()[kClassDesertWarrior].attack[1] = saved_warrior_;
    classes()[kClassTiger].attack[1] = saved_tiger_;
    weapons()[kLaserWeapon] = saved_laser_;
    weapons()[kBunkerWeapon] = saved_gun_;
    Definitions.def_vehicles.chassis[1].defend = saved_defend_;
    Definitions.def_buildings.types[kBunkerType].kind = saved_kind_;
    engine::ResetEngineParts({"bases and pools"});
    RulesFixture::TearDown();
  }
  static void SetEff(tdefattack& a, int32_t sum) { a.eff = {0, sum, 0, 0}; }
  static TQMHuman* Fighter(int32_t cls, int32_t side, int32_t x, int32_t nation, int32_t armour, int32_t health) {
    TQMHuman* p = Person(cls, side, x, 2, nation);
    p->armour = armour;
    p->health = health;
    return p;
  }

 private:
  tdefattack saved_soldier_, saved_warrior_, saved_tiger_;
  tdefweapon saved_laser_, saved_gun_;
  int32_t saved_defend_ = 0;
  int32_t saved_kind_ = 0;
};

TEST_F(SideStrength, PeopleCountByClassArmourAndHealth) {
  Fighter(kClassSoldier, 1, 1, 1, 10, 1000);       // 100 x 10 x 760 / 256 = 2968
  Fighter(kClassDesertWarrior, 1, 2, 1, 4, 1000);  // 50 x 4 x 760 / 196 = 775
  Fighter(kClassSoldier, 1, 3, 1, 10, 250);        // at the threshold: nothing
  Fighter(kClassSoldier, 2, 4, 1, 10, 1000);       // another side
  TQMHuman* tiger = Fighter(kClassTiger, 0, 5, 0, 2, 1000);
  tiger->tamer = Fighter(kClassSoldier, 1, 6, 1, 0, 1000);  // armour 0: adds nothing itself
  // The tamed tiger: 73 x 2 x 760 / 365 = 304.
  EXPECT_EQ(side_strength(1), (TSideStrength{(2968 + 775 + 304) / 200, 0, 0}));
  tiger->placed = 0;  // only placed objects count
  EXPECT_EQ(side_strength(1).people, (2968 + 775) / 200);
  EXPECT_EQ(side_strength(0), TSideStrength{});
  EXPECT_EQ(side_strength(9), TSideStrength{});
}

TEST_F(SideStrength, ResearchMovesThresholdsAndWeights) {
  Fighter(kClassSoldier, 1, 1, kNationArabian, 10, 200);  // below 250: counts only with stimulants
  Fighter(kClassSoldier, 1, 2, kNationRussian, 10, 1000);
  struct Case {
    int32_t technology;
    int32_t people;
  } cases[] = {
      {0, 100 * 10 * 760 / 256 / 200},                                        // Russian only
      {5, (100 * 10 * 760 / 256 + 100 * 10 * 205 / 256) / 200},               // Arabian at 200 + 5
      {30, 100 * 10 * 770 / 256 / 200},                                       // Russian offset 230
      {18, 100 * 10 * 760 / 256 / 200},                                       // the Arabian below 250
  };
  for (const Case& c : cases) {
    reset_tech_states();
    if (c.technology != 0) Research(1, c.technology);
    EXPECT_EQ(side_strength(1).people, c.people) << "technology " << c.technology;
  }
  // The Arabian soldier weight: 115 % with technology 18 (over 110 % with 42).
  reset_tech_states();
  Research(1, 5);
  Research(1, 18);
  Research(1, 42);
  EXPECT_EQ(side_strength(1).people, (100 * 10 * 760 / 256 + int64_t{115} * 100 * 10 * 205 / 25600) / 200);
}

TEST_F(SideStrength, TwoDoubleLasersCountAsOne) {
  TQMVehicle* a = Vehicle(kControlManual, kLaserWeapon, 1, 2, 2);
  TQMVehicle* b = Vehicle(kControlManual, kLaserWeapon, 1, 4, 4);
  // 200 x 50 x 760 / 256 = 29687 for the second only.
  EXPECT_EQ(side_strength(1).vehicles, 29687 / 260);
  b->out_of_fuel = true;  // now a is the only one, and it is the first met
  EXPECT_EQ(side_strength(1).vehicles, 0);
  b->out_of_fuel = false;
  a->health = 250;
  EXPECT_EQ(side_strength(1).vehicles, 0);
  // An Arabian vehicle adds 195 with technology 43, whatever its weapon.
  a->health = 1000;
  a->nation = kNationArabian;
  Research(1, 43);
  EXPECT_EQ(side_strength(1).vehicles, (29687 + 195) / 260);
}

TEST_F(SideStrength, BuildingsCountBySupplyAndRoom) {
  TQMBuilding* bunker = Building(kBunkerType, 1, 4, 4);
  bunker->turret_weapon = kBunkerWeapon;
  bunker->armour = 8;
  TQMBuilding* barracks = Building(kBarracks, 1, 8, 8);  // room for 6
  barracks->armour = 20;
  const int32_t shelter = 765 * 20 * 7 * 10 / 256;  // 4183
  EXPECT_EQ(side_strength(1).buildings, shelter / 330);  // the bunker has no base
  // A base whose supply is 50 %: weighed 10 x trunc(sqrt(51)) = 70.
  BasesState.pools[1] = std::make_unique<TResourcePool>();
  BasesState.pool_count = 1;
  BasesState.bases[1].side = 1;
  BasesState.bases[1].pool = BasesState.pools[1].get();
  BasesState.base_count = 1;
  bunker->base = 1;
  BasesState.pools[1]->supply_percent = 50;
  EXPECT_EQ(side_strength(1).buildings, (70 * 300 / 100 * 8 * 765 / 256 + shelter) / 330);
  BasesState.pools[1]->supply_percent = 100;  // a full supply weighs as it is
  EXPECT_EQ(side_strength(1).buildings, (100 * 300 / 100 * 8 * 765 / 256 + shelter) / 330);
  BasesState.pools[1]->supply_percent = 0;  // 10 x trunc(sqrt(1)) = 10
  EXPECT_EQ(side_strength(1).buildings, (10 * 300 / 100 * 8 * 765 / 256 + shelter) / 330);
}

TEST_F(SideStrength, AFigureTooLargeIsMinusOne) {
  Fighter(kClassSoldier, 1, 1, 1, 10, 1000);
  Fighter(kClassSoldier, 1, 2, 1, 1'000'000, 1000);  // far beyond 65535 after scaling
  TQMBuilding* barracks = Building(kBarracks, 1, 8, 8);
  barracks->armour = 20;
  const TSideStrength s = side_strength(1);
  EXPECT_EQ(s.people, -1);
  EXPECT_EQ(s.buildings, 765 * 20 * 7 * 10 / 256 / 330);  // the others are given as they are
  int32_t people = 0, vehicles = 7, buildings = 0;
  side_strength(1, people, vehicles, buildings);
  EXPECT_EQ(people, -1);
  EXPECT_EQ(vehicles, 0);
}

}  // namespace
