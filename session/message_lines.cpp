/*
 * Builds the text lines shown over the map from the sync status and the script's lists.
 * UpdateMessageLines starts the count at zero and each source appends after the last, so earlier
 * sources win when room runs out. A line starting with # is handed to ExpandCounterLine, which
 * shares the list position with the loop that called it and so uses up the elements it prints.
 */
#include "session/message_lines.h"

#include <cstdio>
#include <cstdlib>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/speaker_caption.h"

namespace session {

TMessageLinesState MessageLines;

namespace {

constexpr std::u16string_view kWhite = u"^FFFFFF";
constexpr int32_t kTicksPerSecond = 35;

std::u16string two_digits(int64_t n) {
  std::u16string s = foundation::AnsiToWide(foundation::IntToStr(n));
  return s.size() < 2 ? u"0" + s : s;
}

// The template of the counter, or the error line in its place.
std::u16string counter_template(std::u16string_view name, bool& valid) {
  const std::vector<std::u16string>& texts = MissionFolders.counter_names;
  valid = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] != name) continue;
    // A name on the last line has no template after it and ends as Invalid Counter.
    if (i + 1 >= texts.size()) break;
    const std::u16string& line = texts[i + 1];
    const size_t first = line.find_first_not_of(u' ');
    const size_t last = line.find_last_not_of(u' ');
    if (first == std::u16string::npos || last < first) return u"Nil Counter";
    valid = true;
    // Leading spaces go, trailing ones stay.
    return line.substr(first);
  }
  return u"Invalid Counter";
}

// The text of directive letter for the element (nil: the list has ended).
std::u16string directive_text(char16_t letter, const duza::TDuzaVar* element) {
  // A list that ran out still gives a directive its fallback: white for c, 0 for d, 0:00 for t and
  // nothing for p and s.
  switch (letter) {
    case u'c': return foundation::AnsiToWide(element ? side_color_code(duza::var_to_int(*element)) : "^FFFFFF");
    case u'd': return foundation::AnsiToWide(foundation::IntToStr(element ? duza::var_to_int(*element) : 0));
    case u'p':
      return element ? foundation::AnsiToWide(foundation::MultiGetSidePlayerNames(duza::var_to_int(*element)))
                     : std::u16string();
    case u's': return element ? foundation::AnsiToWide(duza::var_to_text(*element)) : std::u16string();
    case u't': return FormatGameTime(element ? duza::var_to_int(*element) : 0);
    default: return {};
  }
}

// The letters must match the cases in directive_text; one missing here would repeat the previous
// text and take no element.
bool is_directive(char16_t letter) {
  return letter == u'c' || letter == u'd' || letter == u'p' || letter == u's' || letter == u't';
}

// Appends the elements of the list (a scalar is one element) until the lines
// are full; counters only when expand is set.
void append_list(const duza::TDuzaVar& list, bool expand) {
  const duza::TDuzaVar* single = list.tag == duza::kVarList ? nullptr : &list;
  // A scalar is wrapped as a span of one, so that one loop serves both forms.
  const std::span<const duza::TDuzaVar> items = single ? std::span<const duza::TDuzaVar>(single, 1) : list.Items();
  if (list.tag == duza::kVarNone) return;
  size_t position = 0;
  while (position < items.size() && MessageLines.count < kMessageLineCount) {
    // The position moves on before the expansion, so a counter's first element is the one after
    // its name. For #Gold, 5, Hi and the template Gold: %d, the lines are ^FFFFFFGold: 5 and Hi.
    const std::u16string text = foundation::AnsiToWide(duza::var_to_text(items[position++]));
    std::u16string& line = MessageLines.lines[static_cast<size_t>(MessageLines.count++)];
    if (expand && !text.empty() && text[0] == u'#')
      line = ExpandCounterLine(std::u16string_view(text).substr(1), items, position);
    else
      line = text;
  }
}

}  // namespace

std::string side_color_code(int32_t side) { return simulation::side_color_code(side); }

std::u16string FormatGameTime(int32_t ticks) {
  // Widened to 64 bits first, because the lowest 32-bit number has no positive twin in 32 bits.
  const int64_t m = std::llabs(static_cast<int64_t>(ticks));
  const int64_t seconds = (m / kTicksPerSecond) % 60;
  const int64_t minutes = (m / (kTicksPerSecond * 60)) % 60;
  const int64_t hours = m / (kTicksPerSecond * 3600);
  // Minutes are padded only behind hours: 2170 ticks give 1:02 and 128135 give 1:01:01.
  std::u16string text = hours == 0 ? foundation::AnsiToWide(foundation::IntToStr(minutes))
                                   : foundation::AnsiToWide(foundation::IntToStr(hours)) + u":" + two_digits(minutes);
  text += u":" + two_digits(seconds);
  // The sign comes from the ticks, so -10 gives -0:00.
  return ticks < 0 ? u"-" + text : text;
}

std::u16string ExpandCounterLine(std::u16string_view name, std::span<const duza::TDuzaVar> items, size_t& position) {
  bool valid = false;
  const std::u16string pattern = counter_template(name, valid);
  // The error text becomes the line, without white in front and without taking elements.
  if (!valid) return pattern;
  std::u16string out(kWhite);
  std::u16string previous;
  size_t i = 0;
  while (i < pattern.size()) {
    const size_t percent = pattern.find(u'%', i);
    if (percent == std::u16string::npos || percent + 1 >= pattern.size()) {
      // A lone % at the end is copied as it stands.
      out.append(pattern, i, std::u16string::npos);
      break;
    }
    out.append(pattern, i, percent - i);
    const char16_t letter = pattern[percent + 1];
    if (is_directive(letter)) {
      const duza::TDuzaVar* element = position < items.size() ? &items[position++] : nullptr;
      previous = directive_text(letter, element);
    }
    // With element 7, %d/%x gives 7/7, since x is no directive.
    out += previous;
    i = percent + 2;
  }
  return out;
}

void UpdateMessageLines() {
  MessageLines.count = 0;
  const TSyncStatus& sync = MessageLines.sync;
  if (SessionValues.multiplayer_game && (sync.pending || sync.mismatches > 0)) {
    const std::u16string n = foundation::AnsiToWide(foundation::IntToStr(sync.mismatches));
    MessageLines.lines[0] = std::u16string(kWhite) + (sync.last_mismatched ? u"Sync Lost (" : u"In Sync but was Lost (") +
                            n + u")";
    MessageLines.count = 1;
  }
  const duza::TDuzaBuiltinState& script = duza::DuzaBuiltinState;
  append_list(script.display_strings, true);
  if (SessionFlow.editor) append_list(script.debug_strings, false);
}

void ClearMessageLines() {
  MessageLines.lines = {};
  MessageLines.count = 0;
}

void ResetMessageLines() { MessageLines = {}; }

}  // namespace session
