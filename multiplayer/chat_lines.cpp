/*
 * Wraps one chat line into pieces that fit a width, as told by the caller's measure function. The
 * first piece has the whole width; later ones lose the room of the name prefix and carry a marker
 * with that indent.
 */
#include "multiplayer/chat_lines.h"

#include <string>

namespace multiplayer {

namespace {

constexpr size_t kPrefixSearch = 39;

}  // namespace

std::vector<std::u16string> WrapChatLine(std::u16string_view line, int32_t width,
                                         const std::function<int32_t(std::u16string_view)>& measure) {
  std::vector<std::u16string> lines;
  if (line.empty()) return lines;
  const size_t close = line.substr(0, kPrefixSearch).find(u']');
  // Takes in the bracket and the blank after it: "[Bob] hi" has close 4, so the prefix is 6
  // characters.
  const size_t prefix_end = close == std::u16string_view::npos ? 0 : std::min(line.size(), close + 2);
  const int32_t indent = prefix_end == 0 ? 0 : measure(line.substr(0, prefix_end));
  const std::u16string lead = u"#" + [](int32_t n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
  }(indent) + u" ";
  std::u16string_view rest = line;
  bool first = true;
  while (!rest.empty()) {
    const int32_t room = first ? width : width - indent;
    // The longest head that fits, ending at a blank when one allows.
    size_t fit = 0;
    while (fit < rest.size() && measure(rest.substr(0, fit + 1)) <= room) ++fit;
    if (fit == 0) fit = 1;  // at least one character a line
    size_t cut = fit;
    if (fit < rest.size()) {
      // Looks one character past the fit, so a word that ends exactly at the edge stays whole.
      const size_t blank = rest.substr(0, fit + 1).find_last_of(u' ');
      // A cut at 0 would take nothing and never end the loop.
      if (blank != std::u16string_view::npos && blank > 0) cut = blank;
    }
    std::u16string piece(rest.substr(0, cut));
    lines.push_back(first ? piece : lead + piece);
    rest = rest.substr(cut);
    while (!rest.empty() && rest.front() == u' ') rest = rest.substr(1);
    first = false;
  }
  return lines;
}

}  // namespace multiplayer
