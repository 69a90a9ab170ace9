// The tick's step order and its periodic and conditional steps, watched through
// the tick's trace while the engine's own modules run on an empty world: a
// dialogue holds the world but not the scripts and commands, a mission that ends
// stops the tick before the commands, and the hover pass and the frame step keep
// to the wall clock (the platform's tick, driven by hand).
#include "session/game_tick.h"
#include "media/media_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "map/view/view_frame.h"
#include "media/music_control.h"
#include "platform/clock.h"
#include "session/local/local_state.h"
#include "session/session_hooks.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"

namespace session {
namespace {

class GameTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "combat", "game tick", "session's local state"});
    SessionValues.current_tick = 0;
    SessionValues.end_of_mission = 0;
    duza::DuzaBuiltinState = {};
    media::Media.music.firstTickCountdown = 0;
    GameTickState.trace.on = true;
    platform::StartManualClock(1000);
  }
  void TearDown() override {
    platform::StopManualClock();
    engine::ResetEngineParts({"game tick", "combat"});
    duza::DuzaBuiltinState = {};
    SessionValues.current_tick = 0;
    SessionValues.end_of_mission = 0;
    media::Media.music.firstTickCountdown = 0;
    engine::ResetEngineParts({"session's local state"});
  }
  std::vector<std::string> Tick() {
    GameTickState.trace.steps.clear();
    GameTick();
    return Steps();
  }
  static std::vector<std::string> Steps() {
    return std::vector<std::string>(GameTickState.trace.steps.begin(), GameTickState.trace.steps.end());
  }
  // The scripts end the mission with the code (see CheckMissionEnd).
  static void EndMission(int32_t code) {
    duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
    result.MutableItems().push_back(duza::TDuzaVar::Int(code));
    duza::DuzaBuiltinState.mission_result = std::move(result);
  }
  static void SetClock(uint32_t ms) {
    platform::StopManualClock();
    platform::StartManualClock(ms);
  }
};

TEST_F(GameTickTest, AnOrdinaryTickRunsEveryStepInOrder) {
  SessionValues.current_tick = 1;
  EXPECT_EQ(Tick(), (std::vector<std::string>{"options", "scripts", "commands", "wind", "hover", "world",
                                              "charges", "impacts", "health", "corpses", "animation", "contacts",
                                              "seeing", "sounds", "destroyed", "messages", "sync", "vote"}));
  EXPECT_EQ(SessionValues.current_tick, 2);
}

TEST_F(GameTickTest, TheTickLandsTheImpactsDueNow) {
  // The tick steps the world first: an impact due at the tick it moves to lands.
  simulation::add_impact_plain(SessionValues.current_tick + 1, 1, nullptr, 0, 0, 6);
  simulation::add_impact_plain(SessionValues.current_tick + 2, 1, nullptr, 0, 0, 6);
  Tick();
  EXPECT_EQ(std::distance(simulation::impact_list().begin(), simulation::impact_list().end()), 1)
      << "the later one waits";
}

TEST_F(GameTickTest, TheOptionsFollowTheTick) {
  std::vector<int32_t> options;
  for (int32_t t = 0; t < 130; ++t) {
    const int32_t before = SessionValues.current_tick;
    const auto s = Tick();
    if (std::find(s.begin(), s.end(), "options") != s.end()) options.push_back(before);
  }
  EXPECT_EQ(options, (std::vector<int32_t>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
}

TEST_F(GameTickTest, TheGrassRegrowsInEveryFifthTick) {
  std::vector<int32_t> grass;
  for (int32_t t = 0; t < 23; ++t) {
    const auto s = Tick();
    const auto at = std::find(s.begin(), s.end(), "grass");
    if (at == s.end()) continue;
    grass.push_back(SessionValues.current_tick);
    // After the tick counter moved on, before the wind.
    EXPECT_EQ(*std::next(at), "wind");
  }
  EXPECT_EQ(grass, (std::vector<int32_t>{5, 10, 15, 20}));
}

TEST_F(GameTickTest, ADialogueHoldsTheWorldButNotScriptsOrCommands) {
  SessionValues.current_tick = 40;
  duza::DuzaBuiltinState.stop_action = true;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Tick(), (std::vector<std::string>{"scripts", "commands", "messages", "sync", "vote"}));
  }
  EXPECT_EQ(SessionValues.current_tick, 40);
}

TEST_F(GameTickTest, TheMacrosRunAfterTheScriptsUnlessADialogueHoldsTheWorld) {
  int32_t runs = 0;
  SessionHooks.macros.tick_all = [&runs] { ++runs; };
  SessionValues.current_tick = 42;  // no options in this tick or the next
  const std::vector<std::string> steps = Tick();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0], "scripts");
  EXPECT_EQ(steps[1], "macros");
  EXPECT_EQ(steps[2], "commands");
  duza::DuzaBuiltinState.stop_action = true;
  EXPECT_EQ(Tick(), (std::vector<std::string>{"scripts", "commands", "messages", "sync", "vote"}));
  EXPECT_EQ(runs, 1);
  SessionHooks.macros.tick_all = nullptr;
}

TEST_F(GameTickTest, AMissionThatEndsRunsNoCommandsAndNoWorld) {
  SessionValues.current_tick = 500;
  EndMission(3);
  EXPECT_EQ(Tick(), (std::vector<std::string>{"scripts", "mission end"}));
  EXPECT_EQ(SessionValues.end_of_mission, 3);
  EXPECT_EQ(SessionValues.current_tick, 500);
  // Once set, the end code is not asked again.
  duza::DuzaBuiltinState.mission_result = {};
  EXPECT_EQ(Tick().size(), 17u);
  EXPECT_EQ(SessionValues.end_of_mission, 3);
}

TEST_F(GameTickTest, TheMusicHoldForcesOneUpdateWhenItRunsOut) {
  media::Media.music.firstTickCountdown = 2;
  int forced = 0;
  for (int i = 0; i < 5; ++i) {
    const auto s = Tick();
    forced += static_cast<int>(std::count(s.begin(), s.end(), "music forced"));
  }
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(media::Media.music.firstTickCountdown, 0);
}

TEST_F(GameTickTest, AStaleDialogueSkipIsCleared) {
  const struct {
    bool video, stop, kept;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const auto& c : cases) {
    duza::DuzaBuiltinState.dialogue_skipped = true;
    duza::DuzaBuiltinState.ingame_video = c.video;
    duza::DuzaBuiltinState.stop_action = c.stop;
    Tick();
    EXPECT_EQ(duza::DuzaBuiltinState.dialogue_skipped, c.kept) << c.video << c.stop;
  }
}

TEST_F(GameTickTest, TheHoverPassRunsAtMostEvery50Milliseconds) {
  int hovers = 0;
  for (uint32_t t : {1000u, 1010u, 1049u, 1050u, 1060u, 1100u}) {
    SetClock(t);
    const auto s = Tick();
    hovers += static_cast<int>(std::count(s.begin(), s.end(), "hover"));
  }
  EXPECT_EQ(hovers, 3);  // at 1000, 1050 and 1100
  // The frame step shares the same last time.
  SetClock(1120);
  GameTickState.trace.steps.clear();
  UpdateGameFrame();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"draw"}));
  SetClock(1150);
  GameTickState.trace.steps.clear();
  UpdateGameFrame();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"hover", "draw"}));
}

TEST_F(GameTickTest, TheFrameStepRunsCommandsOnlyWhilePausedAndSetsTheAnimationTime) {
  SetClock(0x80000000u + 3000);  // negative as a signed number: 2^31 is added
  UpdateGameFrame();
  EXPECT_EQ(map::MapViewData.AnimationTime, 3000 / 30);
  const auto commands = [] { return std::count(GameTickState.trace.steps.begin(), GameTickState.trace.steps.end(), "commands"); };
  EXPECT_EQ(commands(), 0);
  GameTickState.trace.steps.clear();
  LocalSession.tactical_pause = true;
  UpdateGameFrame();
  EXPECT_EQ(commands(), 1);
}

}  // namespace
}  // namespace session

namespace session {
namespace {

// The view's glide over a real map: small steps towards the aim, a jump to 40
// pixels short after 200 pixels of a long glide, arrival when the view stops.
class ViewGlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map::CreateMap(90, 60);
    SessionValues.game_speed = 4;
    foundation::GameTables.MapView = {};
    foundation::GameTables.MapView.width = foundation::GameTables.MapView.scaledWidth = 400;
    foundation::GameTables.MapView.height = foundation::GameTables.MapView.scaledHeight = 300;
    foundation::GameTables.MapView.x = 100;
    foundation::GameTables.MapView.y = 100;
    map::NormalizeView();
    GameTickState.Clock = {};
  }
  void TearDown() override {
    map::FreeCurrentMap();
    foundation::GameTables.MapView = {};
    engine::ResetEngineParts({"game tick"});
  }
  // The distance from the view's centre to the point.
  static double Distance(int32_t px, int32_t py) {
    const auto& v = foundation::GameTables.MapView;
    return std::hypot(px - v.scaledWidth / 2 - v.x, py - v.scaledHeight / 2 - v.y);
  }
};

TEST_F(ViewGlideTest, AShortGlideMovesInEvenStepsAndArrives) {
  const int32_t px = foundation::GameTables.MapView.x + 200 + 150, py = foundation::GameTables.MapView.y + 150 + 90;
  const int32_t x0 = foundation::GameTables.MapView.x;
  EXPECT_FALSE(GlideViewTo(px, py));
  // 35 ticks a second: 30 ms a step, 15 pixels a step along the way.
  EXPECT_EQ(foundation::GameTables.MapView.x - x0, 12);
  EXPECT_EQ(foundation::GameTables.MapView.x % 2, 0);
  int frames = 1;
  while (!GlideViewTo(px, py) && frames < 100) ++frames;
  EXPECT_LT(frames, 100);
  EXPECT_LE(Distance(px, py), 2.0);
  EXPECT_EQ(GameTickState.Clock.glide_accumulator, 0);
}

TEST_F(ViewGlideTest, ALongGlideJumpsTo40PixelsShort) {
  const int32_t px = foundation::GameTables.MapView.x + 200 + 1200, py = foundation::GameTables.MapView.y + 150;
  double before = Distance(px, py);
  int frames = 0;
  for (; frames < 30; ++frames) {
    GlideViewTo(px, py);
    const double now = Distance(px, py);
    if (before - now > 100) break;
    before = now;
  }
  EXPECT_EQ(frames, 14);  // 15 steps of 14 pixels pass 200
  EXPECT_NEAR(Distance(px, py), 40, 2);
}

TEST_F(ViewGlideTest, TheFrameStepClearsTheTargetHexOnArrival) {
  GameTickState.Clock.glide_x = 30;
  GameTickState.Clock.glide_y = 20;
  const map::TPoint at = map::hex2pixel(30, 20);
  int frames = 0;
  while (GameTickState.Clock.glide_x != -1 && frames < 500) {
    UpdateGameFrame();
    ++frames;
  }
  EXPECT_LT(frames, 500);
  EXPECT_EQ(GameTickState.Clock.glide_y, -1);
  EXPECT_LE(Distance(at.x, at.y), 2.0);
}

}  // namespace
}  // namespace session
