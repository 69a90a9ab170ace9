// Walks on the demo map, tick by tick: a person and a vehicle of the demo scene
// get a move order as a command line, the world runs as a session runs it (due
// command lines decoded, then the world step), and the hexes each unit enters are
// recorded with the tick it entered them on.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"
#include "tools/demo_scene.h"

namespace {

using simulation::PQMUnit;

constexpr int32_t kSceneColumn = 40, kSceneRow = 22;
constexpr int32_t kMaxTicks = 1500;

struct TEntry {
  int32_t tick, x, y;
};

class DemoWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
    demo::PlaceDemoScene(kSceneColumn, kSceneRow, demo::kScenePeople | demo::kSceneVehicles);
    demo::RefreshDemoSight();
    foundation::InitRandomStreams(777);
    simulation::ResetWorldStep();
    session::SessionValues.current_tick = 0;
    simulation::SimulationObjectsHooks.pop_due_command_line = [this](std::string& line) {
      if (script_.empty()) return false;
      line = script_.front();
      script_.pop_front();
      return true;
    };
  }
  void TearDown() override {
    simulation::SimulationObjectsHooks.pop_due_command_line = nullptr;
    demo::CloseDemoWorld();
  }

  // The first placed object of the kind on side 1.
  static PQMUnit FirstOf(uint8_t kind) {
    for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
      const PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
      if (o != nullptr && o->kind == kind && o->side == 1 && o->placed) return o;
    }
    return nullptr;
  }

  // Orders the unit to (x, y) and runs until it stands there and has stopped or
  // the tick limit passes; the hexes it entered, the start hex first.
  std::vector<TEntry> Walk(PQMUnit unit, int32_t x, int32_t y) {
    char line[64];
    std::snprintf(line, sizeof line, "%06d>M0001 %04d to:%04d,%04d", 0, unit->cislo, x, y);
    script_.push_back(line);
    std::vector<TEntry> trace{{0, unit->x, unit->y}};
    for (int32_t i = 0; i < kMaxTicks; ++i) {
      simulation::ExecuteDueCommands();
      simulation::StepWorld();
      ++session::SessionValues.current_tick;
      if (unit->x != trace.back().x || unit->y != trace.back().y)
        trace.push_back({session::SessionValues.current_tick, unit->x, unit->y});
      if (unit->x == x && unit->y == y && unit->tasks == nullptr) break;
    }
    return trace;
  }

  // A trace is a walk: one hex at a time, at rising ticks, ending at the goal.
  static void ExpectWalkTo(const std::vector<TEntry>& trace, int32_t x, int32_t y, int32_t min_gap) {
    ASSERT_GE(trace.size(), 3u) << "the unit hardly moved";
    for (size_t i = 1; i < trace.size(); ++i) {
      const TEntry& a = trace[i - 1];
      const TEntry& b = trace[i];
      EXPECT_EQ(simulation::hex_distance(a.x, a.y, b.x, b.y), 1)
          << "jump from (" << a.x << "," << a.y << ") to (" << b.x << "," << b.y << ") at tick " << b.tick;
      if (i > 1) {
        EXPECT_GE(b.tick - a.tick, min_gap) << "entered (" << b.x << "," << b.y << ") too soon";
      }
    }
    EXPECT_EQ(trace.back().x, x);
    EXPECT_EQ(trace.back().y, y);
  }

  // One tick as a session runs it.
  static void Tick() {
    simulation::ExecuteDueCommands();
    simulation::StepWorld();
    ++session::SessionValues.current_tick;
  }

  std::deque<std::string> script_;
};

TEST_F(DemoWalkTest, PersonAndVehicleWalkHexByHexToTheirGoals) {
  const PQMUnit person = FirstOf(simulation::kKindPerson);
  const PQMUnit vehicle = FirstOf(simulation::kKindVehicle);
  ASSERT_NE(person, nullptr);
  ASSERT_NE(vehicle, nullptr);

  const int32_t px = person->x + 6, py = person->y + 2;
  const std::vector<TEntry> walk = Walk(person, px, py);
  ExpectWalkTo(walk, px, py, 2);
  // No hex is entered twice on a walk over open ground.
  for (size_t i = 0; i < walk.size(); ++i)
    for (size_t j = i + 1; j < walk.size(); ++j)
      EXPECT_FALSE(walk[i].x == walk[j].x && walk[i].y == walk[j].y) << "revisited (" << walk[i].x << "," << walk[i].y << ")";

  // North-east over the valley floor (the hexes beyond rise to a cliff).
  const int32_t vx = vehicle->x + 4, vy = vehicle->y - 4;
  ExpectWalkTo(Walk(vehicle, vx, vy), vx, vy, 2);
}

// The same order on the same world gives the same hexes on the same ticks.
TEST_F(DemoWalkTest, TheSameOrderGivesTheSameTrace) {
  const PQMUnit person = FirstOf(simulation::kKindPerson);
  ASSERT_NE(person, nullptr);
  const int32_t number = person->cislo, home_x = person->x, home_y = person->y;
  const std::vector<TEntry> first = Walk(person, home_x + 6, home_y + 2);

  TearDown();
  SetUp();
  const PQMUnit again = simulation::WorldState.ObjectTable[static_cast<size_t>(number)];
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->x, home_x);
  const std::vector<TEntry> second = Walk(again, home_x + 6, home_y + 2);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].tick, second[i].tick);
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
  }
}

}  // namespace

// The player's move order wins over the targets an idle unit searches for: with
// the scene's sides hostile and the game's default option that sends non-combat
// people away from fire, the idle people of both sides search for targets every
// 20 idle ticks; then a soldier and an engineer of the player's side are ordered
// to hexes a few steps away and each stands there in time.
TEST_F(DemoWalkTest, ThePlayersMoveOrderWinsOverTheBehaviourSearch) {
  demo::MakeSidesHostile(1, 2);
  foundation::GameTables.PlayerSide = 1;
  simulation::WorldState.run_away_non_combat[1] = 1;
  constexpr uint8_t kSoldier = 1, kEngineer = 2;
  constexpr int32_t kIdleTicks = 60, kWalkTicks = 400;
  const auto healthy_of_class = [](uint8_t klass) -> PQMUnit {
    for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
      const PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
      const simulation::TQMHuman* p = simulation::person_part(o);
      if (p != nullptr && p->side == 1 && p->placed && p->class_ == klass && p->health == p->maxhealth) return o;
    }
    return nullptr;
  };
  const PQMUnit soldier = healthy_of_class(kSoldier), engineer = healthy_of_class(kEngineer);
  ASSERT_NE(soldier, nullptr);
  ASSERT_NE(engineer, nullptr);
  // Sixty idle ticks: every free person has searched for targets twice.
  for (int32_t i = 0; i < kIdleTicks; ++i) Tick();

  struct TOrdered {
    PQMUnit unit;
    int32_t x, y, arrived;
  };
  std::vector<TOrdered> ordered = {{soldier, soldier->x - 3, soldier->y + 3, -1},
                                   {engineer, engineer->x - 2, engineer->y + 4, -1}};
  for (const TOrdered& u : ordered) {
    char line[64];
    std::snprintf(line, sizeof line, "%06d>M0001 %04d to:%04d,%04d", session::SessionValues.current_tick,
                  u.unit->cislo, u.x, u.y);
    script_.push_back(line);
  }
  for (int32_t i = 0; i < kWalkTicks; ++i) {
    Tick();
    for (TOrdered& u : ordered)
      if (u.arrived < 0 && u.unit->x == u.x && u.unit->y == u.y) u.arrived = i;
  }
  for (const TOrdered& u : ordered)
    EXPECT_GE(u.arrived, 0) << "person " << u.unit->cislo << " stands at " << u.unit->x << "," << u.unit->y
                            << " instead of " << u.x << "," << u.y;
}

// While the scene's hostile sides search for targets, flee and walk where they are
// ordered, every object that moved in a tick is handed out at its new hex by a
// search there at the tick's end, before the next tick files the table anew.
TEST_F(DemoWalkTest, EveryObjectMovedOnTheWalkIsHandedOutAtItsNewHex) {
  demo::MakeSidesHostile(1, 2);
  foundation::GameTables.PlayerSide = 1;
  simulation::WorldState.run_away_non_combat[1] = 1;
  const PQMUnit person = FirstOf(simulation::kKindPerson);
  const PQMUnit vehicle = FirstOf(simulation::kKindVehicle);
  ASSERT_NE(person, nullptr);
  ASSERT_NE(vehicle, nullptr);
  for (const auto& [unit, dx, dy] : {std::tuple{person, 6, 2}, std::tuple{vehicle, 4, -4}}) {
    char line[64];
    std::snprintf(line, sizeof line, "%06d>M0001 %04d to:%04d,%04d", 0, unit->cislo, unit->x + dx, unit->y + dy);
    script_.push_back(line);
  }
  constexpr int32_t kTicks = 300;
  std::vector<simulation::TPoint> before(simulation::kMaxObjects + 1);
  int32_t moves = 0;
  for (int32_t i = 0; i < kTicks; ++i) {
    simulation::for_each_table_object([&](PQMUnit o) { before[static_cast<size_t>(o->cislo)] = {o->x, o->y}; });
    Tick();
    simulation::for_each_table_object([&](PQMUnit o) {
      if (before[static_cast<size_t>(o->cislo)] == simulation::TPoint{o->x, o->y}) return;
      ++moves;
      bool handed_out = false;
      simulation::for_each_object_near(o->x, o->y, 0, [&](PQMUnit q) { handed_out |= q == o; });
      EXPECT_TRUE(handed_out) << "object " << o->cislo << " moved to " << o->x << "," << o->y << " on tick " << i;
    });
  }
  EXPECT_GE(moves, 20);
}
