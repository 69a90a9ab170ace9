// The game state of the demo mission under way, written, read and written again
// in each form of the file: the second and the third writing are the same bytes
// (the first may differ: some keywords are dropped by design), and the world read
// back has the digest of the world written. The sides' bases are at work in the
// first minutes: their state read back as written all along, and their work
// done: a building built, a vehicle made and a technology researched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "session/game_state_file.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/upgrades.h"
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

// What the bases hold: power plants standing whole, and the vehicles their
// factories make (side 1 buggies with a cargo bay, side 2 crawlers with an
// autocannon).
struct TBaseWork {
  int32_t power_plants[3] = {};
  int32_t vehicles[3] = {};
};

TBaseWork CountBaseWork() {
  TBaseWork work;
  simulation::for_each_table_object([&work](simulation::PQMUnit o) {
    if (o->side < 1 || o->side > 2 || o->placed == 0) return;
    if (simulation::building_kind_of(o) == simulation::kBuildingSiberitePower && o->activity != 18)
      ++work.power_plants[o->side];
    if (const simulation::TQMVehicle* v = simulation::vehicle_part(o)) {
      if ((o->side == 1 && v->chassis == 1 && v->weapon == 12) || (o->side == 2 && v->chassis == 3 && v->weapon == 4))
        ++work.vehicles[o->side];
    }
  });
  return work;
}

// Written and read back every 100 ticks for the first three minutes, the world
// goes on from what was read: the digest read back is the one written each time.
TEST_F(DemoStateFileTest, TheBasesAtWorkReadBackAsTheyWereWritten) {
  constexpr int32_t kResearched = 6;
  const TBaseWork start = CountBaseWork();
  const char* const forms[] = {"demo.txt", "demo.bin", "demo.bin2"};
  for (int32_t round = 0; SessionValues.current_tick < 6000; ++round) {
    ASSERT_EQ(tools::RunSessionTicks(100, nullptr, nullptr), 100) << "the mission ended at " << SessionValues.current_tick;
    const char* name = forms[round % 3];
    const uint64_t before = simulation::WorldStateDigest();
    RestoreGameState(CaptureGameState(name));
    ASSERT_EQ(simulation::WorldStateDigest(), before) << name << " at tick " << SessionValues.current_tick;
  }
  const TBaseWork done = CountBaseWork();
  for (const int32_t side : {1, 2}) {
    EXPECT_EQ(done.power_plants[side], start.power_plants[side] + 1) << "side " << side << " built no power plant";
    EXPECT_EQ(done.vehicles[side], start.vehicles[side] + 1) << "side " << side << " made no vehicle";
    EXPECT_TRUE(simulation::has_technology(side, kResearched)) << "side " << side << " researched nothing";
  }
}

}  // namespace
}  // namespace session
