// Broken definition files: every one is refused with an error that names the
// file, the section and the line, and a value out of range is not written.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "simulation/tests/definition_fixture.h"
#include "simulation/definitions/definitions.h"

using namespace simulation;
using definition_test::DefinitionFixture;

namespace {

using DefinitionErrors = DefinitionFixture;

// One row of either table below. The test runs a row by wrapping its text in a GAMEINIT block,
// loading it and comparing the whole error message, so odd spellings and section names in a row
// are part of the expectation and must match the loader character for character.
struct BrokenFile {
  const char* text;     // the sections, on line 2 of the file unless they hold line ends
  const char* message;  // the error text after "test.txt: "
  // True asks for equal checksums before and after the load. False only leaves that comparison
  // out; it does not demand a change. SIDE 9 is refused before a record is touched, so its row
  // says true, while CLASS 1 ATTACK 4 has already opened class 1 when the 4 is refused, so its row
  // says false.
  bool keeps_tables;    // the tables are as before the load
};

// These rows are loaded with their closing END_OF_GAMEINIT, so the fault lies in a value or a word
// and not in a missing end. Several numbers sit one step past an integer limit, such as 256, 32768
// and 65536, and would wrap round if they were stored without a check. A new row needs the exact
// message and an honest keeps_tables.
const BrokenFile kBrokenFiles[] = {
    // Record numbers and values out of their range.
    {"SIDES SIDE 9 NAME Ninth END_OF_SIDES", "Range check error in SIDES (at line 2)", true},
    {"GROUNDS GROUND 21 END_OF_GROUNDS", "Range check error in GROUNDS (at line 2)", true},
    {"GRASS GRASS_TYPE 0 END_OF_GRASS", "Range check error in GRASS (at line 2)", true},
    {"GRASS UNTRAMPLED 17 a b END_OF_GRASS", "Range check error in GRASS (at line 2)", true},
    {"GRASS COLOR 1 2 256 END_OF_GRASS", "Range check error in GRASS (at line 2)", true},
    {"NATIONS NATION 4 END_OF_NATIONS", "Range check error in NATIONS (at line 2)", true},
    {"PEOPLE CLASSES CLASS 100 END_OF_CLASSES END_OF_PEOPLE", "Range check error in PEOPLE CLASSES (at line 2)", true},
    {"PEOPLE CLASSES CLASS 1 ATTACK 4 END_OF_CLASSES END_OF_PEOPLE", "Range check error in PEOPLE CLASSES (at line 2)",
     false},
    {"PEOPLE CLASSES CLASS 1 SPEED_BONUS 256 1 END_OF_CLASSES END_OF_PEOPLE",
     "Range check error in PEOPLE CLASSES (at line 2)", false},
    {"PEOPLE CLASSES CLASS 1 HEIGHT 32768 END_OF_CLASSES END_OF_PEOPLE",
     "Range check error in PEOPLE CLASSES (at line 2)", false},
    {"PEOPLE SKILLS SKILL 5 END_OF_SKILLS END_OF_PEOPLE", "Range check error in PEOPLE SKILLS (at line 2)", true},
    {"PEOPLE COLORS COLOR 3 END_OF_COLORS END_OF_PEOPLE", "Range check error in PEOPLE COLORS (at line 2)", true},
    {"BUILDINGS BUILDING 1001 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", true},
    {"BUILDINGS BUILDING -1 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", true},
    {"BUILDINGS BUILDING 2 HUMANS 17 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", false},
    {"BUILDINGS BUILDING 2 TECHNOLOGY 201 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", false},
    {"BUILDINGS BUILDING 2 WEAPON 201 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", false},
    {"BUILDINGS BUILDING 2 SHAPE 70000 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", false},
    {"BUILDINGS BUILDING 2 SHAPE 2 0 0 0 6 END_OF_BUILDINGS", "SHAPE reaches too far from the building's hex (at line 2)",
     false},
    {"BUILDINGS BUILDING 2 ENTRANCES 1 7 0 END_OF_BUILDINGS",
     "ENTRANCES reach too far from the building's hex (at line 2)", false},
    {"BUILDINGS BUILDING 2 SPAWNONDEATH 1 256 END_OF_BUILDINGS", "Range check error in BUILDINGS (at line 2)", false},
    {"VEHICLES WHEELS_AND_TRACKS WHEEL 51 1 w END_OF_WHEELS_AND_TRACKS END_OF_VEHICLES",
     "Range check error in VEHICLES WHEELS AND TRACKS (at line 2)", true},
    {"VEHICLES CHASSIS CHASSIS_TYPE 101 END_OF_CHASSIS END_OF_VEHICLES", "cislo>maxchassis! (at line 2)", true},
    {"VEHICLES CHASSIS CHASSIS_TYPE 0 END_OF_CHASSIS END_OF_VEHICLES",
     "Range check error in VEHICLES CHASSIS (at line 2)", true},
    {"VEHICLES CHASSIS CHASSIS_TYPE 1 WHEELS 9 1 1 1 1 1 1 1 1 1 END_OF_CHASSIS END_OF_VEHICLES",
     "Range check error in VEHICLES CHASSIS (at line 2)", false},
    {"VEHICLES CHASSIS CHASSIS_TYPE 1 WHEELS 1 51 END_OF_CHASSIS END_OF_VEHICLES",
     "Range check error in VEHICLES CHASSIS (at line 2)", false},
    {"VEHICLES CHASSIS CHASSIS_TYPE 1 DEFEND 0 END_OF_CHASSIS END_OF_VEHICLES",
     "Range check error in VEHICLES CHASSIS (at line 2)", false},
    {"VEHICLES ENGINES ENGINE_TYPE 6 END_OF_ENGINES END_OF_VEHICLES",
     "Range check error in VEHICLES ENGINES (at line 2)", true},
    {"VEHICLES CONTROLS CONTROL_TYPE 1 CHASSIS "
     "--------------------------------------------------------------------------------------------------+++ "
     "END_OF_CONTROLS END_OF_VEHICLES",
     "Range check error in VEHICLES CONTROLS (at line 2)", false},
    {"VEHICLES WEAPONS WEAPON_TYPE 201 END_OF_WEAPONS END_OF_VEHICLES",
     "Range check error in VEHICLES WEAPONS (at line 2)", true},
    {"VEHICLES WEAPONS FIRE_SYMBOL 11 f END_OF_WEAPONS END_OF_VEHICLES",
     "Range check error in VEHICLES WEAPONS (at line 2)", true},
    {"VEHICLES WEAPONS WEAPON_TYPE 3 BASE_WEAPON 201 END_OF_WEAPONS END_OF_VEHICLES",
     "Range check error in VEHICLES WEAPONS (at line 2)", false},
    {"ENVIROMENTS ENVIROMENT_TYPE 101 END_OF_ENVIROMENTS", "Maxenviroments! (at line 2)", true},
    {"ENVIROMENTS ENVIROMENT_SET 101 Far END_OF_ENVIROMENTS", "EnvSet out of range 101 in ENVIROMENTS (at line 2)",
     true},
    {"ENVIROMENTS PIC 401 END_OF_ENVIROMENTS", "Range check error in ENVIROMENTS (at line 2)", true},
    {"ENVIROMENTS ENVIROMENT_TYPE 1 PIC 1 SHAPE 1 0 -9 END_OF_ENVIROMENTS",
     "SHAPE reaches too far from the element's hex (at line 2)", false},
    {"TECHNOLOGIES TECHNOLOGY 201 END_OF_TECHNOLOGIES", "Range check error in TECHNOLOGIES (at line 2)", true},
    {"TECHNOLOGIES LAB 3 END_OF_TECHNOLOGIES", "Range check error in TECHNOLOGIES (at line 2)", true},
    {"TECHNOLOGIES TECHNOLOGY 9 REQUIRES 3 1 2 3 END_OF_TECHNOLOGIES", "TECHNOLOGY 9 requires too much (at line 2)",
     false},
    {"UPGRADES UPGRADE 51 END_OF_UPGRADES", "Maxupgrades! (at line 2)", true},
    {"UPGRADES UPGRADE 5 LEVEL -1 3 END_OF_UPGRADES", "Range check error in UPGRADES (at line 2)", false},
    {"UPGRADES UPGRADE 5 TECH 1 2 201 END_OF_UPGRADES", "Range check error in UPGRADES (at line 2)", false},
    {"SHAPES SHAPE_TYPE 11 END_OF_SHAPES", "in SHAPES_TYPE (at line 2)", true},
    {"SHAPES SHAPE_TYPE 0 HEXES 1 0 0 END_OF_SHAPES", "Range check error in SHAPES (at line 2)", true},
    {"EXCLAMATIONS EXCL 61 END_OF_EXCLAMATIONS", "Too many exclamations (at line 2)", true},
    {"EXCLAMATIONS PROB 4 END_OF_EXCLAMATIONS", "Too many probability (at line 2)", true},
    {"EXCLAMATIONS PROB 1 PROB 2 PROB 3 PROB 3 END_OF_EXCLAMATIONS", "Too many probability (at line 2)", false},
    {"EXCLAMATIONS ITEM 256 0 END_OF_EXCLAMATIONS", "Range check error in EXCLAMATIONS (at line 2)", true},
    {"MUSIC WAV 6 0 t END_OF_MUSIC", "Assertion failure (at line 2)", true},
    {"MUSIC WAV -1 0 t END_OF_MUSIC", "Range check error in MUSIC (at line 2)", true},
    {"BIOGRAPHIES NAMES MALE_FIRST Ann XA0X END_OF_NAMES END_OF_BIOGRAPHIES", "Invalid Name String (at line 2)", false},
    {"BIOGRAPHIES NAMES MALE_FIRST Ann ZZ0 END_OF_NAMES END_OF_BIOGRAPHIES",
     "Not found nationality ZZ in Names (at line 2)", false},
    {"BIOGRAPHIES NAMES Ann XA0 END_OF_NAMES END_OF_BIOGRAPHIES", "Range check error in BIO NAMES (at line 2)", true},
    {"BIOGRAPHIES NATIONALITY XA 65536 0 0 0 END_OF_NATIONALITY END_OF_BIOGRAPHIES",
     "Range check error in BIO NATIONALITY (at line 2)", true},
    // Integers beyond 32 bits, words that are no value, unknown keywords.
    {"PEOPLE SIGHT 99999999999 END_OF_PEOPLE", "'99999999999' is not a valid integer value in PEOPLE (at line 2)",
     true},
    {"PEOPLE SIGHT ten END_OF_PEOPLE", "'ten' is not a valid integer value in PEOPLE (at line 2)", true},
    {"GAME recycleratio nan end_of_game", "A number that is not finite in GAME (at line 2)", true},
    {"GAME maxspeed 3 end_of_game", "Unexpected identifier maxspeed in GAME (at line 2)", true},
    {"VEHICLES CHASSIS MOVEMENT_TYPE Flying END_OF_CHASSIS END_OF_VEHICLES", "unknow movement type! Flying (at line 2)",
     true},
    {"VEHICLES CHASSIS UNIT_SIZE 3 END_OF_CHASSIS END_OF_VEHICLES", "unknow unit size! 3 (at line 2)", true},
    {"ENVIROMENTS TYPE Bush END_OF_ENVIROMENTS", "unknow enviroment type Bush in ENVIROMENTS (at line 2)", true},
    {"BUILDINGS_EFECTS N a X b END_OF_BUILDINGS_EFECTS", "Unexpected identifier X in EFECTS (at line 2)", false},
    {"MICROLOGIC HOMESICKNESS BASE 1 END_OF_HOMESICKNESS END_OF_MICROLOGIC",
     "Unexpected identifier BASE in MICROLOGIC HOMESICKNESS (at line 2)", true},
    {"MICROLOGIC BASE 1 END_OF_MICROLOGIC", "Unexpected identifier BASE in MICROLOGIC (at line 2)", true},
};

// Blocks without their end keyword: the file ends inside them (no END_OF_GAMEINIT
// follows), and the load stops there instead of reading on.
const BrokenFile kUnendedBlocks[] = {
    {"SIDES SIDE 1\nNAME One", "Unexpected identifier <end of file> in SIDES (at line 3)", false},
    {"GROUNDS GROUND 1\n ACTIONS a b\n c", "Missing END_OF_ACTIONS in GROUNDS (at line 3)", false},
    {"PEOPLE CLASSES CLASS 1 ATTACK 1 RANGE 3",
     "Unexpected identifier <end of file> in PEOPLE CLASSES ATTACK (at line 2)", false},
    {"BUILDINGS_EFECTS N a", "Unexpected identifier <end of file> in EFECTS (at line 2)", false},
    {"BIOGRAPHIES NAMES_PROB Freq_band 1 5", "Unexpected identifier <end of file> in BIO NAMES_PROB (at line 2)",
     false},
    {"BIOGRAPHIES NATIONALITY XA 1 2 3", "Unexpected identifier <end of file> in BIO NATIONALITY (at line 2)", false},
    {"EXPLOSIONS NAME a TYPE 3 1 2", "Unexpected identifier <end of file> in EXPLOSIONS (at line 2)", false},
    {"GAME max_distance", "Unexpected identifier <end of file> in GAME (at line 2)", false},
    {"FOO a b", "Unknown identifier FOO (at line 2)", true},
};

// Runs both tables with expectations that do not end the test, so one bad row does not hide the
// next; the row's text is printed to tell which one failed. The two loops differ in how they wrap
// the text, because the second needs files that stop too early.
TEST_F(DefinitionErrors, BrokenFilesAreRefusedWithFileSectionAndLine) {
  for (const BrokenFile& f : kBrokenFiles) {
    // Rows with keeps_tables false may leave a half-read record behind. Starting each row from
    // reset tables keeps that record out of the next row's checksum and makes the order of rows
    // irrelevant.
    engine::ResetEngineParts({"definitions"});
    // Must be taken after the reset and before the load, since it is the state that a refused file
    // is compared with.
    const uint32_t before = definitions_checksum();
    // LoadError returns an empty text when the file loads, so a row that is wrongly accepted fails
    // here too. Another engine error comes back with the prefix "not a definition error: " and
    // cannot match either.
    EXPECT_EQ(LoadError(f.text), std::string("test.txt: ") + f.message) << f.text;
    if (f.keeps_tables) {
      EXPECT_EQ(definitions_checksum(), before) << f.text;
    }
  }
  // LoadError cannot serve here, because it appends END_OF_GAMEINIT and the file would no longer
  // end inside the open block. The reset, checksum and comparison are therefore written out again.
  for (const BrokenFile& f : kUnendedBlocks) {
    engine::ResetEngineParts({"definitions"});
    const uint32_t before = definitions_checksum();
    try {
      load_definition_text(std::string("GAMEINIT\n") + f.text, "test.txt");
      // ADD_FAILURE records the failure and goes on with the remaining rows, where FAIL would
      // return from the test.
      ADD_FAILURE() << "loaded: " << f.text;
    } catch (const foundation::EReadException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("test.txt: ") + f.message) << f.text;
    }
    // Stands after the try block, so the tables are compared whether or not the load raised its
    // error.
    if (f.keeps_tables) {
      EXPECT_EQ(definitions_checksum(), before) << f.text;
    }
  }
}

// Here the inner section is closed properly and only END_OF_GAMEINIT is absent, so the error comes
// from the loop that looks for the next section and names no section.
TEST_F(DefinitionErrors, AGameinitBlockWithoutItsEndFailsAtTheEndOfTheFile) {
  try {
    load_definition_text("GAMEINIT\r\nSIDES END_OF_SIDES\r\n", "data\\gameinit\\sides.txt");
    FAIL() << "loaded";
  } catch (const foundation::EReadException& e) {
    EXPECT_EQ(std::string(e.what()), "data\\gameinit\\sides.txt: Unknown identifier <end of file> (at line 3)");
  }
}

// Relies on the order in which load_game_definitions takes its files: objects.txt comes before
// sides.txt, and grounds.txt after it. If that order changes, the expectations on the two tables
// below change as well.
TEST_F(DefinitionErrors, TheFirstErrorEndsTheWholeLoad) {
  Put("data\\gameinit\\objects.txt", "GAMEINIT SIDES SIDE 1 NAME One END_OF_SIDES END_OF_GAMEINIT");
  Put("data\\gameinit\\sides.txt", "GAMEINIT\nSIDES SIDE 12 END_OF_SIDES END_OF_GAMEINIT");
  Put("data\\gameinit\\grounds.txt", "GAMEINIT GROUNDS GROUND 1 NAME Late END_OF_GROUNDS END_OF_GAMEINIT");
  try {
    // Throws while reading sides.txt. FAIL on the next line is reached only if the bad record was
    // accepted.
    load_game_definitions();
    FAIL() << "loaded";
  } catch (const foundation::EReadException& e) {
    EXPECT_EQ(std::string(e.what()), "data\\gameinit\\sides.txt: Range check error in SIDES (at line 2)");
  }
  // There is no rollback: what objects.txt wrote before the error stays in the tables, so a caller
  // that catches the error is left with a partly loaded set.
  EXPECT_EQ(Definitions.def_sides.sides[1].name, "One");
  EXPECT_EQ(Definitions.def_grounds.grounds[1].name, "");  // later files are not read
  // The definition reader is closed: the next load starts clean.
  Put("data\\gameinit\\sides.txt", "");
  // The emptied sides.txt has no GAMEINIT block and so contributes nothing, which lets the load go
  // on to grounds.txt. A reader left open by the failed load would show up here as an exception or
  // a missing name.
  EXPECT_NO_THROW(load_game_definitions());
  EXPECT_EQ(Definitions.def_grounds.grounds[1].name, "Late");
}

// Takes the section through four states in turn: no binary file, a file of another version, a
// usable file with the end keyword absent, and finally a complete section. Each step builds on the
// file written before it.
TEST_F(DefinitionErrors, BuildingAnimationsWithoutTheirFileOrTheirEnd) {
  EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"),
            "test.txt: error: missing buildings_anim.bin in BUILDINGS_ANIM (at line 2)");
  // A file that exists but starts with 5 instead of 4 gives the same message as an absent one, so
  // the word "missing" in that error does not prove that the file is not there.
  PutBytes("data\\gameinit\\buildings_anim.bin", {5, 0, 0, 0, 0, 0});  // version 5
  EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"),
            "test.txt: error: missing buildings_anim.bin in BUILDINGS_ANIM (at line 2)");
  // Version 4 is accepted, and with no buildings in it the remaining steps depend on the text
  // alone.
  PutBytes("data\\gameinit\\buildings_anim.bin", {4, 0, 0, 0, 0, 0});  // no buildings
  EXPECT_EQ(LoadError("BUILDINGS_ANIM phases\nof the buildings"),
            "test.txt: Missing END_BUILDINGS_ANIM in BUILDINGS_ANIM (at line 2)");
  // The empty result means that the load succeeded. It shows that the previous error came from the
  // absent end keyword and not from the binary file.
  EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"), "");
}

}  // namespace
