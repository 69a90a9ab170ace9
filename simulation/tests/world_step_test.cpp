// The world step: credits, the side status table, arrivals, the round-robin
// object pass, the weapon pass and the vehicle fuel step. The step runs the
// world's own modules on a small map; the order of its object pass and the lines
// it decodes are read from its trace.
#include "engine/engine_modules.h"
#include "simulation/world_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_switches.h"
#include "simulation/objects/object_table.h"
#include "simulation/task_list.h"
#include "session/synchronised/session_values.h"

using namespace simulation;

namespace {

class WorldStep : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "definitions", "world rules"});
    reset_world_links();
    ResetWorldStep();
    map::FreeCurrentMap();
    map::CreateMap(40, 30);
    session::SessionValues.current_tick = 100;
    foundation::GameTables.PlayerSide = 1;
    RulesLocal.trace.on = true;
  }
  void TearDown() override {
    engine::ResetEngineParts({"world objects", "world rules"});
    reset_world_links();
    map::FreeCurrentMap();
    session::SessionValues.current_tick = 0;
    foundation::GameTables.PlayerSide = 0;
    foundation::GameTables.multiplayer_flag = 0;
  }

  const std::vector<int32_t>& Stepped() const { return RulesLocal.trace.stepped; }

  // An object of the kind with the number, able and on the map at a hex of its
  // own (numbers up to 300 fit the map).
  template <class T = TQMUnit>
  static T* Add(uint8_t kind, int32_t number, uint8_t side = 1) {
    PQMUnit o = new_object_record(kind);
    enter_object(o, number);
    o->side = side;
    o->health = o->maxhealth = 1000;
    o->footprint = 1;
    o->x = 2 + 2 * (number % 15);
    o->y = 2 + 2 * (number / 15 % 13);
    o->placed = 1;
    return static_cast<T*>(o);
  }
};

TEST_F(WorldStep, CreditsAreRefilledWithACarryOfAtMostOneRefill) {
  const struct {
    int32_t before, after;
  } cases[] = {{35000, 40000}, {-5000, 15000}, {0, 20000}, {20000, 40000}, {-30000, -10000}};
  for (const auto& c : cases) {
    RulesState.SearchCredits = c.before;
    StepWorld();
    EXPECT_EQ(RulesState.SearchCredits, c.after) << c.before;
  }
  RulesState.SearchCredits = 1234;
  RulesState.round_robin_start = 9;
  ResetWorldStep();
  EXPECT_EQ(RulesState.SearchCredits, 0);
  EXPECT_EQ(RulesState.round_robin_start, 1);
}

// Object 9 would walk while the tick's credits are spent: its path search is
// refused, and the next pass starts with it.
TEST_F(WorldStep, ThePassStartsWhereItStoppedForTheFirstRefusedObject) {
  for (int32_t n = 1; n <= 10; ++n) Add(kKindPerson, n);
  WorldState.ObjectTable[4]->placed = 0;  // unplaced objects are not stepped
  TQMTask* walk = PushTask(WorldState.ObjectTable[9], true);
  ASSERT_NE(walk, nullptr);
  walk->code = 'M';
  walk->x = 30;
  walk->y = 20;
  RulesState.round_robin_start = 7;
  RulesState.SearchCredits = -3 * kCreditRefill;  // still in debt after the refill
  StepWorld();
  EXPECT_EQ(Stepped(), (std::vector<int32_t>{7, 8, 9, 10, 1, 2, 3, 5, 6}));
  EXPECT_EQ(RulesState.round_robin_start, 9);
  RulesLocal.trace.stepped.clear();
  while (WorldState.ObjectTable[9]->tasks != nullptr)  // nobody refused: the start stays
    RemoveTask(WorldState.ObjectTable[9], WorldState.ObjectTable[9]->tasks);
  StepWorld();
  EXPECT_EQ(Stepped().front(), 9);
  EXPECT_EQ(RulesState.round_robin_start, 9);
  EXPECT_EQ(round_robin_object(1, 7, 10), 7);
  EXPECT_EQ(round_robin_object(5, 7, 10), 1);
}

// With moves under way or not (the pass then fetches ahead for movers, or not),
// the same objects in the same order; the pass clears the mark for its steps.
TEST_F(WorldStep, ThePassVisitsTheRoundInTheOrderOfTheFormula) {
  const struct {
    int32_t count, start;
  } cases[] = {{1, 1}, {5, 1}, {5, 5}, {5, 9}, {40, 3}, {40, 40}, {40, 77}, {90, 1}, {90, 57}, {90, 200}};
  for (const auto& c : cases) {
    for (const bool under_way : {false, true}) {
      // A fresh map with the fresh table: the last case's steps left its objects on hexes.
      engine::ResetEngineParts({"world objects"});
      map::FreeCurrentMap();
      map::CreateMap(40, 30);
      for (int32_t n = 1; n <= c.count; ++n) {
        const PQMUnit o = Add(kKindPerson, n);
        // Every third one past half of its step: the pass's look-ahead takes it for a completing mover.
        if (n % 3 == 0) {
          o->moving = true;
          o->activity = 2;
          o->activity_duration = 8;
          o->faze = 5;
          o->sight = 6;
        }
      }
      if (c.count > 2) WorldState.ObjectTable[2]->placed = 0;
      std::vector<int32_t> expected;
      for (int32_t i = 1; i <= c.count; ++i) {
        const int32_t n = round_robin_object(i, c.start, c.count);
        if (WorldState.ObjectTable[static_cast<size_t>(n)]->placed) expected.push_back(n);
      }
      RulesLocal.trace.stepped.clear();
      RulesState.round_robin_start = c.start;
      RulesLocal.moves_under_way = under_way;
      StepWorld();
      EXPECT_EQ(Stepped(), expected) << c.count << " from " << c.start << (under_way ? " with movers" : "");
      // A world without movers: the pass clears the mark, and no step sets it.
      if (c.count < 3) {
        EXPECT_FALSE(RulesLocal.moves_under_way);
      }
    }
  }
}

// Positions written by hand and a slot emptied by hand are filed by the step as a
// refile of the whole table files them.
TEST_F(WorldStep, TheStepFilesTheTableAsARefileOfTheWholeTable) {
  for (int32_t n = 1; n <= 70; ++n) {
    PQMUnit o = Add(kKindPerson, n);
    o->placed = n % 4 != 0;  // unplaced objects are filed as well
    o->x = (n * 37) % 300;
    o->y = (n * 53) % 200;
    WorldState.ObjectRegions.file(o);
  }
  const struct {
    int32_t number, x, y;
  } moves[] = {{1, 2, 3}, {5, 290, 190}, {8, -40, 7}, {13, 5000, 9000}, {21, 64, 64}, {34, 63, 63}, {55, 8, 0}};
  for (const auto& m : moves) {
    WorldState.ObjectTable[static_cast<size_t>(m.number)]->x = m.x;
    WorldState.ObjectTable[static_cast<size_t>(m.number)]->y = m.y;
  }
  const PQMUnit emptied = WorldState.ObjectTable[40];
  WorldState.ObjectTable[40] = nullptr;
  TObjectRegions expected = WorldState.ObjectRegions;
  expected.refile_all();
  StepWorld();
  for (int32_t n = 1; n <= kMaxObjects; ++n)
    ASSERT_EQ(WorldState.ObjectRegions.filed_region(n), expected.filed_region(n)) << n;
  std::vector<int16_t> got, want;
  for (const auto& m : moves) {
    for (const int32_t radius : {0, 9, 40}) {
      WorldState.ObjectRegions.numbers_near(m.x, m.y, radius, got);
      expected.numbers_near(m.x, m.y, radius, want);
      EXPECT_EQ(got, want) << m.number << " within " << radius;
    }
  }
  EXPECT_EQ(WorldState.ObjectRegions.filed_region(40), -1);
  EXPECT_EQ(WorldState.ObjectRegions.filed_region(13), TObjectRegions::region_of(5000, 9000));
  WorldState.ObjectTable[40] = emptied;
}

TEST_F(WorldStep, NoObjectIsSteppedDuringAnInGameSequence) {
  Add(kKindPerson, 1);
  SimulationObjectsHooks.in_game_on = [] { return true; };
  StepWorld();
  EXPECT_TRUE(Stepped().empty());
}

TEST_F(WorldStep, SideStatusCountsAndFlags) {
  Definitions.def_buildings.types[3].kind = 33;  // a computer-controlled turret
  Definitions.def_buildings.types[4].kind = 3;   // a factory
  Definitions.def_buildings.types[5].kind = 6;   // a laboratory
  Definitions.def_buildings.types[6].kind = 15;  // its module
  auto* turret = Add<TQMBuilding>(kKindBuilding, 1, 2);
  turret->druh = 3;
  turret->activity = 18;  // it cannot act, and it still counts
  auto* factory = Add<TQMBuilding>(kKindBuilding, 2, 2);
  factory->druh = 4;
  factory->activity = 23;
  factory->faze = 3;
  factory->activity_duration = 10;
  factory->construct = {1, 1, 2, 0};  // a remote-controlled vehicle in production
  auto* lab = Add<TQMBuilding>(kKindBuilding, 3, 2);
  lab->druh = 5;
  lab->module1 = 6;
  auto* sniper = Add<TQMHuman>(kKindPerson, 4, 2);
  sniper->class_ = 5;
  sniper->nation = 3;
  sniper->selected = 1;
  auto* changing = Add<TQMHuman>(kKindPerson, 5, 2);
  changing->activity = 22;
  changing->inside_param = 9;
  changing->unitmode = true;
  changing->selected = 1;
  auto* computer = Add<TQMVehicle>(kKindVehicle, 6, 2);
  computer->control = 3;
  computer->weapon = 1;
  StepWorld();
  const TSideStatus& s = RulesState.SideStatus[2];
  EXPECT_EQ(s.computer_count, 2);  // the turret and the vehicle
  EXPECT_EQ(s.remote_count, 1);
  EXPECT_EQ(s.special_class_count, 2);
  EXPECT_TRUE(s.has_factory);
  EXPECT_TRUE(s.has_module15);
  EXPECT_FALSE(s.has_module12);
  EXPECT_TRUE(s.nations_present[3]);
  EXPECT_TRUE(s.selected_guarding);
  EXPECT_TRUE(s.selected_free);
  EXPECT_EQ(RulesState.SideStatus[1].computer_count, 0);
}

TEST_F(WorldStep, ASideListsItsFirstFiftyDoubleLasers) {
  for (int32_t n = 1; n <= 51; ++n) Add<TQMVehicle>(kKindVehicle, n, 3)->weapon = kWeaponDoubleLaser;
  StepWorld();
  EXPECT_TRUE(RulesState.double_lasers_present);
  EXPECT_EQ(RulesState.SideStatus[3].doublelaser_count, 50);
  EXPECT_EQ(RulesState.SideStatus[3].doublelasers[1].get(), WorldState.ObjectTable[1]);
  EXPECT_EQ(RulesState.SideStatus[3].doublelasers[50].get(), WorldState.ObjectTable[50]);
}

// The first crate is due where no hex of the map lies within the dispersal: it
// cannot land and is destroyed; the second lands a tick later.
TEST_F(WorldStep, AnArrivalThatCannotLandIsDestroyed) {
  PQMUnit crate = new_object_record(kKindCrate);
  enter_object(crate, -1);
  crate->footprint = 1;
  crate->x = crate->y = -50;
  crate->arrival_tick = session::SessionValues.current_tick + Definitions.game_constants.materialization_delay;
  const TObjectRef lost = crate;
  PQMUnit later = new_object_record(kKindCrate);
  enter_object(later, -1);
  later->footprint = 1;
  later->x = 10;
  later->y = 10;
  later->arrival_tick =
      session::SessionValues.current_tick + Definitions.game_constants.materialization_delay + 1;  // not yet due
  std::vector<bool> shown;
  SimulationObjectsHooks.start_materialization = [&](int32_t, int32_t, bool visible) { shown.push_back(visible); };
  StepWorld();
  EXPECT_EQ(lost.get(), nullptr) << "destroyed";
  ASSERT_FALSE(WorldState.ArrivalList.empty());
  EXPECT_EQ(WorldState.ArrivalList.front(), later);
  EXPECT_FALSE(later->placed);
  EXPECT_TRUE(shown.empty());

  // The next tick the other one lands, with the materialization effect shown
  // when the fog is off.
  ++session::SessionValues.current_tick;
  SimulationObjectsHooks.fog_off = [] { return true; };
  StepWorld();
  EXPECT_TRUE(later->placed);
  EXPECT_EQ(shown, (std::vector<bool>{true}));
  EXPECT_TRUE(RulesLocal.LocalArrivalView.arrivals_visible);
}

TEST_F(WorldStep, DueCommandsComeFromTheQueueOrTheTickStream) {
  const std::vector<std::string>& decoded = RulesLocal.trace.decoded;
  std::vector<std::string> queue{"100>M 1 2 3", "100+A 4"};
  SimulationObjectsHooks.pop_due_command_line = [&](std::string& line) {
    if (queue.empty()) return false;
    line = queue.front();
    queue.erase(queue.begin());
    return true;
  };
  ExecuteDueCommands();
  EXPECT_EQ(decoded, (std::vector<std::string>{"100>M 1 2 3", "100+A 4"}));

  // The tick stream's lines reach the decoder with their senders.
  RulesLocal.trace.decoded.clear();
  std::vector<std::pair<std::string, int32_t>> stream{{"", 1}, {"101>S 1", 3}, {"", 2}};
  foundation::GameTables.multiplayer_flag = 1;
  SimulationObjectsHooks.fetch_tick_order_line = [&](std::string& line, int32_t& player, int32_t& side) {
    if (stream.empty()) return false;
    line = stream.front().first;
    player = stream.front().second;
    side = player % 2 + 1;
    stream.erase(stream.begin());
    return true;
  };
  ExecuteDueCommands();
  foundation::GameTables.multiplayer_flag = 0;
  EXPECT_EQ(decoded, (std::vector<std::string>{"101>S 1 from 3/2"}));  // empty lines skipped
}

TEST_F(WorldStep, SolarVehiclesRechargeEveryFourthTickUpToTheirTank) {
  auto* v = Add<TQMVehicle>(kKindVehicle, 4);
  v->motor = 2;
  v->fuel_max = 10000;
  v->fuel = 9995;
  session::SessionValues.current_tick = 100;  // (100 + 4) mod 4 = 0
  VehicleFuelStep(v);
  EXPECT_EQ(v->fuel, 10000);

  v->fuel = 500;
  v->out_of_fuel = true;
  WorldState.solar_recharge = 70.0;  // the solar factor and addend of the scripts
  WorldState.solar_recharge_amount = 5;
  VehicleFuelStep(v);
  WorldState.solar_recharge = 1.0;
  WorldState.solar_recharge_amount = 0;
  EXPECT_EQ(v->fuel, 1205);
  EXPECT_FALSE(v->out_of_fuel);
  ++session::SessionValues.current_tick;  // not its tick
  VehicleFuelStep(v);
  EXPECT_EQ(v->fuel, 1205);
}

TEST_F(WorldStep, RunningOutOfFuelWhileMoving) {
  auto* v = Add<TQMVehicle>(kKindVehicle, 1);
  v->motor = 1;
  v->fuel_max = 100000;
  v->fuel = 3;
  v->activity = 2;
  v->speed = 50;
  // A combustion engine burns 5 a tick at every level of the upgrade.
  Definitions.def_upgrades.upgrades[kUpgradeCombustionFuel].values = {5, 5, 5, 5};
  std::vector<std::u16string> hints;
  SimulationObjectsHooks.add_hint = [&](const std::u16string& text, int32_t ms, int32_t, int32_t, int32_t) {
    hints.push_back(text);
    EXPECT_EQ(ms, 30000);
  };
  std::vector<int32_t> barks;
  SimulationObjectsHooks.unit_exclamation = [&](int32_t type, PQMUnit, int32_t kind, bool, char) {
    barks.push_back(type * 100 + kind);
  };
  VehicleFuelStep(v);
  EXPECT_EQ(v->fuel, 0);  // never below 0
  EXPECT_TRUE(v->out_of_fuel);
  EXPECT_EQ(v->speed, 0) << "the stats were brought up to date";
  EXPECT_EQ(hints.size(), 1u);
  EXPECT_EQ(barks, (std::vector<int32_t>{933}));
  v->activity = 0;  // standing still uses no fuel and barks nothing
  VehicleFuelStep(v);
  EXPECT_EQ(barks.size(), 1u);
}

// A stunned person may not attack, nobody attacks during an in-game sequence:
// their targets are cleared; an object the pass skips keeps its target.
TEST_F(WorldStep, TheWeaponPassClearsTheTargetsOfThoseThatMayNotFire) {
  auto* a = Add<TQMHuman>(kKindPerson, 1);
  auto* b = Add<TQMHuman>(kKindPerson, 2);
  a->stun = 5;
  a->fire_target = b;
  StepWorld();
  EXPECT_EQ(a->fire_target.get(), nullptr);
  a->stun = 0;
  a->fire_target = b;
  b->fire_target = a;
  b->step_disabled = true;  // skipped by the pass: keeps its target
  SimulationObjectsHooks.in_game_on = [] { return true; };
  StepWorld();
  EXPECT_EQ(a->fire_target.get(), nullptr);
  EXPECT_EQ(b->fire_target.get(), a);
}

}  // namespace
