/*
 * Covers the small process-wide helpers: real numbers as text, start-up values, the text
 * scrambler, the owner-checked mutex, folder deletion and the text hook. ProcessState, DataChain,
 * MultiDef and FoundationHooks are globals, so what a test writes there outlasts it unless it is
 * put back. The mutex tests run a second thread and join it at once, which gives each check a
 * fixed order.
 */
#include "foundation/process_helpers.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "foundation/multi_def.h"
#include "foundation/tmutex.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"
#include "foundation/archive/data_chain.h"
#include "foundation/foundation_hooks.h"

using namespace foundation;
namespace fs = std::filesystem;

TEST(FloatText, WritesAGeneralFormThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  };
  // Texts keep at most 15 significant digits, which is why 0.1 + 0.2 gives 0.3. Plain notation
  // reaches down to 0.0001 and up to 1e14; beyond that the exponent form takes over.
  const Case cases[] = {
      {2, "2.0"},
      {2.5, "2.5"},
      {-3.25, "-3.25"},
      {0, "0.0"},
      {0.1, "0.1"},
      {1e10, "10000000000.0"},
      {1e14, "100000000000000.0"},
      {1e15, "1.0E15"},  // the exponent form keeps its point before the exponent
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {0.00001, "1.0E-5"},
      {-2.5e-7, "-2.5E-7"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.1 + 0.2, "0.3"},
  };
  for (const Case& c : cases) {
    const std::string text = FloatToStrDot(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    const double back = StrToFloatDot(text);
    // The allowed error grows with the value because digits past the fifteenth are lost; for 0 it
    // is zero, so that case must read back exactly.
    EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-14) << text;
  }
  EXPECT_EQ(FloatToStrDot(HUGE_VAL), "INF");
  EXPECT_TRUE(std::isinf(StrToFloatDot(FloatToStrDot(-HUGE_VAL))));
  EXPECT_TRUE(std::isnan(StrToFloatDot(FloatToStrDot(std::nan("")))));
}

TEST(FloatText, ReadsDecimalRealsOnly) {
  EXPECT_EQ(StrToFloatDot("  1.5  "), 1.5);
  EXPECT_EQ(StrToFloatDot("+2"), 2.0);
  EXPECT_EQ(StrToFloatDot("1e+3"), 1000.0);
  EXPECT_EQ(StrToFloatDot(".5"), 0.5);
  EXPECT_EQ(StrToFloatDot("-7."), -7.0);
  // 1e400 is well formed but too large for a double, and 0x10 is refused here although TryStrToInt
  // accepts it.
  for (const char* bad : {"", " ", "abc", "1,5", "1.2.3", "1e", "e5", ".", "--1", "1e400", "0x10"}) {
    try {
      StrToFloatDot(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid floating point value");
    }
  }
}

TEST(FloatText, VersionToFloat) {
  EXPECT_EQ(VersionToFloat(""), 0.0);
  EXPECT_DOUBLE_EQ(VersionToFloat("1.09"), 1.09);
  // After the first point, a character that is no digit is replaced by its decimal code: a is 97,
  // so 1.1a reads as 1.197. A second point becomes 46, and a blank followed by b becomes 32 and
  // 98.
  EXPECT_DOUBLE_EQ(VersionToFloat("1.1a"), 1.197);
  EXPECT_DOUBLE_EQ(VersionToFloat("2.0.1"), 2.0461);
  EXPECT_DOUBLE_EQ(VersionToFloat("1.10 b"), 1.103298);
  EXPECT_THROW(VersionToFloat("."), EConvertError);
}

TEST(WideTrim, DropsBlanksAndControls) {
  EXPECT_EQ(TrimWide(u" \t\r\n "), u"");
  EXPECT_EQ(TrimWide(u"x y"), u"x y");
  EXPECT_EQ(TrimWide(u"\x01 \u010C\u0161 \x1F"), u"\u010C\u0161");
  EXPECT_EQ(TrimLeftWide(u"  a "), u"a ");
  EXPECT_EQ(TrimRightWide(u"  a "), u"  a");
}

TEST(ProcessValues, ModuleInitialisationSetsThem) {
  // These values are set on purpose before the call, so the checks below show that
  // InitProcessHelpers resets them and does not merely find them empty.
  DataChain.modActive = true;
  DataChain.modName = "Mod";
  DataChain.modVersionNumber = 2;
  MultiDef.playerCount = 3;
  InitProcessHelpers();
  EXPECT_EQ(ProcessState.versionText, GetFileVersionText() + "_OGL");
  EXPECT_EQ(ProcessState.versionText2, ProcessState.versionText);
  EXPECT_EQ(ProcessState.versionOGL, ProcessState.versionText);
  EXPECT_TRUE(ProcessState.ModCBMode);
  EXPECT_FALSE(DataChain.modActive);
  EXPECT_EQ(DataChain.modName, "");
  EXPECT_EQ(DataChain.modVersionNumber, 0.0);
  EXPECT_EQ(MultiDef.playerCount, 0);
  EXPECT_EQ(MultiDef.Colors[3].members[0], -1);
  EXPECT_FALSE(ProcessState.applicationTitle.empty());
  // The service defaults come back from their scrambled form.
  EXPECT_EQ(ProcessState.defaultIRCChannelName, "#quel");
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(ProcessState.defaultMasterServerURL.rfind("http://", 0), 0u);
  EXPECT_NE(ProcessState.defaultMasterServerHosts[0], ProcessState.defaultMasterServerHosts[1]);
}

TEST(Unscrambler, KeysShiftPrintableCharactersOnly) {
  TENDE e;
  e.AddKey("key", 7);
  e.AddKey("", 200);
  const std::string plain = "http://x.invalid/~a b\tc\n\xE8";
  const std::string scrambled = e.Scramble(plain);
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(e.Unscramble(scrambled), plain);
  for (size_t i = 0; i < plain.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(plain[i]);
    // Characters outside 32 to 126 pass unchanged, and shifted ones stay inside that range, so
    // scrambling never produces a control character from a printable one.
    if (c < 32 || c > 126) EXPECT_EQ(scrambled[i], plain[i]);
    else EXPECT_TRUE(scrambled[i] >= 32 && scrambled[i] <= 126);
  }
  TENDE none;
  EXPECT_EQ(none.Unscramble("abc"), "abc");
}

TEST(Integers, SmallHelpers) {
  EXPECT_EQ(imin3(3, -1, 2), -1);
  EXPECT_EQ(imax3(3, -1, 2), 3);
  EXPECT_EQ(MinOf(4, 5), 4);
  EXPECT_EQ(ClearBits(0x1234FF, 0x0F0F), 0x1234F0);  // only the lowest byte of the mask counts
  EXPECT_FALSE(ByteToBool(0));
  EXPECT_TRUE(ByteToBool(200));
}

TEST(TMutexTest, ReentrantForItsOwnerAndChecked) {
  // Entered answers for the calling thread alone, and the mutex counts its owner's entries: two
  // Enter calls need two Leave calls, and a third Leave throws.
  TMutex m;
  m.Enter();
  m.Enter();
  EXPECT_TRUE(m.Entered());
  bool otherSawIt = true;
  std::thread([&] {
    otherSawIt = m.Entered();
    // A thread that did not enter may not leave.
    EXPECT_THROW(m.Leave(), EAssertionFailed);
  }).join();
  EXPECT_FALSE(otherSawIt);
  m.Leave();
  m.Leave();
  EXPECT_FALSE(m.Entered());
  try {
    m.Leave();
    FAIL() << "Leave without Enter";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.unit(), "PMultiDatStr");
  }
  // Another thread can take it now.
  std::thread([&] {
    // This would block forever if the owner's count had not returned to zero.
    m.Enter();
    m.Leave();
  }).join();
}

TEST(TMutexTest, TheLockLeavesAlsoWhenAnExceptionLeavesTheScope) {
  TMutex m;
  try {
    TMutexLock outer(m);
    TMutexLock inner(m);  // re-entrant for its owner
    EXPECT_TRUE(m.Entered());
    // Unwinding destroys inner and then outer, so both entries are given back before the handler
    // runs.
    throw EConvertError("drawing failed");
  } catch (const EConvertError&) {
  }
  EXPECT_FALSE(m.Entered());
  bool taken = false;
  std::thread([&] {
    TMutexLock lock(m);
    taken = m.Entered();
  }).join();
  EXPECT_TRUE(taken);
}

TEST(Folders, DeleteFolderTreeAndFiles) {
  test_support::TempProgramFolder folder("folders");
  const fs::path saves = folder.Program() / "UserProfiles" / "normal" / "Player" / "GameSaves";
  folder.Write("UserProfiles/normal/Player/GameSaves/s1/a.qmp", "a");
  folder.Write("UserProfiles/normal/Player/GameSaves/s1/deep/b.txt", "b");
  folder.Write("UserProfiles/normal/Player/GameSaves/top.txt", "t");
  folder.Write("outside/keep.txt", "k");
  // The link sits inside the tree to be deleted and points outside it, so following it would
  // remove keep.txt.
  fs::create_directory_symlink(folder.Program() / "outside", saves / "s1" / "link");

  // The letter case differs from the folders on disk on purpose: engine paths must find them all
  // the same.
  const std::string engineSaves = platform::HostToEngine(folder.Program().string()) +
                                  "\\userprofiles\\NORMAL\\player\\gamesaves";
  // Only files directly in the folder go; s1 and its contents stay. It runs before
  // DeleteFolderTree, which removes the folder itself as well.
  DeleteFolderFiles(engineSaves);
  EXPECT_FALSE(fs::exists(saves / "top.txt"));
  EXPECT_TRUE(fs::exists(saves / "s1" / "a.qmp"));
  DeleteFolderTree(engineSaves);
  EXPECT_FALSE(fs::exists(saves));
  EXPECT_TRUE(fs::exists(folder.Program() / "outside" / "keep.txt"));  // the link was not followed
}

TEST(TextHook, CallsTheListenerWhenOneIsSet) {
  std::string heard;
  CallTextHook("nobody listens");
  FoundationHooks.text = [&](std::string_view t) { heard = std::string(t); };
  CallTextHook("chat line");
  // The listener holds a reference to the local heard, while the hook is global, so it must be
  // emptied before this test returns.
  FoundationHooks.text = nullptr;
  CallTextHook("again nobody");
  EXPECT_EQ(heard, "chat line");
}
