/*
 * Keeps the table of mode sizes and the current mode in ToolkitState, and turns them into the
 * virtual screen size and mouse coordinates. InitScreenModes or ResetScreenModes fills the table;
 * SetScreenMode then publishes one entry through DisplayState, and ScaleToScreenMode reads the
 * same table to convert points. GetMousePos feeds the cursor through that conversion.
 */
#include "toolkit/screen_modes.h"

#include <cmath>
#include <string>

#include "foundation/command_line.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "foundation/process_helpers.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {
struct ModeValues {
  const char* width;
  const char* height;
};
constexpr ModeValues kModeValues[4] = {
    {nullptr, nullptr}, {"ScreenModeMenuW", "ScreenModeMenuH"}, {"ScreenModeVideoW", "ScreenModeVideoH"},
    {"ScreenModeGameW", "ScreenModeGameH"}};

bool Usable(int32_t side) { return side >= 1 && side <= kMaxScreenSide; }

// The mode's size from the profile tree; a stored size that cannot be a screen
// keeps the default and is logged.
TScreenModeSize ReadMode(int mode) {
  // The caller must pass 1..3, since entry 0 of kModeValues has null names. Width and height stand
  // or fall together: a stored 1280 x 0 drops both and returns the whole default.
  TScreenModeSize size = kDefaultScreenModes[static_cast<size_t>(mode)];
  const foundation::TRegTree* tree = foundation::GameTables.ProfileRegTree.get();
  if (!tree) return size;
  const int32_t w = tree->ReadInteger(kModeValues[mode].width, size.width);
  const int32_t h = tree->ReadInteger(kModeValues[mode].height, size.height);
  if (Usable(w) && Usable(h)) return {w, h};
  foundation::WriteLog(1, std::string("Screen mode ") + kModeValues[mode].width + " " + std::to_string(w) + " x " +
                              std::to_string(h) + " is no screen size; taking the default");
  return size;
}

// The arguments are joined without a separator, so the word may also be split across them: "to"
// followed by "rv" matches.
bool TorvSwitch() {
  std::string joined;
  for (int i = 1; i <= 3; ++i) joined += foundation::ParamStr(i);
  return foundation::UpperCase(joined).find("TORV") != std::string::npos;
}

}  // namespace


void InitScreenModes() {
  ToolkitState.ScreenModes[1] = TorvSwitch() ? TScreenModeSize{1024, 768} : ReadMode(1);
  ToolkitState.ScreenModes[2] = ReadMode(2);
  ToolkitState.ScreenModes[3] = ReadMode(3);
  ToolkitState.ScreenMode = 1;
}

void SetScreenMode(uint8_t mode) {
  if (mode < 1 || mode > 3) return;
  TScreenModeSize size = ToolkitState.ScreenModes[mode];
  if (mode == 3 && foundation::ProcessState.isEditorProgram) {
    const platform::HostRect area = platform::DesktopWorkArea();
    size = {area.Width(), area.Height()};
  }
  graphics::DisplayState.VirtualScreenWidth = size.width;
  graphics::DisplayState.VirtualScreenHeight = size.height;
  // The sizes and the mode are stored before the hook runs, so the hook finds the new state in
  // place.
  ToolkitState.ScreenMode = mode;
  if (graphics::GraphicsHooks.screen_mode_changed) graphics::GraphicsHooks.screen_mode_changed();
}

TPoint ScaleToScreenMode(int32_t x, int32_t y) {
  const uint8_t mode = ToolkitState.ScreenMode;
  if (!graphics::DisplayState.DisplaySettings.singleResolution || mode == 3 || mode < 1 || mode > 3) return {x, y};
  const TScreenModeSize game = ToolkitState.ScreenModes[3];
  const TScreenModeSize current = ToolkitState.ScreenModes[mode];
  if (game.width <= 0 || game.height <= 0) return {x, y};
  // With a 1024 x 768 game mode and an 800 x 600 menu, the point (512, 384) becomes (400, 300).
  // Fractions are cut toward zero.
  return {static_cast<int32_t>(std::trunc(static_cast<double>(x) / game.width * current.width)),
          static_cast<int32_t>(std::trunc(static_cast<double>(y) / game.height * current.height))};
}

TPoint GetMousePos() {
  int x = 0, y = 0;
  platform::GetCursorScreenPos(x, y);
  // Without a window the position stays in screen coordinates and is still scaled.
  if (graphics::DisplayState.GameWindow.window)
    platform::ScreenToClient(graphics::DisplayState.GameWindow.window, x, y);
  return ScaleToScreenMode(x, y);
}

void ResetScreenModes() {
  ToolkitState.ScreenModes = kDefaultScreenModes;
  ToolkitState.ScreenMode = 1;
}

}  // namespace toolkit
