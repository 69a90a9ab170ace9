/*
 * Tests how the two ini files turn into process-wide settings, and how registry values survive
 * being written and read back. The ini tests share a fixture that resets those globals, then write
 * files into a temporary program folder, call ReadIniSettings and look at IniSettings,
 * ProcessState and LogSwitches. The registry tests need no fixture: one writes through a tree and
 * reads through a second tree on the same key, the other takes the registry away.
 */
#include <gtest/gtest.h>

#include "foundation/engine_start.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "platform/host_paths.h"
#include "platform/registry.h"
#include "test_support///program_folder.h"

using namespace foundation;

namespace {

// The settings are globals that outlive a test, so they are reset before each one. folder_ is a
// member, so the folder exists before SetUp runs and goes away only after TearDown.
class IniSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitProcessHelpers();
    ResetIniSettings();
    LogSwitches.verboseLog = false;
    ProcessState.isEditorProgram = false;
  }
  void TearDown() override {
    ProcessState.isEditorProgram = false;
    LogSwitches.verboseLog = false;
  }
  test_support::TempProgramFolder folder_{"ini"};
};

}  // namespace

// With neither file written, the values seen are the built-in ones. A port of -1 means that none
// was given.
TEST_F(IniSettingsTest, MissingFilesKeepEveryDefault) {
  ReadIniSettings();
  EXPECT_TRUE(IniSettings.VSyncOff);
  EXPECT_EQ(IniSettings.ServerPort, -1);
  EXPECT_EQ(IniSettings.Server_AskTicksLimit, 40);
  EXPECT_TRUE(IniSettings.AlternateFullscreen);
  EXPECT_FALSE(IniSettings.esetPresent);
  EXPECT_EQ(IniSettings.MasterServerURL, ProcessState.defaultMasterServerURL);
  EXPECT_FALSE(ProcessState.defaultMasterServerURL.empty());
  EXPECT_EQ(ProcessState.iniLanguage, "");
}

// Each odd value pins one parsing rule: any non-zero number such as -5 is true, 0x10 is read as
// hexadecimal 16, quotes around a value are dropped, and the 30-character server name is cut to
// its first 20.
TEST_F(IniSettingsTest, QuelIniMainKeys) {
  folder_.Write("QUEL.INI",  // found whatever the case of the name
                "[main]\r\n"
                "Language=ger\r\n"
                "ForceFullDraw=1\r\n"
                "EnableFPSCounter=yes\r\n"  // no number: the default
                "Windowed=-5\r\n"
                "ServerName=123456789012345678901234567890\r\n"
                "ServerPort=0x10\r\n"
                "MasterServerURL=\"http://example.org/ms\"\r\n"
                "IRCHostName=irc.example.org\r\n");
  ReadIniSettings();
  EXPECT_EQ(ProcessState.iniLanguage, "ger");
  EXPECT_TRUE(IniSettings.ForceFullDraw);
  EXPECT_FALSE(IniSettings.EnableFPSCounter);
  EXPECT_TRUE(IniSettings.Windowed);
  EXPECT_TRUE(IniSettings.VSyncOff);  // no EnableVSync key: vertical sync stays off
  EXPECT_EQ(IniSettings.ServerName, "12345678901234567890");
  EXPECT_EQ(IniSettings.ServerPort, 16);
  EXPECT_EQ(IniSettings.MasterServerURL, "http://example.org/ms");
  EXPECT_EQ(IniSettings.IRCHostName, "irc.example.org");
  EXPECT_FALSE(IniSettings.esetPresent);
}

TEST_F(IniSettingsTest, LanguageMustBeThreeLetters) {
  // Two of these have the wrong length with letters only; "G/R" and "#GE" have three characters
  // but not three letters, so a check of the length alone would let them through.
  for (const char* bad : {"..\\x", "GE", "GERM", "G/R", "#GE"}) {
    folder_.Write("quel.ini", std::string("[Main]\nLanguage=") + bad + "\nEnableVSync=1\n");
    ReadIniSettings();
    EXPECT_EQ(ProcessState.iniLanguage, "") << bad;
    // VSyncOff turns false only if the file was read, which shows that the language was refused
    // and not the whole file.
    EXPECT_FALSE(IniSettings.VSyncOff);
  }
}

TEST_F(IniSettingsTest, EsetIniWhenPresent) {
  struct Case {
    const char* limit;
    int32_t expected;
  };
  // A limit of 10 is below the lowest accepted value and gives 40, 100 is taken as it stands, and
  // text that is no number gives the default of 40.
  for (const Case c : {Case{"10", 40}, Case{"100", 100}, Case{"x", 40}}) {
    // Without this reset the 100 of the second case could still be there when the third expects
    // the default.
    ResetIniSettings();
    folder_.Write("eset.ini", std::string("[Server]\nServer_AskTicksLimit=") + c.limit +
                                  "\n[General]\nLog=1\nAnimateCreditWater=1\n[OpenGL]\nSingleResolution=1\n"
                                  "[DirectDraw]\n32BitOnExit=1\nAlternateFullscreen=0\n");
    ReadIniSettings();
    EXPECT_EQ(IniSettings.Server_AskTicksLimit, c.expected) << c.limit;
    EXPECT_TRUE(IniSettings.esetPresent);
    EXPECT_TRUE(LogSwitches.verboseLog.load());
    EXPECT_TRUE(IniSettings.SingleResolution);
    EXPECT_TRUE(IniSettings.AnimateCreditWater);
    EXPECT_TRUE(IniSettings.BitOnExit32);
    EXPECT_FALSE(IniSettings.AlternateFullscreen);
  }
}

TEST_F(IniSettingsTest, EditorDropsTheGameOnlyKeys) {
  // The flag has to be set before ReadIniSettings, which decides by it whether these keys count.
  // The same two eset.ini keys are honoured in the test above, where the flag is off.
  ProcessState.isEditorProgram = true;
  folder_.Write("quel.ini", "[Main]\nIRCChannelName=#other\n");
  folder_.Write("eset.ini", "[OpenGL]\nSingleResolution=1\n[General]\nAnimateCreditWater=1\n");
  ReadIniSettings();
  EXPECT_FALSE(IniSettings.SingleResolution);
  EXPECT_FALSE(IniSettings.AnimateCreditWater);
  EXPECT_EQ(IniSettings.IRCChannelName, ProcessState.defaultIRCChannelName);
}

TEST_F(IniSettingsTest, Utf16QuelIni) {
  // The byte order mark for little-endian UTF-16; the loop then writes the low byte of each unit
  // before the high one.
  std::string bytes = "\xFF\xFE";
  // The low byte of U+010D is 0x0D, the same as a carriage return, so a reader that split lines by
  // bytes would cut the server name here.
  for (char16_t c : std::u16string(u"[Main]\r\nServerName=Ma\u010Dka\r\nServerPort=27000\r\n")) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  folder_.Write("quel.ini", bytes);
  ReadIniSettings();
  EXPECT_EQ(IniSettings.ServerPort, 27000);
  EXPECT_EQ(IniSettings.ServerName, "Ma?ka");  // no 8-bit form in the code page
}

TEST(RegTree, ValuesRoundTripThroughTheRegistryFiles) {
  test_support::TempProgramFolder folder("regtree");
  std::unique_ptr<TRegTree> tree;
  CreateRegTree(tree, u"Quelmark\\normal\\Player");
  EXPECT_EQ(tree->FullPath(), u"Software\\Vesno\\Quelmark\\normal\\Player");
  EXPECT_EQ(tree->SubPath(), u"Quelmark\\normal\\Player");
  ASSERT_TRUE(tree->IsOpen());

  const std::string longPath = "C:\\" + std::string(5000, 'p');  // far beyond 250 bytes
  tree->WriteString("CacheFolder", longPath);
  tree->WriteString("Latin", "Ma\xE8ka");
  tree->WriteWideString(u"Name", u"\u010Cesk\u00FD hr\u00E1\u010D");
  tree->WriteInteger("VolumeMusic", -400);
  tree->WriteBool("Windowed", true);
  tree->WriteString("yes", "yes");
  tree->WriteString("12x", "12x");

  std::unique_ptr<TRegTree> again;
  // The path and several value names differ in case from those written, so lookups must ignore
  // case. The first tree is still open, so its writes have to be visible without closing it.
  CreateRegTree(again, u"QUELMARK\\Normal\\player");
  EXPECT_EQ(again->ReadString("cachefolder", ""), longPath);
  EXPECT_EQ(again->ReadString("Latin", ""), "Ma\xE8ka");
  EXPECT_EQ(again->ReadWideString(u"NAME", u""), u"\u010Cesk\u00FD hr\u00E1\u010D");
  EXPECT_EQ(again->ReadInteger("VolumeMusic", 0), -400);
  // Text that only begins with a number is not an integer: "12x" gives the default 7, not 12.
  EXPECT_EQ(again->ReadInteger("12x", 7), 7);
  EXPECT_EQ(again->ReadInteger("missing", -100), -100);
  EXPECT_TRUE(again->ReadBool("Windowed", false));
  // A value that is present but holds "yes" reads as false even with a default of true; the
  // default applies to the missing name below.
  EXPECT_FALSE(again->ReadBool("yes", true));
  EXPECT_TRUE(again->ReadBool("missing", true));
  EXPECT_FALSE(again->ReadBool("missing", false));
  EXPECT_EQ(again->ReadString("missing", "dflt"), "dflt");
}

TEST(RegTree, WithoutARegistryReadsGiveDefaultsAndWritesAreLost) {
  // Nothing can create a folder under /proc, not even root, so the registry has no place to live.
  // The root is set before the tree is made and put back at the end for later tests.
  platform::SetRegistryRoot("/proc/quel_cannot_be_created");
  TRegTree tree(u"Quelmark");
  tree.WriteInteger("x", 5);
  EXPECT_EQ(tree.ReadInteger("x", 9), 9);
  platform::SetRegistryRoot("");
}
