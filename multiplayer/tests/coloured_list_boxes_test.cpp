// The coloured list boxes on the demo skin's dialog list: each line in its own
// colour with its stored text, and the server list's icons taken from each
// line's server record.
#include <gtest/gtest.h>

#include "multiplayer/coloured_list_boxes.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/tests/toolkit_fixture.h"

namespace multiplayer {
namespace {

const std::u16string kList = u"1024_Demo dialog:names|";

// The server list test points a process-wide toolkit hook at this module's function, so the
// fixture clears it after each test, before the base class tears down, and later tests don't
// inherit it.
class ColouredListBoxes : public toolkit::testing::FormTest {
 protected:
  bool WantTemplates() const override { return true; }
  bool WantFont() const override { return true; }
  void TearDown() override {
    toolkit::ToolkitHooks.server_list_item = nullptr;
    FormTest::TearDown();
  }
};

TEST_F(ColouredListBoxes, LinesTakeTheirOwnColoursAndGiveBackTheirStoredTexts) {
  auto list = toolkit::MakeControl<TDXImageColourListBox>(form_.get(), 0, 0, 0, 0, kList);
  // AddItem returns the new line's index, counted from 0. Its last argument is the stored text
  // that GetItemText gives back in place of the shown one.
  EXPECT_EQ(list->AddItem(u"[Ann] hello", 0xFF0000, 7, u""), 0);
  EXPECT_EQ(list->AddItem(u"Bob joined the game.", 0x00FF00, 0, u"Bob"), 1);
  // Adding to Items directly bypasses AddItem, so this line has no colour of its own and must fall
  // back to the list's TextColour.
  list->Items.Add(u"plain");  // a line without data
  Paint();
  EXPECT_EQ(list->LineTexts[0]->Colour, 0xFF0000);
  EXPECT_EQ(list->LineTexts[1]->Colour, 0x00FF00);
  EXPECT_EQ(list->LineTexts[2]->Colour, list->TextColour);
  EXPECT_EQ(list->GetItemText(0), u"[Ann] hello") << "no stored text: the shown one";
  EXPECT_EQ(list->GetItemText(1), u"Bob");
  EXPECT_EQ(list->GetItemText(2), u"plain");
  // Index 3 is one past the three lines and must give an empty text.
  EXPECT_EQ(list->GetItemText(3), u"");
  ASSERT_NE(list->ItemData(0), nullptr);
  EXPECT_EQ(list->ItemData(0)->value, 7);

  // Scrolled down, the colours follow their lines.
  for (int i = 0; i < 10; ++i) list->AddItem(u"more", 0x0000FF, 0, u"");
  // There are now 3 + 10 = 13 lines, so 12 selects the last. LineTexts counts visible rows, not
  // lines: after scrolling, row 0 shows one of the added lines.
  list->ItemIndex = 12;
  list->UpdateScroll();
  Paint();
  EXPECT_EQ(list->LineTexts[0]->Colour, 0x0000FF);

  list->ClearItems();
  EXPECT_EQ(list->ItemIndex, -1);
  EXPECT_EQ(list->ScrollBar->Max, 0);
  EXPECT_EQ(list->ItemData(0), nullptr);
}

TEST_F(ColouredListBoxes, AServerLineShowsItsLockAndPingFromItsRecord) {
  auto list = toolkit::MakeControl<TDXImageColourServerListBox>(form_.get(), 0, 0, 0, 0, kList);
  toolkit::ToolkitHooks.server_list_item = ServerListItemOf;
  TListedServer open;
  open.ping_ms = 250;
  TListedServer closed;
  closed.summary.has_password = 1;
  closed.ping_ms = 50;
  list->AddServer(u"open game", 0xFFFFFF, open);
  list->AddServer(u"closed game", 0x808080, closed);
  Paint();
  // Row 1 is the one with a password, so only the switch can be hiding its lock.
  EXPECT_FALSE(list->LockIcons[1]->Visible) << "row icons are off until asked";
  EXPECT_FALSE(list->PingPanels[0]->Visible);

  list->SetRowIcons(true);
  Paint();
  EXPECT_FALSE(list->LockIcons[0]->Visible) << "no password, no lock";
  EXPECT_TRUE(list->LockIcons[1]->Visible);
  EXPECT_FALSE(list->DedicatedIcons[0]->Visible);
  // The three bytes pack to 0x12ABF5; the 50 ms line below expects 0x14A366.
  EXPECT_EQ(list->PingPanels[0]->Colour, (18 << 16) | (171 << 8) | 245) << "250 ms: the middle colour";
  EXPECT_EQ(list->PingPanels[1]->Colour, (20 << 16) | (163 << 8) | 102);
  EXPECT_EQ(list->LineTexts[1]->Colour, 0x808080);
  ASSERT_NE(list->ItemData(1), nullptr);
  EXPECT_EQ(list->ItemData(1)->server->summary.has_password, 1);
  EXPECT_EQ(list->GetItemText(0), u"open game");
}

}  // namespace
}  // namespace multiplayer
