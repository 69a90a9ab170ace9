// The mod list and the creation of a mod in a program folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/core/mod_list.h"
#include "foundation/ini_files.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"
#include "test_support/temp_folder.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// The mod functions find their files through the global program folder, which is pointed at a
// temporary folder for each test. TearDown resets it while that folder still exists, because the
// member is destroyed only afterwards.
class ModList : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProgramFolder(folder.Host().string() + "/"); }
  void TearDown() override { platform::SetProgramFolder(""); }
  void WriteIni(const std::string& name, const std::string& text) {
    // The mods folder is made with the first ini, so a test can also look at a program folder
    // without any mods.
    fs::create_directories(folder.Host() / "mods");
    std::ofstream(folder.Host() / "mods" / name) << text;
  }
  test_support::TempFolder folder;
};

TEST_F(ModList, ScanNamesEveryModIni) {
  EXPECT_FALSE(ModsIniPresent());
  EXPECT_TRUE(ScanMods().empty());
  // Four files but two mods: ".ini" has no short name in front of the extension, and the text file
  // is no ini.
  WriteIni("Alpha.ini", "[Main]\nMod=The Alpha\n");
  WriteIni("Beta.ini", "[Other]\nx=1\n");
  WriteIni(".ini", "[Main]\nMod=Nameless\n");
  WriteIni("notes.txt", "");
  EXPECT_TRUE(ModsIniPresent());
  const std::vector<TModInfo> mods = ScanMods();
  ASSERT_EQ(mods.size(), 2u);
  EXPECT_EQ(mods[0].short_name, "Alpha");
  EXPECT_EQ(mods[0].display_name, "The Alpha");
  EXPECT_EQ(mods[1].short_name, "Beta");
  // Beta has no Mod entry under Main, so its name is made from its position in the list, counted
  // from 0.
  EXPECT_EQ(mods[1].display_name, "MOD 1");
}

// The short name becomes a folder and a file name, so dots, slashes and other signs are removed,
// leading blanks too, while inner blanks, hyphens and underscores stay. It is cut at 20
// characters: the alphabet ends at t. A name of nothing but signs becomes empty.
TEST_F(ModList, ShortNamesKeepOnePathComponent) {
  const struct {
    const char* typed;
    const char* clean;
  } cases[] = {
      {"MyMod", "MyMod"},           {"My Mod!", "My Mod"},        {"..\\..\\etc", "etc"},
      {"a/b", "ab"},                {".hidden", "hidden"},        {"  lead", "lead"},
      {"x_y-z 2", "x_y-z 2"},       {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"\xa3$%&*@^~", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanShortName(c.typed), c.clean) << c.typed;
}

TEST_F(ModList, CreateModWritesItsIniAndFolders) {
  TNewMod mod;
  // An ini value takes one line, so the line break is stored as a blank; otherwise the rest of the
  // name would be lost on reading.
  mod.name = "Great\nMod";
  mod.short_name = "Great";
  mod.menu_music = "theme";
  EXPECT_EQ(CreateMod(mod), "");
  for (const char* sub : {"Missions/__AM", "Missions/__AR", "Missions/__RU", "Missions/_Multiplayer",
                          "Missions/_Skirmish"})
    EXPECT_TRUE(fs::is_directory(folder.Host() / "mods" / "Great" / sub)) << sub;
  const foundation::TIniFile ini(platform::ProgramFolderEngine() + "mods\\Great.ini");
  EXPECT_EQ(ini.ReadString("Main", "Mod", ""), "Great Mod");
  // No version was given, so the default is written.
  EXPECT_EQ(ini.ReadString("Main", "Mod_Ver", ""), "1.0");
  EXPECT_EQ(ini.ReadString("Main", "Mod_Music", ""), "theme");
  EXPECT_EQ(ScanMods().at(0).display_name, "Great Mod");

  TNewMod again;
  again.short_name = "Great";
  // The name itself is well formed; the existing folder alone causes the refusal, and the earlier
  // mod is not overwritten.
  EXPECT_EQ(CreateMod(again), kInvalidShortNameText) << "the folder exists";
}

// CreateMod writes the cleaned name back into its argument and stops there, so the user sees the
// change before anything is made. The second call finds a name that needs no cleaning and goes
// through.
TEST_F(ModList, BadShortNameIsCleanedAndNothingMade) {
  TNewMod mod;
  mod.short_name = "Bad Name!";
  EXPECT_EQ(CreateMod(mod), kBadShortNameText);
  EXPECT_EQ(mod.short_name, "Bad Name");
  EXPECT_FALSE(fs::exists(folder.Host() / "mods" / "Bad Name"));
  EXPECT_EQ(CreateMod(mod), "") << "pressed again, the cleaned name is made";
  EXPECT_TRUE(fs::exists(folder.Host() / "mods" / "Bad Name.ini"));
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST(ModExtraction, TheBoxesChooseTheMembers) {
  // The boxes are campaigns, multiplayer, skirmish and data, in that order. Each folder depends on
  // its own box alone, whatever the others say. Case and the kind of slash do not matter. The
  // texts stay out even with the data box on, and sounds stay out with every box on.
  const struct {
    const char* member;
    TModExtraction boxes;
    bool taken;
  } cases[] = {
      {"Campaigns\\Am\\Start.txt", {true, false, false, false}, true},
      {"missions/__AM/01/map.txt", {true, false, false, false}, true},
      {"Missions\\__RU\\01\\map.txt", {false, true, true, true}, false},
      {"Missions\\_Multiplayer\\M\\map.txt", {false, true, false, false}, true},
      {"Missions\\_Skirmish\\V\\map.bin", {false, false, true, false}, true},
      {"Missions\\_Skirmish\\V\\map.bin", {true, true, false, true}, false},
      {"GroundBI\\x.gbi", {false, false, false, true}, true},
      {"Data\\gameinit\\a.txt", {false, false, false, true}, true},
      {"Texts\\texts.bin", {false, false, false, true}, false},
      {"Sounds\\boom.wav", {true, true, true, true}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ModExtractionAccepts(c.boxes, c.member), c.taken) << c.member;
}

using test_support::TextBytes;

class ModCreationExtracts : public test_support::ProgramFolderTest {};

TEST_F(ModCreationExtracts, ChosenMembersOfData1AndTheCampaignArchives) {
  // One file for each box and one that no box takes, so the counts below show exactly which were
  // chosen.
  Write("src\\Missions\\_Skirmish\\Valley\\map.txt", "skirmish");
  Write("src\\Missions\\_Multiplayer\\Duel\\map.txt", "duel");
  Write("src\\Campaigns\\Am\\Start.txt", "start");
  Write("src\\Data\\gameinit\\rules.txt", "rules");
  Write("src\\Texts\\texts.bin", "texts");
  ASSERT_TRUE(BuildArchive("Data1", "src").ok);
  // The campaign mission is only in the second archive, so it can reach the mod only if that
  // archive is read as well.
  Write("camp\\Missions\\__AM\\01\\map.txt", "first");
  platform::CreateFolders(Path("Disk2\\"));
  ASSERT_TRUE(BuildArchive("Disk2\\am", "camp").ok);

  TNewMod skirmish;
  skirmish.short_name = "Sk";
  skirmish.extraction.skirmish = true;
  ASSERT_EQ(CreateMod(skirmish), "");
  // The count is written into the mod passed in: of the five files in Data1 only the skirmish map
  // matches.
  EXPECT_EQ(skirmish.extracted, 1);
  EXPECT_TRUE(skirmish.not_extracted.empty());
  EXPECT_EQ(Read("mods\\Sk\\Missions\\_Skirmish\\Valley\\map.txt"), TextBytes("skirmish"));
  EXPECT_FALSE(Exists("mods\\Sk\\Missions\\_Multiplayer\\Duel\\map.txt"));

  TNewMod campaigns;
  campaigns.short_name = "Camp";
  campaigns.extraction.campaigns = true;
  campaigns.extraction.data = true;
  ASSERT_EQ(CreateMod(campaigns), "");
  // Two files from Data1, Start.txt and rules.txt, and one map from the campaign archive.
  EXPECT_EQ(campaigns.extracted, 3);
  EXPECT_EQ(Read("mods\\Camp\\Missions\\__AM\\01\\map.txt"), TextBytes("first")) << "from the campaign archive";
  EXPECT_EQ(Read("mods\\Camp\\Campaigns\\Am\\Start.txt"), TextBytes("start"));
  EXPECT_EQ(Read("mods\\Camp\\Data\\gameinit\\rules.txt"), TextBytes("rules"));
  EXPECT_FALSE(Exists("mods\\Camp\\Texts\\texts.bin")) << "texts.bin is never extracted";

  // Without the archive the mod is still made; nothing is extracted.
  ASSERT_EQ(std::remove(Host("Data1.QMP").c_str()), 0);
  TNewMod lonely;
  lonely.short_name = "Lonely";
  lonely.extraction.data = true;
  // A missing archive does not make the creation fail. The empty result says only that the mod
  // exists; what could not be extracted has to be read from not_extracted.
  EXPECT_EQ(CreateMod(lonely), "");
  EXPECT_EQ(lonely.extracted, 0);
  ASSERT_EQ(lonely.not_extracted.size(), 1u);
  EXPECT_NE(lonely.not_extracted[0].find("Data1.QMP: no such archive"), std::string::npos) << lonely.not_extracted[0];
  EXPECT_TRUE(Exists("mods\\Lonely.ini"));
}

}  // namespace
}  // namespace editor
