// The statistics history's records against the world fixture: which sides get
// records, which record is filled and with what.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "session/statistics.h"
#include "simulation/bases.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/side_strength.h"
#include "simulation/tests/world_fixture.h"

namespace {

using namespace simulation;
using session::RecordSideHistory;
using session::Statistics;

// Each test starts and ends with the statistics history part reset, because the records live in a
// global that would carry over into the next test.
class SideHistory : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::ResetEngineParts({"statistics history"});
    foundation::GameTables.PlayerSide = 1;
  }
  void TearDown() override {
    engine::ResetEngineParts({"statistics history"});
    foundation::GameTables.PlayerSide = 0;
    WorldFixture::TearDown();
  }
  // Base b of the side with a pool holding the stock.
  static void GiveBase(int32_t b, int32_t side, int32_t cans, int32_t oil, int32_t siberium) {
    // The pool list owns the pool and the base keeps only a raw pointer to it, so the pool must
    // exist before the base is filled in. Pool b belongs to base b.
    BasesState.pools[static_cast<size_t>(b)] = std::make_unique<TResourcePool>();
    BasesState.pools[static_cast<size_t>(b)]->resources = {0, cans, oil, siberium};
    // Both counts are set to b instead of being raised by one, so bases have to be given in
    // ascending order from 1. Giving base 1 after base 2 would drop the count back to 1.
    BasesState.pool_count = b;
    BasesState.bases[static_cast<size_t>(b)] = {static_cast<uint8_t>(side), BasesState.pools[static_cast<size_t>(b)].get(), {}};
    BasesState.base_count = b;
  }
};

TEST_F(SideHistory, EachPeriodsRecordIsFilledWhenTheNextBegins) {
  Person(5, 5);
  Person(6, 5);
  Vehicle(10, 10, 1);
  Person(20, 20, 2);  // side 2 has no player: not in play
  GiveBase(1, 1, 100, 20, 3);
  GiveBase(2, 1, 32700, 5000, 0);  // together beyond the 16-bit field
  RecordSideHistory(true);
  for (const auto& list : Statistics.history) ASSERT_EQ(list.size(), 1u) << "every side gets its first record";
  RecordSideHistory(true);
  EXPECT_EQ(Statistics.history[1].size(), 1u) << "the initial call adds to empty lists only";

  RecordSideHistory(false);  // tick 350
  // The third person arrives between two period calls. The record closed by the first call keeps 2
  // people and the one closed by the second holds 3, which shows that a record is counted when it
  // closes.
  Person(7, 5);
  RecordSideHistory(false);  // tick 700
  const auto& own = Statistics.history[1];
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].people, 2);
  EXPECT_EQ(own[0].vehicles, 1);
  EXPECT_EQ(own[1].people, 3);
  // The stocks of both bases are added up: 100 + 32700 = 32800 is clamped to 32767, 20 + 5000
  // gives 5020 and 3 + 0 gives 3.
  EXPECT_EQ(own[1].resources, (std::array<int16_t, 3>{32767, 5020, 3})) << "saturated, never wrapped";
  EXPECT_EQ(own[2], session::tsidehistory{}) << "the newest stays empty until tick 1050";
  EXPECT_EQ(Statistics.history[2].size(), 1u);
  EXPECT_EQ(Statistics.history[2][0], session::tsidehistory{}) << "a side out of play is not counted";
}

TEST_F(SideHistory, EventsGoToTheNewestRecordAndTheWorldStepAsksThroughItsHook) {
  engine::StartEngineModule("statistics history");
  // Starting the module installs the hook and ending it takes the hook away, so the calls through
  // it must stay between the two.
  ASSERT_TRUE(SimulationObjectsHooks.record_side_history);
  SimulationObjectsHooks.record_side_history(true);
  SimulationObjectsHooks.record_side_history(false);
  // The event is filed under side 1 and keeps the 2 as its value. The initial call and one period
  // call have made two records by now, so it must land at index 1 and leave index 0 without
  // events.
  session::add_history_event(session::kEventLostPerson, 1, 2);
  ASSERT_EQ(Statistics.history[1].size(), 2u);
  EXPECT_TRUE(Statistics.history[1][0].events.empty());
  EXPECT_EQ(Statistics.history[1][1].events, (std::vector<session::THistoryEvent>{{session::kEventLostPerson, 2}}));
  engine::EndEngineModule("statistics history");
  EXPECT_FALSE(SimulationObjectsHooks.record_side_history);
}

}  // namespace

TEST_F(SideHistory, RecordsHoldTheSidesStrengths) {
  tdefattack& attack = Definitions.def_people.classes[1].attack[1];
  // The definitions are shared with other tests, so the attack entry is copied here and put back
  // once the strengths have been read.
  const tdefattack kept = attack;
  attack.eff = {0, 100, 0, 0};  // class strength 100 at level 0
  TQMHuman* p = Person(5, 5);
  p->class_ = 1;
  p->armour = 10;
  RecordSideHistory(true);
  RecordSideHistory(false);
  // The first period call fills record 0 and appends record 1, and this second one fills record 1,
  // the record compared below.
  RecordSideHistory(false);
  // Read while the changed attack is still in force, since the strength depends on it. Restoring
  // the entry first would compare the record with a different class strength.
  const simulation::TSideStrength now = simulation::side_strength(1);
  attack = kept;
  // Integer division at each step: 760000 / 256 = 2968, then 2968 / 200 = 14.
  EXPECT_EQ(now.people, 100 * 10 * 760 / 256 / 200);
  EXPECT_EQ(Statistics.history[1][1].people_strength, now.people);
  EXPECT_EQ(Statistics.history[1][1].vehicle_strength, now.vehicles);
  EXPECT_EQ(Statistics.history[1][1].building_strength, now.buildings);
}
