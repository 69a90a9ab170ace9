// The ATTITUDES section: the table and flags read back in every form, a file of
// fewer sides fills the first rows and columns, and tables the file cannot
// describe are refused.
#include "session/attitudes_section.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "session/synchronised/keyword_stream.h"
#include "session/tests/section_test_support.h"
#include "simulation/definitions/definitions.h"

namespace session {
namespace {

// The attitude table, its flags and the side limit are global, so the tables are zeroed around
// each test and the limit is put back at the end.
class AttitudesSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override {
    Clear();
    simulation::Definitions.def_max_sides = saved_sides_;
  }
  static void Clear() {
    for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
    foundation::GameTables.AttitudeFlags.fill(false);
  }
  static void Read(bool binary, const char* name, const std::vector<uint8_t>& bytes) {
    section_test::ReadSection(ReadAttitudesSection, kw::ATTITUDES, binary, name, bytes);
  }
  // Initialised when the fixture object is built, before a test body can change the limit.
  int32_t saved_sides_ = simulation::Definitions.def_max_sides;
};

TEST_F(AttitudesSectionTest, TheTableAndFlagsReadBackInEveryForm) {
  simulation::Definitions.def_max_sides = 8;
  // The value equals j % 3, so each row reads 0 1 2 0 1 2 0 1 2; a shift by one column or swapped
  // indices would show.
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) foundation::GameTables.AttitudeTable[i][j] = static_cast<uint8_t>((i * 3 + j) % 3);
  foundation::GameTables.AttitudeFlags[2] = foundation::GameTables.AttitudeFlags[8] = true;
  // These are copies, because the globals are cleared before the section is read back.
  const auto table = foundation::GameTables.AttitudeTable;
  const auto flags = foundation::GameTables.AttitudeFlags;
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin2"}}) {
    savestream s;
    s.set_binary(binary);
    s.sl_open_write_memory(name);
    WriteAttitudesSection(s);
    s.sl_close_write();
    // Without this the old values would still be there and a reader that did nothing would pass.
    Clear();
    Read(binary, name, s.take_written());
    EXPECT_EQ(foundation::GameTables.AttitudeTable, table) << name;
    EXPECT_EQ(foundation::GameTables.AttitudeFlags, flags) << name;
  }
}

TEST_F(AttitudesSectionTest, AFileOfFewerSidesFillsTheFirstRowsAndColumns) {
  // PARAMS 2 gives the highest side, so three rows of three follow: 0 1 2, 1 0 2 and 2 2 0. FLAG 2
  // likewise has three flags, for sides 0 to 2.
  Read(false, "old.txt", section_test::Text("ATTITUDES PARAMS 2 0 1 2 1 0 2 2 2 0 FLAG 2 F T F END_OF_ATTITUDES"));
  EXPECT_EQ(foundation::GameTables.AttitudeTable[1][2], 2);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[2][0], 2);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[0][3], 0);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[3][0], 0);
  EXPECT_TRUE(foundation::GameTables.AttitudeFlags[1]);
  EXPECT_FALSE(foundation::GameTables.AttitudeFlags[3]);
}

TEST_F(AttitudesSectionTest, TablesTheFileCannotDescribeAreRefused) {
  // PARAMS 1 needs four values, so 0 1 1 runs out of text. PARAMS 0 is complete with its single
  // value 1, and the text then ends where a keyword is expected.
  section_test::ExpectRefused(ReadAttitudesSection, kw::ATTITUDES,
                              {
                                  {"ATTITUDES PARAMS 9", "Highest side 9 out of 0..8 at line 1"},
                                  {"ATTITUDES\r\n FLAG -1", "Highest side -1 out of 0..8 at line 2"},
                                  {"ATTITUDES PARAMS 1 0 256", "Attitude 256 out of 0..255"},
                                  {"ATTITUDES PARAMS 1 0 1 1", "End of file where a number was expected"},
                                  {"ATTITUDES TECHS", "Unexpected keyword 'TECHS'"},
                                  {"ATTITUDES BOGUS", "Unknown keyword found"},
                                  {"ATTITUDES PARAMS 0 1", "Unexpected keyword '255'"},
                              });
}

}  // namespace
}  // namespace session
