// A game saved while the player's ordered units still walk continues as if it
// had never been saved: the demo mission, the player's own units selected and
// sent across the valley the way the game screen sends them (the order code
// queues the records), a save part of the way, and then the run that went on
// against the saved game loaded in place of it, tick by tick. What else a game
// holds besides its world comes back too: the mission objectives, and command
// lines queued for a later tick, and the buildings the player's side remembers
// under the fog.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "platform/host_paths.h"
#include "session/command_queue.h"
#include "session/command_record.h"
#include "session/order_issuing.h"
#include "session/saved_games.h"
#include "session/selection.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_parts.h"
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
    // Each test saves in a profile of its own: ctest runs them side by side in
    // the one demo folder, and a save writes through the profile's temp folder.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    foundation::GameTables.CurrentProfile = u"Walk" + std::u16string(name.begin(), name.end());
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
    // The test's profile goes with its saves.
  static void DeleteSave() {
    const std::filesystem::path saves = platform::ResolveEnginePath(GameSavesFolder());
    std::filesystem::path profile = saves;
    while (!profile.empty() && profile.filename() != "GameSaves") profile = profile.parent_path();
    std::error_code ignored;
    if (!profile.empty()) std::filesystem::remove_all(profile.parent_path(), ignored);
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

  static TTickState Snapshot() {
    TTickState s;
    s.tick = SessionValues.current_tick;
    s.world = simulation::WorldStateDigest();
    simulation::for_each_table_object([&](PQMUnit o) { s.objects[o->cislo] = simulation::ObjectStateDigest(o); });
    return s;
  }

  // Runs the ticks; after_tick (when given) is called after each snapshot.
  static std::vector<TTickState> Run(int32_t ticks, const std::function<void()>& after_tick = nullptr) {
    std::vector<TTickState> out;
    tools::RunSessionTicks(ticks, nullptr, [&] {
      out.push_back(Snapshot());
      if (after_tick) after_tick();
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

TEST_F(SavedWalkTest, TheMissionObjectivesComeBackWithALoadedGame) {
  Run(40);
  const duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  ASSERT_GE(script.objectives.size(), 2u) << "the demo mission's script sets its objectives at the start";
  const std::vector<duza::TDuzaObjective> objectives = script.objectives;
  const std::vector<std::u16string> lines = script.objective_lines;
  ASSERT_TRUE(SaveGame(kSaveName, "")) << LastSaveError();
  Run(10);
  LoadSavedGame(kSaveName);
  ASSERT_EQ(script.objectives.size(), objectives.size());
  for (size_t i = 0; i < objectives.size(); ++i) {
    EXPECT_EQ(script.objectives[i].kind, objectives[i].kind) << i;
    EXPECT_EQ(script.objectives[i].key, objectives[i].key) << i;
    EXPECT_EQ(script.objectives[i].text, objectives[i].text) << i;
    // A new objective's line was made before the save: it is old in both.
    EXPECT_EQ(script.objectives[i].state, objectives[i].state == 'N' ? 'O' : objectives[i].state) << i;
  }
  EXPECT_EQ(script.objective_lines, lines);
}

// The player's order, stamped for a tick after the save, waits in the queue
// while the game is saved; the loaded game runs it at that tick.
TEST_F(SavedWalkTest, ALineQueuedForALaterTickRunsAtItsTickAfterALoad) {
  Run(40);
  ASSERT_GT(OrderOwnUnitsTo(34, 30), 1);
  constexpr int32_t kDelay = 100;
  const int32_t due = SessionValues.current_tick + kDelay;
  std::vector<std::string> orders;
  std::string line;
  while (PopDueCommandLine(line)) orders.push_back(line);
  ASSERT_FALSE(orders.empty());
  for (const std::string& order : orders) {
    size_t digits = 0;
    while (digits < order.size() && order[digits] >= '0' && order[digits] <= '9') ++digits;
    QueueCommandLine(zero_pad6(due) + order.substr(digits), true);
  }
  Run(kDelay / 2);
  ASSERT_EQ(CommandQueueState.lines.size(), orders.size());
  ASSERT_TRUE(SaveGame(kSaveName, "")) << LastSaveError();
  // The tick after which the queue is empty: the one that ran the lines.
  int32_t ran_at = -1;
  const auto note_run = [&] {
    if (ran_at < 0 && CommandQueueState.lines.empty()) ran_at = SessionValues.current_tick;
  };
  const std::vector<TTickState> on = Run(kDelay + 200, note_run);
  const int32_t ran_unbroken = ran_at;
  EXPECT_GE(ran_unbroken, due);
  EXPECT_LE(ran_unbroken, due + 1);
  LoadSavedGame(kSaveName);
  ASSERT_EQ(CommandQueueState.lines.size(), orders.size());
  EXPECT_EQ(CommandQueueState.lines.front().due_tick, due);
  ran_at = -1;
  const std::vector<TTickState> loaded = Run(kDelay + 200, note_run);
  EXPECT_EQ(ran_at, ran_unbroken);
  ExpectSameRuns(on, loaded);
}

// What a remembered building shows of itself: where and what it is, how it
// stood when last seen, and its footprint.
struct TRemembered {
  int32_t x = 0, y = 0, dir = 0, side = 0, nation = 0, health = 0, type = 0, level = 0, base = 0;
  int32_t activity = 0, anim_state = 0, draw_x = 0, draw_y = 0, turret_dir = 0, turret_weapon = 0;
  std::vector<std::pair<int32_t, int32_t>> shape;
  bool operator==(const TRemembered&) const = default;
};

std::vector<TRemembered> RememberedBuildings() {
  std::vector<TRemembered> out;
  for (int32_t i = 0; i < map::FogObjectCount(); ++i) {
    const map::TFogObject* f = map::FogObjectAt(i);
    if (f->kind != map::kFogBuilding) continue;
    const simulation::TQMBuilding& b = *f->copy;
    TRemembered r{b.x, b.y, b.dir, b.side, b.nation, b.health, b.druh, b.level, b.base,
                  b.activity, b.anim_state, b.draw_x, b.draw_y, b.turret_dir, b.turret_weapon, {}};
    for (const map::TPoint& h : f->shape) r.shape.emplace_back(h.x, h.y);
    EXPECT_EQ(f->side, b.side);
    for (const map::TPoint& h : f->shape) EXPECT_EQ(map::Hex(h.x, h.y).fog_object_mark(), 1) << h.x << "," << h.y;
    out.push_back(std::move(r));
  }
  return out;
}

// The other side's base, seen and then left under the fog: the viewing side's
// memory of its buildings goes into the save and comes back from it, each copy
// where it stood and as it stood, marking its hexes; the world is the one saved.
TEST_F(SavedWalkTest, RememberedBuildingsComeBackWithALoadedGame) {
  Run(40);
  // What the sight does when a building it saw goes under the fog.
  int32_t remembered = 0;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o->side == 2 && o->placed != 0 && o->kind == simulation::kKindBuilding) {
      map::FogObjectFromBuilding(o);
      ++remembered;
    }
  });
  ASSERT_GT(remembered, 1) << "the demo's other side has a base";
  const std::vector<TRemembered> before = RememberedBuildings();
  ASSERT_EQ(before.size(), static_cast<size_t>(remembered));
  ASSERT_TRUE(SaveGame(kSaveName, "")) << LastSaveError();
  const uint64_t saved = simulation::WorldStateDigest();
  map::ClearFogObjects();
  Run(10);
  LoadSavedGame(kSaveName);
  EXPECT_EQ(simulation::WorldStateDigest(), saved);
  EXPECT_EQ(RememberedBuildings(), before);
  // Saved again and loaded again, nothing drifts.
  ASSERT_TRUE(SaveGame(kSaveName, "")) << LastSaveError();
  LoadSavedGame(kSaveName);
  EXPECT_EQ(RememberedBuildings(), before);
}

}  // namespace
}  // namespace session
