#include "platform/host_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "platform/window_messages.h"

namespace platform {

struct HostWindowData {
  SDL_Window* sdl = nullptr;
  uint32_t id = 0;
  WindowProcedure procedure = nullptr;
  bool trackLeave = false;
  bool destroying = false;
};

namespace {

struct HostTimer {
  HostWindow window;
  uintptr_t id;
  uint32_t interval;
  uint64_t due;
};

bool g_videoUp = false;
bool g_glLibraryLoaded = false;
std::vector<std::unique_ptr<HostWindowData>> g_windows;
std::deque<HostMessage> g_queue;
std::vector<HostTimer> g_timers;
std::array<bool, 256> g_keyDown{};
uint32_t g_mouseButtons = 0;  // mk:: bits of the buttons held, as translated so far
bool g_mouseKnown = false;    // last mouse position came from an event inside a window
int g_mouseX = 0, g_mouseY = 0;  // screen position of the last mouse event
bool g_breakDown = false;        // Pause went down with Ctrl: it comes up as Break too
std::string g_lastError;
SDL_Cursor* g_arrowCursor = nullptr;
SDL_Cursor* g_crossCursor = nullptr;

uint32_t Now() { return SDL_GetTicks(); }

HostWindow FindById(uint32_t id) {
  for (auto& w : g_windows)
    if (w->id == id && !w->destroying) return w.get();
  return nullptr;
}

void Queue(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_queue.push_back(HostMessage{window, message, wParam, lParam, Now()});
}

// Virtual-key code of a host key; 0 for keys the engine has no code for.
int VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
  if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_1: return vk::Numpad0 + 1;
    case SDL_SCANCODE_KP_2: return vk::Numpad0 + 2;
    case SDL_SCANCODE_KP_3: return vk::Numpad0 + 3;
    case SDL_SCANCODE_KP_4: return vk::Numpad0 + 4;
    case SDL_SCANCODE_KP_5: return vk::Numpad0 + 5;
    case SDL_SCANCODE_KP_6: return vk::Numpad0 + 6;
    case SDL_SCANCODE_KP_7: return vk::Numpad0 + 7;
    case SDL_SCANCODE_KP_8: return vk::Numpad0 + 8;
    case SDL_SCANCODE_KP_9: return vk::Numpad0 + 9;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return vk::F1 + static_cast<int>(sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return vk::F1 + 12 + static_cast<int>(sym - SDLK_F13);
  switch (sym) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_CLEAR: return vk::Clear;
    case SDLK_RETURN: return vk::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_PRINTSCREEN: return vk::Snapshot;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_LGUI: return vk::LWin;
    case SDLK_RGUI: return vk::RWin;
    case SDLK_APPLICATION: return vk::Apps;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::Scroll;
    default: break;
  }
  // Punctuation by position, as on the common 101-key layout.
  switch (key.scancode) {
    case SDL_SCANCODE_SEMICOLON: return vk::OemSemicolon;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return vk::OemSlash;
    case SDL_SCANCODE_GRAVE: return vk::OemTilde;
    case SDL_SCANCODE_LEFTBRACKET: return vk::OemOpenBracket;
    case SDL_SCANCODE_BACKSLASH: return vk::OemBackslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::OemCloseBracket;
    case SDL_SCANCODE_APOSTROPHE: return vk::OemQuote;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::Oem102;
    default: return 0;
  }
}

bool IsExtendedKey(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_END: case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION:
      return true;
    default:
      return false;
  }
}

uintptr_t ModifierFlags() {
  const SDL_Keymod mod = SDL_GetModState();
  uintptr_t f = g_mouseButtons;
  if (mod & KMOD_SHIFT) f |= mk::Shift;
  if (mod & KMOD_CTRL) f |= mk::Control;
  return f;
}

uintptr_t ButtonFlag(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return mk::LButton;
    case SDL_BUTTON_RIGHT: return mk::RButton;
    case SDL_BUTTON_MIDDLE: return mk::MButton;
    default: return 0;
  }
}

void RememberMouse(HostWindow w, int clientX, int clientY) {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(w->sdl, &wx, &wy);
  g_mouseX = wx + clientX;
  g_mouseY = wy + clientY;
  g_mouseKnown = true;
}

// Appends the UTF-16 units of a UTF-8 text as character messages. Malformed bytes
// become U+FFFD.
void QueueText(HostWindow w, const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp = 0xFFFD;
    int extra = 0;
    if (*p < 0x80) {
      cp = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F, extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F, extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07, extra = 3;
    }
    ++p;
    for (int i = 0; i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      Queue(w, wm::Char, 0xD800 + (cp >> 10), 1);
      Queue(w, wm::Char, 0xDC00 + (cp & 0x3FF), 1);
    } else {
      Queue(w, wm::Char, cp, 1);
    }
  }
}

void TranslateKey(HostWindow w, const SDL_KeyboardEvent& e) {
  int key = VirtualKeyOf(e.keysym);
  if (key == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
  if (key == vk::Pause && (down ? ctrl : g_breakDown)) {  // Ctrl+Break
    key = vk::Cancel;
    g_breakDown = down;
  }
  // System keys: F10, Alt itself and keys pressed with Alt but without Ctrl.
  const bool sys = key == vk::F10 || ((alt || key == vk::Menu) && !ctrl);
  intptr_t flags = 1;
  if (IsExtendedKey(e.keysym)) flags |= key_flags::Extended;
  if (alt) flags |= key_flags::AltDown;
  if (!down || e.repeat) flags |= key_flags::WasDown;
  if (!down) flags |= key_flags::Released;
  Queue(w, down ? (sys ? wm::SysKeyDown : wm::KeyDown) : (sys ? wm::SysKeyUp : wm::KeyUp),
        static_cast<uintptr_t>(key), flags);
  if (!down || alt) return;
  // Keys that type a control character, which the host's text input leaves out.
  uintptr_t ch = 0;
  switch (key) {
    case vk::Back: ch = 8; break;
    case vk::Tab: ch = 9; break;
    case vk::Return: ch = 13; break;
    case vk::Escape: ch = 27; break;
    default:
      if (ctrl && key >= 'A' && key <= 'Z') ch = static_cast<uintptr_t>(key - 'A' + 1);
      break;
  }
  if (ch != 0) Queue(w, wm::Char, ch, flags & ~key_flags::WasDown);
}

void TranslateWindowEvent(HostWindow w, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Queue(w, wm::Close, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      Queue(w, wm::Move, 0, MakePointParam(e.data1, e.data2));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Queue(w, wm::Size, size_kind::Restored, MakePointParam(e.data1, e.data2));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      Queue(w, wm::Size, size_kind::Minimized, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      int cw = 0, ch = 0;
      SDL_GetWindowSize(w->sdl, &cw, &ch);
      Queue(w, wm::Size, e.event == SDL_WINDOWEVENT_MAXIMIZED ? size_kind::Maximized : size_kind::Restored,
            MakePointParam(cw, ch));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Queue(w, wm::ActivateApp, 1, 0);
      Queue(w, wm::SetCursor, 0, kHitClient | (static_cast<intptr_t>(wm::MouseMove) << 16));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Queue(w, wm::ActivateApp, 0, 0);
      Queue(w, wm::SetCursor, 0, kHitClient | (static_cast<intptr_t>(wm::MouseMove) << 16));
      break;
    case SDL_WINDOWEVENT_ENTER:
      Queue(w, wm::SetCursor, 0, kHitClient | (static_cast<intptr_t>(wm::MouseMove) << 16));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      g_mouseKnown = false;
      if (w->trackLeave) {
        w->trackLeave = false;
        Queue(w, wm::MouseLeave, 0, 0);
      }
      break;
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // A termination request (signal or session end): every window is asked to close.
      for (auto& w : g_windows)
        if (!w->destroying) Queue(w.get(), wm::Close, 0, 0);
      return;
    case SDL_WINDOWEVENT:
      if (HostWindow w = FindById(e.window.windowID)) TranslateWindowEvent(w, e.window);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (HostWindow w = FindById(e.key.windowID)) TranslateKey(w, e.key);
      return;
    case SDL_TEXTINPUT:
      if (HostWindow w = FindById(e.text.windowID)) QueueText(w, e.text.text);
      return;
    case SDL_MOUSEMOTION:
      if (HostWindow w = FindById(e.motion.windowID)) {
        g_mouseButtons = 0;
        if (e.motion.state & SDL_BUTTON_LMASK) g_mouseButtons |= mk::LButton;
        if (e.motion.state & SDL_BUTTON_RMASK) g_mouseButtons |= mk::RButton;
        if (e.motion.state & SDL_BUTTON_MMASK) g_mouseButtons |= mk::MButton;
        RememberMouse(w, e.motion.x, e.motion.y);
        Queue(w, wm::MouseMove, ModifierFlags(), MakePointParam(e.motion.x, e.motion.y));
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (HostWindow w = FindById(e.button.windowID)) {
        const uintptr_t flag = ButtonFlag(e.button.button);
        if (flag == 0) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down)
          g_mouseButtons |= flag;
        else
          g_mouseButtons &= ~flag;
        RememberMouse(w, e.button.x, e.button.y);
        // Every second click of a quick series is a double click.
        const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        uint32_t msg = 0;
        if (flag == mk::LButton) msg = down ? (dbl ? wm::LButtonDblClk : wm::LButtonDown) : wm::LButtonUp;
        if (flag == mk::RButton) msg = down ? (dbl ? wm::RButtonDblClk : wm::RButtonDown) : wm::RButtonUp;
        if (flag == mk::MButton) msg = down ? (dbl ? wm::MButtonDblClk : wm::MButtonDown) : wm::MButtonUp;
        Queue(w, msg, ModifierFlags(), MakePointParam(e.button.x, e.button.y));
      }
      return;
    case SDL_MOUSEWHEEL:
      if (HostWindow w = FindById(e.wheel.windowID)) {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return;
        int sx = e.wheel.mouseX, sy = e.wheel.mouseY;
        ClientToScreen(w, sx, sy);
        const uintptr_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelDelta));
        Queue(w, wm::MouseWheel, ModifierFlags() | (delta << 16), MakePointParam(sx, sy));
      }
      return;
    default:
      return;
  }
}

void PumpHostEvents() {
  if (!g_videoUp) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

// A due timer gives its message only when nothing else waits, as the lowest priority.
void QueueDueTimer() {
  if (!g_queue.empty()) return;
  const uint64_t now = SDL_GetTicks64();
  for (auto& t : g_timers) {
    if (t.due <= now) {
      t.due = now + t.interval;
      Queue(t.window, wm::Timer, t.id, 0);
      return;
    }
  }
}

// Key state follows the messages as the program takes them.
void NoteTaken(const HostMessage& m) {
  switch (m.message) {
    case wm::KeyDown: case wm::SysKeyDown: g_keyDown[m.wParam & 0xFF] = true; break;
    case wm::KeyUp: case wm::SysKeyUp: g_keyDown[m.wParam & 0xFF] = false; break;
    case wm::LButtonDown: case wm::LButtonDblClk: g_keyDown[vk::LButton] = true; break;
    case wm::LButtonUp: g_keyDown[vk::LButton] = false; break;
    case wm::RButtonDown: case wm::RButtonDblClk: g_keyDown[vk::RButton] = true; break;
    case wm::RButtonUp: g_keyDown[vk::RButton] = false; break;
    case wm::MButtonDown: case wm::MButtonDblClk: g_keyDown[vk::MButton] = true; break;
    case wm::MButtonUp: g_keyDown[vk::MButton] = false; break;
    case wm::ActivateApp:
      if (m.wParam == 0) g_keyDown.fill(false);
      break;
    default: break;
  }
}

void SetError(const char* what) {
  g_lastError = what;
  const char* sdl = SDL_GetError();
  if (sdl && *sdl) {
    g_lastError += ": ";
    g_lastError += sdl;
  }
}

void ApplyPixelFormat(const GLPixelFormat& f) {
  const int channel = f.colorBits >= 24 ? 8 : 5;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.colorBits == 16 ? 6 : channel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, f.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.samples);
  // A compatibility context of at least 2.1: the driver may give a later one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
}

Uint32 ScreenModeFlags(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::FullScreenDesktop: return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case ScreenMode::FullScreenExclusive: return SDL_WINDOW_FULLSCREEN;
    default: return 0;
  }
}

}  // namespace

bool InitHostVideo() {
  if (g_videoUp) return true;
  // A closed window is reported as wm::Close; only a termination request quits.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetError("Cannot start the video system");
    return false;
  }
  g_videoUp = true;
  // The OpenGL library stays loaded while the video layer is up: closing the last
  // window would otherwise unload the driver under objects still to be freed (and
  // with the state it keeps for the process).
  g_glLibraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  // Typed characters arrive as text events (wm::Char).
  SDL_StartTextInput();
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
  g_queue.clear();
  g_timers.clear();
  g_keyDown.fill(false);
  g_mouseButtons = 0;
  g_mouseKnown = false;
  g_breakDown = false;
  if (g_arrowCursor) SDL_FreeCursor(g_arrowCursor);
  if (g_crossCursor) SDL_FreeCursor(g_crossCursor);
  g_arrowCursor = g_crossCursor = nullptr;
  if (g_glLibraryLoaded) SDL_GL_UnloadLibrary();
  g_glLibraryLoaded = false;
  if (g_videoUp) {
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
  window->procedure(window, wm::Destroy, 0, 0);
  std::erase_if(g_queue, [window](const HostMessage& m) { return m.window == window; });
  std::erase_if(g_timers, [window](const HostTimer& t) { return t.window == window; });
  SDL_DestroyWindow(window->sdl);
  std::erase_if(g_windows, [window](const std::unique_ptr<HostWindowData>& w) { return w.get() == window; });
}

intptr_t SendHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsHostWindow(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

bool PostHostMessage(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsHostWindow(window)) return false;
  Queue(window, message, wParam, lParam);
  return true;
}

void PostQuitHostMessage(int exitCode) { Queue(nullptr, wm::Quit, static_cast<uintptr_t>(exitCode), 0); }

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

bool PeekHostMessage(HostMessage& out, bool remove) {
  PumpHostEvents();
  QueueDueTimer();
  if (g_queue.empty()) return false;
  out = g_queue.front();
  if (remove) {
    g_queue.pop_front();
    NoteTaken(out);
  }
  return true;
}

bool WaitHostMessage(HostMessage& out) {
  for (;;) {
    if (PeekHostMessage(out, true)) return out.message != wm::Quit;
    if (g_videoUp)
      SDL_WaitEventTimeout(nullptr, 10);
    else
      SDL_Delay(10);
  }
}

void WaitForHostMessage() {
  HostMessage m;
  while (!PeekHostMessage(m, false)) {
    if (g_videoUp)
      SDL_WaitEventTimeout(nullptr, 10);
    else
      SDL_Delay(10);
  }
}

intptr_t DispatchHostMessage(const HostMessage& msg) {
  if (!msg.window) return 0;
  return SendHostMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

bool TranslateHostAccelerator(HostWindow window, std::span<const Accelerator> table, const HostMessage& msg) {
  if (msg.message != wm::KeyDown && msg.message != wm::SysKeyDown) return false;
  uint8_t held = 0;
  if (IsKeyDown(vk::Shift)) held |= accel_mod::Shift;
  if (IsKeyDown(vk::Control)) held |= accel_mod::Control;
  if (msg.lParam & key_flags::AltDown) held |= accel_mod::Alt;
  for (const Accelerator& a : table) {
    if (static_cast<uintptr_t>(a.key) == msg.wParam && a.modifiers == held) {
      SendHostMessage(window, wm::Command, static_cast<uintptr_t>(a.command) | (uintptr_t(1) << 16), 0);
      return true;
    }
  }
  return false;
}

void SetHostTimer(HostWindow window, uintptr_t id, uint32_t intervalMs) {
  if (!IsHostWindow(window)) return;
  const uint32_t interval = std::max<uint32_t>(intervalMs, 10);
  const uint64_t due = (g_videoUp ? SDL_GetTicks64() : 0) + interval;
  for (auto& t : g_timers) {
    if (t.window == window && t.id == id) {
      t.interval = interval;
      t.due = due;
      return;
    }
  }
  g_timers.push_back(HostTimer{window, id, interval, due});
}

void KillHostTimer(HostWindow window, uintptr_t id) {
  std::erase_if(g_timers, [&](const HostTimer& t) { return t.window == window && t.id == id; });
  std::erase_if(g_queue, [&](const HostMessage& m) {
    return m.window == window && m.message == wm::Timer && m.wParam == id;
  });
}

bool IsKeyDown(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && g_keyDown[virtualKey]; }

void TrackMouseLeave(HostWindow window) {
  if (IsHostWindow(window)) window->trackLeave = true;
}

void SetHostCursor(CursorShape shape) {
  if (!g_videoUp) return;
  if (shape == CursorShape::Hidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& c = shape == CursorShape::Cross ? g_crossCursor : g_arrowCursor;
  if (!c) c = SDL_CreateSystemCursor(shape == CursorShape::Cross ? SDL_SYSTEM_CURSOR_CROSSHAIR : SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
  SDL_ShowCursor(SDL_ENABLE);
}

bool GetCursorScreenPos(int& x, int& y) {
  if (g_mouseKnown) {
    x = g_mouseX;
    y = g_mouseY;
    return true;
  }
  if (!g_videoUp) return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

void SetCursorScreenPos(int x, int y) {
  if (!g_videoUp) return;
  SDL_WarpMouseGlobal(x, y);
  g_mouseX = x;
  g_mouseY = y;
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

bool IsForegroundWindow(HostWindow window) {
  return IsHostWindow(window) && SDL_GetKeyboardFocus() == window->sdl;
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

bool SetHostScreenMode(HostWindow window, ScreenMode mode) {
  if (!IsHostWindow(window)) return false;
  if (mode == ScreenMode::FullScreenExclusive) {
    SDL_DisplayMode want{};
    SDL_GetWindowSize(window->sdl, &want.w, &want.h);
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
  if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return ScreenMode::FullScreenDesktop;
  if (f & SDL_WINDOW_FULLSCREEN) return ScreenMode::FullScreenExclusive;
  return ScreenMode::Windowed;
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
  std::stable_sort(modes.begin(), modes.end(), [](const DisplayModeSize& a, const DisplayModeSize& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return modes;
}

GLContextHandle CreateGLContext(HostWindow window, const GLPixelFormat& format) {
  if (!IsHostWindow(window)) {
    g_lastError = "No window for the OpenGL context";
    return nullptr;
  }
  ApplyPixelFormat(format);
  SDL_GLContext ctx = SDL_GL_CreateContext(window->sdl);
  if (!ctx) {
    SetError("Cannot create the OpenGL context");
    return nullptr;
  }
  return ctx;
}

bool MakeGLCurrent(HostWindow window, GLContextHandle context) {
  if (!context) return SDL_GL_MakeCurrent(IsHostWindow(window) ? window->sdl : nullptr, nullptr) == 0;
  if (!IsHostWindow(window)) return false;
  return SDL_GL_MakeCurrent(window->sdl, static_cast<SDL_GLContext>(context)) == 0;
}

void DeleteGLContext(GLContextHandle context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void SwapHostWindow(HostWindow window) {
  if (IsHostWindow(window)) SDL_GL_SwapWindow(window->sdl);
}

bool SetSwapInterval(int interval) { return g_videoUp && SDL_GL_SetSwapInterval(interval) == 0; }

int GetSwapInterval() { return g_videoUp ? SDL_GL_GetSwapInterval() : -1; }

void GetDrawableSize(HostWindow window, int& width, int& height) {
  width = height = 0;
  if (IsHostWindow(window)) SDL_GL_GetDrawableSize(window->sdl, &width, &height);
}

}  // namespace platform
