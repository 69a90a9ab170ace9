// The diplomacy window over the demo skin, from one game to the next: the
// first game's layout (two one-player sides without teams hide the own side's
// button) must not outlive the debriefing, so a second game with teams shows
// that button and its team headers.
#include "multiplayer/diplomacy_window.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace multiplayer
