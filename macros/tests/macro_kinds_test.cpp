// Each kind of macro at work on a small map: the registry that sees and forgets
// enemies, the attack that ranks its targets, the patrol that walks to stale
// hexes, the move along waypoints with its boarding, the base that builds,
// repairs and researches.
#include "macros/tests/macro_test_support.h"

#include "macros/attack_macro.h"
#include "macros/base_macro.h"
#include "macros/move_macro.h"
#include "macros/patrol_macro.h"
#include "macros/registry_macro.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/task_nodes.h"

namespace macros_test {
namespace {

using KindsTest = MacroFixture;

// Moves an object to another hex of the small map.
void Put(PQMUnit o, int32_t x, int32_t y) {
  map::Hex(o->x, o->y).occupant = nullptr;
  o->x = x;
  o->y = y;
  map::Hex(x, y).occupant = o;
}

TEST_F(KindsTest, ARegistryKeepsAnAttackerOfAProtectedUnitForThreeScans) {
  SetMutual(1, 3, 2);
  TQMHuman* guard = Person(1, 1, 3, 3);
  TQMHuman* enemy = Person(1, 3, 6, 3);
  enemy->fire_target = guard;
  const int32_t registry =
      McRegistryCreate(1, ListOf({KeyAndList(kRegUnitsToProtect, {guard->cislo}), duza::TDuzaVar::Int(kRegIgnoreFog)}));
  const TMcRegistry& r = *McRegistryOf(registry);
  Tick();  // the first tick scans
  EXPECT_EQ(r.registered, std::vector<int32_t>({enemy->cislo}));
  enemy->fire_target = nullptr;  // stops attacking
  std::vector<size_t> counts;
  for (int32_t scan = 0; scan < 3; ++scan) {
    Tick(34);
    EXPECT_EQ(r.countdown, 35);
    Tick();
    counts.push_back(r.registered.size());
  }
  EXPECT_EQ(counts, std::vector<size_t>({1, 1, 0}));  // 105 ticks: three scans in all
  const std::string changed = "[32," + std::to_string(registry) + ",";
  EXPECT_EQ(Events().find(changed + "1,"), 1u);
  EXPECT_NE(Events().find(changed + "0,0]"), std::string::npos);
}

TEST_F(KindsTest, ARegistryWithFogSeesOnlyWhatItsSideSees) {
  SetMutual(1, 3, 2);
  TQMHuman* enemy = Person(1, 3, 6, 3);
  const int32_t registry = McRegistryCreate(1, ListOf({KeyAndList(kRegAreaToGuard, {6, 3, 2})}));
  Tick();
  EXPECT_TRUE(McRegistryOf(registry)->registered.empty());
  enemy->seen[static_cast<size_t>(sight_slot_of(1))] = 1;
  McRegistryChangeOptions(registry, ListOf({KeyAndList(kRegRefreshTime, {1})}));
  McRegistryOf(registry)->countdown = 1;
  Tick();
  EXPECT_EQ(McRegistryOf(registry)->registered, std::vector<int32_t>({enemy->cislo}));
}

TEST_F(KindsTest, AnAttackRanksItsTargetsSendsItsFightersAndEndsWhenNothingIsLeft) {
  SetMutual(1, 3, 2);
  TQMHuman* fighter = Person(1, 1, 2, 8);
  TQMHuman* wounded = Person(1, 1, 2, 10);
  wounded->health = 400;
  Task(wounded, 'M', nullptr, 15, 10);
  TQMHuman* armed = Person(1, 3, 10, 8);
  armed->importance = 50;
  TQMBuilding* depot = Building(rules_test::kDepot, 3, 11, 10);
  const int32_t registry = McRegistryCreate(
      1, ListOf({KeyAndList(kRegAreaToGuard, {10, 9, 3}), duza::TDuzaVar::Int(kRegIgnoreFog),
                 duza::TDuzaVar::Int(kRegBuildings)}));
  const int32_t attack = McAttackCreate(3, registry, IntList({fighter->cislo, wounded->cislo}),
                                       Lists({{kOptRetreatLivesPeople, 500}}));
  ASSERT_GT(attack, 0);
  Task(wounded, 'M', nullptr, 15, 10);
  Tick();
  // The depot cannot attack: it is the reference of rank 100; the armed person
  // ranks below it, plus a fifth of its importance.
  EXPECT_EQ(depot->unsuitable[1], 100);
  EXPECT_GE(armed->unsuitable[1], 10);
  EXPECT_LT(armed->unsuitable[1], 100 + 10);
  ASSERT_NE(fighter->tasks, nullptr);
  EXPECT_EQ(fighter->tasks->code, 'a');
  EXPECT_EQ(fighter->tasks->x, armed->x);  // the first registered target
  EXPECT_EQ(wounded->tasks, nullptr);  // no retreat place: it stands
  EXPECT_EQ(McSlot(McSlotOf(attack)).attack->first_phase, 0);
  // Peace with the other side: at the next scan nothing is registered and the
  // attack ends, its ranks reset.
  SetMutual(1, 3, 0);
  Tick(35);
  EXPECT_FALSE(McExists(attack));
  EXPECT_EQ(depot->unsuitable[1], -1);
  EXPECT_NE(Events().find(Event(kEventMcAttackDone, registry, 2)), std::string::npos) << Events();
  EXPECT_EQ(fighter->mc_commands, 0);
}

TEST_F(KindsTest, AnAttackInItsFirstPhaseRoamsTheGuardedPlace) {
  TQMHuman* fighter = Person(1, 1, 2, 8);
  const int32_t registry = McRegistryCreate(1, ListOf({KeyAndList(kRegAreaToGuard, {12, 8, 2})}));
  const int32_t attack = McAttackCreate(3, registry, IntList({fighter->cislo}), IntList({}));
  for (int32_t scan = 0; scan < 3; ++scan) {
    Tick();
    ASSERT_NE(fighter->tasks, nullptr);
    EXPECT_EQ(fighter->tasks->code, 'a');
    EXPECT_LE(hex_distance(fighter->tasks->x, fighter->tasks->y, 12, 8), 2);
    ClearTasks(fighter);
    Tick(34);
  }
  EXPECT_TRUE(McExists(attack));  // never ends while nothing was registered
}

TEST_F(KindsTest, APatrolWalksToHexesOfItsPlaceAndReportsEnemies) {
  SetMutual(1, 3, 2);
  TQMHuman* walker = Person(1, 1, 2, 2);
  const int32_t registry =
      McRegistryCreate(1, ListOf({KeyAndList(kRegAreaToGuard, {10, 8, 2}), duza::TDuzaVar::Int(kRegIgnoreFog)}));
  const int32_t patrol = McPatrolCreate(2, registry, IntList({walker->cislo}), IntList({kOptPatrolAggressive}));
  const TMcPatrolMap& map = *McSlot(McSlotOf(patrol)).patrol->map;
  EXPECT_EQ(map.width * map.height > 0, true);
  Tick();
  ASSERT_NE(walker->tasks, nullptr);
  EXPECT_EQ(walker->tasks->code, 'a');
  EXPECT_LE(hex_distance(walker->tasks->x, walker->tasks->y, 10, 8), 2);
  // Unseen hexes grow stale by one each action tick.
  EXPECT_EQ(*std::max_element(map.bytes.begin(), map.bytes.end()), 2);
  ClearTasks(walker);
  TQMHuman* enemy = Person(1, 3, 10, 8);
  Tick(35);
  EXPECT_EQ(walker->tasks, nullptr);  // no orders while an enemy is registered
  EXPECT_NE(Events().find(Event(kEventMcPatrolSeesEnemy, registry, enemy->cislo)), std::string::npos);
}

TEST_F(KindsTest, AGroupMovesAlongItsWaypointsAndLeavesOneByOne) {
  TQMHuman* a = Person(1, 2, 2, 2);
  const int32_t move = McMoveCreate(1, IntList({a->cislo}), Lists({{6, 2}, {14, 2}}), IntList({}));
  const TMcSlot& slot = McSlot(McSlotOf(move));
  Tick();
  ASSERT_NE(a->tasks, nullptr);
  EXPECT_EQ(a->tasks->code, 'M');
  EXPECT_EQ(a->tasks->x, 6);
  Put(a, 5, 2);  // a person counts as arrived within 3 hexes
  Tick();
  EXPECT_EQ(slot.member_states[0].state, kMoveAtWaypoint);
  Tick();
  EXPECT_EQ(slot.member_states[0].waypoint, 2);
  // The halt at the waypoint stands first; the move to the next one follows it.
  ASSERT_NE(a->tasks, nullptr);
  EXPECT_EQ(a->tasks->code, '4');
  ASSERT_NE(a->tasks->next, nullptr);
  EXPECT_EQ(a->tasks->next->x, 14);
  Put(a, 13, 2);
  Tick();
  EXPECT_EQ(slot.member_states[0].state, kMoveAtLast);
  Tick();
  EXPECT_EQ(a->mc_commands, 0);  // finished and released
  Tick();
  EXPECT_FALSE(McExists(move));
  EXPECT_EQ(Events(), "[" + Event(kEventMcDone, move, kMcDoneNoPeople) + "]");
}

TEST_F(KindsTest, AMoveWithoutWaypointsEndsAtOnce) {
  TQMHuman* a = Person(1, 2, 2, 2);
  const int32_t move = McMoveCreate(1, IntList({a->cislo}), IntList({}), IntList({}));
  Tick();
  EXPECT_EQ(Events(), "[" + Event(kEventMcDone, move, kMcDoneNormal) + "]");
  EXPECT_EQ(a->mc_commands, 0);
}

TEST_F(KindsTest, ABlockedMemberBoardsAnEmptyVehicleInTheWay) {
  TQMHuman* a = Person(1, 2, 2, 2);
  TQMVehicle* empty = Vehicle(kManualControl, rules_test::kCannon, 0, 3, 2);
  const int32_t move = McMoveCreate(1, IntList({a->cislo}), Lists({{12, 2}}), IntList({}));
  McMoveBlocked(move, a, empty);
  ASSERT_NE(a->tasks, nullptr);
  EXPECT_EQ(a->tasks->code, 'E');
  EXPECT_EQ(a->tasks->target.get(), empty);
  const TMcSlot& slot = McSlot(McSlotOf(move));
  ASSERT_EQ(slot.units.size(), 2u);
  EXPECT_EQ(slot.units[1].get(), empty);
  EXPECT_EQ(empty->mc_commands, 0);  // its number is not changed by boarding
  // With mc_move_dontcapture nothing happens.
  const int32_t careful = McMoveCreate(2, IntList({a->cislo}), Lists({{12, 2}}), Lists({{kMoveDontCapture, 1}}));
  ClearTasks(a);
  McMoveBlocked(careful, a, empty);
  EXPECT_EQ(a->tasks, nullptr);
}

TEST_F(KindsTest, ABaseBuildsOnAFreeSiteAndRepairsWithTwoBuilders) {
  TQMHuman* e1 = Person(kClassEngineer, 1, 2, 2);
  TQMHuman* e2 = Person(kClassEngineer, 1, 3, 2);
  TQMHuman* e3 = Person(kClassEngineer, 1, 4, 2);
  const int32_t base =
      McBaseCreate(1, IntList({e1->cislo, e2->cislo, e3->cislo}), Lists({{kBuildingDepot, 10, 10, -1}}), IntList({}),
                   IntList({}));
  Tick();
  ASSERT_NE(e1->tasks, nullptr);
  EXPECT_EQ(e1->tasks->code, 'B');
  EXPECT_EQ(e1->tasks->x, 10);
  EXPECT_EQ(e1->tasks->param1, rules_test::kDepot);
  EXPECT_EQ(e1->tasks->param2, session::SessionValues.current_tick % 6);
  EXPECT_EQ(e2->tasks, nullptr);
  Close_mc(base);
  // A depot standing there with 999 lives: two builders repair it.
  TQMBuilding* depot = Building(rules_test::kDepot, 1, 10, 10);
  depot->health = 999;
  McBaseCreate(1, IntList({e1->cislo, e2->cislo, e3->cislo}), Lists({{kBuildingDepot, 10, 10, -1}}), IntList({}),
               IntList({}));
  Tick();
  for (TQMHuman* e : {e1, e2}) {
    ASSERT_NE(e->tasks, nullptr);
    EXPECT_EQ(e->tasks->code, 'o');
    EXPECT_EQ(e->tasks->target.get(), depot);
  }
  EXPECT_EQ(e3->tasks, nullptr);
  // Whole again: nothing is left to do and the macro ends.
  depot->health = 1000;
  const int32_t number = e1->mc_commands;
  McSlot(McSlotOf(number)).jobs.clear();
  Tick();
  EXPECT_FALSE(McExists(number));
  EXPECT_NE(Events().find(Event(kEventMcDone, number, kMcDoneNormal)), std::string::npos);
}

TEST_F(KindsTest, ABaseResearchesInTheLaboratoryOfItsOrders) {
  constexpr int32_t kTech = 7;
  tdeftech& tech = Definitions.def_techs.techs[kTech];
  const tdeftech saved = tech;
  tech.lab = kBuildingLabBasic;
  tech.requires_ = {};
  RulesState.tech_states[kTech][1].enabled = 1;
  TQMBuilding* lab = Building(rules_test::kLab, 1, 10, 10);
  TQMHuman* scientist = Person(kClassScientist, 1, 2, 2);
  McBaseCreate(1, IntList({scientist->cislo}), Lists({{kBuildingLab, 10, 10, -1}}), IntList({kTech}), IntList({}));
  Tick();
  ASSERT_NE(lab->tasks, nullptr);
  EXPECT_EQ(lab->tasks->code, 'i');
  EXPECT_EQ(lab->tasks->param1, kTech);
  Tick();
  ASSERT_NE(scientist->tasks, nullptr);
  EXPECT_EQ(scientist->tasks->code, 'e');
  EXPECT_EQ(scientist->tasks->target.get(), lab);
  tech = saved;
}

}  // namespace
}  // namespace macros_test
