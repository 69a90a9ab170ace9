/*
 * Creates the main window with its OpenGL renderer, answers the window's messages, draws and
 * presents each frame, and switches or restores the display mode. Its state lives in the global
 * DisplayState, and it reaches the desktop, sound, session and game code through GraphicsHooks,
 * where an empty hook counts as "nothing there". GameWindowCreate builds everything in a fixed
 * order. After it, GameWndProc turns messages into hook calls, GameFrameStep runs once per frame,
 * and OnScreenModeChanged resizes the window or just its surfaces. GameWindowDone takes it all
 * down again, and ResetGameWindow also puts the settings back to their defaults.
 */
#include "graphics/opengl/game_window.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "foundation/text/language_texts.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_pbuffer.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/screenshots.h"
#include "graphics/opengl/picture_adjustment.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tick_timer_system.h"
#include "graphics/graphics_hooks.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "foundation/process_helpers.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace wm = platform::wm;
namespace vk = platform::vk;

TDisplayState DisplayState;

// The window's module publishes its frame step and screen-mode follow-up.
TGraphicsHooks GraphicsHooks = [] {
  // Only function addresses are stored here, because this runs during static initialisation, when
  // objects of other modules may not exist yet. ResetGameWindow sets the same two entries again.
  TGraphicsHooks hooks;
  hooks.main_frame = GameFrameStep;
  hooks.screen_mode_changed = OnScreenModeChanged;
  return hooks;
}();

namespace {

constexpr const char* kCaption = "Quelmark (OpenGL)";
// The status line's text flags: centred between x and the right limit, one pixel right.
constexpr uint32_t kStatusLineFlags = 82;
constexpr int32_t kColourKey255 = 255;
// The constant has only its top bit set, so as a signed 32-bit key it is -2147483648. The cast is
// needed because the unsigned literal does not fit an int32_t.
constexpr int32_t kMouseSurfColourKey = static_cast<int32_t>(0x80000000u);

// "HlavniAccel".
constexpr std::array<platform::Accelerator, 2> kAccelerators{{
    {vk::Return, platform::accel_mod::Alt, kCommandToggleScreen},
    {'X', platform::accel_mod::Alt, kCommandClose},
}};

// The editor shares this window code. Steps that belong to the game alone, such as the close hook,
// the processor figure and the frame-presented hook, ask here first.
bool IsGame() { return !foundation::ProcessState.isEditorProgram; }

uint32_t Now() { return platform::TickCountMilliseconds(); }

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

// --- The hooks of the subsystems above, with their answers while empty ---

template <typename F, typename... A>
void Call(const F& hook, A&&... args) {
  // An empty hook is skipped and whatever a hook returns is dropped. Hooks whose answer matters go
  // through the wrappers below, which supply a value when the hook is empty.
  if (hook) hook(std::forward<A>(args)...);
}

const TWindowInterfaceHooks& UI() { return GraphicsHooks.window_interface; }
bool HasDesktop() { return UI().has_desktop && UI().has_desktop(); }
bool ModalLoopRunning() { return UI().modal_loop_running && UI().modal_loop_running(); }
// 0 means no repeat: the mouse branch of HandleMessage then sets no timer, and a timer message
// posts no move.
int32_t MouseRepeatInterval() { return UI().mouse_repeat_interval ? UI().mouse_repeat_interval() : 0; }
// Without a hook the mode is 1, for which FrameTarget picks the 800 x 600 target in the
// single-resolution display.
uint8_t CurrentScreenMode() { return UI().screen_mode ? UI().screen_mode() : 1; }
TScreenSize ScreenModeSize(uint8_t mode) { return UI().screen_mode_size ? UI().screen_mode_size(mode) : TScreenSize{}; }
bool ReplayPlaying() {
  return GraphicsHooks.window_session.replay_playing && GraphicsHooks.window_session.replay_playing();
}

Size GameModeSize() {
  // Mode 3 is the game mode. With no size hook the result is 0 x 0, so a caller that divides by it
  // has to check first, as DrawCursor does.
  const TScreenSize game = ScreenModeSize(3);
  return {game.width, game.height};
}
Size VirtualSize() { return {DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight}; }

// The window's client size: the virtual screen, or the game mode's in the
// single-resolution display.
Size ClientSize() { return DisplayState.DisplaySettings.singleResolution ? GameModeSize() : VirtualSize(); }

bool Bordered() { return DisplayState.DisplaySettings.windowed && DisplayState.DisplaySettings.border; }

// The window's size as the mode asks for it: the outer size of a bordered window,
// the client size of a bare one; 0 x 0 in full screen.
Size WantedWindowSize(platform::HostWindow window) {
  Size s;
  if (DisplayState.DisplaySettings.windowed) {
    s = VirtualSize();
    if (DisplayState.DisplaySettings.border) {
      // The client rectangle starts at (0, 0), so the outer one has a negative left and top, and
      // only its width and height are usable as a size. With a frame of 8 pixels at the sides and
      // bottom and 31 at the top, 800 x 600 becomes 816 x 639.
      const platform::HostRect outer = platform::OuterRectForClient(window, {0, 0, s.width, s.height});
      s = {outer.Width(), outer.Height()};
    }
  }
  // This comes last and overrides the sizes above: in the single-resolution display the result is
  // the game mode's size, in full screen too, with no frame added.
  if (DisplayState.DisplaySettings.singleResolution) s = GameModeSize();
  return s;
}

// The display size of a display change: a full-screen window has no size of its
// own (0 x 0), so the display takes the window's client size.
Size DisplaySizeFor(Size wanted) { return wanted.width > 0 && wanted.height > 0 ? wanted : ClientSize(); }

// Keeps the client area twice, in client and in screen coordinates. ClientToScreen changes its
// arguments in place, so the two corners are converted in a copy.
void SaveClientRect(platform::HostWindow window) {
  DisplayState.GameWindow.clientRect = platform::GetHostClientRect(window);
  platform::HostRect s = DisplayState.GameWindow.clientRect;
  platform::ClientToScreen(window, s.left, s.top);
  platform::ClientToScreen(window, s.right, s.bottom);
  DisplayState.GameWindow.clientScreen = s;
}

// Moves the window so that its outer top-left corner lies at (left, top).
void MoveOuterTo(platform::HostWindow window, int32_t left, int32_t top) {
  // The outer rectangle of an empty client area gives the frame's thickness as negative offsets,
  // and taking them away turns an outer corner into the client corner that the move expects. With
  // left -8 and top -31, an outer corner of (100, 100) becomes a move to (108, 131).
  const platform::HostRect frame = platform::OuterRectForClient(window, {0, 0, 0, 0});
  platform::MoveHostWindow(window, left - frame.left, top - frame.top);
}

// Returns a raw pointer, which GameWindowCreate stores in DisplayState. Both teardown functions
// call FreeGlobalSurfaces and then clear those pointers.
TSurf* NewBlankSurface(const char* name, int32_t width, int32_t height) {
  auto* s = new TSurf(name, nullptr);
  s->SetSize(width, height);
  return s;
}

TSurf* NewPictureSurface(const char* name, const char* picture, int32_t colourKey) {
  auto* s = new TSurf(name, nullptr);
  // The key is set before the picture is named, so that it is already in place when SetPicture
  // runs.
  s->colourKey = colourKey;
  s->SetPicture(picture);
  return s;
}

// Builds the three work surfaces anew (after a mode change or reactivation).
void ReloadWorkSurfaces() {
  // MysBuf answers for the whole group: GameWindowCreate makes it after the two Podklad surfaces,
  // and teardown clears all three together. A reactivation before that point, or after teardown,
  // does nothing.
  if (!DisplayState.MysBuf) return;
  DisplayState.MysBuf->Activate(true);
  if (DisplayState.PodkladFalse) DisplayState.PodkladFalse->Activate(true);
  if (DisplayState.PodkladTrue) DisplayState.PodkladTrue->Activate(true);
}

// Builds the modifier bits for the key hooks. Alt counts when either the message's own flag or the
// current key state says so; Shift and Ctrl come from the current key state alone.
uint8_t ShiftState(intptr_t lParam) {
  uint8_t shift = 0;
  if (platform::IsKeyDown(vk::Shift)) shift |= kShiftBit;
  if ((lParam & platform::key_flags::AltDown) || platform::IsKeyDown(vk::Menu)) shift |= kAltBit;
  if (platform::IsKeyDown(vk::Control)) shift |= kCtrlBit;
  return shift;
}

// Calls a key hook; what it throws goes no further than the log.
void CallKeyHook(const TKeyHook& hook, uint16_t& key, uint8_t shift) {
  if (!hook) return;
  try {
    // The key goes in by reference, so a hook can replace it. HandleKeyDown goes on with the
    // changed key, while the key-up path routes the original wParam.
    hook(key, shift);
  } catch (...) {
    foundation::WriteLog(2, "Key hook failed: " + foundation::CurrentExceptionMessage());
  }
}

void Route(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (HasDesktop()) Call(UI().route_message, message, wParam, lParam);
}

// With Tab held, an arrow key moves the window by 8 pixels; true when it moved.
bool MoveWindowByArrow(platform::HostWindow window, int key) {
  int dx = 0, dy = 0;
  switch (key) {
    case vk::Left: dx = -8; break;
    case vk::Up: dy = -8; break;
    case vk::Right: dx = 8; break;
    case vk::Down: dy = 8; break;
    default: return false;
  }
  // The position is read before and after the move, and the result says whether the window really
  // went anywhere. If the host leaves it in place, the function returns false and the arrow is
  // handled as an ordinary key. A window at left 100 goes to 92 with the left arrow.
  const platform::HostRect before = platform::GetHostWindowRect(window);
  MoveOuterTo(window, before.left + dx, before.top + dy);
  const platform::HostRect after = platform::GetHostWindowRect(window);
  return after.left != before.left || after.top != before.top;
}

// Key-down handling; true when the key is done (result 0 without the default procedure).
bool HandleKeyDown(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Works in three stages: Tab with an arrow moves the window, the Ctrl commands come next, and
  // the remaining keys go to the key hook and then to the desktop. A key finished in one of the
  // first two stages returns at once, so neither the hook nor the desktop sees it.
  const uint8_t shift = ShiftState(lParam);
  const bool ctrl = (shift & kCtrlBit) != 0;
  const bool alt = (shift & kAltBit) != 0;
  uint16_t key = static_cast<uint16_t>(wParam & 0xFFFF);

  if (platform::IsKeyDown(vk::Tab) && MoveWindowByArrow(window, key)) return true;

  // Ctrl together with Alt skips these commands and goes on to the key hook, as does a Ctrl key
  // that is not listed.
  if (ctrl && !alt) {
    switch (key) {
      case vk::F5:
        if (DisplayState.DisplaySettings.developerMode) Call(GraphicsHooks.game_screen_keys.show_developer_dialog);
        return true;
      case vk::F8:
        if (DisplayState.DisplaySettings.developerMode) {
          Call(GraphicsHooks.game_screen_keys.show_colour_dialog);
        } else {
          Call(GraphicsHooks.game_screen_keys.toggle_panels);
        }
        return true;
      case vk::Cancel:
        foundation::FatalError("Bye!");
      case vk::F11:
        Call(GraphicsHooks.window_sound.stop_all);
        return true;
      case vk::F12: {
        std::string name;
        TakeScreenshotTGA(TScreenshotKind::Screen, name);
        return true;
      }
      default:
        break;
    }
  }

  // The hook runs before the tests below, so they and the routing see the key as the hook left it.
  // A hook that sets the key to F7, for example, keeps it from the desktop.
  CallKeyHook(DisplayState.GameWindow.keyDownHook, key, shift);
  if (key == vk::F6) {
    platform::PostHostMessage(window, wm::Command, kCommandToggleScreen, 0);
  } else if (key == vk::F7) {
    // dropped
  } else if (key == vk::F8 && !ctrl && !alt) {
    Call(UI().invalidate_desktop);
  } else if (key == vk::F12 && !ctrl && !alt) {
    std::string name;
    TakeScreenshotBMP(name);
  } else if (!ReplayPlaying() || key == vk::Space || key == vk::Prior || key == vk::Next || key == vk::F10) {
    Route(message, key, lParam);
  }
  // F4 counts as done even though it was routed above. The default procedure therefore does not
  // get it, and on Windows default handling would turn Alt+F4 into a close.
  return key == vk::F4;
}

// With the limit-mouse setting: a cursor that left for another monitor comes back
// to the edge of the window's monitor.
void KeepMouseOnMonitor(platform::HostWindow window) {
  int x = 0, y = 0;
  if (!platform::GetCursorScreenPos(x, y)) return;
  const platform::HostRect own = platform::MonitorRectOfWindow(window);
  const platform::HostRect at = platform::MonitorRectAtPoint(x, y);
  // Monitors are told apart by their rectangles: four equal edges mean the cursor is still on the
  // window's own monitor and stays where it is.
  if (own.left == at.left && own.top == at.top && own.right == at.right && own.bottom == at.bottom) return;
  // Each axis is corrected only if the monitors start at different places on it, so between
  // monitors side by side with equal tops y is kept. The right edge is exclusive, hence the step
  // back inside: with the window's monitor at 0 to 1920 and the other starting at 1920, x becomes
  // 1918.
  if (own.left < at.left) x = own.right - 2;
  else if (own.left > at.left) x = own.left;
  if (own.top < at.top) y = own.bottom - 2;
  else if (own.top > at.top) y = own.top;
  platform::SetCursorScreenPos(x, y);
  // The leave message has used up the last tracking request, so a new one is made for the cursor
  // now that it is back.
  platform::TrackMouseLeave(window);
  DisplayState.GameWindow.leaveTracking = true;
}

// Handles one message and returns its result. GameWndProc calls it only while a desktop exists and
// catches the standard exceptions that leave it. Messages not handled here go to the default
// procedure, and many that are handled go there as well.
intptr_t HandleMessage(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TGameWindowState& W = DisplayState.GameWindow;
  const auto defaultResult = [&] { return platform::DefaultWindowProcedure(window, message, wParam, lParam); };
  switch (message) {
    case wm::Destroy:
      DisplayState.GameWindowClosing = true;
      foundation::WriteLog(2, "wm_destroy");
      platform::PostQuitHostMessage(0);
      W.destroyed = true;
      return 0;
    case wm::Move:
      // The position is recorded only for an active, fully created window, so that moves during
      // creation or while minimised do not overwrite it. ApplyWindowMode later puts the window
      // back at this place.
      if (W.active && W.created && DisplayState.DisplaySettings.windowed) {
        W.windowRect = platform::GetHostWindowRect(window);
        SaveClientRect(window);
      }
      return defaultResult();
    case wm::Size:
      W.active = wParam != platform::size_kind::Minimized;
      return defaultResult();
    case wm::Close:
      // A modal dialog refuses the close box, not the end of the program.
      if (ModalLoopRunning() && wParam != wm::kCloseTerminates) return 0;
      if (IsGame()) Call(GraphicsHooks.window_game.close_main_window_game);
      DisplayState.GameWindowClosing = true;
      foundation::WriteLog(2, "wm_close");
      return defaultResult();
    case wm::EraseBackground:
      // A result of 1 reports the background as erased, so the system paints none over the OpenGL
      // picture.
      return 1;
    case wm::ActivateApp: {
      const bool activating = wParam == 1 || wParam == 2;
      // The game keeps running as active while it is windowed.
      if (activating || !(IsGame() && DisplayState.DisplaySettings.windowed)) W.active = activating;
      if (activating) ReloadWorkSurfaces();
      // Sends a release of Alt to the key-up hook and the desktop. When the user switches with
      // Alt+Tab, the real release can go to another window, and Alt would then still seem to be
      // held down.
      if (W.active) platform::PostHostMessage(window, wm::KeyUp, vk::Menu, 0);
      return 0;
    }
    case wm::SetCursor:
      // In the foreground the host's pointer is hidden because DrawCursor paints one into the
      // frame; otherwise the host shows a cross.
      platform::SetHostCursor(platform::IsForegroundWindow(window) ? platform::CursorShape::Hidden
                                                                    : platform::CursorShape::Cross);
      return 1;
    case wm::NcHitTest:
      // In full screen every point counts as client area, so there is no frame or caption to drag.
      return DisplayState.DisplaySettings.windowed ? defaultResult() : platform::kHitClient;
    case wm::KeyDown:
    case wm::SysKeyDown:
      return HandleKeyDown(window, message, wParam, lParam) ? 0 : defaultResult();
    case wm::KeyUp:
    case wm::SysKeyUp: {
      uint16_t key = static_cast<uint16_t>(wParam & 0xFFFF);
      CallKeyHook(W.keyUpHook, key, ShiftState(lParam));
      Route(message, wParam, lParam);
      return defaultResult();
    }
    case wm::Char:
      // The window layer delivers characters as UTF-16 units already.
      Route(message, wParam & 0xFFFF, lParam);
      return defaultResult();
    case wm::Command:
      switch (platform::LowWord(wParam)) {
        case kCommandClose:
          if (ModalLoopRunning()) return defaultResult();
          platform::PostHostMessage(window, wm::Close, 0, 0);
          return 0;
        case kCommandToggleScreen:
        case kCommandNothing:
          return 0;
        default:
          return defaultResult();
      }
    case wm::SysCommand:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // the comparison: 0xF032 is compared as 0xF030.
      if ((wParam & 0xFFF0) == platform::sys_command::Maximize || wParam == kCommandToggleScreen) {
        platform::PostHostMessage(window, wm::Command, kCommandToggleScreen, 0);
        return 0;
      }
      return defaultResult();
    case wm::Timer:
      // Repeats the last move while the mouse rests. The posted move passes through the mouse
      // branch below, which sets the timer again with the interval valid at that time.
      if (wParam == kMouseRepeatTimer && MouseRepeatInterval() != 0)
        platform::PostHostMessage(window, wm::MouseMove, W.lastMoveWParam, W.lastMoveLParam);
      return defaultResult();
    case wm::MouseMove:
    case wm::LButtonDown:
    case wm::LButtonUp:
    case wm::LButtonDblClk:
    case wm::RButtonDown:
    case wm::RButtonUp:
    case wm::RButtonDblClk:
    case wm::MouseWheel:
      if (message == wm::MouseMove) {
        // Tracking reports a single leave per request. The flag keeps the code from asking again
        // with each move and is cleared when the leave arrives.
        if (DisplayState.DisplaySettings.limitMouse && !W.leaveTracking) {
          platform::TrackMouseLeave(window);
          W.leaveTracking = true;
        }
        W.lastMoveWParam = wParam;
        W.lastMoveLParam = lParam;
      }
      if (message == wm::MouseWheel) {
        // The wheel comes with a screen position; the router takes client positions.
        int x = platform::PointParamX(lParam), y = platform::PointParamY(lParam);
        platform::ScreenToClient(window, x, y);
        lParam = platform::MakePointParam(x, y);
      }
      Route(message, wParam, lParam);
      if (const int32_t interval = MouseRepeatInterval(); interval != 0)
        platform::SetHostTimer(window, kMouseRepeatTimer, static_cast<uint32_t>(interval));
      return 0;
    case wm::MouseLeave:
      // The flag must be cleared before KeepMouseOnMonitor is called, since that function sets it
      // again when it brings the cursor back and restarts the tracking.
      W.leaveTracking = false;
      if (DisplayState.DisplaySettings.limitMouse) KeepMouseOnMonitor(window);
      return defaultResult();
    case wm::Clear:
      platform::RestoreHostWindow(window);
      return defaultResult();
    default:
      return defaultResult();
  }
}

// The off-screen target of this frame: only in the single-resolution display,
// the video mode into 640 x 480 and the menu mode into 800 x 600.
TOGL_PBuffer* FrameTarget() {
  // A null result makes GameFrameStep draw straight into the window. That covers the normal
  // display, the other screen modes and a target that could not be made valid. A target is created
  // when it is first needed and kept for later frames; a lost one is rebuilt.
  if (!DisplayState.DisplaySettings.singleResolution) return nullptr;
  std::unique_ptr<TOGL_PBuffer>* slot = nullptr;
  int w = 0, h = 0;
  const uint8_t mode = CurrentScreenMode();
  if (mode == 2) {
    slot = &DisplayState.GameWindow.pbuffer640, w = 640, h = 480;
  } else if (mode == 1) {
    slot = &DisplayState.GameWindow.pbuffer800, w = 800, h = 600;
  } else {
    return nullptr;
  }
  if (!*slot)
    *slot = std::make_unique<TOGL_PBuffer>(w, h);
  else
    TOGL_PBuffer::RecreateIfLost(*slot);
  return (*slot)->valid() ? slot->get() : nullptr;
}

void DrawCursor() {
  if (!DisplayState.MouseSurf || !DisplayState.MouseSurf->surface() || CursorHiddenInFrame()) return;
  int x = 0, y = 0;
  if (!platform::GetCursorScreenPos(x, y)) return;
  platform::ScreenToClient(DisplayState.GameWindow.window, x, y);
  // The frame is being drawn at the screen mode's size while the cursor position refers to a
  // window of the game mode's size, so it is scaled. With a 1024 x 768 game mode and an 800 x 600
  // menu mode, (512, 384) becomes (400, 300).
  if (const uint8_t current = CurrentScreenMode(); DisplayState.DisplaySettings.singleResolution && current != 3) {
    const Size game = GameModeSize();
    const TScreenSize mode = ScreenModeSize(current);
    // A missing size hook gives 0 x 0; the test keeps the division from running on it and leaves
    // the position unscaled.
    if (game.width > 0 && game.height > 0) {
      x = static_cast<int>(std::trunc(static_cast<double>(x) * mode.width / game.width));
      y = static_cast<int>(std::trunc(static_cast<double>(y) * mode.height / game.height));
    }
  }
  DisplayState.OGL->SetColor(1, 1, 1, 1);
  DisplayState.OGL->SetTexturing(0);
  // The picture is shifted by the hot spot so that its active point, not its corner, lies at the
  // mouse position.
  DisplayState.MouseSurf->surface()->Draw(static_cast<float>(x - kCursorHotSpot),
                                          static_cast<float>(y - kCursorHotSpot));
}

// The off-screen picture into the window: whole, or 4:3 in the middle with KeepAspectRatio.
void ShowTarget(TOGL_PBuffer& target) {
  // Drawing has to return to the window before BeginFrame clears it. The clear also covers the
  // side strips that a 4:3 picture leaves free.
  target.End();
  DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
  const int W = DisplayState.OGL->GetWidth(), H = DisplayState.OGL->GetHeight();
  DisplayState.OGL->Begin2D(W, H);
  float x = 0, w = static_cast<float>(W);
  if (DisplayState.DisplaySettings.keepAspectRatio) {
    // The width follows from the height: at 1920 x 1080 the picture is 1440 wide and starts at x =
    // 240. In a window narrower than 4:3 the start is negative and the sides are cut off: 1280 x
    // 1024 gives a width of 1365 and x = -42.
    x = static_cast<float>(std::trunc((W - H * 4.0 / 3.0) / 2));
    w = static_cast<float>(std::trunc(H * 4.0 / 3.0));
  }
  OGL_DrawTexRect(target.texture(), x, 0, w, static_cast<float>(H), 1, 1, 0, 0);
}

}  // namespace

std::span<const platform::Accelerator> MainAccelerators() {
  // The list is empty until GameWindowCreate has reached its accelerator step, so no shortcut
  // posts a command to a half-built window.
  if (!DisplayState.GameWindow.acceleratorsLoaded) return {};
  return kAccelerators;
}

// Runs once per window, and the order counts: the display size comes before the window, the window
// before the OpenGL context, the context before the surfaces, and the desktop before the interface
// pictures. Throws EQuelError if the window cannot be created.
void GameWindowCreate(TKeyHook keyDownHook, TKeyHook keyUpHook) {
  TGameWindowState& W = DisplayState.GameWindow;
  const TDisplaySettings& S = DisplayState.DisplaySettings;
  // 1. The hooks; the windowed flag is the program's setting.
  W.keyDownHook = std::move(keyDownHook);
  W.keyUpHook = std::move(keyUpHook);

  // 2. The display change.
  if (S.displayChange) {
    // No window exists yet, so the frame is measured with a null handle.
    const Size d = DisplaySizeFor(WantedWindowSize(nullptr));
    ChangeDisplayMode(d.width, d.height);
  }

  // 3.-5. The renderer, its window and the OpenGL context.
  SetRenderer(std::make_unique<TOGL>(45, 40000, 0.1));
  OGLWindowStyle style;
  // A window made for a display change gets no border, whatever the border setting says.
  style.bordered = S.border && !S.displayChange;
  style.screenMode = S.displayChange && !S.windowed ? platform::ScreenMode::FullScreenExclusive
                                                    : platform::ScreenMode::Windowed;
  const Size client = ClientSize();
  platform::HostWindow window = nullptr;
  if (DisplayState.OGL->CreateWindow(client.width, client.height, 0, 0, style, kCaption, window, &GameWndProc) == 0)
    throw foundation::EQuelError("Cannot create the main window: " + platform::LastHostError());
  W.window = window;
  DisplayState.OGL->Init(window, platform::GLPixelFormat{32, 16, true, 0}, client.width, client.height);

  // 6. Vertical sync, and a black window.
  DisplayState.OGL->SetVSync(!S.vsyncOff);
  glClearColor(0, 0, 0, 1);
  // Clearing and presenting once shows a black window while the sound, surfaces and pictures are
  // still being loaded.
  DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
  DisplayState.OGL->Present();

  // 7. Sound, and the window's place.
  Call(GraphicsHooks.window_sound.start_sound, window);
  Call(GraphicsHooks.window_sound.activate_with_volumes);
  // Taken by hand here, because the wm::Move branch records nothing until created is set at the
  // end.
  W.windowRect = platform::GetHostWindowRect(window);

  // 8. The accelerators.
  W.acceleratorsLoaded = true;

  // 9. The primary and back surfaces.
  DisplayState.PrimSurf =
      NewBlankSurface("PrimSurf", DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  DisplayState.BackSurf =
      NewBlankSurface("BackSurf", DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  // Both surfaces must exist, and the back one must be marked, before InitPrimaryAndBackSurfaces
  // runs, since that call sizes the ones it finds.
  DisplayState.BackSurf->backSurface = true;
  if (InitPrimaryAndBackSurfaces(window) < 0) return;

  // 10. The desktop.
  Call(UI().create_desktop, DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);

  // 11. The cursor.
  DisplayState.MouseSurf = NewPictureSurface("MouseSurf", "sipka2.tga", kMouseSurfColourKey);
  LoadCursorPictures();
  LoadCursorPicture(0);

  // 12. The work surfaces and the interface pictures.
  DisplayState.PodkladFalse = NewBlankSurface("PodkladFalse", 64, 64);
  DisplayState.PodkladTrue = NewBlankSurface("PodkladTrue", 64, 64);
  DisplayState.MysBuf = NewBlankSurface("MysBuf", 128, 128);
  DisplayState.ScrollbarImages = NewPictureSurface("ScrollbarImages", "ScrollbarImage.tga", kColourKey255);
  DisplayState.FaceIconsSurf = NewPictureSurface("FaceIconsSurf", "FaceIcons.tga", kColourKey255);
  if (!DisplayState.FaceIconsSurf->surface()) DisplayState.FaceIconsSurf->Activate();
  // Activation fails only while the program closes; then there is nothing to wait for.
  while (!DisplayState.GameWindowClosing) {
    // The results go into variables first so that all three activations are tried in every round;
    // joined directly with &&, a failure of the first would skip the others. The rounds go on
    // until all succeed in the same one or the program starts closing.
    const bool a = DisplayState.PodkladFalse->Activate();
    const bool b = DisplayState.PodkladTrue->Activate();
    const bool c = DisplayState.MysBuf->Activate();
    if (a && b && c) break;
  }

  // 13.-16.
  Call(UI().load_dialog_frames, 1);
  W.lastFrameTime = Now();
  Call(GraphicsHooks.window_session.use_in_game_archive_prompt);
  // From here on wm::Move updates the stored position. The game's initialisation comes after this,
  // when the window, surfaces and desktop are in place.
  W.created = true;
  // The game's master-server thread.
  if (IsGame() && GraphicsHooks.window_game.game_initialisation) GraphicsHooks.window_game.game_initialisation();
}

// Used at creation and again by ApplyWindowMode after each mode change. It records where the
// client area lies, marks the desktop for repainting and gives both surfaces the virtual screen's
// size. A caller reads a negative result as failure.
int InitPrimaryAndBackSurfaces(platform::HostWindow window) {
  foundation::WriteLog(2, "(Re)initializing primary & back surfaces.");
  const std::string dims = foundation::IntToStr(DisplayState.VirtualScreenWidth) + "x" +
                           foundation::IntToStr(DisplayState.VirtualScreenHeight);
  if (DisplayState.DisplaySettings.windowed) {
    foundation::WriteLog(2, "Running in window. ReqScrDim:" + dims);
    SaveClientRect(window);
  } else {
    foundation::WriteLog(2, "Running in FullScreen mode. ReqScrDim:" + dims);
    // In full screen the client area starts at the display's corner, so client and screen
    // coordinates are the same and one rectangle serves for both.
    DisplayState.GameWindow.clientRect = {0, 0, DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight};
    DisplayState.GameWindow.clientScreen = DisplayState.GameWindow.clientRect;
  }
  // Done only the first time; later calls find the flag set and keep the gamma table.
  if (!GraphicsState.use565) {
    GraphicsState.use565 = true;
    // The gamma table maps colours of the format it was built in: the next use
    // builds it for 5-6-5.
    ResetSoftwareGamma();
  }
  Call(UI().invalidate_desktop);
  if (DisplayState.PrimSurf)
    DisplayState.PrimSurf->SetSize(DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  if (DisplayState.BackSurf)
    DisplayState.BackSurf->SetSize(DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  return 0;
}

// Brings an existing window in line with the current settings. The display comes first, then the
// frame, then size and place, because the position is worked out from the outer corner and so
// depends on the frame. The surfaces follow once the window has its final geometry.
void ApplyWindowMode(platform::HostWindow window) {
  const TDisplaySettings& S = DisplayState.DisplaySettings;
  // 1. Place and size.
  int32_t left = S.windowed ? DisplayState.GameWindow.windowRect.left : 0;
  int32_t top = S.windowed ? DisplayState.GameWindow.windowRect.top : 0;
  const Size wanted = WantedWindowSize(window);
  // 2. The display.
  if (S.displayChange) {
    const Size d = DisplaySizeFor(wanted);
    ChangeDisplayMode(d.width, d.height);
  }
  // 3. The frame.
  platform::SetHostWindowBordered(window, Bordered());
  // 4. Move and size; in full screen the window covers the display at its corner.
  const Size client = ClientSize();
  if (S.windowed) {
    if (IsGame() && S.centerWindow) {
      const platform::HostRect screen = platform::MonitorRectOfWindow(window);
      left = (screen.Width() - wanted.width) / 2;
      top = (screen.Height() - wanted.height) / 2;
    }
    platform::ResizeHostWindow(window, client.width, client.height);
    // A single-resolution window that is not centred stays where the user put it.
    if (!S.singleResolution || S.centerWindow) MoveOuterTo(window, left, top);
  } else {
    platform::ResizeHostWindow(window, client.width, client.height);
    platform::MoveHostWindow(window, 0, 0);
  }
  // 5. The viewport.
  if (DisplayState.OGL) {
    // The wanted size of a bordered window can include its frame, and that of a full-screen window
    // can be 0 x 0. Neither describes the drawing area, so the virtual size is used for both.
    const Size viewport = S.border || wanted.width <= 0 || wanted.height <= 0 ? VirtualSize() : wanted;
    DisplayState.OGL->Resize(viewport.width, viewport.height);
  }
  // 6. The surfaces.
  InitPrimaryAndBackSurfaces(window);
  ReloadWorkSurfaces();
}

// Runs as the screen_mode_changed hook. In the normal display the window itself changes. In the
// single-resolution display it keeps its size, and only the surfaces and the desktop follow the
// new virtual screen; FrameTarget then picks the matching off-screen target for the next frame.
void OnScreenModeChanged() {
  if (!DisplayState.DisplaySettings.singleResolution) {
    if (DisplayState.GameWindow.window) ApplyWindowMode(DisplayState.GameWindow.window);
    return;
  }
  if (DisplayState.PrimSurf)
    DisplayState.PrimSurf->SetSize(DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  if (DisplayState.BackSurf)
    DisplayState.BackSurf->SetSize(DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  Call(UI().resize_desktop, DisplayState.VirtualScreenWidth, DisplayState.VirtualScreenHeight);
  ReloadWorkSurfaces();
  foundation::LanguageTexts.ExtraCharSpacing = 1;
}

// Collects the figures for the status line. A figure whose hook is empty keeps the default from
// TStatusFigures, and a failure is logged without stopping the frame.
std::string BuildStatusLine() {
  try {
    const TTickTimerSystem& timers = TickTimerSystem();
    TStatusFigures f;
    f.fps = timers.FramesPerSecond();
    f.averageFps = timers.AverageFramesPerSecond();
    f.tps = timers.TicksPerSecond();
    const TWindowGameHooks& game = GraphicsHooks.window_game;
    if (IsGame() && game.cpu_usage_percent) f.cpuPercent = game.cpu_usage_percent();
    if (GraphicsHooks.window_session.current_tick) f.tick = GraphicsHooks.window_session.current_tick();
    if (foundation::GameTables.multiplayer_flag && game.multiplayer_status_text)
      f.multiplayerText = game.multiplayer_status_text();
    return FormatStatusLine(f);
  } catch (...) {
    // The line keeps its last text.
    foundation::WriteLog(2, "Statistics line not built: " + foundation::CurrentExceptionMessage());
    return DisplayState.StatusLineText;
  }
}

// One pass of the main loop: sound and timers are updated, changed desktop parts are rendered, and
// the picture is composed and presented. Without a renderer it stops after the updates and still
// returns true.
bool GameFrameStep() {
  TGameWindowState& W = DisplayState.GameWindow;
  const bool statusLine = !DisplayState.DisplaySettings.statusLineHidden;
  W.lastFrameTime = Now();
  Call(GraphicsHooks.window_sound.update_music, false);
  TickTimerSystem().Update();
  const uint32_t renderStart = Now();
  Call(UI().render_dirty);
  // The subtraction is unsigned, so it stays right when the millisecond counter wraps: a start of
  // 0xFFFFFFF0 and an end of 0x10 give 32.
  W.dirtyRenderTime = Now() - renderStart;
  if (statusLine) DisplayState.StatusLineText = BuildStatusLine();
  UpdateCursorPicture();
  if (!DisplayState.OGL) return true;

  if (W.firstFrame) {
    W.firstFrame = false;
    DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
    DisplayState.OGL->Begin2D(DisplayState.OGL->width, DisplayState.OGL->height);
  }
  TOGL_PBuffer* target = FrameTarget();
  if (target)
    target->Begin();
  else
    DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
  DisplayState.OGL->Begin2D(0, 0);
  glEnable(GL_BLEND);
  DisplayState.OGL->SetColor(1, 1, 1, 1);
  DisplayState.OGL->SetTexturing(1);

  // Later drawing covers earlier drawing: the desktop tree comes first, then the media, the status
  // line and finally the cursor, which stays on top.
  Call(UI().draw_tree);
  Call(GraphicsHooks.window_sound.update_frame_media, static_cast<double>(TickTimerSystem().elapsed()));
  if (statusLine && DisplayState.BackSurf)
    DisplayState.BackSurf->TextOut(3, 3, 0, 0, 0xFFFFFF, foundation::AnsiToWide(DisplayState.StatusLineText),
                                   kStatusLineFlags, 0, DisplayState.VirtualScreenWidth);
  DrawCursor();

  DisplayState.OGL->SetColor(1, 1, 1, 1);
  DisplayState.OGL->SetTexturing(0);
  // Blending is switched off before the off-screen picture goes to the window, so that it replaces
  // what is there and is not mixed in by its alpha values.
  glDisable(GL_BLEND);
  if (target) ShowTarget(*target);
  // Comes after ShowTarget, so that the adjustment works on the complete picture in the window,
  // whichever way the frame was drawn.
  AdjustPicture(DisplayState.GameWindow.pictureAdjustment);
  DisplayState.OGL->Present();
  if (IsGame() && GraphicsHooks.window_game.frame_presented) GraphicsHooks.window_game.frame_presented(true);
  return true;
}

intptr_t GameWndProc(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Messages arrive while CreateWindow is still running, before GameWindowCreate has its handle,
  // so each message stores the handle itself.
  DisplayState.GameWindow.window = window;
  // Before the desktop is created and after it is freed, messages get only default handling;
  // HandleMessage relies on this.
  if (!HasDesktop()) return platform::DefaultWindowProcedure(window, message, wParam, lParam);
  try {
    return HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& e) {
    const std::string text = e.what();
    if (text.find("socket") == std::string::npos) {
      foundation::WriteLog(16, "WndProc reached with exception:");
      foundation::WriteLog(16, "-> " + text);
      // The text is left in the mailbox for another part of the program to pick up. The message
      // then counts as handled with result 0, and the default procedure is not called for it.
      foundation::WorkerMailboxes.WndProcMailbox.Set(text);
    } else {
      // Socket errors belong to the network code, which sees them itself.
      foundation::WriteLog(2, "WndProc: socket error dropped: " + text);
    }
    return 0;
  }
}

// With release set, hides the desktop, frees the surfaces and switches the sound off, but leaves
// the window, the renderer and the off-screen targets to GameWindowDone. Without it, nothing
// happens.
void GameWindowShutdown(bool release) {
  if (!release) return;
  foundation::WriteLog(2, "Desktop.Hide");
  Call(UI().hide_desktop);
  FreeGlobalSurfaces();
  // Cleared right after the free, because DrawCursor, ReloadWorkSurfaces and
  // InitPrimaryAndBackSurfaces test these pointers for null and would otherwise use freed
  // surfaces.
  DisplayState.PrimSurf = DisplayState.BackSurf = DisplayState.MouseSurf = DisplayState.PodkladFalse =
      DisplayState.PodkladTrue = DisplayState.MysBuf = DisplayState.ScrollbarImages = DisplayState.FaceIconsSurf =
          nullptr;
  ResetSoftwareCursor();
  Call(GraphicsHooks.window_sound.set_active, false);
}

void ChangeDisplayMode(int32_t width, int32_t height) {
  const platform::HostRect display = platform::MonitorRectAtPoint(0, 0);
  // A display that already has the wanted size is left alone and not marked as changed, so
  // ResetDisplayMode will have nothing to undo.
  if (display.Width() == width && display.Height() == height) return;
  DisplayState.GameWindow.displayWidth = width;
  DisplayState.GameWindow.displayHeight = height;
  DisplayState.GameWindow.resolutionChanged = true;
  // Before the window exists the window is created in full screen at this size.
  if (platform::IsHostWindow(DisplayState.GameWindow.window)) {
    // The size is set before the switch, so that exclusive full screen starts from the new size
    // and not the old one.
    platform::ResizeHostWindow(DisplayState.GameWindow.window, width, height);
    platform::SetHostScreenMode(DisplayState.GameWindow.window, platform::ScreenMode::FullScreenExclusive);
  }
}

void SetDisplayBitsPerPixel(int32_t bits) {
  (void)bits;
  // The host's displays keep their colour depth: there is nothing to change, so
  // nothing is marked to change back.
}

void ResetDisplayMode() {
  // Acts only after a real change by ChangeDisplayMode, and clears the mark afterwards so that a
  // second call does nothing.
  if (!DisplayState.GameWindow.resolutionChanged) return;
  if (platform::IsHostWindow(DisplayState.GameWindow.window))
    platform::SetHostScreenMode(DisplayState.GameWindow.window, platform::ScreenMode::Windowed);
  DisplayState.GameWindow.resolutionChanged = false;
}

void RestoreDisplayMode() {
  if (DisplayState.DisplaySettings.bitOnExit32) SetDisplayBitsPerPixel(32);
  if (DisplayState.DisplaySettings.displayChange) ResetDisplayMode();
}

// Takes things down in the reverse order of their dependence: surfaces and off-screen targets need
// the OpenGL context to be released, so they go before the renderer, and the renderer goes before
// its window.
void GameWindowDone() {
  FreeGlobalSurfaces();
  DisplayState.PrimSurf = DisplayState.BackSurf = DisplayState.MouseSurf = DisplayState.PodkladFalse =
      DisplayState.PodkladTrue = DisplayState.MysBuf = DisplayState.ScrollbarImages = DisplayState.FaceIconsSurf =
          nullptr;
  ResetSoftwareCursor();
  DisplayState.GameWindow.pbuffer640.reset();
  DisplayState.GameWindow.pbuffer800.reset();
  Call(UI().free_desktop);
  SetRenderer(nullptr);
  // The test covers a window that was never created or that the user has already closed.
  if (platform::IsHostWindow(DisplayState.GameWindow.window))
    platform::DestroyHostWindow(DisplayState.GameWindow.window);
  DisplayState.StatusLineText.clear();
}

void ResetGameWindow() {
  GameWindowDone();
  // The teardown has to come first, because this assignment drops the window handle and the
  // off-screen targets it works on.
  DisplayState.GameWindow = TGameWindowState{};
  DisplayState.DisplaySettings = TDisplaySettings{};
  DisplayState.VirtualScreenWidth = 800;
  DisplayState.VirtualScreenHeight = 600;
  DisplayState.StatusLineText.clear();
  GraphicsHooks.window_game = TWindowGameHooks{};
  // Left at true, this flag would end the activation loop of the next GameWindowCreate before its
  // first round.
  DisplayState.GameWindowClosing = false;
  // Only these two entries and the game hooks are reset here; the interface, sound and session
  // hooks stay as they are.
  GraphicsHooks.main_frame = GameFrameStep;
  GraphicsHooks.screen_mode_changed = OnScreenModeChanged;
}

}  // namespace graphics
