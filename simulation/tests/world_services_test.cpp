// The lookups of the world services: resource sources, occupants by class, link
// operators, single teleports, healers, own vehicles, grass, exit areas, the
// withdraw tests and the reduction of spilled resources.
#include "engine/engine_modules.h"
#include "simulation/world_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/movement_data.h"
#include "simulation/task_list.h"
#include "simulation/objects/world_switches.h"
#include "test_objects.h"
#include "simulation/objects/object_table.h"

using namespace simulation;
using simulation_test::AddObject;

namespace {

// The tests write object fields directly instead of using the create routines, so each sets up
// just what its lookup reads.
class WorldServices : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "definitions"});
    map::FreeCurrentMap();
    map::CreateMap(20, 14);
    RebuildMovementData();
    WorldState.specs_count = 0;
    // Side 1 is the player's and also the default side of Person; the withdraw rules depend on
    // this in single player.
    foundation::GameTables.PlayerSide = 1;
    foundation::GameTables.multiplayer_flag = 0;
    WorldState.run_away_wounded.fill(0);
    WorldState.run_away_non_combat.fill(0);
    WorldState.run_away_vehicles.fill(0);
    Definitions.def_buildings.types[3].kind = 36;  // a link building
    foundation::InitRandomStreams(1);
  }
  void TearDown() override {
    map::FreeCurrentMap();
    engine::ResetEngineParts({"world objects", "definitions"});
    WorldState.specs_count = 0;
    foundation::GameTables.PlayerSide = 0;
    WorldState.run_away_wounded.fill(0);
    WorldState.run_away_non_combat.fill(0);
    WorldState.run_away_vehicles.fill(0);
  }
  static TQMHuman* Person(uint8_t cls, uint8_t side = 1, int32_t x = 8, int32_t y = 6) {
    auto* p = AddObject<TQMHuman>(kKindPerson, x, y);
    p->class_ = cls;
    p->side = side;
    p->health = 1000;
    return p;
  }
  // Occupants are stored from slot 1, as the count is raised before it is used as the index. The
  // link is set in both directions.
  static void Enter(TQMBuilding* b, TQMHuman* p) {
    b->occupants[++b->occupant_count] = p;
    p->inside = b;
  }
};

// The third argument is a side's sight slot, or -1 to ignore sight. The result is the entry's
// index or -1: both entries lie on (4, 5), and entry 2 is found because entry 1 is passed over.
TEST_F(WorldServices, ResourceSourcesBySightSlot) {
  WorldState.specs[1] = {4, 5, 10, {}};   // a teleport exit is no source
  WorldState.specs[2] = {4, 5, 2, {}};
  WorldState.specs[2].visible[3] = 1;
  WorldState.specs_count = 2;
  EXPECT_EQ(source_at(4, 5, -1), 2);
  EXPECT_EQ(source_at(4, 5, 3), 2);
  EXPECT_EQ(source_at(4, 5, 2), -1);  // not seen by side 2
  EXPECT_EQ(source_at(5, 5, -1), -1);
}

TEST_F(WorldServices, OccupantsAndLinkOperators) {
  auto* b = AddObject<TQMBuilding>(kKindBuilding, 10, 6);
  b->druh = 3;
  EXPECT_EQ(best_occupant_by_class(b), nullptr);
  // The classes enter as 17, 15 and 12, and the newcomer is preferred each time, so the result is
  // not simply the first occupant.
  TQMHuman* c17 = Person(17);
  TQMHuman* c15 = Person(15);
  Enter(b, c17);
  Enter(b, c15);
  EXPECT_EQ(best_occupant_by_class(b), c15);
  TQMHuman* c12 = Person(12);
  Enter(b, c12);
  EXPECT_EQ(best_occupant_by_class(b), c12);
  // Link operators: mechanics (class type 3) in the link building.
  Definitions.def_people.classes[3].class_type = 3;
  auto* tower = AddObject<TQMBuilding>(kKindBuilding, 12, 6);
  tower->druh = 3;
  TQMHuman* a = Person(3);
  TQMHuman* m = Person(3);
  a->skill[3] = 4;
  a->remotecount = 1;  // 4 - 2 = 2
  m->skill[3] = 3;     // 3 - 0 = 3
  Enter(tower, a);
  Enter(tower, m);
  // The two lookups differ: the first weighs skill against links already held, so m wins by 3 to
  // 2, while the second finds a, the one that holds a link.
  EXPECT_EQ(find_link_operator(tower), m);
  EXPECT_EQ(find_linking_operator(tower), a);
  // A person passed instead of a building is its own operator.
  EXPECT_EQ(find_link_operator(a), a);
  m->remotecount = 3;  // no more links for m
  EXPECT_EQ(find_link_operator(tower), a);
  EXPECT_EQ(find_link_operator(nullptr), nullptr);
}

// A number is returned only when the side has exactly one match. No teleport and two teleports
// both give 0, so the second one turns the answer back to 0.
TEST_F(WorldServices, SingleTeleportAndExitPlacer) {
  Definitions.def_buildings.types[4].kind = 34;
  EXPECT_EQ(single_teleport_of_side(1), 0);
  auto* t = AddObject<TQMBuilding>(kKindBuilding, 10, 6);
  t->druh = 4;
  t->side = 1;
  t->placed = 1;
  EXPECT_EQ(single_teleport_of_side(1), t->cislo);
  auto* t2 = AddObject<TQMBuilding>(kKindBuilding, 12, 8);
  t2->druh = 4;
  t2->side = 1;
  t2->placed = 1;
  EXPECT_EQ(single_teleport_of_side(1), 0);
  TQMHuman* placer = Person(4);
  placer->nation = 3;
  placer->placed = 1;
  EXPECT_EQ(single_exit_placer_of_side(1), placer->cislo);
  EXPECT_EQ(single_exit_placer_of_side(2), 0);
}

// The healer link lasts while the doctor is at work on the patient, either by activity and action
// target or by a task. The lookup also changes state: when it answers false here, it has cleared
// the patient's healer.
TEST_F(WorldServices, HealerIsKeptOnlyWhileHealing) {
  TQMHuman* patient = Person(1);
  TQMHuman* doctor = Person(4);
  patient->health = 400;
  patient->healer = doctor;
  doctor->activity = 14;
  doctor->action_target = patient;
  EXPECT_TRUE(has_healer(patient));
  patient->health = 600;
  EXPECT_FALSE(has_healer(patient));
  EXPECT_EQ(patient->healer.get(), nullptr);
  // The patient still has health 600 and the doctor's activity is unchanged, so it is the task
  // aimed at the patient that makes the answer true this time.
  TQMTask heal;
  heal.code = 'l';
  heal.target = patient;
  doctor->tasks = &heal;
  patient->healer = doctor;
  EXPECT_TRUE(has_healer(patient));
  // The task is a local variable, so it is unlinked before it goes out of scope and the teardown
  // resets the objects.
  doctor->tasks = nullptr;
}

TEST_F(WorldServices, OwnVehicleNearby) {
  TQMHuman* p = Person(1, 1, 8, 6);
  auto* v = AddObject<TQMVehicle>(kKindVehicle, 12, 6);
  v->control = 1;
  v->health = 1000;
  // The person remembers the vehicle by its number in mode_y, with -1 in mode_x. At x = 12 the
  // vehicle is four hexes away and counts as near.
  p->mode_x = -1;
  p->mode_y = v->cislo;
  EXPECT_TRUE(own_vehicle_nearby(p));
  v->x = 14;  // six hexes away
  EXPECT_FALSE(own_vehicle_nearby(p));
  v->x = 12;
  // Back at the near distance, the vehicle is refused only because it now has a driver.
  v->driver = Person(1);
  EXPECT_FALSE(own_vehicle_nearby(p));
}

TEST_F(WorldServices, GrassAroundAHexAndExitArea) {
  const TPoint c = hex_to_node(8, 6);
  // The amount is in the low four bits and the picture frame above them. The hex's own node gives
  // 12 and the neighbouring node 2, so the sum is 14.
  map::Node(c.x, c.y).grass_amount = 0x34;  // picture frame 3, amount 4
  map::Node(c.x + HexDirCol[0], c.y + HexDirRow[0]).grass_amount = 2;
  EXPECT_EQ(grass_around_hex(8, 6), 3 * 4 + 2);
  // A hex outside the map gives 0.
  EXPECT_EQ(grass_around_hex(-5, 6), 0);
  EXPECT_TRUE(exit_area_free(8, 6, 1));     // (13, 6) and its ring are open ground
  EXPECT_FALSE(exit_area_free(8, 6, 0));    // five rows up is the map's edge
  auto* b = AddObject<TQMBuilding>(kKindBuilding, 14, 7);
  // (14, 7) touches (13, 6), so one taken hex in the ring is enough to refuse the area although
  // its centre is free.
  map::Hex(14, 7).occupant = b;
  EXPECT_FALSE(exit_area_free(8, 6, 1));
}

// The switches are indexed by side, and the test turns them on one by one, so each expectation
// depends on those set before it.
TEST_F(WorldServices, WithdrawTests) {
  TQMHuman* soldier = Person(1);
  TQMHuman* mechanic = Person(3);
  TQMHuman* enemy = Person(1, 2);
  for (TQMHuman* p : {soldier, mechanic}) {
    p->health = 400;
    // The attacker is kept as an object number, from which its side can be looked up.
    p->hit_by = enemy->cislo;
  }
  EXPECT_FALSE(should_withdraw(soldier));
  WorldState.run_away_non_combat[1] = 1;
  EXPECT_FALSE(should_withdraw(soldier));
  // The non-combat switch covers the mechanic but not the soldier, who needs the switch for the
  // wounded.
  EXPECT_TRUE(should_withdraw(mechanic));
  WorldState.run_away_wounded[1] = 1;
  EXPECT_TRUE(should_withdraw(soldier));
  // Health 400 is low enough to withdraw and 501 is not.
  soldier->health = 501;
  EXPECT_FALSE(should_withdraw(soldier));
  soldier->health = 400;
  soldier->hit_by = mechanic->cislo;  // hit by its own side
  EXPECT_FALSE(should_withdraw(soldier));
  soldier->hit_by = enemy->cislo;
  foundation::GameTables.PlayerSide = 2;  // single player: only the player's side withdraws
  EXPECT_FALSE(should_withdraw(soldier));
  foundation::GameTables.multiplayer_flag = 1;
  EXPECT_TRUE(should_withdraw(soldier));
  foundation::GameTables.multiplayer_flag = 0;
  foundation::GameTables.PlayerSide = 1;
  auto* v = AddObject<TQMVehicle>(kKindVehicle, 10, 6);
  v->side = 1;
  v->health = 300;
  v->hit_by = enemy->cislo;
  // Both switches for people are still on for side 1, yet the vehicle stays until its own switch
  // is set.
  EXPECT_FALSE(should_withdraw(v));
  WorldState.run_away_vehicles[1] = 1;
  EXPECT_TRUE(should_withdraw(v));
  v->chassis = 31;
  EXPECT_FALSE(should_withdraw(v));
}

// An amount of 50 is kept whole while 51 is cut, so 51 leaves less than 50 does: 25 in slots 1 and
// 3, 10 in slot 2. Slot 4 keeps its 7.
TEST_F(WorldServices, SpilledResourcesAreReduced) {
  struct Case {
    TResourceAmounts in, out;
  };
  const Case cases[] = {
      {{0, 50, 50, 50, 7}, {0, 50, 50, 50, 7}},
      {{0, 51, 51, 51, 7}, {0, 25, 10, 25, 7}},
      {{0, 1000, 2000, 100, 0}, {0, 300, 110, 50, 0}},
  };
  for (const Case& c : cases) {
    TResourceAmounts a = c.in;
    reduce_spilled_resources(a);
    EXPECT_EQ(a, c.out);
  }
}

// The landed crates of the arrival list within the radius of a hex.
std::vector<PQMUnit> CratesNear(int32_t x, int32_t y, int32_t radius) {
  std::vector<PQMUnit> crates;
  for (PQMUnit c : WorldState.ArrivalList) {
    // The radius is inclusive, so 0 finds the crates on the hex itself.
    if (c->kind == kKindCrate && hex_distance(x, y, c->x, c->y) <= radius) crates.push_back(c);
  }
  return crates;
}

TEST_F(WorldServices, DroppingCargoAsCrates) {
  auto* v = AddObject<TQMVehicle>(kKindVehicle, 10, 6, 0, 3);
  v->cargo[2] = 25;
  v->cargo_total = 25;
  v->weapon = 0;
  // Cargo leaves in whole crates of 10: 25 gives two crates and a rest of 5. Both are held by one
  // crate object, with the number in stav1.
  drop_cargo(v);
  // Two crates of oil behind the vehicle, 5 oil left on board.
  EXPECT_EQ(v->cargo[2], 5);
  const PQMUnit crate = map::Hex(10, 8).occupant;
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->kind, kKindCrate);
  EXPECT_EQ(crate->CrateType, 2);
  EXPECT_EQ(crate->stav1, 2);
  // A person puts its one crate ahead of it; onto a crate of its kind it adds one.
  TQMHuman* p = Person(2, 1, 9, 8);
  // From (9, 8), direction 1 faces (10, 8), where the oil crate stands, so the person's 10 units
  // raise its count from 2 to 3.
  p->dir = 1;
  p->cargo_kind = 2;
  p->cargo_amount = 10;
  drop_cargo(p);
  EXPECT_EQ(crate->stav1, 3);
  EXPECT_EQ(p->cargo_kind, 0);
  EXPECT_EQ(p->cargo_amount, 0);
  // The artefact of a destroyed carrier lands where crates may be created.
  drop_artifact_crate(12, 8, 2);
  ASSERT_NE(map::Hex(12, 8).occupant, nullptr);
  EXPECT_EQ(map::Hex(12, 8).occupant->CrateType, 4);
  // The count is of crate objects and not of stav1, so it shows whether another object was made on
  // the taken hex.
  const size_t before = CratesNear(10, 8, 0).size();
  drop_artifact_crate(10, 8, 1);  // taken by the oil crates
  EXPECT_EQ(CratesNear(10, 8, 0).size(), before);
}

// Whole tens become crates and the rest stays in the amounts: 25 leaves 5 and 12 leaves 2. That is
// three crates but only two objects, because the two of type 1 share one.
TEST_F(WorldServices, SpillingResources) {
  TResourceAmounts a{0, 25, 0, 12, 0};
  spill_resources(a, 10, 6, 2);
  EXPECT_EQ(a[1], 5);
  EXPECT_EQ(a[3], 2);
  const std::vector<PQMUnit> crates = CratesNear(10, 6, 2);
  ASSERT_EQ(crates.size(), 2u);
  int32_t crates_of_cans = 0;
  for (PQMUnit c : crates) crates_of_cans += c->CrateType == 1 ? c->stav1 : 0;
  EXPECT_EQ(crates_of_cans, 2);
}

}  // namespace
