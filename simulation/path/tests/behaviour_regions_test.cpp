// The behaviour searches read the objects around the unit through the regions of
// the object table; they must answer exactly as a walk over the whole table does:
// the same goals, the same job, the same flight and depot, the same draws. Worlds
// of people, vehicles and buildings of three sides change between the rounds as
// the code changes them (moves on the grid, objects leaving the table and new ones
// taking free numbers, positions written by hand and filed at a tick's start), and
// every search runs once through the regions and once over the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "simulation/activities.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/path/behaviour_goals.h"
#include "simulation/path/path_module.h"
#include "simulation/path/path_search.h"
#include "simulation/path/search_work.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

constexpr int32_t kColumns = 80, kRows = 40;

// Everything a behaviour search leaves behind that the world or the task
// interpreter reads afterwards.
struct TAnswer {
  int32_t goalsSet = 0, bestOwnValue = 0, directAttack = 0, directBest = 0, targetX = 0, targetY = 0;
  char foundCode = 0;
  PQMUnit foundObject = nullptr, directTarget = nullptr, returned = nullptr;
  int32_t hitBy = 0, hitTick = 0;
  std::vector<uint8_t> goals;  // every hex's person goal and vehicle goals by heading
  std::array<int32_t, foundation::kRandomStreamCount + 1> streams{};
  bool operator==(const TAnswer&) const = default;
};

enum class TSearchKind { person, vehicle, unload, flee };

class BehaviourRegions : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    map::FreeCurrentMap();
    map::CreateMap(kColumns, kRows);
    RebuildMovementData();
    SetMutual(1, 2, 2);
    SetMutual(2, 3, 2);
    SetMutual(1, 3, 1);
  }
  void TearDown() override {
    WorldState.ObjectRegions.whole_table_beyond = TObjectRegions().whole_table_beyond;
    WorldState.run_away_wounded.fill(0);
    WorldState.run_away_non_combat.fill(0);
    engine::ResetEngineParts({"path search"});
    RulesFixture::TearDown();
  }
  static TSearchWork& work() { return PathSearch.work; }

  // A free hex of the map.
  TPoint FreeHex() {
    for (;;) {
      const int32_t y = std::uniform_int_distribution<int32_t>(1, kRows - 2)(rng_);
      const int32_t x = std::uniform_int_distribution<int32_t>(y / 2 + 1, y / 2 + kColumns - 2)(rng_);
      if (hex_free_for_object(x, y)) return {x, y};
    }
  }
  int32_t Roll(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

  // A new object of a random kind, side and state at a free hex.
  void AddRandomObject() {
    const TPoint h = FreeHex();
    const int32_t side = Roll(1, 3);
    PQMUnit o = nullptr;
    switch (Roll(0, 5)) {
      case 0: case 1: {
        static constexpr std::array<int32_t, 4> kClasses{kClassSoldier, kClassEngineer, kClassMechanic, kClassScientist};
        TQMHuman* p = Person(kClasses[static_cast<size_t>(Roll(0, 3))], side, h.x, h.y);
        p->attack_type = kAttackRifleShot;
        p->attack_range = static_cast<uint8_t>(Roll(0, 1) * 6);
        p->attack_values = {0, 10, 10, 10};
        p->aktivniutok = 1;
        p->cargo_kind = Roll(0, 3);
        o = p;
        break;
      }
      case 2: case 3:
        o = Vehicle(kControlManual, Roll(0, 1) ? rules_test::kCannon : rules_test::kCargoBay, side, h.x, h.y);
        o->attack_range = static_cast<uint8_t>(Roll(0, 1) * 8);
        break;
      default: {
        TQMBuilding* b = Building(Roll(0, 1) ? rules_test::kDepot : rules_test::kFactory, side, h.x, h.y);
        if (Roll(0, 3) == 0) b->activity = act_construction;
        o = b;
        break;
      }
    }
    o->health = Roll(0, 4) == 0 ? 1000 : Roll(100, 999);
    o->unsuitable.fill(-1);
    for (uint8_t& s : o->seen) s = static_cast<uint8_t>(Roll(0, 3) != 0);
    o->plan_flag = Roll(0, 1) != 0;
  }

  // The world changes as the code changes it.
  void ChangeWorld() {
    std::vector<PQMUnit> objects;
    for_each_table_object([&](PQMUnit o) { objects.push_back(o); });
    for (const PQMUnit o : objects) {
      switch (Roll(0, 9)) {
        case 0: case 1: {  // a step or a jump on the grid
          RemoveFromGrid(o, false);
          const TPoint h = Roll(0, 1) ? FreeHex() : hex_step(o->x, o->y, Roll(0, 5));
          if (!hex_out_of_map(h.x, h.y) && hex_free_for_object(h.x, h.y)) {
            o->x = h.x;
            o->y = h.y;
          }
          Place_unit(o, false);
          break;
        }
        case 2: {  // off the map for a while, its position written by hand
          RemoveFromGrid(o, false);
          const TPoint h = FreeHex();
          o->x = h.x;
          o->y = h.y;
          o->placed = static_cast<uint8_t>(Roll(0, 1));
          if (o->placed) map::Hex(h.x, h.y).occupant = o;
          break;
        }
        case 3:  // gone: its number becomes free for a newcomer
          if (Roll(0, 2) == 0) {
            RemoveFromGrid(o, false);
            leave_object(o);
            free_object_record(o);
          }
          break;
        default:
          break;
      }
    }
    for (int32_t n = 1; n <= WorldState.ObjectTableCount && Roll(0, 3) != 0; ++n) {
      if (WorldState.ObjectTable[static_cast<size_t>(n)] != nullptr) continue;
      const TPoint h = FreeHex();
      TQMHuman* p = static_cast<TQMHuman*>(new_object_record(kKindPerson));
      enter_object(p, n);
      p->x = h.x;
      p->y = h.y;
      p->side = static_cast<uint8_t>(Roll(1, 3));
      p->class_ = kClassSoldier;
      p->nation = 1;
      p->footprint = 1;
      p->health = Roll(100, 1000);
      p->maxhealth = 1000;
      p->attack_range = 6;
      p->unsuitable.fill(-1);
      p->seen.fill(1);
      p->placed = 1;
      Place_unit(p, false);
    }
    for (int32_t i = Roll(0, 6); i > 0; --i) AddRandomObject();
    // What was written by hand is filed at the next tick's start.
    WorldState.ObjectRegions.refile_all();
  }

  // One search with its inputs set as the preparers set them.
  TAnswer Run(TSearchKind kind, PQMUnit unit, int32_t radius, bool whole_table) {
    WorldState.ObjectRegions.whole_table_beyond = whole_table ? -1 : TObjectRegions().whole_table_beyond;
    engine::ResetEngineParts({"path search"});
    TSearchWork& w = work();
    w.jobRadius = radius;
    w.attackReach = radius + 6;
    w.foundCode = ' ';
    w.foundObject = nullptr;
    // What the behaviour preparers set before calling the depot and flight searches.
    w.goalsSet = 0;
    w.bestOwnValue = 1000;
    w.directAttack = 0;
    w.directBest = 1000;
    w.directTarget = nullptr;
    w.targetX = w.targetY = 0;
    const int32_t hit_by = unit->hit_by, hit_tick = unit->hit_tick;
    foundation::RandomState.RandomStreams = streams_before_;
    TAnswer a;
    switch (kind) {
      case TSearchKind::person: PersonBehaviourGoals(w, unit); break;
      case TSearchKind::vehicle: VehicleBehaviourGoals(w, unit, false); break;
      case TSearchKind::unload: a.returned = UnloadSearch(w, unit, nullptr); break;
      case TSearchKind::flee: FleeFromEnemies(w, unit, object_by_number(unit->hit_by), unit->x - 3, unit->y); break;
    }
    a.goalsSet = w.goalsSet;
    a.bestOwnValue = w.bestOwnValue;
    a.directAttack = w.directAttack;
    a.directBest = w.directBest;
    a.targetX = w.targetX;
    a.targetY = w.targetY;
    a.foundCode = w.foundCode;
    a.foundObject = w.foundObject.get();
    a.directTarget = w.directTarget.get();
    a.hitBy = unit->hit_by;
    a.hitTick = unit->hit_tick;
    for (int32_t y = 0; y < kRows; ++y) {
      for (int32_t x = 0; x < kColumns + kRows / 2; ++x) {
        a.goals.push_back(w.human_goal(x, y));
        for (int32_t h = 0; h <= 6; ++h) a.goals.push_back(w.vehicle_goal(x, y, h));
      }
    }
    a.streams = foundation::RandomState.RandomStreams;
    unit->hit_by = hit_by;
    unit->hit_tick = hit_tick;
    return a;
  }

  std::mt19937 rng_;
  // The random streams every search of a pair starts from.
  decltype(foundation::RandomState.RandomStreams) streams_before_{};
};

TEST_F(BehaviourRegions, EverySearchAnswersAsTheWholeTableWalkOnChangingWorlds) {
  constexpr int32_t kWorlds = 3, kRounds = 5, kSearchesPerRound = 12;
  int32_t searches_with_goals = 0;
  for (int32_t world = 0; world < kWorlds; ++world) {
    // A new world: the objects and the map that pointed at them both go.
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(kColumns, kRows);
    RebuildMovementData();
    rng_.seed(static_cast<uint32_t>(1234 + world));
    for (int32_t i = 0; i < 150; ++i) AddRandomObject();
    for (int32_t round = 0; round < kRounds; ++round) {
      WorldState.run_away_wounded.fill(static_cast<uint8_t>(round % 2));
      std::vector<PQMUnit> units;
      for_each_table_object([&](PQMUnit o) {
        if (o->kind != kKindBuilding) units.push_back(o);
      });
      for (int32_t s = 0; s < kSearchesPerRound && !units.empty(); ++s) {
        const PQMUnit unit = units[static_cast<size_t>(Roll(0, static_cast<int32_t>(units.size()) - 1))];
        ClearTasks(unit);
        Task(unit, "~^/"[Roll(0, 2)]);
        // Under fire from some object now and then, for the flights.
        unit->hit_by = Roll(0, 2) == 0 ? Roll(1, WorldState.ObjectTableCount) : 0;
        unit->hit_tick = unit->hit_by != 0 ? 1 : 0;
        const TSearchKind kind = Roll(0, 2) == 0 ? (Roll(0, 1) ? TSearchKind::unload : TSearchKind::flee)
                                 : unit->kind == kKindPerson ? TSearchKind::person
                                                             : TSearchKind::vehicle;
        const int32_t radius = Roll(2, 26);
        streams_before_ = foundation::RandomState.RandomStreams;
        const TAnswer regions = Run(kind, unit, radius, false);
        const TAnswer whole = Run(kind, unit, radius, true);
        EXPECT_TRUE(regions == whole) << "world " << world << " round " << round << " unit " << unit->cislo
                                      << " search " << static_cast<int>(kind) << " radius " << radius << ": found '"
                                      << regions.foundCode << "' against '" << whole.foundCode << "'";
        searches_with_goals += whole.goalsSet != 0 ? 1 : 0;
      }
      ChangeWorld();
    }
  }
  // The worlds give the searches something to find.
  EXPECT_GE(searches_with_goals, kWorlds * kRounds * kSearchesPerRound / 4);
}

TEST_F(BehaviourRegions, AnObjectEnteredAndMovedByHandIsFoundAtItsNewHex) {
  TQMHuman* searcher = Person(kClassSoldier, 1, 12, 10);
  searcher->attack_type = kAttackRifleShot;
  searcher->attack_range = 6;
  searcher->attack_values = {0, 10, 10, 10};
  searcher->aktivniutok = 1;
  searcher->unsuitable.fill(-1);
  Task(searcher, '~');
  // Entered far off in another region; then moved next to the searcher.
  TQMHuman* enemy = Person(kClassSoldier, 2, 70, 35);
  enemy->seen.fill(1);
  enemy->unsuitable.fill(-1);
  const auto found = [&] {
    engine::ResetEngineParts({"path search"});
    work().jobRadius = 20;
    work().attackReach = 26;
    PersonBehaviourGoals(work(), searcher);
    return work().foundCode == 'A' && work().foundObject.get() == enemy;
  };
  EXPECT_FALSE(found());
  const struct {
    const char* how;
    int32_t x, y;
    bool by_grid;  // moved as the code moves it, else its position written by hand
  } moves[] = {{"onto the grid next to it", 22, 10, true},
               {"by hand, filed at the tick's start", 14, 12, false},
               {"back far off on the grid", 70, 35, true}};
  for (const auto& m : moves) {
    RemoveFromGrid(enemy, false);
    enemy->x = m.x;
    enemy->y = m.y;
    if (m.by_grid) {
      Place_unit(enemy, false);
    } else {
      map::Hex(m.x, m.y).occupant = enemy;
      WorldState.ObjectRegions.refile_all();
    }
    enemy->seen.fill(1);  // placing counts the sight at its hex: the test map has none
    EXPECT_EQ(WorldState.ObjectRegions.filed_region(enemy->cislo), TObjectRegions::region_of(m.x, m.y)) << m.how;
    EXPECT_EQ(found(), hex_distance(m.x, m.y, searcher->x, searcher->y) <= 26) << m.how;
  }
  // Gone from the table: in no region; a newcomer under its number is filed anew.
  const int32_t number = enemy->cislo;
  RemoveFromGrid(enemy, false);
  leave_object(enemy);
  free_object_record(enemy);
  EXPECT_EQ(WorldState.ObjectRegions.filed_region(number), -1);
  TQMHuman* newcomer = static_cast<TQMHuman*>(new_object_record(kKindPerson));
  newcomer->x = 15;
  newcomer->y = 11;
  enter_object(newcomer, number);
  EXPECT_EQ(WorldState.ObjectRegions.filed_region(number), TObjectRegions::region_of(15, 11));
}

// A search hands out its region's objects in ascending number whatever the order
// they were filed in, and the objects of the regions a box touches, merged in
// ascending number.
TEST_F(BehaviourRegions, ASearchHandsOutTheObjectsOfItsBoxInAscendingNumber) {
  std::vector<int16_t> expected;
  for (const int32_t n : {9, 3, 14, 1, 7}) {
    PQMUnit o = new_object_record(kKindPerson);
    o->x = 8 + n % 10;  // regions of columns 8..15 and 16..23
    o->y = n % 2 == 0 ? 4 : 12;
    enter_object(o, n);
    expected.push_back(static_cast<int16_t>(n));
  }
  std::sort(expected.begin(), expected.end());
  std::vector<int16_t> got;
  WorldState.ObjectRegions.numbers_near(16, 8, 8, got);
  EXPECT_EQ(got, expected);
  // Far outside the grid of regions: filed at its edge and still found there.
  PQMUnit far = new_object_record(kKindPerson);
  far->x = 5000;
  far->y = -40;
  enter_object(far, 20);
  WorldState.ObjectRegions.numbers_near(5000, -40, 1, got);
  EXPECT_EQ(got, std::vector<int16_t>{20});
}

}  // namespace
