/*
 * Flattens the save tree under session::Campaign.root into boxes and row labels for drawing, and
 * turns clicks and branch choices back into node pointers. CampaignTreeBoxes walks the tree, and
 * CampaignRowLabels calls it again for its rows, so both describe the tree as it stands at the
 * call. The boxes hold pointers into the live tree and go stale once nodes are removed.
 * InspectCampaignSave works apart from the tree: it borrows campaign data store 0 for the load and
 * gives it back on both its return paths.
 */
#include "editor/core/campaign_save_view.h"

#include <cmath>
#include <set>

#include "DUZA/script_values.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"

namespace editor {

namespace {

// Columns may be fractional, so the pixel is rounded: column 1.5 gives 150 + 36 = 186.
int32_t BoxX(const session::tcampsave& node) {
  return kCampTreeLeft + static_cast<int32_t>(std::lround(kCampTreeStep * node.column));
}
int32_t BoxY(const session::tcampsave& node) { return kCampTreeTop + kCampTreeStep * node.row; }

// A node without a parent is the start whatever its difficulty; below it, a difficulty outside
// 1..3 marks the continue-here node.
uint8_t BoxState(const session::tcampsave& node) {
  if (node.parent == nullptr) return 0;
  if (node.difficulty >= 1 && node.difficulty <= 3) return node.difficulty;
  return kCampStateCurrent;
}

// Siblings are taken by the loop and children by recursion, so the call depth follows the tree's
// depth and not its width.
void AddBoxes(session::tcampsave* node, std::vector<TCampNodeBox>& out) {
  for (; node != nullptr; node = node->next_sibling) {
    TCampNodeBox box;
    box.node = node;
    box.x = BoxX(*node);
    box.y = BoxY(*node);
    box.state = BoxState(*node);
    if (box.state != kCampStateCurrent && node->parent != nullptr) {
      // Two medals and a clean run give "!!*"; the start and the continue-here node stay unmarked.
      box.marks.assign(node->medals, '!');
      if (node->clean_run != 0) box.marks += '*';
    }
    for (const session::tcampsave* c = node->first_child; c != nullptr; c = c->next_sibling) {
      box.child_x.push_back(BoxX(*c));
      // Each child overwrites this, so the last child's row stands for all the lines down.
      box.child_y = BoxY(*c);
    }
    out.push_back(box);
    AddBoxes(node->first_child, out);
  }
}

}  // namespace

std::vector<TCampNodeBox> CampaignTreeBoxes() {
  std::vector<TCampNodeBox> out;
  AddBoxes(session::Campaign.root, out);
  return out;
}

session::tcampsave* CampaignNodeAt(int32_t x, int32_t y) {
  // The boxes' cells: a column from 12 pixels left of a centre, a row from 12 above.
  const int32_t top = y - (kCampTreeTop - kCampTreeStep / 2);
  // Division truncates toward zero, so without this test a click up to 23 pixels above the first
  // row would still count as row 0.
  if (top < 0) return nullptr;
  return session::campsave_at(top / kCampTreeStep,
                              static_cast<double>(x - (kCampTreeLeft - kCampTreeStep / 2)) / kCampTreeStep);
}

std::vector<TCampRowLabel> CampaignRowLabels() {
  std::set<int32_t> rows, current;
  for (const TCampNodeBox& box : CampaignTreeBoxes()) {
    rows.insert(box.node->row);
    if (box.state == kCampStateCurrent) current.insert(box.node->row);
  }
  std::vector<TCampRowLabel> out;
  for (const int32_t row : rows) {
    // The row indexes the missions array below, so nodes outside it get no label.
    if (row < 0 || row >= session::kCampaignMissions) continue;
    out.push_back({row, kCampTreeTop - 5 + kCampTreeStep * row,
                   foundation::WideToUtf8(session::Campaign.campaign.missions[static_cast<size_t>(row)].name),
                   current.count(row) != 0});
  }
  return out;
}

std::vector<session::tcampsave*> CampaignBranch(session::tcampsave* node, const session::tcampsave* keep) {
  std::vector<session::tcampsave*> out;
  // Meeting keep ends the walk there, so whatever hangs below it is left out as well.
  if (node == nullptr || node == keep) return out;
  out.push_back(node);
  for (session::tcampsave* c = node->first_child; c != nullptr; c = c->next_sibling) {
    const std::vector<session::tcampsave*> below = CampaignBranch(c, keep);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

std::string DeleteBranchQuestion(size_t count) {
  if (count == 1) return "Saved branch of the story be deleted.";
  return "Branch of story containing " + std::to_string(count) + " items will be deleted.";
}

TCampSaveContents InspectCampaignSave(const std::string& file, std::string* error) {
  TCampSaveContents out;
  // Store 0 is the running campaign's: it is kept aside and put back.
  session::TCampaignStore kept = session::CampaignData.stores[0];
  try {
    session::LoadCampaignGlobalData(file, 0);
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    // A failed load may have filled part of the store, so the old content goes back here too.
    session::CampaignData.stores[0] = std::move(kept);
    return out;
  }
  const session::TCampaignStore& store = session::CampaignData.stores[0];
  for (const auto& [name, value] : store.variables) out.variables.push_back(name + ": " + duza::var_to_text(value));
  for (const auto& [name, set] : store.characters) {
    std::vector<const session::tcharacterlist*> defined;
    for (const session::tcharacterlist& c : set)
      if (c.defined != 0) defined.push_back(&c);
    // Only defined members count: none puts the name under dead, one under alive, more under
    // groups.
    if (defined.empty()) {
      out.dead.push_back(name);
    } else if (defined.size() == 1) {
      out.alive.push_back(name + ": " + defined.front()->human.name);
    } else {
      out.groups.push_back(name + "(" + std::to_string(defined.size()) + ")");
      for (const session::tcharacterlist* c : defined) out.groups.push_back("   " + c->human.name);
    }
  }
  // The lists hold their own strings by now; store and the pointers in defined refer to the loaded
  // data and must not be used after this.
  session::CampaignData.stores[0] = std::move(kept);
  return out;
}

}  // namespace editor
