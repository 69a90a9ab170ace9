// Experience and skills: the step table, limits, the class rules of a gain, the
// hit experience's halving, level recomputation and the announcement.
#include <vector>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "simulation/experience.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Fixture for experience tests that replaces the two announcement hooks with recorders. barks
// packs each exclamation as type * 100 + kind, so 520 is type 5 with kind 20, and log_lines counts
// messages. The mission number and multiplayer flag are global and change limits and steps, so
// they are zeroed before and after each test.
class ExperienceTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    foundation::GameTables.mission_number = 0;
    foundation::GameTables.multiplayer_flag = 0;
    SimulationObjectsHooks.unit_exclamation = [this](int32_t type, PQMUnit, int32_t kind, bool, char) {
      barks.push_back(type * 100 + kind);
    };
    SimulationObjectsHooks.add_message_log = [this](PQMUnit, const std::u16string&, int32_t, int32_t, int32_t, int32_t) {
      ++log_lines;
    };
  }
  void TearDown() override {
    foundation::GameTables.mission_number = 0;
    foundation::GameTables.multiplayer_flag = 0;
    RulesFixture::TearDown();
  }
  // Makes a person of side 1 whose base level and current level agree in the four skills. A level
  // is the base plus the steps passed, so base 3 with one step passed reads 4. Tests that need a
  // limit overwrite the -1.
  TQMHuman* Soldier(int32_t base) {
    TQMHuman* p = Person(1, 1, 3, 3);
    for (int32_t s = 1; s <= 4; ++s) {
      p->bskill[static_cast<size_t>(s)] = static_cast<uint8_t>(base);
      p->skill[static_cast<size_t>(s)] = static_cast<uint8_t>(base);
      p->limits[static_cast<size_t>(s)] = -1;
    }
    return p;
  }
  std::vector<int32_t> barks;
  int32_t log_lines = 0;
};

TEST_F(ExperienceTest, ALevelRisesOnlyWhenItsStepIsPassed) {
  TQMHuman* p = Soldier(3);
  // The gains add up to 30000, 30001, 90000 and 90001. A total equal to a step leaves the level
  // alone, and one point more raises it.
  const struct {
    int32_t add, level;
  } steps[] = {{30000, 3}, {1, 4}, {59999, 4}, {1, 5}};  // S[1] = 30000, S[2] = 90000 in single player
  for (const auto& s : steps) {
    add_experience(p, kSkillCombat, s.add, false);
    EXPECT_EQ(p->skill[1], s.level) << p->experience[1];
  }
  // In multiplayer the steps are a third: 10000, 30000.
  foundation::GameTables.multiplayer_flag = 1;
  TQMHuman* q = Soldier(3);
  // A single gain can pass several steps: 30001 is beyond both 10000 and 30000, so the level goes
  // from 3 straight to 5.
  add_experience(q, kSkillCombat, 30001, false);
  EXPECT_EQ(q->skill[1], 5);
  // Recomputing counts a step that is reached exactly.
  q->experience[1] = 10000;
  recompute_skill_levels(q);
  EXPECT_EQ(q->skill[1], 4);
}

TEST_F(ExperienceTest, MissionLimitsAreUsedUp) {
  foundation::GameTables.mission_number = 3;
  TQMHuman* p = Soldier(0);
  p->limits[1] = 5000;
  // The limit is what may still be earned. The first 3000 leaves 2000, the second gain is cut to
  // those 2000, and the third adds nothing.
  const int32_t expected[] = {3000, 5000, 5000};
  for (int32_t e : expected) {
    add_experience(p, kSkillCombat, 3000, true);
    EXPECT_EQ(p->experience[1], e);
  }
  EXPECT_EQ(p->limits[1], 0);
  // Without a mission number the limit does not apply.
  foundation::GameTables.mission_number = 0;
  add_experience(p, kSkillCombat, 3000, true);
  EXPECT_EQ(p->experience[1], 8000);
}

TEST_F(ExperienceTest, ClassTypesShareTheirCombatExperience) {
  const int32_t noble_class = 7, ape_class = 12;
  // The class table is global, so the changed entry is put back at the end of this part. The
  // checks in between are EXPECTs, which carry on after a failure, so the restoring line is still
  // reached.
  const int32_t saved = Definitions.def_people.classes[noble_class].class_type;
  Definitions.def_people.classes[noble_class].class_type = kClassTypeNoble;
  TQMHuman* noble = Soldier(0);
  noble->class_ = static_cast<uint8_t>(noble_class);
  // For this class type the full 40000 goes to each of the four skills, whichever one was trained.
  // Skill 1 rises because 40000 is past the first step of 30000.
  add_skill_experience(noble, kSkillScientific, 40000);
  EXPECT_EQ(noble->experience, (std::array<int32_t, 5>{0, 40000, 40000, 40000, 40000}));
  EXPECT_EQ(noble->skill[1], 1);
  EXPECT_EQ(noble->skill[3], 0);  // copied without a level check
  Definitions.def_people.classes[noble_class].class_type = saved;

  ASSERT_EQ(Definitions.def_people.classes[ape_class].class_type, kClassTypeApeman);
  TQMHuman* ape = Soldier(0);
  ape->class_ = static_cast<uint8_t>(ape_class);
  // The 500 is there so that the test can see it wiped. The mechanical gain of 80000 is split into
  // 40000 each for skills 1 and 2, and skill 3 ends at 0.
  ape->experience[3] = 500;
  add_skill_experience(ape, kSkillMechanical, 80000);
  EXPECT_EQ(ape->experience, (std::array<int32_t, 5>{0, 40000, 40000, 0, 0}));
  EXPECT_EQ(ape->skill[1], 1);
  EXPECT_EQ(ape->skill[2], 1);  // engineering is tested for a rise
}

TEST_F(ExperienceTest, HitExperienceIsHalvedAboveOneAndTwoThousand) {
  SetMutual(1, 2, 2);
  TQMHuman* enemy = Person(1, 2, 8, 8);
  const struct {
    int32_t amount, earned;
  } cases[] = {{800, 800}, {1000, 1000}, {1600, 1300}, {5000, 2500}};
  // Halving is done twice in turn. 1600 becomes 1000 + 600 / 2 = 1300. 5000 first becomes 1000 +
  // 4000 / 2 = 3000, and then 2000 + 1000 / 2 = 2500. The result is multiplied by 12 for combat.
  // Each case uses a new person so that totals do not add up.
  for (const auto& c : cases) {
    TQMHuman* p = Soldier(0);
    add_hit_experience(p, enemy, c.amount);
    EXPECT_EQ(p->experience[1], c.earned * 12) << c.amount;
  }
  // An ally earns nothing; an engineer with its second attack earns engineering.
  TQMHuman* friendly = Soldier(0);
  add_hit_experience(friendly, Person(1, 1, 9, 9), 500);
  EXPECT_EQ(friendly->experience[1], 0);
  TQMHuman* engineer = Soldier(0);
  engineer->class_ = kClassEngineer;
  engineer->aktivniutok = 2;
  add_hit_experience(engineer, enemy, 100);
  EXPECT_EQ(engineer->experience[2], 1200);
  // A manual vehicle's driver earns mechanics x 6; a remote one's operator x 2.
  TQMVehicle* tank = Vehicle(kControlManual, rules_test::kCannon, 1, 12, 12);
  TQMHuman* driver = Soldier(0);
  tank->driver = driver;
  add_hit_experience(tank, enemy, 100);
  EXPECT_EQ(driver->experience[3], 600);
  TQMVehicle* remote = Vehicle(kControlRemote, rules_test::kCannon, 1, 13, 12);
  TQMHuman* op = Soldier(0);
  remote->remote_driver = op;
  add_hit_experience(remote, enemy, 100);
  EXPECT_EQ(op->experience[3], 200);
}

TEST_F(ExperienceTest, ALevelRiseIsAnnouncedOnceForTheFirstSkill) {
  TQMHuman* p = Soldier(0);
  add_skill_experience(p, kSkillCombat, 29000);
  EXPECT_TRUE(barks.empty());
  // The total goes from 29000 to 31000 and passes 30000, which gives one exclamation and one log
  // line. The later scientific rise is told apart by its kind, 23 in place of 20.
  add_skill_experience(p, kSkillCombat, 2000);
  EXPECT_EQ(barks, std::vector<int32_t>{520});
  EXPECT_EQ(log_lines, 1);
  add_skill_experience(p, kSkillScientific, 30001);
  EXPECT_EQ(barks.back(), 523);
}

TEST_F(ExperienceTest, ExperienceLimitsAndQueries) {
  TQMHuman* p = Soldier(2);
  int32_t lower = -1, upper = -1;
  const struct {
    int32_t experience, lower, upper;
  } cases[] = {{0, 0, 1000}, {999, 0, 1000}, {1000, 1000, 3000}, {239999, 150000, 240000}, {500000, 240000, 240000}};
  for (const auto& c : cases) {
    // The limits are in displayed units, a thirtieth of the stored single-player values: the steps
    // 30000 and 90000 appear as 1000 and 3000. A value equal to a step belongs to the interval
    // above it. Past the last step both limits are the same, 240000.
    both_exp_limits(p, 1, c.experience, lower, upper);
    EXPECT_EQ(lower, c.lower) << c.experience;
    EXPECT_EQ(upper, c.upper) << c.experience;
  }
  EXPECT_EQ(step_of_experience(0, 7000), 3);
  // Base 8 leaves room for two steps up to level 10, so even 1000000 gives 2.
  EXPECT_EQ(step_of_experience(8, 1000000), 2);
  EXPECT_EQ(next_step_experience(p, 1), 1000);
  p->experience[1] = 3000;
  EXPECT_EQ(displayed_experience(p, 1), 100);
  foundation::GameTables.multiplayer_flag = 1;
  // The stored 3000 is divided by 30 in single player and by 10 in multiplayer, giving 100 and
  // 300. The display thus keeps the same step numbers in both modes.
  EXPECT_EQ(displayed_experience(p, 1), 300);
  foundation::ProcessState.isEditorProgram = true;
  // Skills run from 1 to 4, so 5 is out of range. The editor flag is global and is switched back
  // straight after this call.
  EXPECT_THROW(both_exp_limits(p, 5, 0, lower, upper), foundation::EAssertionFailed);
  foundation::ProcessState.isEditorProgram = false;
}

TEST_F(ExperienceTest, PreviewRestoresThePerson) {
  TQMHuman* p = Soldier(0);
  p->experience = {0, 100, 200, 300, 400};
  std::array<int32_t, 5> levels{}, experience{};
  // The trained skill gets the full 40000 and the other three a quarter each: 200 becomes 40200
  // and 100 becomes 10100. Only the first of these passes 30000, so one level rises. The gain is
  // reported in the two arrays while the person keeps the old values.
  preview_skill_gain(p, kSkillEngineering, 40000, levels, experience);
  EXPECT_EQ(experience, (std::array<int32_t, 5>{0, 10100, 40200, 10300, 10400}));
  EXPECT_EQ(levels, (std::array<int32_t, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(p->experience, (std::array<int32_t, 5>{0, 100, 200, 300, 400}));
  EXPECT_EQ(p->skill[2], 0);
}

TEST_F(ExperienceTest, RandomExperienceStaysInsideTheLevel) {
  TQMHuman* p = Soldier(2);
  p->skill[1] = 4;
  for (int i = 0; i < 50; ++i) {
    // Level 4 on base 2 means two steps passed, so the draw must lie from step 2 up to, but not
    // including, step 3.
    random_level_experience(p, 1);
    EXPECT_GE(p->experience[1], experience_step(2));
    EXPECT_LT(p->experience[1], experience_step(3));
  }
  p->skill[2] = 10;
  random_level_experience(p, 2);
  // Level 10 on base 2 is step 8, the last one. No further step bounds a draw, so the experience
  // is set to the start of that step.
  EXPECT_EQ(p->experience[2], experience_step(8));
  for (int i = 0; i < 50; ++i) {
    const int32_t e = random_experience_in_step(1, 3);
    EXPECT_GE(e, kLevelTable[3]);
    // The draw stays in the first nine tenths of the step and so keeps clear of the next level.
    EXPECT_LT(e, kLevelTable[3] + (kLevelTable[4] - kLevelTable[3]) * 9 / 10);
  }
  EXPECT_EQ(random_experience_in_step(4, 6), kLevelTable[6]);
}

}  // namespace
