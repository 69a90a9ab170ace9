// The error bar of the editor's status line: the last error the engine left.
//
// Errors arrive in a mailbox text that reads "nil" while nothing new is there.
// Every tick of the bar's timer (500 ms) takes a new text as the last error and
// sets the mailbox back to "nil"; an empty mailbox clears the last error. A new
// error blinks: the bar turns red and back on alternate ticks, five times.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

inline constexpr char kErrorMailboxEmpty[] = "nil";
inline constexpr int32_t kErrorBarMs = 500;

struct TErrorBar {
  static constexpr int32_t kBlinkTicks = 10;  // five times red and back

  std::string mailbox = kErrorMailboxEmpty;
  std::string last_error;  // empty: none
  int32_t blink = kBlinkTicks;
  bool red = false;

  // `ErrorTimer`: takes the mailbox, then the next step of the blinking.
  void Tick();
  // "Last Error: " and the last error, or "None".
  std::string Text() const;
};

}  // namespace editor
