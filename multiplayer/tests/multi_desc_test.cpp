// The map description reader, good and damaged, and the lookup of a map's
// files through the data chain (map folders beside the program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "multiplayer/multi_desc.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"
#include "test_support/program_folder.h"

namespace multiplayer {
namespace {

// Encodes the text with MultiDescFileBytes and parses the bytes in memory, so no file is needed.
// The name passed here is the one the damaged cases look for in the error text; change both
// together.
TMultiMap Read(std::u16string_view text) {
  const std::vector<uint8_t> bytes = MultiDescFileBytes(text);
  return ReadMultiDesc(bytes, "MultiDescTest.wri");
}

// Shared by two tests: the reader test below checks its fields one by one, and MapFiles writes it
// to disk as MultiDescDuel.wri and expects the title "Valley duel" again. An edit here has to
// satisfy both.
constexpr std::u16string_view kTwoTeams =
    u"NAME \"Valley duel\"\r\n"
    u"DESCRIPTION Two camps face each other. END_OF_DESCRIPTION\r\n"
    u"RULES Destroy the other camp. END_OF_RULES\r\n"
    u"GAMETYPE 3 ADDCOMP_BUTTON TRUE CANSPECTATE FALSE RESTRICTTECH\r\n"
    u"CHECKBOX 5 \"|12|Night\" default TRUE \"Day\" \"Night falls\"\r\n"
    u"LISTBOX 7 Money count 3 items Low Middle High default 1 \"little\" \"some\" \"much\"\r\n"
    u"NUMEDIT 9 Time min 1 max 5 default 2 \"ignored\"\r\n"
    u"PLAYERS_MIN SHARED_VISION_DEFAULT\r\n"
    u"TEAMS_DEFINITION\r\n"
    u"  TEAMS 2 2\r\n"
    u"  TEAM 1 West PLAYERS 1 2 POSITION 1 \"West hill\" UA POSITION 2 \"West ford\" r\r\n"
    u"  TEAM 2 East PLAYERS 1 3 POSITION 3 \"East hill\" URA POSITION 4 Hut \"\"\r\n"
    u"  COMMENTWORD\r\n"
    u"END_TEAMS_DEFINITION\r\n";

TEST(MultiDesc, ReadsTitleTextsOptionsTeamsAndPositions) {
  const TMultiMap m = Read(kTwoTeams);
  EXPECT_EQ(m.title, u"Valley duel");
  // The blank after the keyword stays in the text, while the one before END_OF_DESCRIPTION is cut
  // off. RULES behaves the same way.
  EXPECT_EQ(m.description, u" Two camps face each other.");
  EXPECT_EQ(m.rules, u" Destroy the other camp.");
  EXPECT_EQ(m.game_type, 3);
  EXPECT_TRUE(m.add_computer);
  EXPECT_FALSE(m.can_spectate);
  // RESTRICTTECH carries no TRUE or FALSE: the bare word switches it on. The two flags after it do
  // not occur in the text and so stay false.
  EXPECT_TRUE(m.restrict_tech);
  EXPECT_FALSE(m.restrict_buildings);
  EXPECT_FALSE(m.random_nations);
  // Indices are listed in file order. NUMEDIT 9 is accepted by the reader but leaves no option
  // behind, so 9 is missing here and its kind further down is None.
  ASSERT_EQ(m.option_order, (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(m.options[5].kind, TMultiOptionKind::CheckBox);
  // The part between the bars is dropped from the caption: "|12|Night" becomes "Night".
  EXPECT_EQ(m.options[5].caption, u"Night");
  EXPECT_EQ(m.options[5].value, 1);
  EXPECT_EQ(m.options[5].hints, (std::vector<std::u16string>{u"Day", u"Night falls"}));
  EXPECT_EQ(m.options[7].kind, TMultiOptionKind::ListBox);
  EXPECT_EQ(m.options[7].items, (std::vector<std::u16string>{u"Low", u"Middle", u"High"}));
  EXPECT_EQ(m.options[7].value, 1);
  EXPECT_EQ(m.options[7].hints[2], u"much");
  EXPECT_EQ(m.options[9].kind, TMultiOptionKind::None);
  EXPECT_EQ(m.team_count, 2);
  // Entry 0 belongs to no numbered team: the TEAMS 2 2 line fills its minimum and maximum, and its
  // name stays "?". Numbered teams start at entry 1.
  EXPECT_EQ(m.teams[0].minimum, 2);
  EXPECT_EQ(m.teams[0].maximum, 2);
  EXPECT_EQ(m.teams[0].name, u"?");
  EXPECT_EQ(m.teams[1].name, u"West");
  EXPECT_EQ(m.teams[2].maximum, 3);
  // Adds up the maxima of the numbered teams, 2 for West and 3 for East. The 2 in entry 0 is left
  // out, or the sum would be 7.
  EXPECT_EQ(m.players_max_sum, 5);
  EXPECT_TRUE(m.teams[1].positions[1] && m.teams[1].positions[2] && !m.teams[1].positions[3]);
  EXPECT_EQ(m.teams[2].position_count, 2);
  // Position 4 has no nation letters but still counts, both here and in the count of team 2.
  EXPECT_EQ(m.position_count, 4);
  // Each letter permits one nation: U is 1, A is 2 and R is 3, in either case. "UA" therefore
  // allows 1 and 2, and the lower-case "r" of position 2 gives the mask 1 << 3.
  EXPECT_TRUE(m.positions[1].Allows(1) && m.positions[1].Allows(2) && !m.positions[1].Allows(3));
  EXPECT_EQ(m.positions[2].nations, 1u << 3);
  EXPECT_TRUE(m.positions[3].defined);
  // A position without nation letters is named but never defined.
  EXPECT_EQ(m.positions[4].name, u"Hut");
  EXPECT_FALSE(m.positions[4].defined);
}

TEST(MultiDesc, PositionsOutsideAnyTeamAndRandomNations) {
  // With no TEAM line before them, the positions go to entry 0 and team_count stays 0, although
  // TEAMS 2 4 still sets the limits of that entry.
  const TMultiMap m = Read(u"RANDOMNATIONS TEAMS_DEFINITION TEAMS 2 4 POSITION 1 A u POSITION 2 B\r\n"
                           u"POSITION 3 C a END_TEAMS_DEFINITION");
  EXPECT_TRUE(m.random_nations);
  EXPECT_EQ(m.team_count, 0);
  EXPECT_EQ(m.teams[0].position_count, 3);
  EXPECT_TRUE(m.positions[1].defined);
  EXPECT_FALSE(m.positions[2].defined);  // the next keyword is no nation letter
  EXPECT_TRUE(m.positions[3].Allows(2));
  EXPECT_EQ(m.teams[0].maximum, 4);
}

struct TDamaged {
  const char* what;
  std::u16string_view text;
  // Only a part of the expected message; the test searches for it within the whole text.
  const char* error;
};

class DamagedMultiDesc : public ::testing::TestWithParam<TDamaged> {};

// Only EQuelError is caught, so an exception of another type also fails the case. The message must
// hold both the file name and the fault.
TEST_P(DamagedMultiDesc, FailsWithATextNamingTheFileAndTheFault) {
  try {
    Read(GetParam().text);
    FAIL() << GetParam().what << " was read";
  } catch (const foundation::EQuelError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("MultiDescTest.wri"), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().error), std::string::npos) << text;
  }
}

// Some cases differ only in what trips them. "team 9" fails on the number itself, while "nine
// teams" uses valid numbers and repeats TEAM 1 as the ninth entry, so the count fails. PLAYERS_MIN
// takes no value, so its "2" is read as the next keyword. TRUE must be in capitals, whereas
// "count" and "default" are accepted in lower case.
INSTANTIATE_TEST_SUITE_P(
    MultiDesc, DamagedMultiDesc,
    ::testing::Values(
        TDamaged{"PLAYERS_MIN with a number", u"PLAYERS_MIN 2", "Unexpected identifier in MultiDesc: \"2\""},
        TDamaged{"an unknown keyword", u"NAME x COLOURS", "Unexpected identifier in MultiDesc: \"COLOURS\""},
        TDamaged{"no end of description", u"DESCRIPTION a b", "Missing END_OF_DESCRIPTION"},
        TDamaged{"no end of rules", u"RULES a b", "Missing END_OF_RULES"},
        TDamaged{"no end of teams", u"TEAMS_DEFINITION TEAM 1 A", "Missing END_TEAMS_DEFINITION"},
        TDamaged{"lower-case true", u"CANSPECTATE true", "Expected 'TRUE' or 'FALSE', but 'true' found."},
        TDamaged{"a word for a number", u"GAMETYPE many", "'many' is not a valid integer value"},
        TDamaged{"count missing", u"LISTBOX 1 C items 2", "Expected 'COUNT', but found 'items in '"},
        TDamaged{"option index 60", u"CHECKBOX 60 C default TRUE a b", "option index 60"},
        TDamaged{"a negative option index", u"CHECKBOX -1 C default TRUE a b", "option index -1"},
        TDamaged{"a huge item count", u"LISTBOX 1 C count 2000000000 items", "lists 2000000000 items"},
        TDamaged{"team 9", u"TEAMS_DEFINITION TEAM 9 X END_TEAMS_DEFINITION", "team number 9"},
        TDamaged{"position 0", u"TEAMS_DEFINITION POSITION 0 X U END_TEAMS_DEFINITION", "position number 0"},
        TDamaged{"nine teams",
                 u"TEAMS_DEFINITION TEAM 1 a TEAM 2 b TEAM 3 c TEAM 4 d TEAM 5 e TEAM 6 f TEAM 7 g TEAM 8 h "
                 u"TEAM 1 i END_TEAMS_DEFINITION",
                 "Prekrocen pocet tymu na mape !"}));

TEST(MultiDesc, DisplayNamesComeFromThePairList) {
  const std::vector<std::u16string> pairs = {u"Valley", u"ignored", u"Hills", u"Green hills", u"Last"};
  // The name is the line after the key: "Hills" at index 2 gives index 3. "Last" has no line after
  // it, so like an unknown map or an empty list it falls back to the map's own name.
  EXPECT_EQ(MapDisplayName(pairs, u"Hills"), u"Green hills");
  EXPECT_EQ(MapDisplayName(pairs, u"Valley"), u"Valley");  // the first line is never a key
  EXPECT_EQ(MapDisplayName(pairs, u"Marsh"), u"Marsh");
  EXPECT_EQ(MapDisplayName(pairs, u"Last"), u"Last");
  EXPECT_EQ(MapDisplayName({}, u"Hills"), u"Hills");
}

// The map folders beside the program, read through the data chain's loose folders.
class MapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    session::OpenLooseMissionFolders();
  }
  // DataChain is global and outlives the fixture, so what the test put there is cleared before
  // another test in the same program can read it.
  void TearDown() override {
    foundation::DataChain.editorPak.reset();
    foundation::DataChain.editorPakActive = false;
    foundation::DataChain.gameFolder.clear();
  }
  void WriteDesc(const std::string& relative, std::u16string_view text) {
    const std::vector<uint8_t> bytes = MultiDescFileBytes(text);
    // The string is built from the byte range, not from a C string, so zero bytes in the encoded
    // text would not cut it short.
    folder_.Write("Missions/_multiplayer/" + relative, std::string(bytes.begin(), bytes.end()));
  }
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the folder
  // exists for the whole test.
  test_support::TempProgramFolder folder_{"map_files"};
};

TEST_F(MapFiles, ShortFilesHideGameTypesAndMarkedFoldersStayHidden) {
  // Two bytes are too few for a description. The file exists, yet "Short" must be missing from the
  // game types below.
  folder_.Write("Missions/_multiplayer/Valley/MultiDescShort.wri", "ab");
  WriteDesc("Valley/MultiDescDuel.wri", kTwoTeams);
  WriteDesc("Valley/MultiDesc.wri", u"NAME Plain");
  // The description itself is valid, so the leading caret alone keeps this folder off the list.
  WriteDesc("^Hidden/MultiDesc.wri", u"NAME Hidden");
  WriteDesc("Hills/MultiDescFree.wri", u"NAME Hills");
  std::vector<std::string> maps = ListMultiplayerMaps(false);
  // Sorted so that the comparison does not depend on the order in which the folders are listed.
  std::sort(maps.begin(), maps.end());
  EXPECT_EQ(maps, (std::vector<std::string>{"Hills", "Valley"}));
  std::vector<std::string> types = GameTypesOfMap("Valley", false);
  std::sort(types.begin(), types.end());
  // A game type is what stands between "MultiDesc" and ".wri", so the plain MultiDesc.wri yields
  // the empty name.
  EXPECT_EQ(types, (std::vector<std::string>{"", "Duel"}));
  EXPECT_FALSE(MapFileUsable("Missions\\_multiplayer\\Valley\\MultiDescShort.wri"));
  // Candidates are tried in order and unusable ones skipped; when none is left the result is an
  // empty string, not an error.
  EXPECT_EQ(FirstMapFile({"MultiDescShort.wri", "MultiDescDuel.wri"}, "Valley"), "MultiDescDuel.wri");
  EXPECT_EQ(FirstMapFile({"MultiDescShort.wri", "Missing.wri"}, "Valley"), "");
  EXPECT_EQ(FirstMapFile({}, "Valley"), "");
  // The backslash separates the map folder from the game type, so this reads MultiDescDuel.wri in
  // Valley.
  EXPECT_EQ(LoadMultiDesc("Valley\\Duel", false).title, u"Valley duel");
  EXPECT_EQ(LoadMultiDesc("Valley", false).title, u"Plain");  // no backslash: MultiDesc.wri
  EXPECT_EQ(LoadMultiDesc("Valley\\Short", false).title, u"");  // too short: empty
  // A map text from the server never leaves the maps folder.
  EXPECT_THROW(LoadMultiDesc("..\\..\\Data\\Duel", false), foundation::EQuelError);
  const std::vector<uint8_t> names = MultiDescFileBytes(u"Header\r\nValley\r\nThe valley\r\n");
  folder_.Write("Texts/MultiDesc.wri", std::string(names.begin(), names.end()));
  EXPECT_EQ(LoadMapDisplayNames(), (std::vector<std::u16string>{u"Header", u"Valley", u"The valley"}));
  // Going up is refused after a valid map name too, not just at the start of the text.
  EXPECT_THROW(LoadMultiDesc("Valley\\..\\x", false), foundation::EQuelError);
}

}  // namespace
}  // namespace multiplayer
