/*
 * Breaks a marked-up line into positioned, coloured runs, strips the markup from a line, or
 * escapes foreign text so that it holds no markup. The functions share no state and each reads its
 * input from left to right, so they fit together only by agreeing on what a "#" and a brace mean.
 * A change to the directive syntax in LayoutMarkup therefore has to reach MarkupPlainText and
 * EscapeMarkup as well.
 */
#include "toolkit/text_markup.h"

#include <algorithm>
#include <climits>

namespace toolkit {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsColourMark(std::u16string_view t, size_t i) {
  // The digit is required, so in "#Cat" the C stays ordinary text.
  return i + 1 < t.size() && (t[i] == u'C' || t[i] == u'c') && IsDigit(t[i + 1]);
}

// A Windows RGB value (red in the low byte) as 0x00RRGGBB.
int32_t FromWindowsRgb(int64_t value) {
  const auto v = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 0xFFFFFF));
  return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

}  // namespace

TMarkupLayout LayoutMarkup(std::u16string_view text, int32_t colour,
                           const std::function<int32_t(std::u16string_view)>& width) {
  TMarkupLayout out;
  out.colour = colour;
  std::u16string run;
  // Closes the run at the present pen and colour, so it has to be called before a directive
  // changes either. An empty run adds nothing, and without a width function the pen stays where it
  // is.
  const auto flush = [&] {
    if (!run.empty()) {
      out.runs.push_back({out.pen, out.colour, run});
      const int64_t pen = int64_t{out.pen} + (width ? width(run) : 0);
      out.pen = static_cast<int32_t>(std::clamp<int64_t>(pen, 0, INT32_MAX));
      run.clear();
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u'{') {
      const size_t close = text.find(u'}', i + 1);
      // An unclosed "{" hides the rest of the line. The run is not flushed here, so "ab{x}cd"
      // gives the single run "abcd".
      i = close == std::u16string_view::npos ? text.size() : close + 1;
      continue;
    }
    if (c != u'#') {
      run.push_back(c);
      ++i;
      continue;
    }
    flush();
    ++i;
    const bool colourDirective = IsColourMark(text, i);
    if (colourDirective) ++i;
    if (i >= text.size() || !IsDigit(text[i])) {
      run.push_back(u'#');  // no directive: the "#" itself
      continue;
    }
    int64_t number = 0;
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      if (digits < 10) number = number * 10 + (text[i] - u'0');
      ++digits;
      ++i;
    }
    if (colourDirective) out.colour = FromWindowsRgb(number);
    else out.pen = static_cast<int32_t>(std::min<int64_t>(number, INT32_MAX));
  }
  flush();
  return out;
}

std::u16string MarkupPlainText(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'{' || c == u'}') continue;
    if (c != u'#') {
      out.push_back(c);
      continue;
    }
    size_t j = i + 1;
    if (IsColourMark(text, j)) ++j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // The loop's ++i then lands on the first character after the directive: for "#C255 red" j
    // stops at 5, i becomes 4 and the space at 5 comes next.
    i = j - 1;
  }
  return out;
}

std::u16string EscapeMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  // A line may end in a directive ("#10") or a bare "#": text that starts with a
  // digit or a colour letter would carry it on, so an empty pair of braces, shown
  // as nothing, closes it first.
  if (!text.empty() && (IsDigit(text.front()) || text.front() == u'C' || text.front() == u'c')) out += u"{}";
  for (char16_t c : text) {
    switch (c) {
      // The braces part the "#" from a digit after it: "#5" becomes "#{}5", which LayoutMarkup
      // draws as "#5".
      case u'#': out += u"#{}"; break;
      case u'{': out += u'('; break;
      case u'}': out += u')'; break;
      case u'^': out += u'\u02C6'; break;
      case u'|': out += u'\u00A6'; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace toolkit
