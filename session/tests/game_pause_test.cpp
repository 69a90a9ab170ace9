// The pause around a modal dialog: the session pauses for it outside multiplayer,
// lifts the pause in a multiplayer game, stops the map scroll, and gets the flag
// from before back when the dialog closes. The toolkit's modal forms reach these
// through the hooks the session's window links set.
#include "engine/engine_modules.h"
#include "session/local/game_pause.h"

#include <gtest/gtest.h>

#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "session/window_links.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "toolkit/toolkit_hooks.h"
#include "session/local/local_state.h"

namespace session {
namespace {

TEST(GamePause, AModalDialogPausesOutsideMultiplayerAndGivesTheFlagBack) {
  const struct {
    bool multiplayer;
    bool before;
    bool during;
  } cases[] = {{false, false, true}, {false, true, true}, {true, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    engine::ResetEngineParts({"session's local state"});
    SessionValues.multiplayer_game = c.multiplayer;
    LocalSession.pause_flag = c.before;
    LocalSession.map_scroll_speed_x = 3;
    LocalSession.map_scroll_speed_y = -2;
    const bool saved = PauseForModalDialog();
    EXPECT_EQ(LocalSession.pause_flag, c.during) << c.multiplayer << c.before;
    EXPECT_EQ(LocalSession.map_scroll_speed_x, 0);
    EXPECT_EQ(LocalSession.map_scroll_speed_y, 0);
    ResumeAfterModalDialog(saved);
    EXPECT_EQ(LocalSession.pause_flag, c.before) << c.multiplayer << c.before;
  }
  SessionValues.multiplayer_game = false;
  engine::ResetEngineParts({"session's local state"});
}

TEST(GamePause, TheWindowLinksHandTheModalPauseToTheToolkit) {
  engine::StartEngineModule("session's window links");
  ASSERT_TRUE(toolkit::ToolkitHooks.modal_form_opened);
  ASSERT_TRUE(toolkit::ToolkitHooks.modal_form_closed);
  const bool saved = toolkit::ToolkitHooks.modal_form_opened();
  EXPECT_TRUE(LocalSession.pause_flag);
  toolkit::ToolkitHooks.modal_form_closed(saved);
  EXPECT_FALSE(LocalSession.pause_flag);
  engine::EndEngineModule("session's window links");
  EXPECT_FALSE(toolkit::ToolkitHooks.modal_form_opened);
  EXPECT_FALSE(toolkit::ToolkitHooks.modal_form_closed);
}

// The world's request to draw everything anew reaches the map view through the
// same links.
TEST(GamePause, TheWindowLinksHandTheWorldsRedrawToTheMapView) {
  engine::StartEngineModule("session's window links");
  map::MapViewData.MapViewState = map::TMapViewState{};
  ASSERT_TRUE(simulation::SimulationObjectsHooks.request_view_redraw);
  simulation::SimulationObjectsHooks.request_view_redraw();
  EXPECT_TRUE(map::MapViewData.MapViewState.full_redraw_request);
  engine::EndEngineModule("session's window links");
  map::MapViewData.MapViewState = map::TMapViewState{};
}

}  // namespace
}  // namespace session
