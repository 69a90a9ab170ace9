// The main window: the program's one top-level window and its frame step.
//
// GameWindowCreate makes the window with its OpenGL renderer, the screen
// surfaces, the desktop of the interface and the software cursor. From then on
// the interface's message loop sends every window message through GameWndProc
// and, whenever no message waits, calls GraphicsHooks.main_frame (GameFrameStep), which
// renders the dirty controls, draws the control tree, the statistics line and the
// cursor, advances sound streaming and videos, and presents the frame.
//
// The window is always as large as the virtual screen (the size of the current
// screen mode): a bare popup at the screen's corner, or with the Border setting a
// window with a caption. In full screen with the display-change setting the
// display is switched to that size (and back at exit). In the single-resolution
// display the window keeps the game mode's size and the menu and video modes are
// drawn off screen and shown scaled.
//
// Both programs carry this module; where the game differs (its master-server
// thread, Steam frame step, CPU meter, window activation, centring and shutdown),
// the difference is keyed on foundation::ProcessState.isEditorProgram and on
// GraphicsHooks.window_game. The desktop, the sound and the session's values are
// reached through the hooks of graphics/graphics_hooks.h, which their subsystems
// set at their start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/graphics_hooks.h"
#include "graphics/opengl/picture_adjustment.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_window.h"

namespace foundation {
class TMutex;
}

namespace graphics {

class TSurf;
class TOGL;
class TOGL_Font_Manager;
class THiRes_StopWatch;
class THiRes_Timer;
class TOGL_PBuffer;
class TTickTimerSystem;

// Key hooks of GameWindowCreate: the key code (which the hook may change) and the
// shift state (bit 0 Shift, bit 1 Alt, bit 2 Ctrl).
using TKeyHook = std::function<void(uint16_t& key, uint8_t shift)>;

inline constexpr uint8_t kShiftBit = 1;
inline constexpr uint8_t kAltBit = 2;
inline constexpr uint8_t kCtrlBit = 4;

// Commands of the accelerator table and the window procedure.
inline constexpr uint16_t kCommandClose = 1001;         // Alt+X
inline constexpr uint16_t kCommandToggleScreen = 1002;  // Alt+Enter, F6
inline constexpr uint16_t kCommandNothing = 1003;
// The timer that repeats the last mouse move while a scroll-bar arrow is held.
inline constexpr uintptr_t kMouseRepeatTimer = 666;

// The display settings, read when the window is created and by the window procedure.
struct TDisplaySettings {
  bool windowed = false;
  bool border = false;          // eset.ini [General] Border
  bool centerWindow = false;    // eset.ini [General] CenterWindow
  bool displayChange = false;   // switch the display to the window's size (game, full screen)
  bool singleResolution = false;
  bool keepAspectRatio = false;
  bool vsyncOff = true;         // not quel.ini [Main] EnableVSync
  bool bitOnExit32 = false;     // eset.ini [DirectDraw] 32BitOnExit
  bool limitMouse = false;      // keep the mouse on the window's monitor
  bool statusLineHidden = true;
  bool developerMode = false;   // game only
};

// The main window's run state.
struct TGameWindowState {
  platform::HostWindow window = nullptr;
  platform::HostRect windowRect;   // saved outer rectangle, screen pixels
  platform::HostRect clientRect;   // client rectangle
  platform::HostRect clientScreen; // its corners in screen coordinates
  bool active = false;
  bool created = false;
  bool destroyed = false;
  uint32_t lastFrameTime = 0;      // tick count when the last frame started
  uint32_t dirtyRenderTime = 0;    // milliseconds the last frame spent rendering dirty controls
  bool firstFrame = true;
  bool resolutionChanged = false;
  bool depthChanged = false;
  int32_t displayWidth = 0;        // the display size asked for by ChangeDisplayMode
  int32_t displayHeight = 0;
  TKeyHook keyDownHook;
  TKeyHook keyUpHook;
  std::unique_ptr<TOGL_PBuffer> pbuffer640;
  std::unique_ptr<TOGL_PBuffer> pbuffer800;
  uintptr_t lastMoveWParam = 0;    // the last mouse move, repeated on the repeat timer
  intptr_t lastMoveLParam = 0;
  bool leaveTracking = false;      // mouse-leave tracking armed (limit-mouse setting)
  bool acceleratorsLoaded = false;
  // Gamma and brightness applied to every finished frame.
  TPictureAdjustment pictureAdjustment;
};

// The software cursor's conversion buffer and switches.
struct TSoftwareCursorState {
  std::vector<uint32_t> conversion;  // 64 x 64 texels, made on first use and kept
  bool hidden = false;
  bool hidden_in_frame = false;
  bool remembered_hidden = false;
};

// The display's owner record: the window's settings and state, the renderer, the
// virtual screen, the primary, back and mouse surfaces, the pictures every screen
// shares, the interface fonts and colours, the surfaces alive, the software
// cursor, the font manager and the process's timers.
struct TDisplayState {
  // The renderer of the main window; nil before it is made and after it ends.
  TOGL* OGL = nullptr;
  // The renderer made last, which OGL names (kept until the next one replaces it).
  foundation::GlobalOwner<TOGL> Renderer;
  // The tick timers of the frame step, made on first use.
  foundation::GlobalOwner<TTickTimerSystem> TickTimers;
  // The OpenGL fonts, made on first use, and the generation that a release of
  // every font starts.
  foundation::GlobalOwner<TOGL_Font_Manager> FontManager;
  uint64_t FontGeneration = 1;
  // The lock of the surfaces' loading (made by the module's start).
  foundation::GlobalOwner<foundation::TMutex> SurfaceLock;
  TSoftwareCursorState SoftwareCursor;
  // The process-wide timer and stop watch, made on first use (the timer reads the
  // counter when made).
  foundation::GlobalOwner<THiRes_Timer> ProcessTimer;
  foundation::GlobalOwner<THiRes_StopWatch> ProcessStopWatch;
  // The interface type 1..9 (0: the default columns); (type - 1) mod 3 + 1 is the nation style.
  int32_t UIType = 1;
  TUIColorTable UIColorTable;
  std::vector<TUIFontEntry> UIFontList;
  // Fonts of the list that a later CreateUIFonts no longer found in the fonts
  // folder: controls may still point to them, so they live to the module's end.
  std::vector<std::unique_ptr<foundation::TDXFont>> RetiredUIFonts;
  // tahoma_bold_10, _11, _12, _13 and _20 (or the Unicode fonts); [0] is the default font.
  std::array<std::unique_ptr<foundation::TDXFont>, 5> UIFonts;
  // The colour current at the end of the last surface text.
  int32_t LastTextColour = 0;
  // Set by the main window while the program closes: surfaces then refuse to load.
  bool GameWindowClosing = false;
  // The surfaces without an owner control, in creation order. The list owns them:
  // FreeGlobalSurfaces (the window's shutdown) frees them.
  std::vector<TSurf*> GlobalSurfaces;
  foundation::GlobalOwner<TSurf> BlankSurf;
  foundation::GlobalOwner<TSurfCache> SurfCache;
  // "MouseCursor0".."MouseCursor2" from sipka2.tga, sipka_hodiny.tga and sipka_dead.tga.
  std::array<TSurf*, 3> MouseCursors{};
  TDisplaySettings DisplaySettings;  // read when the window is created and by its procedure
  // The size of the interface's screen (set by the screen modes).
  int32_t VirtualScreenWidth = 800;
  int32_t VirtualScreenHeight = 600;
  TGameWindowState GameWindow;  // the main window and its state
  // The screen surfaces the window creates (all in the global surface list).
  TSurf* PrimSurf = nullptr;
  TSurf* BackSurf = nullptr;
  TSurf* MouseSurf = nullptr;
  TSurf* PodkladFalse = nullptr;
  TSurf* PodkladTrue = nullptr;
  TSurf* MysBuf = nullptr;
  TSurf* ScrollbarImages = nullptr;
  TSurf* FaceIconsSurf = nullptr;
  // The statistics line of the last frame that showed it.
  std::string StatusLineText;
};
extern TDisplayState DisplayState;

// The accelerator table once loaded: Alt+X (1001) and Alt+Enter (1002).
std::span<const platform::Accelerator> MainAccelerators();

// Makes the main window with its renderer, screen surfaces, desktop and cursor; the hooks see
// every key before the interface.
void GameWindowCreate(TKeyHook keyDownHook, TKeyHook keyUpHook);
// Draws one frame; always true.
bool GameFrameStep();
// The main window's message procedure.
intptr_t GameWndProc(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// With release: hides the desktop, frees the global surfaces and the cursor
// pictures and stops the sound; in the editor the engine tables go first.
void GameWindowShutdown(bool release);

// After a change of the screen settings: the window's mode again, or with a single
// resolution the surfaces and the desktop at the virtual screen's size.
void OnScreenModeChanged();
// Places, sizes and frames the window for the display settings, changing the display first
// when they ask.
void ApplyWindowMode(platform::HostWindow window);
// 0; (re)sizes the primary and back surfaces and switches the layers to 5-6-5.
int InitPrimaryAndBackSurfaces(platform::HostWindow window);
// Switches the display to the size in full screen (nothing when it is that size already).
void ChangeDisplayMode(int32_t width, int32_t height);
// Kept for the colour depth the settings name: the host's displays keep theirs.
void SetDisplayBitsPerPixel(int32_t bits);
// Back to a window after ChangeDisplayMode.
void ResetDisplayMode();
// The display as it was before the game, when the settings changed it.
void RestoreDisplayMode();

// The statistics line from the current figures.
std::string BuildStatusLine();

// The module's end: frees what the shutdown leaves (the off-screen buffers, the
// desktop, the renderer and the window) and clears the statistics line.
void GameWindowDone();
// GameWindowDone, and every setting, hook and state back at its start value
// (tests, a new start).
void ResetGameWindow();

}  // namespace graphics
