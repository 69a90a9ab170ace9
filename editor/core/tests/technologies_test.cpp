// The technologies and restrictions editor on a small set of technology
// definitions: rows, cell texts and keys, the default column, the all-buttons,
// the consistency passes over prerequisites and the information text.
#include "editor/core/technologies.h"

#include <gtest/gtest.h>

#include "simulation/definitions/definitions.h"

namespace editor {
namespace {

using simulation::Definitions;

// Checks the technology and restriction tables against four made-up technologies that form a chain
// of prerequisites. SetUp writes them into the global definitions, so rows, labels and texts can
// be predicted exactly, and TearDown puts the saved definitions back. The table tests work on a
// local TTechTables: cells are set for a side or for the default column 0, then read back both as
// text and as raw state. The consistency passes combine the two, walking the chain in the
// definitions to change the cells of a side.
class Technologies : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Definitions.def_techs;
    auto& d = Definitions.def_techs;
    d = {};
    d.count = 4;
    // 1 Basics (all nations), 2 Tools needs 1, 3 Engines needs 2 and 1
    // (Russians only), 4 Lasers needs 3; listed in the order 2, 1, 4, 3.
    const char* names[5] = {"", "T(Basics)", "T(Tools)", "T(Engines)", "T(Lasers)"};
    // This permutation is its own inverse, so the rows come out the same whether order[n] is the
    // place of technology n or the technology at place n.
    const uint8_t order[5] = {0, 2, 1, 4, 3};
    for (size_t n = 1; n <= 4; ++n) {
      d.techs[n].name = names[n];
      d.techs[n].order = order[n];
      d.techs[n].nations = {0, 1, 1, 1};
    }
    d.techs[3].nations = {0, 0, 0, 1};
    // Slots 1 and 2 hold prerequisite numbers and 0 means none.
    d.techs[2].requires_ = {0, 1, 0};
    d.techs[3].requires_ = {0, 2, 1};
    d.techs[4].requires_ = {0, 3, 0};
  }
  void TearDown() override { Definitions.def_techs = saved_; }
  simulation::tdeftechs saved_;
};

TEST_F(Technologies, RowsFollowTheDefinitionsOrderAndThePrerequisiteChain) {
  // One flag per nation: Americans, Arabians, Russians. The labels take the text inside the
  // parentheses of the name and one leading space per prerequisite level.
  std::vector<TTechRow> rows = TechnologyRows({true, true, true});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].number, 2);
  EXPECT_EQ(rows[0].label, " Tools");
  EXPECT_EQ(rows[1].label, "Basics");
  EXPECT_EQ(rows[2].label, "   Lasers") << "three levels: Engines, Tools, Basics";
  EXPECT_EQ(rows[3].label, "  Engines");
  // Lasers keeps its row although the Engines it needs is filtered out: a row depends on its own
  // nations, not on those of its prerequisites.
  rows = TechnologyRows({true, true, false});
  EXPECT_EQ(rows.size(), 3u) << "Engines is the Russians' only";
  EXPECT_EQ(TechRequirementText(3), "Technology 'Engines' requires 'Tools' and 'Basics'. Russians.");
  EXPECT_EQ(TechRequirementText(1), "Technology 'Basics' requires nothing. Americans. Arabians. Russians.");
  EXPECT_EQ(TechRequirementText(2), "Technology 'Tools' requires 'Basics'. Americans. Arabians. Russians.");
}

TEST_F(Technologies, KeysAndTheDefaultColumn) {
  // Cell values are 0 blank, 1 Disabled, 2 Enabled, 3 Invented. Enter steps upward and wraps to 0,
  // after 3 for technologies but after 2 for restrictions.
  EXPECT_EQ(CellValueAfterKey(0, TTechKey::Enter, true), 1);
  EXPECT_EQ(CellValueAfterKey(3, TTechKey::Enter, true), 0);
  EXPECT_EQ(CellValueAfterKey(2, TTechKey::Enter, false), 0) << "restrictions stop at Enabled";
  EXPECT_EQ(CellValueAfterKey(1, TTechKey::Invent, false), 1) << "I changes nothing in Restrictions";
  EXPECT_EQ(CellValueAfterKey(1, TTechKey::Invent, true), 3);
  EXPECT_EQ(CellValueAfterKey(3, TTechKey::Clear, true), 0);
  EXPECT_EQ(CellValue("invented"), 3);
  EXPECT_EQ(CellValue("R"), 3);
  EXPECT_EQ(CellValue(" "), 0);

  TTechTables t{};
  SetAllCells(t, true, TAllMode::Disable);
  EXPECT_EQ(TechCellText(t, 2, 0), "Disabled");
  EXPECT_EQ(TechCellText(t, 2, 4), " ") << "the sides follow the default";
  // Side 4 is still blank here, so the new default must reach its stored state too, not just the
  // text of column 0.
  SetTechCell(t, 2, 0, 2);
  EXPECT_EQ(TechCellText(t, 2, 0), "Enabled");
  EXPECT_EQ(t.techs[2][4].enabled, 1) << "a side of the default state follows it";
  SetTechCell(t, 2, 4, 3);
  EXPECT_EQ(TechCellText(t, 2, 4), "Invented");
  // Value 0 returns the side to the default state, Enabled but not invented, so the researched
  // mark set by the 3 has to go.
  SetTechCell(t, 2, 4, 0);
  EXPECT_EQ(TechCellText(t, 2, 4), " ");
  EXPECT_EQ(t.techs[2][4].researched, 0);

  SetAllCells(t, false, TAllMode::Enable);
  EXPECT_EQ(RestrictionCellText(t, 5, 0), "Enabled");
  EXPECT_EQ(RestrictionCellText(t, 5, 3), " ");
  SetRestrictionCell(t, 5, 3, 1);
  EXPECT_EQ(RestrictionCellText(t, 5, 3), "Disabled");
  // Blank means equal to the default. Side 3 was set to Disabled on its own, yet its cell turns
  // blank once the default becomes Disabled as well.
  SetRestrictionCell(t, 5, 0, 1);
  EXPECT_EQ(RestrictionCellText(t, 5, 0), "Disabled");
  EXPECT_EQ(t.buildings[5][2], 0) << "a blank side cell follows the default";
  EXPECT_EQ(RestrictionCellText(t, 5, 3), " ");
}

TEST_F(Technologies, ConsistencyPassesFollowThePrerequisites) {
  TTechTables t{};
  SetAllCells(t, true, TAllMode::Disable);
  // With all else disabled, the upgrade has to reach Engines from Lasers, then Tools and Basics
  // from Engines.
  SetTechCell(t, 4, 2, 3);  // side 2 has invented Lasers alone
  ConsistentUpgrade(t, false, true);
  for (int32_t tech : {1, 2, 3}) {
    EXPECT_EQ(t.techs[static_cast<size_t>(tech)][2].enabled, 1) << tech;
    EXPECT_EQ(t.techs[static_cast<size_t>(tech)][2].researched, 1) << tech;
    EXPECT_EQ(TechCellText(t, tech, 2), "Invented") << "no longer the default's state";
  }
  EXPECT_EQ(t.techs[1][3].enabled, 0) << "other sides stay";
  // Basics forbidden again for side 2: everything built on it goes.
  SetTechCell(t, 1, 2, 1);
  // Lasers names just Engines as its prerequisite, so the loss of Basics must travel through Tools
  // and Engines before it gets there.
  ConsistentDowngrade(t, false, true);
  for (int32_t tech : {2, 3, 4}) {
    EXPECT_EQ(t.techs[static_cast<size_t>(tech)][2].enabled, 0) << tech;
    EXPECT_EQ(t.techs[static_cast<size_t>(tech)][2].researched, 0) << tech;
  }
}

}  // namespace
}  // namespace editor
