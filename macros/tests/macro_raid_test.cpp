// The demo raid: the valley mission whose map holds the computer players'
// macros, run headless through the session's own tick. The macros read from the
// mission's map go to work (the band attacks what its registry sees, the base
// builds, the walkers arrive and go on patrolling), and a game saved in the
// middle of their work, loaded and continued gives the ticks of the unbroken run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "macros/macro_section.h"
#include "macros/macro_slots.h"
#include "session/game_state_file.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/world_digest.h"
#include "tools/session_runner.h"

namespace macros_test {
namespace {

using namespace macros;

class RaidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    // A profile of its own: ctest runs the save tests side by side in the one
    // demo folder, and a save writes through the profile's temp folder.
    foundation::GameTables.CurrentProfile = u"MacroRaid";
    session::StartMission("ValleyRaid");
    foundation::InitRandomStreams(4711);
  }
  void TearDown() override {
    tools::CloseSessionProgram();
    engine::ResetEngineModules();
  }
  // The kinds of the live macros, slot by slot.
  static std::vector<int32_t> LiveKinds() {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < Macros.used_count; ++i)
      if (McSlot(i).kind != kMcFree) kinds.push_back(McSlot(i).kind);
    return kinds;
  }
  // The macros' section as text: every number of every slot.
  static std::string SectionText() {
    session::savestream s;
    s.set_binary(false);
    s.sl_open_write_memory("macros.txt");
    WriteMacroCommands(s);
    s.sl_close_write();
    const std::vector<uint8_t> bytes = s.take_written();
    return std::string(bytes.begin(), bytes.end());
  }
  static void Run(int32_t ticks) {
    ASSERT_EQ(tools::RunSessionTicks(ticks, nullptr, nullptr), ticks)
        << "the mission ended at " << session::SessionValues.current_tick;
  }
};

TEST_F(RaidTest, TheMacrosOfTheMapGoToWork) {
  EXPECT_EQ(LiveKinds(), std::vector<int32_t>({kMcRegistry, kMcAttack, kMcWithdraw, kMcBase, kMcMove, kMcRegistry,
                                               kMcPatrol}));
  Run(1);
  // The band's registry saw the player's fight group: the attack left its
  // first phase and ranked its targets.
  const TMcSlot* attack = nullptr;
  for (const TMcSlot& slot : Macros.slots)
    if (slot.kind == kMcAttack) attack = &slot;
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->attack->first_phase, 0);
  EXPECT_FALSE(attack->attack->targets.empty());
  // The walkers arrive at the base and the move ends; the patrol, which
  // remembered them, takes them over.
  const auto moving = [] {
    for (const TMcSlot& slot : Macros.slots)
      if (slot.kind == kMcMove) return true;
    return false;
  };
  for (int32_t round = 0; round < 60 && moving(); ++round) Run(50);
  EXPECT_FALSE(moving()) << "the walkers never arrived; tick " << session::SessionValues.current_tick;
  for (const TMcSlot& slot : Macros.slots) {
    if (slot.kind == kMcPatrol) {
      EXPECT_EQ(slot.patrol->members.size(), 2u);
    }
  }
}

TEST_F(RaidTest, ASaveInTheMiddleOfTheirWorkContinuesAsTheUnbrokenRun) {
  // Twice: while the band fights and the walkers walk, and later, while the
  // base builds and the patrol walks.
  for (const int32_t before : {120, 600}) {
    Run(before);
    ASSERT_TRUE(session::SaveGame("macro_raid", "")) << session::LastSaveError();
    Run(240);
    const uint64_t unbroken = simulation::WorldStateDigest();
    const std::string unbroken_macros = SectionText();
    session::LoadSavedGame("macro_raid");
    Run(240);
    EXPECT_EQ(simulation::WorldStateDigest(), unbroken) << "saved at tick " << before;
    EXPECT_EQ(SectionText(), unbroken_macros) << "saved at tick " << before;
  }
}

}  // namespace
}  // namespace macros_test
