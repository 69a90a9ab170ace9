// Game sound rules that stand alone: how many environment sounds fall due at a
// tick, the environment sounds file for a map, and dialogue captions cleaned of
// their stage directions.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "media/game_sounds.h"

namespace media {
namespace {

TEST(EnvironmentSounds, ExactlyTheRateFallsInAnyTenSeconds) {
  for (int32_t rate : {0, 1, 7, 35, 350, 1000}) {
    for (int32_t start : {0, 13, 349, 10000}) {
      int32_t due = 0;
      for (int32_t t = start; t < start + 350; ++t) due += EnvSoundsDue(rate, t);
      EXPECT_EQ(due, rate) << rate << " from " << start;
    }
  }
  // Rate 35: one every ten ticks.
  std::vector<int32_t> ticks;
  for (int32_t t = 0; t < 40; ++t)
    if (EnvSoundsDue(35, t) != 0) ticks.push_back(t);
  EXPECT_EQ(ticks, (std::vector<int32_t>{9, 19, 29, 39}));
}

TEST(EnvironmentSounds, TheMapsBlockIsReadAndOthersSkipped) {
  tesounds written;
  written.rate = 12;
  written.categories[kEnvSwamp] = {3, 2, 9, {"Bubble", "Frog"}, {4, 5}};
  const std::string text = "MAP Other PER_10_SEC 99 WATER 1 5 Wave -1\r\n" + WriteEnvSounds("Am05CONT", written) +
                           "MAP Next PER_10_SEC 50\r\n";
  tesounds read;
  ParseEnvSounds(text, "env.txt", "am05cont", read);  // map names compare in upper case
  EXPECT_EQ(read.rate, 12);
  EXPECT_EQ(read.categories[kEnvWater].count, 0);
  EXPECT_EQ(read.categories[kEnvSwamp].count, 2);
  EXPECT_EQ(read.categories[kEnvSwamp].sum, 9);
  EXPECT_EQ(read.categories[kEnvSwamp].names[1], "Frog");

  // More than 20 pairs: the first 20 are kept and summed.
  std::string many = "MAP M GRASS 0";
  for (int i = 0; i < 25; ++i) many += " 1 S" + std::to_string(i);
  ParseEnvSounds(many + " -1", "env.txt", "M", read);
  EXPECT_EQ(read.categories[kEnvGrass].count, 20);
  EXPECT_EQ(read.categories[kEnvGrass].sum, 20);

  EXPECT_THROW(ParseEnvSounds("MAP M TREE 0 5", "env.txt", "M", read), foundation::ELoadError);  // no name
  try {
    ParseEnvSounds("MAP M\nPER_10_SEC lots", "env.txt", "M", read);
    ADD_FAILURE() << "accepted";
  } catch (const foundation::ELoadError& e) {
    EXPECT_EQ(std::string(e.what()), "env.txt line 2: \"lots\" is no number");
  }
}

TEST(DialogueCaptions, StageDirectionsGoAndBlanksShrink) {
  struct Case {
    const char16_t* text;
    const char16_t* clean;
  } cases[] = {
      {u"Move (quietly) out [radio] now ***", u"Move out now"},
      {u"  Two   blanks  ", u"Two blanks"},
      {u"Nested (a [b] c) end", u"Nested end"},
      {u"Open (group stays", u"Open (group stays"},
      {u"(all)", u""},
      {u"a***b", u"a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanCaption(c.text), c.clean) << std::u16string(c.text).size();
}

}  // namespace
}  // namespace media
