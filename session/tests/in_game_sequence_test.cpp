// A mission script's in-game sequence holds the world: the demo mission started
// headless through the engine's own start, a script's InGameOn, then random
// orders for both sides; nobody moves until InGameOff.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/script_runner.h"
#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "session/session_flow.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "tools/session_runner.h"

namespace session {
namespace {

// Where every person and vehicle stands, in table order.
std::vector<int32_t> Places() {
  std::vector<int32_t> places;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    if (o->kind != simulation::kKindPerson && o->kind != simulation::kKindVehicle) return;
    places.push_back(o->x);
    places.push_back(o->y);
  });
  return places;
}

class InGameSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    StartMission("DemoValley");
    foundation::InitRandomStreams(12345);
  }
  void TearDown() override {
    tools::CloseSessionProgram();
    engine::ResetEngineModules();
  }
  // The mission's script gives way to one that runs the statements at its start.
  static void Script(const std::string& statements) {
    std::string error;
    ASSERT_TRUE(duza::DuzaCompileSources({{"Demo", "starting begin " + statements + " end;\n"}}, error)) << error;
  }
  // Runs ticks with random orders for sides 1 and 2.
  static void Run(int32_t ticks) {
    tools::TRandomOrders orders(7, 0);
    tools::RunSessionTicks(ticks, [&] { orders.Give(); }, nullptr);
  }
};

TEST_F(InGameSequence, TheWorldStandsStillUntilTheSequenceEnds) {
  Script("InGameOn;");
  tools::RunSessionTicks(1, nullptr, nullptr);
  ASSERT_TRUE(duza::DuzaBuiltinState.ingame_video);
  EXPECT_TRUE(simulation::in_game_sequence()) << "the engine's start left the sequence hook empty";
  const std::vector<int32_t> before = Places();
  ASSERT_FALSE(before.empty());
  Run(300);
  EXPECT_EQ(Places(), before) << "objects moved during the sequence";
  duza::DuzaBuiltinState.ingame_video = false;  // as InGameOff leaves it
  EXPECT_FALSE(simulation::in_game_sequence());
  Run(300);
  EXPECT_NE(Places(), before) << "the orders given after the sequence moved nobody";
}

TEST_F(InGameSequence, ADialogueIsSeenByTheWorld) {
  Script("DialogueOn;");
  tools::RunSessionTicks(1, nullptr, nullptr);
  EXPECT_TRUE(simulation::dialogue_on());
}

}  // namespace
}  // namespace session
