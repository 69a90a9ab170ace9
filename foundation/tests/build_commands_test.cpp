// The archive build commands on a temporary data root: what each archive holds,
// how the command line selects them, and how they end the process.
#include "foundation/startup/build_commands.h"

#include <gtest/gtest.h>

#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/pascal.h"
#include "foundation/tests/startup_fixture.h"
#include "platform/files.h"

using namespace foundation;
using Names = std::vector<std::string>;

namespace {

// Checks both selectors on every row, since they are independent: make_facepak followed by
// make_common satisfies both, and GlobalInit would then build both archives.
TEST(BuildCommandLine, ArgumentMatching) {
  struct Case {
    Names args;
    bool facePak;
    BuildCommand command;
  };
  const std::vector<Case> cases = {
      {{"make_facepak"}, true, BuildCommand::None},
      {{"MAKE_FACEPAK"}, false, BuildCommand::None},  // case-sensitive
      {{"x", "make_facepak"}, false, BuildCommand::None},
      {{"a", "Make_Missions"}, false, BuildCommand::Missions},
      {{"a", "b", "xmake_missionsx"}, false, BuildCommand::Missions},
      {{"a", "b", "c", "make_missions"}, false, BuildCommand::None},  // only the first three count
      {{"make_common"}, false, BuildCommand::Common},
      {{"make_common", "make_missions"}, false, BuildCommand::Missions},
      {{"make_facepak", "make_common"}, true, BuildCommand::Common},
      {{}, false, BuildCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
    EXPECT_EQ(IsFacePakCommand(c.args), c.facePak);
    EXPECT_EQ(FindBuildCommand(c.args), c.command);
  }
}

// Calls the builds without GlobalInit, so the fixture itself sets what the start-up would have
// set: the data root and the sources, here as folders relative to the program folder.
class BuildCommands : public startup_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    DataChain.dataRoot = DataChain.gameFolder;
    DataChain.buildSources.dialogSource = "sound\\dialogs";
    DataChain.buildSources.soundRoot = "sound";
  }
  void TearDown() override {
    // The state set here is reset before the base fixture takes down its own.
    DataChain.buildSources = TBuildSources{};
    DataChain.dataRoot.clear();
    StartupTest::TearDown();
  }

  // Writes sources that belong in Data1 next to ones that must stay out: a ^ folder, an unlisted
  // folder, a map folder without map.txt, and the pictures old and unused, which no accepted map
  // names. The second MAP_GBI line has extra blanks to test the trimming.
  void MakeCommonSources() {
    Write("Data\\a.txt", "a");
    Write("Texts\\t.bin", "t");
    Write("Interface\\ui.txt", "ui");
    Write("Interface\\^old\\skip.txt", "skipped: ^ in the path");
    Write("NotListed\\n.txt", "not a data folder");
    Write("missions\\_multiplayer\\mp1\\map.txt", "MAP_NAME one\r\nMAP_GBI mp1.gbi\r\n  MAP_GBI  mp1b.gbi \r\n");
    Write("missions\\_multiplayer\\^old\\map.txt", "MAP_GBI old.gbi\r\n");
    Write("missions\\_multiplayer\\nomap\\readme.txt", "no map.txt: no map");
    for (const char* picture : {"mp1", "mp1b", "old", "unused"}) {
      Write(std::string("GroundBI\\") + picture + ".gbi", picture);
    }
  }

  // Mission 01 has a companion folder and two CAMPAIGN lines, of which the last gives number 3.
  // Mission 02 names no ground picture and has number 12. The ^wip folder and the dialogs in 04
  // belong to no mission and must not turn up in an archive.
  void MakeMissionSources() {
    Write("missions\\__am\\01\\map.txt", "MAP_GBI am01.gbi\r\n");
    Write("missions\\__am\\01\\description.txt", "NAME first\r\nCAMPAIGN 1 old\r\n  CAMPAIGN am 3  \r\n");
    Write("missions\\__am\\01_cont\\map.txt", "MAP_GBI am01_cont.gbi\r\n");
    Write("missions\\__am\\^wip\\map.txt", "MAP_GBI wip.gbi\r\n");
    Write("missions\\__am\\02\\map.txt", "MAP_NAME two\r\n");
    Write("missions\\__am\\02\\description.txt", "CAMPAIGN am 12\r\n");
    Write("GroundBI\\am01.gbi", "ground 1");
    Write("GroundBI\\am01_cont.gbi", "ground 1 cont");
    Write("sound\\dialogs\\am\\03\\line.ogg", "line");
    Write("sound\\dialogs\\am\\04\\other.ogg", "other mission");
    Write("sound\\dialogs\\am\\12\\x.ogg", "x");
  }
};

TEST_F(BuildCommands, CommonPakHoldsExactlyTheListedFoldersAndFiles) {
  MakeCommonSources();
  BuildCommonPak();
  EXPECT_EQ(Members("Data1"), (Names{"DATA\\A.TXT", "GROUNDBI\\MP1.GBI", "GROUNDBI\\MP1B.GBI", "INTERFACE\\UI.TXT",
                                     "MISSIONS\\_MULTIPLAYER\\MP1\\MAP.TXT", "TEXTS\\T.BIN"}));
  // A good build leaves the lists empty for the next one.
  EXPECT_TRUE(DataChain.buildFolders.empty() && DataChain.buildFiles.empty());
}

TEST_F(BuildCommands, CommonPakFromNothingLeavesData1Alone) {
  Write("s\\old\\Data\\keep.txt", "keep");
  // Makes an existing Data1 from a folder tree under s\old, where none of the common folders lies
  // directly under the data root. BuildCommonPak therefore finds no source and has to raise before
  // it touches the archive.
  ASSERT_TRUE(BuildArchive("Data1", "s\\old").ok);
  const test_support::Bytes before = Read("Data1.QMP");
  EXPECT_THROW(BuildCommonPak(), EArchiveBuildError);
  EXPECT_EQ(Read("Data1.QMP"), before);
}

TEST_F(BuildCommands, MissionPaksPerMissionAndGroundPicture) {
  MakeMissionSources();
  BuildMapPaks();
  // Mission 02 has no am02_data because its map.txt has no MAP_GBI line. There is no __ru folder
  // here, and that group adds nothing.
  EXPECT_EQ(FolderNames("Disk2"), (Names{"am01.QMP", "am01_cont_data.QMP", "am01_data.QMP", "am02.QMP"}));
  EXPECT_EQ(Members("Disk2\\am01_data"), Names{"GROUNDBI\\AM01.GBI"});
  EXPECT_EQ(Members("Disk2\\am01_cont_data"), Names{"GROUNDBI\\AM01_CONT.GBI"});
  // The dialogs come from folder 03, the campaign number, and not from 01, the mission's folder
  // name.
  EXPECT_EQ(Members("Disk2\\am01"), (Names{"DIALOGS\\AM\\03\\LINE.OGG", "MISSIONS\\__AM\\01\\DESCRIPTION.TXT",
                                           "MISSIONS\\__AM\\01\\MAP.TXT", "MISSIONS\\__AM\\01_CONT\\MAP.TXT"}));
  EXPECT_EQ(Members("Disk2\\am02"),
            (Names{"DIALOGS\\AM\\12\\X.OGG", "MISSIONS\\__AM\\02\\DESCRIPTION.TXT", "MISSIONS\\__AM\\02\\MAP.TXT"}));
}

TEST_F(BuildCommands, DialogsFollowTheBuildLanguage) {
  MakeMissionSources();
  Write("sound\\dialogs.GER\\am\\03\\zeile.ogg", "Zeile");
  // The suffix joins the dialog folder's name, so dialogs becomes dialogs.GER. Mission 02 has no
  // sounds in that language, which is only reported and does not stop the build.
  DataChain.buildLangSuffix = ".GER\\";
  BuildMapPaks();
  // Put back by hand, since this fixture's TearDown does not touch the suffix.
  DataChain.buildLangSuffix = "\\";
  EXPECT_EQ(Members("Disk2\\am01"), (Names{"DIALOGS.GER\\AM\\03\\ZEILE.OGG", "MISSIONS\\__AM\\01\\DESCRIPTION.TXT",
                                           "MISSIONS\\__AM\\01\\MAP.TXT", "MISSIONS\\__AM\\01_CONT\\MAP.TXT"}));
}

TEST_F(BuildCommands, BadMissionDataFailsTheBuild) {
  MakeMissionSources();
  // Replaces the only CAMPAIGN line of mission 02, so CampaignMissionNumber hits its assertion
  // instead of the bad number error.
  Write("missions\\__am\\02\\description.txt", "NAME no campaign line\r\n");
  try {
    BuildMapPaks();
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.unit(), "global");
  }
  // A ground picture named from the data may not leave the data root.
  Write("missions\\__am\\02\\description.txt", "CAMPAIGN am 2\r\n");
  // The name is refused while the picture is being added to the build list, so no archive is made
  // from it.
  Write("missions\\__am\\02\\map.txt", "MAP_GBI ..\\..\\secret.gbi\r\n");
  EXPECT_THROW(BuildMapPaks(), EBadName);
}

TEST_F(BuildCommands, FacePakIsBuiltAndStartUpGoesOn) {
  MakeGoodFolder();
  Write("faces\\Faces\\new.txt", "FACE_PARTS END_OF_FACE_PARTS");
  Write("faces\\Faces\\^draft.txt", "left out");
  // A relative folder is taken under the program folder; an absolute one may be
  // written with the host's separators.
  for (const std::string& source : {std::string("faces"), host_ + "faces"}) {
    // The first pass gives a relative source and the second an absolute one in the host's
    // spelling; both must lead to the same folder.
    Write("quel.ini", "[Build]\r\nFaceSource=" + source + "\r\n");
    Start({"make_facepak"});
    EXPECT_EQ(Members("Data3"), Names{"FACES\\NEW.TXT"});
    EXPECT_TRUE(FaceFileExists("Faces\\new.txt"));
    EXPECT_FALSE(FaceFileExists("Faces\\faces.txt"));
    EXPECT_TRUE(DataChain.gamePak);  // the start-up went on
    // The modules are ended inside the loop because the next pass calls Start again.
    engine::EngineModuleDone();
    modulesStarted_ = false;
  }
}

TEST_F(BuildCommands, FacePakWithoutItsSourceStopsAndKeepsData3) {
  MakeGoodFolder();
  const test_support::Bytes before = Read("Data3.QMP");
  // The exit test runs Start in a child process, so this process lives on and can compare the file
  // on disk afterwards. The dots in the pattern match any character, including the path
  // separators.
  EXPECT_EXIT(
      {
        test_support::PrintedBoxes boxes;
        Start({"make_facepak"});  // the default source folder does not exist here
      },
      ::testing::ExitedWithCode(1), "face source folder r:.xichted.data. does not exist");
  EXPECT_EQ(Read("Data3.QMP"), before);
}

TEST_F(BuildCommands, MissionsAndCommonEndTheProcess) {
  MakeGoodFolder();
  MakeCommonSources();
  MakeMissionSources();
  Write("quel.ini", "[Build]\r\nDialogSource=sound\\dialogs\r\nSoundRoot=sound\r\n");
  // Taken before the run, to show that make_common was ignored although it came first.
  const Names data1 = Members("Data1");
  // Both named: only the missions are built.
  EXPECT_EXIT(Start({"make_common", "make_missions"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Members("Data1"), data1);
  EXPECT_EQ(Members("Disk2\\am02"),
            (Names{"DIALOGS\\AM\\12\\X.OGG", "MISSIONS\\__AM\\02\\DESCRIPTION.TXT", "MISSIONS\\__AM\\02\\MAP.TXT"}));

  EXPECT_EXIT(Start({"x", "y", "Make_Common"}), ::testing::ExitedWithCode(0), "");
  // The six are the three listed folder files, one map.txt and its two ground pictures; the
  // mission sources add nothing to Data1.
  EXPECT_EQ(Members("Data1").size(), 6u);

  // A failed build ends with a non-zero code and its reason.
  Write("missions\\__am\\02\\description.txt", "CAMPAIGN am x2\r\n");
  // The last word, x2, is not a number. The error passes from CampaignMissionNumber to RunBuild,
  // whose fatal stop gives exit code 1.
  EXPECT_EXIT(
      {
        test_support::PrintedBoxes boxes;
        Start({"make_missions"});
      },
      ::testing::ExitedWithCode(1), "Bad mission number 'x2'");
}

}  // namespace
