// The player table's questions, scores, the scripts' own event, the stopwatch
// on the game clock and the small helpers.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/tests/duza_test_support.h"
#include "foundation/multi_def.h"
#include "session/statistics.h"
#include "session/synchronised/session_values.h"

namespace duza::test {
namespace {

class Multiplayer : public ::testing::Test {
 protected:
  void TearDown() override { foundation::ClearMultiDef(); }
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

TEST_F(Multiplayer, PeopleKilledBySide) {
  session::ClearSideHistory();
  session::Statistics.kills[2] = {0, 5, 3, 1};
  session::Statistics.kills[8][1] = 2;
  EXPECT_EQ(Value("[GetHumansKilled(2), GetHumansKilled(8), GetHumansKilled(0), GetHumansKilled(9), GetHumansKilled(-1)]"),
            "[5,2,0,-1,-1]");
  Value("ClearHumansKilled(0)");  // its one argument is not used
  EXPECT_EQ(session::Statistics.kills[2], (std::array<int32_t, 4>{0, 0, 3, 1}));  // vehicles and buildings stay
  EXPECT_EQ(session::Statistics.kills[8][1], 0);
  session::ClearSideHistory();
}

}  // namespace
}  // namespace duza::test
