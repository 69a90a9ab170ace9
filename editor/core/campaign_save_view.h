// The campaign save window's work: the boxes of the current campaign's save
// tree as the window draws them (one per node, at its mission row and layout
// column, coloured by the difficulty it was won at), the hit test of a click,
// the labels of the mission rows, the delete question, and the lines the
// inspect window shows for a save's campaign data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace session {
struct tcampsave;
}

namespace editor {

// The tree's origin and the distance of two columns and two rows (pixels).
constexpr int32_t kCampTreeLeft = 150;
constexpr int32_t kCampTreeTop = 50;
constexpr int32_t kCampTreeStep = 24;
// A box reaches this far from its centre.
constexpr int32_t kCampBoxHalfWidth = 10;
constexpr int32_t kCampBoxHalfHeight = 8;

// The state a box is filled by: 0 the campaign's start, 1..3 won at easy,
// medium or hard, 255 the continue-here node.
constexpr uint8_t kCampStateCurrent = 255;

struct TCampNodeBox {
  session::tcampsave* node = nullptr;
  int32_t x = 0, y = 0;  // the box's centre
  uint8_t state = 0;
  std::string marks;     // "!" per medal, then "*" for a clean run
  std::vector<int32_t> child_x;  // the children's centres, for the lines down to them
  int32_t child_y = 0;
};
// Every node of the current tree, parents before their children.
std::vector<TCampNodeBox> CampaignTreeBoxes();
// The node under a pixel of the tree (nil: none).
session::tcampsave* CampaignNodeAt(int32_t x, int32_t y);

struct TCampRowLabel {
  int32_t row = 0;  // the mission
  int32_t y = 0;
  std::string name;
  bool current = false;  // the row of the continue-here node
};
// The mission rows that hold a node, labelled with the missions' names.
std::vector<TCampRowLabel> CampaignRowLabels();

// The nodes "&Delete" removes: the node and its subtree without the
// continue-here node; and the question it asks.
std::vector<session::tcampsave*> CampaignBranch(session::tcampsave* node, const session::tcampsave* keep);
std::string DeleteBranchQuestion(size_t count);

// The inspect window's lists for a campaign data file: "Variables" (name:
// value), "Dead", "Alive" (name: the character's name) and "Groups" (name(count)
// and an indented line per member). The running campaign's stores are left as
// they were; error holds why the file could not be read.
struct TCampSaveContents {
  std::vector<std::string> variables, dead, alive, groups;
};
TCampSaveContents InspectCampaignSave(const std::string& file, std::string* error);

}  // namespace editor
