// The command queue: due ticks from the text or the current tick, the head
// holding back later lines, the replay and multiplayer roads, and the world's
// due-command step draining what is due through the queue.
#include "engine/engine_modules.h"
#include "session/command_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_hooks.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/world_step.h"

namespace session {
namespace {

// Fixture that drives the queue by hand: a test pushes lines with QueueCommandLine, moves
// current_tick itself and reads back through Due or PopDueCommandLine. The queue, tick and hooks
// are globals, so both SetUp and TearDown reset state that would otherwise leak into the next
// test.
class CommandQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"command queue"});
    SessionValues.current_tick = 0;
  }
  void TearDown() override {
    engine::ResetEngineParts({"command queue"});
    SessionValues.current_tick = 0;
    SessionValues.multiplayer_game = false;
    // The hooks set below capture a test's local vector by reference, so they must be gone before
    // another test queues a line.
    SessionHooks.multiplayer = {};
  }
  // The lines popped at the current tick, in order.
  static std::vector<std::string> Due() {
    // Stops at the first pop that fails, so lines waiting behind a head that is not yet due are
    // not returned.
    std::vector<std::string> out;
    std::string line;
    while (PopDueCommandLine(line)) out.push_back(line);
    return out;
  }
};

TEST_F(CommandQueueTest, TheLeadingDigitsGiveTheDueTick) {
  const struct {
    const char* line;
    // Digits count only when another character ends them: "000120" alone gives 0. So does a number
    // too big for int32_t, such as 99999999999.
    int32_t tick;
  } cases[] = {{"000120>M0001:0005", 120}, {"1234567+S0001:0001", 1234567}, {"000120", 0},
               {">M0001:0005", 0},       {"", 0},                          {"99999999999>M", 0}};
  for (const auto& c : cases) EXPECT_EQ(leading_tick(c.line), c.tick) << c.line;
}

TEST_F(CommandQueueTest, AFutureHeadHoldsBackLinesAlreadyDue) {
  SessionValues.current_tick = 100;
  QueueCommandLine("000120>M first", true);
  QueueCommandLine("000101>M second", true);
  QueueCommandLine("000050>M third", true);
  // Through ticks 100 to 119 nothing comes out, although the third line was due at 50: only the
  // head's tick is looked at.
  for (int32_t tick = 100; tick < 120; ++tick) {
    SessionValues.current_tick = tick;
    EXPECT_TRUE(Due().empty()) << tick;
  }
  SessionValues.current_tick = 120;
  // Once the head is due all three leave in the order they were queued, not sorted by tick.
  EXPECT_EQ(Due(), (std::vector<std::string>{"000120>M first", "000101>M second", "000050>M third"}));
  EXPECT_TRUE(CommandQueueState.lines.empty());
}

TEST_F(CommandQueueTest, LinesNotDueFromTheirTextAreDueAtOnce) {
  SessionValues.current_tick = 500;
  QueueCommandLine("000900>S0001:0001", false);  // the text's tick is not read
  QueueCommandLine("000123", true);              // digits only: due at tick 0
  EXPECT_EQ(Due().size(), 2u);
}

TEST_F(CommandQueueTest, ALineKeeps255CharactersAndPopCutsToTheAskedLength) {
  QueueCommandLine(std::string(300, 'x'), false);
  QueueCommandLine("abcdef", false);
  std::string line;
  // The 300 characters were cut to kMaxCommandLine; the second pop's limit of 3 shortens only what
  // that call returns.
  ASSERT_TRUE(PopDueCommandLine(line));
  EXPECT_EQ(line.size(), kMaxCommandLine);
  ASSERT_TRUE(PopDueCommandLine(line, 3));
  EXPECT_EQ(line, "abc");
}

TEST_F(CommandQueueTest, ReplayPlaybackDropsEveryLineInEveryKindOfGame) {
  std::vector<std::string> sent;
  SessionHooks.multiplayer.send_order = [&](const std::string& l) {
    sent.push_back(l);
    return true;
  };
  CommandQueueState.replay_playback = true;
  // Without multiplayer a line would land in the local queue, with it in send_order; playback must
  // stop both, hence the two checks.
  for (bool multiplayer : {false, true}) {
    SessionValues.multiplayer_game = multiplayer;
    QueueCommandLine("000001>S0001:0001", false);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(CommandQueueState.lines.empty());
}

TEST_F(CommandQueueTest, MultiplayerHandsTheLineToTheNetwork) {
  std::vector<std::string> sent;
  SessionHooks.multiplayer.send_order = [&](const std::string& l) {
    sent.push_back(l);
    return true;
  };
  SessionValues.multiplayer_game = true;
  QueueCommandLine("000007>H0001:0003", true);
  EXPECT_EQ(sent, (std::vector<std::string>{"000007>H0001:0003"}));
  // The line went out whole and must not also wait locally, or it could run twice.
  EXPECT_TRUE(CommandQueueState.lines.empty());
}

TEST_F(CommandQueueTest, TheWorldsDueCommandStepDrainsTheQueue) {
  engine::StartEngineModule("command queue");
  const std::vector<std::string>& decoded = simulation::RulesLocal.trace.decoded;
  simulation::ResetRulesLocal();
  // Switched on after the reset, so that the reset cannot clear it again.
  simulation::RulesLocal.trace.on = true;
  SessionValues.current_tick = 10;
  QueueCommandLine("000010>M a", true);
  QueueCommandLine("000011>M b", true);
  simulation::ExecuteDueCommands();
  // At tick 10 only the first line is decoded; the trace accumulates, so the check at tick 11
  // lists both.
  EXPECT_EQ(decoded, (std::vector<std::string>{"000010>M a"}));
  SessionValues.current_tick = 11;
  simulation::ExecuteDueCommands();
  EXPECT_EQ(decoded, (std::vector<std::string>{"000010>M a", "000011>M b"}));
  simulation::ResetRulesLocal();
  engine::EndEngineModule("command queue");
}

}  // namespace
}  // namespace session
