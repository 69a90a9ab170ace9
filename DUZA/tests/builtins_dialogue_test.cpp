// Dialogue, speech, queries, medals and the mission's end from scripts, against
// a small world with mission texts made here.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/tests/script_world.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "session/game_tick.h"
#include "session/message_log.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"

namespace duza::test {
namespace {

using session::MessageLog;

class Dialogue : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    speaker = Person(5, 5);       // 1
    wounded = Person(8, 5);       // 2
    wounded->health = 200;
    // A marker and a name open each block: $ for speech, ? for a query, ^ for a medal title, * for
    // a medal. The lone ? closes the query; without it Query raises a script error. The stray
    // spaces, (Calm) and [radio] are there to be cleaned away, leaving "Good morning all". "*
    // BRAVE" is looked up as 'Brave', so names match without regard to case.
    session::SessionFlow.mission_texts = {
        u"$ Hello",  u"  (Calm) Good [radio] morning   all",
        u"? Way",    u"Which way?", u"  North", u"  South", u"  East", u"?",
        u"^ Medals", u"Your medals",
        u"* BRAVE",  u"+ Was brave", u"+ Was very brave", u"- Was not brave",
    };
    engine::ResetEngineParts({"message log"});
    asked.clear();
  }
  void TearDown() override {
    session::SessionFlow.mission_texts.clear();
    engine::ResetEngineParts({"message log"});
    // Answer's lambda holds this, and the medal test's lambda holds a reference to a local, so
    // neither hook may outlive its test.
    session::SessionHooks.screens.query_dialog = nullptr;
    BuiltinsHooks.show_medals = nullptr;
    session::GameTickState.Clock = session::TSessionClock();
    ScriptWorld::TearDown();
  }
  // The expression's value after the statements; a spoken line's wait (five
  // ticks without a sound player) ends within the run.
  std::string Value(const std::string& expression, const std::string& statements = "") {
    last = RunProgram("export r; starting begin " + statements + " r := " + expression + "; end;", 50);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a method that returns
    // a value; the caller goes on with whatever text r has.
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  // Answers every query with button (0-based) and keeps the buttons shown.
  void Answer(int32_t button) {
    session::SessionHooks.screens.query_dialog = [this, button](const std::u16string&,
                                                               const std::vector<std::u16string>& buttons) {
      // The list grows with every query and is not emptied here, so a test clears asked itself
      // before it counts the buttons of a later query.
      for (const auto& b : buttons) asked.push_back(foundation::WideToAnsi(b));
      return button;
    };
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (const auto& e : MessageLog.entries) out.push_back(foundation::WideToAnsi(e.text));
    return out;
  }
  simulation::TQMHuman *speaker = nullptr, *wounded = nullptr;
  std::vector<std::string> asked;
  ProgramRun last;
};

// The tick goes on counting in dialogue mode, 500 to 510 over the wait, and DialogueOff puts back
// the 500 from before. The log keeps two rules of 46 dashes.
TEST_F(Dialogue, DialogueModeKeepsTheScriptTick) {
  const ProgramRun run = RunProgram(
      "export r, during; starting begin tick := 500; DialogueOn; wait(10); during := [stop_action, tick];"
      " DialogueOff; r := [tick, stop_action]; end;",
      100);
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("during"), "[1,510]");
  EXPECT_EQ(run.vars.at("r"), "[500,0]");
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{std::string(46, '-'), std::string(46, '-')}));
}

TEST_F(Dialogue, InGameHidesTheInterfaceWhenAsked) {
  EXPECT_EQ(Value("[ingame_video, interface_hidden]", "InGameOn;"), "[1,1]");
  EXPECT_EQ(Value("[ingame_video, interface_hidden]", "InGameOn; InGameOff;"), "[0,0]");
  // With the automatic hiding off, the video mode still starts but the interface stays visible.
  EXPECT_EQ(Value("[ingame_video, interface_hidden]", "hide_interface_automaticaly := 0; InGameOn;"), "[1,0]");
}

TEST_F(Dialogue, SpeechNeedsAnAblePersonAndAKnownLine) {
  // Person 2 is refused by Say because of the low health, yet ForceSay lets the same person speak.
  // The unknown line, number 0 and number 999 give 0. Two calls succeed, hence the four log
  // entries below.
  EXPECT_EQ(Value("[Say(1, 'hello'), Say(2, 'Hello'), ForceSay(2, 'Hello'), Say(1, 'Nope'), Say(0, 'Hello'),"
                  " Say(999, 'Hello'), SayEffect('Hello')]"),
            "[1,0,1,0,0,0,0]");
  // Each spoken line: an empty entry, then the speaker and the cleaned text.
  const std::vector<std::string> expected = {"", "Person: Good morning all", "", "Person: Good morning all"};
  std::vector<std::string> got = LogTexts();
  // Swaps the speaker's name, up to the first colon, for "Person", so the check does not depend on
  // the name the world gave. A filled entry without a colon would make substr throw.
  for (std::string& s : got) s = s.empty() ? s : "Person" + s.substr(s.find(':'));
  EXPECT_EQ(got, expected);
}

TEST_F(Dialogue, SkippedDialogueLogsButSpeaksNot) {
  EXPECT_EQ(Value("Say(1, 'Hello')", "dialogue_skipped := 1;"), "0");
  // Nothing is spoken and the result is 0, but the empty entry and the text are still logged.
  EXPECT_EQ(MessageLog.entries.size(), 2u);
}

TEST_F(Dialogue, QueriesGiveTheNumberAsWritten) {
  // Button 1 counts from 0 and so means South; Query returns its number as written, counting from
  // 1, which is 2.
  Answer(1);
  EXPECT_EQ(Value("[Query('way'), Query('none')]"), "[2,0]");
  EXPECT_EQ(asked, (std::vector<std::string>{"North", "South", "East"}));
  const std::vector<std::string> log = LogTexts();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1], "Which way?");
  EXPECT_EQ(log[3], " * South");
  // The chosen option has its own style, 10, and the " * " mark; the option before it has style 9.
  EXPECT_EQ(MessageLog.entries[3].style, 10);
  EXPECT_EQ(MessageLog.entries[2].style, 9);
  asked.clear();
  // The numbers 7 and -2 match no option and drop out. The rest are shown in the order of the
  // text, not of the list: North, East. Button 1 is then East, whose written number is 3. An empty
  // list gives 0 without asking.
  EXPECT_EQ(Value("[SelectiveQuery('Way', [3, 1, 7, -2]), SelectiveQuery('Way', [])]"), "[3,0]");
  EXPECT_EQ(asked, (std::vector<std::string>{"North", "East"}));
  // In a multiplayer game nobody is asked.
  const ProgramRun run = RunMultiplayerProgram("export r; starting r := [Query('Way'), SelectiveQuery('Way', [1])];");
  ASSERT_TRUE(run.compiled) << run.error;
  EXPECT_EQ(run.vars.at("r"), "[-1,-1]");
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Dialogue, UnclosedQuestionIsAScriptError) {
  session::SessionFlow.mission_texts = {u"? Open", u"  Yes"};
  Value("Query('Open')");
  // The value is of no interest here; Value is called for the run it leaves in last.
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("\"Query\""), std::string::npos);
}

TEST_F(Dialogue, MedalsFillTheScreenRecord) {
  TMissionResult shown;
  BuiltinsHooks.show_medals = [&shown](const TMissionResult& r) { shown = r; };
  // A positive number goes to the gained list, while 0 and below go to the missing list: 0 is
  // stored as 1, and -3 as 3.
  EXPECT_EQ(Value("[gained_medals, missing_medals]", "AddMedal('Brave', 2); AddMedal('Brave', 0); AddMedal('Odd', -3);"),
            "[[[Brave,2]],[[Brave,1],[Odd,3]]]");
  Value("0", "AddMedal('Brave', 2); AddMedal('Brave', 0); AddMedal('Brave', 1); AddMedal('Brave', 1); GiveMedals('Medals');");
  EXPECT_EQ(foundation::WideToAnsi(shown.title), "Your medals");
  // Four calls give four medals, so the three from the run before are not carried over.
  EXPECT_EQ(shown.medal_count, 4);
  EXPECT_EQ(shown.gained, (std::array<bool, 4>{true, true, true, true}));
  // The number picks among the + lines, so 2 gives the second. The next text belongs to the third
  // call, since gained medals come before missing ones.
  EXPECT_EQ(foundation::WideToAnsi(shown.texts[0]), "Was very brave");
  EXPECT_EQ(foundation::WideToAnsi(shown.texts[1]), "Was brave");
  session::SessionFlow.played_from_save = true;
  Value("0", "AddMedal('Brave', 0); GiveMedals('Medals');");
  // Turned back at once, because TearDown does not reset this flag.
  session::SessionFlow.played_from_save = false;
  EXPECT_EQ(foundation::WideToAnsi(shown.texts[0]), "Was not brave");
  EXPECT_FALSE(shown.gained[0]);
  EXPECT_FALSE(shown.gained[3]);
}

TEST_F(Dialogue, MissionEndsWithItsCode) {
  // Each result is a code and a text; the text stays empty unless the call passes one, as YouLost
  // does.
  const char* const cases[][2] = {
      {"YouWin", "[1,]"},
      {"YouLost('Beaten')", "[-1,Beaten]"},
      {"YouDidSomethingExtraordinary", "[2,]"},
      {"YouWinInMultiplayer", "[11,]"},
      {"YouLostInMultiplayer", "[10,]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value("mission_result", std::string(c[0]) + ";"), c[1]) << c[0];
}

TEST_F(Dialogue, CameraGlidesOrJumpsOnTheMap) {
  EXPECT_EQ(Value("[CenterOnXY(10, 12), CenterOnXY(-1, 3), CenterOnXY(10, 99999)]"), "[1,0,0]");
  // The two refused calls leave the target of the first one in place.
  EXPECT_EQ(session::GameTickState.Clock.glide_x, 10);
  EXPECT_EQ(session::GameTickState.Clock.glide_y, 12);
  // The centre of the persons 1 and 2 (5,5 and 8,5); a missing object counts not.
  EXPECT_EQ(Value("[CenterOnUnits([1, 2, 999]), CenterOnUnits([999]), CenterOnUnits([])]"), "[1,0,0]");
  // The mean of 5 and 8 is 6.5, and the fraction is dropped.
  EXPECT_EQ(session::GameTickState.Clock.glide_x, 6);
  EXPECT_EQ(session::GameTickState.Clock.glide_y, 5);
  EXPECT_EQ(Value("[CenterNowOnUnits([1]), CenterNowOnXY(-5, 0)]"), "[1,0]");
  // A jump leaves no glide pending, which the clock shows as -1.
  EXPECT_EQ(session::GameTickState.Clock.glide_x, -1);
}

TEST_F(Dialogue, SidesAliveInTheMultiplayerTable) {
  // The player table is global and TearDown leaves it alone, so this test clears it before and
  // after use.
  foundation::ClearMultiDef();
  foundation::MultiDef.playerCount = 2;
  foundation::MultiDef.players[0].colour = 3;
  foundation::MultiDef.players[0].active = 1;
  foundation::MultiDef.players[1].colour = 4;
  // Colour 4 is in the table but not active, 5 belongs to no player, and 0 and 9 are no sides;
  // each of them gives 0.
  EXPECT_EQ(Value("[MultiplayerSideAlive(3), MultiplayerSideAlive(4), MultiplayerSideAlive(5),"
                  " MultiplayerSideAlive(0), MultiplayerSideAlive(9)]"),
            "[1,0,0,0,0]");
  foundation::ClearMultiDef();
}

}  // namespace
}  // namespace duza::test
