// The campaign built-ins against a small world: variables kept as copies,
// characters saved from the living people only and made again on uc_side, and
// the start store read by the new characters.
#include <gtest/gtest.h>

#include <algorithm>

#include "DUZA/tests/script_world.h"
#include "session/campaign_data.h"

namespace duza::test {
namespace {

// Fixture with one living person, one dead person and a vehicle, numbered 1 to 3 in order of
// creation, so a list of numbers can mix what may be saved with what may not. Variables and
// character sets outlast a single script run, so later calls in a test build on what earlier ones
// saved.
class CampaignBuiltins : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    ann = Person(5, 5);      // 1
    ann->name = "Ann";
    ann->bskill = {0, 3, 1, 0, 2};
    fallen = Person(7, 5);   // 2
    fallen->health = 0;
    car = Vehicle(10, 8, 1);  // 3
  }
  // Besides r, the exports l, a and b give the statements variables to work with. The result is
  // the text of r, so a created object comes back as its number in digits.
  std::string Value(const std::string& statements, const std::string& expression) {
    const ProgramRun run = RunProgram("export r, l, a, b; starting begin " + statements + " r := " + expression + "; end;", 1);
    EXPECT_TRUE(run.compiled) << run.error;
    EXPECT_TRUE(run.runtimeErrors.empty()) << run.runtimeErrors.front();
    return run.vars.at("r");
  }
  simulation::TQMHuman *ann = nullptr, *fallen = nullptr;
  simulation::TQMVehicle* car = nullptr;
};

TEST_F(CampaignBuiltins, VariablesAreKeptAsCopies) {
  // SaveVariable returns whether the name was already kept: 0 for the first save, 1 for the
  // second, which replaces the list with 7. Names match without regard to case, and a missing name
  // gives the default passed in.
  EXPECT_EQ(Value("l := [1, [2, 3]]; a := SaveVariable(l, 'Kept'); l := l ^ 4; b := SaveVariable(7, 'kept');",
                  "[a, b, LoadVariable('KEPT', 0), TestVariable('kept'), LoadVariable('none', [5, 6])]"),
            "[0,1,7,1,[5,6]]");
  // Appending to the loaded list must not reach the stored one, so the second load still gives
  // [1,[2,3]]. The first delete returns 1, the second 0.
  EXPECT_EQ(Value("SaveVariable([1, [2, 3]], 'list'); l := LoadVariable('list', 0); l := l ^ 9;",
                  "[LoadVariable('list', 0), DeleteVariable('list'), DeleteVariable('list'), TestVariable('list')]"),
            "[[1,[2,3]],1,0,0]");
}

TEST_F(CampaignBuiltins, CharactersOfTheLivingAreMadeAgainOnUcSide) {
  // Of the four numbers, the vehicle, the dead person and the missing 999 are skipped, so the set
  // holds one character.
  EXPECT_EQ(Value("", "[SaveCharacters([3, 2, 1, 999], 'crew'), CheckCharacterSet('crew'), TestCharacters('crew')]"),
            "[0,1,1]");
  const std::string made =
      Value("uc_side := 4;", "[CreateOneCharacterFromSet('crew', 0), CreateOneCharacterFromSet('crew', 2), "
                             "CreateCharacterWithClass('crew', 3)]");
  EXPECT_EQ(made.substr(0, 5), "[0,0,");
  const int32_t number = std::stoi(made.substr(5));
  const auto* again = static_cast<const simulation::TQMHuman*>(simulation::object_by_number(number));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, ann);
  EXPECT_EQ(again->name, "Ann");
  EXPECT_EQ(again->side, 4);
  EXPECT_EQ(again->class_, 3);
  EXPECT_EQ(again->bskill[1], 3);
  // hc_name is read after PrepareCharacter has filled the creation fields, and the failed call
  // after it gives 0.
  EXPECT_EQ(Value("", "[PrepareCharacter('crew'), hc_name, PrepareOneCharacterFromSet('crew', 2)]"), "[1,Ann,0]");
  // An empty list empties the set that existed.
  EXPECT_EQ(Value("", "[SaveCharacters([], 'crew'), CheckCharacterSet('crew'), CreateCharacterSet('crew')]"), "[1,0,[]]");
  // The emptied set still exists, so the first delete finds it and returns 1.
  EXPECT_EQ(Value("", "[DeleteCharacters('crew'), DeleteCharacters('crew'), TestCharacters('crew')]"), "[1,0,0]");
}

TEST_F(CampaignBuiltins, NewCharactersComeFromTheStartStore) {
  session::ReadCampaignDataText("VARIABLES 0 CHARACTERS 1 Hero 1 DEFINE NAME Bo HUMAN 1 2 1 END_OF_DEFINE END", "Start.txt",
                                1);
  // NewCharacter and PrepareNewCharacter read the start store, loaded above as store 1.
  // CreateCharacter reads store 0 and gives 0.
  const std::string made = Value("uc_side := 2;", "[NewCharacter('Hero'), PrepareNewCharacter('Hero'), hc_class, "
                                                  "CreateCharacter('Hero')]");
  const int32_t number = std::stoi(made.substr(1));
  const simulation::PQMUnit hero = simulation::object_by_number(number);
  ASSERT_NE(hero, nullptr) << made;
  EXPECT_EQ(hero->side, 2);
  // The new object's number varies, so the comparison starts at the first comma.
  EXPECT_EQ(made.substr(made.find(',')), ",1,2,0]") << "store 0 has no Hero";
}

TEST_F(CampaignBuiltins, LoadCharacterTakesWhatTheStoreHolds) {
  session::ReadCampaignDataText("VARIABLES 0 CHARACTERS 1 Hero 1 DEFINE NAME Bo HUMAN 1 2 1 END_OF_DEFINE END", "Start.txt",
                                1);
  // Created before any LoadCharacter call, so that it gets number 4, which the 'pair' set below
  // relies on.
  simulation::TQMHuman* cy = Person(9, 9);  // 4
  cy->name = "Cy";
  const auto person = [](const std::string& number) {
    return static_cast<const simulation::TQMHuman*>(simulation::object_by_number(std::stoi(number)));
  };
  // No set of the name kept: a new character from the start store, as saved.
  const simulation::TQMHuman* bo = person(Value("", "LoadCharacter('Hero', 5, 2)"));
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(bo->name, "Bo");
  EXPECT_EQ(bo->class_, 2);
  // A set of one: its character, with the class when one is given.
  const simulation::TQMHuman* ann_again = person(Value("SaveCharacters([1], 'one');", "LoadCharacter('one', 3, 9)"));
  ASSERT_NE(ann_again, nullptr);
  EXPECT_EQ(ann_again->name, "Ann");
  EXPECT_EQ(ann_again->class_, 3);
  // A set of two: the whole set for an index below 1, else its member.
  const std::string both = Value("SaveCharacters([1, 4], 'pair');", "LoadCharacter('pair', 0, 0)");
  // One comma means a list of two numbers, so both members were made.
  EXPECT_EQ(std::count(both.begin(), both.end(), ','), 1) << both;
  // Index 2 picks the second member saved, Cy, and gives it class 4.
  const simulation::TQMHuman* cy_again = person(Value("", "LoadCharacter('pair', 4, 2)"));
  ASSERT_NE(cy_again, nullptr);
  EXPECT_EQ(cy_again->name, "Cy");
  EXPECT_EQ(cy_again->class_, 4);
  EXPECT_EQ(Value("", "LoadCharacter('pair', 0, 3)"), "0");  // beyond the set
}

}  // namespace
}  // namespace duza::test
