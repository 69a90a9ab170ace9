// The toolkit's input event record, as every HandleEvent receives it.
#pragma once

#include <cstdint>

namespace toolkit {

// Event kinds. A double click is a button-down kind with kShiftDouble set.
namespace event_kind {
inline constexpr uint8_t LeftDown = 0;   // left button down
inline constexpr uint8_t RightDown = 1;  // right button down
inline constexpr uint8_t LeftUp = 2;     // left button up
inline constexpr uint8_t RightUp = 3;    // right button up
inline constexpr uint8_t Move = 4;       // mouse moved
inline constexpr uint8_t Leave = 5;  // made by the base HandleEvent
inline constexpr uint8_t Enter = 6;  // made by the base HandleEvent
inline constexpr uint8_t KeyDown = 7;  // a key went down
inline constexpr uint8_t KeyUp = 8;    // a key went up
inline constexpr uint8_t Char = 9;     // a character was typed
inline constexpr uint8_t Wheel = 11;   // the wheel turned
}  // namespace event_kind

// Shift flags: keys for key events; keys, buttons and the double click for mouse events.
namespace shift_flag {
inline constexpr uint8_t Shift = 1;    // a Shift key
inline constexpr uint8_t Alt = 2;      // an Alt key
inline constexpr uint8_t Ctrl = 4;     // a Ctrl key
inline constexpr uint8_t Left = 8;     // the left button
inline constexpr uint8_t Right = 16;   // the right button
inline constexpr uint8_t Middle = 32;  // the middle button
inline constexpr uint8_t Double = 64;  // a double click
}  // namespace shift_flag

// One input event as the controls see it.
struct TDXEvent {
  uint8_t Kind = 0;  // what happened (mouse move, button, key, wheel)
  bool IsMouse = false;  // a mouse event
  bool Inside = false;  // (X, Y) lies inside the receiving control
  int32_t X = 0;        // relative to the receiving control
  int32_t Y = 0;
  int32_t X2 = 0;  // a second point, relative as X
  int32_t Y2 = 0;
  int32_t Key = 0;  // virtual key for key down and up, a UTF-16 unit for characters
  uint8_t Shift = 0;  // the shift_flag bits held
  int32_t WheelDelta = 0;  // multiples of 120
};

}  // namespace toolkit
