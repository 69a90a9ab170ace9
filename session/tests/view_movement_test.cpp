// The view's movement by the arrow keys, the screen edges and the wheel over a
// real map, with the view's origin before and after each step, and the dialogue
// keys of the map window.
#include "session/view_movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "platform/window_messages.h"
#include "session/game_tick.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/simulation_hooks.h"
#include "toolkit/desktop.h"

namespace session {
namespace {

constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;

// Each test gets a fresh map, a view and a desktop with the pointer in the middle, away from every
// edge. A move can then come only from what the test itself sets.
class ViewMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map::CreateMap(90, 60);
    foundation::TMapViewRecord& view = foundation::GameTables.MapView;
    view = {};
    view.width = view.scaledWidth = 400;
    view.height = view.scaledHeight = 300;
    // The origin starts well inside the map, which leaves room to scroll in both directions.
    view.x = 600;
    view.y = 400;
    map::NormalizeView();
    engine::ResetEngineParts({"game tick", "session's local state"});
    duza::DuzaBuiltinState = {};
    desktop_ = toolkit::NewControl<toolkit::TDXDesktop>(nullptr, 0, 0, kScreenWidth, kScreenHeight, u"Desktop");
    PointerAt(400, 300);
  }
  void TearDown() override {
    delete desktop_;
    // The toolkit's global must not keep pointing at the deleted desktop.
    toolkit::ToolkitState.Desktop = nullptr;
    map::FreeCurrentMap();
    foundation::GameTables.MapView = {};
    engine::ResetEngineParts({"game tick", "session's local state"});
    duza::DuzaBuiltinState = {};
    SessionValues.multiplayer_game = false;
  }
  static void PointerAt(int32_t x, int32_t y) {
    toolkit::ToolkitState.DesktopMouseX = x;
    toolkit::ToolkitState.DesktopMouseY = y;
  }
  // The origin's move over one 15 ms step (7 pixels, made even: 6).
  static std::pair<int32_t, int32_t> Step() {
    const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
    // Copied by value, because view refers to the live record that the step changes.
    const int32_t x0 = view.x, y0 = view.y;
    scroll_view_step(15);
    return {view.x - x0, view.y - y0};
  }
  toolkit::TDXDesktop* desktop_ = nullptr;
};

using Move = std::pair<int32_t, int32_t>;

TEST_F(ViewMovementTest, TheArrowKeysScrollByTheirSpeedUntilReleased) {
  EXPECT_EQ(Step(), Move(0, 0));
  uint16_t key = platform::vk::Right;
  EXPECT_TRUE(game_key_down(key, 0));
  EXPECT_EQ(key, 0) << "a used key is cleared";
  EXPECT_EQ(Step(), Move(6, 0));
  key = platform::vk::Up;
  // The speed belongs to the key and is fixed when it is pressed: Up moves 12 while Right, pressed
  // without Ctrl, stays at 6. The doubling comes after the rounding to even, as 2 * 7 would give
  // 14.
  game_key_down(key, 4);  // Ctrl: twice the speed
  EXPECT_EQ(Step(), Move(6, -12));
  key = platform::vk::Right;
  // Each key is released on its own, and Up stops even though Ctrl is no longer reported with the
  // release.
  game_key_up(key, 0);
  key = platform::vk::Up;
  game_key_up(key, 0);
  EXPECT_EQ(Step(), Move(0, 0));
}

TEST_F(ViewMovementTest, TheScreenEdgesScrollAndEachAxisKeepsItsDirectionWhileTheOtherIsAtAnEdge) {
  struct Case {
    int32_t x, y;
    // The rows run in order and build on each other: the top edge moves right only because the
    // corner before it set that direction. They cannot be reordered or run singly.
    Move move;
  } cases[] = {
      {3, 300, {-6, 0}},                             // left edge
      {4, 300, {0, 0}},                              // not an edge: both directions 0
      {kScreenWidth - 3, 300, {6, 0}},               // right edge
      {kScreenWidth - 3, 0, {6, -6}},                // top right corner
      {400, 0, {6, -6}},                             // top edge: the column keeps right
      {400, kScreenHeight + 1, {6, 6}},              // below the bottom, still the edge
      {400, kScreenHeight + 2, {0, 0}},              // outside it: no edge
  };
  for (const Case& c : cases) {
    PointerAt(c.x, c.y);
    EXPECT_EQ(Step(), c.move) << c.x << "," << c.y;
  }
}

TEST_F(ViewMovementTest, TheWheelGivesMomentumThatDecaysAndIsLimited) {
  // One notch of 120 gives a momentum of 6 with the opposite sign, and positive values scroll
  // down.
  game_mouse_event(0, 10, 10, -120);  // a notch towards the player: down
  EXPECT_EQ(LocalSession.wheel_momentum, 6);
  EXPECT_EQ(Step(), Move(0, 12));
  EXPECT_EQ(LocalSession.wheel_momentum, 4);
  // Momentum sets how long the view moves, not how fast: every step is 12 pixels while it falls 6,
  // 4, 2, and at 0 the view stands still.
  EXPECT_EQ(Step(), Move(0, 12));
  EXPECT_EQ(Step(), Move(0, 12));
  EXPECT_EQ(Step(), Move(0, 0));
  // Ten notches up would add up to -60 without the limit. The step afterwards is still 12 pixels.
  for (int i = 0; i < 10; ++i) game_mouse_event(0, 10, 10, 120);
  EXPECT_EQ(LocalSession.wheel_momentum, -kWheelMomentumLimit);
  EXPECT_EQ(Step(), Move(0, -12));
}

TEST_F(ViewMovementTest, AHiddenInterfaceStopsKeysEdgesAndWheel) {
  uint16_t key = platform::vk::Left;
  game_key_down(key, 0);
  PointerAt(0, 0);
  game_mouse_event(0, 0, 0, -120);
  duza::DuzaBuiltinState.interface_hidden = true;
  EXPECT_EQ(Step(), Move(0, 0));
  // A hidden interface also holds the momentum, so the notch is not used up and takes effect once
  // the interface returns.
  EXPECT_EQ(LocalSession.wheel_momentum, 6);
  duza::DuzaBuiltinState.interface_hidden = false;
  // The sources add up on each axis. The column gets -6 from the key and -6 from the left edge,
  // and the row gets +12 from the wheel and -6 from the top edge.
  EXPECT_EQ(Step(), Move(-12, 6));
}

TEST_F(ViewMovementTest, AGlideTargetGlidesInsteadOfScrolling) {
  // The pointer rests on the left edge, so a move to the right can only come from the glide.
  PointerAt(0, 300);
  GameTickState.Clock.glide_x = 60;
  GameTickState.Clock.glide_y = 30;
  EXPECT_GT(Step().first, 0) << "towards the hex, not the left edge";
  int steps = 0;
  // A glide_x of -1 means there is no target, and the glide sets it on arrival. The limit of 500
  // steps ends the loop if the view never gets there.
  while (GameTickState.Clock.glide_x != -1 && steps < 500) {
    scroll_view_step(15);
    ++steps;
  }
  EXPECT_LT(steps, 500);
  EXPECT_LT(Step().first, 0) << "arrived: the edge scrolls again";
}

TEST_F(ViewMovementTest, BackspaceSkipsTheDialogueInSinglePlayerOnly) {
  std::vector<std::vector<int32_t>> raised;
  // Each call is stored as one list, the event number followed by its arguments, so a single
  // comparison checks both.
  simulation::SimulationHooks.script_event = [&](int32_t event, const std::vector<int32_t>& args) {
    raised.push_back({event});
    raised.back().insert(raised.back().end(), args.begin(), args.end());
  };
  uint16_t key = platform::vk::Return;
  game_key_down(key, 0);
  EXPECT_FALSE(duza::DuzaBuiltinState.dialogue_skipped) << "Enter only stops the line";
  key = platform::vk::Back;
  game_key_down(key, 0);
  EXPECT_TRUE(duza::DuzaBuiltinState.dialogue_skipped);
  EXPECT_EQ(raised, (std::vector<std::vector<int32_t>>{{kDialogueSkippedEvent, 1}}));
  // Cleared so that the multiplayer half can show that Backspace leaves it unset and raises no
  // second event.
  duza::DuzaBuiltinState.dialogue_skipped = false;
  SessionValues.multiplayer_game = true;
  key = platform::vk::Back;
  game_key_down(key, 0);
  EXPECT_FALSE(duza::DuzaBuiltinState.dialogue_skipped);
  EXPECT_EQ(raised.size(), 1u);
  // The hook refers to the local list raised, so it has to be removed before the test returns.
  simulation::SimulationHooks.script_event = nullptr;
}

}  // namespace
}  // namespace session
