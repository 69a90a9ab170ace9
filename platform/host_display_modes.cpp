/*
 * Switches a window between windowed and full-screen modes and answers questions about displays
 * through SDL. Rectangles come out as left, top, right and bottom, converted from SDL's position
 * and size. Functions that take a window check it with IsHostWindow first; the display queries
 * without one call InitHostVideo instead, so they do not need a window to exist.
 */
#include "platform/host_window_internal.h"

#include <SDL.h>

#include <algorithm>
#include <vector>


namespace platform {

using namespace window_internal;

Uint32 window_internal::ScreenModeFlags(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::FullScreenDesktop: return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case ScreenMode::FullScreenExclusive: return SDL_WINDOW_FULLSCREEN;
    default: return 0;
  }
}

bool SetHostScreenMode(HostWindow window, ScreenMode mode) {
  if (!IsHostWindow(window)) return false;
  if (mode == ScreenMode::FullScreenExclusive) {
    SDL_DisplayMode want{};
    SDL_GetWindowSize(window->sdl, &want.w, &want.h);
    // Has to come before the switch, since SDL enters exclusive full screen in the mode set here:
    // the window's present size, with format and refresh rate left at zero for SDL to choose.
    if (SDL_SetWindowDisplayMode(window->sdl, &want) != 0) {
      SetError("Cannot set the display mode");
      return false;
    }
  }
  if (SDL_SetWindowFullscreen(window->sdl, ScreenModeFlags(mode)) != 0) {
    SetError("Cannot change the screen mode");
    return false;
  }
  return true;
}

ScreenMode GetHostScreenMode(HostWindow window) {
  if (!IsHostWindow(window)) return ScreenMode::Windowed;
  const Uint32 f = SDL_GetWindowFlags(window->sdl);
  // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so all its bits are compared, and
  // before the exclusive test.
  if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return ScreenMode::FullScreenDesktop;
  if (f & SDL_WINDOW_FULLSCREEN) return ScreenMode::FullScreenExclusive;
  return ScreenMode::Windowed;
}


namespace {
HostRect DisplayRect(int index) {
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(index, &r) != 0) return {};
  return HostRect{r.x, r.y, r.x + r.w, r.y + r.h};
}
}  // namespace

HostRect MonitorRectOfWindow(HostWindow window) {
  if (!IsHostWindow(window)) return {};
  const int index = SDL_GetWindowDisplayIndex(window->sdl);
  return DisplayRect(index < 0 ? 0 : index);
}

HostRect MonitorRectAtPoint(int x, int y) {
  if (!InitHostVideo()) return {};
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    const HostRect r = DisplayRect(i);
    // Right and bottom lie outside: with two displays side by side, x = 1920 belongs to the one
    // that starts there.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return r;
  }
  return DisplayRect(0);
}

HostRect DesktopWorkArea() {
  if (!InitHostVideo()) return {};
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return DisplayRect(0);
  return HostRect{r.x, r.y, r.x + r.w, r.y + r.h};
}

std::vector<DisplayModeSize> ListDisplayModes() {
  std::vector<DisplayModeSize> modes;
  if (!InitHostVideo()) return modes;
  const int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) == 0) modes.push_back({m.w, m.h});
  }
  // Modes that differ only in refresh rate or format stay as repeated sizes.
  std::stable_sort(modes.begin(), modes.end(), [](const DisplayModeSize& a, const DisplayModeSize& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return modes;
}

}  // namespace platform
