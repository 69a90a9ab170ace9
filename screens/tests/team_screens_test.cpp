// The team screens over a small world: the team selection's limit lines,
// hiring, sorting and its OK and Cancel; the face panel's grid and drag; the
// skills-up screen's entries and explanation; the info panel's texts and its
// experience labels in skills mode.
#include <gtest/gtest.h>

#include "foundation/text/language_texts.h"
#include "screens/campaign_screens_state.h"
#include "screens/skills_up_form.h"
#include "screens/team_face_panel.h"
#include "screens/team_form.h"
#include "screens/team_info_panel.h"
#include "screens/team_screen_parts.h"
#include "session/synchronised/session_values.h"
#include "simulation/attribute_texts.h"
#include "simulation/experience.h"
#include "simulation/tests/rules_fixture.h"
#include "test_support/mouse_events.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

using namespace rules_test;

// Fixture for tests that need people in a world. It replaces the language table with short
// numbered texts, so an expected caption such as "exactly 2" can be written out in full and
// doesn't depend on any language file. The form pointers are kept here so that TearDown frees them
// even when an assertion ends a test early.
class TeamScreens : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // Kept because the language table is global; TearDown puts it back so later tests don't see
    // these short texts.
    saved_ = foundation::LanguageTexts.langTable;
    // Each limit text shows its number and its places.
    auto& t = foundation::LanguageTexts.langTable;
    t.items = {{721, u"at least %s"},         {722, u"at most %s"},       {723, u"%s or more of %s"},
               {724, u"%s or fewer of %s"},   {725, u"%s to %s of %s"},   {726, u"no %s"},
               {727, u"exactly %s of %s"},    {728, u"exactly %s"},       {729, u"%s to %s"},
               {741, u"gains %s points"}};
    // The table carries its own count beside the items, so it has to be set again whenever the
    // items are replaced.
    t.count = static_cast<int32_t>(t.items.size());
    CampaignScreensState = {};
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                             "Button text hi-light", "Button text hi-light disable", "Button text outline",
                             "Button text disable", "CheckBox text"})
      named.push_back({name, {}});
    // The nine names are written out as a colour file's text and read back through the normal
    // loader, so no file on disk is needed. This comes before any control is created.
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
  }
  void TearDown() override {
    // Controls go first, while the world, the texts and the engine parts they were built on still
    // exist. A pointer is still null here when the test created no such form.
    toolkit::FreeControl(team_);
    toolkit::FreeControl(skills_);
    CampaignScreensState = {};
    foundation::LanguageTexts.langTable = saved_;
    session::SessionValues.end_of_mission = 0;
    engine::ResetEngineParts({"desktop", "interface colours"});
    RulesFixture::TearDown();
  }
  // Makes a person of the class with the four given levels. The array counts from 0 but the
  // person's skills count from 1, so {5, 1, 1, 1} puts 5 in skill[1]. The third argument of Person
  // runs through 1 to 15 and then starts again at 1.
  static TQMHuman* Crew(int32_t cls, std::array<uint8_t, 4> skills) {
    TQMHuman* p = Person(cls, 1, 1 + next_++ % 15, 2);
    for (size_t k = 0; k < 4; ++k) p->skill[k + 1] = skills[k];
    return p;
  }
  // Remembers the form for TearDown. A second call in one test would overwrite the pointer, and
  // the first form would not be freed.
  TTeamForm* Team() {
    team_ = toolkit::NewControl<TTeamForm>(nullptr);
    return team_;
  }
  // Object numbers in the order the panel holds them, so one comparison checks both who is in a
  // group and how the group is sorted.
  static std::vector<int32_t> Ids(const TFacePanel* p) {
    std::vector<int32_t> ids;
    for (const TFaceEntry& e : p->Entries) ids.push_back(e.object);
    return ids;
  }
  TTeamForm* team_ = nullptr;
  TSkillsUp* skills_ = nullptr;
  foundation::TLang saved_;
  // Static, so the count goes on from test to test in one run; no test may rely on a certain start
  // value.
  static inline int next_ = 0;
};

std::u16string ClassName(int32_t c) { return simulation::Definitions.people_names[static_cast<size_t>(c)]; }

// Each case gives the chosen count and team limits, then one class with its count and limits, then
// the expected lines. Class 0 means that only the team size is tested. A line tells the whole
// limit, not just the broken side: 5 chosen with limits 1 to 4 gives "1 to 4", while a minimum of
// 0 leaves only "at most 4".
TEST_F(TeamScreens, LimitLinesFollowTheTeamAndClassLimits) {
  // One slot more than there are classes, because class numbers start at 1 and index the arrays
  // directly; slot 0 stays unused.
  std::array<int32_t, kTeamClasses + 1> none{}, zero{}, any{};
  any.fill(kNoMaximum);
  const std::u16string soldier = ClassName(1);
  // With an empty class name the expected class lines would lose the part that tells which class
  // they are about.
  ASSERT_FALSE(soldier.empty());
  struct Case {
    int32_t chosen, min, max;
    int32_t cls, count, cmin, cmax;
    std::vector<std::u16string> lines;
  } cases[] = {
      {3, 2, 2, 0, 0, 0, kNoMaximum, {u"exactly 2"}},
      {1, 3, kNoMaximum, 0, 0, 0, kNoMaximum, {u"at least 3"}},
      {1, 3, 4, 0, 0, 0, kNoMaximum, {u"3 to 4"}},
      {5, 0, 4, 0, 0, 0, kNoMaximum, {u"at most 4"}},
      {5, 1, 4, 0, 0, 0, kNoMaximum, {u"1 to 4"}},
      {2, 0, kNoMaximum, 1, 1, 0, 0, {u"no " + soldier}},
      {2, 0, kNoMaximum, 1, 1, 2, 2, {u"exactly 2 of " + soldier}},
      {2, 0, kNoMaximum, 1, 0, 1, kNoMaximum, {u"1 or more of " + soldier}},
      {2, 0, kNoMaximum, 1, 0, 1, 2, {u"1 to 2 of " + soldier}},
      {2, 0, kNoMaximum, 1, 2, 0, 1, {u"1 or fewer of " + soldier}},
      {2, 0, kNoMaximum, 1, 3, 1, 2, {u"1 to 2 of " + soldier}},
      {2, 2, 2, 1, 2, 1, 2, {}},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so the limits of one class don't leak into the next case.
    std::array<int32_t, kTeamClasses + 1> counts = none, mins = zero, maxs = any;
    if (c.cls > 0) {
      counts[static_cast<size_t>(c.cls)] = c.count;
      mins[static_cast<size_t>(c.cls)] = c.cmin;
      maxs[static_cast<size_t>(c.cls)] = c.cmax;
    }
    EXPECT_EQ(TeamLimitLines(c.chosen, c.min, c.max, counts, mins, maxs), c.lines)
        << c.chosen << " chosen, team " << c.min << ".." << c.max << ", class " << c.cls << " " << c.count << " in "
        << c.cmin << ".." << c.cmax;
  }
  // Eight forbidden classes with a person each: only six lines.
  std::array<int32_t, kTeamClasses + 1> counts{}, maxs = any, mins{};
  // The comma joins both assignments into the one loop body: classes 1 to 8 each get one person
  // and a maximum of 0, which breaks eight limits at once.
  for (int32_t c = 1; c <= 8; ++c) counts[static_cast<size_t>(c)] = 1, maxs[static_cast<size_t>(c)] = 0;
  EXPECT_EQ(TeamLimitLines(1, 0, kNoMaximum, counts, mins, maxs).size(), 6u);
}

TEST_F(TeamScreens, PlacesAreFilledInOrderAndExtraValuesAreLeftOut) {
  // Two places and three values: the places take "1" and "2", and "3" is dropped without an error.
  EXPECT_EQ(FillPlaces(u"%s of %s", {u"1", u"2", u"3"}), u"1 of 2");
  // The only value looks like a place itself and goes into the first one; the second place has no
  // value and stays as it is, so the text comes out unchanged.
  EXPECT_EQ(FillPlaces(u"%s and %s", {u"%s"}), u"%s and %s");
  EXPECT_EQ(FillPlaces(u"none", {u"1"}), u"none");
}

// Group 2 holds the fixed people, group 3 the chosen and group 4 those still available. With one
// fixed and one chosen person a team size of exactly 1 is met, so only the chosen one counts
// there. The fixed person's class has a maximum of 0, and that limit is reported.
TEST_F(TeamScreens, FixedPeopleCountForClassLimitsButNotForTheTeamSize) {
  TTeamForm* form = Team();
  const TQMHuman* fixed = Crew(1, {3, 1, 1, 1});
  const TQMHuman* chosen = Crew(2, {1, 3, 1, 1});
  form->AddCandidate(2, fixed->cislo, false, false);
  form->AddCandidate(3, chosen->cislo, false, true);
  form->AddCandidate(4, 0, false, true);          // nobody
  form->AddCandidate(4, 9999, false, true);       // no such object
  form->TeamMinimum = form->TeamMaximum = 1;
  form->ClassMaximum[1] = 0;
  form->Validate();
  // Both calls for group 4 were refused: neither the number 0 nor a number without an object makes
  // an entry.
  EXPECT_EQ(form->Group(4)->Entries.size(), 0u);
  EXPECT_EQ(form->LimitTexts[0], u"no " + ClassName(1));
  // Had the fixed person counted for the size too, the team would be 2 and a second line, "exactly
  // 1", would stand beside the class line.
  EXPECT_EQ(form->LimitTexts[1], u"");
  EXPECT_EQ(form->LimitLabels[0]->Caption, form->LimitTexts[0]);
}

// Walks through a whole selection: nobody current, pick, hire two, remove one, hire again, OK. The
// limit line and the buttons are checked after the steps because each move between the groups has
// to bring them up to date.
TEST_F(TeamScreens, HireAndRemoveMoveTheCurrentPersonAndOkWaitsForTheLimits) {
  TTeamForm* form = Team();
  const TQMHuman* a = Crew(1, {5, 1, 1, 1});
  const TQMHuman* b = Crew(1, {4, 1, 1, 1});
  form->AddCandidate(4, a->cislo, false, true);
  form->AddCandidate(4, b->cislo, false, true);
  form->TeamMinimum = form->TeamMaximum = 2;
  form->Show();
  CampaignScreensState.currentInfo = form->Info;
  EXPECT_EQ(form->Current, nullptr);
  EXPECT_FALSE(form->HireButton->Visible);
  // Nobody is chosen yet and two are needed, so the line stands there from the first show.
  EXPECT_EQ(form->LimitTexts[0], u"exactly 2");

  TFacePanel* available = form->Group(4);
  available->CurrentIndex = 0;
  available->SelectIndex(0);
  EXPECT_EQ(form->Current, available);
  EXPECT_EQ(form->Info->Object, a->cislo);
  EXPECT_TRUE(form->HireButton->Visible);
  // OK is sent while 0 of 2 are chosen; the result has to stay 0, which keeps the form open.
  form->Command(kTeamOk);
  EXPECT_EQ(form->ModalResult, 0) << "OK closed with a broken limit";

  form->Command(kTeamHire);
  EXPECT_EQ(Ids(form->Group(3)), std::vector<int32_t>{a->cislo});
  EXPECT_TRUE(form->HireButton->Visible) << "one more may be hired";
  // No face is clicked between the two hires: after the first one the remaining person has become
  // current, so the same command takes b.
  form->Command(kTeamHire);
  EXPECT_EQ(Ids(form->Group(3)), (std::vector<int32_t>{a->cislo, b->cislo}));
  EXPECT_FALSE(form->HireButton->Visible) << "nobody is left to hire";
  // Two of two are chosen, so the limit holds and its line is cleared rather than left standing.
  EXPECT_EQ(form->LimitTexts[0], u"");

  form->Group(3)->CurrentIndex = 0;
  form->Group(3)->SelectIndex(0);
  EXPECT_TRUE(form->RemoveButton->Visible);
  // One of two is left, which breaks the limit again and brings the same line back.
  form->Command(kTeamRemove);
  EXPECT_EQ(form->Group(3)->Entries.size(), 1u);
  EXPECT_EQ(form->LimitTexts[0], u"exactly 2");
  // The removed person can be hired again at once, without a click, and that makes the team
  // complete for OK.
  form->Command(kTeamHire);
  form->Command(kTeamOk);
  EXPECT_EQ(form->ModalResult, kTeamOk);
}

// Cancel has two effects: the form's own result, and the session value that tells the rest of the
// game how the mission ended. TearDown sets the latter back to 0.
TEST_F(TeamScreens, CancelConfirmedEndsTheMission) {
  TTeamForm* form = Team();
  form->Show();
  form->Command(kTeamCancel);  // without a dialog the first answer (yes) is taken
  EXPECT_EQ(form->ModalResult, kTeamCancel);
  EXPECT_EQ(session::SessionValues.end_of_mission, kEndCancelledSelection);
}

// The first order is by the first skill: 6, 4, 4, 2. The two people at 4 are told apart by the sum
// of their skills, 4+2+2+2 = 10 before 4+1+1+1 = 7.
TEST_F(TeamScreens, SortsPutTheHighestFirstAndEqualLevelsByTheirTotal) {
  TTeamForm* form = Team();
  const TQMHuman* low = Crew(3, {2, 1, 1, 1});
  const TQMHuman* tieSmall = Crew(2, {4, 1, 1, 1});
  const TQMHuman* tieLarge = Crew(1, {4, 2, 2, 2});
  const TQMHuman* high = Crew(4, {6, 1, 1, 1});
  for (const TQMHuman* p : {low, tieSmall, tieLarge, high}) form->AddCandidate(4, p->cislo, false, true);
  form->Show();
  EXPECT_EQ(Ids(form->Group(4)), (std::vector<int32_t>{high->cislo, tieLarge->cislo, tieSmall->cislo, low->cislo}));
  // Class: the lowest class number first.
  form->SortBoxes[9]->SetChecked(true);
  // Box 9 stands for key 5 of the available group. The boxes of a group work as a set, so ticking
  // this one unticks box 5.
  EXPECT_EQ(form->SortKeyAvailable, 5);
  EXPECT_FALSE(form->SortBoxes[5]->Checked);
  EXPECT_EQ(Ids(form->Group(4)), (std::vector<int32_t>{tieLarge->cislo, tieSmall->cislo, low->cislo, high->cislo}));
  // Unticking the ticked box leaves it ticked and sorts nothing.
  form->Group(4)->Exchange(0, 3);
  // Taken after two entries were swapped by hand. The order now disagrees with the class sort, so
  // a sort run by mistake would show as a change.
  const std::vector<int32_t> before = Ids(form->Group(4));
  form->SortBoxes[9]->SetChecked(false);
  EXPECT_TRUE(form->SortBoxes[9]->Checked);
  EXPECT_EQ(Ids(form->Group(4)), before);
}

// ClassChange is indexed by class number, but the buttons count from 0: class 2 belongs to
// ClassButtons[1], and the command is the base plus the class number. The third argument of
// AddCandidate is true here, unlike in the other tests.
TEST_F(TeamScreens, ClassButtonsShowForAllowedClassesAndChangeTheClass) {
  TTeamForm* form = Team();
  TQMHuman* p = Crew(1, {3, 3, 3, 3});
  form->AddCandidate(3, p->cislo, true, true);
  form->ClassChange[2] = true;
  form->Show();
  form->Group(3)->CurrentIndex = 0;
  form->SelectEntry(form->Group(3));
  EXPECT_FALSE(form->ClassButtons[0]->Visible);
  EXPECT_TRUE(form->ClassButtons[1]->Visible);
  form->Command(kClassCommandBase + 2);
  // The command changes the person in the world itself, not just the entry on the form.
  EXPECT_EQ(p->class_, 2);
}

// Five faces in a panel of 300 by 200 give 3 columns and 2 rows, six cells with one left empty.
// Faces keep the proportion 4 to 5, as 52 by 65 shows. An empty panel has no current face and no
// columns.
TEST_F(TeamScreens, FaceGridTakesTheWidestFacesThatFit) {
  TFacePanel* panel = toolkit::NewControl<TFacePanel>(nullptr, 0, 0, 300, 200, u"Faces");
  panel->Relayout();
  EXPECT_EQ(panel->CurrentIndex, -1);
  EXPECT_EQ(panel->Columns, 0);
  EXPECT_EQ(panel->FaceWidth, 0);
  for (int i = 0; i < 5; ++i) panel->Add({Crew(1, {1, 1, 1, 1})->cislo});
  panel->Relayout();
  EXPECT_EQ(panel->Columns, 3);
  EXPECT_EQ(panel->Rows, 2);
  EXPECT_EQ(panel->FaceWidth, 52);
  EXPECT_EQ(panel->FaceHeight, 65);
  // The index moves from -1 to the first face once there are entries.
  EXPECT_EQ(panel->CurrentIndex, 0);
  // The fixture frees just its two forms, so panels made inside a test are freed by the test.
  toolkit::FreeControl(panel);
}

// The panels lie one above the other with a gap: "From" covers y 0 to 199 and "To" starts at y
// 300. Three presses follow: one too short to drag, one dropped in the gap and one dropped on the
// linked panel.
TEST_F(TeamScreens, ADragStartsBeyondTwentyFivePixelsAndDropsOnlyOnTheLinkedPanel) {
  TFacePanel* from = toolkit::NewControl<TFacePanel>(nullptr, 0, 0, 300, 200, u"From");
  TFacePanel* to = toolkit::NewControl<TFacePanel>(nullptr, 0, 300, 300, 200, u"To");
  from->Add({Crew(1, {1, 1, 1, 1})->cislo});
  from->Relayout();
  from->Draw();  // lays the cells out
  from->LinkForDrag(true, to);
  int drops = 0;
  from->OnDrop = [&drops](TFacePanel*) { ++drops; };
  // Builds a mouse event by changing the kind of a move. Every event goes to the source panel,
  // even when the pointer is outside it, since the drag is followed there.
  const auto mouse = [from](uint8_t kind, int32_t x, int32_t y) {
    toolkit::TDXEvent e = test_support::MouseMoveAt(x, y);
    e.Kind = kind;
    from->HandleEvent(e);
  };
  using namespace toolkit::event_kind;
  mouse(LeftDown, 10, 10);
  // The pointer moves 25 across and 24 down. In a straight line that is over 34 pixels, so the
  // limit applies to each direction on its own and not to the distance.
  mouse(Move, 35, 34);
  EXPECT_FALSE(from->Dragging) << "25 pixels is not yet a drag";
  mouse(LeftUp, 35, 34);
  EXPECT_EQ(drops, 0);
  mouse(LeftDown, 10, 10);
  // 26 pixels down is one more than the limit, so the drag starts although nothing moved sideways.
  mouse(Move, 10, 36);
  EXPECT_TRUE(from->Dragging);
  mouse(LeftUp, 10, 250);  // between the panels
  EXPECT_EQ(drops, 0);
  EXPECT_FALSE(from->Dragging);
  // A new press is needed, because the release in the gap ended the drag.
  mouse(LeftDown, 10, 10);
  mouse(Move, 10, 320);
  mouse(LeftUp, 10, 320);
  EXPECT_EQ(drops, 1);
  toolkit::FreeControl(from);
  toolkit::FreeControl(to);
}

// The soldier is listed twice on purpose: choices belong to entries, not to people, so the two
// soldier entries can differ.
TEST_F(TeamScreens, SkillsUpKeepsEachEntrysChoiceAndExplainsTheWholeGain) {
  // The chosen skill gets the full 400 and each of the other three a quarter of it, 100, which
  // makes 400 + 3 * 100 = 700 in shown points.
  EXPECT_EQ(RewardShownAmount(400 * kTeamExperienceScale), 700);
  skills_ = toolkit::NewControl<TSkillsUp>(nullptr);
  const TQMHuman* soldier = Crew(1, {2, 2, 2, 2});
  const TQMHuman* rider = Crew(13, {2, 2, 2, 2});  // a class whose type is no skill
  const int32_t amount = 400 * kTeamExperienceScale;
  for (const TQMHuman* p : {soldier, rider, soldier}) skills_->AddPerson(p->cislo, amount);
  // The number 0 names no object and adds no entry, which leaves three.
  skills_->AddPerson(0, amount);
  ASSERT_EQ(skills_->Panel->Entries.size(), 3u);
  // The rider starts with choice 6, outside the skills 1 to 4; the soldier's class gives 1.
  EXPECT_EQ(skills_->ChosenSkillOf(rider->cislo), 6);
  skills_->Show();
  EXPECT_EQ(skills_->Explanation->Caption, u"gains 700 points");
  EXPECT_EQ(skills_->Current, 2) << "the last entry is current after the show";
  // Choosing before any face is clicked changes the last entry, the second soldier.
  skills_->Command(kChooseSkillCommand + 2);
  // The commands count the skills from 0 and the entries from 1, so base plus 2 stores 3.
  EXPECT_EQ(skills_->Panel->Entries[2].chosenSkill, 3);
  EXPECT_EQ(skills_->ChosenSkillOf(soldier->cislo), 1) << "a person listed twice answers with its first entry";
  EXPECT_EQ(CampaignScreensState.chosenSkill, 3);
  // The button of the chosen skill is disabled, so the same skill can't be chosen again; the
  // others stay open.
  EXPECT_FALSE(skills_->Info->SkillButtons[2]->Enabled);
  EXPECT_TRUE(skills_->Info->SkillButtons[0]->Enabled);
  // Numbers that aren't in the list answer 0, which is no skill.
  EXPECT_EQ(skills_->ChosenSkillOf(-1), 0);
  EXPECT_EQ(skills_->ChosenSkillOf(12345), 0);
}

// The same panel is checked twice, first as plain information about a person and then in skills
// mode, where it also shows what the reward would add.
TEST_F(TeamScreens, InfoPanelShowsThePersonAndTheRewardsExperience) {
  TInfo* info = toolkit::NewControl<TInfo>(nullptr, 0, 0, 300, 250, u"Info");
  TQMHuman* p = Crew(1, {2, 2, 2, 2});
  info->Object = p->cislo;
  info->Paint();
  EXPECT_EQ(info->Hints[0]->Caption, simulation::HumanNameText(p));
  EXPECT_EQ(info->Hints[1]->Caption, simulation::HumanClassText(p));
  EXPECT_TRUE(info->ClassIcons[0]->Visible);
  EXPECT_FALSE(info->ClassIcons[1]->Visible);
  EXPECT_FALSE(info->Gains[0]->Visible);
  // Switches the two upper texts from the person to one attribute: the second label takes the
  // attribute's caption and the first is emptied.
  info->ShowAttributeRow(1);
  simulation::StatCell cell;
  simulation::HumanStatText(p, 1, 1, cell);
  EXPECT_EQ(info->Hints[1]->Caption, cell.caption);
  EXPECT_EQ(info->Hints[0]->Caption, u"");

  // Skills mode: combat gets 300 displayed points, the others a quarter.
  info->SkillsMode = true;
  info->LayoutStamp = -1;
  CampaignScreensState.chosenSkill = 1;
  // The reward is stored in raw experience, so the shown 300 points are multiplied by the scale.
  CampaignScreensState.rewardAmount = 300 * kTeamExperienceScale;
  info->Refresh();
  info->Paint();
  EXPECT_TRUE(info->Gains[0]->Visible);
  info->AfterDrawChildren();
  EXPECT_EQ(info->Gains[0]->Caption, u"+300");
  // Skill 2 isn't the chosen one and gets a quarter: 300 / 4 = 75.
  EXPECT_EQ(info->Gains[1]->Caption, u"+75");
  int32_t lower = 0, upper = 0;
  // The label shows the experience as it would be with the reward: both raw amounts are added
  // first and then brought down to shown points.
  const int32_t shown = (p->experience[1] + 300 * kTeamExperienceScale) / kTeamExperienceScale;
  simulation::both_exp_limits(p, 1, shown, lower, upper);
  // Shown points, a slash and the upper limit of the level those points reach; the lower limit is
  // filled in by the call but isn't part of the label.
  EXPECT_EQ(info->Experience[0]->Caption,
            foundation::AnsiToWide(std::to_string(shown) + "/" + std::to_string(upper)));
  toolkit::FreeControl(info);
}

}  // namespace
}  // namespace screens
