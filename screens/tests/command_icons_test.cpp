// The icon catalogue, the menu tree and the icon grid read from Buttons.txt.
#include <gtest/gtest.h>

#include <set>

#include "foundation/errors.h"
#include "screens/command_icons.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// Checks the fixed icon catalogue and menu tree through their lookup functions, and the button
// grid through small texts in the form of Buttons.txt. LoadButtonGridText writes its places into
// the same global icon records that IconOf returns. Later loads add to earlier ones, so the
// fixture resets the catalogue before and after each test.
class CommandIcons : public ::testing::Test {
 protected:
  void SetUp() override { ResetCommandIcons(); }
  void TearDown() override { ResetCommandIcons(); }
};

TEST_F(CommandIcons, CatalogueHoldsEveryIdAndOneResearchIconPerTechnology) {
  std::set<int32_t> ids;
  // A set drops duplicates, so its size equals kIconCount only if no two icons share an id.
  for (const TCommandIcon& icon : ScreensState.CommandIcons.Icons) ids.insert(icon.IconId);
  EXPECT_EQ(ids.size(), static_cast<size_t>(kIconCount));
  for (int32_t t = 1; t <= kResearchTechnologies; ++t) {
    const int32_t icon = TechnologyIcon(t);
    // The two lookups must undo each other for each technology. The research icon's info text also
    // follows directly after its hint text.
    EXPECT_EQ(IconTechnology(icon), t);
    EXPECT_EQ(IconOf(icon).InfoText, IconOf(icon).HintText + 1);
  }
  EXPECT_EQ(IconOf(3).InfoText, 0);
  EXPECT_EQ(IconOf(200).SubMenu, 51);
  // The name lookup gives a position in the catalogue, not an icon id, so it is compared with
  // IconIndex. An unknown name gives -1.
  EXPECT_EQ(IconIndexByName("lr_weap1"), IconIndex(129));
  EXPECT_EQ(IconIndexByName("NoSuchIcon"), -1);
}

TEST_F(CommandIcons, ButtonsLinePlacesTheNamedIcon) {
  // A line holds the cell, the half code, the picture and the name. Cells are 36 wide and high,
  // three to a row, counted from 1. Cell 5 is thus the second of the second row, at (36, 36), and
  // half code 2 adds 18 to give x 54. Cell 7 starts the third row at y 72. The unknown name in the
  // third line is passed over without an error.
  LoadButtonGridText("5 2 0 Attack\n 7 0 12   move \t\n3 1 4 NoSuchIcon\n", "Buttons.txt");
  const TCommandIcon& attack = IconOf(5);
  EXPECT_EQ(attack.GridX, 54);
  EXPECT_EQ(attack.GridY, 36);
  EXPECT_EQ(attack.GridWidth, 18);
  EXPECT_EQ(attack.GridHeight, 36);
  EXPECT_EQ(attack.SmallIndex, 0);
  EXPECT_EQ(attack.State.State, kIconEnabled);
  const TCommandIcon& move = IconOf(2);  // matched in upper case, blanks trimmed
  EXPECT_EQ(move.GridX, 0);
  EXPECT_EQ(move.GridY, 72);
  EXPECT_EQ(move.GridWidth, 36);
  EXPECT_EQ(move.SmallIndex, 12);
  // A later file keeps what it does not name; half code 1 is the left half.
  LoadButtonGridText("1 1 3 Stop\n", "Buttons.txt");
  EXPECT_EQ(IconOf(5).GridX, 54);
  EXPECT_EQ(IconOf(3).GridX, 0);
  EXPECT_EQ(IconOf(3).GridWidth, 18);
  for (const TCommandIcon& icon : ScreensState.CommandIcons.Icons) {
    if (icon.IconId != 2 && icon.IconId != 3 && icon.IconId != 5) {
      // A width of 0 is how an icon without a place is told apart.
      EXPECT_EQ(icon.GridWidth, 0) << int(icon.IconId);
    }
  }
}

TEST_F(CommandIcons, BadButtonsLineNamesFileAndLine) {
  // The entries stand just outside the limits: cells run from 1 to 48, half codes from 0 to 2 and
  // pictures from 0 to 255. A word in place of the cell number and a line that ends too early are
  // refused too.
  for (const char* bad : {"x 0 0 Stop", "0 0 0 Stop", "49 0 0 Stop", "1 3 0 Stop", "1 -1 0 Stop", "1 0 -1 Stop",
                          "1 0 256 Stop", "1 0"}) {
    const std::string text = std::string("1 0 0 Move\n") + bad + "\n";
    try {
      LoadButtonGridText(text, "Interface\\Buttons.txt");
      ADD_FAILURE() << bad;
    } catch (const foundation::EQuelError& e) {
      EXPECT_NE(std::string(e.what()).find("Interface\\Buttons.txt, line 2"), std::string::npos) << e.what();
    }
  }
}

TEST_F(CommandIcons, MenuTreeInheritsDownwardsOnly) {
  const TIconSet warehouse = MenuIcons(13);
  // These icons come to node 13 from itself and from the nodes above it. Nothing comes from a
  // neighbour, as icon 43 shows next.
  for (int icon : {3, 181, 198, 236, 7, 148, 159, 219, 233}) EXPECT_TRUE(warehouse.test(icon)) << icon;
  EXPECT_FALSE(warehouse.test(43));  // the depot's own
  EXPECT_FALSE(warehouse.test(237));  // node 0's, not the root's
  EXPECT_TRUE(MenuIcons(12).test(43));
  EXPECT_FALSE(MenuIcons(15).test(43));
  EXPECT_TRUE(MenuIcons(15).test(47));
  EXPECT_EQ(MenuIcons(0).count(), 1u);
  // The first node is asked about, the second is the possible ancestor. A node counts as within
  // itself, but a parent is not within its child.
  EXPECT_TRUE(IsMenuWithin(13, 10));
  EXPECT_TRUE(IsMenuWithin(13, 13));
  EXPECT_FALSE(IsMenuWithin(13, 69));
  EXPECT_FALSE(IsMenuWithin(10, 12));
}

TEST_F(CommandIcons, MenuNodeForTable) {
  struct Case {
    bool vehicle, person, building;
    int32_t kind, cls;
    uint8_t node;
  };
  // The vehicle flag goes before the others, so the first row gives 9 although all three are set.
  // Class 7 has no menu of its own and falls back to node 1. Building kinds 12 and 40 have no menu
  // and give 0.
  for (const Case& c : std::initializer_list<Case>{{true, true, true, 0, 1, 9},
                                                     {false, true, false, 0, 1, 2},
                                                     {false, true, false, 0, 16, 8},
                                                     {false, true, false, 0, 7, 1},
                                                     {false, false, true, 0, 0, 12},
                                                     {false, false, true, 8, 0, 20},
                                                     {false, false, true, 12, 0, 0},
                                                     {false, false, true, 16, 0, 41},
                                                     {false, false, true, 25, 0, 50},
                                                     {false, false, true, 26, 0, 23},
                                                     {false, false, true, 39, 0, 38},
                                                     {false, false, true, 40, 0, 0},
                                                     {false, false, false, 0, 0, 0}})
    EXPECT_EQ(MenuNodeFor(c.vehicle, c.person, c.building, c.kind, c.cls), c.node) << c.kind << " " << c.cls;
  EXPECT_EQ(MenuNodeOfObject(nullptr), 0);
}

TEST_F(CommandIcons, BuildingKindOfIcons) {
  // Kind 0 is a real building kind, so an icon that is no building has to answer -1 instead of 0.
  EXPECT_EQ(BuildingKindOfIcon(57), 0);
  EXPECT_EQ(BuildingKindOfIcon(70), 33);
  EXPECT_EQ(BuildingKindOfIcon(71), 37);
  EXPECT_EQ(BuildingKindOfIcon(175), 25);
  EXPECT_EQ(BuildingKindOfIcon(3), -1);
  try {
    // With the second argument true, the same icon raises an error that names it instead of giving
    // -1.
    BuildingKindOfIcon(3, true);
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Icon IT_Stop is not building");
  }
}

}  // namespace
}  // namespace screens
