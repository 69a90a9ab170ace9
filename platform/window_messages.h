// Window message numbers, virtual-key codes and packing helpers.
//
// The engine's window procedure and the widget toolkit work on the message and
// key numbers of the desktop system the engine was first written for: message
// codes, virtual-key codes, mouse-button flags and packed coordinates. Our event
// pump (host_window.h) makes those messages from the host's events, so the
// numbers below are the values the engine compares against.
#pragma once

#include <cstdint>

namespace platform {

// Message codes.
namespace wm {
inline constexpr uint32_t Null = 0x0000;
inline constexpr uint32_t Destroy = 0x0002;     // the window is going; sent before it is dropped
inline constexpr uint32_t Move = 0x0003;        // lParam: client left | top << 16 (screen)
inline constexpr uint32_t Size = 0x0005;        // wParam: size kind; lParam: width | height << 16
inline constexpr uint32_t Close = 0x0010;       // the window is asked to close (its close box, Alt+F4)
// Close's wParam when the session or a signal (SIGTERM, SIGINT) ends the
// program: a request that no open dialog may refuse.
inline constexpr uintptr_t kCloseTerminates = 1;
inline constexpr uint32_t Quit = 0x0012;        // wParam: exit code
inline constexpr uint32_t EraseBackground = 0x0014;
inline constexpr uint32_t ActivateApp = 0x001C; // wParam: 1 activated, 0 deactivated
inline constexpr uint32_t SetCursor = 0x0020;   // lParam: hit-test code | mouse message << 16
inline constexpr uint32_t GetMinMaxInfo = 0x0024;
inline constexpr uint32_t WindowPosChanging = 0x0046;
inline constexpr uint32_t NcHitTest = 0x0084;
inline constexpr uint32_t KeyDown = 0x0100;     // wParam: virtual key; lParam: key flags
inline constexpr uint32_t KeyUp = 0x0101;       // wParam: virtual key; lParam: key flags
inline constexpr uint32_t Char = 0x0102;        // wParam: one UTF-16 unit
inline constexpr uint32_t SysKeyDown = 0x0104;  // a key with Alt held, F10, or Alt itself
inline constexpr uint32_t SysKeyUp = 0x0105;
inline constexpr uint32_t Command = 0x0111;     // wParam: command | source << 16
inline constexpr uint32_t SysCommand = 0x0112;  // wParam: system command
inline constexpr uint32_t Timer = 0x0113;       // wParam: timer id
inline constexpr uint32_t MouseMove = 0x0200;   // wParam: button flags; lParam: client x | y << 16
inline constexpr uint32_t LButtonDown = 0x0201;
inline constexpr uint32_t LButtonUp = 0x0202;
inline constexpr uint32_t LButtonDblClk = 0x0203;
inline constexpr uint32_t RButtonDown = 0x0204;
inline constexpr uint32_t RButtonUp = 0x0205;
inline constexpr uint32_t RButtonDblClk = 0x0206;
inline constexpr uint32_t MButtonDown = 0x0207;
inline constexpr uint32_t MButtonUp = 0x0208;
inline constexpr uint32_t MButtonDblClk = 0x0209;
inline constexpr uint32_t MouseWheel = 0x020A;  // wParam: flags | delta << 16; lParam: screen x | y << 16
inline constexpr uint32_t MouseLeave = 0x02A3;  // the mouse left the client area
inline constexpr uint32_t Clear = 0x0303;       // the game window restores itself on it
}  // namespace wm

// wParam of wm::Size.
namespace size_kind {
inline constexpr uintptr_t Restored = 0;
inline constexpr uintptr_t Minimized = 1;
inline constexpr uintptr_t Maximized = 2;
}  // namespace size_kind

// wParam of wm::SysCommand.
namespace sys_command {
inline constexpr uintptr_t Minimize = 0xF020;
inline constexpr uintptr_t Maximize = 0xF030;
inline constexpr uintptr_t Close = 0xF060;  // the window menu's Close, Alt+F4
inline constexpr uintptr_t Restore = 0xF120;
}  // namespace sys_command

// Hit-test code of the client area (low word of wm::SetCursor's lParam).
inline constexpr intptr_t kHitClient = 1;

// Button and modifier flags in the wParam of mouse messages.
namespace mk {
inline constexpr uintptr_t LButton = 0x0001;
inline constexpr uintptr_t RButton = 0x0002;
inline constexpr uintptr_t Shift = 0x0004;    // Shift held
inline constexpr uintptr_t Control = 0x0008;  // Ctrl held
inline constexpr uintptr_t MButton = 0x0010;
}  // namespace mk

// One notch of the mouse wheel.
inline constexpr int kWheelDelta = 120;

// Key flags in the lParam of key messages.
namespace key_flags {
inline constexpr intptr_t Extended = intptr_t(1) << 24;
inline constexpr intptr_t AltDown = intptr_t(1) << 29;
inline constexpr intptr_t WasDown = intptr_t(1) << 30;
inline constexpr intptr_t Released = intptr_t(1) << 31;
}  // namespace key_flags

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
namespace vk {
inline constexpr int LButton = 0x01;
inline constexpr int RButton = 0x02;
inline constexpr int Cancel = 0x03;  // Ctrl+Break
inline constexpr int MButton = 0x04;
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Clear = 0x0C;    // keypad 5 without Num Lock
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;    // either Shift key
inline constexpr int Control = 0x11;  // either Ctrl key
inline constexpr int Menu = 0x12;  // Alt
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;  // Page Up
inline constexpr int Next = 0x22;   // Page Down
inline constexpr int End = 0x23;    // to the last item, the line's end
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;    // arrow key
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;   // arrow key
inline constexpr int Down = 0x28;    // arrow key
inline constexpr int Snapshot = 0x2C;
inline constexpr int Insert = 0x2D;  // Ins
inline constexpr int Delete = 0x2E;  // Del
inline constexpr int LWin = 0x5B;
inline constexpr int RWin = 0x5C;
inline constexpr int Apps = 0x5D;
inline constexpr int Numpad0 = 0x60;  // ..0x69
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;      // keypad +
inline constexpr int Separator = 0x6C;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
inline constexpr int F1 = 0x70;  // F1..F24 are consecutive
inline constexpr int F2 = 0x71;
inline constexpr int F3 = 0x72;
inline constexpr int F4 = 0x73;
inline constexpr int F5 = 0x74;
inline constexpr int F6 = 0x75;
inline constexpr int F7 = 0x76;
inline constexpr int F8 = 0x77;
inline constexpr int F9 = 0x78;
inline constexpr int F10 = 0x79;
inline constexpr int F11 = 0x7A;
inline constexpr int F12 = 0x7B;
inline constexpr int NumLock = 0x90;
inline constexpr int Scroll = 0x91;
inline constexpr int OemSemicolon = 0xBA;  // ;:
inline constexpr int OemPlus = 0xBB;       // =+
inline constexpr int OemComma = 0xBC;
inline constexpr int OemMinus = 0xBD;
inline constexpr int OemPeriod = 0xBE;
inline constexpr int OemSlash = 0xBF;      // /?
inline constexpr int OemTilde = 0xC0;      // `~
inline constexpr int OemOpenBracket = 0xDB;
inline constexpr int OemBackslash = 0xDC;
inline constexpr int OemCloseBracket = 0xDD;
inline constexpr int OemQuote = 0xDE;
inline constexpr int Oem102 = 0xE2;  // the extra key beside left Shift
}  // namespace vk

// Packs two signed 16-bit coordinates (x low, y high) as the mouse messages carry them.
inline constexpr intptr_t MakePointParam(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline constexpr int PointParamX(intptr_t p) { return static_cast<int16_t>(p & 0xFFFF); }
inline constexpr int PointParamY(intptr_t p) { return static_cast<int16_t>((p >> 16) & 0xFFFF); }
// Low and high 16-bit words of a parameter.
inline constexpr uint32_t LowWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
inline constexpr uint32_t HighWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }

}  // namespace platform
