// The RANDOMS section: seeds, search budget, starting object and the exact wind
// come back in every form, the generator goes on where it was, an older file
// without WIND_STATE gets the fixed wind, and a broken section is refused.
#include "session/randoms_section.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/wind.h"
#include "session/synchronised/keyword_stream.h"
#include "session/tests/section_test_support.h"
#include "simulation/world_step.h"

namespace session {
namespace {

// Brings the random streams, the search budget and the wind into a known state, writes them as a
// section in memory, and checks what reading such a section makes of them. Written and Read are
// the two halves of the round trip, while the other tests feed hand-made text to the same reader.
// All of this state is global, so it is moved away from its start values before each test and
// reset after it.
class RandomsSectionTest : public ::testing::Test {
 protected:
  // The draws and wind steps take the state off its starting point, so a reader that merely reset
  // everything would not pass. The negative budget also shows that the sign survives.
  void SetUp() override {
    foundation::InitRandomStreams(1234);
    for (int i = 0; i < 17; ++i) foundation::Random(1000);
    simulation::RulesState.SearchCredits = -321;
    simulation::RulesState.round_robin_start = 77;
    map::ResetWind();
    for (int i = 0; i < 40; ++i) map::WindStep();
  }
  void TearDown() override {
    map::ResetWind();
    simulation::ResetWorldStep();
    foundation::InitRandomStreams(0);
  }
  static std::vector<uint8_t> Written(bool binary, const char* name) {
    savestream s;
    s.set_binary(binary);
    s.sl_open_write_memory(name);
    WriteRandomsSection(s);
    s.sl_close_write();
    return s.take_written();
  }
  // Takes the bytes by value because they are handed on by move, which leaves the caller's own
  // copy whole.
  static void Read(bool binary, const char* name, std::vector<uint8_t> bytes) {
    section_test::ReadSection(ReadRandomsSection, kw::RANDOMS, binary, name, std::move(bytes));
  }
};

TEST_F(RandomsSectionTest, EveryFormGivesBackTheStreamsTheBudgetAndTheExactWind) {
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin2"}}) {
    // Run again for each form, since the pass before has advanced the generator and read its
    // section back.
    SetUp();
    const std::vector<uint8_t> bytes = Written(binary, name);
    // Copied before the draws below, which advance the streams past what was written.
    const auto streams = foundation::RandomState.RandomStreams;
    const map::TWindState wind = map::MapModel.WindState;
    std::vector<int32_t> next;
    // These are the numbers the generator gives right after the save. The same five must come
    // again after the load.
    for (int i = 0; i < 5; ++i) next.push_back(foundation::Random(1000000));
    // Another state entirely, then the section read back.
    foundation::InitRandomStreams(99);
    simulation::ResetWorldStep();
    map::ResetWind();
    Read(binary, name, bytes);
    // Compared before any new draw, because a draw would change the streams.
    EXPECT_EQ(foundation::RandomState.RandomStreams, streams) << name;
    EXPECT_EQ(simulation::RulesState.SearchCredits, -321);
    EXPECT_EQ(simulation::RulesState.round_robin_start, 77);
    EXPECT_EQ(map::MapModel.WindState.T0, wind.T0);
    EXPECT_EQ(map::MapModel.WindState.T1, wind.T1);
    EXPECT_EQ(map::MapModel.WindState.t, wind.t);
    EXPECT_EQ(map::MapModel.WindState.W, wind.W);
    EXPECT_EQ(map::MapModel.WindState.wind, wind.wind);
    // The binary form must return these two values exactly. The text form writes them as decimals,
    // so they may differ by up to 1e-12.
    if (binary) {
      EXPECT_EQ(map::MapModel.WindState.W0, wind.W0);
      EXPECT_EQ(map::MapModel.WindState.gust, wind.gust);
    } else {
      EXPECT_NEAR(map::MapModel.WindState.W0, wind.W0, 1e-12);
      EXPECT_NEAR(map::MapModel.WindState.gust, wind.gust, 1e-12);
    }
    std::vector<int32_t> after;
    for (int i = 0; i < 5; ++i) after.push_back(foundation::Random(1000000));
    EXPECT_EQ(after, next) << name;
  }
}

// MICROLOGIC gives its count first, so of "3 5 6 7" the 5 becomes the search budget and the 6 the
// starting object. RANDOM_SEED 4 99 puts 99 into stream 4. The strengths are compared with the
// kLoadedWind constants, not with the numbers in the text.
TEST_F(RandomsSectionTest, AnOlderFileGetsTheFixedWindStrength) {
  const std::string text =
      "RANDOMS MICROLOGIC 3 5 6 7 RANDOM_SEED 4 99 WIND_TIME 1 2 3 WIND_STRENGTH 1.0 2.0 3.0 WIND_SCATTER 9.5 "
      "END_OF_RANDOMS";
  Read(false, "old.txt", section_test::Text(text));
  EXPECT_EQ(simulation::RulesState.SearchCredits, 5);
  EXPECT_EQ(simulation::RulesState.round_robin_start, 6);
  EXPECT_EQ(foundation::RandomState.RandomStreams[4], 99);
  EXPECT_EQ(map::MapModel.WindState.T1, 2);
  EXPECT_EQ(map::MapModel.WindState.W0, kLoadedWindW0);
  EXPECT_EQ(map::MapModel.WindState.W1, kLoadedWindW1);
  EXPECT_EQ(map::MapModel.WindState.W, kLoadedWindW);
  EXPECT_EQ(map::MapModel.WindState.gust, kLoadedWindGust);
}

TEST_F(RandomsSectionTest, ABrokenSectionIsRefusedWithItsLine) {
  // Each row pairs a text with a part of the message it must cause. Streams 0 and 23 lie just
  // outside both ends of 1..22. UNIT is a keyword that does not belong here, whereas BOGUS is no
  // keyword at all, hence the different messages. The last row stops after a complete WIND_TIME,
  // and the missing end shows up as keyword 255.
  section_test::ExpectRefused(ReadRandomsSection, kw::RANDOMS,
                              {
                                  {"RANDOMS\r\n RANDOM_SEED 23 1", "Random stream 23 out of 1..22 at line 2"},
                                  {"RANDOMS\r\n RANDOM_SEED 0 1", "Random stream 0 out of 1..22"},
                                  {"RANDOMS UNIT 1", "Unexpected keyword 'UNIT' at line 1"},
                                  {"RANDOMS\r\n\r\n BOGUS", "Unknown keyword found at line 3"},
                                  {"RANDOMS WIND_TIME 1 2", "End of file where a number was expected"},
                                  {"RANDOMS MICROLOGIC 2 5", "End of file where a number was expected"},
                                  {"RANDOMS WIND_TIME 1 2 3", "Unexpected keyword '255'"},
                              });
}

}  // namespace
}  // namespace session
