#include "platform/host_window.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host_window_internal.h"
#include "platform/lost_display.h"
#include "platform/platform_state.h"
#include "platform/window_messages.h"

namespace platform {

TPlatformState PlatformState;

// Here, where a window's data is complete.
TPlatformState::TPlatformState() = default;
TPlatformState::~TPlatformState() = default;

namespace {

// The windows and the video subsystem, in the platform's owner record.
bool& g_videoUp = PlatformState.videoUp;
bool& g_glLibraryLoaded = PlatformState.glLibraryLoaded;
std::vector<std::unique_ptr<HostWindowData>>& g_windows = PlatformState.windows;
std::string& g_lastError = PlatformState.lastError;

}  // namespace

namespace window_internal {

bool VideoUp() { return g_videoUp; }

HostWindow FindById(uint32_t id) {
  for (auto& w : g_windows)
    if (w->id == id && !w->destroying) return w.get();
  return nullptr;
}

std::vector<HostWindow> LiveWindows() {
  std::vector<HostWindow> live;
  for (auto& w : g_windows)
    if (!w->destroying) live.push_back(w.get());
  return live;
}

void SetError(const char* what) {
  g_lastError = what;
  const char* sdl = SDL_GetError();
  if (sdl && *sdl) {
    g_lastError += ": ";
    g_lastError += sdl;
  }
}

void SetErrorText(std::string text) { g_lastError = std::move(text); }

}  // namespace window_internal

using namespace window_internal;

std::string DisplayDrivers(const std::vector<std::string>& available, bool waylandReachable) {
  std::string list;
  for (const std::string& name : available) {
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandReachable) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

namespace {

bool EnvironmentHas(const char* name) {
  const char* value = SDL_getenv(name);
  return value && *value;
}

// SDL falls back to its offscreen driver when no display opens, and a program
// would then run where nobody sees it. Unless SDL_VIDEODRIVER names a driver (the
// tests name the offscreen one), only drivers that show on a display are tried.
// Without a runtime folder the Wayland client cannot connect (it only complains
// on standard error), so it is left out there.
std::string ChooseDisplayDrivers() {
  std::vector<std::string> available;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) available.emplace_back(SDL_GetVideoDriver(i));
  return DisplayDrivers(available, EnvironmentHas("WAYLAND_DISPLAY") || EnvironmentHas("XDG_RUNTIME_DIR"));
}

void SetNoDisplayError(const std::string& tried) {
  std::string why;
  if (!EnvironmentHas("DISPLAY") && !EnvironmentHas("WAYLAND_DISPLAY")) why = " (DISPLAY and WAYLAND_DISPLAY are not set)";
  const char* sdl = SDL_GetError();
  SetErrorText("No display could be opened" + why + ": " +
               (sdl && *sdl ? std::string(sdl) : tried + " not available"));
}

}  // namespace

bool InitHostVideo() {
  if (g_videoUp) return true;
  // A closed window is reported as wm::Close; only a termination request quits.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  const bool driverNamed = EnvironmentHas("SDL_VIDEODRIVER");
  const std::string displayDrivers = driverNamed ? std::string() : ChooseDisplayDrivers();
  if (!driverNamed) {
    if (displayDrivers.empty()) {
      SDL_ClearError();
      SetNoDisplayError("no display driver");
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displayDrivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (driverNamed)
      SetError("Cannot start the video system");
    else
      SetNoDisplayError(displayDrivers);
    return false;
  }
  g_videoUp = true;
  // A lost X display ends the process at once instead of through exit().
  InstallLostDisplayHandler();
  // The OpenGL library stays loaded while the video layer is up: closing the last
  // window would otherwise unload the driver under objects still to be freed (and
  // with the state it keeps for the process).
  g_glLibraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  // Typed characters arrive as text events (wm::Char).
  SDL_StartTextInput();
  SetWakeUp(true);
  return true;
}

void ShutdownHostVideo() {
  while (!g_windows.empty()) {
    HostWindow w = g_windows.back().get();
    if (w->destroying) {  // destroyed from inside its own wm::Destroy: just drop it
      if (w->sdl) SDL_DestroyWindow(w->sdl);
      g_windows.pop_back();
      continue;
    }
    DestroyHostWindow(w);
  }
  ResetQueue();
  ResetTimers();
  ResetInput();
  if (g_glLibraryLoaded) SDL_GL_UnloadLibrary();
  g_glLibraryLoaded = false;
  if (g_videoUp) {
    SetWakeUp(false);  // no post from another thread reaches SDL from here on
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    g_videoUp = false;
  }
}

std::string LastHostError() { return g_lastError; }

HostWindow CreateHostWindow(const HostWindowDesc& desc) {
  if (!InitHostVideo()) return nullptr;
  ApplyPixelFormat(desc.pixelFormat);
  Uint32 flags = SDL_WINDOW_OPENGL | (desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (!desc.bordered) flags |= SDL_WINDOW_BORDERLESS;
  flags |= ScreenModeFlags(desc.screenMode);
  SDL_Window* sdl = SDL_CreateWindow(desc.caption.c_str(), desc.x, desc.y, std::max(1, desc.width),
                                     std::max(1, desc.height), flags);
  if (!sdl) {
    SetError("Cannot create the window");
    return nullptr;
  }
  auto data = std::make_unique<HostWindowData>();
  data->sdl = sdl;
  data->id = SDL_GetWindowID(sdl);
  data->procedure = desc.procedure ? desc.procedure : &DefaultWindowProcedure;
  g_windows.push_back(std::move(data));
  OpenQueueFor(g_windows.back().get());
  return g_windows.back().get();
}

bool IsHostWindow(HostWindow window) {
  if (!window) return false;
  for (auto& w : g_windows)
    if (w.get() == window) return !w->destroying;
  return false;
}

void DestroyHostWindow(HostWindow window) {
  if (!IsHostWindow(window)) return;
  window->destroying = true;
  CloseQueueFor(window);  // posts to it fail from here on, also from other threads
  window->procedure(window, wm::Destroy, 0, 0);
  CloseQueueFor(window);  // what was queued for it while it handled wm::Destroy
  DropTimersOf(window);
  SDL_DestroyWindow(window->sdl);
  std::erase_if(g_windows, [window](const std::unique_ptr<HostWindowData>& w) { return w.get() == window; });
}

intptr_t SendHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsHostWindow(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

intptr_t DefaultWindowProcedure(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case wm::Close:
      DestroyHostWindow(window);
      return 0;
    case wm::SysKeyDown:
      if (wParam == static_cast<uintptr_t>(vk::F4) && (lParam & key_flags::AltDown))
        SendHostMessage(window, wm::SysCommand, sys_command::Close, 0);
      return 0;
    case wm::SysCommand:
      switch (wParam & 0xFFF0) {
        case sys_command::Close: SendHostMessage(window, wm::Close, 0, 0); break;
        case sys_command::Minimize: SDL_MinimizeWindow(window->sdl); break;
        case sys_command::Maximize: SDL_MaximizeWindow(window->sdl); break;
        case sys_command::Restore: SDL_RestoreWindow(window->sdl); break;
        default: break;
      }
      return 0;
    case wm::EraseBackground:
      return 1;
    case wm::SetCursor:
      SetHostCursor(CursorShape::Arrow);
      return 1;
    case wm::NcHitTest:
      return kHitClient;
    default:
      return 0;
  }
}

void ClientToScreen(HostWindow window, int& x, int& y) {
  if (!IsHostWindow(window)) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->sdl, &wx, &wy);
  x += wx;
  y += wy;
}

void ScreenToClient(HostWindow window, int& x, int& y) {
  if (!IsHostWindow(window)) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->sdl, &wx, &wy);
  x -= wx;
  y -= wy;
}

HostRect GetHostClientRect(HostWindow window) {
  HostRect r;
  if (IsHostWindow(window)) SDL_GetWindowSize(window->sdl, &r.right, &r.bottom);
  return r;
}

HostRect OuterRectForClient(HostWindow window, HostRect client) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (IsHostWindow(window) && SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  return HostRect{client.left - left, client.top - top, client.right + right, client.bottom + bottom};
}

HostRect GetHostWindowRect(HostWindow window) {
  if (!IsHostWindow(window)) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  SDL_GetWindowSize(window->sdl, &w, &h);
  return OuterRectForClient(window, HostRect{x, y, x + w, y + h});
}

void MoveHostWindow(HostWindow window, int x, int y) {
  if (IsHostWindow(window)) SDL_SetWindowPosition(window->sdl, x, y);
}

void ResizeHostWindow(HostWindow window, int width, int height) {
  if (IsHostWindow(window)) SDL_SetWindowSize(window->sdl, std::max(1, width), std::max(1, height));
}

void SetHostWindowMaximumSize(HostWindow window, int width, int height) {
  if (IsHostWindow(window)) SDL_SetWindowMaximumSize(window->sdl, std::max(1, width), std::max(1, height));
}

void SetHostWindowBordered(HostWindow window, bool bordered) {
  if (IsHostWindow(window)) SDL_SetWindowBordered(window->sdl, bordered ? SDL_TRUE : SDL_FALSE);
}

void ShowHostWindow(HostWindow window, bool show) {
  if (!IsHostWindow(window)) return;
  if (show)
    SDL_ShowWindow(window->sdl);
  else
    SDL_HideWindow(window->sdl);
}

void RestoreHostWindow(HostWindow window) {
  if (IsHostWindow(window)) SDL_RestoreWindow(window->sdl);
}

}  // namespace platform
