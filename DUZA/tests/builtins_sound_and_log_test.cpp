// Debug lines, obsolete music built-ins, the music's state and the files a
// script names in the mission's folder.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/tests/duza_test_support.h"
#include "foundation/process_helpers.h"
#include "session/mission_folders.h"
#include "toolkit/desktop.h"

namespace duza::test {
namespace {

// The tests switch state shared by the whole process, the editor flag and the mission name, so
// TearDown puts both back even when a check has failed.
class SoundAndLog : public ::testing::Test {
 protected:
  void TearDown() override {
    foundation::ProcessState.isEditorProgram = false;
    session::MissionFolders.mission_name.clear();
  }
  std::string Value(const std::string& expression, const std::string& statements = "") {
    // The statements run before the expression in the same block, so the result shows what they
    // changed or left alone.
    last = RunProgram("export r; starting begin " + statements + " r := " + expression + "; end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  ProgramRun last;
};

TEST_F(SoundAndLog, DebugTextShowsEveryKind) {
  TDuzaVar list = TDuzaVar::EmptyList();
  auto& items = list.MutableItems();
  items.push_back(TDuzaVar::Int(1));
  items.push_back(TDuzaVar::String("a"));
  items.push_back(TDuzaVar::Real(2.5));
  items.push_back(TDuzaVar::Real(3));
  items.push_back(TDuzaVar());
  items.push_back(TDuzaVar::Address(kScopeExport, 4));
  items.push_back(TDuzaVar::EmptyList());
  // A whole real keeps one decimal and so stays apart from an integer, an empty value prints as
  // dashes, and text keeps its quotes. The export scope is printed by its word, any other scope
  // here by its number.
  EXPECT_EQ(DuzaDebugText(list), "[1,\"a\",2.5,3.0,---,EXPORT 4,[]]");
  EXPECT_EQ(DuzaDebugText(TDuzaVar::Address(2, 7)), "VAR[2] 7");
}

TEST_F(SoundAndLog, DebugLinesAreLimitedPerTick) {
  last = RunProgram("starting var i; begin for i := 1 to 150 do DebugLog(i); end;", 1);
  ASSERT_TRUE(last.compiled) << last.error;
  // The counter goes on past the limit: of 150 lines, 100 pass and 50 are dropped.
  EXPECT_EQ(DuzaBuiltinState.debug_lines_this_tick, 150);
  EXPECT_EQ(DuzaBuiltinState.debug_lines_dropped, 50);
}

TEST_F(SoundAndLog, ObsoleteMusicWarnsOnlyInTheEditor) {
  Value("MusicIsPlaying(0)", "PlayMusic('x'); StopMusic(0); AddMusic('y');");
  // Outside the editor the old calls do nothing and leave no error, so old scripts keep running.
  // In the editor each call adds an error with its own name, in the order of the calls.
  EXPECT_EQ(last.vars["r"], "0");
  EXPECT_TRUE(last.runtimeErrors.empty());
  foundation::ProcessState.isEditorProgram = true;
  Value("0", "PlayMusic('x'); InsertMusic('y');");
  ASSERT_EQ(last.runtimeErrors.size(), 2u);
  EXPECT_NE(last.runtimeErrors[0].find("PlayMusic: obsolete DUZA function not supported."), std::string::npos);
  EXPECT_NE(last.runtimeErrors[1].find("InsertMusic: obsolete DUZA function not supported."), std::string::npos);
}

TEST_F(SoundAndLog, GammaAndBrightnessAreThisMachinesSettings) {
  toolkit::ToolkitState.Gamma = 12;
  toolkit::ToolkitState.Brightness = -5;
  // The setters run first with 3 and 7, yet the getters still return 12 and -5: a script can read
  // these settings but not change them.
  EXPECT_EQ(Value("[GetGraphicsGamma(0), GetGraphicsBrightness(0)]", "SetGraphicsGamma(3); SetGraphicsBrightness(7);"),
            "[12,-5]");
  // TearDown does not touch these two, so the test resets them itself.
  toolkit::ToolkitState.Gamma = toolkit::ToolkitState.Brightness = 0;
}

TEST_F(SoundAndLog, MissionFilesAreOnePlainName) {
  session::MissionFolders.mission_name = "Valley";
  // The three names hold a backslash, a slash and nothing at all. Each call must leave exactly one
  // error, and the script still compiles and runs on.
  for (const char* call : {"LoadColorsTXT('..\\\\x')", "CacheColorsTXT('a/b')", "LoadPNGOverride('')"}) {
    Value("0", std::string(call) + ";");
    ASSERT_EQ(last.runtimeErrors.size(), 1u) << call;
    EXPECT_NE(last.runtimeErrors[0].find("bad file name"), std::string::npos) << call;
  }
}

}  // namespace
}  // namespace duza::test
