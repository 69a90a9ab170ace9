// The factory lists: what a factory of a nation may build with its side's
// technologies, the "no engine" entry, choices kept per factory and the panel's
// construct command refused without an engine.
#include "session/factory_choices.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/text/language_texts.h"
#include "session/keyboard_commands.h"
#include "session/tests/order_fixture.h"
#include "simulation/upgrades.h"

namespace session {
namespace {

using simulation::PQMUnit;
namespace sim = simulation;

constexpr int32_t kFactoryType = 3;

class FactoryChoicesTest : public testing::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    sim::grow_building_table(kFactoryType);
    sim::Definitions.def_max_buildings = kFactoryType;
    sim::tdefbuilding& factory = sim::Definitions.def_buildings.types[kFactoryType];
    factory = sim::Definitions.def_buildings.types[1];
    factory.kind = 3;
    auto& v = sim::Definitions.def_vehicles;
    for (int32_t c = 1; c <= 4; ++c) {
      v.chassis[static_cast<size_t>(c)].nation = c == 4 ? 2 : 1;
      v.chassis[static_cast<size_t>(c)].name = "chassis " + std::to_string(c);
    }
    v.chassis[3].technology = 7;  // not researched
    for (int32_t e = 1; e <= 3; ++e) v.engines[static_cast<size_t>(e)].technology = 9;
    v.controls[2].technology = 3;  // a control only factories of nation 2 build
    sim::Definitions.def_max_chassis = 4;
    sim::Definitions.def_max_weapons = 6;
    v.weapons[4].nation = 1;
    v.weapons[5].nation = 1;
    v.weapons[5].produced_in = 11;  // a capability no factory offers yet
  }
  PQMUnit Factory(int32_t x, int32_t y) { return Building(x, y, 0, kFactoryType); }
  static std::vector<int32_t> Definitions(const TChoiceList& list) {
    std::vector<int32_t> out;
    for (const TFactoryChoice& c : list.entries) out.push_back(c.definition);
    return out;
  }
};

TEST_F(FactoryChoicesTest, TheListsHoldWhatTheFactoryMayBuild) {
  fill_factory_lists(Factory(10, 10));
  const TFactoryChoicesState& st = FactoryChoicesState;
  EXPECT_EQ(Definitions(st.chassis), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Definitions(st.engines), std::vector<int32_t>{-1});
  EXPECT_EQ(st.engines.entries[0].text, foundation::GetText(359));
  EXPECT_EQ(Definitions(st.controls), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(Definitions(st.weapons), std::vector<int32_t>{4});
  EXPECT_EQ(st.chassis.entries[1].text, u"chassis 2");
  fill_factory_lists(nullptr);
  EXPECT_EQ(st.panel_building.get(), nullptr);
  EXPECT_TRUE(st.chassis.entries.empty());
}

TEST_F(FactoryChoicesTest, ChoicesStayWithTheirFactory) {
  PQMUnit first = Factory(10, 10), second = Factory(20, 10);
  fill_factory_lists(first);
  FactoryChoicesState.chassis.position = 2;
  apply_factory_choice();
  fill_factory_lists(first);  // the same factory again: nothing is reset
  EXPECT_EQ(FactoryChoicesState.chassis.position, 2);
  fill_factory_lists(second);
  EXPECT_EQ(FactoryChoicesState.chassis.position, 1);
  fill_factory_lists(first);
  EXPECT_EQ(FactoryChoicesState.chassis.position, 2);
  EXPECT_EQ(factory_parts(first)[0], 2);
  EXPECT_EQ(first->kind, sim::kKindBuilding);
  EXPECT_EQ(sim::building_part(first)->user_interface[0], 1) << "the world's record is not written";
}

TEST_F(FactoryChoicesTest, SelectingAFactoryShowsItsListsAndWithoutAnEngineNothingIsBuilt) {
  PQMUnit factory = Factory(10, 10);
  click_select_unit(factory, 0, false);
  ASSERT_EQ(main_unit(), factory);
  EXPECT_EQ(FactoryChoicesState.panel_building.get(), factory);
  handle_command(key_command_id(47), 0);
  EXPECT_TRUE(Queued().empty());
  // With an engine it may use, the construct command names the chosen parts.
  sim::Definitions.def_vehicles.engines[1].technology = 0;
  fill_factory_lists(nullptr);
  fill_factory_lists(factory);
  int32_t text = 0;
  ASSERT_TRUE(sim::vehicle_combination_ok(1, 1, 1, 4, text)) << text;
  handle_command(key_command_id(47), 0);
  EXPECT_EQ(Queued(), std::vector<std::string>{"000100>j0001:" + zero_pad4(factory->cislo) + " comb:0001 0001 0001 0004 "});
}

TEST_F(FactoryChoicesTest, ATurretListsTheWeaponsItsBaseCanMake) {
  constexpr int32_t kTurretType = 4;
  sim::grow_building_table(kTurretType);
  sim::Definitions.def_max_buildings = kTurretType;
  sim::tdefbuilding& turretType = sim::Definitions.def_buildings.types[kTurretType];
  turretType = sim::Definitions.def_buildings.types[1];
  turretType.kind = 33;
  auto& w = sim::Definitions.def_vehicles.weapons;
  for (const int32_t n : {2, 3, 4, 5}) w[static_cast<size_t>(n)].turretable = 1;
  w[2].nation = 2;                // another nation's
  w[3].nation = 1;
  w[3].technology = 7;            // not researched
  w[5].produced_in = kFactoryType;  // made where a factory stands
  w[6].nation = 1;                // not for buildings
  PQMUnit turret = Building(10, 10, 0, kTurretType);
  sim::TQMBuilding* t = sim::building_part(turret);
  t->base = 1;
  t->turret_weapon = 5;
  fill_factory_lists(turret);
  const TFactoryChoicesState& st = FactoryChoicesState;
  EXPECT_EQ(st.panel_building.get(), turret);
  EXPECT_TRUE(st.chassis.entries.empty()) << "a turret shows no vehicle parts";
  EXPECT_EQ(Definitions(st.turret_weapons), std::vector<int32_t>{4}) << "no factory in the base yet";

  // A working factory of the base offers weapon 5; the list starts at the
  // turret's own weapon.
  sim::building_part(Factory(20, 10))->base = 1;
  fill_factory_lists(nullptr);
  fill_factory_lists(turret);
  EXPECT_EQ(Definitions(st.turret_weapons), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(st.turret_weapons.position, 2);
  // A pick is kept for the turret; the world's record is not written.
  FactoryChoicesState.turret_weapons.position = 1;
  apply_factory_choice();
  EXPECT_EQ(factory_parts(turret)[3], 4);
  EXPECT_EQ(t->turret_weapon, 5);
  // Another base's factory does not count.
  t->base = 2;
  fill_factory_lists(nullptr);
  fill_factory_lists(turret);
  EXPECT_EQ(Definitions(st.turret_weapons), std::vector<int32_t>{4});
}

}  // namespace
}  // namespace session
