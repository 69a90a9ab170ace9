// The player table's questions, scores, the scripts' own event, the stopwatch
// on the game clock and the small helpers.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/tests/duza_test_support.h"
#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/multi_def.h"
#include "foundation/process_helpers.h"
#include "session/mission_folders.h"
#include "session/statistics.h"
#include "session/synchronised/session_values.h"
#include "test_support/program_folder.h"

namespace duza::test {
namespace {

class Multiplayer : public ::testing::Test {
 protected:
  void TearDown() override {
    foundation::ClearMultiDef();
    foundation::ProcessState.isEditorProgram = false;
    session::MissionFolders.mission_name.clear();
    TBuiltinsHooks& h = BuiltinsHooks;
    h.is_server = nullptr;
    h.multiplayer_setting = nullptr;
    h.restriction_set = nullptr;
    h.announce_defeat = nullptr;
  }
  // The expression's value in a script run as in a multiplayer game.
  static std::string MultiplayerValue(const std::string& expression) {
    const ProgramRun run = RunMultiplayerProgram("export r; starting r := " + expression + ";");
    EXPECT_TRUE(run.compiled) << run.error;
    return run.vars.count("r") ? run.vars.at("r") : "?";
  }
  std::string Value(const std::string& expression, int32_t ticks = 1) {
    last = RunProgram("export r; starting r := " + expression + ";", ticks);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  // Four players: the own one (team 1, side 1), a friend (team 1, side 2), an
  // enemy computer player (team 2, side 3) and a spectator (team 3, side 4).
  static void FourPlayers() {
    foundation::ClearMultiDef();
    auto& d = foundation::MultiDef;
    d.playerCount = 4;
    d.ownIndex = 0;
    const int32_t teams[] = {1, 1, 2, 3};
    for (int32_t i = 0; i < 4; ++i) {
      auto& p = d.players[static_cast<size_t>(i)];
      p.active = 1;
      p.team = teams[i];
      p.colour = i + 1;
      p.sex = static_cast<uint8_t>(i % 2);
    }
    d.players[2].computer = 1;
    d.players[3].spectator = 1;
  }
  ProgramRun last;
};

TEST_F(Multiplayer, PlayerTableQuestions) {
  FourPlayers();
  EXPECT_EQ(Value("[PlayerCount(0), EnemyCount(0), FriendsCount(0), TeamsCount(0)]"), "[2,1,1,1]");
  // Outside a multiplayer game the side questions give the side or false.
  EXPECT_EQ(Value("[Multiplayer_GetPlayerSideNum(3), Multiplayer_GetPlayerSex(3), Multiplayer_GetPlayerIsComp(3)]"),
            "[3,3,0]");
  const ProgramRun run = RunMultiplayerProgram(
      "export r; starting r := [Multiplayer_GetPlayerSideNum(3), Multiplayer_GetPlayerSideNum(7),"
      " Multiplayer_GetPlayerSex(2), Multiplayer_GetPlayerIsComp(3), Multiplayer_GetPlayerIsSpec(4),"
      " Multiplayer_GetPlayerIsDedi(1)];");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("r"), "[3,1,2,1,1,0]");
}

TEST_F(Multiplayer, ScoresAndTheOwnEvent) {
  const ProgramRun scores = RunProgram(
      "export a, b; starting begin SetMultiScore(2, 40); SetMultiScore(9, 1); SetMultiScore(0, 1);"
      " a := [GetMultiScore(2), GetMultiScore(9), GetMultiScore(1)]; ResetMultiScore(0); b := GetMultiScore(2); end;",
      1);
  ASSERT_TRUE(scores.compiled) << scores.error;
  EXPECT_EQ(scores.vars.at("a"), "[40,,0]");
  EXPECT_EQ(scores.vars.at("b"), "0");
  const ProgramRun run = RunProgram("export got; on DuzaEvent(id) do got := got ^ id;\n"
                                    "starting begin got := []; wait(1); RaiseDuzaEvent(7); RaiseDuzaEvent(-2); end;",
                                    5);
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("got"), "[7,-2]");
}

TEST_F(Multiplayer, StopwatchRunsOnTheGameClock) {
  // At speed 4 (35 ticks a second) ten ticks are 10/35 s; a long gap is capped at 1.
  const ProgramRun run = RunProgram(
      "export never, a, b; starting begin never := TimerEnd(0); TimerStart(0); wait(10); a := TimerEnd(0);"
      " wait(100); b := TimerEnd(0); end;",
      200);
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("never"), "0.0");
  EXPECT_NEAR(std::stod(run.vars.at("a")), 10.0 / session::TicksPerSecond(4), 1e-6);
  EXPECT_EQ(run.vars.at("b"), "1.0");
}

TEST_F(Multiplayer, CharactersAndBits) {
  EXPECT_EQ(Value("[Char('65'), Char('256'), Char('x'), Char('-1')]"), "[A,,,]");
  EXPECT_EQ(Value("[GetBinaryNumber(12, 2, 1), GetBinaryNumber(12, 2, 2), GetBinaryNumber(12, 0, 3),"
                  " GetBinaryNumber(12, 40, 1), GetBinaryNumber(12, 0, 99), ToLua(1), MiniMapVideo_IsActive(0)]"),
            "[1,2,4,0,0,0,0]");
}

TEST_F(Multiplayer, TheGamesAnswersComeFromTheMultiplayerLayer) {
  FourPlayers();
  std::vector<int32_t> asked;
  TBuiltinsHooks& h = BuiltinsHooks;
  h.is_server = [] { return false; };
  h.multiplayer_setting = [&](int32_t index) {
    asked.push_back(index);
    return index * 10;
  };
  // Outside a multiplayer game: one machine, no options, nobody watching.
  EXPECT_EQ(Value("[IAmServer(0), IAmSpec(0), GetMultiplayerSetting(3)]"), "[1,0,0]");
  EXPECT_TRUE(asked.empty());
  // In one: the layer's answers; an index outside 0..59 is never asked.
  EXPECT_EQ(MultiplayerValue("[IAmServer(0), IAmSpec(0), GetMultiplayerSetting(0), GetMultiplayerSetting(59),"
                             " GetMultiplayerSetting(60), GetMultiplayerSetting(-1), GetMultiplayerSetting(-2147483647)]"),
            "[0,0,0,590,0,0,0]");
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 59}));
  foundation::MultiDef.ownIndex = 3;  // the spectator
  EXPECT_EQ(MultiplayerValue("IAmSpec(0)"), "1");
  foundation::MultiDef.ownIndex = 12;  // no such player
  EXPECT_EQ(MultiplayerValue("IAmSpec(0)"), "0");
  // Without the layer's hooks a multiplayer game answers as one machine would.
  h.is_server = nullptr;
  h.multiplayer_setting = nullptr;
  EXPECT_EQ(MultiplayerValue("[IAmServer(0), GetMultiplayerSetting(5)]"), "[1,0]");
}

TEST_F(Multiplayer, DefeatNoticesNameThePlayer) {
  FourPlayers();
  auto& players = foundation::MultiDef.players;
  players[0].name = "Own";
  players[1].name = "Friend";
  players[2].name = std::string(30, 'c');  // a computer player with an over-long name
  std::vector<std::string> sent;
  BuiltinsHooks.announce_defeat = [&](const std::string& text) { sent.push_back(text); };
  const char* const calls =
      "[Multiplayer_Loose_Message(0), Multiplayer_Comp_Loose_Message(1), Multiplayer_Comp_Loose_Message(2),"
      " Multiplayer_Comp_Loose_Message(4), Multiplayer_Comp_Loose_Message(-1),"
      " Multiplayer_Comp_Loose_Message(2147483647)]";
  Value(calls);  // outside a multiplayer game nothing is announced
  EXPECT_TRUE(sent.empty());
  MultiplayerValue(calls);  // only the own player and the computer player
  EXPECT_EQ(sent, (std::vector<std::string>{"Player Own was defeated", "Player " + std::string(27, 'c') + " was defeated"}));
  sent.clear();
  foundation::MultiDef.ownIndex = 3;  // a spectator is not defeated
  MultiplayerValue("Multiplayer_Loose_Message(0)");
  EXPECT_TRUE(sent.empty());
  foundation::MultiDef.ownIndex = 0;
  foundation::ProcessState.isEditorProgram = true;  // the editor runs no multiplayer game
  MultiplayerValue(calls);
  EXPECT_TRUE(sent.empty());
}

TEST_F(Multiplayer, RestrictionSetsAnswerByBit) {
  // A building set of 10 bits with bits 0, 3 and 9; an empty set of other items.
  const std::string buildings = std::string{'\x0A', '\x00', '\x09', '\x02'};
  BuiltinsHooks.restriction_set = [&](bool building) { return building ? buildings : std::string{'\0', '\0'}; };
  const char* const calls =
      "[GetRestrictions(1, 0), GetRestrictions(1, 1), GetRestrictions(1, 3), GetRestrictions(1, 9),"
      " GetRestrictions(1, 10), GetRestrictions(1, -1), GetRestrictions(1, 2147483647), GetRestrictions(0, 0)]";
  EXPECT_EQ(Value(calls), "[1,1,1,1,1,1,1,1]");  // outside a multiplayer game all are allowed
  EXPECT_EQ(MultiplayerValue(calls), "[1,0,1,1,0,0,0,0]");
  // A set cut short: its count names bits its bytes do not hold.
  BuiltinsHooks.restriction_set = [](bool) { return std::string{'\xFF', '\x7F', '\x01'}; };
  EXPECT_EQ(MultiplayerValue("[GetRestrictions(1, 0), GetRestrictions(1, 8), GetRestrictions(1, 30000)]"), "[1,0,0]");
  BuiltinsHooks.restriction_set = [](bool) { return std::string{'\x05'}; };
  EXPECT_EQ(MultiplayerValue("GetRestrictions(1, 0)"), "0");
  BuiltinsHooks.restriction_set = nullptr;  // a game without sets
  EXPECT_EQ(MultiplayerValue("GetRestrictions(1, 0)"), "1");
}

// A mission folder in the data chain's game folder.
class MinimapVideo : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    foundation::DataChain.gameFolder = Path("");
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .sourceFolder = Path("")});
    Write("Missions\\Valley\\Flyby.avi", "video");
    session::MissionFolders.mission_name = "Valley";
  }
  void TearDown() override {
    session::MissionFolders.mission_name.clear();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(MinimapVideo, TheVideoIsAFileOfTheMissionFolder) {
  // A missing file leaves the flag; a found one sets it to the script's flag.
  const struct {
    const char* calls;
    bool flag;
  } cases[] = {
      {"MiniMapVideo_Play('Missing', 0, 1);", false},
      {"MiniMapVideo_Play('Flyby', 7, 1);", true},
      {"MiniMapVideo_Play('Flyby', 0, 1); MiniMapVideo_Play('Missing', 0, 0);", true},
      {"MiniMapVideo_Play('Flyby', 0, 1); MiniMapVideo_Play('flyby', 0, 0);", false},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(std::string("starting begin ") + c.calls + " end;", 1);
    ASSERT_TRUE(run.compiled) << run.error;
    EXPECT_TRUE(run.runtimeErrors.empty()) << c.calls;
    EXPECT_EQ(DuzaBuiltinState.minimap_video_flag, c.flag) << c.calls;
  }
  for (const char* bad : {"'..\\\\Flyby'", "'a/b'", "''", "'Missions\\\\Valley\\\\Flyby'"}) {
    const ProgramRun refused = RunProgram(std::string("starting MiniMapVideo_Play(") + bad + ", 0, 1);", 1);
    ASSERT_EQ(refused.runtimeErrors.size(), 1u) << bad;
    EXPECT_NE(refused.runtimeErrors[0].find("bad file name"), std::string::npos) << bad;
    EXPECT_FALSE(DuzaBuiltinState.minimap_video_flag) << bad;
  }
}

TEST_F(Multiplayer, AchievementsGoToTheGamesHookByTheirName) {
  std::vector<std::string> unlocked;
  BuiltinsHooks.unlock_achievement = [&](const std::string& id) { unlocked.push_back(id); };
  const ProgramRun run = RunProgram("starting begin SetAchievement('ACH_EON'); SetAchievementEX('ACH_GBA', 40); end;", 1);
  BuiltinsHooks.unlock_achievement = nullptr;
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_TRUE(run.runtimeErrors.empty());
  EXPECT_EQ(unlocked, (std::vector<std::string>{"ACH_EON", "ACH_GBA"}));
  // Without the game's achievements (the editor) both do nothing.
  EXPECT_TRUE(RunProgram("starting SetAchievement('ACH_EON');", 1).runtimeErrors.empty());
}

TEST_F(Multiplayer, PeopleKilledBySide) {
  engine::ResetEngineParts({"statistics history"});
  session::Statistics.kills[2] = {0, 5, 3, 1};
  session::Statistics.kills[8][1] = 2;
  EXPECT_EQ(Value("[GetHumansKilled(2), GetHumansKilled(8), GetHumansKilled(0), GetHumansKilled(9), GetHumansKilled(-1)]"),
            "[5,2,0,-1,-1]");
  Value("ClearHumansKilled(0)");  // its one argument is not used
  EXPECT_EQ(session::Statistics.kills[2], (std::array<int32_t, 4>{0, 0, 3, 1}));  // vehicles and buildings stay
  EXPECT_EQ(session::Statistics.kills[8][1], 0);
  engine::ResetEngineParts({"statistics history"});
}

}  // namespace
}  // namespace duza::test
