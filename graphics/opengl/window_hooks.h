// What the main window asks of the subsystems above it.
//
// The main window draws the interface, routes input to it, starts and stops the
// sound with it and shows a few values of the session, yet it sits in the
// graphics core, below all of them. It reaches them only through the hook
// variables below: each is set by its subsystem's module start and emptied by its
// end (engine/engine_modules.cpp), the game screen's keys by the game screen. An
// empty hook is skipped and an empty query answers as noted, so the window also
// runs bare (tests, tools).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host_window.h"

namespace graphics {

struct layer16;

struct TScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The interface (the toolkit): the desktop, its message routing and modal state,
// the screen modes and the dialog frames.
struct TWindowInterfaceHooks {
  std::function<void(int32_t width, int32_t height)> createDesktop;  // makes and shows the desktop
  std::function<bool()> hasDesktop;                                  // false while empty
  std::function<void()> freeDesktop;
  std::function<void()> hideDesktop;
  std::function<void()> invalidateDesktop;
  std::function<void(int32_t width, int32_t height)> resizeDesktop;
  std::function<void()> renderDirty;  // renders the dirty controls into their surfaces
  std::function<void()> drawTree;     // draws the visible control tree
  std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)> routeMessage;
  std::function<bool()> modalLoopRunning;        // the active form runs its modal loop; false while empty
  std::function<int32_t()> mouseRepeatInterval;  // ms between repeated moves; 0 while empty
  std::function<void(int32_t interfaceType)> loadDialogFrames;
  std::function<uint8_t()> screenMode;                      // 1 while empty
  std::function<TScreenSize(uint8_t mode)> screenModeSize;  // 0 x 0 while empty
};
extern TWindowInterfaceHooks WindowInterfaceHooks;

// The game screen's answers to Ctrl keys: Ctrl+F8 shows or hides its panels; in
// the game's developer mode Ctrl+F5 opens the developer dialog and Ctrl+F8 the
// colour dialog instead. Set by the game screen while it exists.
struct TGameScreenKeyHooks {
  std::function<void()> togglePanels;
  std::function<void()> showSDlg;
  std::function<void()> showColorDlg;
};
extern TGameScreenKeyHooks GameScreenKeyHooks;

// The session.
struct TWindowSessionHooks {
  std::function<bool()> replayPlaying;  // only Space, Page Up/Down and F10 reach the interface; false while empty
  std::function<int32_t()> currentTick;  // for the statistics line; 0 while empty
  std::function<void()> useInGameArchivePrompt;  // the window's last creation step
  std::function<const layer16*()> cursorLayer;   // the order code's cursor layer, nil while none
};
extern TWindowSessionHooks WindowSessionHooks;

// Sound, music and video.
struct TWindowSoundHooks {
  std::function<void(platform::HostWindow)> startSound;  // the window's handle to the sound system
  std::function<void()> activateWithVolumes;
  std::function<void(bool active)> setActive;
  std::function<void()> stopAll;                       // Ctrl+F11
  std::function<void(bool force)> updateMusic;         // every frame
  std::function<void(double seconds)> updateFrameMedia;  // streams and videos, every frame
};
extern TWindowSoundHooks WindowSoundHooks;

}  // namespace graphics
