// Mission objectives, campaign hints and the flow built-ins, against mission
// texts and hint lines made here.
#include <gtest/gtest.h>

#include <filesystem>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/tests/duza_test_support.h"
#include "foundation/data_chain_state.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"
#include "engine/engine_modules.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"

namespace duza::test {
namespace {

// Runs short scripts against mission texts, hint lines and flow requests kept in global session
// state, and checks both the script's result and what reached the hooks. SetUp fills the texts and
// leads the objectives dialog into shown; Value runs a one-tick script, keeps the whole run in
// last and returns r; Stored reads the objective lines the run left behind. Hooks and session
// state outlive a test, so TearDown has to put them back before the next one starts.
class Objectives : public ::testing::Test {
 protected:
  void SetUp() override {
    // A block runs from '# Name' to a lone '#'. ADD and CHG take their text from the next line;
    // OUT, DEL and DND need none. Keys change case between blocks (Reach, then REACH), so lookups
    // must ignore case.
    session::SessionFlow.mission_texts = {
        u"# Start",  u"ADD PRIMARY Reach", u"Reach the hill", u"ADD secondary Save", u"Save the pilot",
        u"ADD OPTIONAL Spare", u"Spare the village", u"#",
        u"# Quiet",  u"ADD MAIN Hold", u"Hold the bridge", u"DND", u"#",
        u"# Change", u"CHG REACH", u"Reach the river", u"OUT SAVE", u"DEL SPARE", u"ADD WEIRD K", u"Odd", u"#",
    };
    BuiltinsHooks.show_objectives = [this](const std::vector<std::u16string>& lines) {
      shown.clear();
      // Keeps the marker and passes the rest through Tail, so 'NReach the hill' stays whole and a
      // heading shrinks to 'T'. A line needs at least its marker: Tail's substr(1) throws on an
      // empty one.
      for (const auto& l : lines) shown.push_back(foundation::WideToAnsi(l).substr(0, 1) + Tail(l));
    };
    engine::ResetEngineParts({"message log"});
  }
  void TearDown() override {
    // Drops lambdas that refer to this fixture or to a finished test's locals; a later script
    // calling one would reach dead objects.
    BuiltinsHooks = TBuiltinsHooks();
    session::SessionFlow = session::TSessionFlowState();
    session::MissionFolders.campaign_number = session::MissionFolders.mission_number = 0;
    session::MissionFolders.mission_name.clear();
    session::MissionFolders.hints.clear();
    engine::ResetEngineParts({"message log"});
    foundation::ProcessState.isEditorProgram = false;
    foundation::DataChain.gameFolder.clear();
  }
  // A display line without its heading text: "T" lines keep only their marker.
  static std::string Tail(const std::u16string& l) { return l[0] == u'T' ? "" : foundation::WideToAnsi(l.substr(1)); }
  // Runs the statements and gives the expression's value (the run's state stays).
  std::string Value(const std::string& expression, const std::string& statements = "") {
    last = RunProgram("export r; starting begin " + statements + " r := " + expression + "; end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  // Gives the stored lines the same shape as shown, so both can be compared with the same kind of
  // list.
  static std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const auto& l : DuzaBuiltinState.objective_lines) out.push_back(foundation::WideToAnsi(l).substr(0, 1) + Tail(l));
    return out;
  }
  std::vector<std::string> shown;
  ProgramRun last;
};

// Groups come out as primary, optional, secondary, whatever the order of the ADD lines: Start adds
// Save before Spare, yet Spare is listed first.
TEST_F(Objectives, BlocksAddChangeAndStrikeOut) {
  EXPECT_EQ(Value("ChangeMissionObjectives('start')"), "1");
  // The dialog lists new entries as new; the stored lines show them as old.
  EXPECT_EQ(shown, (std::vector<std::string>{"T", "NReach the hill", "T", "NSpare the village", "T", "NSave the pilot"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"T", "OReach the hill", "T", "OSpare the village", "T", "OSave the pilot"}));
  shown.clear();
  // Start runs again without leaving doubles. Change then rewrites Reach, marks Save with X and
  // deletes Spare, whose heading goes too because its group is empty. 'None' matches no block and
  // gives 0 without an error.
  EXPECT_EQ(Value("[ChangeMissionObjectives('Start'), ChangeMissionObjectives('Change'), ChangeMissionObjectives('None')]"),
            "[1,1,0]");
  // The one error comes from ADD WEIRD K; the block still answers 1 and its other lines take
  // effect.
  EXPECT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("Unknown objective type 'WEIRD K'"), std::string::npos);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"T", "OReach the river", "T", "XSave the pilot"}));
}

TEST_F(Objectives, NoDialogLineKeepsTheDialogShut) {
  bool asked = false;
  BuiltinsHooks.show_objectives = [&asked](const std::vector<std::u16string>&) { asked = true; };
  // DND in the Quiet block holds back the dialog alone; the objective is stored all the same.
  EXPECT_EQ(Value("ChangeMissionObjectives('Quiet')"), "1");
  EXPECT_FALSE(asked);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"T", "OHold the bridge"}));
}

TEST_F(Objectives, HintsFollowRedirectsAndNeedACampaign) {
  std::u16string hint;
  int32_t parameter = -1;
  BuiltinsHooks.show_hint = [&](const std::u16string& text, int32_t p) {
    hint = text;
    parameter = p;
  };
  // The campaign number is still 0, so the result is empty rather than 0 or 1.
  EXPECT_EQ(Value("Hint('Dig')"), "");
  EXPECT_EQ(hint, u"");
  session::MissionFolders.campaign_number = 2;
  session::MissionFolders.mission_number = 7;
  // Campaign 2 and mission 7 give the prefix Ar07. Headings match regardless of case and outer
  // spaces, '---' closes a hint, and '//see' sends the lookup on to another heading.
  const std::vector<std::u16string> lines = {
      u"Ar07 HINT X DIG", u"//see Ar07 HINT X SHOVEL", u"---",
      u"  ar07 hint x shovel ", u"Take the shovel.", u"[aside]", u"", u"Then dig.", u"---",
      u"Ar07 HINT X OPEN", u"No end",
      u"Ar07 HINT X LOOP", u"//see Ar07 HINT X ROUND", u"---", u"Ar07 HINT X ROUND", u"//see Ar07 HINT X LOOP", u"---",
  };
  // 'dig' leads to DIG and on to SHOVEL, whose bracketed line is left out. Open lacks its closing
  // '---', Nothing has no heading, and Loop and Round point at each other, so the lookup must
  // notice the circle to return at all.
  for (const auto& [call, expected, text] : std::vector<std::tuple<std::string, std::string, std::u16string>>{
           {"HintSpec('dig', 3)", "1", u"Take the shovel.\r\r \rThen dig."},
           {"Hint('Open')", "0", u""},
           {"Hint('Nothing')", "0", u""},
           {"Hint('Loop')", "0", u""},
       }) {
    hint.clear();
    session::MissionFolders.hints = lines;
    EXPECT_EQ(Value(call), expected) << call;
    EXPECT_EQ(hint, text) << call;
    EXPECT_EQ(last.runtimeErrors.size(), expected == "1" ? 0u : 1u) << call;
  }
  // The 3 from HintSpec is still there after three failed hints, which fits the hook being called
  // just for the hint that was found.
  EXPECT_EQ(parameter, 3);
  ASSERT_FALSE(session::MessageLog.entries.empty());
  EXPECT_NE(foundation::WideToAnsi(session::MessageLog.entries.back().text).find(": Take the shovel."),
            std::string::npos);
}

TEST_F(Objectives, FlowRequestsAndTheNextMission) {
  // ChangeMap saves the campaign data into the profile's TempSaves at once.
  test_support::TempProgramFolder folder("change_map");
  foundation::DataChain.gameFolder = folder.Program().string() + "/";
  const std::filesystem::path data = platform::ResolveEnginePath(session::ChangeMapDataFile());
  session::MissionFolders.mission_name = "Valley";
  session::SessionFlow.campaign_save = "Am01-0$";
  // '%' in the name is replaced by the mission name, so '%_b' becomes Valley_b.
  Value("0", "ChangeMap('', '%_b');");
  EXPECT_TRUE(session::SessionFlow.change_map_requested);
  EXPECT_EQ(session::SessionFlow.change_map_name, "Valley_b");
  EXPECT_EQ(session::SessionFlow.pending_campaign_save, "Am01-0$");
  EXPECT_TRUE(std::filesystem::exists(data)) << data;
  Value("0", "ChangeMap('', 'Camp/Two');");
  EXPECT_EQ(session::SessionFlow.change_map_name, "Camp\\Two");
  // A name climbing out through '..' is refused with an error, and the earlier request stays as it
  // was.
  Value("0", "ChangeMap('', '..\\\\..\\\\etc');");
  EXPECT_EQ(session::SessionFlow.change_map_name, "Camp\\Two");
  EXPECT_EQ(last.runtimeErrors.size(), 1u);
  // The choice is stored one higher than the script's number: 2 becomes 3. Larger values are held
  // to 3 first, so 9 is stored as 4.
  EXPECT_EQ(Value("mission_result", "SetNextMission(2);"), "[1,]");
  EXPECT_EQ(session::SessionFlow.next_mission_choice, 3);
  Value("0", "SetNextMission(9);");
  EXPECT_EQ(session::SessionFlow.next_mission_choice, 4);
  foundation::ProcessState.isEditorProgram = true;
  Value("0", "SetNextMission(0);");
  ASSERT_EQ(last.runtimeErrors.size(), 1u);
  EXPECT_NE(last.runtimeErrors[0].find("SetNextMission value 0 Violates the 1..3 range"), std::string::npos);
  bool exited = false;
  BuiltinsHooks.request_exit = [&exited] { exited = true; };
  Value("0", "ExitGame(0);");
  EXPECT_TRUE(exited);
}

}  // namespace
}  // namespace duza::test
