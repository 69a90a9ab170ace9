// The colour profile windows' versions and rule lines, the develop window's
// number mode and record name, and the SAIL menu's generated lists.
#include <gtest/gtest.h>

#include "editor/core/colour_profile_edit.h"
#include "editor/core/develop_tools.h"
#include "editor/core/duza_lists.h"
#include "editor/core/map_object_tools.h"
#include "map/tests/map_test_support.h"

namespace editor {
namespace {

// Checks small helpers of several editor windows, mostly by handing them values and comparing the
// text or number they return. The colour profile tests go from file names and times to version
// numbers, from rules to list lines, and from a names file to a slot table and back. The list
// tests need an empty map world, which their fixture sets up; the others need no fixture.
TEST(ColourProfileEdit, NextVersionAfterOneAndSevenIsColorsZeroEight) {
  const TProfileVersions v = ScanProfileVersions(
      {{"COLORS.TXT", 70}, {"Colors.01", 10}, {"colors.07", 70}, {"Colors.x1", 5}, {"readme.txt", 70}});
  EXPECT_EQ(v.numbers, (std::vector<int32_t>{1, 7}));
  EXPECT_EQ(v.highest, 7);
  // The result is a position in numbers, not a version: position 1 holds version 7, whose time 70
  // equals that of colors.txt. With no match it is -1.
  EXPECT_EQ(v.current, 1) << "the version with colors.txt's time";
  EXPECT_EQ(ProfileVersionFileName(v.highest + 1), "Colors.08");
  EXPECT_EQ(ProfileVersionFileName(123), "Colors.123");
  EXPECT_EQ(ScanProfileVersions({{"colors.txt", 1}}).current, -1);
}

TEST(ColourProfileEdit, RuleLinesAndValues) {
  graphics::colorrule rule;
  EXPECT_EQ(RuleListLine(rule), "empty");
  graphics::tcolorcom rgb{false, graphics::kColorOpRgb, 100, 90, 80, {}};
  rule.operations.push_back(rgb);
  EXPECT_EQ(RuleListLine(rule), "conditionless") << "conditions deleted, operations kept";
  rule.conditions.push_back({false, graphics::kColorCondType, 2, 0, 0, {}});
  rule.conditions.push_back({true, graphics::kColorCondIdent, 0, 0, 0, "tree-oak"});
  // Each condition adds its kind, its value and a space, so the line ends in a space.
  EXPECT_EQ(RuleListLine(rule), "type grass ident tree-oak ");
  EXPECT_EQ(TermValueText(rgb), "100, 90, 80");
  EXPECT_EQ(TermValueText({false, graphics::kColorOpAdd, 40, 0x00FF80, 0, {}}), "40, 00FF80");
  EXPECT_EQ(OperationRange(graphics::kColorOpHue).low, -360);
  EXPECT_EQ(OperationRange(graphics::kColorOpRgb).rows, 3);
}

TEST(ColourProfileEdit, SlotNamesRoundTripAndSkipBadLines) {
  // Slot 10 is read but 11 is out of range, and quotes around a name are dropped.
  const std::string text = "Profile 3 \"Winter\"\r\nProfile 11 Too far\r\nnonsense\r\nProfile 10 Dusk\r\n";
  const auto names = ReadProfileNames(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names.at(3), "Winter");
  EXPECT_EQ(names.at(10), "Dusk");
  const std::string written = ProfileNamesText(names);
  EXPECT_EQ(ReadProfileNames(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size())), names);
  EXPECT_EQ(ProfileSlotFileName(4), "colors4.txt");
}

TEST(DevelopTools, NumberModeAndRecordName) {
  EXPECT_EQ(InfoLabelModeOf(false, true, true), -1) << "without Show the numbers are off";
  EXPECT_EQ(InfoLabelModeOf(true, true, true), 3);
  // The third argument alone gives 2; the second raises that to 3.
  EXPECT_EQ(InfoLabelModeOf(true, false, true), 2);
  EXPECT_EQ(RecordNameText("twenty characters !!"), "twenty characters !!");
  // The name has 25 characters, so three dots and its last 17 make up the limit of 20.
  EXPECT_EQ(RecordNameText("a name of twenty-five ch."), "...f twenty-five ch.");
  EXPECT_EQ(WindGraphRow(160, 49.6), 109);
}

class DuzaLists : public map::testing::MapTest {};

TEST_F(DuzaLists, EmptyWorldListsAndTheBaseListsFrame) {
  EXPECT_EQ(BuildingsListText(0), "");
  EXPECT_EQ(CharactersListText(), "[]");
  EXPECT_EQ(SourcesListText(), "");
  const std::string bases = BasePositionsText(0);
  EXPECT_EQ(bases.substr(0, 18), "  [ [mcs_depot_pos");
  EXPECT_NE(bases.find("],\r  [mcs_armoury_pos"), std::string::npos);
  // The closing text is 19 characters long; a shorter result would make substr throw.
  EXPECT_EQ(bases.substr(bases.size() - 19), "mcs_behemoth_pos] ]") << bases;
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST(EnvironmentTrunks, PlantedVariantFollowsTheTrunkChoice) {
  TEnvironmentChoice choice;
  choice.variant = 3;
  EXPECT_EQ(PlantedVariant(choice, [](int32_t) { return 0; }), 3) << "without trunk controls the variant itself";
  choice.trunks_shown = true;
  choice.count = 4;
  choice.trunk = 1;
  // Trunk 1 leaves the variant as it is: (3 + 1 - 2) mod 4 + 1 = 3.
  EXPECT_EQ(PlantedVariant(choice, [](int32_t) { return 0; }), 3);
  choice.trunk = 3;
  EXPECT_EQ(PlantedVariant(choice, [](int32_t) { return 0; }), 1) << "(3 + 3 - 2) mod 4 + 1";
  choice.random_trunk = true;
  // The picker returns its top value, n - 1, and the last of the four variants comes out, so the
  // random choice overrides trunk 3, which gave 1 above.
  EXPECT_EQ(PlantedVariant(choice, [](int32_t n) { return n - 1; }), 4);
}

}  // namespace
}  // namespace editor
