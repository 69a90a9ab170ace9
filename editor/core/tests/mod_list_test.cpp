// The mod list and the creation of a mod in a program folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/core/mod_list.h"
#include "foundation/ini_files.h"
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

class ModList : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProgramFolder(folder.Host().string() + "/"); }
  void TearDown() override { platform::SetProgramFolder(""); }
  void WriteIni(const std::string& name, const std::string& text) {
    fs::create_directories(folder.Host() / "mods");
    std::ofstream(folder.Host() / "mods" / name) << text;
  }
  test_support::TempFolder folder;
};

TEST_F(ModList, ScanNamesEveryModIni) {
  EXPECT_FALSE(ModsIniPresent());
  EXPECT_TRUE(ScanMods().empty());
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
  EXPECT_EQ(mods[1].display_name, "MOD 1");
}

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
  mod.name = "Great\nMod";
  mod.short_name = "Great";
  mod.menu_music = "theme";
  EXPECT_EQ(CreateMod(mod), "");
  for (const char* sub : {"Missions/__AM", "Missions/__AR", "Missions/__RU", "Missions/_Multiplayer",
                          "Missions/_Skirmish"})
    EXPECT_TRUE(fs::is_directory(folder.Host() / "mods" / "Great" / sub)) << sub;
  const foundation::TIniFile ini(platform::ProgramFolderEngine() + "mods\\Great.ini");
  EXPECT_EQ(ini.ReadString("Main", "Mod", ""), "Great Mod");
  EXPECT_EQ(ini.ReadString("Main", "Mod_Ver", ""), "1.0");
  EXPECT_EQ(ini.ReadString("Main", "Mod_Music", ""), "theme");
  EXPECT_EQ(ScanMods().at(0).display_name, "Great Mod");

  TNewMod again;
  again.short_name = "Great";
  EXPECT_EQ(CreateMod(again), kInvalidShortNameText) << "the folder exists";
}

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
