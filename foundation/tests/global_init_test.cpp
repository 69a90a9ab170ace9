// The engine start-up end to end on temporary program folders made with the
// project's writers: archives, patches, community maps, mods, languages, the
// editor's loose files, the profile, the fatal stops and the heap status text.
#include <gtest/gtest.h>

#include <zlib.h>

#include <regex>

#include "foundation/archive/pak_module.h"
#include "foundation/startup/build_commands.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/archive/language_setup.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "foundation/tests/startup_fixture.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/qm_font_file.h"
#include "foundation/text/texts_bin_writer.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "foundation/process_helpers.h"
#include "graphics/opengl/game_window.h"
#include "foundation/foundation_hooks.h"

using namespace foundation;
using test_support::Bytes;
using test_support::TextsBin;

namespace {

// "<nil>" marks a file no pak could supply, as opposed to an empty one.
std::string PakText(const PakBuffer& data) { return data ? std::string(data->begin(), data->end()) : "<nil>"; }

std::vector<std::string> LinkedNames(const TPak* pak) {
  std::vector<std::string> names;
  for (const auto& [name, count] : pak->linkedNames) names.push_back(name);
  return names;
}

// Adds a ready-made mod to the start-up fixture. Files are written below "s" first, then packed,
// and the start-up runs last, since it opens the archives it finds at that moment.
class GlobalInitTest : public startup_test::StartupTest {
 protected:
  void TearDown() override {
    // The first test installs lambdas here that refer to its local variables, so these hooks must
    // be emptied before anything can call them again.
    FoundationHooks.init_dialog_buttons = nullptr;
    FoundationHooks.sound_setup_paks = nullptr;
    StartupTest::TearDown();
  }

  // A mod m1 with its ini, mod.qmp (official), an extra archive, sound.qmp and
  // loose files in its folder.
  void MakeMod() {
    platform::CreateFolders(Path("mods\\m1"));
    Write("mods\\m1.ini", "[Main]\r\nMod=Test mod\r\nMod_Ver=2\r\n");
    Write("s\\mod\\Data\\x.txt", "mod x");
    // Text 419 supplies the default profile name, so this one override lets a test see that the
    // mod's texts are loaded before the profile is chosen.
    Write("s\\mod\\Texts\\LangENG.wri", BuildUtf16File(u"419=Modder"));
    ASSERT_TRUE(BuildArchive("mods\\m1\\mod", "s\\mod", true).ok);
    Write("s\\extra\\Data\\y.txt", "extra y");
    ASSERT_TRUE(BuildArchive("mods\\m1\\extra", "s\\extra").ok);
    Write("s\\sound\\Data\\z.txt", "sound z");
    ASSERT_TRUE(BuildArchive("mods\\m1\\sound", "s\\sound").ok);
    // The folder has its own copy of a file that mod.qmp holds too. The game is expected to read
    // the archive's and the editor this one.
    Write("mods\\m1\\Data\\x.txt", "mod folder x");
    Write("mods\\m1\\allowlist.txt", "alpha\r\nbeta\r\n");
  }
};

TEST_F(GlobalInitTest, GameStartsOnAGoodFolder) {
  MakeGoodFolder();
  Write("quel.ini", "[Main]\r\nServerPort=1234\r\n");
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::string> steps;
  // The module initialisations install their own steps; these record the order.
  InitModules({});
  FoundationHooks.create_ui_fonts = [&] { steps.push_back("fonts"); };
  FoundationHooks.init_dialog_buttons = [&] { steps.push_back("dialogs"); };
  // The init-capture copies the hook's old value before the assignment replaces it. The wrapper
  // can therefore note the step and still run the real interface start without calling itself.
  FoundationHooks.start_user_interface = [&, interface = FoundationHooks.start_user_interface] {
    steps.push_back("interface");
    interface();
  };
  FoundationHooks.sound_setup_paks = [&] { steps.push_back("sound"); };
  GlobalInit();

  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(IniSettings.ServerPort, 1234);
  ASSERT_TRUE(DataChain.facePak && DataChain.gamePak);
  EXPECT_EQ(DataChain.gamePak->label, "GamePak");
  // No patch archives exist in the plain folder, so data5 is the only link.
  EXPECT_EQ(LinkedNames(DataChain.gamePak.get()), std::vector<std::string>{"data5"});
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "data5 x");  // data5 overrides Data1
  EXPECT_EQ(PakText(DataLoadFile("Data\\only1.txt")), "only in Data1");
  EXPECT_TRUE(FaceFileExists("Faces\\faces.txt"));
  EXPECT_FALSE(DataChain.modActive);
  EXPECT_EQ(DataChain.modPak, nullptr);
  EXPECT_EQ(DataChain.communityMapPak, nullptr);
  EXPECT_EQ(GetText(10), u"Data one");
  EXPECT_EQ(GameTables.CurrentProfile, u"Commander");
  // On a first start the default name, text 419, is not just used but also written to the
  // registry.
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"normal\\profile", u""), u"Commander");
  ASSERT_TRUE(RegistryTrees.EditorRegTree);
  EXPECT_EQ(RegistryTrees.EditorRegTree->FullPath(), u"Software\\Vesno\\Editor");
  EXPECT_EQ(steps, (std::vector<std::string>{"fonts", "dialogs", "interface", "sound"}));
  EXPECT_TRUE(FoundationHooks.archive_missing);  // the interface's prompt from now on
  EXPECT_EQ(DataChain.dataRoot, DataChain.gameFolder);
  EXPECT_EQ(DataChain.gameFolder, folder_);
  EXPECT_EQ(ProcessState.userProfilesFolder, folder_ + "UserProfiles\\");
  EXPECT_EQ(ProcessState.videosFolder, "Videos\\");
  EXPECT_TRUE(ProcessState.TMObject);
  EXPECT_TRUE(platform::FolderExists(Path("CommunityMaps")));

  // The module finalisation closes every pak.
  engine::EngineModuleDone();
  // The modules were closed by hand just above, so the fixture's flag has to say so too.
  modulesStarted_ = false;
  EXPECT_EQ(DataChain.gamePak, nullptr);
  EXPECT_TRUE(PakRegistryItems().empty());
}

TEST_F(GlobalInitTest, InterfaceFontsLoadAtStartUp) {
  QMFontData font;
  font.compressed = true;
  font.value2 = 13;
  // The glyph is 5 wide and 2 high, and its 10 bytes fill exactly that area.
  font.glyphs.push_back({u'a', 5, 2, u'a', std::vector<uint8_t>(10, 255), false});
  // Written before MakeGoodFolder, so that the font is in the source folder when Data1 is packed.
  Write("s\\data1\\Fonts\\tahoma_bold_10", WriteQMFont(font));
  MakeGoodFolder();
  Start({});
  ASSERT_TRUE(graphics::DisplayState.UIFonts[0]);
  EXPECT_EQ(graphics::DisplayState.UIFonts[0]->FileName(), "fonts\\tahoma_bold_10");
  EXPECT_EQ(graphics::DisplayState.UIFonts[0]->HeaderValue2(), 13);
  EXPECT_EQ(graphics::DisplayState.UIFonts[0]->GlyphOf(u'a').width, 5);
  ASSERT_TRUE(graphics::DisplayState.UIFonts[4]) << "a missing font file gives an empty font";
  EXPECT_EQ(graphics::DisplayState.UIFonts[4]->HeaderValue2(), 0);
  // Fonts without a file still get an object in UIFonts but no entry in the list, so the list has
  // one element.
  ASSERT_EQ(graphics::DisplayState.UIFontList.size(), 1u);
  EXPECT_TRUE(SameText(graphics::DisplayState.UIFontList[0].name, "tahoma_bold_10"));
}

TEST_F(GlobalInitTest, StoredProfileIsTakenUnlessItIsNoPlainName) {
  MakeGoodFolder();
  for (const auto& [stored, expected] : std::vector<std::pair<std::u16string, std::u16string>>{
           {u"Veteran", u"Veteran"}, {u"..", u"Commander"}, {u"a\\b", u"Commander"}}) {
    InitModules({});
    // The registry tree exists once the modules are initialised, and GlobalInit reads the profile
    // from it. The stored name must therefore be written between the two calls.
    RegistryTrees.MainRegTree->WriteWideString(u"normal\\profile", stored);
    GlobalInit();
    EXPECT_EQ(GameTables.CurrentProfile, expected);
    // A refused name is also replaced in the registry, so the next start does not meet it again.
    // For "..", both the current profile and the stored one end up as Commander.
    EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"normal\\profile", u""), expected);
    engine::EngineModuleDone();
    modulesStarted_ = false;
  }
}

TEST_F(GlobalInitTest, MissingData5IsAskedAboutAndStartUpGoesOn) {
  MakeGoodFolder();
  // Deleted after the folder was built, so data5 alone is missing while Data1, Data2 and Data3 are
  // in place.
  platform::DeleteFile(Path("Disk2\\data5.QMP"));
  platform::ScriptedMessageBoxes boxes;
  Start({});
  // Asked by the data chain, then, through the interface's handler installed
  // meanwhile, by the main thread's and the sound thread's sound archive sets,
  // which link data5 too.
  ASSERT_EQ(boxes.Shown().size(), 3u);
  // The first box differs from the later two because the interface's own prompt was not yet
  // installed when the data chain asked.
  EXPECT_EQ(boxes.Shown()[0].caption, "QMP Error");
  EXPECT_EQ(boxes.Shown()[0].text, "Error: Unable to find QMP data5");
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(boxes.Shown()[i].caption, "Information");
    EXPECT_EQ(boxes.Shown()[i].text, "Archive missing");
  }
  // With data5 gone, the copy in Data1 that it normally hides is read.
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "data1 x");
  EXPECT_EQ(GameTables.CurrentProfile, u"Commander");
}

TEST_F(GlobalInitTest, GameModWithItsExtraArchives) {
  MakeGoodFolder();
  MakeMod();
  platform::ScriptedMessageBoxes boxes;
  Start({"mod", "m1"});
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_TRUE(DataChain.modActive && DataChain.modPak);
  EXPECT_TRUE(DataChain.modPak->isArchive);  // the game takes mod.qmp, not the folder
  EXPECT_TRUE(DataChain.officialMod);
  // The expected checksum is worked out with zlib over the raw file, independently of the engine's
  // own routine.
  const Bytes modFile = Read("mods\\m1\\mod.QMP");
  EXPECT_EQ(DataChain.modArchiveChecksum, crc32(0, modFile.data(), static_cast<uInt>(modFile.size())));
  EXPECT_EQ(DataChain.extraModArchives, std::vector<std::string>{"mods\\m1\\extra"});
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "mod x");
  EXPECT_EQ(PakText(DataLoadFile("Data\\y.txt")), "extra y");
  EXPECT_FALSE(DataFileExists("Data\\z.txt", false));  // sound.qmp is no extra archive
  ASSERT_TRUE(DataChain.allowList);
  // The list is a loose file in the mod folder, and it is found even though the mod pak itself is
  // the archive.
  EXPECT_EQ(*DataChain.allowList, (NameList{"alpha", "beta"}));
  // The mod's English override renames the default profile, kept per mod.
  EXPECT_EQ(GetText(419), u"Modder");
  EXPECT_EQ(GameTables.CurrentProfile, u"Modder");
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"m1\\profile", u""), u"Modder");
  EXPECT_EQ(DataChain.editorPak, nullptr);
}

TEST_F(GlobalInitTest, EditorModReadsTheModFolderThenTheLooseFiles) {
  MakeGoodFolder();
  MakeMod();
  Write("Data\\x.txt", "loose x");
  Write("Data\\only1.txt", "loose only1");
  // The same mod as in the game test, started as the editor: mod.qmp is ignored in favour of the
  // folder, so there is no archive to sum and the checksum is 0.
  Start({"mod", "m1"}, true);
  ASSERT_TRUE(DataChain.modPak && DataChain.editorPak);
  EXPECT_FALSE(DataChain.modPak->isArchive);
  EXPECT_EQ(DataChain.modArchiveChecksum, 0u);
  EXPECT_TRUE(DataChain.editorPakActive);
  EXPECT_EQ(DataChain.editorPak->label, "EditorPak");
  // Copies of x.txt exist in the mod folder, in mod.qmp, loose beside the program and in the game
  // archives. The mod folder's is the one that must win.
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "mod folder x");
  EXPECT_EQ(PakText(DataLoadFile("Data\\y.txt")), "extra y");
  // The mod has no only1.txt, so the search moves on to the loose files, which still come before
  // Data1.
  EXPECT_EQ(PakText(DataLoadFile("Data\\only1.txt")), "loose only1");
}

TEST_F(GlobalInitTest, EditorLooseFilesOverrideData1) {
  MakeGoodFolder();
  Write("Data\\only1.txt", "loose only1");
  Start({}, true);
  ASSERT_TRUE(DataChain.modActive && DataChain.modPak);
  // The program folder sits in modPak although no mod was named, and it carries the label
  // "GamePak". Code that tests modActive in the editor therefore cannot conclude that a mod was
  // given.
  EXPECT_EQ(DataChain.modPak->label, "GamePak");
  EXPECT_FALSE(DataChain.modPak->isArchive);
  EXPECT_EQ(DataChain.modPak->sourceFolder, folder_);
  EXPECT_EQ(DataChain.editorPak, nullptr);
  EXPECT_EQ(PakText(DataLoadFile("Data\\only1.txt")), "loose only1");
  EXPECT_TRUE(DataFileExists("data\\ONLY1.txt", false));
  std::string full;
  DataFullPath("Data\\only1.txt", full);
  EXPECT_EQ(full, folder_ + "Data\\only1.txt");
  // What the loose files lack still comes from the archives.
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "data5 x");
  // The profile was chosen before the editor's folder joined the chain.
  EXPECT_EQ(RegistryTrees.MainRegTree->ReadWideString(u"normal\\profile", u""), u"Commander");
}

TEST_F(GlobalInitTest, PatchesNeedTheOfficialFlag) {
  MakeGoodFolder();
  // patch: official; patch1: not; patch2: missing; patch3: official.
  for (const auto& [name, official] : std::vector<std::pair<std::string, bool>>{
           {"patch", true}, {"patch1", false}, {"patch3", true}}) {
    Write("s\\" + name + "\\Data\\x.txt", name);
    // Each patch has the shared x.txt, which shows the order, and a file of its own, which shows
    // whether it was linked at all.
    Write("s\\" + name + "\\Data\\" + name + ".txt", name);
    ASSERT_TRUE(BuildArchive(name, "s\\" + name, official).ok);
  }
  Start({});
  // The missing patch2 neither stops the start-up nor ends the search: patch3 after it is still
  // linked.
  EXPECT_EQ(LinkedNames(DataChain.gamePak.get()), (std::vector<std::string>{"data5", "patch", "patch3"}));
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "patch3");
  EXPECT_EQ(PakText(DataLoadFile("Data\\patch.txt")), "patch");
  EXPECT_FALSE(DataFileExists("Data\\patch1.txt", false));
}

TEST_F(GlobalInitTest, CommunityMapsJoinTheChain) {
  MakeGoodFolder();
  platform::CreateFolders(Path("CommunityMaps"));
  for (const std::string map : {"beta", "Alpha"}) {
    Write("s\\" + map + "\\Missions\\" + map + "\\map.txt", map + " map");
    // A file outside Missions, in both maps, to show the difference between the map that is opened
    // and the one that is linked.
    Write("s\\" + map + "\\Data\\x.txt", map + " x");
    ASSERT_TRUE(BuildArchive("CommunityMaps\\" + map, "s\\" + map).ok);
  }
  Start({});
  ASSERT_TRUE(DataChain.communityMapPak);
  // Alpha comes first in the listing although it was built second, so the order of creation plays
  // no part.
  EXPECT_EQ(ExtractFileName(DataChain.communityMapPak->archivePath), "Alpha.QMP");
  EXPECT_EQ(LinkedNames(DataChain.communityMapPak.get()), std::vector<std::string>{"CommunityMaps\\beta"});
  EXPECT_EQ(PakText(DataLoadFile("Missions\\beta\\map.txt")), "beta map");
  // The first map is the pak itself and serves everything; the linked ones only
  // their missions, ground pictures and loading images.
  EXPECT_EQ(PakText(DataLoadFile("Data\\x.txt")), "Alpha x");
}

TEST_F(GlobalInitTest, SecondLanguageTextsAndOverrides) {
  MakeGoodFolder();
  // No switch and no ini names a language here; the German texts inside the data are what make the
  // start-up choose German.
  Write("s\\german\\Texts\\#GER\\Texts.bin", TextsBin({{419, u"Kommandant"}, {996, u"Stein"}, {997, u"stein"}}));
  Write("s\\german\\Texts\\#GER\\LangGER.wri", BuildUtf16File(u"12=Zw\u00f6lf"));
  // Text 12 is also in the German override and 13 is not. One file thus shows both which override
  // wins and that the English one fills the gaps.
  Write("s\\german\\Texts\\LangENG.wri", BuildUtf16File(u"13=Thirteen 12=Twelve"));
  // Packed with the official flag, without which the patch and its texts would not be linked.
  ASSERT_TRUE(BuildArchive("patch", "s\\german", true).ok);
  Start({});
  EXPECT_EQ(ProcessState.langFolder, "#GER");
  EXPECT_EQ(ProcessState.langFolder2, "#GER");
  EXPECT_EQ(ProcessState.mediaLangSuffix, ".GER\\");
  EXPECT_EQ(ProcessState.videosFolder, "Videos.GER\\");
  EXPECT_EQ(GetText(419), u"Kommandant");
  EXPECT_EQ(GetText(12), u"Zw\u00f6lf");  // the language's override comes first
  EXPECT_EQ(GetText(13), u"Thirteen");    // then English's
  EXPECT_EQ(LanguageTexts.langTable.count, 1);
  EXPECT_EQ(LanguageTexts.langTableGame.count, 1);
  // The counts show that the override files are kept apart: one entry from the German file and two
  // from the English, although text 12 is in both.
  EXPECT_EQ(LanguageTexts.langTableEng.count, 2);
  EXPECT_EQ(GameTables.CurrentProfile, u"Kommandant");
}

TEST_F(GlobalInitTest, IniLanguageWithOnlyFrenchTextsPresent) {
  MakeGoodFolder();
  Write("quel.ini", "[Main]\r\nLanguage=GER\r\n");
  Write("s\\french\\Texts\\#FRA\\Texts.bin", TextsBin({{419, u"Commandant"}}));
  ASSERT_TRUE(BuildArchive("patch", "s\\french", true).ok);
  Start({});
  // The language from the ini stays the primary one even though the data has nothing for it. The
  // French found there becomes the secondary one and supplies the texts.
  EXPECT_EQ(ProcessState.langFolder, "#GER");
  EXPECT_EQ(ProcessState.mediaLangSuffix, ".GER\\");
  EXPECT_EQ(ProcessState.langFolder2, "#FRA");
  EXPECT_EQ(ProcessState.mediaLangSuffix2, ".FRA\\");
  EXPECT_EQ(ProcessState.forcedLanguage, "GER");
  EXPECT_FALSE(ProcessState.isJapanese);
  // No German texts: the secondary language's are read.
  EXPECT_EQ(GetText(419), u"Commandant");
}

TEST_F(GlobalInitTest, MissingArchivesStopWithFileNotFound) {
  const std::string data1 = Path("Data1.QMP");
  const std::string data2 = Path("Data2.QMP");
  const std::string data3 = Path("Data3.QMP");
  // Each case removes archives and expects the first one missing in the message.
  for (const auto& [remove, missing] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{data3}, data3}, {{data1}, data1}, {{data1, data3}, data3}, {{data2}, data2}}) {
    // Built anew in every round, which brings back the archives that the round before removed.
    MakeGoodFolder();
    for (const std::string& file : remove) platform::DeleteFile(file);
    // The start-up ends the process, so gtest runs it in a child and compares the exit code and
    // the error output there. PrintedBoxes makes the box text part of that output, and the path is
    // escaped because it is matched as a regular expression.
    EXPECT_EXIT(
        {
          test_support::PrintedBoxes boxes;
          Start({});
        },
        ::testing::ExitedWithCode(1), "File not found: " + test_support::RegexLiteral(platform::ShownPath(missing)));
  }
}

}  // namespace

namespace {

// The language set-up on its own: no archive is open, so the data holds no texts.
class LanguageSetup : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngineParts({"language folders"}); }
  void TearDown() override {
    engine::ResetEngineParts({"language folders"});
    // The ini language and the command line are inputs to the set-up, so they are cleared as well
    // or they would steer the next test.
    ProcessState.iniLanguage.clear();
    SetCommandLineArgs({});
  }
};

TEST_F(LanguageSetup, SwitchesForcedAndIniLanguages) {
  struct Case {
    std::vector<std::string> args;
    std::string forced, ini;
    std::string folder, folder2, suffix, suffix2;
    bool japanese;
  };
  // A switch sets the primary folder alone, as "#SPA" with the ini language POL shows: folder2
  // stays empty. A forced or ini language given alone fills both folders. With forced ITA and ini
  // "ger", the ini language takes the primary place and the forced one the secondary.
  const std::vector<Case> cases = {
      {{}, "", "", "", "", "\\", "\\", false},
      {{"#GER", "#ENG"}, "", "", "", "", "\\", "\\", false},   // #ENG beats every switch
      {{"#RUS", "#FRA"}, "", "", "#RUS", "", ".RUS\\", "\\", false},  // the later code in the table
      {{"x", "#jap"}, "", "", "#JAP", "", ".JAP\\", "\\", true},
      {{"GER"}, "", "", "", "", "\\", "\\", false},             // no "#": no switch
      {{}, "ITA", "", "#ITA", "#ITA", ".ITA\\", ".ITA\\", false},
      {{}, "JAP", "", "#JAP", "#JAP", ".JAP\\", ".JAP\\", true},
      {{}, "ITA", "ger", "#ger", "#ITA", ".ger\\", ".ITA\\", false},  // the ini language as written
      {{"#SPA"}, "", "POL", "#SPA", "", ".SPA\\", "\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " / " + c.forced + " / " + c.ini);
    // The reset comes before the inputs are set, so each case starts from empty folders and
    // suffixes and nothing of the previous language remains.
    engine::ResetEngineParts({"language folders"});
    SetCommandLineArgs(c.args);
    ProcessState.forcedLanguage = c.forced;
    ProcessState.iniLanguage = c.ini;
    InitLanguage();
    // Runs after InitLanguage so that a switch on the command line can replace the folder chosen
    // from the ini.
    LanguageFromParams();
    EXPECT_EQ(ProcessState.langFolder, c.folder);
    EXPECT_EQ(ProcessState.langFolder2, c.folder2);
    EXPECT_EQ(ProcessState.mediaLangSuffix, c.suffix);
    EXPECT_EQ(ProcessState.mediaLangSuffix2, c.suffix2);
    EXPECT_EQ(ProcessState.isJapanese, c.japanese);
    // The forced language is kept when there is one; otherwise the ini language moves into its
    // place. A switch leaves it alone: with "#SPA" and POL it becomes POL.
    EXPECT_EQ(ProcessState.forcedLanguage, c.forced.empty() ? c.ini : c.forced);
  }
}

TEST(HeapStatus, DigitsAreGroupedByThree) {
  // The value in brackets is the heap size less the allocated total: 23456789 - 1234567 =
  // 22222222. With its first mark that is nine characters long, so it gets the second.
  EXPECT_EQ(FormatHeapStatus(1234567, 23456789),
            "TotAlloc: 1.234.567  HeapSize: 23.456.789 (TA-HS= 22.222.222)");
  // The difference gets its second mark only above eight characters.
  EXPECT_EQ(FormatHeapStatus(100000000, 101234567),
            "TotAlloc: 100.000.000  HeapSize: 101.234.567 (TA-HS= 1234.567)");
  // Short numbers get their marks at the front.
  EXPECT_EQ(FormatHeapStatus(5, 123456), "TotAlloc: ..5  HeapSize: .123.456 (TA-HS= 123.451)");
  std::string text;
  // The live numbers change from run to run, so only the form is checked. The pattern has no minus
  // sign, so the heap size must not be below the allocated total.
  TM().HeapStatusText(text);
  EXPECT_TRUE(std::regex_match(text, std::regex("TotAlloc: [0-9.]+  HeapSize: [0-9.]+ \\(TA-HS= [0-9.]+\\)")))
      << text;
}

}  // namespace
