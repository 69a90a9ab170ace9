/*
 * Opens the demo mission in the game screen: it readies the screen, builds the world for it,
 * resets the session values and pacing, and shows the screen last.
 */
#include "game/demo_mission.h"

#include "graphics/opengl/game_window.h"
#include "screens/game_pacing.h"
#include "screens/game_screen.h"
#include "screens/game_window_control.h"
#include "session/synchronised/session_values.h"

namespace game {

namespace {

// The demo mission's nation (the American art) and the view's first corner.
constexpr int32_t kDemoNation = 1;
constexpr int32_t kDemoViewX = 150, kDemoViewY = 60;

}  // namespace

bool StartDemoMission() {
  if (!DemoWorldAvailable()) return false;
  screens::TGameScreen* screen = screens::CreateGameScreen();
  const int32_t type = screens::ScreenTypeFor(graphics::DisplayState.VirtualScreenWidth, kDemoNation);
  // Artwork already loaded for this type is kept.
  if (type != screens::GameScreenState.LoadedScreenType) screen->LoadScreenType(type);
  // The view takes its size from the map window, so this follows the loading of the screen type.
  BuildDemoWorld(kDemoViewX, kDemoViewY, screen->GameWindow->Width, screen->GameWindow->Height, kDemoPlayerSide);
  session::TSessionValues& values = session::SessionValues;
  values.current_tick = 0;
  values.end_of_mission = 0;
  values.session_running = true;
  screens::ResetGamePacing();
  screen->HideCursorPending = true;
  screen->SkipNextMapPaint = true;
  screen->Show();
  return true;
}

}  // namespace game
