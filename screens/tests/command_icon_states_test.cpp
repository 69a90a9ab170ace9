// The icon state rules, the selection info and the plan preview over a small world.
#include <gtest/gtest.h>

#include "foundation/text/language_texts.h"
#include "screens/command_icon_states.h"
#include "screens/plan_preview.h"
#include "screens/selection_info.h"
#include "simulation/attribute_texts.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/tests/rules_fixture.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

using namespace rules_test;

// Builds a few units in a rules world, marks them selected, runs the update functions and reads
// the results from the global ScreensState. UpdateCommandIcons sets each icon's state, reason and
// mark, chooses the menu node and, when its argument says Shift is held, lists the plan markers.
// UpdateSelectionPanel fills the info panel's data, and it has to run first where the icons depend
// on the unit shown there. All of this state outlives a test, so the fixture clears it on the way
// in and the selection and icon states again on the way out.
class IconStates : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    ResetCommandIcons();
    ResetIconStates();
    ResetSelectionInfo();
    ResetPlanPreview();
    session::ResetSelection();
    session::set_order_mode(session::kOrderModeNone);
    // The player is side 1. In the tests, units made with side 1 are therefore own units and those
    // with side 2 foreign ones.
    foundation::GameTables.PlayerSide = 1;
  }
  void TearDown() override {
    // The selection holds plain pointers to units, so it is emptied before the base takes the
    // world down.
    session::ResetSelection();
    session::set_order_mode(session::kOrderModeNone);
    ResetIconStates();
    RulesFixture::TearDown();
  }
  // Several units may carry the selected flag, but only main_unit is the subject that orders go
  // to. With main false the unit is selected without becoming the subject, and first_selected is
  // left for the test to set.
  static void Select(PQMUnit unit, bool main) {
    unit->selected = 1;
    if (main) session::SelectionState.main_unit = unit;
  }
  static uint8_t State(int32_t icon) { return IconOf(icon).State.State; }
  // Sets only the enabled flag, which permits the technology on that side. Having researched it is
  // a separate step, and the technology test needs the two apart.
  static void Allow(int32_t side, int32_t technology) {
    RulesState.tech_states[static_cast<size_t>(technology)][static_cast<size_t>(side)].enabled = 1;
  }
};

TEST_F(IconStates, PendingOrderOffersOnlyStopAndFortStop) {
  TQMHuman* p = Person(1, 1, 3, 3);
  Select(p, true);
  UpdateCommandIcons(false);
  // Shows that Move was on offer before, so its absence below is the work of the pending mode.
  ASSERT_EQ(State(2), kIconEnabled);  // Move, by the general rule
  session::set_order_mode(session::kOrderModePending);
  UpdateCommandIcons(false);
  for (const TCommandIcon& icon : ScreensState.CommandIcons.Icons) {
    const bool offered = icon.IconId == 3 || icon.IconId == 4;
    EXPECT_EQ(icon.State.State, offered ? kIconEnabled : kIconHidden) << int(icon.IconId);
  }
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 2);  // the soldier's menu all the same
}

TEST_F(IconStates, ClassZeroInBarracksOffersEverySoldierClassButKamikaze) {
  TQMBuilding* barracks = Building(kArmoury, 1, 5, 5);  // kind 5
  TQMHuman* p = Person(0, 1, 4, 4);
  // The person is selected while inside, and the barracks is not. The class icons therefore come
  // from where the person stands, not from a selected building.
  PutInside(p, barracks);
  Select(p, true);
  UpdateCommandIcons(false);
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 17);
  for (int32_t icon : {148, 152, 153, 154}) EXPECT_EQ(State(icon), kIconEnabled) << icon;
  EXPECT_EQ(State(155), kIconHidden);
  EXPECT_EQ(State(46), kIconEnabled);  // ExitBuilding
  EXPECT_EQ(State(43), kIconHidden);   // not commanded: the barracks itself is not selected
}

TEST_F(IconStates, TechnologyRulesGiveTheResearchInfoAsReason) {
  TQMHuman* p = Person(1, 1, 3, 3, 2);  // an Arabian soldier
  Select(p, true);
  struct Case {
    bool allowed, researched;
    uint8_t state;
  };
  // A technology that is not permitted hides the icon, a permitted one not yet researched disables
  // it, and a researched one enables it.
  for (const Case& c : {Case{false, false, kIconHidden}, Case{true, false, kIconDisabled}, Case{true, true, kIconEnabled}}) {
    // Each case starts from cleared technologies, otherwise the flags of the case before would
    // carry over.
    reset_tech_states();
    if (c.allowed) Allow(1, 17);
    if (c.researched) Research(1, 17);
    UpdateCommandIcons(false);
    EXPECT_EQ(State(41), c.state) << c.allowed << c.researched;  // PlaceHiddenCamera needs technology 17
    if (c.state == kIconDisabled) {
      // The disabled icon borrows its reason from icon 96: the text behind that icon's InfoText
      // number.
      EXPECT_EQ(IconOf(41).State.Reason, foundation::GetText(IconOf(96).InfoText));
    }
  }
  // Technology 17 is still researched from the last case, so the nation alone hides the icon now.
  p->nation = 1;  // the camera is Arabian only
  UpdateCommandIcons(false);
  EXPECT_EQ(State(41), kIconHidden);
}

TEST_F(IconStates, EnemyAttackPriorityMarks) {
  TQMHuman* enemy = Person(1, 2, 6, 6);
  SetMutual(1, 2, 2);
  Select(enemy, false);
  // Select leaves first_selected alone, so it is set by hand. main_unit stays empty, which is why
  // the attack marks are offered but Stop is not.
  session::SelectionState.first_selected = enemy;
  struct Case {
    int16_t priority;
    bool prior, no;
  };
  // Zero and above mark the enemy as preferred, so 0 counts as much as 5. The value -2 marks it as
  // not to be attacked, and -1 sets neither mark. The two marks are never on together.
  for (const Case& c : {Case{-1, false, false}, Case{0, true, false}, Case{5, true, false}, Case{-2, false, true}}) {
    // The priority is kept on the target, one entry per attacking side. Index 1 is the player's
    // side.
    enemy->unsuitable[1] = c.priority;
    UpdateCommandIcons(false);
    EXPECT_EQ(State(7), kIconEnabled);
    EXPECT_EQ(State(8), kIconEnabled);
    EXPECT_EQ(IconOf(7).State.Mark, c.prior) << c.priority;
    EXPECT_EQ(IconOf(8).State.Mark, c.no) << c.priority;
    EXPECT_EQ(State(3), kIconHidden);  // no subject: nothing else
  }
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 1);
  SetMutual(1, 2, 1);  // a friend is not attacked
  UpdateCommandIcons(false);
  EXPECT_EQ(State(7), kIconHidden);
}

TEST_F(IconStates, RemoteVehicleShownWithoutSubjectOffersLinkToTower) {
  TQMVehicle* v = Vehicle(2, kCannon, 1, 7, 7);
  Select(v, false);
  // With no subject, the menu has to come from the unit in the info panel, so the panel is brought
  // up to date before the icons.
  UpdateSelectionPanel();  // the info panel shows the vehicle
  UpdateCommandIcons(false);
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 9);
  EXPECT_EQ(State(211), kIconDisabled);
  EXPECT_EQ(IconOf(211).State.Reason, foundation::GetText(467));  // no tower, no link vehicle
  // A tower now exists, but nobody is in it. The reason moves on from text 467 to 468.
  Building(kTower, 1, 2, 12);
  UpdateCommandIcons(false);
  EXPECT_EQ(IconOf(211).State.Reason, foundation::GetText(468));  // a tower without operators
}

TEST_F(IconStates, SelectionInfoPrefersABuildingThenTheLastPerson) {
  TQMHuman* a = Person(1, 1, 2, 2);
  TQMHuman* b = Person(2, 1, 3, 2);
  TQMBuilding* depot = Building(kDepot, 1, 8, 8);
  // All three are selected at once. The depot wins although persons are selected too, and once it
  // is deselected the later person, b, is shown rather than a.
  for (PQMUnit u : {static_cast<PQMUnit>(a), static_cast<PQMUnit>(b), static_cast<PQMUnit>(depot)}) Select(u, false);
  UpdateSelectionPanel();
  EXPECT_EQ(ScreensState.SelectionInfo.Info.SelectedId, depot->cislo);
  EXPECT_EQ(ScreensState.SelectionInfo.Info.SelectedKind, 3);
  EXPECT_EQ(ScreensState.SelectionInfo.InfoMenuNode, 12);
  EXPECT_TRUE(ScreensState.SelectionInfo.SelectionChanged);
  depot->selected = 0;
  // The flag is cleared by hand so that a true value afterwards can only come from the next
  // update.
  ScreensState.SelectionInfo.SelectionChanged = false;
  UpdateSelectionPanel();
  EXPECT_EQ(ScreensState.SelectionInfo.Info.SelectedId, b->cislo);
  EXPECT_TRUE(ScreensState.SelectionInfo.SelectionChanged);
  // A person losing health is a change of the panel; a vehicle's only a redraw.
  ScreensState.SelectionInfo.SelectionChanged = false;
  // An update with nothing changed must leave the flag down. This also gives the health check
  // below a clean start.
  UpdateSelectionPanel();
  EXPECT_FALSE(ScreensState.SelectionInfo.SelectionChanged);
  b->health = 600;
  UpdateSelectionPanel();
  EXPECT_TRUE(ScreensState.SelectionInfo.SelectionChanged);
  b->selected = 0;
  a->selected = 0;
  TQMVehicle* v = Vehicle(1, kCannon, 1, 9, 9);
  Select(v, false);
  // This first update takes in the change to a new unit. Only after it can the loss of health be
  // seen by itself.
  UpdateSelectionPanel();
  ScreensState.SelectionInfo.SelectionChanged = false;
  v->health = 400;
  UpdateSelectionPanel();
  EXPECT_FALSE(ScreensState.SelectionInfo.SelectionChanged);
  EXPECT_TRUE(ScreensState.SelectionInfo.SmallChange);
}

TEST_F(IconStates, SelectionInfoTakesTheWorldsAttributeTexts) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 9, 9);
  Select(v, false);
  UpdateSelectionPanel();
  // A reference, not a copy: it shows the new contents after each later UpdateSelectionPanel call.
  const tinfo_panel& info = ScreensState.SelectionInfo.Info;
  EXPECT_EQ(info.Desc[1], simulation::ChassisName(v));
  EXPECT_EQ(info.Desc[4], foundation::GetText(343)) << "manual control without driver";
  simulation::StatCell cell;
  simulation::VehicleStatText(v, 2, 4, cell);
  EXPECT_EQ(info.ParamHelp[2][4], (THelpLine{cell.caption, cell.value}));
  // The three attributes sit behind two other values: attribute 1 is in Values[3] and attribute 3
  // in Values[5].
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(info.Values[static_cast<size_t>(2 + i)], simulation::VehicleAttributeValue(v, i));
  v->selected = 0;

  TQMHuman* p = Person(1, 1, 3, 2);
  // A limit of 0 leaves skill 2 no room to grow, which brings up the text for a skill at its
  // limit.
  p->limits[2] = 0;
  Select(p, false);
  UpdateSelectionPanel();
  EXPECT_EQ(info.SkillHelp[2][4][0], foundation::GetText(396)) << "a skill at its limit";
  simulation::HumanStatText(p, 3, 1, cell);
  EXPECT_EQ(info.ParamHelp[3][1], (THelpLine{cell.caption, cell.value}));
  p->selected = 0;

  TQMBuilding* b = Building(kDepot, 1, 8, 8);
  Select(b, false);
  UpdateSelectionPanel();
  EXPECT_EQ(info.Desc[2], foundation::GetText(357)) << "no turret weapon";
  EXPECT_EQ(info.Desc[3], simulation::BuildingCrewText(b));
}

TEST_F(IconStates, PlanMarkersForQueuedTasks) {
  TQMHuman* p = Person(1, 1, 3, 3);
  TQMHuman* target = Person(1, 2, 9, 9);
  TQMHuman* other = Person(1, 1, 5, 5);
  Select(p, true);
  Task(p, 'M', nullptr, 0, 0);     // the hex (0, 0): no marker
  Task(p, 'B', nullptr, 4, 6);     // a hex
  Task(p, 'A', target);            // an object
  Task(p, 'M', nullptr, 400, 6);   // outside the map: no marker
  Task(other, 'M', nullptr, 7, 8);
  // This unit is not selected. The flag is what lets its plan appear beside the selected unit's.
  other->plan_flag = true;
  UpdateCommandIcons(false);
  EXPECT_EQ(ScreensState.PlanPreview.PlanMarkerCount, 0);  // only while Shift is held
  UpdateCommandIcons(true);
  const auto& m = ScreensState.PlanPreview.PlanMarkers;
  // Four tasks give two markers, as the hex (0, 0) and the x of 400 are dropped. The order of the
  // rest is kept.
  ASSERT_EQ(ScreensState.PlanPreview.OwnPlanCount, 2);
  EXPECT_EQ(m[0].A, 4);
  EXPECT_EQ(m[0].B, 6);
  // A marker with A of -1 points at an object, and B is its number. Otherwise A and B are the hex.
  EXPECT_EQ(m[1].A, -1);
  EXPECT_EQ(m[1].B, target->cislo);
  // Two own markers, then the separator with A of -3 and the other unit's number, then that unit's
  // hex (7, 8).
  ASSERT_EQ(ScreensState.PlanPreview.PlanMarkerCount, 4);
  EXPECT_EQ(m[2].A, -3);  // the other unit's plan, not selected
  EXPECT_EQ(m[2].B, other->cislo);
  EXPECT_EQ(m[3].A, 7);
  EXPECT_EQ(ScreensState.PlanPreview.PlanHead.B, p->cislo);
  // A plan whose tasks give no marker leaves no separator behind.
  other->tasks->x = 0;
  other->tasks->y = 0;
  UpdateCommandIcons(true);
  EXPECT_EQ(ScreensState.PlanPreview.PlanMarkerCount, 2);
}

TEST_F(IconStates, ShiftPreviewsThePersonInsideTheVehicleItEnters) {
  TQMHuman* p = Person(2, 1, 3, 3);
  TQMVehicle* v = Vehicle(1, kCannon, 1, 5, 5);
  Select(p, true);
  Task(p, 'E', v);
  UpdateCommandIcons(true);
  // The person still stands outside, since no task has been carried out. Node 9 is the menu of a
  // person in a vehicle, so the queued entry is treated as done.
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 9);
  EXPECT_EQ(ScreensState.PlanPreview.PlanMarkers[0].B, v->cislo);
  // This task is added behind the entry. The preview follows the queue to its end, so entering and
  // leaving cancel out.
  Task(p, 'U');
  UpdateCommandIcons(true);
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 7);  // the engineer again
  UpdateCommandIcons(false);
  EXPECT_EQ(ScreensState.IconStates.CommandMenuNode, 7);
  EXPECT_EQ(ScreensState.IconStates.PersonCopy.tasks, nullptr);  // no copy points into a task list
}

}  // namespace
}  // namespace screens
