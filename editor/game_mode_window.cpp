#include "editor/game_mode_window.h"

#include <exception>
#include <utility>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "graphics/layers/change_list.h"
#include "graphics/opengl/game_window.h"
#include "map/view/map_view.h"
#include "map/view/map_view_hooks.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "screens/game_screen.h"
#include "screens/screens_hooks.h"
#include "session/game_tick.h"
#include "toolkit/desktop.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "screens/screens_state.h"

namespace editor {

namespace {

// The nation whose art the game screen shows in the editor (the American).
constexpr int32_t kEditorNation = 1;
constexpr uint16_t kEditModeKey = 'E';
// The name the window's hooks are noted under (foundation/hook_ledger.h).
constexpr char kGameWindowHooks[] = "editor's game window";

void ShutTheWindow() {
  screens::DestroyGameScreen();
  graphics::GameWindowShutdown(true);
  graphics::RestoreDisplayMode();
  graphics::GameWindowDone();
  graphics::DisplayState.GameWindow.window = nullptr;
  graphics::DisplayState.GameWindow.created = false;
}

}  // namespace

TEditorGameWindow::~TEditorGameWindow() { Close(); }

bool TEditorGameWindow::Open(std::function<void()> edit_mode_key, std::string& error) {
  if (open_) return true;
  if (!platform::InitHostVideo()) {
    error = platform::LastHostError();
    return false;
  }
  // The game screen is laid out for the size the game mode's forms switch the
  // window to (the work area): laid out for another, the map and the panels
  // would fill a corner of the window.
  const platform::HostRect work = platform::DesktopWorkArea();
  const bool has_work_area = work.Width() > 0 && work.Height() > 0;
  const int32_t width = has_work_area ? work.Width() : kGameWindowWidth;
  const int32_t height = has_work_area ? work.Height() : kGameWindowHeight;
  graphics::TDisplaySettings& settings = graphics::DisplayState.DisplaySettings;
  settings.windowed = true;
  settings.displayChange = false;
  settings.border = true;
  graphics::DisplayState.VirtualScreenWidth = width;
  graphics::DisplayState.VirtualScreenHeight = height;
  for (int32_t mode = 1; mode <= 3; ++mode) toolkit::ToolkitState.ScreenModes[static_cast<size_t>(mode)] = {width, height};
  // The game screen's file menu leaves game mode as Ctrl+E does.
  std::function<void()> leave_game_mode = edit_mode_key;
  graphics::TKeyHook key_down = [edit_mode_key = std::move(edit_mode_key)](uint16_t& key, uint8_t shift) {
    if (key == kEditModeKey && (shift & graphics::kCtrlBit) != 0 && edit_mode_key) {
      edit_mode_key();
      key = 0;
    }
  };
  try {
    graphics::GameWindowCreate(std::move(key_down), {});
    platform::ShowHostWindow(graphics::DisplayState.GameWindow.window, false);
    screens::TGameScreen* screen = screens::CreateGameScreen();
    const int32_t type = screens::ScreenTypeFor(width, kEditorNation);
    if (type != screens::ScreensState.GameScreen.LoadedScreenType) screen->LoadScreenType(type);
    screen->Hide();
  } catch (const std::exception& e) {
    error = e.what();
    ShutTheWindow();
    return false;
  }
  const foundation::THookSetterScope setter(kGameWindowHooks);
  foundation::SetHook(screens::ScreensHooks.ticks_run_above, [] { return true; });
  foundation::SetHook(screens::ScreensHooks.leave_game_mode, std::move(leave_game_mode));
  // The map view keeps the game's view bounds while the window shows.
  foundation::SetHook(map::MapViewHooks.editor.game_mode, [this] { return shown_; });
  open_ = true;
  return true;
}

void TEditorGameWindow::Show() {
  if (!open_ || shown_) return;
  screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  // The view takes the map window's size and is drawn whole once before the
  // window's first paint, so that the window's picture is made at that size
  // and the change list (which kept the size of the view the session began
  // with) names all of it.
  screen->RelayoutMapView();
  const foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  graphics::chlist_reset(view.scaledWidth, view.scaledHeight);
  map::SetViewResized();
  map::RequestViewRedraw();
  shown_ = true;
  map::DrawMapFrame();
  platform::ShowHostWindow(graphics::DisplayState.GameWindow.window, true);
  screen->Show();
}

void TEditorGameWindow::Hide() {
  if (!open_ || !shown_) return;
  screens::ScreensState.GameScreen.Screen->Hide();
  platform::ShowHostWindow(graphics::DisplayState.GameWindow.window, false);
  shown_ = false;
}

void TEditorGameWindow::TakeMessages() {
  platform::HostMessage message;
  while (platform::PeekHostMessage(message, true)) {
    // The editor's own window ends the program; a quit of the game window's
    // accelerators is not the editor's.
    if (message.message == platform::wm::Quit) continue;
    platform::DispatchHostMessage(message);
  }
}

void TEditorGameWindow::Frame() {
  if (!open_) return;
  TakeMessages();
  toolkit::TickVisibleForms();
  session::UpdateGameFrame();
  graphics::GameFrameStep();
}

void TEditorGameWindow::Close() {
  if (!open_) return;
  Hide();
  foundation::EmptyHooksSetBy(kGameWindowHooks);
  ShutTheWindow();
  open_ = false;
}

}  // namespace editor
