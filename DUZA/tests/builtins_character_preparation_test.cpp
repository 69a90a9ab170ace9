// Preparing the person creation fields and the experience of people, against a
// small world.
#include <gtest/gtest.h>

#include <limits>

#include "DUZA/builtin_state.h"
#include "DUZA/tests/script_world.h"
#include "foundation/random_streams.h"
#include "foundation/game_tables.h"
#include "simulation/experience.h"
#include "simulation/objects/object_parts.h"

namespace duza::test {
namespace {

using simulation::TQMHuman;

class CharacterPreparation : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    // Classes 1..4 are the soldier, engineer, mechanic and scientist: their
    // own skill is their number.
    for (int32_t c = 1; c <= 4; ++c) simulation::Definitions.def_people.classes[static_cast<size_t>(c)].class_type = c;
    soldier = Person(5, 5);   // 1
    other = Person(8, 5);     // 2
    depot = Building(15, 10); // 3
  }
  std::string Value(const std::string& expression) {
    last = RunProgram("export r; starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  void Run(const std::string& statements) {
    last = RunProgram("starting begin " + statements + " end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
  }
  static const TDuzaBuiltinState& Fields() { return DuzaBuiltinState; }
  TQMHuman *soldier = nullptr, *other = nullptr;
  simulation::TQMBuilding* depot = nullptr;
  ProgramRun last;
};

TEST_F(CharacterPreparation, LevelsAboveTenAreTheSkillItself) {
  Run("PrepareClassSkills(1, 15);");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Fields().hc_basic_skills[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(Fields().hc_skill_bonus[static_cast<size_t>(i)], 15) << i;
  }
  EXPECT_FALSE(Fields().hc_explicit_experience);
}

TEST_F(CharacterPreparation, CustomZeroLevelsStillDrawFourTimes) {
  // The draw after the preparation is the draw after four draws below 70.
  const std::string after = Value("[PrepareCustomSkills([0, 0, 0, 0]), Rand(0, 1000000)]");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Fields().hc_basic_skills[static_cast<size_t>(i)], 0);
    EXPECT_EQ(Fields().hc_skill_bonus[static_cast<size_t>(i)], 0);
  }
  const std::string expected = Value("[Rand(0, 69), Rand(0, 69), Rand(0, 69), Rand(0, 69), Rand(0, 1000000)]");
  EXPECT_EQ(after.substr(after.rfind(',')), expected.substr(expected.rfind(',')));
}

// Each prepared field stays in the range its draws allow, over many draws.
TEST_F(CharacterPreparation, PreparedFieldsStayInTheirRanges) {
  struct Range {
    const char* call;
    int32_t attr_low[2], attr_high[2];
  };
  const Range ranges[] = {
      {"PrepareAttr(0)", {8, 8}, {12, 12}},
      {"PrepareAttr(1)", {9, 8}, {12, 11}},
      {"PrepareAttr(2)", {8, 9}, {11, 12}},
  };
  for (const Range& r : ranges) {
    for (int k = 0; k < 60; ++k) {
      Run(std::string(r.call) + ";");
      for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(Fields().hc_attr[i], r.attr_low[i]) << r.call;
        EXPECT_LE(Fields().hc_attr[i], r.attr_high[i]) << r.call;
      }
    }
  }
  for (int k = 0; k < 60; ++k) {
    Run("PrepareMechanic(0, 10);");
    EXPECT_TRUE(Fields().hc_sex == 1 || Fields().hc_sex == 2);
    EXPECT_EQ(Fields().hc_class, 3);
    for (size_t i = 0; i < 4; ++i) {
      const int32_t level = Fields().hc_basic_skills[i] + Fields().hc_skill_bonus[i];
      if (i == 2) {
        EXPECT_LE(Fields().hc_basic_skills[i], 2);
        EXPECT_GE(level, 7);  // Near((70..139) x 10 / 100), or the basic skill when above
        EXPECT_LE(level, 14);
      } else {
        EXPECT_LE(level, 7);
      }
    }
    Run("PrepareHuman(0, 0, -3);");
    EXPECT_GE(Fields().hc_class, 1);
    EXPECT_LE(Fields().hc_class, 4);
    const size_t own = static_cast<size_t>(Fields().hc_class - 1);
    EXPECT_GE(Fields().hc_basic_skills[own], 1);  // a negative level: the own skill's basic is 1..3
    EXPECT_LE(Fields().hc_basic_skills[own], 3);
  }
}

TEST_F(CharacterPreparation, TheSameStreamMakesTheSamePerson) {
  const auto make = [this]() -> const TQMHuman* {
    foundation::InitRandomStreams(7);
    last = RunProgram("export r; starting begin PrepareSoldier(1, 5); r := CreateHuman; end;", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return simulation::person_part(simulation::object_by_number(std::stoi(last.vars["r"])));
  };
  const TQMHuman* a = make();
  const TQMHuman* b = make();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  EXPECT_EQ(b->skill, a->skill);
  EXPECT_EQ(b->bskill, a->bskill);
  EXPECT_EQ(b->attr, a->attr);
  EXPECT_EQ(b->class_, 1);
}

TEST_F(CharacterPreparation, ExperienceOfPeople) {
  soldier->experience.fill(0);
  EXPECT_EQ(Value("[AddExperience(1, 5, 10), AddExperience(1, 0, 10), AddExperience(3, 1, 10),"
                  " AddExperience(999, 1, 10), AddExperience(1, 2, 7)]"),
            "[0,0,0,0,1]");
  // The amount is in the points the screens show: thirty times outside
  // multiplayer and skirmish, ten times in a multiplayer game.
  EXPECT_EQ(soldier->experience[2], 210);
  EXPECT_EQ(soldier->experience[1], 0);
  foundation::GameTables.multiplayer_flag = 1;
  Value("AddExperience(1, 2, 1)");
  foundation::GameTables.multiplayer_flag = 0;
  EXPECT_EQ(soldier->experience[2], 220);
  EXPECT_EQ(simulation::displayed_experience(soldier, 2), 7);
  // A hostile amount is held to 32 bits instead of wrapping negative.
  Value("AddExperience(1, 3, 2147483647)");
  EXPECT_EQ(soldier->experience[3], std::numeric_limits<int32_t>::max());

  EXPECT_EQ(Value("[SetPerfectExperience(1), SetPerfectExperience(3), SetPerfectExperience(999)]"), "[1,0,0]");
  for (size_t s = 1; s <= 4; ++s) EXPECT_EQ(soldier->skill[s], 10) << s;

  EXPECT_EQ(Value("[CopySkills(1, 2), CopySkills(1, 3), CopySkills(999, 2)]"), "[1,0,0]");
  EXPECT_EQ(other->skill, soldier->skill);
  EXPECT_EQ(other->bskill, soldier->bskill);
  EXPECT_EQ(other->experience, soldier->experience);
}

// Arguments outside every range give defined fields and no error.
TEST_F(CharacterPreparation, BadArguments) {
  const char* calls[] = {
      "PrepareClassSkills(-5, 3)",     "PrepareClassSkills(100, 3)", "PrepareClassSkills(2, -2147483647)",
      "PrepareClassSkills(2, 2147483647)", "PrepareCustomSkills([])",   "PrepareCustomSkills(5)",
      "PrepareCustomSkills([-2147483647, 2147483647, 1, 2, 3])",      "PrepareAttr(7)",
      "PrepareHuman(9, 250, 4)",      "PrepareScientist(-1, 0)",
  };
  for (const char* call : calls) {
    Run(std::string(call) + ";");
    EXPECT_TRUE(last.runtimeErrors.empty()) << call;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_GE(Fields().hc_basic_skills[i], 0) << call;
      EXPECT_GE(Fields().hc_skill_bonus[i], 0) << call;
    }
  }
  Run("PrepareClassSkills(0, 5);");  // no own skill: every basic skill at most 2, every level at most Near(69 x 5 / 100)
  for (size_t i = 0; i < 4; ++i) EXPECT_LE(Fields().hc_basic_skills[i] + Fields().hc_skill_bonus[i], 3);
}

}  // namespace
}  // namespace duza::test
