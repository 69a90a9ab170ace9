// The exclamations' file names: the variant drawn on stream 7, the voice of a
// key, redirects to other exclamations and the cases that say nothing.
#include <gtest/gtest.h>

#include "foundation/random_streams.h"
#include "media/exclamations.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/definitions.h"

namespace media {
namespace {

class ExclamationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = simulation::Definitions.def_exclamations;
    savedVoices_ = simulation::Definitions.def_voices;
    foundation::InitRandomStreams(1234);
    auto& e = simulation::Definitions.def_exclamations;
    e = {};
    e.count = 4;
    Define(1, "SE", 1);
    Define(2, "OR", 2);
    Define(3, "HU", 3);
    Define(4, "XX", 0);
    // Exclamation 1: voice 7 says it, voice 8 says exclamation 2 instead, voice 9
    // is sent to a number past the table.
    e.entries[1].items[1][1] = {7, 0};
    e.entries[1].items[1][2] = {8, 2};
    e.entries[1].items[1][3] = {9, 40};
    // Exclamation 2 answers voice 8 at the same position in both its variants.
    e.entries[2].items[1][2] = {8, 0};
    e.entries[2].items[2][2] = {8, 0};
    auto& v = simulation::Definitions.def_voices;
    v = {};
    v.count = 2;
    v.entries[1] = {7, "Jan"};
    v.entries[2] = {8, "Eva"};
  }
  void TearDown() override {
    simulation::Definitions.def_exclamations = saved_;
    simulation::Definitions.def_voices = savedVoices_;
  }
  void Define(int n, const char* name, uint8_t groups) {
    simulation::Definitions.def_exclamations.entries[static_cast<size_t>(n)].name = name;
    simulation::Definitions.def_exclamations.entries[static_cast<size_t>(n)].groups = groups;
  }
  simulation::tdefexclamations saved_;
  simulation::tdefvoices savedVoices_;
};

TEST_F(ExclamationFiles, VariantsFallInTheirShares) {
  // Shares of 100 draws: two variants 67 / 33, three 50 / 33 / 17.
  struct Case {
    int32_t number;
    std::array<double, 4> share;
  } cases[] = {{1, {0, 1, 0, 0}}, {2, {0, 0.67, 0.33, 0}}, {3, {0, 0.50, 0.33, 0.17}}, {4, {1, 0, 0, 0}}};
  for (const Case& c : cases) {
    std::array<int, 4> counts{};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(ChooseExclamationVariant(c.number))];
    for (size_t v = 0; v < 4; ++v) EXPECT_NEAR(counts[v] / double{kDraws}, c.share[v], 0.015) << c.number << " " << v;
  }
  EXPECT_EQ(ChooseExclamationVariant(0), 0);
  EXPECT_EQ(ChooseExclamationVariant(5), 0);  // past the count
}

TEST_F(ExclamationFiles, NamesJoinExclamationVoiceAndVariant) {
  int32_t number = 1;
  EXPECT_EQ(ExclamationFile(number, 7, ""), "SE-Jan-1");
  EXPECT_EQ(number, 1);
  EXPECT_EQ(ExclamationFile(number, 7, "Custom"), "SE-Custom-1");  // a class's own voice wins

  // Voice 8 is redirected to exclamation 2, whose variant is drawn anew.
  std::array<int, 3> variants{};
  for (int i = 0; i < 300; ++i) {
    number = 1;
    const std::string file = ExclamationFile(number, 8, "");
    ASSERT_TRUE(file == "OR-Eva-1" || file == "OR-Eva-2") << file;
    EXPECT_EQ(number, 2);
    ++variants[static_cast<size_t>(file.back() - '0')];
  }
  EXPECT_GT(variants[1], variants[2]);
  EXPECT_GT(variants[2], 0);

  number = 1;
  EXPECT_EQ(ExclamationFile(number, 9, "Ivo"), "");  // redirected past the table
  EXPECT_EQ(ExclamationFile(number, 6, "Ivo"), "");  // no item for the voice
  EXPECT_EQ(ExclamationFile(number, 99, ""), "");    // a key without a voice
  number = 4;
  EXPECT_EQ(ExclamationFile(number, 7, ""), "");  // no variants
  EXPECT_EQ(VoiceNameOfKey(8), "Eva");
  EXPECT_EQ(VoiceNameOfKey(3), "");
}

}  // namespace
}  // namespace media
