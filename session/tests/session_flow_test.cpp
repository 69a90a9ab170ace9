// The mission-end check (the loss query's buttons and message, the debriefing's
// results) and the game options (registry round trip, the player's side set
// directly or sent as commands, unplayed multiplayer sides).
#include "session/session_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "session/command_queue.h"
#include "session/game_options.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_switches.h"
#include "test_support/program_folder.h"

namespace session {
namespace {

// Tests how a mission's end is decided and how the game options reach the registry, the world's
// side tables or the command queue. SetResult builds the two-item list of code and text that
// CheckMissionEnd reads: -1 leads to the loss query, 1 to the debriefing if there is one, and the
// answer of that screen is turned into the code returned. The options are applied directly in
// single player and sent as command lines in multiplayer. All of this is global state, so both
// fixtures put it back after each test.
void SetResult(int32_t code, const std::string& text) {
  duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
  list.MutableItems().push_back(duza::TDuzaVar::Int(code));
  list.MutableItems().push_back(duza::TDuzaVar::String(text));
  duza::DuzaBuiltinState.mission_result = list;
}

class MissionEndTest : public ::testing::Test {
 protected:
  // A dialog hook or editor flag left behind would change what CheckMissionEnd returns in the next
  // test.
  void TearDown() override {
    duza::DuzaBuiltinState = {};
    SessionHooks.screens = {};
    SessionFlow = {};
  }
};

TEST_F(MissionEndTest, NoListOrAnEmptyOneMeansTheMissionRuns) {
  EXPECT_EQ(CheckMissionEnd(), 0);
  duza::DuzaBuiltinState.mission_result = duza::TDuzaVar::EmptyList();
  EXPECT_EQ(CheckMissionEnd(), 0);
  SetResult(11, "");
  EXPECT_EQ(CheckMissionEnd(), 11);
}

TEST_F(MissionEndTest, TheLossButtonsKeepTheirCodesWithAndWithoutQuickRestart) {
  // Static, so that the hook can use both without capturing them; pick is also the loop variable
  // below, so each round answers with the next button.
  static size_t offered = 0;
  static int32_t pick = 0;
  SessionHooks.screens.query_dialog = [](const std::u16string&, const std::vector<std::u16string>& buttons) {
    offered = buttons.size();
    return pick;
  };
  SetResult(-1, "x");
  for (bool quick : {true, false}) {
    SessionFlow.quick_restart_available = quick;
    std::vector<int32_t> codes;
    for (pick = 0; pick < (quick ? 4 : 3); ++pick) codes.push_back(CheckMissionEnd());
    EXPECT_EQ(offered, quick ? 4u : 3u);
    // The hook returns a button's index, not its code. Index 1 means -2 with a quick restart;
    // without one that button is gone and index 1 means -3.
    const std::vector<int32_t> expected = quick ? std::vector<int32_t>{-1, -2, -3, -4} : std::vector<int32_t>{-1, -3, -4};
    EXPECT_EQ(codes, expected);
  }
}

TEST_F(MissionEndTest, TheLossMessageIsTheLineAfterItsMarker) {
  const std::u16string tail = u" " + foundation::GetText(kLostMessageText);
  // The message is the line after the marker and gets a full stop only if it lacks one. A marker
  // on the last line gives an empty message, an unknown name falls back on the first line, and no
  // texts at all give an empty message too. The fixed tail follows in every case.
  const struct {
    std::vector<std::u16string> texts;
    const char* ident;
    std::u16string message;
  } cases[] = {
      {{u"First line", u"| Bridge", u"The bridge fell", u"| Other", u"Done."}, "Bridge", u"The bridge fell."},
      {{u"First line", u"| Bridge", u"The bridge fell", u"| Other", u"Done."}, "Other", u"Done."},
      {{u"First line", u"| Bridge"}, "Bridge", u""},
      {{u"First line", u"| Bridge"}, "Nowhere", u"First line."},
      {{}, "Bridge", u""},
  };
  for (const auto& c : cases) {
    SessionFlow.mission_texts = c.texts;
    EXPECT_EQ(lost_mission_message(c.ident), c.message + tail) << c.ident;
  }
}

TEST_F(MissionEndTest, TheDebriefingDecidesAWin) {
  SetResult(1, "");
  EXPECT_EQ(CheckMissionEnd(), 1);  // no debriefing screen
  static int32_t result = 0;
  SessionHooks.screens.show_debriefing = [] { return result; };
  const struct {
    // In the game 700 becomes -4, 701 and 702 become 4, and 0 leaves the win at 1. In the editor
    // the debriefing's answer does not change the 1.
    int32_t debriefing, game, editor;
  } cases[] = {{700, -4, 1}, {701, 4, 1}, {702, 4, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    result = c.debriefing;
    SessionFlow.editor = false;
    EXPECT_EQ(CheckMissionEnd(), c.game) << c.debriefing;
    SessionFlow.editor = true;
    EXPECT_EQ(CheckMissionEnd(), c.editor) << c.debriefing;
  }
}

class GameOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSideOptionTables();
    engine::ResetEngineParts({"command queue"});
    SessionValues.session_running = true;
  }
  void TearDown() override {
    ResetSideOptionTables();
    engine::ResetEngineParts({"command queue"});
    GameOptions = {};
    SessionValues.session_running = false;
    SessionValues.multiplayer_game = false;
    foundation::GameTables.PlayerSide = 0;
    foundation::ClearMultiDef();
    foundation::GameTables.ProfileRegTree.reset();
  }
};

TEST_F(GameOptionsTest, TheRegistryKeepsTheFlagsAndGivesDefaults) {
  test_support::TempProgramFolder folder("game_options");
  foundation::GameTables.ProfileRegTree = std::make_unique<foundation::TRegTree>(u"Quelmark\\normal\\Tester");
  ReadGameOptions();
  EXPECT_TRUE(GameOptions.AutoMissionObjectives);
  EXPECT_TRUE(GameOptions.PermanentStandGround);
  EXPECT_FALSE(GameOptions.RunAwayWounded);
  EXPECT_TRUE(GameOptions.RunAwayNonCombat);
  EXPECT_FALSE(GameOptions.RunAwayVehicles);
  // Both flags are set against their defaults, so a value that was not stored would show up as the
  // default after the second read.
  GameOptions.RunAwayVehicles = true;
  GameOptions.PermanentStandGround = false;
  WriteGameOptions();
  // Written past WriteGameOptions to pin the name of the entry: the index, 15, is joined to the
  // end of it.
  foundation::GameTables.ProfileRegTree->WriteInteger("GO_WeaponHints15", 3);
  GameOptions = {};
  ReadGameOptions();
  EXPECT_TRUE(GameOptions.RunAwayVehicles);
  EXPECT_FALSE(GameOptions.PermanentStandGround);
  EXPECT_EQ(GameOptions.WeaponHints[15], 3);
}

TEST_F(GameOptionsTest, SinglePlayerSetsThePlayersSideOnlyWhileASessionRuns) {
  foundation::GameTables.PlayerSide = 3;
  GameOptions.PermanentStandGround = false;
  GameOptions.RunAwayWounded = true;
  SessionValues.session_running = false;
  apply_game_options();
  // Still the value from ResetSideOptionTables, although the option is false: without a running
  // session nothing is applied.
  EXPECT_TRUE(simulation::WorldState.holdfreemode[3]);
  SessionValues.session_running = true;
  apply_game_options();
  EXPECT_FALSE(simulation::WorldState.holdfreemode[3]);
  EXPECT_EQ(simulation::WorldState.run_away_wounded[3], 1);
  EXPECT_EQ(simulation::WorldState.run_away_non_combat[3], 1);
  EXPECT_EQ(simulation::WorldState.run_away_vehicles[3], 0);
  EXPECT_TRUE(simulation::WorldState.holdfreemode[2]);
  EXPECT_TRUE(CommandQueueState.lines.empty());
}

TEST_F(GameOptionsTest, MultiplayerSettlesUnplayedSidesAndSendsThePlayersOptions) {
  SessionValues.multiplayer_game = true;
  foundation::GameTables.PlayerSide = 2;
  foundation::MultiDef.players[0].active = 1;
  foundation::MultiDef.players[0].colour = 2;
  // Both tables start with the opposite of what an unplayed side is given, so a side that was
  // settled differs from one left alone.
  simulation::WorldState.holdfreemode.fill(false);
  simulation::WorldState.run_away_vehicles.fill(1);
  apply_game_options();
  // A played side keeps its tables: its player's commands set them.
  EXPECT_FALSE(simulation::WorldState.holdfreemode[2]);
  EXPECT_EQ(simulation::WorldState.run_away_vehicles[2], 1);
  for (int side : {1, 3, 8}) {
    EXPECT_TRUE(simulation::WorldState.holdfreemode[side]) << side;
    EXPECT_EQ(simulation::WorldState.run_away_vehicles[side], 0) << side;
  }
  EXPECT_TRUE(CommandQueueState.lines.empty());
  // In multiplayer the setters send the player's options as commands.
  set_stand_ground(true);
  set_run_away_1(false);
  set_run_away_2(true);
  set_run_away_3(false);
  // The setter only queued a command, so the side's table has not changed yet.
  EXPECT_FALSE(simulation::WorldState.holdfreemode[2]);
  std::vector<std::string> sent;
  // The first eight characters are cut off, leaving the command byte, the side and the value to
  // compare.
  for (const tcmdline& l : CommandQueueState.lines) sent.push_back(l.text.substr(8));
  // The literals are split after the command byte because a hex escape takes in all hex digits
  // that follow, here the 0002 of the side.
  EXPECT_EQ(sent, (std::vector<std::string>{"\x96" "0002 0001 ", "\x98" "0002 0000 ", "\x99" "0002 0001 ",
                                            "\x9A" "0002 0000 "}));
}

}  // namespace
}  // namespace session
