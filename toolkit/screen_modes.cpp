#include "toolkit/screen_modes.h"

#include "foundation/engine_start.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"

namespace toolkit {

namespace {
constexpr std::array<TScreenModeSize, 4> kDefaultModes{{{0, 0}, {800, 600}, {640, 480}, {1024, 768}}};
}  // namespace

std::array<TScreenModeSize, 4> ScreenModes = kDefaultModes;
uint8_t ScreenMode = 1;

void SetScreenMode(uint8_t mode) {
  if (mode < 1 || mode > 3) return;
  TScreenModeSize size = ScreenModes[mode];
  if (mode == 3 && foundation::isEditorProgram) {
    const platform::HostRect area = platform::DesktopWorkArea();
    size = {area.Width(), area.Height()};
  }
  graphics::VirtualScreenWidth = size.width;
  graphics::VirtualScreenHeight = size.height;
  ScreenMode = mode;
  if (graphics::ScreenModeChangedHook) graphics::ScreenModeChangedHook();
}

void ResetScreenModes() {
  ScreenModes = kDefaultModes;
  ScreenMode = 1;
}

}  // namespace toolkit
