// Display names of buildings and characters, from the language's name texts.
//
// A name text list pairs lines: a stored name on one line, its display form on
// the next. A building's stored name is looked up from the second line on; a
// name "@" + digit names the players of that side instead. A character's whole
// name is looked up first; failing that, with name translation on, its first
// name (male list, then female) and its surname are translated apart, the first
// name followed by U+FF65; otherwise the stored name shows as it is.
#pragma once

#include <string>
#include <vector>

namespace simulation {

// The name text lists of the current language (BNames, CharName and the three
// first-name and surname lists) and the name-translation switch.
struct TNameTexts {
  std::vector<std::u16string> building_names;  // building names by kind (BNames)
  std::vector<std::u16string> character_names;
  std::vector<std::u16string> male_first_names;
  std::vector<std::u16string> female_first_names;
  std::vector<std::u16string> surnames;
  bool translate_names = false;
};

// The building's display name: empty for an empty name, "BNAME error" when the
// texts do not hold it.
std::u16string building_display_name(const std::string& name, const TNameTexts& texts);
// The character's display name (see the banner).
std::u16string character_display_name(const std::string& name, const TNameTexts& texts);
// The same with the texts the session gives through the simulation's hooks (the
// stored name when it gives none).
std::u16string character_display_name(const std::string& name);

}  // namespace simulation
