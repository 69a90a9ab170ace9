// Display names of buildings and characters from the name texts.
#include <gtest/gtest.h>

#include "foundation/game_tables.h"
#include "simulation/display_names.h"
#include "simulation/simulation_hooks.h"

namespace {

using namespace simulation;

TNameTexts Texts() {
  TNameTexts t;
  t.building_names = {u"Depot", u"Skipped: the first line is no key", u"Depot", u" \tMain depot", u"Lab"};
  t.character_names = {u"John Macmillan", u"  Johnny Mac  "};
  t.male_first_names = {u"Petr", u"Peter"};
  t.female_first_names = {u"Jana", u"Jane", u"Petr", u"Petra"};
  t.surnames = {u"Novak", u"Newman"};
  t.translate_names = true;
  return t;
}

TEST(DisplayNames, Buildings) {
  const TNameTexts t = Texts();
  const struct {
    const char* name;
    std::u16string shown;
  } cases[] = {
      {"", u""},
      {"Depot", u"Main depot"},      // found from the second line on, leading blanks dropped
      {"Lab", u"BNAME error"},       // the last line has no line after it
      {"Factory", u"BNAME error"},
      {"@x", u"BNAME error"},
      {"@", u"BNAME error"},
  };
  for (const auto& c : cases) EXPECT_EQ(building_display_name(c.name, t), c.shown) << c.name;
  foundation::GameTables.CurrentProfile = u"Commander";
  EXPECT_EQ(building_display_name("@3", t), u"Commander");  // outside multiplayer: the profile
  foundation::GameTables.CurrentProfile.clear();
}

TEST(DisplayNames, Characters) {
  TNameTexts t = Texts();
  const struct {
    const char* name;
    std::u16string shown;
  } cases[] = {
      {"John Macmillan", u"Johnny Mac"},         // the whole name, trimmed
      {"Petr Novak", u"Peter\uFF65Newman"},       // male list first
      {"Jana Smith", u"Jane\uFF65Jana Smith"},    // an unknown surname: the whole stored name
      {"Karel Novak", u"Newman"},                 // an unknown first name adds nothing
      {"Novak", u"Newman"},                        // no blank: no first name at all
  };
  for (const auto& c : cases) EXPECT_EQ(character_display_name(c.name, t), c.shown) << c.name;
  t.translate_names = false;
  EXPECT_EQ(character_display_name("Petr Novak", t), u"Petr Novak");
  EXPECT_EQ(character_display_name("John Macmillan", t), u"Johnny Mac");
  // Without texts from the session the stored name shows.
  EXPECT_EQ(character_display_name("Petr Novak"), u"Petr Novak");
  SimulationHooks.name_texts = [&t]() { return &t; };
  EXPECT_EQ(character_display_name("John Macmillan"), u"Johnny Mac");
  SimulationHooks.name_texts = nullptr;
}

}  // namespace
