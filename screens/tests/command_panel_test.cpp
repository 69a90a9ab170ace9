// The command panel: its buttons, sub-menus and the records its clicks give.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "graphics/opengl/game_window.h"
#include "media/media_state.h"
#include "screens/command_icon_states.h"
#include "screens/command_panel.h"
#include "session/command_queue.h"
#include "session/keyboard_commands.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "media/game_sounds.h"
#include "simulation/tests/rules_fixture.h"
#include "toolkit/interface_parameters.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

using namespace rules_test;

// Drives a real command panel with an engineer selected, over a grid of six named icons. A frame
// first works out the icon states and the menu node, then lets the panel follow that node. Clicks
// and keys end as text lines in the session's command queue, which the tests take out and compare.
// Buttons can be missing, since an icon gets one only when the grid gives it a place.
class CommandPanel : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    media::Media.sounds.noSound = true;
    ResetCommandIcons();
    ResetIconStates();
    session::ResetSelection();
    session::ClearCommandQueue();
    session::set_order_mode(session::kOrderModeNone);
    foundation::GameTables.PlayerSide = 1;
    graphics::DisplayState.UIType = 1;
    // The first rectangle puts cell 1 at (10, 20) with a size of 40 by 30. The button positions
    // expected below are counted from it.
    const std::vector<toolkit::TUIParameterLines> params = {{"CommButtons", {{1, {10, 20, 40, 30}}}},
                                                            {"CommButtonsSize", {{1, {0, 0, 40, 30}}}}};
    toolkit::LoadUIParametersFromText(toolkit::WriteUIParameters(params), "ui.txt");
    // The grid has to be loaded before BuildButtons, which reads each icon's place from it.
    LoadButtonGridText("1 0 0 Stop\n2 0 1 Build\n3 0 2 IconGroupCancel\n4 0 3 B_Depot\n5 1 4 Move\n6 2 5 Attack\n",
                       "Buttons.txt");
    panel = toolkit::NewControl<TCommPanel>(nullptr, 0, 0, 200, 200, u"CommPanel");
    panel->BuildButtons();
    engineer = Person(2, 1, 3, 3);
    engineer->selected = 1;
    // The flag alone is not enough: orders and the engineer's menu need the unit as the subject
    // too.
    session::SelectionState.main_unit = engineer;
  }
  void TearDown() override {
    panel->Free();
    session::ResetSelection();
    session::ClearCommandQueue();
    engine::ResetEngineParts({"interface parameters"});
    media::Media.sounds.noSound = false;
    ResetCommandIcons();
    RulesFixture::TearDown();
  }
  // Gives null for an icon without a place in the grid, so use it only for the six icons named in
  // SetUp.
  TCommButton* Button(int32_t icon) { return panel->Buttons[static_cast<size_t>(IconIndex(icon))]; }
  // One turn of the game's loop. The states come first because FollowMenu is given the menu node
  // they have just set.
  void Frame(bool shift) {
    UpdateCommandIcons(shift);
    panel->FollowMenu(ScreensState.IconStates.CommandMenuNode, shift);
  }
  // Empties the queue as well, so each comparison sees only the lines added since the last call.
  std::vector<std::string> TakeQueue() {
    std::vector<std::string> lines;
    for (const auto& l : session::CommandQueueState.lines) lines.push_back(l.text);
    session::ClearCommandQueue();
    return lines;
  }
  TCommPanel* panel = nullptr;
  TQMHuman* engineer = nullptr;
};

TEST_F(CommandPanel, ButtonsSitInTheCellsOfButtonsTxt) {
  EXPECT_EQ(Button(3)->Left, 10);
  EXPECT_EQ(Button(3)->Top, 20);
  EXPECT_EQ(Button(57)->Left, 10);
  // Icon 57 is in cell 4, the first of the second row: 20 + 30 = 50.
  EXPECT_EQ(Button(57)->Top, 50);
  EXPECT_EQ(Button(2)->Left, 50);  // cell 5, left half
  EXPECT_EQ(Button(2)->Width, 20);
  // Cell 6 starts at 10 + 2 * 40 = 90, and its right half begins 18 further on.
  EXPECT_EQ(Button(5)->Left, 90 + 18);  // cell 6, right half
  EXPECT_EQ(Button(4), nullptr);        // FortStop is not placed
  EXPECT_EQ(Button(3)->KeyCommand, session::key_command_id(3));
}

TEST_F(CommandPanel, SubMenusOpenAndReturn) {
  Frame(false);
  EXPECT_EQ(panel->ShownMenu, 7);  // the engineer
  EXPECT_TRUE(Button(3)->Visible);
  EXPECT_TRUE(Button(200)->Visible);
  EXPECT_FALSE(Button(57)->Visible);
  // The click changes the shown menu at once, without waiting for the next frame.
  Button(200)->Click(0);
  EXPECT_EQ(panel->ShownMenu, 51);
  EXPECT_TRUE(Button(57)->Visible);
  EXPECT_FALSE(Button(3)->Visible);
  Frame(false);  // a plain sub-menu stays while the selection's menu is the same
  EXPECT_EQ(panel->ShownMenu, 51);
  // Icon 0 is the cancel icon of the sub-menu. It leads back to the menu of the selection.
  Button(0)->Click(0);
  EXPECT_EQ(panel->ShownMenu, 7);
  // With Shift the sub-menu lasts only while Shift is held.
  Button(200)->Click(toolkit::shift_flag::Shift);
  EXPECT_TRUE(panel->HoldMenu);
  Frame(true);
  EXPECT_EQ(panel->ShownMenu, 51);
  Frame(false);
  EXPECT_EQ(panel->ShownMenu, 7);
  EXPECT_FALSE(panel->HoldMenu);
}

TEST_F(CommandPanel, ClicksAndHotKeysGiveTheOrderCodesRecords) {
  Frame(false);
  // The key command is run without the panel, and its lines become the pattern for the click and
  // the hot key.
  ASSERT_TRUE(session::handle_command(session::key_command_id(3), 0));
  const std::vector<std::string> direct = TakeQueue();
  // If this were empty, the comparisons below would hold even for a button that does nothing.
  ASSERT_FALSE(direct.empty());
  Button(3)->Click(0);
  EXPECT_EQ(TakeQueue(), direct);
  Button(3)->HotKey = u'S';
  toolkit::TDXEvent key;
  key.Kind = toolkit::event_kind::KeyDown;
  key.Key = 'S';
  EXPECT_TRUE(Button(3)->HandleEvent(key));
  EXPECT_EQ(TakeQueue(), direct);
  key.Shift = toolkit::shift_flag::Ctrl;
  key.Key = 'E';
  Button(3)->HotKey = u'E';
  EXPECT_FALSE(Button(3)->HandleEvent(key));  // Ctrl+E never clicks
  EXPECT_TRUE(TakeQueue().empty());
  // A disabled or hidden button gives nothing.
  Button(3)->State.State = kIconDisabled;
  Button(3)->Click(0);
  EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(CommandPanel, LooksComeFromTheButtonsRowAndState) {
  TCommButton* b = Button(3);
  b->PictureRow = 12;
  b->State.State = kIconEnabled;
  int32_t x = 0, y = 0, w = 0;
  // A 400 by 300 picture with rows of 30 has ten rows in each half. Row 12 is row 2 of the right
  // half, so 200 is added to x and y is 60. The column follows the state: enabled is the second,
  // at 40.
  ASSERT_TRUE(b->SourceRect(400, 300, 40, 30, x, y, w));  // ten rows: row 12 is row 2 of the right half
  EXPECT_EQ(x, 40 + 200);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(w, 40);
  b->Hover = true;
  b->SourceRect(400, 300, 40, 30, x, y, w);
  EXPECT_EQ(x, 80 + 200);
  // Hover is still on, so the mark's column at 160 goes before the hover column at 80.
  b->State.Mark = true;
  b->SourceRect(400, 300, 40, 30, x, y, w);
  EXPECT_EQ(x, 160 + 200);
  // Hover stays set here too, yet a disabled button takes the first column. Row 1 lies in the left
  // half, so nothing is added to x.
  b->State = {kIconDisabled, u"", false};
  b->PictureRow = 1;
  b->SourceRect(400, 300, 40, 30, x, y, w);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 30);
  // A negative row means the button has no picture, and the call answers false.
  b->PictureRow = -1;
  EXPECT_FALSE(b->SourceRect(400, 300, 40, 30, x, y, w));
  EXPECT_EQ(Button(2)->HalfWidth, true);
}

}  // namespace
}  // namespace screens
