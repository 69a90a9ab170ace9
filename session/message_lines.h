// The message lines over the map: up to 15 lines rebuilt after every tick from
// the multiplayer sync status and the script lists display_strings (and, in the
// editor, debug_strings).
//
// A display line that begins with "#" names a counter: its template (the line
// after the name in the counter texts) is expanded by its "%" directives, each
// taking the next list element: %c a side's colour escape, %d a number, %p the
// players of a side, %s a text, %t a game time; "%" before any other character
// repeats the previous directive's text without taking an element. Expansion
// is one pass from left to right: text that a directive inserts is never
// scanned again, so a "%" inside a script's string stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>

#include "DUZA/script_values.h"

namespace session {

constexpr int32_t kMessageLineCount = 15;

// What the sync check shows: a mismatch waits to be resolved, how many were
// counted, and whether the last compared tick mismatched.
struct TSyncStatus {
  bool pending = false;
  int32_t mismatches = 0;
  bool last_mismatched = false;
};

// The message lines' owner record. Lines beyond count keep their last text.
struct TMessageLinesState {
  std::array<std::u16string, kMessageLineCount> lines;
  int32_t count = 0;
  // Written by the sync check after every comparison.
  TSyncStatus sync;
};
extern TMessageLinesState MessageLines;

// Rebuilds the lines (after every tick).
void UpdateMessageLines();
// The counter's expanded line; the elements it takes start at position, which
// is moved past them.
std::u16string ExpandCounterLine(std::u16string_view name, std::span<const duza::TDuzaVar> items, size_t& position);
// A signed tick count as [-][h:mm:]m:ss at 35 ticks a second.
std::u16string FormatGameTime(int32_t ticks);
// "^" and the six upper-case hexadecimal digits of the side's colour;
// "^FFFFFF" for a side outside 0..8.
std::string side_color_code(int32_t side);
// Clears all 15 lines and the count (session end).
void ClearMessageLines();
// Module reset: the lines and the sync status.
void ResetMessageLines();

}  // namespace session
