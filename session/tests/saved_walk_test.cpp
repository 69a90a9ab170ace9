// A game saved while the player's ordered units still walk continues as if it
// had never been saved: the demo mission, the player's own units selected and
// sent across the valley the way the game screen sends them (the order code
// queues the records), a save part of the way, and then the run that went on
// against the saved game loaded in place of it, tick by tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "platform/host_paths.h"
#include "session/order_issuing.h"
#include "session/saved_games.h"
#include "session/selection.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/target_actions.h"
#include "simulation/world_digest.h"
#include "tools/session_runner.h"

namespace session {
namespace {

using simulation::PQMUnit;

constexpr std::string_view kMission = "DemoValley";
constexpr std::string_view kSaveName = "walk_under_way";

// One tick of a run: the world's digest and each object's digest by number.
struct TTickState {
  int32_t tick = 0;
  uint64_t world = 0;
  std::map<int32_t, uint64_t> objects;
};

class SavedWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    StartMission(kMission);
    foundation::InitRandomStreams(12345);
    foundation::GameTables.PlayerSide = 1;
  }
  void TearDown() override {
    DeleteSave();
    tools::CloseSessionProgram();
    // The demo's definitions and what the mission left go with the modules.
    engine::ResetEngineModules();
  }
  static void DeleteSave() {
    const std::string save = GameSavesFolder() + std::string(kSaveName) + ".qmp";
    std::filesystem::remove(platform::ResolveEnginePath(save));
  }

  // Selects every placed person and vehicle of the player's side and sends them
  // to the hex as a right click on open ground does.
  static int32_t OrderOwnUnitsTo(int32_t x, int32_t y) {
    deselect_all();
    int32_t selected = 0;
    simulation::for_each_table_object([&](PQMUnit o) {
      if (o->side != 1 || o->placed == 0) return;
      if (o->kind != simulation::kKindPerson && o->kind != simulation::kKindVehicle) return;
      set_unit_selected(o, 1);
      if (selected++ == 0) make_main_unit(o);
    });
    selection_update();
    issue_order(simulation::at_move, 0, x, y);
    return selected;
  }

  static std::vector<TTickState> Run(int32_t ticks) {
    std::vector<TTickState> out;
    tools::RunSessionTicks(ticks, nullptr, [&] {
      TTickState s;
      s.tick = SessionValues.current_tick;
      s.world = simulation::WorldStateDigest();
      simulation::for_each_table_object([&](PQMUnit o) { s.objects[o->cislo] = simulation::ObjectStateDigest(o); });
      out.push_back(std::move(s));
    });
    return out;
  }

  // The first tick at which the runs differ, with the objects that differ then.
  static void ExpectSameRuns(const std::vector<TTickState>& a, const std::vector<TTickState>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      std::string differing;
      for (const auto& [number, digest] : a[i].objects) {
        const auto it = b[i].objects.find(number);
        if (it == b[i].objects.end() || it->second != digest) differing += " " + std::to_string(number);
      }
      if (b[i].objects.size() != a[i].objects.size()) differing += " (object counts differ)";
      ASSERT_EQ(a[i].tick, b[i].tick);
      ASSERT_TRUE(a[i].world == b[i].world && differing.empty())
          << "tick " << a[i].tick << ": the loaded game differs; objects:" << differing;
    }
  }
};

TEST_F(SavedWalkTest, APlayersOrderUnderWayContinuesTheSameAfterALoad) {
  Run(40);
  ASSERT_GT(OrderOwnUnitsTo(34, 30), 1);
  Run(60);
  ASSERT_TRUE(SaveGame(kSaveName, "")) << LastSaveError();
  const uint64_t saved = simulation::WorldStateDigest();
  const std::vector<TTickState> on = Run(400);
  LoadSavedGame(kSaveName);
  EXPECT_EQ(simulation::WorldStateDigest(), saved);
  const std::vector<TTickState> loaded = Run(400);
  ExpectSameRuns(on, loaded);
}

}  // namespace
}  // namespace session
