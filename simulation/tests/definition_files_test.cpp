// The definition file framework: GAMEINIT blocks, skipped sections, the keyword
// loop, the shared value readers, the folder of each game kind, the name lists,
// the reset before each load and the checksum.
#include <gtest/gtest.h>

#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/mod_state.h"
#include "foundation/text/language_texts.h"
#include "simulation/tests/definition_fixture.h"
#include "simulation/definitions/definitions.h"
#include "foundation/archive/data_chain.h"
#include "foundation/process_helpers.h"

using namespace simulation;
using definition_test::DefinitionFixture;

namespace {

using DefinitionFiles = DefinitionFixture;

// Uses the name of a side as the probe: an empty name means that the text around it was passed
// over, a filled one that it was read. Each step uses a side number that must still be empty at
// that point.
TEST_F(DefinitionFiles, OnlyTheGameinitBlockIsRead) {
  // Before GAMEINIT anything goes; a file without it changes nothing.
  load_definition_text("SIDES SIDE 3 NAME Ignored END_OF_SIDES", "a.txt");
  // The section is well formed, so the empty name can only come from the absent GAMEINIT.
  EXPECT_EQ(Definitions.def_sides.sides[3].name, "");
  load_definition_text(
      "notes { and comments } GAMEINIT SIDES SIDE 3 NAME Third END_OF_SIDES END_OF_GAMEINIT "
      "SIDES SIDE 4 NAME After END_OF_SIDES",
      "b.txt");
  EXPECT_EQ(Definitions.def_sides.sides[3].name, "Third");
  EXPECT_EQ(Definitions.def_sides.sides[4].name, "");
  // A block no reader knows is skipped up to END_OF_ + its name.
  Load("FOO SIDE 5 NAME Skipped END_OF_FOO SIDES SIDE 6 NAME Six END_OF_SIDES");
  // Side 5 stands inside FOO, where its words look like valid SIDES content. Side 6 then shows
  // that reading resumes right after END_OF_FOO.
  EXPECT_EQ(Definitions.def_sides.sides[5].name, "");
  EXPECT_EQ(Definitions.def_sides.sides[6].name, "Six");
}

TEST_F(DefinitionFiles, KeywordsAreCaseSensitiveExceptInGame) {
  EXPECT_EQ(LoadError("PEOPLE CLASSES CLASS 1 ATTACK 1\n damage 1 2 3 END_OF_ATTACK END_OF_CLASSES END_OF_PEOPLE"),
            "test.txt: Unexpected identifier damage in PEOPLE CLASSES ATTACK (at line 3)");
  // Both the keyword and the end word are written in unusual case; the other tests spell them in
  // lower case.
  Load("GAME MAX_DISTANCE 30 End_Of_Game");
  EXPECT_EQ(Definitions.game_constants.max_distance, 30);
}

TEST_F(DefinitionFiles, AnAttackBlockResetsItsRangesAndKeepsItsDamage) {
  // The first ATTACK 1 fills every field that is checked below and the second sets only RANGE.
  // Whatever differs from the first block afterwards, apart from the range, was reset by opening
  // the second.
  Load(
      "PEOPLE CLASSES CLASS 1\n"
      "  ATTACK 1 DAMAGE 10 20 30 EFF 1 2 3 FREQUENCY 5 6 ANIM 7 8 9 MINMAX_RANGE 2 8 ATTACKGROUND RENDER_TYPE 4\n"
      "  END_OF_ATTACK\n"
      "  ATTACK 1 RANGE 3 END_OF_ATTACK\n"
      "END_OF_CLASSES END_OF_PEOPLE");
  const tdefattack& a = Definitions.def_people.classes[1].attack[1];
  EXPECT_EQ(a.range, 3);
  EXPECT_EQ(a.min_range, 0);
  // Values are stored from index 1, so DAMAGE 10 20 30 leaves element 0 at zero.
  EXPECT_EQ(a.damage, (std::array<int32_t, 4>{0, 10, 20, 30}));
  EXPECT_EQ(a.eff, (std::array<int32_t, 4>{0, 1, 2, 3}));
  EXPECT_EQ(a.frequency2, 6);
  EXPECT_EQ(a.anim, (std::array<uint8_t, 4>{0, 0, 0, 9}));  // the first two are reset, the third kept
  EXPECT_EQ(a.attack_ground, 0);
  EXPECT_EQ(a.render_type, 0);
}

TEST_F(DefinitionFiles, OffsetListsHoldTheirPairsInOrder) {
  // The count says how many pairs follow: 3 takes the six numbers 1 -2, -3 4 and 0 0. With 0 or -2
  // no number is taken, so the next word must already be a keyword.
  Load("SHAPES SHAPE_TYPE 2 HEXES 3 1 -2 -3 4 0 0 SHAPE_TYPE 3 HEXES 0 SHAPE_TYPE 4 HEXES -2 END_OF_SHAPES");
  EXPECT_EQ(Definitions.def_shapes[2].items, (std::vector<THexOffset>{{1, -2}, {-3, 4}, {0, 0}}));
  EXPECT_TRUE(Definitions.def_shapes[3].empty());
  EXPECT_TRUE(Definitions.def_shapes[4].empty());  // a negative count is an empty list
}

// Only people.txt exists for multiplayer and only sides.txt for skirmish, so each special folder
// lacks one file and the fallback is seen file by file, not folder by folder.
TEST_F(DefinitionFiles, EachFileOfAGameKindFallsBackToTheNormalFolder) {
  Put("data\\gameinit\\people.txt", "GAMEINIT PEOPLE SIGHT 10 END_OF_PEOPLE END_OF_GAMEINIT");
  Put("data\\gameinit\\sides.txt", "GAMEINIT SIDES SIDE 1 NAME Normal END_OF_SIDES END_OF_GAMEINIT");
  Put("data\\multiplayer\\gameinit\\people.txt", "GAMEINIT PEOPLE SIGHT 12 END_OF_PEOPLE END_OF_GAMEINIT");
  Put("data\\skirmish\\gameinit\\sides.txt", "GAMEINIT SIDES SIDE 1 NAME Skirmish END_OF_SIDES END_OF_GAMEINIT");
  // Expected results for the four flag combinations. In the last row both flags are set and
  // multiplayer wins: mode is 1, sight is 12, and the side comes from the normal folder although a
  // skirmish sides.txt exists.
  const struct {
    bool multiplayer, skirmish;
    int32_t sight;
    const char* side;
    uint8_t mode;
  } cases[] = {{false, false, 10, "Normal", 0},
               {true, false, 12, "Normal", 1},
               {false, true, 10, "Skirmish", 2},
               {true, true, 12, "Normal", 1}};
  for (const auto& c : cases) {
    foundation::GameTables.multiplayer_flag = c.multiplayer ? 1 : 0;
    SimulationObjectsHooks.skirmish_flag = [&] { return c.skirmish; };
    EXPECT_EQ(gameinit_mode(), c.mode);
    load_game_definitions();
    EXPECT_EQ(Definitions.def_people.sight, c.sight) << c.multiplayer << c.skirmish;
    EXPECT_EQ(Definitions.def_sides.sides[1].name, c.side) << c.multiplayer << c.skirmish;
  }
  // A mod that keeps one folder for every kind of game.
  foundation::DataChain.modActive = true;
  // The multiplayer flag is set on the next line and still the plain folder is expected, so this
  // setting of an active mod overrides the kind of game.
  foundation::DataChain.modIni.GameInit_Separate_Files = false;
  foundation::GameTables.multiplayer_flag = 1;
  EXPECT_EQ(gameinit_path("people.txt", false), "data\\gameinit\\people.txt");
  foundation::DataChain.modActive = false;
  foundation::DataChain.modIni = {};
  // The flag has not changed since the previous check. Only the mod settings were put back, and
  // the multiplayer folder returns.
  EXPECT_EQ(gameinit_path("people.txt", false), "data\\multiplayer\\gameinit\\people.txt");
  foundation::GameTables.multiplayer_flag = 0;
}

// Entries are a key followed by a name, with quotes where the name holds a space. The vehicle list
// puts a kind before the number, and the kind selects the row: Chassis is row 0, Engine row 1 and
// Weapon row 3.
TEST_F(DefinitionFiles, NameListsFillTheirTables) {
  PutNameList("data\\gameinit\\TechNames.wri", "1 \"Deep drills\" 200 Last");
  PutNameList("data\\gameinit\\BonusNames.wri", "10 \"Sharp eyes\"");
  PutNameList("data\\gameinit\\Exclamations.wri", "zz \"Last word\" AA \"First word\"");
  PutNameList("data\\gameinit\\VehicleNames.wri",
              "Chassis 3 Crawler Weapon 4 Cannon Engine 0 \"no engine\" Bogus 5 \"kept row\"");
  load_game_definitions();
  EXPECT_EQ(Definitions.tech_names[1], u"Deep drills");
  EXPECT_EQ(Definitions.tech_names[200], u"Last");
  EXPECT_EQ(Definitions.bonus_names[10], u"Sharp eyes");
  // Has to be fatal, because the next lines index both elements.
  ASSERT_EQ(Definitions.exclamation_texts.size(), 2u);
  EXPECT_EQ(Definitions.exclamation_texts[0].first, "AA");  // sorted by name
  EXPECT_EQ(Definitions.exclamation_texts[1].second, u"Last word");
  EXPECT_EQ(Definitions.vehicle_names[0][3], u"Crawler");
  EXPECT_EQ(Definitions.vehicle_names[3][4], u"Cannon");
  EXPECT_EQ(Definitions.vehicle_names[1][5], u"kept row");  // the game keeps the row of the line before
  // The list names engine 0 "no engine", but the table is expected to hold language text 472 in
  // that place.
  EXPECT_EQ(Definitions.vehicle_names[1][0], foundation::GetText(472));

  // Number 10 was accepted above, so 11 is the first one past the end of the table.
  PutNameList("data\\gameinit\\BonusNames.wri", "11 \"Too far\"");
  try {
    load_name_list("BonusNames");
    FAIL() << "a number outside the table loaded";
  } catch (const foundation::EReadException& e) {
    EXPECT_EQ(std::string(e.what()), "data\\gameinit\\BonusNames.wri: Range check error (at line 1)");
  }
  // The VehicleNames list is still the one with the Bogus row, which loaded without error above;
  // only this flag differs. It is global state and is cleared again afterwards.
  foundation::ProcessState.isEditorProgram = true;
  EXPECT_THROW(load_name_list("VehicleNames"), foundation::EReadException);  // the editor refuses the row
  foundation::ProcessState.isEditorProgram = false;
}

// Loads b, then a, then b twice. Set a writes into sections that b leaves out, so anything that
// survived from a would alter the last two checksums.
TEST_F(DefinitionFiles, TheSecondOfTwoLoadsHoldsTheSameTablesAsAFreshLoad) {
  const std::string a =
      "GAMEINIT SIDES SIDE 2 NAME Alpha COLOR FF END_OF_SIDES "
      "PEOPLE CLASSES CLASS 5 CLASS_TYPE 3 ANIM_COUNT 9 END_OF_CLASSES END_OF_PEOPLE "
      "BUILDINGS BUILDING 150 NAME Big END_OF_BUILDINGS "
      "NATIONS NATION 3 NAME \"E(Thirds)\" END_OF_NATIONS GAME max_distance 40 end_of_game END_OF_GAMEINIT";
  const std::string b =
      "GAMEINIT SIDES SIDE 1 NAME Beta END_OF_SIDES PEOPLE CLASSES CLASS 5 NAME Five END_OF_CLASSES END_OF_PEOPLE "
      "END_OF_GAMEINIT";
  Put("data\\gameinit\\objects.txt", b);
  load_game_definitions();
  const uint32_t fresh = definitions_checksum();
  EXPECT_EQ(Definitions.def_people.classes[5].class_type, 0);

  Put("data\\gameinit\\objects.txt", a);
  load_game_definitions();
  // Guards the test itself: if the checksum did not react to a's values, the equal checksums
  // further down would prove nothing.
  EXPECT_NE(definitions_checksum(), fresh);
  // The count follows the highest building number, 150, although only one building is defined.
  EXPECT_EQ(Definitions.building_type_count, 150);
  Put("data\\gameinit\\objects.txt", b);
  load_game_definitions();
  EXPECT_EQ(definitions_checksum(), fresh);
  EXPECT_EQ(Definitions.def_people.classes[5].class_type, 0);  // not kept from the other set
  EXPECT_EQ(Definitions.building_type_count, kInitialBuildingTypes);
  // Set b has no GAME section, so 26 is the starting value that came back after a had set 40.
  EXPECT_EQ(Definitions.game_constants.max_distance, 26);
  load_game_definitions();
  EXPECT_EQ(definitions_checksum(), fresh);
}

TEST_F(DefinitionFiles, WithinOneLoadALaterSectionKeepsWhatItsOpeningDoesNotReset) {
  // The class is opened twice in one load and the second opening sets no field, so every
  // difference from the first is the work of the opening itself.
  Load(
      "PEOPLE CLASSES CLASS 5 CLASS_TYPE 3 NAME Old HEAD 2 END_OF_CLASSES END_OF_PEOPLE "
      "PEOPLE CLASSES CLASS 5 END_OF_CLASSES END_OF_PEOPLE");
  EXPECT_EQ(Definitions.def_people.classes[5].class_type, 3);  // kept
  EXPECT_EQ(Definitions.def_people.classes[5].name, "");       // reset
  // The reset value of head is 1, not 0.
  EXPECT_EQ(Definitions.def_people.classes[5].head, 1);
  // This table is separate from the class record: clearing the record's name does not clear it,
  // and it keeps the last name that was read.
  EXPECT_EQ(foundation::GameTables.class_name_table[5], "Old");
  EXPECT_EQ(Definitions.def_max_classes, 5);
}

}  // namespace
