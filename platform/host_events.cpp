/*
 * Turns SDL events into window messages and keeps the keyboard, mouse and cursor state.
 * PumpHostEvents drains SDL's queue, and TranslateEvent finds the window of an event and queues
 * messages for it. Input state moves at two moments: button bits and mouse position change while
 * events are translated, but g_keyDown follows in NoteTaken, when the program takes a message, so
 * IsKeyDown agrees with the messages handled so far and not with those still waiting. The state
 * lives in PlatformState, and the g_ names are references into it.
 */
#include "platform/host_window_internal.h"

#include <SDL.h>

#include <array>

#include "platform/platform_state.h"
#include "platform/window_messages.h"

namespace platform {

using namespace window_internal;

namespace {

// The keys, the mouse and the cursors, in the platform's owner record.
std::array<bool, 256>& g_keyDown = PlatformState.keyDown;
uint32_t& g_mouseButtons = PlatformState.mouseButtons;  // mk:: bits of the buttons held, as translated so far
bool& g_mouseKnown = PlatformState.mouseKnown;    // last mouse position came from an event inside a window
int& g_mouseX = PlatformState.mouseX;  // screen position of the last mouse event
int& g_mouseY = PlatformState.mouseY;
bool& g_breakDown = PlatformState.breakDown;        // Pause went down with Ctrl: it comes up as Break too
// Made by SetHostCursor at first use, kept for later calls and freed by ResetInput.
SDL_Cursor*& g_arrowCursor = PlatformState.arrowCursor;
SDL_Cursor*& g_crossCursor = PlatformState.crossCursor;

// Virtual-key code of a host key; 0 for keys the engine has no code for.
int VirtualKeyOf(const SDL_Keysym& key) {
  // Letters and digits go by the symbol the layout gives, so 'q' (113) becomes 'Q' (81) wherever
  // the key sits. The keypad is matched by scancode before the other symbols, which keeps its
  // digits apart from the main row.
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
  // SDL's codes for F13 to F24 do not follow on from F12, so they get their own range: F14 gives
  // vk::F1 + 13.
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

// Tells apart keys that share a virtual-key code, such as right Ctrl from left or keypad Enter
// from the main one. TranslateKey sets the Extended flag from it.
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

// Combines the tracked buttons with SDL's Shift and Ctrl state at the time of translation. Callers
// have to update g_mouseButtons first.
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
    // Stays U+FFFD for a stray continuation byte or one that cannot start a character; that one
    // byte is then skipped.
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
      // The byte that breaks a sequence is not consumed, so it is decoded on its own next. The
      // closing zero also ends up here, which keeps a cut-off text from being read past its end.
      if ((*p & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    // Characters beyond 16 bits go out as a surrogate pair: U+1F600 leaves 0xF600, whose upper ten
    // bits give 0xD83D and lower ten 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      Queue(w, wm::Char, 0xD800 + (cp >> 10), 1);
      Queue(w, wm::Char, 0xDC00 + (cp & 0x3FF), 1);
    } else {
      Queue(w, wm::Char, cp, 1);
    }
  }
}

// Queues one key message and, for the few keys SDL's text input does not report, a character
// message after it. Other typed text arrives through QueueText. Keys without a code are dropped.
void TranslateKey(HostWindow w, const SDL_KeyboardEvent& e) {
  int key = VirtualKeyOf(e.keysym);
  if (key == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
  // The release goes by g_breakDown, not by Ctrl, which may have come up first; so a key that went
  // down as Cancel comes up as Cancel.
  if (key == vk::Pause && (down ? ctrl : g_breakDown)) {  // Ctrl+Break
    key = vk::Cancel;
    g_breakDown = down;
  }
  // System keys: F10, Alt itself and keys pressed with Alt but without Ctrl.
  const bool sys = key == vk::F10 || ((alt || key == vk::Menu) && !ctrl);
  // The low bits hold the repeat count, one for each message because SDL sends every repeat as an
  // event of its own. WasDown is set on repeats and releases.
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
      // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 67 - 65 + 1 = 3.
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
      // Acts as if the mouse had moved over the client area, hit code in the low half and mouse
      // message in the high one, so the program can pick its cursor again.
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
      // A request holds for one leave only; TrackMouseLeave has to be called again for the next.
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
      // A termination request (signal or session end): every window is told to
      // close, which no dialog may refuse.
      for (HostWindow w : LiveWindows()) Queue(w, wm::Close, wm::kCloseTerminates, 0);
      return;
    case SDL_WINDOWEVENT:
      // An event whose window FindById does not find is dropped; the input cases below do the
      // same.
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
        // Built anew from SDL's state on each motion, which corrects the bits if a press or
        // release was not seen here.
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
        // The bit changes before ModifierFlags runs, so a press message includes its own button
        // and a release does not.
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
        // The wheel message carries screen coordinates, unlike the other mouse messages queued
        // here.
        ClientToScreen(w, sx, sy);
        // The two casts keep the sign as 16-bit two's complement, in which -1 is 0xFFFF, so a
        // backward turn has no higher sign bits to spill into the parameter.
        const uintptr_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelDelta));
        Queue(w, wm::MouseWheel, ModifierFlags() | (delta << 16), MakePointParam(sx, sy));
      }
      return;
    default:
      return;
  }
}


}  // namespace

namespace window_internal {

void PumpHostEvents() {
  if (!VideoUp()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

// Key state follows the messages as the program takes them.
void NoteTaken(const HostMessage& m) {
  // A double click takes the place of the second press message, so it has to count as a press. The
  // mask keeps the index inside the 256 entries.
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
      // Keys released while another program has the focus send nothing here, so without this they
      // would still count as held.
      if (m.wParam == 0) g_keyDown.fill(false);
      break;
    default: break;
  }
}

void ResetInput() {
  g_keyDown.fill(false);
  g_mouseButtons = 0;
  g_mouseKnown = false;
  g_breakDown = false;
  if (g_arrowCursor) SDL_FreeCursor(g_arrowCursor);
  if (g_crossCursor) SDL_FreeCursor(g_crossCursor);
  g_arrowCursor = g_crossCursor = nullptr;
}

}  // namespace window_internal

bool TranslateHostAccelerator(HostWindow window, std::span<const Accelerator> table, const HostMessage& msg) {
  if (msg.message != wm::KeyDown && msg.message != wm::SysKeyDown) return false;
  // Shift and Ctrl come from the messages taken so far, so they fit the moment of this key and not
  // the present keyboard; Alt comes from the message itself.
  uint8_t held = 0;
  if (IsKeyDown(vk::Shift)) held |= accel_mod::Shift;
  if (IsKeyDown(vk::Control)) held |= accel_mod::Control;
  if (msg.lParam & key_flags::AltDown) held |= accel_mod::Alt;
  for (const Accelerator& a : table) {
    // Modifiers must match exactly: Ctrl+Shift+S does not set off an entry for Ctrl+S. The first
    // match wins, and the 1 in the high half marks the command as an accelerator's, as in Windows.
    if (static_cast<uintptr_t>(a.key) == msg.wParam && a.modifiers == held) {
      SendHostMessage(window, wm::Command, static_cast<uintptr_t>(a.command) | (uintptr_t(1) << 16), 0);
      return true;
    }
  }
  return false;
}

bool IsKeyDown(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && g_keyDown[virtualKey]; }

// Lasts until a later message for the key, or the loss of focus, changes it through NoteTaken.
void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey >= 0 && virtualKey < 256) g_keyDown[static_cast<size_t>(virtualKey)] = down;
}

void TrackMouseLeave(HostWindow window) {
  if (IsHostWindow(window)) window->trackLeave = true;
}

void SetHostCursor(CursorShape shape) {
  if (!VideoUp()) return;
  if (shape == CursorShape::Hidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& c = shape == CursorShape::Cross ? g_crossCursor : g_arrowCursor;
  // If creation fails the pointer stays null: the present cursor is kept and the next call tries
  // again.
  if (!c) c = SDL_CreateSystemCursor(shape == CursorShape::Cross ? SDL_SYSTEM_CURSOR_CROSSHAIR : SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
  SDL_ShowCursor(SDL_ENABLE);
}

bool GetCursorScreenPos(int& x, int& y) {
  // The last event's position is preferred because it fits the messages; after the mouse leaves
  // the window SDL is asked instead.
  if (g_mouseKnown) {
    x = g_mouseX;
    y = g_mouseY;
    return true;
  }
  if (!VideoUp()) return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

void SetCursorScreenPos(int x, int y) {
  if (!VideoUp()) return;
  SDL_WarpMouseGlobal(x, y);
  // Stored at once, so GetCursorScreenPos need not wait for a motion event to bring the new
  // position.
  g_mouseX = x;
  g_mouseY = y;
}

bool IsForegroundWindow(HostWindow window) {
  return IsHostWindow(window) && SDL_GetKeyboardFocus() == window->sdl;
}

}  // namespace platform
