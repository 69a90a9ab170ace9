// The two passes of the game's command line, language.dat, the join address and
// the exit watchdog.
#include "engine/engine_modules.h"
#include "game/start_options.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/settings_files.h"
#include "game/exit_watchdog.h"
#include "platform/clock.h"

namespace game {
namespace {

using Args = std::vector<std::string>;

// The last of two opposing switches wins, as "singlecore", "MULTICORE" shows. CORE takes the
// argument after it whatever that is, so in "core", "singlecore" the second word is used up as a
// bad number: the index falls back to 1 and multiCore stays true.
TEST(CommandLineFirstPass, ProcessorSwitchesInAnyCase) {
  const struct {
    Args args;
    bool multiCore;
    int32_t core;
  } cases[] = {
      {{}, true, 1},
      {{"SingleCore"}, false, 1},
      {{"singlecore", "MULTICORE"}, true, 1},
      {{"core", "3"}, true, 3},
      {{"core", "x", "singlecore"}, false, 1},  // no number: the default; the value is consumed
      {{"core", "singlecore"}, true, 1},        // the consumed value is no switch
  };
  for (const auto& c : cases) {
    // Fresh options for each row, so a switch from one row cannot leak into the next; the empty
    // row relies on this to see the defaults.
    TStartOptions o;
    ReadFirstPass(c.args, o);
    EXPECT_EQ(o.multiCore, c.multiCore) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.coreIndex, c.core) << ::testing::PrintToString(c.args);
  }
}

// The index counts from zero over the set bits only, lowest first, and the result is a mask with
// that single bit. 0b1011 has bits 0, 1 and 3 set, so index 2 skips the gap at bit 2 and gives
// 0b1000.
TEST(CommandLineFirstPass, NthCoreCountsTheSetBits) {
  EXPECT_EQ(PickNthCore(1, 0b1011u), 0b10u);
  EXPECT_EQ(PickNthCore(2, 0b1011u), 0b1000u);
  EXPECT_EQ(PickNthCore(0, 0b1000u), 0b1000u);
  // Zero means that the mask has fewer set bits than the index asks for, so a caller must check
  // for it before using the result as a mask.
  EXPECT_EQ(PickNthCore(1, 1u), 0u) << "one processor: no second one";
  // The upper end of the range: with all 32 bits set, the last index must reach the top bit, which
  // needs unsigned arithmetic.
  EXPECT_EQ(PickNthCore(31, 0xFFFFFFFFu), 0x80000000u);
}

// Every switch of the second pass, each with the field it changes.
TEST(CommandLineSecondPass, EverySwitchHasItsEffect) {
  using Check = std::function<bool(const TStartOptions&)>;
  // A row carries a predicate instead of an expected value because each switch changes a different
  // field. Many predicates also test a neighbouring field, to catch a switch that does too much.
  // In the QMLINK row the letters are dropped and the digits joined, so "ab12c3" gives 123.
  const struct {
    Args args;
    Check check;
  } cases[] = {
      {{"log"}, [](const TStartOptions& o) { return o.verboseLog; }},
      {{"TickLog"}, [](const TStartOptions& o) { return o.tickLog; }},
      {{"skip"}, [](const TStartOptions& o) { return o.skipIntro; }},
      {{"window"}, [](const TStartOptions& o) { return !o.fullScreen; }},
      {{"window", "windowfull"}, [](const TStartOptions& o) { return o.fullScreen; }},
      {{"windowex"}, [](const TStartOptions& o) { return !o.fullScreen && o.border; }},
      {{"border"}, [](const TStartOptions& o) { return o.border && o.fullScreen; }},
      {{"timedemo", "valley"}, [](const TStartOptions& o) { return o.timeDemo && o.demoName == "valley"; }},
      {{"demomenu"}, [](const TStartOptions& o) { return o.demoMenu; }},
      {{"demo800"}, [](const TStartOptions& o) { return o.demo800; }},
      {{"demo640"}, [](const TStartOptions& o) { return o.demo640; }},
      {{"devmode"}, [](const TStartOptions& o) { return o.developerMode; }},
      {{"/h"}, [](const TStartOptions& o) { return o.hostAtStart && !o.joinAtStart; }},
      {{"/J", "x", "10.0.0.5"},
       [](const TStartOptions& o) {
         // The address is the second argument after /J; the "x" between them is skipped. The text
         // has no port, so the default one is expected. FormatJoinAddress writes the address
         // without its port, which is why the port needs its own comparison.
         return o.joinAtStart && o.joinAddress.port == kDefaultJoinPort && o.joinAddress.family == 2 &&
                FormatJoinAddress(o.joinAddress) == "10.0.0.5";
       }},
      {{"/j", "skip", "10.0.0.5:30000"},  // the ignored argument is no switch
       [](const TStartOptions& o) { return o.joinAddress.port == 30000 && !o.skipIntro && o.fatalText.empty(); }},
      {{"nolisting"}, [](const TStartOptions& o) { return o.noListing; }},
      {{"QMLINK", "ab12c3"}, [](const TStartOptions& o) { return o.linkAtStart && o.linkId == 123; }},
      {{"animatecreditwater"}, [](const TStartOptions& o) { return o.animatedCreditWater; }},
      {{"cbtest"}, [](const TStartOptions& o) { return o.clanLeagueTest; }},
      {{"txtbintotxt"}, [](const TStartOptions& o) { return o.textsToText; }},
      {{"clanbaseurl", "http://league.example/a"},
       [](const TStartOptions& o) { return o.clanBaseUrl == "http://league.example/a"; }},
      {{"customres", "1280", "800"},
       [](const TStartOptions& o) { return o.customRes && o.customWidth == 1280 && o.customHeight == 800; }},
      {{"singleres", "sameres"}, [](const TStartOptions& o) { return o.sameResolution && !o.singleResolution; }},
      {{"singleres"}, [](const TStartOptions& o) { return o.singleResolution && !o.keepAspectRatio; }},
      {{"singlereskeepar"}, [](const TStartOptions& o) { return o.singleResolution && o.keepAspectRatio; }},
      {{"centerwindow"}, [](const TStartOptions& o) { return o.centerWindow; }},
      {{"limitmouse"}, [](const TStartOptions& o) { return o.limitMouse; }},
      {{"maskexceptions"}, [](const TStartOptions& o) { return o.maskExceptions; }},
      {{"forceinstlang", "ger"}, [](const TStartOptions& o) { return o.textLanguage == "GER"; }},
      {{"enablefpscounter"}, [](const TStartOptions& o) { return o.fpsCounterEnabled; }},
      {{"enablefpscounter", "disablefpscounter"}, [](const TStartOptions& o) { return !o.fpsCounterEnabled; }},
      {{"enablevsync"}, [](const TStartOptions& o) { return !o.vsyncOff; }},
      {{"enablevsync", "disablevsync"}, [](const TStartOptions& o) { return o.vsyncOff; }},
      {{"32bitonexit"}, [](const TStartOptions& o) { return o.bitOnExit32; }},
      {{"recordreplay"}, [](const TStartOptions& o) { return o.recordReplay && o.replayToPlay.empty(); }},
      // The replay's name keeps its case and is not compared as a switch.
      {{"PlayReplay", "DemoValley\\Skip"},
       [](const TStartOptions& o) { return o.replayToPlay == "DemoValley\\Skip" && !o.recordReplay; }},
      {{"playreplay", "skip"}, [](const TStartOptions& o) { return o.replayToPlay == "skip" && !o.skipIntro; }},
      // The demo name is not consumed: it is compared as a switch too.
      {{"TIMEDEMO", "SKIP"}, [](const TStartOptions& o) { return o.timeDemo && o.demoName == "SKIP" && o.skipIntro; }},
      // A consumed argument is not compared as a switch.
      {{"clanbaseurl", "window"}, [](const TStartOptions& o) { return o.fullScreen && o.clanBaseUrl == "window"; }},
      // A parameter that is no switch changes nothing; the one after it is a switch again.
      {{"nothing", "window"}, [](const TStartOptions& o) { return !o.fullScreen && o.warnings.empty(); }},
      // The engine's own switches pass through without effect.
      {{"nologs", "#GER", "NOSOUND"},
       [](const TStartOptions& o) { return o.fullScreen && o.textLanguage.empty() && o.warnings.empty(); }},
  };
  for (const auto& c : cases) {
    // SetSecondPassDefaults is deliberately not called here: the rows start from the initial
    // values of TStartOptions, so the ini settings play no part. Rows such as "border" count on
    // fullScreen being true at the start.
    TStartOptions o;
    ReadSecondPass(c.args, o);
    EXPECT_TRUE(c.check(o)) << ::testing::PrintToString(c.args);
    EXPECT_TRUE(o.fatalText.empty()) << ::testing::PrintToString(c.args);
  }
}

// Two different checks are covered: text that does not give the numbers at all, and numbers that
// were read but are zero or negative. A missing argument counts as empty text, so CUSTOMRES with
// only "800" is reported as '800 ' with the joining space still there.
TEST(CommandLineSecondPass, BadNumbersAreWarnedAboutInOneLineAndIgnored) {
  const struct {
    Args args;
    std::string warningStart;
  } cases[] = {
      {{"CUSTOMRES", "wide", "600"}, "CUSTOMRES: 'wide 600' is not a width and a height"},
      {{"CUSTOMRES", "800"}, "CUSTOMRES: '800 ' is not a width and a height"},
      {{"CUSTOMRES", "0", "600"}, "CUSTOMRES: '0 600' is no usable screen size"},
      {{"CUSTOMRES", "-800", "600"}, "CUSTOMRES: '-800 600' is no usable screen size"},
      {{"QMLINK", "abc"}, "QMLINK: 'abc' is no link number"},
      {{"QMLINK"}, "QMLINK: '' is no link number"},
      {{"QMLINK", "99999999999"}, "QMLINK: '99999999999' is no link number"},
  };
  for (const auto& c : cases) {
    TStartOptions o;
    ReadSecondPass(c.args, o);
    // This has to be an ASSERT: the lines below read warnings[0], which does not exist if the list
    // is empty.
    ASSERT_EQ(o.warnings.size(), 1u) << ::testing::PrintToString(c.args);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test; the rest of the message may vary.
    EXPECT_EQ(o.warnings[0].rfind(c.warningStart, 0), 0u) << o.warnings[0];
    EXPECT_EQ(o.warnings[0].find('\n'), std::string::npos);
    // Both flags are checked for each row, so a rejected CUSTOMRES or QMLINK must leave its
    // feature off as well as warn.
    EXPECT_FALSE(o.customRes);
    EXPECT_FALSE(o.linkAtStart);
    EXPECT_TRUE(o.fatalText.empty());
  }
}

TEST(CommandLineSecondPass, AJoinAddressThatDoesNotReadBackIsFatal) {
  const struct {
    std::string text;
    bool valid;
    // The address is filled in even when parsing fails: 256 wraps to 0 in its byte, and "10.0.5"
    // gets a zero as its fourth part. Only the return value tells whether it may be used.
    std::string dotted;
    // Only the low 16 bits of the number are kept, so 99999 becomes 99999 - 65536 = 34463, which
    // no longer matches the text.
    uint16_t port;
  } cases[] = {
      {"10.0.0.5", true, "10.0.0.5", kDefaultJoinPort},
      {"192.168.1.20:30000", true, "192.168.1.20", 30000},
      {"010.0.0.5", false, "10.0.0.5", kDefaultJoinPort},
      {"256.0.0.1", false, "0.0.0.1", kDefaultJoinPort},
      {"10.0.5", false, "10.0.5.0", kDefaultJoinPort},
      {"10.0.0.5:99999", false, "10.0.0.5", 34463},
      {"", false, "0.0.0.0", kDefaultJoinPort},
  };
  for (const auto& c : cases) {
    TJoinAddress a;
    EXPECT_EQ(ParseJoinAddress(c.text, a), c.valid) << c.text;
    EXPECT_EQ(FormatJoinAddress(a), c.dotted) << c.text;
    EXPECT_EQ(a.port, c.port) << c.text;
  }
  TStartOptions o;
  ReadSecondPass({"/J", "x", "010.0.0.5"}, o);
  // The pass reports the failure through fatalText and returns, so the caller has to look at it.
  // The message quotes the text as typed, not the parsed form.
  EXPECT_EQ(o.fatalText, "010.0.0.5 is not valid IP address");
  // "test" takes the first line of test.txt instead.
  TStartOptions t;
  // The third argument supplies the line, so the test needs no real file. The line goes through
  // the same parsing as a typed address, port included.
  ReadSecondPass({"/J", "x", "test"}, t, [] { return std::string("10.1.2.3:4000"); });
  EXPECT_TRUE(t.fatalText.empty());
  EXPECT_EQ(FormatJoinAddress(t.joinAddress), "10.1.2.3");
  EXPECT_EQ(t.joinAddress.port, 4000);
}

// The order matters: defaults first, then the switches, then the corrections. The defaults
// overwrite fields, so calling them later would wipe out what the switches had set; the
// corrections need the final window state.
TEST(CommandLineSecondPass, DefaultsComeFromTheIniFilesAndCorrectionsFollow) {
  engine::ResetEngineParts({"settings"});
  foundation::IniSettings.Windowed = true;
  foundation::IniSettings.SingleResolution = true;
  foundation::IniSettings.Skip = true;
  TStartOptions o;
  // Set to true beforehand to prove that the defaults assign these fields instead of leaving them
  // as they were.
  o.hostAtStart = o.demoMenu = true;  // cleared by the defaults
  SetSecondPassDefaults(o);
  EXPECT_FALSE(o.fullScreen);
  EXPECT_TRUE(o.skipIntro);
  EXPECT_FALSE(o.hostAtStart);
  EXPECT_FALSE(o.demoMenu);
  ApplyCorrections(o);
  EXPECT_FALSE(o.singleResolution) << "a window has no single resolution";

  // WINDOW SINGLERES: single resolution ends up off.
  engine::ResetEngineParts({"settings"});
  // The settings were reset just above because Windowed and SingleResolution from the first part
  // would otherwise decide the outcome here.
  TStartOptions w;
  SetSecondPassDefaults(w);
  ReadSecondPass({"WINDOW", "SINGLERES"}, w);
  // The pass itself records both switches and does not settle the conflict between them; that is
  // left to ApplyCorrections.
  EXPECT_TRUE(w.singleResolution);
  ApplyCorrections(w);
  EXPECT_FALSE(w.singleResolution);
  // The counterpart without WINDOW: a full screen keeps its single resolution, so the correction
  // depends on the window and not on the switch.
  TStartOptions f;
  SetSecondPassDefaults(f);
  ReadSecondPass({"SINGLERES"}, f);
  ApplyCorrections(f);
  EXPECT_TRUE(f.singleResolution);
}

// White space is trimmed at both ends, the length must then be exactly three, and the result is in
// upper case. Inner characters are not checked, so "G R" passes. "ger\r\nfra" is 3 + 2 + 3 = 8
// characters long and gives nothing; the first line is not taken by itself.
TEST(LanguageDat, OnlyAThreeLetterTextNamesTheLanguage) {
  const struct {
    std::string text;
    std::string language;
  } cases[] = {
      {"ger", "GER"}, {"  Fra\r\n", "FRA"}, {"\r\nrus\r\n\r\n", "RUS"}, {"", ""},
      {"GE", ""},     {"GERM", ""},         {"G R", "G R"},             {"ger\r\nfra", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromDat(c.text), c.language) << c.text;
}

// Waits (on the real clock, up to a generous bound) until the watchdog timed out.
bool WaitForTimeOut(const TAutoShutdown& watchdog) {
  // The bound uses the steady clock because the manual one moves only when the test advances it;
  // without a bound, a watchdog that never fires would hang the test.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!watchdog.TimedOut() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  // Asked once more, so a time-out that arrives just as the bound runs out still counts.
  return watchdog.TimedOut();
}

// The watchdog counts the hand-driven tick: the time-out comes at five seconds
// of it, never before.
TEST(ExitWatchdog, AHungShutdownIsEndedAfterFiveSeconds) {
  // The manual clock must be running before the watchdog is created, so that its five seconds
  // count from tick 1000.
  platform::StartManualClock(1000);
  {
    // The enclosing block destroys the watchdog before the manual clock is stopped, so it never
    // outlives the clock it counts by.
    TAutoShutdown watchdog(false);
    // One millisecond short of the limit: 1000 + 4999 = 5999. The next step reaches 6000, which
    // pins the boundary to the exact tick.
    platform::AdvanceManualClock(kShutdownMilliseconds - 1);
    EXPECT_FALSE(watchdog.TimedOut()) << "the tick has not reached five seconds";
    platform::AdvanceManualClock(1);
    // The time-out need not be visible as soon as the clock has been advanced, so the test waits
    // for it. The report is read only afterwards, since it stays empty without a time-out.
    ASSERT_TRUE(WaitForTimeOut(watchdog));
    EXPECT_EQ(watchdog.Report().rfind("AutoShutdown: Quelmark has taken too long to shutdown. ", 0), 0u);
  }
  platform::StopManualClock();
  // The text is built directly with a known thread name, so the whole sentence can be compared;
  // the live report above is checked only up to the name.
  EXPECT_EQ(AutoShutdownReportText("main"),
            "AutoShutdown: Quelmark has taken too long to shutdown. Last thread was main");
}

TEST(ExitWatchdog, AShutdownThatEndsInTimeStopsItSilently) {
  platform::StartManualClock(1000);
  TAutoShutdown watchdog(false);
  platform::AdvanceManualClock(kShutdownMilliseconds - 1);
  // Stop comes one millisecond before the limit. The clock then reaches the full five seconds, so
  // the checks below would catch a watchdog that still counts after Stop.
  watchdog.Stop();
  platform::AdvanceManualClock(1);
  EXPECT_FALSE(watchdog.TimedOut());
  EXPECT_TRUE(watchdog.Report().empty());
  platform::StopManualClock();
}

}  // namespace
}  // namespace game
