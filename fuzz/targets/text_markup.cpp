// The inline markup of template text lines: the layout of any text, and the
// escape as a property. Escaped outside text laid out alone or right after a
// directive of the line it joins shows every one of its characters (braces, "^"
// and "|" as their look-alikes), in the colour then current, in runs that follow
// each other from the pen the line set: it moves no pen, recolours and hides
// nothing.
//
// The input is the text one byte a character, or UTF-16LE after the bytes FF FE.
#include "fuzz/fuzz_target.h"
#include "toolkit/text_markup.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t kColour = 0x123456;

int32_t Width(std::u16string_view run) { return static_cast<int32_t>(run.size()) * 3; }

std::u16string Decode(std::span<const uint8_t> input) {
  std::u16string text;
  if (input.size() >= 2 && input[0] == 0xFF && input[1] == 0xFE) {
    for (size_t i = 2; i + 1 < input.size(); i += 2) text.push_back(static_cast<char16_t>(input[i] | input[i + 1] << 8));
  } else {
    text.assign(input.begin(), input.end());
  }
  return text;
}

fuzz::Bytes Encode(std::u16string_view text) {
  fuzz::Bytes bytes = {0xFF, 0xFE};
  for (char16_t c : text) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  return bytes;
}

fuzz::Bytes Latin1(std::u16string_view text) {
  fuzz::Bytes bytes;
  for (char16_t c : text) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

[[noreturn]] void Fails(const char* what) {
  std::fprintf(stderr, "text_markup: %s\n", what);
  std::abort();
}

std::u16string Shown(const toolkit::TMarkupLayout& layout) {
  std::u16string shown;
  for (const toolkit::TMarkupRun& run : layout.runs) shown += run.text;
  return shown;
}

// The characters of outside text as the escaped text shows them.
std::u16string LookAlikes(std::u16string_view text) {
  std::u16string shown;
  for (char16_t c : text) {
    switch (c) {
      case u'{': shown += u'('; break;
      case u'}': shown += u')'; break;
      case u'^': shown += u'\u02C6'; break;
      case u'|': shown += u'\u00A6'; break;
      default: shown += c; break;
    }
  }
  return shown;
}

void CheckLayout(const toolkit::TMarkupLayout& layout) {
  if (layout.pen < 0) Fails("the pen went left of 0");
  for (const toolkit::TMarkupRun& run : layout.runs) {
    if (run.text.empty()) Fails("an empty run");
    if (run.x < 0) Fails("a run left of 0");
    if (run.colour != kColour && (run.colour < 0 || run.colour > 0xFFFFFF)) Fails("a colour beyond 24 bits");
  }
}

void CheckEscaped(std::u16string_view line, std::u16string_view outside) {
  const toolkit::TMarkupLayout before = toolkit::LayoutMarkup(line, kColour, Width);
  const toolkit::TMarkupLayout joined =
      toolkit::LayoutMarkup(std::u16string(line) + toolkit::EscapeMarkup(outside), kColour, Width);
  if (Shown(joined) != Shown(before) + LookAlikes(outside)) Fails("escaped text does not show every character");
  int32_t pen = before.runs.empty() ? before.pen : before.runs.front().x;
  for (const toolkit::TMarkupRun& run : joined.runs) {
    if (run.x != pen) Fails("escaped text moved the pen");
    if (run.colour != before.colour) Fails("escaped text changed the colour");
    pen = run.x + Width(run.text);
  }
  if (joined.pen != pen || joined.colour != before.colour) Fails("escaped text left another pen or colour");
}

void Run(std::span<const uint8_t> input) {
  const std::u16string text = Decode(input);
  CheckLayout(toolkit::LayoutMarkup(text, kColour, Width));
  toolkit::MarkupPlainText(text);
  // Laid out alone, after a pen move, after a colour, after a "#" that stands for itself.
  for (const char16_t* line : {u"", u"#10", u"#C255", u"ab#"}) CheckEscaped(line, text);
}

std::vector<fuzz::Seed> Seeds() {
  const std::u16string hostile = u"#999{x}#C255^FF0000|a";
  return {
      {"directives.txt", Latin1(u"#40Name#C255 red")},
      {"hidden.txt", Latin1(u"{id7}Name")},
      {"quirks.txt", Latin1(u"a#b #c65280x #Cx #12ab #123456789012x #9999999999x #C99999999999x ab{cd #")},
      {"message.txt", Latin1(u"#8The demo skin draws every control from its own pictures.")},
      {"escaped.txt", Latin1(u"#10" + toolkit::EscapeMarkup(hostile))},
      {"hostile.txt", Latin1(hostile)},
      {"utf16.txt", Encode(u"#C65280\u017Dlut\u00FD k\u016F\u0148 {\u00FA}#20\u2014" + toolkit::EscapeMarkup(u"#5\u0148"))},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(text_markup, &Run, &Seeds);
