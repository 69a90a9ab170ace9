// The options panel's layout: options flow down a column and into the next one
// when the panel's height is used, in as many columns as the mod asks for.
#include <gtest/gtest.h>

#include <vector>

#include "multiplayer/lobby_window.h"

namespace {

using multiplayer::LayOutOptions;
using multiplayer::TOptionPlace;

struct TLayoutCase {
  const char* name;
  int32_t columns;
  int32_t options;
  std::vector<int32_t> lefts;       // each option's left
  std::vector<int32_t> label_tops;  // each option's label top
  int32_t label_width;
};

class OptionsLayout : public ::testing::TestWithParam<TLayoutCase> {};

// A panel of 600 x 200 from the corner (8, 8); lists 20 high, so an option
// takes 53 pixels and a column holds three (a fourth would start at 167, past
// the panel's height less 50).
TEST_P(OptionsLayout, FlowsIntoItsColumns) {
  const TLayoutCase& c = GetParam();
  const std::vector<TOptionPlace> places = LayOutOptions(std::vector<int32_t>(static_cast<size_t>(c.options), 20), 600, 200,
                                                         c.columns, 8, 8);
  ASSERT_EQ(places.size(), static_cast<size_t>(c.options));
  for (size_t k = 0; k < places.size(); ++k) {
    EXPECT_EQ(places[k].left, c.lefts[k]) << "option " << k;
    EXPECT_EQ(places[k].label_top, c.label_tops[k]) << "option " << k;
    EXPECT_EQ(places[k].list_top, c.label_tops[k] + 23) << "option " << k;
    EXPECT_EQ(places[k].label_width, c.label_width) << "option " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, OptionsLayout,
    ::testing::Values(
        // Three columns of 200: the fourth option opens the second column 184 further right.
        TLayoutCase{"three", 3, 6, {8, 8, 8, 192, 192, 192}, {8, 61, 114, 8, 61, 114}, 186},
        // Two columns of half the panel: 300 less twice the corner's left.
        TLayoutCase{"two", 2, 5, {8, 8, 8, 292, 292}, {8, 61, 114, 8, 61}, 286},
        // No columns asked for: one column's width, never fewer.
        TLayoutCase{"none", 0, 2, {8, 8}, {8, 61}, 586}),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
