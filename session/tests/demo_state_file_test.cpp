// The game state of the demo mission under way, written, read and written again
// in each form of the file: the second and the third writing are the same bytes
// (the first may differ: some keywords are dropped by design), and the world read
// back has the digest of the world written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "session/game_state_file.h"
#include "session/session_flow.h"
#include "simulation/world_digest.h"
#include "tools/session_runner.h"

namespace session {
namespace {

class DemoStateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    StartMission("DemoValley");
    foundation::InitRandomStreams(12345);
    // A while under way: units walking, the scripts' state moved on.
    tools::RunSessionTicks(300, nullptr, nullptr);
  }
  void TearDown() override {
    tools::CloseSessionProgram();
    engine::ResetEngineModules();
  }
};

TEST_F(DemoStateFileTest, WriteReadWriteGivesTheSameSecondAndThirdFile) {
  for (const char* name : {"demo.txt", "demo.bin", "demo.bin2"}) {
    const uint64_t before = simulation::WorldStateDigest();
    const TGameStateImage first = CaptureGameState(name);
    RestoreGameState(first);
    EXPECT_EQ(simulation::WorldStateDigest(), before) << name;
    const TGameStateImage second = CaptureGameState(name);
    RestoreGameState(second);
    const TGameStateImage third = CaptureGameState(name);
    EXPECT_GT(second.bytes.size(), 1000u) << name;
    EXPECT_TRUE(third.bytes == second.bytes) << name;
    EXPECT_TRUE(third.nodes == second.nodes) << name;
    EXPECT_EQ(simulation::WorldStateDigest(), before) << name;
  }
}

}  // namespace
}  // namespace session
