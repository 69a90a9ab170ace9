// The campaign save window's work on a small save tree: the boxes, their
// states and marks, the hit test, the row labels, the delete question, and the
// inspect lists of a campaign data file the session's own writer made.
#include "editor/core/campaign_save_view.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine_modules.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "test_support/program_folder.h"

namespace editor {
namespace {

using session::Campaign;
using session::tcampsave;

class CampaignSaveView : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    engine::ResetEngineParts({"campaign structure", "campaign data"});
    // Mission 0 leads to 1, which asks between 2 and 3.
    auto& m = Campaign.campaign.missions;
    m[0].next[0] = 1;
    m[0].next_count = 1;
    m[1].name = u"First steps";
    m[1].map = "01";
    m[1].next = {2, 3, 0, 0};
    m[1].next_count = 2;
    m[2].name = u"North";
    m[2].map = "02";
    m[2].next[0] = 3;
    m[2].next_count = 1;
    m[3].name = u"Further";
    m[3].map = "03";
    session::ScanCampaignSaves();
  }
  void TearDown() override {
    engine::ResetEngineParts({"campaign structure", "campaign data"});
    ProgramFolderTest::TearDown();
  }
  static const TCampNodeBox& BoxOf(const std::vector<TCampNodeBox>& boxes, const tcampsave* node) {
    for (const TCampNodeBox& b : boxes)
      if (b.node == node) return b;
    static const TCampNodeBox none;
    ADD_FAILURE() << "no box";
    return none;
  }
};

TEST_F(CampaignSaveView, BoxesShowTheOutcomeAndTheContinueHereNode) {
  tcampsave* won = session::add_campaign_save(Campaign.root, 1, 2, 0, true, 2);
  tcampsave* second = session::add_campaign_save(won, 1, 3, 0, false, 0);
  tcampsave* here = session::new_campaign_save(second);
  const std::vector<TCampNodeBox> boxes = CampaignTreeBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes.front().node, Campaign.root) << "parents first";
  EXPECT_EQ(BoxOf(boxes, Campaign.root).state, 0);
  const TCampNodeBox& w = BoxOf(boxes, won);
  EXPECT_EQ(w.state, 2) << "won at medium";
  EXPECT_EQ(w.marks, "!!*") << "two medals and a clean run";
  EXPECT_EQ(w.y, kCampTreeTop + kCampTreeStep * 1);
  EXPECT_EQ(w.x, kCampTreeLeft + kCampTreeStep * static_cast<int32_t>(won->column));
  EXPECT_EQ(w.child_x.size(), 1u);
  EXPECT_EQ(BoxOf(boxes, second).state, 3);
  EXPECT_EQ(BoxOf(boxes, second).marks, "");
  EXPECT_EQ(BoxOf(boxes, here).state, kCampStateCurrent);
  // A click at a box's centre or within its cell finds the node; above the
  // first row or between the rows of a tree nothing.
  EXPECT_EQ(CampaignNodeAt(w.x, w.y), won);
  EXPECT_EQ(CampaignNodeAt(w.x + 11, w.y - 11), won);
  EXPECT_EQ(CampaignNodeAt(w.x, w.y + kCampTreeStep * 10), nullptr);
  EXPECT_EQ(CampaignNodeAt(w.x, 10), nullptr);
  // Row labels: missions 0 to 3; the continue-here node's row is the current one.
  const std::vector<TCampRowLabel> labels = CampaignRowLabels();
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[1].name, "First steps");
  EXPECT_EQ(labels[1].y, kCampTreeTop - 5 + kCampTreeStep);
  EXPECT_FALSE(labels[1].current);
  EXPECT_FALSE(labels[2].current);
  EXPECT_TRUE(labels[3].current) << "the continue-here node starts mission 3, after mission 2's save";
  EXPECT_EQ(labels[3].name, "Further");
}

TEST_F(CampaignSaveView, DeletingABranchCountsItWithoutTheContinueHereNode) {
  tcampsave* won = session::add_campaign_save(Campaign.root, 1, 1, 0, false, 0);
  tcampsave* here = session::new_campaign_save(won);
  EXPECT_EQ(CampaignBranch(won, here).size(), 1u);
  EXPECT_EQ(DeleteBranchQuestion(1), "Saved branch of the story be deleted.");
  session::add_campaign_save(won, 1, 1, 0, false, 0);
  EXPECT_EQ(CampaignBranch(Campaign.root, here).size(), 3u);
  EXPECT_EQ(DeleteBranchQuestion(3), "Branch of story containing 3 items will be deleted.");
}

TEST_F(CampaignSaveView, InspectListsVariablesAndCharactersAndKeepsTheRunningStore) {
  // A save file written by the session's own writer from store 1.
  session::TCampaignStore& store = session::CampaignData.stores[1];
  session::save_variable("score", duza::TDuzaVar::Int(12), 1);
  session::tcharacterlist alive, dead;
  alive.human.name = "John";
  dead.defined = 0;
  store.characters["hero"] = {alive};
  store.characters["lost"] = {dead};
  session::tcharacterlist first = alive, second = alive;
  first.human.name = "Ann";
  second.human.name = "Bob";
  store.characters["team"] = {first, dead, second};
  Write("save.txt", session::CampaignDataText(1));
  session::save_variable("running", duza::TDuzaVar::Int(1), 0);
  std::string error;
  const TCampSaveContents c = InspectCampaignSave(Path("save.txt"), &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(c.variables, std::vector<std::string>{"score: 12"});
  EXPECT_EQ(c.dead, std::vector<std::string>{"lost"});
  EXPECT_EQ(c.alive, std::vector<std::string>{"hero: John"});
  EXPECT_EQ(c.groups, (std::vector<std::string>{"team(2)", "   Ann", "   Bob"}));
  EXPECT_TRUE(session::test_variable("running", 0)) << "the running campaign's store is put back";
  // A damaged file is told, the store still put back.
  Write("bad.txt", "VARIABLES 1\nx Q\n");
  InspectCampaignSave(Path("bad.txt"), &error);
  EXPECT_NE(error, "");
  EXPECT_TRUE(session::test_variable("running", 0));
}

}  // namespace
}  // namespace editor
