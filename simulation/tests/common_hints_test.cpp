// The one-time common and weapon hints: which hint a number shows, that it shows
// once (also after a restart that kept the option words), and how a hint's text
// is put together from the hint text list.
#include "simulation/common_hints.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/message_box.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"

using namespace simulation;

namespace {

// Replaces the simulation's hooks with members of the fixture: the hint list is read from lines_,
// the option words live in words_, and texts sent to the hint display and the message log collect
// in shown_ and logged_. A test calls ShowCommonHint or ShowWeaponHintOnce and compares these
// members. The lambdas capture this, so TearDown must clear the hooks before the fixture goes
// away.
class CommonHints : public ::testing::Test {
 protected:
  void SetUp() override {
    // A block is a key line, its text lines and a closing ---. The second key has mixed case and
    // outer spaces, which the lookup must ignore; the third block redirects to LowPower instead of
    // holding a text.
    lines_ = {u"COMMON HINT X LOWPOWER", u"Too little power.", u"Build a plant.", u"---",
              u"  common hint x NoPower  ", u"[picture]", u"No power at all.", u"", u"$sound", u"Really none.", u"---",
              u"COMMON HINT X OUTOFFUEL", u"//....COMMON HINT X LOWPOWER", u"---",
              u"COMMON HINT X LASERGUN", u"A laser.", u"---"};
    SimulationHooks.hint_lines = [this] { return &lines_; };
    // A missing map entry is created as 0, so a word never written reads as "no hint shown yet".
    SimulationHooks.hint_word = [this](int32_t word) { return words_[word]; };
    SimulationHooks.set_hint_word = [this](int32_t word, int32_t value) { words_[word] = value; };
    SimulationObjectsHooks.add_hint = [this](const std::u16string& text, int32_t ms, int32_t, int32_t, int32_t) {
      shown_.push_back(text);
      EXPECT_EQ(ms, 0);
    };
    SimulationObjectsHooks.add_message_log = [this](PQMUnit, const std::u16string& text, int32_t style, int32_t,
                                                    int32_t, int32_t category) {
      logged_.push_back(text);
      EXPECT_EQ(style, 1);
      EXPECT_EQ(category, 4);
    };
    saved_symbol_ = Definitions.def_vehicles.weapons[kWeapon].symbol;
    Definitions.def_vehicles.weapons[kWeapon].symbol = "LaserGun";
  }
  void TearDown() override {
    SimulationHooks.hint_lines = nullptr;
    SimulationHooks.hint_word = nullptr;
    SimulationHooks.set_hint_word = nullptr;
    SimulationObjectsHooks.add_hint = nullptr;
    SimulationObjectsHooks.add_message_log = nullptr;
    Definitions.def_vehicles.weapons[kWeapon].symbol = saved_symbol_;
  }

  static constexpr int32_t kWeapon = 31;  // word 31 / 14 + 1 = 3, bit 31 mod 14 = 3
  std::vector<std::u16string> lines_;
  // Word 0 holds the common hints, hint n at bit n - 1. Weapon hints start at word 1, with 14 bits
  // used per word.
  std::map<int32_t, int32_t> words_;
  std::vector<std::u16string> shown_, logged_;
  std::string saved_symbol_;
};

TEST_F(CommonHints, APlusHintPassesOnAndAMinusHintNeverShows) {
  ShowCommonHint(3);  // "+Power" -> "+Power" -> "LowPower"
  ASSERT_EQ(shown_, std::vector<std::u16string>{u"\rToo little power.\r\rBuild a plant."});
  EXPECT_EQ(logged_, shown_);
  EXPECT_EQ(words_[0], 1 << 4) << "the bit of hint 5";
  // The mark goes to the hint where the chain ended, not to the number that was asked for.
  EXPECT_TRUE(common_hint_shown(5));
  EXPECT_FALSE(common_hint_shown(3));
  ShowCommonHint(1);
  ShowCommonHint(2);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(words_[0], 1 << 4) << "a switched-off hint sets no bit";
}

TEST_F(CommonHints, AHintShowsOnceAlsoAfterARestart) {
  ShowCommonHint(6);
  ShowCommonHint(6);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], u"\rNo power at all.\r\r \rReally none.") << "[ and $ lines skipped, an empty line a blank";
  // A restart: the words come back from the profile, the texts are loaded anew.
  const auto kept = words_;
  // TearDown has to run first: it restores the weapon's real symbol, which SetUp then saves again.
  // The other way round, "LaserGun" would be saved as the original. Neither touches shown_, so it
  // is emptied by hand.
  TearDown();
  SetUp();
  shown_.clear();
  words_ = kept;
  ShowCommonHint(6);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(CommonHints, ARedirectedHintShowsTheTextItNames) {
  ShowCommonHint(10);  // "OutOfFuel" redirects to LowPower
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], u"\rToo little power.\r\rBuild a plant.");
  EXPECT_TRUE(common_hint_shown(10));
}

TEST_F(CommonHints, AMissingHintWarnsWithItsKey) {
  platform::ScriptedMessageBoxes boxes;
  ShowCommonHint(7);  // "ScientistRequired" is not in the list
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Common hint not found: COMMON HINT X SCIENTISTREQUIRED"), std::string::npos);
  ShowWeaponHintOnce(5);  // no symbol
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[1].text.find("Weapon hint not found: COMMON HINT X "), std::string::npos);
}

TEST_F(CommonHints, WithoutAHintListNothingShowsOrIsMarked) {
  // An empty list and a missing hook are both covered. The hint stays unmarked, so it can still
  // show once a list is there.
  lines_.clear();
  ShowCommonHint(5);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(common_hint_shown(5));
  SimulationHooks.hint_lines = nullptr;
  ShowCommonHint(5);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(CommonHints, AWeaponHintUsesItsWordAndBit) {
  ShowWeaponHintOnce(kWeapon);
  ShowWeaponHintOnce(kWeapon);
  ASSERT_EQ(shown_, std::vector<std::u16string>{u"\rA laser."});
  EXPECT_EQ(words_[3], 1 << 3);
  words_[3] = 0;
  words_[1] = 1 << 0;  // weapon 14 is bit 0 of word 2, not of word 1
  // Weapon 14 gets no hint text in this fixture, so a warning box is caught here; its bit is
  // expected to be set all the same.
  platform::ScriptedMessageBoxes boxes;
  ShowWeaponHintOnce(14);
  EXPECT_EQ(words_[2], 1);
}

// The valid numbers are 1 to 15 for common hints and 1 to 200 for weapons; the calls here sit just
// outside both ends.
TEST_F(CommonHints, NumbersOutsideTheTablesAreAssertions) {
  EXPECT_ANY_THROW(ShowCommonHint(0));
  EXPECT_ANY_THROW(ShowCommonHint(16));
  EXPECT_ANY_THROW(ShowWeaponHintOnce(0));
  EXPECT_ANY_THROW(ShowWeaponHintOnce(201));
}

TEST(HintText, ALoopOfRedirectionsEndsWithoutText) {
  const std::vector<std::u16string> lines{u"COMMON HINT X A", u"//....COMMON HINT X B", u"---",
                                          u"COMMON HINT X B", u"//....common hint x a", u"---"};
  std::u16string text;
  // A leads to B and B back to A, so the search must notice the circle and return false instead of
  // running on.
  EXPECT_FALSE(find_hint_text(lines, "common hint x a", text));
  EXPECT_FALSE(find_hint_text({u"COMMON HINT X C", u"no end"}, "COMMON HINT X C", text)) << "no ---";
}

}  // namespace
