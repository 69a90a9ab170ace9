// The data access chain on temporary program folders: mods, community maps, the
// editor's loose files, Data1 with data5 and the patches.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_vfs.h"
#include "test_support/program_folder.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/engine_start.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "foundation/process_helpers.h"

using namespace foundation;
using test_support::Bytes;
using test_support::TextBytes;

namespace {

// A null buffer turns into "<nil>", so a file that was not found can be told from an empty one,
// which gives "".
std::string Text(const PakBuffer& data) { return data ? std::string(data->begin(), data->end()) : "<nil>"; }

// Every test starts from fresh Data1, Data3 and Disk2\data5 archives with the chain still closed.
// A test first writes its patches, maps or mod and sets the command line, and calls OpenChain
// after that, because opening works from what lies on disk and in the arguments at that moment.
class DataChainFiles : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // data5 is built into Disk2, yet OpenChain links it by its bare name, so each test also relies
    // on the lookup finding it there.
    platform::CreateFolders(Path("Disk2"));
    // The same name goes into Data1, data5 and later the patches and a mod, each copy with its own
    // text. The text read back therefore tells which archive won.
    Write("s\\data1\\Data\\x.txt", "data1 x");
    Write("s\\data1\\Texts\\common.txt", "game");
    Write("s\\data1\\only_game.txt", "only in Data1");
    Write("s\\data1\\Texts\\#GER\\name.txt", "game german");
    Write("s\\data1\\Missions\\m0\\map.txt", "game map");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half-built
    // archives.
    ASSERT_TRUE(BuildArchive("Data1", "s\\data1").ok);
    Write("s\\data3\\faces\\f.txt", "face");
    ASSERT_TRUE(BuildArchive("Data3", "s\\data3").ok);
    Write("s\\data5\\Data\\x.txt", "data5 x");
    ASSERT_TRUE(BuildArchive("Disk2\\data5", "s\\data5").ok);
  }

  // The patch archives, each overriding Data\x.txt; an empty name is no archive.
  void MakePatches(const std::vector<std::pair<std::string, bool>>& patches) {
    for (const auto& [name, official] : patches) {
      // The content is the patch's own name, which lets a case state the expected winner as a
      // plain string.
      Write("s\\" + name + "\\Data\\x.txt", name);
      ASSERT_TRUE(BuildArchive(name, "s\\" + name, official).ok);
    }
  }

  // Each map carries three files for three questions: a mission only it has, a copy of m0 that
  // competes with Data1, and a file outside Missions. The names are not given in listing order, so
  // an ordered result must come from the listing code.
  void MakeCommunityMaps() {
    for (const std::string map : {"beta", "Alpha", "gamma"}) {
      Write("s\\" + map + "\\Missions\\" + map + "\\map.txt", map + " map");
      Write("s\\" + map + "\\Missions\\m0\\map.txt", map + " override");
      Write("s\\" + map + "\\other.txt", map + " other");
      platform::CreateFolders(Path("CommunityMaps"));
      ASSERT_TRUE(BuildArchive("CommunityMaps\\" + map, "s\\" + map).ok);
    }
  }

  void MakeMod() {
    // Two values are there for their edge cases. Req_Ver is longer than what is kept of it, and
    // NewMainMenu holds a word where a number is read. The other keys of the ini record are left
    // out so that their defaults show.
    Write("mods\\m1.ini",
          "[Main]\r\nMod=Test mod\r\nMod_Ver=2.5\r\nReq_Ver=1.10 (beta)\r\nOptionsColumns=4\r\n"
          "NewMainMenu=yes\r\nCreditsDark2=7\r\n");
    Write("mods\\m1\\Texts\\common.txt", "mod");
    // The empty list and the two-line list next to it cover both outcomes of loading a name list:
    // null, or a list of names.
    Write("mods\\m1\\allowlist.txt", "");
    Write("mods\\m1\\disallowlist.txt", "one\r\ntwo\r\n");
    Write("s\\extra\\extra.txt", "extra");
    ASSERT_TRUE(BuildArchive("mods\\m1\\extra", "s\\extra").ok);
    // This archive lies beside extra in the same folder but must not be linked as an extra
    // archive; the tests look up sound.txt to check that.
    Write("s\\sound\\sound.txt", "sound archive");
    ASSERT_TRUE(BuildArchive("mods\\m1\\sound", "s\\sound").ok);
  }

  // What the engine start-up does to open the chain.
  void OpenChain() {
    foundation::DataChain.facePak = std::make_unique<TPak>(TPakOptions{.label = "FacePak", .archiveName = "Data3"});
    foundation::DataChain.gamePak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = "Data1"});
    // Order matters within gamePak: an archive linked later overrides the earlier ones. data5 goes
    // in first, so it beats Data1 but loses to a patch, and patch3 beats patch.
    foundation::DataChain.gamePak->AddPakFile("data5", false, -1);
    // All four names are tried whether or not the archive exists; a missing one is passed over and
    // leaves no entry in linkedNames.
    for (const char* patch : {"patch", "patch1", "patch2", "patch3"}) LinkPatchArchive(patch);
    LinkCommunityMaps(foundation::DataChain.gameFolder + "CommunityMaps\\");
    // This sets modActive and modName from the command line, so it has to run before the check
    // that opens the mod pak.
    ModFromParams();
    if (foundation::DataChain.modActive) OpenModPak();
    // Comes after the mod, because the result depends on it: with a mod the loose files get a pak
    // of their own, without one the program folder takes the mod's place.
    if (ProcessState.isEditorProgram) OpenEditorLooseFiles();
  }

  // Returns the names in the order the pak keeps them. The pak's own archive is not among them,
  // which is why Data1 and the first community map do not appear in the expected lists.
  static std::vector<std::string> LinkedNames(TPak* pak) {
    std::vector<std::string> names;
    for (const auto& [name, count] : pak->linkedNames) names.push_back(name);
    return names;
  }
};

// In the second case patch, patch1 and patch3 exist but patch1 lacks the flag, so the links are
// data5, patch, patch3 and x.txt reads "patch3". In the last case no patch is official and the
// text falls back to data5's.
TEST_F(DataChainFiles, PatchesAreLinkedOnlyWithTheOfficialFlag) {
  struct Case {
    std::vector<std::pair<std::string, bool>> patches;
    std::vector<std::string> linked;
    std::string x;
  } cases[] = {
      {{}, {"data5"}, "data5 x"},
      {{{"patch", true}, {"patch1", false}, {"patch3", true}}, {"data5", "patch", "patch3"}, "patch3"},
      {{{"patch", false}, {"patch1", true}}, {"data5", "patch1"}, "patch1"},
      {{{"patch", false}, {"patch2", false}}, {"data5"}, "data5 x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    MakePatches(c.patches);
    OpenChain();
    EXPECT_EQ(LinkedNames(foundation::DataChain.gamePak.get()), c.linked);
    // Asked for in another letter case than it was written, so the test also holds the lookup to
    // ignoring case.
    EXPECT_EQ(Text(DataLoadFile("Data\\X.txt")), c.x);
    // The chain is closed before the archives are deleted, so no open pak still refers to them.
    // The deletion then keeps one case's patches from being linked in the next.
    ResetDataChain();
    for (const auto& [name, official] : c.patches) platform::DeleteFile(Path(name + ".QMP"));
  }
}

TEST_F(DataChainFiles, GameModArchiveComesFirst) {
  MakeMod();
  Write("s\\modqmp\\Texts\\common.txt", "mod archive");
  Write("s\\modqmp\\Data\\x.txt", "mod x");
  {
    // The mod archive is built through a TPak in its own block, so the object is gone before
    // OpenChain opens the finished file.
    TPak pak({.label = "mod",
              .deferOpen = true,
              .quietBuild = true,
              .archiveName = "mods\\m1\\mod",
              .sourceFolder = "s\\modqmp"});
    // Set before Build, so that the flag goes into the archive; officialMod is read from there
    // later.
    pak.official = true;
    ASSERT_TRUE(pak.Build(0));
  }
  // The switch is found in any letter case and at any position, and the first one counts: "MOD"
  // gives m1, and the later "mod other" has no effect.
  SetCommandLineArgs({"-w", "MOD", "m1", "mod", "other"});
  OpenChain();
  EXPECT_EQ(foundation::DataChain.modName, "m1");
  EXPECT_TRUE(foundation::DataChain.modPak->isArchive);
  EXPECT_TRUE(foundation::DataChain.officialMod);
  const Bytes modFile = Read("mods\\m1\\mod.qmp");
  // The checksum covers the complete archive file as it lies on disk, not the unpacked contents.
  EXPECT_EQ(foundation::DataChain.modArchiveChecksum, StandardCrc32(modFile.data(), modFile.size()));
  EXPECT_EQ(foundation::DataChain.extraModArchives, std::vector<std::string>{"mods\\m1\\extra"});
  // The mod folder holds a loose Texts\common.txt with the text "mod" as well; with a mod.qmp
  // present the archive's copy is the one read.
  EXPECT_EQ(Text(DataLoadFile("texts\\common.txt")), "mod archive");
  EXPECT_EQ(Text(DataLoadFile("extra.txt")), "extra");
  EXPECT_EQ(Text(DataLoadFile("sound.txt")), "<nil>");
  EXPECT_EQ(Text(DataLoadFile("Data\\x.txt")), "mod x");
  EXPECT_TRUE(DataFileExists("only_game.txt", false));
  // With the second argument true the search ends before the game archives, so a file found only
  // in Data1 counts as absent.
  EXPECT_FALSE(DataFileExists("only_game.txt", true));
  // The lists come from the mod folder: an empty one is absent.
  EXPECT_EQ(foundation::DataChain.allowList, nullptr);
  ASSERT_NE(foundation::DataChain.disallowList, nullptr);
  EXPECT_EQ(*foundation::DataChain.disallowList, (NameList{"one", "two"}));
}

// Without a mod.qmp the folder itself serves as the mod pak. There is no archive file to sum, so
// the checksum stays 0, while the extra archives are linked just the same.
TEST_F(DataChainFiles, GameModFolderWithoutArchive) {
  MakeMod();
  SetCommandLineArgs({"mod", "m1"});
  OpenChain();
  EXPECT_FALSE(foundation::DataChain.modPak->isArchive);
  EXPECT_FALSE(foundation::DataChain.officialMod);
  EXPECT_EQ(foundation::DataChain.modArchiveChecksum, 0u);
  EXPECT_EQ(Text(DataLoadFile("Texts\\common.txt")), "mod");
  EXPECT_EQ(Text(DataLoadFile("extra.txt")), "extra");
  // Unlinking takes effect on the open chain at once: the list empties and the file that came from
  // the extra archive can no longer be read.
  UnlinkModArchives();
  EXPECT_TRUE(foundation::DataChain.extraModArchives.empty());
  EXPECT_EQ(Text(DataLoadFile("extra.txt")), "<nil>");
}

TEST_F(DataChainFiles, ModIniValuesAndDefaults) {
  MakeMod();
  SetCommandLineArgs({"mod", "m1"});
  // Reading the ini needs no open pak, so the chain is left closed here.
  ModFromParams();
  EXPECT_EQ(foundation::DataChain.modDisplayName, "Test mod");
  EXPECT_EQ(foundation::DataChain.modVersionText, "2.5");
  EXPECT_DOUBLE_EQ(foundation::DataChain.modVersionNumber, 2.5);
  // The first six characters are kept: "1.10 (beta)" becomes "1.10 (".
  EXPECT_EQ(foundation::DataChain.modIni.Req_Ver, "1.10 (");
  EXPECT_EQ(foundation::DataChain.modIni.OptionsColumns, 4);
  EXPECT_EQ(foundation::DataChain.modIni.CreditsDark2, 7);
  EXPECT_FALSE(foundation::DataChain.modIni.NewMainMenu);  // no number: the default
  EXPECT_EQ(foundation::DataChain.modIni.XichtBack_US, "us-pozadi");

  SetCommandLineArgs({"mod", "no_ini"});
  // A second call must not carry over values of the first mod: OptionsColumns goes from 4 back to
  // its default of 3. The mod counts as active although neither its ini nor its folder exists.
  ModFromParams();
  EXPECT_TRUE(foundation::DataChain.modActive);
  EXPECT_EQ(foundation::DataChain.modDisplayName, "Unknown Name");
  EXPECT_EQ(foundation::DataChain.modVersionText, "1");
  EXPECT_EQ(foundation::DataChain.modIni.Req_Ver, "1.09");
  EXPECT_EQ(foundation::DataChain.modIni.OptionsColumns, 3);
}

TEST_F(DataChainFiles, EditorOrderIsModCommunityMapsLooseFilesGame) {
  ProcessState.isEditorProgram = true;
  MakeMod();
  MakeCommunityMaps();
  Write("only_game.txt", "loose beside the program");
  SetCommandLineArgs({"mod", "m1"});
  OpenChain();
  ASSERT_TRUE(foundation::DataChain.editorPakActive);
  EXPECT_EQ(Text(DataLoadFile("Texts\\common.txt")), "mod");
  EXPECT_EQ(Text(DataLoadFile("only_game.txt")), "loose beside the program");
  // The mod has no m0 map, so the search goes on to the community maps, where Alpha's copy hides
  // the one in Data1.
  EXPECT_EQ(Text(DataLoadFile("Missions\\m0\\map.txt")), "Alpha override");
  // modOnly stops before the loose files and the game, not before the community maps.
  EXPECT_FALSE(DataFileExists("only_game.txt", true));
  EXPECT_TRUE(DataFileExists("missions\\gamma\\map.txt", true));
  std::string path;
  DataFullPath("only_game.txt", path);
  EXPECT_EQ(path, Path("only_game.txt"));
  // A loose file yields its path on disk. A file that exists only inside an archive has none, and
  // the name comes back as it was asked for.
  DataFullPath("Data\\x.txt", path);
  EXPECT_EQ(path, "Data\\x.txt");
}

// With no mod named, the program folder itself is opened in the mod's place. That is why modActive
// is true while editorPakActive stays false.
TEST_F(DataChainFiles, EditorWithoutModReadsTheProgramFolderFirst) {
  ProcessState.isEditorProgram = true;
  Write("only_game.txt", "loose");
  OpenChain();
  EXPECT_TRUE(foundation::DataChain.modActive);
  EXPECT_FALSE(foundation::DataChain.editorPakActive);
  EXPECT_EQ(Text(DataLoadFile("only_game.txt")), "loose");
  int64_t size = 0;
  EXPECT_EQ(Text(DataReadFile("only_game.txt", size)), "loose");
  EXPECT_EQ(size, 5);
  TextFile f;
  DataAssignText(f, "ONLY_GAME.TXT");
  f.Reset();
  EXPECT_EQ(f.ReadLn(), "loose");
}

TEST_F(DataChainFiles, CommunityMapsOpenTheFirstAndLinkTheRest) {
  MakeCommunityMaps();
  OpenChain();
  // The first name in the listing becomes the pak and the others are linked into it, so the linked
  // list is the listing without its first entry.
  ASSERT_NE(foundation::DataChain.communityMapPak, nullptr);
  EXPECT_EQ(ListCommunityMaps(foundation::DataChain.gameFolder + "CommunityMaps\\"),
            (std::vector<std::string>{"CommunityMaps\\Alpha", "CommunityMaps\\beta", "CommunityMaps\\gamma"}));
  EXPECT_EQ(LinkedNames(foundation::DataChain.communityMapPak.get()),
            (std::vector<std::string>{"CommunityMaps\\beta", "CommunityMaps\\gamma"}));
  // Kind 3: missions of the others are added, nothing overrides the first.
  EXPECT_EQ(Text(DataLoadFile("Missions\\m0\\map.txt")), "Alpha override");
  EXPECT_EQ(Text(DataLoadFile("Missions\\beta\\map.txt")), "beta map");
  EXPECT_EQ(Text(DataLoadFile("other.txt")), "Alpha other");
}

TEST_F(DataChainFiles, NoCommunityMapFolderMakesAnEmptyOne) {
  // Opening the chain has a side effect on disk: it creates the folder when it is missing and then
  // carries on without a map pak.
  OpenChain();
  EXPECT_EQ(foundation::DataChain.communityMapPak, nullptr);
  EXPECT_TRUE(platform::FolderExists(Path("CommunityMaps")));
}

// A "mod" that is the last argument has no value and activates nothing. With "x mod A mod B" the
// first pair wins and the name is A.
TEST_F(DataChainFiles, ModFromTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool active;
    std::string name;
  } cases[] = {
      {{}, false, ""},
      {{"mod"}, false, ""},
      {{"x", "mod", "A", "mod", "B"}, true, "A"},
      {{"Mod", "B"}, true, "B"},
  };
  for (const auto& c : cases) {
    SetCommandLineArgs(c.args);
    // Cleared by hand so that an inactive case compares against "" and not against the name the
    // case before it set.
    foundation::DataChain.modName.clear();
    ModFromParams();
    EXPECT_EQ(foundation::DataChain.modActive, c.active);
    EXPECT_EQ(foundation::DataChain.modName, c.name);
  }
  // The name becomes part of a path below mods, so parent folders, separators and drive colons are
  // refused with EBadName.
  for (const std::string bad : {"..", "a\\b", "../x", "c:x"}) {
    SetCommandLineArgs({"mod", bad});
    EXPECT_THROW(ModFromParams(), EBadName) << bad;
  }
}

TEST_F(DataChainFiles, LocalizedNamesAndListings) {
  MakeMod();
  Write("mods\\m1\\Texts\\#FRA\\name.txt", "mod french");
  SetCommandLineArgs({"mod", "m1"});
  OpenChain();
  std::string path;
  ProcessState.langFolder = "#GER";
  DataResolveName("Texts\\name.txt", false, path);
  EXPECT_EQ(path, "Texts\\#GER\\name.txt");
  // The flag limits the search to the mod, which has no German version, so the plain name is
  // returned even though Data1 has a German one.
  DataResolveName("Texts\\name.txt", true, path);
  EXPECT_EQ(path, "Texts\\name.txt");
  ProcessState.langFolder2 = "#FRA";
  DataResolveName("Texts\\name.txt", false, path);
  EXPECT_EQ(path, "Texts\\#FRA\\name.txt");  // the mod's secondary version comes before the game's
  // No pak holds an #ENG version, and no plain name.txt exists either. The plain name is still the
  // answer, so a resolved name is no proof that the file exists.
  ProcessState.langFolder = "#ENG";
  ProcessState.langFolder2.clear();
  DataResolveName("Texts\\name.txt", false, path);
  EXPECT_EQ(path, "Texts\\name.txt");

  // One listing of every pak: the mod folder's and the game archive's.
  std::unique_ptr<TFileList> list;
  // common.txt lies both in the mod folder and in Data1 but is listed once, and the language
  // folders appear as entries beside it. The names are sorted before comparing, so the test does
  // not depend on the order of the paks.
  DataFindFiles("Texts", "*.txt", "*", nullptr, nullptr, list);
  std::vector<std::string> names;
  for (const auto& item : list->Items()) names.push_back(item.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"#FRA", "#GER", "common.txt"}));
}

TEST_F(DataChainFiles, NameListsAndMissingFiles) {
  Write("s\\lists\\allowlist_CB.txt", "a\r\nb");
  ASSERT_TRUE(BuildArchive("Data1", "s\\lists", false, false, false, 0).ok);
  OpenChain();
  LoadNameList("allowlist_CB.txt", foundation::DataChain.allowListCB);
  ASSERT_NE(foundation::DataChain.allowListCB, nullptr);
  EXPECT_EQ(*foundation::DataChain.allowListCB, (NameList{"a", "b"}));
  LoadNameList("disallowlist_CB.txt", foundation::DataChain.disallowListCB);
  EXPECT_EQ(foundation::DataChain.disallowListCB, nullptr);
  // Starts at 7 so that the 0 expected below proves a failed read resets the size.
  int64_t size = 7;
  EXPECT_EQ(Text(DataReadFile("nothing.txt", size)), "<nil>");
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(DataFileExists("nothing.txt", false));
  TextFile untouched;
  // A missing file leaves the text file unassigned, so a caller has to ask IsAssigned before
  // calling Reset.
  DataAssignText(untouched, "nothing.txt");
  EXPECT_FALSE(untouched.IsAssigned());
}

TEST_F(DataChainFiles, FaceAndSoundChains) {
  OpenChain();
  EXPECT_TRUE(FaceFileExists("faces\\f.txt"));
  EXPECT_EQ(Text(FaceLoadFile("faces\\f.txt")), "face");
  // The face lookups read facePak alone, so a file that the game archives hold is not found
  // through them.
  EXPECT_FALSE(FaceFileExists("Data\\x.txt"));
  // OpenChain opens no sound pak. The test installs one itself and borrows Data3, whose single
  // known file is enough for the lookups.
  foundation::DataChain.soundPak = std::make_unique<TPak>(TPakOptions{.label = "SoundPak", .archiveName = "Data3"});
  int64_t size = 0;
  EXPECT_TRUE(SoundFileExists("FACES\\F.TXT", false));
  EXPECT_FALSE(SoundFileExists("faces\\f.txt", true));
  EXPECT_EQ(Text(SoundReadFile("faces\\f.txt", size)), "face");
  EXPECT_EQ(size, 4);
}

}  // namespace
