// The whole-world clear leaves the world a fresh one: after a world with every
// kind of object, links between them, a base, charges, deposits, corpses, dodge
// requests and objects waiting to arrive is cleared and its map made again, the
// digest and the tables are those of a world that never held anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "simulation/hex_marks.h"
#include "simulation/dodge_requests.h"
#include "simulation/bases.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"

namespace simulation {
namespace {

// What a world holds outside the grid, as counts and flags.
struct TTables {
  int32_t table_count, placed_mask_words, arrivals, env, specs, flags, corpses, bases, pools;
  bool base_per_depot, pool_per_base;
  int32_t current_object, deferred;
  friend bool operator==(const TTables&, const TTables&) = default;
};

TTables Tables() {
  int32_t mask_words = 0;
  for (const uint64_t w : WorldState.ObjectTableMask) mask_words += w != 0;
  int32_t arrivals = 0, corpses = 0;
  for ([[maybe_unused]] const PQMUnit o : WorldState.ArrivalList) ++arrivals;
  for ([[maybe_unused]] const TCorpse* c : RulesState.CorpseList) ++corpses;
  return {WorldState.ObjectTableCount, mask_words, arrivals, WorldState.SimulationEntryCount, WorldState.specs_count,
          WorldState.BattleFlagCount, corpses, BasesState.base_count, BasesState.pool_count,
          BasesState.base_per_depot, BasesState.pool_per_base, RulesState.current_object,
          RulesState.deferred_destruction};
}

class WorldClearTest : public world_test::WorldFixture {
 protected:
  // The digest with the random streams at their start (making objects draws).
  static uint64_t Digest() {
    foundation::InitRandomStreams(1);
    return WorldStateDigest();
  }

  // A world with something of everything the clear has to take away.
  static void FillWorld() {
    TQMHuman* walker = Person(4, 4);
    TQMHuman* blocker = Person(5, 4, 2);
    TQMVehicle* vehicle = Vehicle(10, 6, 2);
    TQMHuman* driver = Person(10, 6, 1, false);
    driver->inside = vehicle;
    vehicle->driver = driver;
    TQMBuilding* depot = Building(16, 12);
    FoundBase(depot);
    BasesState.base_per_depot = false;
    TQMBuilding* site = Building(22, 12, 0, 2);
    site->mason = walker;
    Crate(8, 16);
    Tree(12, 16);
    Tree(20, 10, 2);
    ASSERT_TRUE(AddSpec(25, 20, kSpecOil, -1));
    PlantCharge(walker);
    add_battle_flag(2, 20, 8);
    corpse_of_person(blocker);
    // The walker asks the blocker to step aside; the blocker serves it.
    TDodgeRequest* ask = NewDodgeRequest(walker);
    blocker->plnena_zadost = ask;
    ask->servers = 1;
    // A request whose owner is gone, kept alive by its server.
    TDodgeRequest* orphan = NewDodgeRequest(vehicle);
    driver->plnena_zadost = orphan;
    orphan->servers = 1;
    FreeDodgeRequest(orphan, false);
    // A person waiting to arrive.
    thumancreate r;
    r.head = {-1, false, "", 0, 0, 0, 1, 1, 1000};
    r.class_ = 1;
    create_human(r, false);
    RulesState.current_object = 3;
    RulesState.deferred_destruction = 2;
  }
};

TEST_F(WorldClearTest, AClearedWorldIsAFreshOne) {
  const uint64_t fresh = Digest();
  const TTables fresh_tables = Tables();
  const std::vector<world_test::CellState> fresh_grid = Grid();
  FillWorld();
  ASSERT_FALSE(HasFatalFailure());
  const TTables filled = Tables();
  ASSERT_GT(filled.bases, 0);
  ASSERT_GT(filled.arrivals, 0);
  ASSERT_GT(filled.specs, 1);
  ASSERT_NE(Digest(), fresh);

  ClearWorld();
  EXPECT_EQ(map::MapModel.CurrentMap, nullptr);
  map::CreateMap(kWidth, kHeight);
  ResetHexBorderKinds();
  EXPECT_EQ(Tables(), fresh_tables);
  EXPECT_EQ(Digest(), fresh);
  EXPECT_EQ(Grid(), fresh_grid);
  for (const PQMUnit o : WorldState.ObjectTable) EXPECT_EQ(o, nullptr);
}

// Serials go on after a clear, so a reference kept across it names nothing.
TEST_F(WorldClearTest, AReferenceKeptAcrossTheClearNamesNothing) {
  const TObjectRef kept = Person(4, 4);
  ClearWorld();
  map::CreateMap(kWidth, kHeight);
  const PQMUnit next = Person(4, 4);
  EXPECT_EQ(next->cislo, 1);
  EXPECT_EQ(kept.get(), nullptr);
}

}  // namespace
}  // namespace simulation
