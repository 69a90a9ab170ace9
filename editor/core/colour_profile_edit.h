// The colour profile windows' computations: the numbered versions of a
// colors.txt ("Colors." + the number, at least two digits) kept beside it by
// the text editor, the lines and cells the structured editor shows for rules
// and their terms, its ten save slots (colors1.txt .. colors10.txt) and the
// slot names file colors_profile_names.txt ("Profile" n name per line).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/layers/colour_profiles.h"

namespace editor {

// A file of a folder listing: its name and time.
struct TListedFile {
  std::string name;
  int64_t time = 0;
};
// The versions found in a folder listing, in the listing's order.
struct TProfileVersions {
  std::vector<int32_t> numbers;
  std::vector<std::string> files;
  int32_t highest = 0;
  // The version whose time equals colors.txt's, -1 for none.
  int32_t current = -1;
};
TProfileVersions ScanProfileVersions(const std::vector<TListedFile>& listing);
// "Colors.08" for 8, "Colors.123" for 123.
std::string ProfileVersionFileName(int32_t number);

// The rule list's line of a rule: each condition's name and value, or
// "conditionless" / "empty".
std::string RuleListLine(const graphics::colorrule& rule);
// The shown names of the condition and operation kinds.
std::string TermKindName(uint8_t kind);
// The value cell of a term ('type' by its word, 'RGB' as "r, g, b", 'Add
// color' as "value, RRGGBB").
std::string TermValueText(const graphics::tcolorcom& term);
// An operation's value rows: range and default of each (RGB three rows, Add
// color and the others one).
struct TOperationRange {
  int32_t rows = 1;
  int32_t low = 0, high = 300;
  int32_t value = 100;
};
TOperationRange OperationRange(uint8_t kind);

// The slot names file's text and its names (slot 1..10 -> name); lines that
// are not "Profile n name" with n in 1..10 are skipped.
std::map<int32_t, std::string> ReadProfileNames(std::span<const uint8_t> bytes);
std::string ProfileNamesText(const std::map<int32_t, std::string>& names);
// The slot's file name, "colors" + n + ".txt".
std::string ProfileSlotFileName(int32_t slot);

}  // namespace editor
