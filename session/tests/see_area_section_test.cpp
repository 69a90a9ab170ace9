// The SEE_AREA section: the seeing sources read back in their order in every
// form, an empty list writes nothing, older AREA lines read without their mode,
// and sources the map cannot hold are refused.
#include "session/see_area_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "session/synchronised/keyword_stream.h"
#include "session/tests/section_test_support.h"

namespace session {
namespace {

using Source = std::vector<int32_t>;

// Flattens each source into plain numbers, so whole lists compare with == and a mismatch prints
// its values. The columns follow the order of the numbers on a section line, with the mode last.
std::vector<Source> Sources() {
  std::vector<Source> out;
  for (const map::TSeeingSource& s : map::SeeingSources()) out.push_back({s.side, s.x, s.y, s.range, s.remaining, s.mode});
  return out;
}

class SeeAreaSectionTest : public ::testing::Test {
 protected:
  // The map's size sets which positions the reader takes: 12,15 still fits, 400,5 does not.
  void SetUp() override { map::CreateMap(20, 16); }
  // The sources outlive a test, so they are cleared here; the empty-list test counts on starting
  // with none.
  void TearDown() override {
    map::ClearSeeingSources();
    map::FreeCurrentMap();
  }
  static std::vector<uint8_t> Written(bool binary, const char* name) {
    savestream s;
    s.set_binary(binary);
    s.sl_open_write_memory(name);
    WriteSeeAreaSection(s);
    s.sl_close_write();
    return s.take_written();
  }
  // The shared helper consumes the SEE_AREA keyword first, so the reader starts at the first word
  // after it.
  static void Read(bool binary, const char* name, const std::vector<uint8_t>& bytes) {
    section_test::ReadSection(ReadSeeAreaSection, kw::SEE_AREA, binary, name, bytes);
  }
};

TEST_F(SeeAreaSectionTest, TheSourcesReadBackInTheirOrder) {
  map::AddSeeingSource(3, 5, 6, 0, 0, 4);
  map::AddSeeingSource(-126, 10, 8, 1, 200, 7);
  map::AddSeeingSource(8, 12, 15, 0, -1, 2);
  // Taken from the list itself rather than from the order of the calls above, since adding need
  // not append.
  const std::vector<Source> before = Sources();
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin"}}) {
    const std::vector<uint8_t> bytes = Written(binary, name);
    map::ClearSeeingSources();
    map::AddSeeingSource(1, 1, 1, 0, 0, 1);  // the reader empties the list first
    Read(binary, name, bytes);
    EXPECT_EQ(Sources(), before) << name;
  }
}

TEST_F(SeeAreaSectionTest, NoSourceWritesNoSection) { EXPECT_EQ(Written(true, "map.bin"), std::vector<uint8_t>{255}); }

TEST_F(SeeAreaSectionTest, OlderAreaLinesAndForeignWordsAreRead) {
  // PARAMS is skipped as a foreign word. The AREA line has five numbers and gets mode 0, while T
  // reads as mode 1. The line read last stands first in the list.
  Read(false, "old.txt", section_test::Text("SEE_AREA AREA 2 4 5 3 10 PARAMS AREA_EXTRA 1 6 6 2 0 T END_OF_SEE_AREA"));
  EXPECT_EQ(Sources(), (std::vector<Source>{{1, 6, 6, 2, 0, 1}, {2, 4, 5, 3, 10, 0}}));
}

TEST_F(SeeAreaSectionTest, SourcesTheMapCannotHoldAreRefused) {
  section_test::ExpectRefused(ReadSeeAreaSection, kw::SEE_AREA,
                              {
                                  {"SEE_AREA\r\n AREA_EXTRA 9 4 5 3 0 F", "Seeing source of side 9 at line 2"},
                                  {"SEE_AREA AREA_EXTRA 1 400 5 3 0 F", "Seeing source at 400,5 outside the map"},
                                  {"SEE_AREA AREA_EXTRA 1 4 -1 3 0 F", "outside the map"},
                                  {"SEE_AREA AREA_EXTRA 1 4 5 3 0 F", "Keyword 'END_OF_SEE_AREA' expected"},
                                  {"SEE_AREA AREA_EXTRA 1 4", "End of file where a number was expected"},
                              });
}

}  // namespace
}  // namespace session
