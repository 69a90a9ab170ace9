// The editor's mission files: typed names, the map size of map.txt, the
// browser's folder lists, and saves that leave the old mission whole when they
// fail, on missions the mission writer makes in a temporary program folder.
#include "editor/core/mission_files.h"
#include "editor/core/map_preferences.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "session/tests/session_files_fixture.h"

namespace editor {
namespace {

// Unwanted characters are removed, not replaced, and leading blanks go as well. Without dots,
// slashes and colons the result cannot lead to another folder; a name made only of such characters
// ends up empty.
TEST(MissionNamesTyped, CleanedAsTheDialogsClean) {
  struct Case {
    const char* typed;
    const char* cleaned;
  };
  for (const Case& c : {Case{"  My map!", "My map!"}, Case{"a/b\\c:d", "abcd"}, Case{"..", ""}, Case{"?*<>", ""},
                        Case{"x-1_Y 2", "x-1_Y 2"}})
    EXPECT_EQ(CleanTypedMissionName(c.typed), c.cleaned) << c.typed;
  EXPECT_TRUE(NameListed("A", {"b", "a"})) << "names compare without case";
  EXPECT_FALSE(NameListed("c", {"b", "a"}));
}

// The wizard replaces characters one for one with an underscore, so the length stays the same,
// unlike the cleaning of typed names. The digit 2 is replaced although 0 and 1 are kept.
TEST(MissionNamesTyped, TheWizardsShortNamesAndFolders) {
  EXPECT_EQ(WizardShortName("map 2"), "map__") << "the blank and the 2 are replaced";
  EXPECT_EQ(WizardShortName("a/b\\c:d.."), "a_b_c_d__") << "the name stays one folder name";
  EXPECT_EQ(WizardShortName("Z-01_"), "Z-01_");
  // The index picks the campaign folder only for singleplayer; the other two choices ignore it.
  EXPECT_EQ(WizardMissionName(TWizardChoice::Singleplayer, 2, "test"), "__RU\\test");
  EXPECT_EQ(WizardMissionName(TWizardChoice::Singleplayer, 1, "t"), "__AR\\t");
  EXPECT_EQ(WizardMissionName(TWizardChoice::Multiplayer, 1, "t"), "_Multiplayer\\t");
  EXPECT_EQ(WizardMissionName(TWizardChoice::Skirmish, 0, "t"), "_Skirmish\\t");
  // Campaign numbers start at 1 while the index starts at 0; 0 is the number for a map outside the
  // campaigns.
  EXPECT_EQ(WizardCampaignNumber(TWizardChoice::Singleplayer, 0), 1);
  EXPECT_EQ(WizardCampaignNumber(TWizardChoice::Singleplayer, 2), 3);
  EXPECT_EQ(WizardCampaignNumber(TWizardChoice::Skirmish, 2), 0);
  // Odd sizes go up here, whereas the resize margins go down.
  EXPECT_EQ(EvenMapSize(61), 62);
  EXPECT_EQ(EvenMapSize(60), 60);
}

// Only a SIZE line inside the main definitions counts. Case, leading blanks and tabs do not matter
// and the closing line may be missing, but a SIZE before or after the section, or one without two
// proper numbers, gives "?x?".
TEST(MissionMapSize, ReadFromTheMainDefinitions) {
  struct Case {
    const char* text;
    const char* size;
  };
  for (const Case& c : {Case{"MAIN_DEFINITIONS\r\n  SIZE 30 24\r\nEND_OF_MAIN_DEFINITIONS\r\n", "30x24"},
                        Case{"  main_definitions \n  X 1\n  size\t60  80\n", "60x80"},
                        Case{"SIZE 1 2\nMAIN_DEFINITIONS\nEND_OF_MAIN_DEFINITIONS\nSIZE 3 4\n", "?x?"},
                        Case{"MAIN_DEFINITIONS\nSIZE 3\n", "?x?"}, Case{"MAIN_DEFINITIONS\nSIZE -3 x\n", "?x?"},
                        Case{"", "?x?"}})
    EXPECT_EQ(MapSizeText(c.text), c.size) << c.text;
}

// Saving takes its data from the current map, so each test starts with one of 16 by 12, the size
// expected from the files written. It is freed before the base fixture takes its folder down.
class MissionFiles : public session::files_test::SessionFilesTest {
 protected:
  void SetUp() override {
    SessionFilesTest::SetUp();
    map::CreateMap(16, 12);
  }
  void TearDown() override {
    map::FreeCurrentMap();
    SessionFilesTest::TearDown();
  }
};

TEST_F(MissionFiles, BrowserListsGroupsAndTheirMissionsWithSizes) {
  MakeMission("campB\\m02", {"+Main"});
  MakeMission("campA\\m01", {"+Main"});
  MakeMission("Valley", {"+Main"});
  // Groups and ungrouped missions share the top list. Plain byte order would put "Valley" first,
  // since capitals sort before small letters.
  EXPECT_EQ(ListMissionFolders(""), (std::vector<std::string>{"campA", "campB", "Valley"}));
  // The group is passed with its closing backslash, and the names come back without it.
  EXPECT_EQ(ListMissionFolders("campA\\"), (std::vector<std::string>{"m01"}));
  EXPECT_EQ(MissionMapSize("campA\\m01"), "16x12");
  // A missing mission gives the unknown size instead of an error, so the browser can ask about any
  // name.
  EXPECT_EQ(MissionMapSize("campA\\none"), "?x?");
  EXPECT_TRUE(IsMissionFolder("Valley"));
  // A group only holds missions and is not one itself.
  EXPECT_FALSE(IsMissionFolder("campA"));
  // The path is empty until the picture exists, so an empty result means there is no preview.
  EXPECT_TRUE(MissionPreviewPath("Valley").empty());
  Write(P("Missions\\Valley\\_P.png"), "png");
  EXPECT_FALSE(MissionPreviewPath("Valley").empty());
}

TEST_F(MissionFiles, SaveWritesWithTheMissionsFogAndBacksUpTheOldFiles) {
  session::MissionFolders.author = "first";
  std::string error;
  // The setting is global and shared with the view: the save may change it only while writing and
  // has to put it back.
  map::MapViewData.SeeAll = 1;  // the editor shows everything
  ASSERT_TRUE(SaveEditorMission("campA\\m01", 0, error)) << error;
  EXPECT_EQ(map::MapViewData.SeeAll, 1) << "the editor's fog comes back";
  // Kept to compare with the backup after the second save, which must hold this exact text.
  const std::string first = Text(P("Missions\\campA\\m01\\description.txt"));
  EXPECT_NE(first.find("AUTOR first"), std::string::npos);
  EXPECT_TRUE(Exists(P("Missions\\campA\\m01\\map.txt")));
  // New files are first written into a neighbouring folder with "~saving" added to the name, which
  // has to be gone after a successful save.
  EXPECT_FALSE(session::IsDirectory(Path(P("Missions\\campA\\m01~saving")))) << "no staging folder is left";
  session::MissionFolders.author = "second";
  ASSERT_TRUE(SaveEditorMission("campA\\m01", 0, error)) << error;
  EXPECT_EQ(Text(Backup("campA\\m01\\BACKUP\\description.txt")), first) << "the old files are backed up";
  EXPECT_NE(Text(P("Missions\\campA\\m01\\description.txt")).find("AUTOR second"), std::string::npos);
  // Neither the backup nor a leftover of the save may turn up as a mission in the group.
  EXPECT_EQ(ListMissionFolders("campA\\"), (std::vector<std::string>{"m01"}));
  // The saved mission is read back by the mission reader.
  const session::TMissionDescription d = session::ReadMissionDescription("campA\\m01");
  EXPECT_EQ(d.author, "second");
  EXPECT_EQ(MissionMapSize("campA\\m01"), "16x12");
}

TEST_F(MissionFiles, AFailedSaveLeavesTheOldMissionWholeAndSaysWhy) {
  std::string error;
  ASSERT_TRUE(SaveEditorMission("Valley", 0, error)) << error;
  const std::string description = Text(P("Missions\\Valley\\description.txt"));
  const std::string map_txt = Text(P("Missions\\Valley\\map.txt"));
  // Author and map size both change, so the description and map.txt would each differ if a failed
  // save had replaced them.
  session::MissionFolders.author = "changed";
  map::FreeCurrentMap();
  map::CreateMap(20, 14);
  // The staging folder cannot be made: a file has its name.
  Write(P("Missions\\Valley~saving"), "in the way");
  // Failure at the first step: nothing has been written yet, and the message names the folder that
  // could not be made.
  EXPECT_FALSE(SaveEditorMission("Valley", 0, error));
  EXPECT_NE(error.find("Valley~saving"), std::string::npos) << error;
  EXPECT_EQ(Text(P("Missions\\Valley\\description.txt")), description);
  EXPECT_EQ(Text(P("Missions\\Valley\\map.txt")), map_txt);
  // A folder where a file goes: nothing is replaced.
  std::filesystem::remove(Host(P("Missions\\Valley~saving")));
  std::filesystem::remove(Host(P("Missions\\Valley\\map.bin2")));
  // The second failure comes later. The folder with something in it takes the place of map.bin2,
  // so the new files cannot all be put in place, and the description and map.txt must still be the
  // old ones.
  std::filesystem::create_directories(Host(P("Missions\\Valley\\map.bin2\\x")));
  error.clear();
  EXPECT_FALSE(SaveEditorMission("Valley", 0, error));
  EXPECT_NE(error.find("map.bin2"), std::string::npos) << error;
  EXPECT_EQ(Text(P("Missions\\Valley\\description.txt")), description);
  EXPECT_EQ(Text(P("Missions\\Valley\\map.txt")), map_txt);
  // The staging folder is removed after a failure too; left behind, it would lie among the
  // missions.
  EXPECT_FALSE(session::IsDirectory(Path(P("Missions\\Valley~saving"))));
  // A name that is no mission name is refused before anything is written.
  EXPECT_FALSE(SaveEditorMission("..\\x", 0, error));
  EXPECT_FALSE(SaveEditorMission("a\\b\\c", 0, error));
}

// The flag decides what becomes of the current name: false moves the editor on to the new mission,
// true writes a copy and stays with the old one. The steps depend on this, as each save copies
// from the mission that is current at that moment.
TEST_F(MissionFiles, SaveAsCopiesTheFolderAndSaveACopyKeepsTheName) {
  std::string error;
  ASSERT_TRUE(SaveEditorMissionAs("Valley", 0, false, error)) << error;
  EXPECT_EQ(session::MissionFolders.mission_name, "Valley");
  // A save does not write this script itself, so finding it in the copy proves that the folder was
  // copied.
  Write(P("Missions\\Valley\\Main.src"), "script");
  ASSERT_TRUE(SaveEditorMissionAs("grp\\Copy", 0, true, error)) << error;
  EXPECT_EQ(session::MissionFolders.mission_name, "Valley") << "Save a Copy keeps the current name";
  EXPECT_EQ(Text(P("Missions\\grp\\Copy\\Main.src")), "script") << "the mission's other files go along";
  EXPECT_TRUE(Exists(P("Missions\\grp\\Copy\\map.bin2")));
  ASSERT_TRUE(SaveEditorMissionAs("grp\\New", 0, false, error)) << error;
  EXPECT_EQ(session::MissionFolders.mission_name, "grp\\New");
  std::string folder;
  // The backup takes no name: it works on the current mission, now grp\New, and hands back the
  // folder it made.
  ASSERT_TRUE(BackupEditorMission(folder, error)) << error;
  EXPECT_NE(folder.find("Version 00"), std::string::npos) << folder;
  ASSERT_TRUE(DuplicateEditorMission("grp\\New", "grp\\Dup", error)) << error;
  EXPECT_TRUE(IsMissionFolder("grp\\Dup"));
  ASSERT_TRUE(RemoveEditorMission("grp\\Dup", error)) << error;
  EXPECT_FALSE(IsMissionFolder("grp\\Dup"));
  // Removing keeps the files: they are found in the backup under REMOVED.
  EXPECT_TRUE(Exists(Backup("grp\\Dup\\REMOVED\\description.txt")));
}

TEST_F(MissionFiles, MapCommentsAreKeptPerMapBesideTheProgram) {
  EXPECT_EQ(ReadMapComments("grp\\m1"), "");
  SaveMapComments("grp\\m1", "first line\nsecond");
  EXPECT_EQ(ReadMapComments("grp\\m1"), "first line\nsecond");
  EXPECT_EQ(Text(P("Editor\\Comments\\grp\\m1.txt")), "first line\nsecond");
  // Saving under a bad name throws while reading one gives an empty text, so a caller has to be
  // ready for the exception only when saving.
  EXPECT_THROW(SaveMapComments("..\\x", "no"), foundation::EBadName) << "a map name is a mission name";
  EXPECT_EQ(ReadMapComments("..\\x"), "");
}

}  // namespace
}  // namespace editor
