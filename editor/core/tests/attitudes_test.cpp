// The attitudes editor's cells: keys, the diagonal, symmetry, reset and texts.
#include "editor/core/attitudes.h"

#include <gtest/gtest.h>

#include "foundation/game_tables.h"

namespace editor {
namespace {

// The cases take Enter once round its cycle, set each attitude directly from a different one, and
// check that an unrelated key changes nothing.
TEST(Attitudes, KeysCycleAndSet) {
  struct Case {
    uint8_t from;
    TAttitudeKey key;
    uint8_t to;
  };
  for (const Case& c : {Case{kAttitudeFriend, TAttitudeKey::Enter, kAttitudeNeutral},
                        Case{kAttitudeNeutral, TAttitudeKey::Enter, kAttitudeEnemy},
                        Case{kAttitudeEnemy, TAttitudeKey::Enter, kAttitudeFriend},
                        Case{kAttitudeEnemy, TAttitudeKey::Friend, kAttitudeFriend},
                        Case{kAttitudeFriend, TAttitudeKey::Neutral, kAttitudeNeutral},
                        Case{kAttitudeFriend, TAttitudeKey::Enemy, kAttitudeEnemy},
                        Case{kAttitudeEnemy, TAttitudeKey::Other, kAttitudeEnemy}})
    EXPECT_EQ(AttitudeAfterKey(c.from, c.key), c.to) << int(c.from) << " " << int(c.key);
}

TEST(Attitudes, TheDiagonalIsAlwaysFriendAndSymmetryMirrors) {
  // After a reset a side is a friend to itself, neutral towards side 0 in both directions, and an
  // enemy to the other sides; the checks below sample one cell of each sort.
  TAttitudeTable t = ResetAttitudes();
  EXPECT_EQ(t[3][3], kAttitudeFriend);
  EXPECT_EQ(t[0][4], kAttitudeNeutral);
  EXPECT_EQ(t[4][0], kAttitudeNeutral);
  EXPECT_EQ(t[2][5], kAttitudeEnemy);
  SetAttitudeCell(t, 2, 2, kAttitudeEnemy, true);
  EXPECT_EQ(t[2][2], kAttitudeFriend) << "a side is its own friend";
  SetAttitudeCell(t, 2, 5, kAttitudeFriend, true);
  EXPECT_EQ(t[5][2], kAttitudeFriend);
  // Leaves the two directions different, which shows that the mirrored cell is written only on
  // request.
  SetAttitudeCell(t, 2, 6, kAttitudeNeutral, false);
  EXPECT_EQ(t[2][6], kAttitudeNeutral);
  EXPECT_EQ(t[6][2], kAttitudeEnemy) << "without symmetry the mirror stays";
  SetAttitudeCell(t, 9, 0, kAttitudeFriend, true);  // outside: nothing
  // Each attitude must survive the way to its text and back; unknown text falls back to neutral.
  for (uint8_t a : {kAttitudeNeutral, kAttitudeFriend, kAttitudeEnemy}) EXPECT_EQ(AttitudeOfText(AttitudeText(a)), a);
  EXPECT_EQ(AttitudeText(kAttitudeFriend), " friend");
  EXPECT_EQ(AttitudeOfText("x"), kAttitudeNeutral);
}

TEST(Attitudes, TheMissionTableIsCopiedBothWays) {
  // The mission table is global, so it is kept here and put back at the end for the tests that
  // follow.
  const auto saved = foundation::GameTables.AttitudeTable;
  TAttitudeTable t = ResetAttitudes();
  SetAttitudeCell(t, 1, 2, kAttitudeFriend, false);
  StoreMissionAttitudes(t);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[1][2], kAttitudeFriend);
  // Compares the whole table, so cells that were not edited must come back unchanged too.
  EXPECT_EQ(MissionAttitudes(), t);
  foundation::GameTables.AttitudeTable = saved;
}

}  // namespace
}  // namespace editor
