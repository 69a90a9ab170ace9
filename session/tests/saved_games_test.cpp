// Saved games: dialogs.bin and unit_idents.txt round trips and damaged ones, the
// archive a save writes ('@' saves, the QuickSave copy, AutoSave's stale folder),
// a failed save keeping the previous one, damaged saves refused before the
// session changes, and a small world saved and loaded with the same digest.
#include "engine/engine_modules.h"
#include "session/saved_games.h"
#include "session/campaign_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/archive/pak.h"
#include "foundation/damaged_data.h"
#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "test_support/fixture_writers.h"
#include "simulation/world_digest.h"
#include "session/tests/session_files_fixture.h"

namespace session {
namespace {

using files_test::SessionFilesTest;

// Saves a small session, looks into the archive that results, damages it in chosen places and
// loads it again. The first tests handle the dialog log and the unit identifiers as plain bytes,
// and the later ones go through SaveGame and LoadSavedGame with real files below the test's
// folder. A load works on global session state, so the refusal tests put in known values first and
// compare them after every failure, while the round trips end the session before loading. The
// sample log used throughout has an empty text, negative numbers and letters outside ASCII.
std::vector<TDialogLog> SomeLog() {
  return {{u"First line", 1, 2, 30, 40}, {u"", 0, 4, -1, -2}, {u"\u010Cesk\u00FD \u0159\u00E1dek", 6, 3, 7, 8}};
}

// The tag fills bytes 1 to 15, and a number of four bytes follows at 16 to 19, low byte first. A
// different tag is no error and gives an empty log, whereas damage behind a good tag is refused.
TEST(DialogLog, RoundTripAndDamage) {
  const std::vector<uint8_t> bytes = DialogLogBytes(SomeLog());
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 16), "Dialogs Log 1.0");
  EXPECT_EQ(ReadDialogLog(bytes, "dialogs.bin"), SomeLog());

  std::vector<uint8_t> other = bytes;
  other[5] = 'x';
  EXPECT_TRUE(ReadDialogLog(other, "dialogs.bin").empty()) << "another tag gives an empty log";

  std::vector<uint8_t> huge = bytes;
  // Bytes 16 to 19 become FF FF FF 7F, the largest signed value, 2147483647. The reader has to
  // refuse it as more than the data can hold.
  huge[16] = huge[17] = huge[18] = 0xFF;
  huge[19] = 0x7F;
  std::vector<uint8_t> negative = bytes;
  // Sets the top bit of the same number, which makes it negative.
  negative[19] = 0x80;
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  std::vector<uint8_t> odd = bytes;
  // Byte 20 is the first one after that number, so this damages the start of the first entry.
  odd[20] = 3;
  for (const auto& damaged : {huge, negative, cut, odd})
    EXPECT_THROW(ReadDialogLog(damaged, "dialogs.bin"), foundation::ELoadError);
}

// The list goes in unsorted and comes back ordered by name: Anna, Two Words, Zed. A name may
// contain a space. The bad texts lack the end keyword, have a word in place of the number, or are
// empty.
TEST(UnitIdentifiers, RoundTripSortedAndDamage) {
  const std::vector<std::pair<std::string, int32_t>> list = {{"Zed", 3}, {"Anna", 17}, {"Two Words", 20000}};
  const std::vector<uint8_t> bytes = UnitIdentifierBytes(list);
  auto read = ReadUnitIdentifiers(std::string(bytes.begin(), bytes.end()), "unit_idents.txt");
  auto sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(read, sorted);
  for (const char* bad : {"UNIT_IDENTIFIERS Anna 1", "UNIT_IDENTIFIERS Anna one END_OF_UNIT_IDENTIFIERS", ""})
    EXPECT_THROW(ReadUnitIdentifiers(bad, "unit_idents.txt"), foundation::ELoadError) << bad;
}

class SavedGameTest : public SessionFilesTest {
 protected:
  // The mission must exist and be the current one before a save is made, since the description
  // names it and a load checks that name.
  void SetUp() override {
    SessionFilesTest::SetUp();
    MakeMission("Valley", {});
    MissionFolders.mission_name = "Valley";
    map::CreateMap(20, 16);  // the session's map, which every save holds
  }
  // The member of a save archive, empty when it has none.
  std::string Member(const std::string& archive, const std::string& member) {
    foundation::TPak pak({.label = "check", .archiveName = "|" + Path(archive)});
    const auto bytes = pak.LoadFile(member);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  bool HasMember(const std::string& archive, const std::string& member) {
    foundation::TPak pak({.label = "check", .archiveName = "|" + Path(archive)});
    return pak.Lookup(member) != nullptr;
  }
};

TEST_F(SavedGameTest, ASaveHoldsItsDescriptionAndMembers) {
  // Each of the settings down to the pause flag must show up as its own line in the description:
  // DIALOGS, UNIT_IDENTIFIERS, COLDEF and GAMEWASPAUSED.
  MessageLog.entries = SomeLog();
  SavedGames.unit_identifiers_present = true;
  SavedGames.unit_identifiers = {{"Hero", 5}};
  SavedGames.colour_definition = "night.txt";
  LocalSession.pause_flag = true;
  ASSERT_TRUE(SaveGame("Slot", "")) << LastSaveError();
  EXPECT_FALSE(std::filesystem::exists(Host(Saves() + "temp"))) << "the working folder is removed";
  const std::string archive = Saves() + "Slot";
  const std::string description = Member(archive, "description.txt");
  // A search from the back limited to position 0 finds the word just when the text begins with it.
  EXPECT_EQ(description.rfind("SAVE", 0), 0u);
  for (const char* line : {"MISSION Valley", "UNIT_IDENTIFIERS unit_idents.txt", "COLDEF night.txt", "MAP map.txt",
                           "DUZA duza.txt", "DIALOGS dialogs.bin", "GAMEWASPAUSED", "END_OF_SAVE"})
    EXPECT_NE(description.find(line), std::string::npos) << line << " in\n" << description;
  // If COLDEF were missing, find would return npos, the largest value, and the comparison would
  // fail too.
  EXPECT_LT(description.find("COLDEF"), description.find("MAP")) << "COLDEF comes before MAP";
  const std::string log = Member(archive, "dialogs.bin");
  EXPECT_EQ(ReadDialogLog(std::vector<uint8_t>(log.begin(), log.end()), "dialogs.bin"), SomeLog());
  EXPECT_TRUE(HasMember(archive, "duza.txt"));
  EXPECT_FALSE(HasMember(archive, "QuickSave\\description.txt")) << "no snapshot, no copy";
}

// The '@' is a mark and not part of the file name: "@Restart" becomes Restart.qmp in the folder
// for temporary saves.
TEST_F(SavedGameTest, AnAtSaveGoesToTempSavesWithoutACopyAndSetsTheFlag) {
  ASSERT_TRUE(SaveGame("___tmp", "")) << LastSaveError();
  // Switched off by hand, so that the check further down shows that the '@' save itself turned it
  // on.
  SessionFlow.quick_restart_available = false;
  ASSERT_TRUE(SaveGame("@Restart", "")) << LastSaveError();
  EXPECT_TRUE(Exists(TempSaves() + "Restart.qmp"));
  EXPECT_FALSE(Exists(Saves() + "Restart.qmp"));
  EXPECT_TRUE(SessionFlow.quick_restart_available);
  EXPECT_FALSE(HasMember(TempSaves() + "Restart", "QuickSave\\description.txt"));
  // With the flag set, a plain save carries the snapshot.
  ASSERT_TRUE(SaveGame("Later", "")) << LastSaveError();
  // The copy inside the save must match the description in ___tmp byte for byte.
  EXPECT_EQ(Member(Saves() + "Later", "QuickSave\\description.txt"), Member(Saves() + "___tmp", "description.txt"));
}

// A folder with the name of the save must be gone afterwards, because a save can also be loaded
// from a plain folder. The picture becomes the member Preview.tga whatever its file was called,
// and the file itself does not stay behind.
TEST_F(SavedGameTest, AutoSaveRemovesAStaleFolderAndThePreviewMovesIn) {
  Write(Saves() + "AutoSave\\old.txt", "stale");
  Write(P("shot.tga"), "picture");
  ASSERT_TRUE(SaveGame("AutoSave", Path(P("shot.tga")))) << LastSaveError();
  EXPECT_FALSE(std::filesystem::exists(Host(Saves() + "AutoSave")));
  EXPECT_EQ(Member(Saves() + "AutoSave", "Preview.tga"), "picture");
  EXPECT_FALSE(Exists(P("shot.tga")));
}

TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousOneAndSaysWhy) {
  ASSERT_TRUE(SaveGame("Slot", "")) << LastSaveError();
  const auto before = Read(Saves() + "Slot.qmp");
  // The missing picture makes the save fail while an older Slot.qmp exists. That file must stay
  // unchanged to the byte, and the working folder must be removed after a failure as well.
  EXPECT_FALSE(SaveGame("Slot", Path(P("no_such_shot.tga"))));
  EXPECT_NE(LastSaveError().find("preview"), std::string::npos) << LastSaveError();
  EXPECT_EQ(Read(Saves() + "Slot.qmp"), before);
  EXPECT_FALSE(std::filesystem::exists(Host(Saves() + "temp")));

  // A folder stands where the archive should go. The save must report the path and leave the
  // folder alone.
  std::filesystem::create_directories(Host(Saves() + "Blocked.qmp"));
  EXPECT_FALSE(SaveGame("Blocked", ""));
  EXPECT_NE(LastSaveError().find("Blocked.qmp"), std::string::npos) << LastSaveError();
  EXPECT_TRUE(std::filesystem::is_directory(Host(Saves() + "Blocked.qmp")));

  // A lone '@' leaves no name after the mark, and a path behind an '@' is refused like one without
  // it. Both kinds of slash count as separators.
  for (const char* bad : {"", "@", "..", "a\\b", "a/b", "@..\\x"}) {
    EXPECT_FALSE(SaveGame(bad, "")) << bad;
    EXPECT_NE(LastSaveError().find("bad name"), std::string::npos) << LastSaveError();
  }
}

// Each row describes a save with one fault. After every refusal the message log and the tick must
// still have the values set before the loop.
TEST_F(SavedGameTest, DamagedSavesAreRefusedBeforeTheSessionChanges) {
  struct Case {
    const char* description;
    // Only whether this is set matters: any text makes the loop write a shortened dialogs.bin, and
    // null writes the whole log.
    const char* dialogs;
    const char* message;
  };
  const std::string log_bytes = [] {
    const auto b = DialogLogBytes(SomeLog());
    return std::string(b.begin(), b.end());
  }();
  const Case cases[] = {
      {"SAVE MISSION Valley MAP map.txt DUZA duza.txt DIALOGS dialogs.bin", nullptr, "END_OF_SAVE expected"},
      {"SAVE MISSION Valley MAP map.txt DUZA duza.txt DIALOGS ..\\x END_OF_SAVE", nullptr, "bad file name"},
      {"SAVE MISSION ..\\..\\etc MAP map.txt END_OF_SAVE", nullptr, "bad name"},
      {"SAVE MISSION Valley MAP other.txt DUZA duza.txt END_OF_SAVE", nullptr, "the save has no map"},
      {"SAVE MISSION Valley MAP map.txt DUZA none.txt END_OF_SAVE", nullptr, "the save has no none.txt"},
      {"SAVE MISSION Valley MAP map.txt DIALOGS dialogs.bin END_OF_SAVE", "cut", "dialogs.bin"},
      {"SAVE MISSION Valley ANSWER x MAP map.txt END_OF_SAVE", nullptr, "ANSWER 'x' is no number"},
      {"SAVE MISSION Valley OUTPUT_FILE \\etc\\out.txt MAP map.txt END_OF_SAVE", nullptr, "bad file name"},
      {"SAVE MISSION Valley INPUT_FILE input.txt MAP map.txt END_OF_SAVE", nullptr, "the save has no input.txt"},
      {"SAVE MISSION Valley INPUT_FILE dialogs.bin MAP map.txt END_OF_SAVE", nullptr, "GameSaves/Broken): dialogs.bin"},
  };
  MessageLog.entries = SomeLog();
  SessionValues.current_tick = 77;
  for (const Case& c : cases) {
    // The save is written as a plain folder instead of an archive, which LoadSavedGame accepts as
    // well.
    const std::string folder = Saves() + "Broken\\";
    Write(folder + "description.txt", c.description);
    // The descriptions say map.txt, but the map of a save is found in its binary form, map.bin2.
    Write(folder + "map.bin2", "state");
    Write(folder + "duza.txt", "NOT_COMPILED");
    // Thirty bytes are the 20 up to the end of the count and 10 of the first entry, so the log
    // breaks off inside an entry.
    Write(folder + "dialogs.bin", c.dialogs ? log_bytes.substr(0, 30) : log_bytes);
    try {
      LoadSavedGame("Broken");
      ADD_FAILURE() << "taken: " << c.description;
    } catch (const foundation::EQuelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(MessageLog.entries, SomeLog()) << c.description;
    EXPECT_EQ(SessionValues.current_tick, 77);
    // All rows use the same folder, so it is removed to keep one row's files from the next.
    std::filesystem::remove_all(Host(folder));
  }
  Write(Saves() + "Garbage.qmp", "not an archive at all, only some bytes");
  EXPECT_THROW(LoadSavedGame("Garbage"), foundation::EQuelError);
  EXPECT_THROW(LoadSavedGame("..\\Garbage"), foundation::EBadName);
  EXPECT_THROW(LoadSavedGame("Nothing"), foundation::ELoadError);
  EXPECT_EQ(MessageLog.entries, SomeLog());
}

// A save whose members are damaged in the archive, whose nodes.bin is another
// map's or cut, or whose game state does not begin as one: each is refused
// before the session changes, naming the save and the member.
TEST_F(SavedGameTest, EveryMemberIsCheckedBeforeTheSessionChanges) {
  // The test loads a complete save and changes its map state and nodes, which needs the writer of
  // that state.
  if (!GameStateWriterPresent()) GTEST_SKIP() << "needs the game-state writer";
  ASSERT_TRUE(SaveGame("___tmp", "")) << LastSaveError();
  // With the flag set, the save called Good also carries ___tmp as its QuickSave copy, so the
  // copy's members can be damaged too.
  SessionFlow.quick_restart_available = true;
  ASSERT_TRUE(SaveGame("Good", "")) << LastSaveError();
  const std::vector<std::string> names = {"description.txt", "map.bin2", "nodes.bin", "duza.txt", "dialogs.bin",
                                          "QuickSave\\map.bin2"};
  std::map<std::string, std::string> members;
  for (const std::string& name : names) members[name] = Member(Saves() + "Good", name);
  // Another map's node grid (its header and as many records as it has), and
  // this one's cut by a node.
  const std::string own_nodes = members["nodes.bin"];
  // The session's map is 20 by 16, so the grid of a 24 by 16 map has another shape.
  const map::TNodeGridShape other = map::NodeGridShape(24, 16);
  // Keeps the header up to its last two bytes, which are replaced by the other map's last row, low
  // byte first. The records are then filled up with zeros to that map's count. The length
  // therefore agrees with the header, and the one thing wrong is that the grid does not fit the
  // map.
  std::string wider = own_nodes.substr(0, kNodesHeaderBytes - 2);
  wider += static_cast<char>(other.last_row & 0xFF);
  wider += static_cast<char>(other.last_row >> 8);
  wider.resize(kNodesHeaderBytes + static_cast<size_t>(other.count) * kNodeRecordBytes, '\0');
  // Builds the archive again from the members of Good with one of them replaced. It is a
  // well-formed archive, so the fault lies in the member's content and not in its packing.
  const auto archive = [&](const std::string& member, const std::string& bytes) {
    std::vector<test_support::ArchiveMember> list;
    for (const auto& [name, content] : members)
      list.push_back({name, foundation::kPakStored, test_support::TextBytes(name == member ? bytes : content)});
    const test_support::Bytes image = test_support::ArchiveImage(list);
    return std::string(image.begin(), image.end());
  };
  struct Case {
    const char* save;
    // Empty for the last two rows, whose archive is made in the loop by changing a byte of Good.
    std::string bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Wider", archive("nodes.bin", wider),
       "Bad.qmp): nodes.bin: Nodes.bin has a different size to map"},
      {"Cut", archive("nodes.bin", own_nodes.substr(0, own_nodes.size() - kNodeRecordBytes)), "Bad.qmp): nodes.bin: "},
      {"Head", archive("map.bin2", std::string("\x05") + members["map.bin2"].substr(1)), "Keyword 'MAIN_DEFINITIONS' expected"},
      {"Script", archive("duza.txt", "\x13\x07 random\nbytes \x7f"), "Bad.qmp): duza.txt holds no script state"},
      {"Count", archive("duza.txt", "INST\n1 2 3\nGLOBAL\n-3\n"), "Bad.qmp): duza.txt: bad variable count at line 4"},
      {"Snapshot", "", "Bad.qmp): QuickSave\\map.bin2 is damaged"},
      {"Nodes", "", "Bad.qmp): nodes.bin is damaged"},
  };
  MessageLog.entries = SomeLog();
  SessionValues.current_tick = 77;
  // The digest covers the simulated world, which the message log and the tick would not show to
  // have changed.
  const uint64_t digest = simulation::WorldStateDigest();
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    if (bytes.empty()) {
      // A byte of the member's compressed data changed: it no longer unpacks.
      bytes = Text(Saves() + "Good.qmp");
      foundation::TPak pak({.label = "check", .archiveName = "|" + Path(Saves() + "Good")});
      const foundation::TPakEntry* entry =
          pak.Lookup(std::string(c.save) == "Snapshot" ? "QuickSave\\map.bin2" : "nodes.bin");
      ASSERT_NE(entry, nullptr);
      // Hits the middle of the member's stored data: with offset 100 and 40 stored bytes it is
      // byte 120. An exclusive or with a value other than zero always changes the byte, and the
      // rest of the archive stays as it was.
      bytes[entry->offset + entry->storedSize / 2] ^= 0x55;
    }
    Write(Saves() + "Bad.qmp", bytes);
    try {
      LoadSavedGame("Bad");
      ADD_FAILURE() << c.save << ": taken";
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.save << ": " << e.what();
      // The message must begin with the name of the save, so that a player with many saves knows
      // which one is meant.
      EXPECT_EQ(std::string(e.what()).rfind("Saved game \"Bad\" (", 0), 0u) << e.what();
    }
    EXPECT_EQ(MessageLog.entries, SomeLog()) << c.save;
    EXPECT_EQ(SessionValues.current_tick, 77) << c.save;
    EXPECT_EQ(simulation::WorldStateDigest(), digest) << c.save;
  }
  // The good one loads; one whose script state has a line of no part of it
  // loads too, and says so.
  EndGameSession();
  LoadSavedGame("Good");
  // The notes add up in a global list, so it is emptied here and the single note expected below
  // must come from the save called Foreign.
  foundation::ClearDamagedData();
  // The foreign line stands before a complete script state. It is skipped and counted in a note,
  // and the load goes on.
  Write(Saves() + "Foreign.qmp", archive("duza.txt", "a line of no script state\n" + members["duza.txt"]));
  EndGameSession();
  LoadSavedGame("Foreign");
  const std::vector<std::string> notes = foundation::DamagedDataNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rfind("Saved game \"Foreign\" (", 0), 0u) << notes[0];
  EXPECT_NE(notes[0].find("duza.txt: 1 line that is no part of the scripts' state skipped"), std::string::npos) << notes[0];
  foundation::ClearDamagedData();
}

TEST_F(SavedGameTest, TheCampaignStoreComesBackFromASave) {
  if (!GameStateWriterPresent()) GTEST_SKIP() << "needs the game-state writer";
  SessionFlow.input_file = "Campaigns\\Demo\\start.txt";
  save_variable("Gold", duza::TDuzaVar::Int(250), 0);
  ASSERT_TRUE(SaveGame("Camp", "")) << LastSaveError();
  const std::string description = Member(Saves() + "Camp", "description.txt");
  EXPECT_NE(description.find("INPUT_FILE input.txt"), std::string::npos) << description;
  EXPECT_EQ(Member(Saves() + "Camp", "input.txt"), CampaignDataText(0));
  EndGameSession();
  // The store is emptied so that Gold can only come back from the save.
  clear_store(0);
  LoadSavedGame("Camp");
  duza::TDuzaVar gold;
  ASSERT_TRUE(load_variable("Gold", gold, 0));
  EXPECT_EQ(gold.tag, duza::kVarInt);
  EXPECT_EQ(gold.word, 250);
  // After the load the session points at the copy that travelled in the save, not at the
  // campaign's own path set above.
  EXPECT_EQ(SessionFlow.input_file, "input.txt");
  // File name and store are shared with other tests, so both are emptied again.
  SessionFlow.input_file.clear();
  clear_store(0);
}

TEST_F(SavedGameTest, AWorldSavedAndLoadedHasTheSameDigest) {
  if (!GameStateWriterPresent()) GTEST_SKIP() << "needs the game-state writer";
  SessionValues.current_tick = 123;
  MessageLog.entries = SomeLog();
  const uint64_t digest = simulation::WorldStateDigest();
  ASSERT_TRUE(SaveGame("Round", "")) << LastSaveError();
  // The session is ended and the log reset before the load, so the values compared below come from
  // the file and are not left over.
  EndGameSession();
  engine::ResetEngineParts({"message log"});
  LoadSavedGame("Round");
  EXPECT_EQ(simulation::WorldStateDigest(), digest);
  EXPECT_EQ(SessionValues.current_tick, 123);
  EXPECT_EQ(MessageLog.entries, SomeLog());
  EXPECT_TRUE(SessionFlow.played_from_save);
}

TEST_F(SavedGameTest, TheSnapshotComesBackFromASave) {
  if (!GameStateWriterPresent()) GTEST_SKIP() << "needs the game-state writer";
  ASSERT_TRUE(SaveGame("___tmp", "")) << LastSaveError();
  const std::string snapshot = Member(Saves() + "___tmp", "description.txt");
  SessionFlow.quick_restart_available = true;
  ASSERT_TRUE(SaveGame("Carrier", "")) << LastSaveError();
  // Takes away the snapshot on disk. The copy inside Carrier is now the one source from which the
  // load can bring it back.
  std::filesystem::remove(Host(Saves() + "___tmp.qmp"));
  EndGameSession();
  LoadSavedGame("Carrier");
  EXPECT_TRUE(SessionFlow.quick_restart_available);
  EXPECT_EQ(Member(Saves() + "___tmp", "description.txt"), snapshot);
  EXPECT_FALSE(std::filesystem::exists(Host(Saves() + "___tmp"))) << "the snapshot is packed again";
  EndGameSession();
  LoadSavedGame("___tmp");
  // Loading ___tmp does not count as playing from a save, unlike the load of an ordinary save in
  // the digest test above.
  EXPECT_FALSE(SessionFlow.played_from_save);
}

}  // namespace
}  // namespace session
