// The toolkit's input event record, as every HandleEvent receives it.
#pragma once

#include <cstdint>

namespace toolkit {

// Event kinds. A double click is a button-down kind with kShiftDouble set.
namespace event_kind {
inline constexpr uint8_t LeftDown = 0;
inline constexpr uint8_t RightDown = 1;
inline constexpr uint8_t LeftUp = 2;
inline constexpr uint8_t RightUp = 3;
inline constexpr uint8_t Move = 4;
inline constexpr uint8_t Leave = 5;  // made by the base HandleEvent
inline constexpr uint8_t Enter = 6;  // made by the base HandleEvent
inline constexpr uint8_t KeyDown = 7;
inline constexpr uint8_t KeyUp = 8;
inline constexpr uint8_t Char = 9;
inline constexpr uint8_t Wheel = 11;
}  // namespace event_kind

// Shift flags: keys for key events; keys, buttons and the double click for mouse events.
namespace shift_flag {
inline constexpr uint8_t Shift = 1;
inline constexpr uint8_t Alt = 2;
inline constexpr uint8_t Ctrl = 4;
inline constexpr uint8_t Left = 8;
inline constexpr uint8_t Right = 16;
inline constexpr uint8_t Middle = 32;
inline constexpr uint8_t Double = 64;
}  // namespace shift_flag

struct TDXEvent {
  uint8_t Kind = 0;
  bool IsMouse = false;
  bool Inside = false;  // (X, Y) lies inside the receiving control
  int32_t X = 0;        // relative to the receiving control
  int32_t Y = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
  int32_t Key = 0;  // virtual key for key down and up, a UTF-16 unit for characters
  uint8_t Shift = 0;
  int32_t WheelDelta = 0;  // multiples of 120
};

}  // namespace toolkit
