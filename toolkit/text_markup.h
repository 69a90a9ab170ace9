// The inline markup of the template text lines.
//
//   "#<digits>"    moves the pen to x = the number (pixels from the left)
//   "#C<digits>"   (or "#c") switches the colour to the number, a Windows RGB
//                  value (red in the low byte) written in decimal
//   "{...}"        hidden: the text up to and including the next "}"
// A "#" that no digit (nor "C" and a digit) follows stands for itself and moves
// nothing. Numbers take their first 10 digits in 64 bits, clamped (the pen to
// 0..2147483647, the colour to 24 bits). The text is drawn as runs: each "#"
// ends the run before it, which is drawn at the pen in the colour then current,
// and the pen moves on by its width.
//
//   "#40Name#C255 red"  ->  "Name" at x 40, then " red" right after it in red
//   "{id7}Name"         ->  "Name" only; the plain text is "id7Name"
//
// Text from outside (chat, script text, server names) goes through EscapeMarkup
// before it joins a marked-up line, so it cannot move the pen, recolour or hide
// anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

struct TMarkupRun {
  int32_t x = 0;
  int32_t colour = 0;  // 0x00RRGGBB
  std::u16string text;
  friend bool operator==(const TMarkupRun&, const TMarkupRun&) = default;
};

struct TMarkupLayout {
  std::vector<TMarkupRun> runs;  // non-empty runs in drawing order
  int32_t pen = 0;               // the pen after the last run
  int32_t colour = 0;            // the colour in force at the end
};

// Lays the text out from pen 0 in the starting colour; width measures a run.
TMarkupLayout LayoutMarkup(std::u16string_view text, int32_t colour,
                           const std::function<int32_t(std::u16string_view)>& width);
// The text without markup: "#", "{" and "}" dropped, and the digits (with a
// "C" or "c" before them) directly after a "#"; braced text stays.
std::u16string MarkupPlainText(std::u16string_view text);
// Outside text made inert: "#" cannot start a directive, nor can the text carry
// on one its line ends in, and braces and the surface text's "^" colour code and
// "|" hot-key mark become plain look-alikes.
std::u16string EscapeMarkup(std::u16string_view text);

}  // namespace toolkit
