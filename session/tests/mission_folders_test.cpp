// Mission folders: names, the description and module lists written and read
// back, damaged descriptions refused with file and line, the backups (numbered,
// BACKUP refreshed before a save, REMOVED) and that no backup follows a link.
#include "engine/engine_modules.h"
#include "session/mission_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/errors.h"
#include "foundation/text/uni_text_file.h"
#include "session/game_options.h"
#include "session/tests/session_files_fixture.h"
#include "simulation/display_names.h"
#include "simulation/simulation_hooks.h"

namespace session {
namespace {

using files_test::SessionFilesTest;

// The split is made at the first backslash, which stays with the folder part, so "a\b\c" gives
// "a\" and "b\c". A name without a backslash gets the folder "default". Splitting does not judge a
// name; CheckMissionName does, and refuses that same three-part name.
TEST(MissionNames, SplitAndCheck) {
  struct Split {
    const char* name;
    const char* folder;
    const char* rest;
  };
  for (const Split& c : {Split{"campA\\m01", "campA\\", "m01"}, Split{"m01", "default", "m01"},
                         Split{"a\\b\\c", "a\\", "b\\c"}}) {
    std::string folder, rest;
    split_mission_name(c.name, folder, rest);
    EXPECT_EQ(folder, c.folder) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
  // The checked name is returned with forward slashes turned into backslashes, so callers should
  // go on with the result and not with their input.
  EXPECT_EQ(CheckMissionName("campA/m01"), "campA\\m01");
  EXPECT_EQ(CheckMissionName("Valley"), "Valley");
  // The refused names are an empty one, parent folders, a leading backslash, a colon, more than
  // one folder level and a control character.
  for (const char* bad : {"", "..", "a\\..\\b", "\\abs", "C:x", "a\\b\\c", "x\ty", "a:b"})
    EXPECT_THROW(CheckMissionName(bad), foundation::EBadName) << bad;
}

TEST(MissionNames, CampaignArchives) {
  struct Case {
    const char* mission;
    const char* archive;
  };
  // In the accepted names underscores and backslashes drop out, letters become lower case and four
  // characters remain: "_am05_cont" gives "am05" and "__ru\3x" gives "ru3x". The others give an
  // empty string, for another prefix, a letter where the digit should be, or nothing after the
  // prefix.
  for (const Case& c : {Case{"_am05_cont", "am05"}, Case{"Am12", "am12"}, Case{"__ru\\3x", "ru3x"},
                        Case{"campA\\m01", ""}, Case{"amx1", ""}, Case{"ar05", ""}, Case{"am", ""}})
    EXPECT_EQ(CampaignArchiveName(c.mission), c.archive) << c.mission;
}

TEST_F(SessionFilesTest, AMissionIsWrittenAndReadBack) {
  map::CreateMap(16, 12);  // the map the mission save writes
  MissionFolders.campaign_number = 2;
  MissionFolders.mission_number = 7;
  MissionFolders.author = "Two Words";
  MissionFolders.input_output_enabled = true;
  MissionFolders.input_name = "in";
  MissionFolders.output_name = "out";
  // The sign before a module name is its state: "+" is written as ENABLED and "-" as DISABLED, and
  // both the sign and the order must survive the round trip.
  MakeMission("campA\\m01", {"+Main", "-Spare", "+Dialogs"}, {"Common"});
  Write(P("Missions\\campA\\m01\\map.bin"), "old");
  save_mission("campA\\m01", false);
  EXPECT_FALSE(Exists(P("Missions\\campA\\m01\\map.bin"))) << "the older map form is removed";
  const std::string description = Text(P("Missions\\campA\\m01\\description.txt"));
  // rfind with start 0 can match only at the beginning, so this checks that the file starts with
  // MISSION.
  EXPECT_EQ(description.rfind("MISSION", 0), 0u);
  EXPECT_NE(description.find("  MAP map.txt"), std::string::npos) << description;
  EXPECT_NE(description.find("LIBARYSOURCES libarysources.txt"), std::string::npos);
  EXPECT_NE(Text(P("Missions\\campA\\m01\\sources.txt")).find("  DISABLED Spare"), std::string::npos);

  // Without this the checks below could pass on values left over from the save instead of values
  // read from the files.
  Clear();
  LoadMission("campA\\m01", false);
  const auto& lists = duza::DuzaMachine.ScriptModuleLists;
  EXPECT_EQ(lists.modules, (std::vector<std::string>{"+Main", "-Spare", "+Dialogs"}));
  EXPECT_EQ(lists.includes, (std::vector<std::string>{"Common"}));
  // The stored folder is relative and ends in a backslash, without the prefix that P adds for the
  // test's files.
  EXPECT_EQ(lists.folder, "Missions\\campA\\m01\\");
  EXPECT_EQ(MissionFolders.mission_name, "campA\\m01");
  EXPECT_EQ(MissionFolders.campaign_number, 2);
  EXPECT_EQ(MissionFolders.mission_number, 7);
  // Campaign 2, mission 7 makes it part of a campaign; the older description further down has 0 0
  // and loads as standalone.
  EXPECT_FALSE(MissionFolders.standalone);
  EXPECT_EQ(MissionFolders.author, "Two Words");
  EXPECT_TRUE(MissionFolders.input_output_enabled);
  EXPECT_EQ(MissionFolders.input_name + MissionFolders.output_name, "inout");

  // A description written again from what was read is the same file.
  save_mission("campA\\m01", true);
  EXPECT_EQ(Text(P("Missions\\campA\\m01\\description.txt")), description);
}

TEST_F(SessionFilesTest, OlderDescriptionsAndTheMissionTexts) {
  // The older form lists its modules inside the description, between SOURCE_CODES and
  // END_OF_SOURCE_CODES, where the present one names a sources file. Several keywords share a
  // line, so the reader must go by words and not by lines. DISABLED_INPUT_OUTPUT still carries two
  // names, which have to be read past to reach END_OF_MISSION.
  Write(P("Missions\\Old\\description.txt"),
        "MISSION COMPILED yes UNCOMPILED MAP map.txt TEXTS texts.txt\n"
        "SOURCE_CODES ENABLED Main DISABLED Other END_OF_SOURCE_CODES\n"
        "CAMPAIGN 0 0 AUTOR me DISABLED_INPUT_OUTPUT a b END_OF_MISSION");
  // Trailing blanks are cut from each text, a line starting with "|" is kept as it is, and the
  // last line counts without a line break.
  Write(P("Missions\\Old\\texts.txt"), "first line   \n| lost\nsecond  ");
  LoadMission("Old", false);
  EXPECT_EQ(duza::DuzaMachine.ScriptModuleLists.modules, (std::vector<std::string>{"+Main", "-Other"}));
  EXPECT_TRUE(MissionFolders.standalone);
  EXPECT_FALSE(MissionFolders.input_output_enabled);
  EXPECT_EQ(SessionFlow.mission_texts, (std::vector<std::u16string>{u"first line", u"| lost", u"second"}));
}

// The world's display names read the name lists of the loaded mission while the
// session's hint links are on, and show stored names without them.
TEST_F(SessionFilesTest, DisplayNamesReadTheMissionsNameLists) {
  Write(P("Missions\\Names\\description.txt"), "MISSION MAP map.txt END_OF_MISSION");
  // The name lists are UTF-16 text files, as the texts writer makes them.
  Write(P("Missions\\Names\\CharName.wri"), foundation::unisoubor_file_bytes(u"Ann Bee\r\nAnna of the Valley\r\n"));
  // A building's text stands on the line after its key, so "vm_depot" gives "Hill Depot" with the
  // leading blanks cut.
  Write(P("Missions\\Names\\BNames.wri"), foundation::unisoubor_file_bytes(u"header\r\nvm_depot\r\n  Hill Depot\r\n"));
  LoadMission("Names", false);
  engine::StartEngineModule("hint links");
  EXPECT_EQ(simulation::character_display_name("Ann Bee"), u"Anna of the Valley");
  // A name that the list does not hold is returned as it was stored.
  EXPECT_EQ(simulation::character_display_name("Carl Dee"), u"Carl Dee");
  ASSERT_TRUE(simulation::SimulationHooks.name_texts);
  EXPECT_EQ(simulation::building_display_name("vm_depot", *simulation::SimulationHooks.name_texts()), u"Hill Depot");
  // The mission stays loaded, so the return to the stored name comes from ending the module alone.
  engine::EndEngineModule("hint links");
  EXPECT_EQ(simulation::character_display_name("Ann Bee"), u"Ann Bee");
}

TEST_F(SessionFilesTest, DamagedDescriptionsAreRefusedNamingFileAndLine) {
  // The message is matched as a part of the error text, so a case can give just the piece that
  // matters.
  struct Case {
    const char* description;
    const char* sources;  // nullptr: no sources.txt
    const char* message;
  };
  const Case cases[] = {
      {"MISSION\n  MAP map.txt\n  BOGUS 1\nEND_OF_MISSION", nullptr,
       "description.txt: DESCRIPTION: END_OF_MISSION expected but 'BOGUS' found at 3"},
      {"MISSION\n  MAP map.txt\n", nullptr, "END_OF_MISSION expected but the file ends at 3"},
      {"MISSION SOURCES sources.txt END_OF_MISSION", "SOURCE_CODES\n  ENABLED a\n  MAYBE b\nEND_OF_SOURCE_CODES",
       "sources.txt: DESCRIPTION: END_OF_SOURCE_CODES expected but 'MAYBE' found at 3"},
      {"MISSION SOURCES sources.txt END_OF_MISSION", "SOURCE_CODES ENABLED a", "END_OF_SOURCE_CODES expected"},
      {"MISSION SOURCES sources.txt END_OF_MISSION", "SOURCE_CODES ENABLED ..\\..\\x END_OF_SOURCE_CODES",
       "bad name"},
      {"MISSION SOURCES missing.txt END_OF_MISSION", nullptr, "missing.txt doesn`t exist"},
      {"MISSION MAP ..\\secret.txt END_OF_MISSION", nullptr, "bad file name '..\\secret.txt' at line 1"},
      {"MISSION CAMPAIGN one 2 END_OF_MISSION", nullptr, "'one' is no number at line 1"},
      {"MISSION\n  ENABLED_INPUT_OUTPUT in ..\\..\\out\nEND_OF_MISSION", nullptr, "bad file name '..\\..\\out' at line 2"},
      {"", nullptr, "Missions/Bad/description.txt is empty or doesn`t exist"},
  };
  for (const Case& c : cases) {
    Write(P("Missions\\Bad\\description.txt"), c.description);
    if (c.sources) Write(P("Missions\\Bad\\sources.txt"), c.sources);
    try {
      ReadMissionDescription("Bad");
      // Reached only when the damaged description was read without an error. It records the
      // failure without leaving the loop, so the folder is still removed below.
      ADD_FAILURE() << "taken: " << c.description;
    } catch (const foundation::EQuelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Each case starts from an empty folder; otherwise a sources.txt from an earlier case would
    // still lie there for the next one.
    std::filesystem::remove_all(Host(P("Missions\\Bad")));
  }
}

TEST_F(SessionFilesTest, NumberedBackupsFollowTheHighestVersion) {
  MissionFolders.mission_name = "Valley";
  MakeMission("Valley", {"+Main"});
  // Version 00 and VERSION 07 count, whatever their case, so the next number is 08. "Version x9"
  // has no plain number and "Versionless 50" is another word, so neither raises it to 10 or 51.
  const std::string root = "BackupData\\Missions\\Valley\\";
  for (const char* existing : {"Version 00", "VERSION 07", "Version x9", "Versionless 50"})
    std::filesystem::create_directories(Host(root + existing));
  const std::string made = BackupMission(true);
  EXPECT_EQ(made, MissionBackupRoot("Valley") + "\\Version 08");
  EXPECT_EQ(Text(root + "Version 08\\sources.txt"), Text(P("Missions\\Valley\\sources.txt")));
  // The second call finds the folder made by the first and goes on to 09.
  EXPECT_EQ(BackupMission(true), MissionBackupRoot("Valley") + "\\Version 09");
}

TEST_F(SessionFilesTest, SavingOverAMissionRefreshesBackupWithTheOldFiles) {
  map::CreateMap(16, 12);  // the map the mission save writes
  MissionFolders.author = "first";
  MakeMission("Valley", {"+Main"});
  // Read before the save, which overwrites this file; BACKUP must end up with this text and not
  // with the new author.
  const std::string before = Text(P("Missions\\Valley\\description.txt"));
  Write("BackupData\\Missions\\Valley\\BACKUP\\stale.txt", "from an older backup");
  MissionFolders.author = "second";
  save_mission_with_backup("Valley");
  EXPECT_EQ(Text("BackupData\\Missions\\Valley\\BACKUP\\description.txt"), before);
  EXPECT_FALSE(Exists("BackupData\\Missions\\Valley\\BACKUP\\stale.txt")) << "BACKUP is emptied first";
  EXPECT_NE(Text(P("Missions\\Valley\\description.txt")).find("AUTOR second"), std::string::npos);
}

TEST_F(SessionFilesTest, RemovingMovesTheFilesIntoRemoved) {
  MakeMission("Valley", {"+Main"});
  // Kept in memory because the mission folder is gone after the removal.
  const std::string sources = Text(P("Missions\\Valley\\sources.txt"));
  RemoveMission("Valley");
  EXPECT_FALSE(std::filesystem::exists(Host(P("Missions\\Valley"))));
  EXPECT_EQ(Text("BackupData\\Missions\\Valley\\REMOVED\\sources.txt"), sources);
  copy_mission_files("Valley", "Copy");  // nothing left to copy: the folder is made empty
  EXPECT_TRUE(IsDirectory(Path(P("Missions\\Copy"))));
}

TEST_F(SessionFilesTest, BackupsNeverFollowSymbolicLinks) {
  MissionFolders.mission_name = "Valley";
  MakeMission("Valley", {"+Main"});
  Write(P("outside\\secret.txt"), "not part of the mission");
  // The link lies inside the mission folder but its target is outside, so following it would bring
  // a foreign file into the backup.
  std::filesystem::create_symlink(Host(P("outside\\secret.txt")), Host(P("Missions\\Valley\\link.txt")));
  // With false the copy goes to the BACKUP folder and not to a new numbered version.
  BackupMission(false);
  EXPECT_TRUE(Exists("BackupData\\Missions\\Valley\\BACKUP\\sources.txt"));
  EXPECT_FALSE(Exists("BackupData\\Missions\\Valley\\BACKUP\\link.txt")) << "a linked file is not copied";

  // A backup folder replaced by a link elsewhere is refused, and the place it
  // points to stays as it was.
  std::filesystem::remove_all(Host("BackupData\\Missions\\Valley\\BACKUP"));
  // The real folder has to be removed first, since a link cannot be created under a name that
  // exists.
  std::filesystem::create_directory_symlink(Host(P("outside")), Host("BackupData\\Missions\\Valley\\BACKUP"));
  EXPECT_THROW(BackupMission(false), foundation::EInOutError);
  EXPECT_EQ(Text(P("outside\\secret.txt")), "not part of the mission");
  // sources.txt is a file of the mission, so finding it here would mean that the backup had
  // written through the link before it was refused.
  EXPECT_FALSE(Exists(P("outside\\sources.txt")));
}

TEST_F(SessionFilesTest, FolderEntriesAndPaths) {
  std::filesystem::create_directories(Host(P("Missions\\CampA\\M01")));
  // Names are matched without regard to case at each level of the path, although the folders on
  // disk are CampA and M01.
  EXPECT_TRUE(FolderHasEntry(Path(P("Missions")), "campa"));
  EXPECT_TRUE(FolderHasEntry(Path(P("Missions")), "campa\\m01"));
  EXPECT_FALSE(FolderHasEntry(Path(P("Missions")), "campa\\m02"));
  // An empty path needs no folder and counts as success; the next call creates the missing parents
  // along with the last folder.
  EXPECT_TRUE(CreateDirectoryPath(""));
  EXPECT_TRUE(CreateDirectoryPath(Path(P("a\\b\\c"))));
  EXPECT_TRUE(IsDirectory(Path(P("a\\b\\c"))));
  EXPECT_FALSE(IsDirectory(Path(P("a\\b\\none"))));
}

TEST_F(SessionFilesTest, TheBinaryMapIsPreferred) {
  // Without the writer there is no binary map to prefer, so the test is skipped and not failed.
  if (!GameStateWriterPresent()) GTEST_SKIP() << "needs the game-state writer";
  map::CreateMap(16, 12);
  // Noted while the map exists; freeing it below makes sure that the map checked at the end came
  // from the load.
  const uint16_t width = map::MapModel.CurrentMap->width;
  MakeMission("Valley", {});
  map::FreeCurrentMap();
  // The text map is spoiled after the mission has been written, so a load that gives the right
  // width must have used the binary one.
  Write(P("Missions\\Valley\\map.txt"), "DAMAGED");
  LoadMission("Valley", true);
  ASSERT_NE(map::MapModel.CurrentMap, nullptr);
  EXPECT_EQ(map::MapModel.CurrentMap->width, width);
}

}  // namespace
}  // namespace session
