// The campaign's people between missions against a small world: the team
// chosen on the selection screen and the mission's experience handed out, each
// with a screen of the test's own in the hooks.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_campaign_people.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/tests/script_world.h"
#include "foundation/pascal.h"
#include "session/mission_folders.h"

namespace duza::test {
namespace {

// Fixture whose people are created first, so a script can name them by the numbers 1 to 4 and the
// vehicle by 5. Tests change the people through the pointers, run a script, then read the same
// objects back.
class CampaignPeople : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    for (int32_t i = 0; i < 4; ++i) people.push_back(Person(5 + 2 * i, 5));  // 1..4
    car = Vehicle(10, 10, 1);                                                   // 5
  }
  void TearDown() override {
    // The hooks and the mission number are globals that outlive a test. Some hooks capture locals
    // of the test body by reference, so one left in place could be called in a later test with
    // dangling references.
    BuiltinsHooks.select_team = nullptr;
    BuiltinsHooks.choose_reward_skills = nullptr;
    session::MissionFolders.mission_number = 0;
    ScriptWorld::TearDown();
  }
  // Runs the statements, then returns the text of the expression through the exported r; lists
  // come back without spaces, as in "[1,4]". The streamed front() is evaluated when the check
  // fails, so it never touches an empty error list.
  std::string Value(const std::string& statements, const std::string& expression) {
    const ProgramRun run = RunProgram("export r; starting begin " + statements + " r := " + expression + "; end;", 1);
    EXPECT_TRUE(run.compiled) << run.error;
    EXPECT_TRUE(run.runtimeErrors.empty()) << run.runtimeErrors.front();
    return run.vars.at("r");
  }
  std::vector<simulation::TQMHuman*> people;
  simulation::TQMVehicle* car = nullptr;
};

TEST_F(CampaignPeople, TheUnitsListsMarkersPutEachPersonInItsGroup) {
  TDuzaVar units = TDuzaVar::EmptyList();
  // A marker applies to what follows it: -2 puts person 1 in group 5, -3 puts 2 in group 4 and -1
  // puts 3 in group 3. The two markers in a row, -5 and -4, both act on person 4.
  for (const int32_t v : {-2, 1, -3, 2, -1, 3, -5, -4, 4, 5, 9999, -7})
    units.MutableItems().push_back(TDuzaVar::Int(v));
  TDuzaVar classes = TDuzaVar::EmptyList();
  TDuzaVar limited = TDuzaVar::EmptyList();
  for (const int32_t v : {2, 1, 3}) limited.MutableItems().push_back(TDuzaVar::Int(v));
  // A class is a bare number or a [class, minimum, maximum] list. 0 and 100 yield no entry, so two
  // classes remain, and the bare 1 gets -1 as its minimum.
  for (const TDuzaVar& v : {TDuzaVar::Int(1), limited, TDuzaVar::Int(0), TDuzaVar::Int(100)})
    classes.MutableItems().push_back(v);
  const TTeamSelection s = team_selection(2, 3, units, classes);
  EXPECT_EQ(s.minimum, 2);
  EXPECT_EQ(s.maximum, 3);
  ASSERT_EQ(s.members.size(), 4u) << "the vehicle and a missing number are left out";
  const int32_t groups[] = {5, 4, 3, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.members[i].person, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(s.members[i].group, groups[i]) << "person " << i + 1;
  }
  EXPECT_TRUE(s.members[3].change_class);
  EXPECT_FALSE(s.members[3].changeable) << "sel_not_changeable came before person 4";
  ASSERT_EQ(s.classes.size(), 2u);
  EXPECT_EQ(s.classes[1].class_, 2);
  EXPECT_EQ(s.classes[1].minimum, 1);
  EXPECT_EQ(s.classes[1].maximum, 3);
  EXPECT_EQ(s.classes[0].minimum, -1);
}

TEST_F(CampaignPeople, TheTeamIsGroupThreeInTheScreensOrderAndThoseLeftAreAMissionFurther) {
  people[0]->last_mission = 4;
  people[1]->last_mission = 0;
  // The player hires person 1 at the front and drops person 3.
  BuiltinsHooks.select_team = [](TTeamSelection& s) {
    // A fatal assertion returns from the lambda alone, not from the test; it guards the indexing
    // below.
    ASSERT_EQ(s.members.size(), 4u);
    TTeamMember first = s.members[0];
    first.group = 3;
    s.members.erase(s.members.begin());
    s.members.insert(s.members.begin(), first);
    s.members[2].group = 4;  // person 3
  };
  // sel_hired covers both 3 and 4, while sel_changeable leaves person 2 not hired. After the hook
  // the groups in order are 1 hired, 2 not, 3 dropped, 4 hired, which gives [1,4].
  EXPECT_EQ(Value("", "CharacterSelection('team', 1, 3, [sel_not_hired, 1, sel_changeable, 2, sel_hired, 3, 4], [1])"),
            "[1,4]");
  EXPECT_EQ(people[0]->last_mission, 4) << "hired";
  EXPECT_EQ(people[1]->last_mission, 0) << "stays at 0";
  EXPECT_EQ(people[2]->last_mission, 0);
  people[2]->last_mission = 2;
  BuiltinsHooks.select_team = nullptr;
  // With no hook the groups of the list decide the team. Person 3 is left out, so its last_mission
  // drops from 2 to 1; the count stops at 0, as the first call showed.
  EXPECT_EQ(Value("", "CharacterSelection('team', 1, 3, [sel_not_hired, 3, sel_hired, sel_changeable, 4], [])"), "[4]");
  EXPECT_EQ(people[2]->last_mission, 1);
}

TEST_F(CampaignPeople, RewardPeopleGivesTheMissionsExperienceToTheChosenSkill) {
  EXPECT_EQ(reward_experience(3, 2), 27990);
  // A second argument above 3 counts as 3.
  EXPECT_EQ(reward_experience(3, 9), reward_experience(3, 3));
  EXPECT_EQ(reward_experience(20, 0), 4700 * 30);
  EXPECT_EQ(reward_experience(21, 1), 0);
  // The text shows points at a thirtieth of the stored amount: 27990 / 30 = 933. rfind with
  // position 0 tests for a prefix.
  EXPECT_EQ(foundation::WideToAnsi(reward_text(27990)).rfind("You gained 933 experience points", 0), 0u);

  // Outside a campaign mission nothing happens.
  std::vector<int32_t> shown;
  BuiltinsHooks.choose_reward_skills = [&shown](const std::u16string&, const std::vector<int32_t>& persons, int32_t) {
    shown = persons;
    return std::vector<int32_t>{3, 0};
  };
  const auto before = people[0]->experience;
  // An empty shown proves that the hook was not called at all.
  Value("", "RewardPeople([1, 2])");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(people[0]->experience, before);

  session::MissionFolders.mission_number = 3;
  people[1]->class_ = 2;
  int32_t amount = 0;
  BuiltinsHooks.choose_reward_skills = [&](const std::u16string&, const std::vector<int32_t>& persons, int32_t a) {
    shown = persons;
    amount = a;
    EXPECT_TRUE(DuzaBuiltinState.rewarding_people);
    return std::vector<int32_t>{3, 0};
  };
  // These are copies of the arrays, taken before the script runs, so the checks below measure the
  // gain alone.
  const auto first = people[0]->experience, second = people[1]->experience;
  // Mission 3 with two medals gives the amount of reward_experience(3, 2). The hook's answer goes
  // by position in the filtered list: 3 for person 1, and 0, no choice, for person 2, whose class
  // 2 then decides.
  Value("AddMedal('Brave', 2); AddMedal('Quick', 1);", "RewardPeople([1, 5, 77, 2])");
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2})) << "only existing people";
  EXPECT_EQ(amount, 27990);
  EXPECT_FALSE(DuzaBuiltinState.rewarding_people);
  EXPECT_EQ(people[0]->experience[3], first[3] + 27990) << "the chosen skill";
  // Integer division: 27990 / 4 adds 6997.
  EXPECT_EQ(people[0]->experience[1], first[1] + 27990 / 4) << "a quarter in the others";
  EXPECT_EQ(people[1]->experience[2], second[2] + 27990) << "no choice: the class skill";
}

}  // namespace
}  // namespace duza::test
