/*
 * Translates between colour profile data and the text the windows show or store.
 * ScanProfileVersions and ProfileVersionFileName deal with numbered versions, RuleListLine builds
 * on TermKindName and TermValueText, and ProfileNamesText writes the lines ReadProfileNames
 * parses. The functions keep no state and touch no files: listings and bytes come in from the
 * caller, and text goes back.
 */
#include "editor/core/colour_profile_edit.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "foundation/pascal.h"

namespace editor {

namespace {

// In upper case because it is compared with upper-cased names.
constexpr std::string_view kVersionPrefix = "COLORS.";
constexpr int32_t kSlots = 10;

// Signs, blanks and empty text fail, so with a length limit beside it std::stoi cannot throw.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TProfileVersions ScanProfileVersions(const std::vector<TListedFile>& listing) {
  TProfileVersions out;
  int64_t colours_time = -1;
  // A pass of its own, since colors.txt may come after its versions in the listing.
  for (const TListedFile& f : listing)
    if (foundation::UpperCase(f.name) == "COLORS.TXT") colours_time = f.time;
  for (const TListedFile& f : listing) {
    const std::string upper = foundation::UpperCase(f.name);
    if (upper.compare(0, kVersionPrefix.size(), kVersionPrefix) != 0) continue;
    const std::string digits = upper.substr(kVersionPrefix.size());
    // Nine digits at most keep the number within int32_t.
    if (!AllDigits(digits) || digits.size() > 9) continue;
    const int32_t number = std::stoi(digits);
    // This is an index into numbers and files, not a version number, and must be taken before the
    // push. If Colors.07 and Colors.09 are listed and the second has the matching time, current is
    // 1. The first match wins.
    if (out.current < 0 && colours_time >= 0 && f.time == colours_time) out.current = static_cast<int32_t>(out.numbers.size());
    out.numbers.push_back(number);
    out.files.push_back(f.name);
    out.highest = std::max(out.highest, number);
  }
  return out;
}

std::string ProfileVersionFileName(int32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, "0");
  return "Colors." + digits;
}

std::string TermKindName(uint8_t kind) {
  switch (kind) {
    case graphics::kColorCondType: return "type";
    case graphics::kColorCondSubtype: return "subtype";
    case graphics::kColorCondIndex: return "index";
    case graphics::kColorCondInident: return "inident";
    case graphics::kColorCondIdent: return "ident";
    case graphics::kColorOpRgb: return "RGB";
    case graphics::kColorOpAll: return "Brightness";
    case graphics::kColorOpHue: return "Hue";
    case graphics::kColorOpSat: return "Saturation";
    case graphics::kColorOpAdd: return "Add color";
    case graphics::kColorOpContr: return "Contrast";
    default: return "?";
  }
}

std::string TermValueText(const graphics::tcolorcom& t) {
  switch (t.kind) {
    case graphics::kColorCondType: {
      static constexpr std::string_view kTypes[] = {"terrain", "grass",  "tree",     "single_tree", "boulder",
                                                    "human",   "vehicle", "building", "weather",     "crate"};
      // The words count from 1: 3 shows "tree", while 0 or 11 shows as the plain number.
      return t.first >= 1 && t.first <= 10 ? std::string(kTypes[t.first - 1]) : std::to_string(t.first);
    }
    case graphics::kColorCondInident:
    case graphics::kColorCondIdent: return t.ident;
    case graphics::kColorOpRgb:
      return std::to_string(t.first) + ", " + std::to_string(t.second) + ", " + std::to_string(t.third);
    case graphics::kColorOpAdd: return std::to_string(t.first) + ", " + graphics::IntToHex6(t.second);
    default: return std::to_string(t.first);
  }
}

std::string RuleListLine(const graphics::colorrule& rule) {
  // Without conditions the line tells whether the rule at least has operations.
  if (rule.conditions.empty()) return rule.operations.empty() ? "empty" : "conditionless";
  std::string line;
  // Each term ends with a space, the last one too: "type tree index 2 ".
  for (const graphics::tcolorcom& c : rule.conditions) line += TermKindName(c.kind) + " " + TermValueText(c) + " ";
  return line;
}

TOperationRange OperationRange(uint8_t kind) {
  // The values are rows, low, high and default. Hue alone reaches below zero, and Hue and Add
  // color start at 0 where the others start at 100.
  switch (kind) {
    case graphics::kColorOpRgb: return {3, 0, 300, 100};
    case graphics::kColorOpHue: return {1, -360, 360, 0};
    case graphics::kColorOpAdd: return {1, 0, 300, 0};
    default: return {1, 0, 300, 100};
  }
}

std::map<int32_t, std::string> ReadProfileNames(std::span<const uint8_t> bytes) {
  std::map<int32_t, std::string> names;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, number, name;
    // The digits and length are checked before std::stoi runs. "01" is read as slot 1, "001" is
    // skipped.
    if (!(words >> keyword >> number) || foundation::UpperCase(keyword) != "PROFILE" || !AllDigits(number) ||
        number.size() > 2)
      continue;
    const int32_t slot = std::stoi(number);
    if (slot < 1 || slot > kSlots) continue;
    // The rest of the line is the name, so it may contain blanks and need not be quoted.
    std::getline(words, name);
    name = foundation::Trim(name);
    // Only one enclosing pair is removed; the size test keeps a lone quote from counting as both
    // ends.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    // A later line for the same slot replaces the earlier name.
    names[slot] = name;
  }
  return names;
}

std::string ProfileNamesText(const std::map<int32_t, std::string>& names) {
  std::string out;
  for (const auto& [slot, name] : names) {
    // Quotes would end the name early: they are left out. A name of nothing
    // else is no name.
    std::string clean;
    // Line ends go as well, because the reader takes one line per slot.
    for (const char c : name)
      if (c != '"' && c != '\r' && c != '\n') clean += c;
    clean = foundation::Trim(clean);
    if (clean.empty()) continue;
    // The map is ordered, so slots are written ascending, as in Profile 3 "Night".
    out += "Profile " + std::to_string(slot) + " \"" + clean + "\"\r\n";
  }
  return out;
}

std::string ProfileSlotFileName(int32_t slot) { return "colors" + std::to_string(slot) + ".txt"; }

}  // namespace editor
