/*
 * Turns stored names into wide display text by finding the name in a flat list of lines and taking
 * the line below it. The building lookup trims only the left of that line, the character lookup
 * both ends. Lists are scanned from the top on each lookup and nothing is kept between calls; the
 * one-argument overload only fetches the texts and falls back to the widened name.
 */
#include "simulation/display_names.h"

#include <cstddef>
#include <optional>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "simulation/simulation_hooks.h"

namespace simulation {

namespace {

constexpr char16_t kNameJoin = u'\uFF65';

bool is_padding(char16_t c) { return c == 0 || c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

std::u16string trim_left(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && is_padding(s[i])) ++i;
  return s.substr(i);
}
std::u16string trim(const std::u16string& s) {
  std::u16string t = trim_left(s);
  while (!t.empty() && is_padding(t.back())) t.pop_back();
  return t;
}

// The line after the first line from `first` on that equals key; none when the
// key is missing or stands on the last line.
std::optional<std::u16string> line_after(const std::vector<std::u16string>& lines, const std::u16string& key,
                                         size_t first) {
  // Stopping one short of the end keeps lines[i + 1] valid; an empty list gives none, as 0 + 1 < 0
  // is false.
  for (size_t i = first; i + 1 < lines.size(); ++i) {
    if (lines[i] == key) return lines[i + 1];
  }
  return std::nullopt;
}

std::optional<std::u16string> translated(const std::vector<std::u16string>& lines, const std::u16string& key) {
  const auto line = line_after(lines, key, 0);
  if (!line) return std::nullopt;
  return trim(*line);
}

}  // namespace

std::u16string building_display_name(const std::string& name, const TNameTexts& texts) {
  if (name.empty()) return {};
  // "@3" gives the players of side 3; "@12" and "@x" fail this test and the next one, so they end
  // in the error text.
  if (name.size() == 2 && name[0] == '@' && name[1] >= '0' && name[1] <= '9')
    return foundation::AnsiToWide(foundation::MultiGetSidePlayerNames(name[1] - '0'));
  if (name[0] != '@') {
    if (const auto line = line_after(texts.building_names, foundation::AnsiToWide(name), 1)) return trim_left(*line);
  }
  return u"BNAME error";
}

std::u16string character_display_name(const std::string& name, const TNameTexts& texts) {
  const std::u16string wide = foundation::AnsiToWide(name);
  if (const auto whole = translated(texts.character_names, wide)) return *whole;
  if (!texts.translate_names) return wide;
  std::u16string out;
  std::u16string surname = wide;
  // Splits at the first blank only: "A B C" gives first name "A" and surname "B C". Without a
  // blank the whole name is tried as a surname.
  const size_t blank = wide.find(u' ');
  if (blank != std::u16string::npos) {
    const std::u16string first = wide.substr(0, blank);
    surname = wide.substr(blank + 1);
    auto given = translated(texts.male_first_names, first);
    if (!given) given = translated(texts.female_first_names, first);
    if (given) out = *given + kNameJoin;
  }
  const auto family = translated(texts.surnames, surname);
  return out + (family ? *family : wide);
}

std::u16string character_display_name(const std::string& name) {
  const TNameTexts* texts = SimulationHooks.name_texts ? SimulationHooks.name_texts() : nullptr;
  return texts != nullptr ? character_display_name(name, *texts) : foundation::AnsiToWide(name);
}

}  // namespace simulation
