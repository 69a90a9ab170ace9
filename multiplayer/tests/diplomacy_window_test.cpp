// The diplomacy window over the demo skin: from one game to the next, the
// first game's layout (two one-player sides without teams hide the own side's
// button) must not outlive the debriefing, so a second game with teams shows
// that button and its team headers; the side icons stand in their rows.
#include "multiplayer/diplomacy_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "multiplayer/game_hooks.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/tests/toolkit_fixture.h"

namespace multiplayer {
namespace {

class DiplomacyWindow : public toolkit::testing::ToolkitTest {
 protected:
  bool WantTemplates() const override { return true; }
  void TearDown() override {
    FreeControl(MultiplayerModule.diplomacy_window);
    foundation::MultiDef = foundation::TMultiDef{};
    foundation::GameTables.PlayerSide = 0;
    ToolkitTest::TearDown();
  }
  // A game of two one-player sides, in teams 1 and 2 or without teams.
  static void Game(int32_t team_of_side_1, int32_t team_of_side_2) {
    foundation::MultiDef = foundation::TMultiDef{};
    for (size_t side : {1u, 2u}) {
      foundation::MultiDef.Colors[side].memberCount = 1;
      foundation::MultiDef.Colors[side].names = side == 1 ? "Host" : "Joiner";
    }
    foundation::MultiDef.Colors[1].team = team_of_side_1;
    foundation::MultiDef.Colors[2].team = team_of_side_2;
    foundation::GameTables.PlayerSide = 1;
  }
};

TEST_F(DiplomacyWindow, TheDebriefingMakesTheNextGamesWindowAnew) {
  TDiplomacyForm*& window = MultiplayerModule.diplomacy_window;
  window = toolkit::NewControl<TDiplomacyForm>(desktop_);
  // The first game: no teams, a side of one player: no own-side button.
  Game(-1, -1);
  window->Show();
  EXPECT_FALSE(window->Buttons[3]->Visible);
  EXPECT_TRUE(window->Check->Visible);
  window->Hide();
  ForgetDiplomacyLayout();  // the debriefing
  // The second game: teams; the own side's button belongs to it again.
  Game(1, 2);
  window->Show();
  EXPECT_TRUE(window->Buttons[3]->Visible) << "the second game shows the first game's buttons";
  EXPECT_FALSE(window->Check->Visible);
  EXPECT_TRUE(window->TeamLabels[1]->Visible);
  EXPECT_TRUE(window->Rows[2]->Visible);
  EXPECT_TRUE(window->Rows[2]->OwnAttitude->Visible);
  window->Hide();
}

// The debriefing's side icons stand beside the names of the sides in play,
// in their rows, and only while the window shows them.
TEST_F(DiplomacyWindow, ShowsTheSideIconsOfTheSidesInPlay) {
  TDiplomacyForm*& window = MultiplayerModule.diplomacy_window;
  window = toolkit::NewControl<TDiplomacyForm>(desktop_);
  Game(-1, -1);
  window->EnsureControls();
  window->SideIcons = screens::CreateDebriefingSideIcons(window);
  window->Show();
  for (size_t side = 1; side <= 8; ++side) {
    const screens::TSideIcon* icon = window->SideIcons[side];
    ASSERT_NE(icon, nullptr) << "side " << side;
    EXPECT_EQ(icon->Visible, side <= 2) << "side " << side;
    if (side > 2) continue;
    const TDiplomacyPlayer* row = window->Rows[side];
    EXPECT_EQ(icon->Width, screens::kIconWidth);
    EXPECT_GE(icon->Top, row->Top);
    EXPECT_LE(icon->Top + icon->Height, row->Top + row->Height) << "side " << side << "'s icon outside its row";
    EXPECT_LT(icon->Left + icon->Width, row->Left + row->Name->Left) << "side " << side << "'s icon over its name";
    const auto& drawn = window->Children;  // in drawing order
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), icon), std::find(drawn.begin(), drawn.end(), row))
        << "side " << side << "'s row hides its icon";
  }
  window->Hide();
  screens::FreeDebriefingSideIcons(window->SideIcons);
  for (const screens::TSideIcon* icon : window->SideIcons) EXPECT_EQ(icon, nullptr);
}

}  // namespace
}  // namespace multiplayer
