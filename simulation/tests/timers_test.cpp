// Charge timers and corpse ageing, tick by tick.
#include "engine/engine_modules.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/hex_marks.h"
#include "simulation/timers.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/world_tables.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Checks that charges count up one state a tick, wrap to zero and then go off, and that corpses
// age and leave their list. Charges sit in the numbered slots of WorldState.specs, and one that
// goes off gives up its slot and queues an impact of type 13. The tests step the timers by hand
// and read the slots, the impact list and the corpse list between steps. The slots and the corpse
// list are global, so TearDown clears both.
class TimersTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
    ClearSources();
  }
  void TearDown() override {
    ClearSources();
    while (!RulesState.CorpseList.empty()) remove_corpse(RulesState.CorpseList.front());
    // A hook left answering true would hold the clock still for later tests.
    SimulationObjectsHooks.dialogue_on = nullptr;
    engine::ResetEngineParts({"combat"});
    RulesFixture::TearDown();
  }
  // The kind is stored signed, so a state above 127 is held as a negative number: the cast turns a
  // stored -3 back into 253.
  static uint8_t state(int32_t n) { return static_cast<uint8_t>(WorldState.specs[static_cast<size_t>(n)].kind); }
  // One tick of the timers and the impacts.
  static void Tick() {
    step_charges();
    process_impacts();
    ++session::SessionValues.current_tick;
  }
};

TEST_F(TimersTest, ACountingChargeExplodesOneTickAfterTurningToZero) {
  TQMHuman* sapper = Person(1, 2, 3, 3, 2);
  sapper->charge = 0;
  PlantCharge(sapper);
  WorldState.specs[1].kind = static_cast<int8_t>(static_cast<uint8_t>(253));  // counting
  ASSERT_EQ(sapper->charge, 1);
  const int32_t start = session::SessionValues.current_tick;
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(state(1), 0);  // 254, 255, 0
  EXPECT_FALSE(impact_type_pending(13));
  // Only the charges step here: the tick is still start + 3, so a due tick of start + 4 lies one
  // ahead, and the impact stays in the list to be read.
  step_charges();
  EXPECT_EQ(WorldState.specs_count, 0);
  EXPECT_EQ(sapper->charge, 0);
  ASSERT_TRUE(impact_type_pending(13));
  const TImpact& r = impact_list().front();
  EXPECT_EQ(r.due, start + 4);
  EXPECT_EQ(r.attacker.get(), sapper);
  EXPECT_EQ((TPoint{r.x, r.y}), (TPoint{3, 3}));
  EXPECT_GT(r.values[1], 0);
}

TEST_F(TimersTest, ArmedChargesWaitAndADialogueStopsTheClock) {
  ASSERT_TRUE(AddArmedCharge(4, 4, 1));
  ASSERT_TRUE(AddCharge(5, 4, 1, 200));
  SimulationObjectsHooks.dialogue_on = [] { return true; };
  step_charges();
  // The counting charge holds slot 1 although it was added second; the armed one is in slot 2.
  EXPECT_EQ(state(1), 200);
  SimulationObjectsHooks.dialogue_on = nullptr;
  step_charges();
  EXPECT_EQ(state(1), 201);
  EXPECT_EQ(state(2), kChargeArmed);
}

TEST_F(TimersTest, TwoChargesReachingZeroTogetherExplodeOnTwoTicks) {
  ASSERT_TRUE(AddCharge(4, 4, 1, 255));
  ASSERT_TRUE(AddCharge(6, 4, 1, 255));
  ASSERT_TRUE(AddSpec(9, 9, 1, -1));  // a deposit behind them stops the walk
  step_charges();
  EXPECT_EQ(state(1), 0);
  EXPECT_EQ(state(2), 0);
  step_charges();
  EXPECT_EQ(WorldState.specs_count, 2);  // the second moved into the first slot and waits
  step_charges();
  EXPECT_EQ(WorldState.specs_count, 1);
  EXPECT_EQ(WorldState.specs[1].kind, 1);
  int32_t blasts = 0;
  for (const TImpact& r : impact_list()) blasts += r.type == 13 ? 1 : 0;
  EXPECT_EQ(blasts, 2);
}

TEST_F(TimersTest, CorpsesAgeOneATickAndTheOldestGoesOneATick) {
  for (int32_t age : {5, kCorpseLifetime - 1, kCorpseLifetime - 1}) {
    auto* c = new TCorpse;
    c->age = age;
    RulesState.CorpseList.push_front(c);
  }
  // From the front the ages are lifetime - 1, lifetime - 1 and 5, since push_front reverses the
  // order of the loop.
  age_corpses();
  // The first in the list reaching its lifetime goes; the walk stops there.
  ASSERT_EQ(std::distance(RulesState.CorpseList.begin(), RulesState.CorpseList.end()), 2);
  EXPECT_EQ(RulesState.CorpseList.front()->age, kCorpseLifetime - 1);
  age_corpses();
  ASSERT_EQ(std::distance(RulesState.CorpseList.begin(), RulesState.CorpseList.end()), 1);
  EXPECT_EQ(RulesState.CorpseList.front()->age, 5);  // behind a removed one, it waited both ticks
  age_corpses();
  EXPECT_EQ(RulesState.CorpseList.front()->age, 6);
}

}  // namespace
