// The multiplayer debriefing's score table and common strength scale on
// tables made here: ties share their places ("1. - 2."), sides not shown
// count with -1 and get no row, and the strength scale covers both sides.
#include "screens/multi_debriefing.h"

#include <gtest/gtest.h>

namespace screens {
namespace {

std::array<bool, 8> FirstShown(int n) {
  std::array<bool, 8> shown{};
  for (int i = 0; i < n; ++i) shown[static_cast<size_t>(i)] = true;
  return shown;
}

struct TExpectedRow {
  const char16_t* place;
  int32_t side, score;
};

TEST(MultiDebriefing, TheScoreTableRanksTiesAndLeavesHiddenSidesOut) {
  struct Case {
    const char* name;
    std::array<int32_t, 8> scores;
    std::array<bool, 8> shown;
    std::vector<TExpectedRow> rows;  // the filled rows from the top; the rest stay empty
  };
  const Case cases[] = {
      {"a tie at the top", {5, 9, 9, 2, 7, 7, 7, 7}, FirstShown(4),
       {{u"1. - 2.", 2, 9}, {u"", 3, 9}, {u"3.", 1, 5}, {u"4.", 4, 2}}},
      {"no ties", {1, 2, 3, 0, 0, 0, 0, 0}, FirstShown(3), {{u"1.", 3, 3}, {u"2.", 2, 2}, {u"3.", 1, 1}}},
      // Two shown sides the script set to -1 tie with the five not shown: the
      // group takes seven places, and only the shown sides get rows.
      {"a tie with the hidden sides", {-1, 4, -1, 0, 0, 0, 0, 0}, FirstShown(3),
       {{u"1.", 2, 4}, {u"2. - 8.", 1, -1}, {u"", 3, -1}}},
      {"one side", {3, 0, 0, 0, 0, 0, 0, 0}, FirstShown(1), {{u"1.", 1, 3}}},
  };
  for (const Case& c : cases) {
    const std::array<TScoreRow, 8> rows = RankScores(c.scores, c.shown);
    for (size_t r = 0; r < 8; ++r) {
      if (r < c.rows.size()) {
        EXPECT_EQ(rows[r].place, c.rows[r].place) << c.name << " row " << r + 1;
        EXPECT_EQ(rows[r].side, c.rows[r].side) << c.name << " row " << r + 1;
        EXPECT_EQ(rows[r].score, c.rows[r].score) << c.name << " row " << r + 1;
      } else {
        EXPECT_EQ(rows[r].side, 0) << c.name << " row " << r + 1 << " should be empty";
        EXPECT_TRUE(rows[r].place.empty()) << c.name << " row " << r + 1;
      }
    }
  }
}

TEST(MultiDebriefing, TheStrengthScaleIsTheLargerSideLeavingOutTheFirstRecord) {
  std::vector<session::tsidehistory> a(3), b(2);
  a[0].people_strength = 500;  // the first record counts for no interval
  a[1].people_strength = 10, a[1].vehicle_strength = 20, a[1].building_strength = 5;
  a[2].people_strength = 30;
  b[1].building_strength = 40;
  EXPECT_EQ(CommonStrengthMax(a, b), 40);
  EXPECT_EQ(CommonStrengthMax(a, {}), 35);
  EXPECT_EQ(CommonStrengthMax({}, {}), 0);
}

TEST(MultiDebriefing, WithoutADesktopNothingShows) {
  EXPECT_EQ(MultiDebriefingScreen(), nullptr);
  ShowMultiDebriefing(true, false);  // returns at once
}

}  // namespace
}  // namespace screens
