// The review screen over a small world: which objects and categories it
// offers, its sorts, the category and sort boxes' refills, the map selection it
// takes over, the groups kept with the digits and handed back to the game, the
// rebuild after an object vanished, and face clicks selecting on the map.
#include <gtest/gtest.h>

#include "screens/campaign_screens_state.h"
#include "screens/review_form.h"
#include "screens/team_face_panel.h"
#include "screens/team_info_panel.h"
#include "session/selection.h"
#include "simulation/tests/rules_fixture.h"
#include "test_support/mouse_events.h"
#include "toolkit/desktop.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_review_art.h"

namespace screens {
namespace {

using namespace rules_test;

// Runs the review form against real rules objects and checks what its panels, boxes, groups and
// map selection hold afterwards. Tests first place people, vehicles and buildings for side 1, then
// call Open, which keeps one form per test and refills it from that world, so objects and map
// selections must be in place before it. From there they drive the form through boxes, commands,
// keys or mouse events and read the faces back as object numbers. The selection, the screen state
// and the player's side are globals, so they are reset around each test.
class Review : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    foundation::GameTables.PlayerSide = 1;
    session::ResetSelection();
    CampaignScreensState = {};
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                             "Button text hi-light", "Button text hi-light disable", "Button text outline",
                             "Button text disable", "CheckBox text"})
      named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    // The demo skin's layout, so that every box and button has its element.
    for (const toolkit::TUITemplate& t : demo::ReviewTemplates()) toolkit::ToolkitState.UITemplates.push_back(t);
  }
  void TearDown() override {
    // The form is freed while the desktop, colours and templates still exist; the engine parts are
    // reset only after it.
    toolkit::FreeControl(review_);
    CampaignScreensState = {};
    session::ResetSelection();
    foundation::GameTables.PlayerSide = 0;
    engine::ResetEngineParts({"desktop", "interface colours", "interface templates"});
    RulesFixture::TearDown();
  }
  // Skills come in a zero-based array but are stored from index 1, so {3, 1, 1, 1} sets skill[1]
  // to 3. Each call takes the next cell of an 18 by 14 grid: with next_ at 20 the person stands at
  // x 3, y 2. Cars draw on the same counter, and the grid starts over after 252 calls.
  static TQMHuman* Crew(int32_t cls, std::array<uint8_t, 4> skills, int32_t side = 1) {
    TQMHuman* p = Person(cls, side, 1 + next_ % 18, 1 + next_ / 18 % 14);
    ++next_;
    for (size_t k = 0; k < 4; ++k) p->skill[k + 1] = skills[k];
    return p;
  }
  static TQMVehicle* Car(int32_t control, int32_t speed) {
    TQMVehicle* v = Vehicle(control, 0, 1, 1 + next_ % 18, 1 + next_ / 18 % 14);
    ++next_;
    v->speed = speed;
    return v;
  }
  // The review as ShowReview opens it.
  TReview* Open() {
    if (!review_) review_ = toolkit::NewControl<TReview>(nullptr);
    review_->ClearLists();
    review_->Fill(true, true, true);
    review_->LoadGroups();
    review_->Show();
    return review_;
  }
  static std::vector<int32_t> Ids(const TFacePanel* p) {
    std::vector<int32_t> ids;
    for (const TFaceEntry& e : p->Entries) ids.push_back(e.object);
    return ids;
  }
  // Selection holds indices into Entries. They are turned into object numbers in Selection's own
  // order, so {2, 0} yields the third face before the first. Object numbers stay comparable after
  // a re-sort; indices do not.
  static std::vector<int32_t> Selected(const TFacePanel* p) {
    std::vector<int32_t> ids;
    for (const int32_t i : p->Selection) ids.push_back(p->Entries[static_cast<size_t>(i)].object);
    return ids;
  }
  // Sends a press and a release with the same shift state, so a call without Ctrl also tells the
  // form that Ctrl is up.
  void Key(int32_t key, uint8_t shift) {
    for (uint8_t kind : {toolkit::event_kind::KeyDown, toolkit::event_kind::KeyUp}) {
      toolkit::TDXEvent e;
      e.Kind = kind;
      e.Key = key;
      e.Shift = shift;
      review_->HandleEvent(e);
    }
  }
  TReview* review_ = nullptr;
  static inline int next_ = 0;
};

// Three objects must stay out for three different reasons: the wrong side, a class that fits no
// category, and not being placed. What is left fills exactly five category boxes.
TEST_F(Review, OffersOnlyThePlayersPlacedObjectsAndTheCategoriesTheyFill) {
  const TQMHuman* soldier = Crew(1, {3, 1, 1, 1});
  const TQMHuman* engineer = Crew(2, {1, 3, 1, 1});
  Crew(1, {1, 1, 1, 1}, 2);                    // another side's
  Crew(13, {1, 1, 1, 1});                      // a class without a category
  TQMHuman* away = Crew(1, {1, 1, 1, 1});
  away->placed = 0;                            // not on the map
  const TQMVehicle* car = Car(2, 10);
  const TQMBuilding* barracks = Building(kBarracks, 1, 10, 10);
  const TQMBuilding* turret = Building(kTurret, 1, 12, 10);
  TReview* r = Open();
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)), (std::vector<int32_t>{soldier->cislo, engineer->cislo}));
  EXPECT_EQ(Ids(r->Panel(kReviewVehicles)), std::vector<int32_t>{car->cislo});
  EXPECT_EQ(Ids(r->Panel(kReviewBuildings)), (std::vector<int32_t>{barracks->cislo, turret->cislo}));
  for (int32_t n = 1; n <= kReviewCategories; ++n) {
    const toolkit::TDXImageCheckbox* box = r->CategoryBoxes[static_cast<size_t>(n - 1)];
    // Box numbers count from 1 while the array counts from 0. The engineer fills box 2 and the
    // soldier box 5; the car and the two buildings account for 9, 10 and 14.
    const bool filled = n == 2 || n == 5 || n == 9 || n == 10 || n == 14;
    EXPECT_EQ(box->Checked, filled) << "box " << n;
    EXPECT_EQ(box->Enabled, filled) << "box " << n;
    // The people's tab shows: only its own filled boxes.
    EXPECT_EQ(box->Visible, n == 2 || n == 5) << "box " << n;
  }
  EXPECT_TRUE(r->Panel(kReviewPeople)->Visible);
  EXPECT_FALSE(r->Panel(kReviewVehicles)->Visible);
  // The buildings' tab: its boxes, no group buttons.
  r->TabBoxes[2]->SetChecked(true);
  EXPECT_EQ(r->CurrentTab, kReviewBuildings);
  EXPECT_FALSE(r->TabBoxes[0]->Checked);
  EXPECT_TRUE(r->CategoryBoxes[8]->Visible);
  EXPECT_FALSE(r->CategoryBoxes[4]->Visible);
  EXPECT_FALSE(r->RecallButtons[0]->Visible || r->StoreEmptyButtons[0]->Visible);
  // Unticking the current tab keeps it.
  r->TabBoxes[2]->SetChecked(false);
  EXPECT_TRUE(r->TabBoxes[2]->Checked);
  EXPECT_EQ(r->CurrentTab, kReviewBuildings);
}

// The people start sorted by their first skill: 4, 4, 2, 1. The two fours are a tie, and the one
// with the higher other skills, 3 each against 1, comes first although it was created later.
TEST_F(Review, SortsHighestFirstAndAStickySortBoxDoesNotReorder) {
  const TQMHuman* low = Crew(1, {2, 1, 1, 1});
  const TQMHuman* tieSmall = Crew(1, {4, 1, 1, 1});
  const TQMHuman* tieLarge = Crew(2, {4, 3, 3, 3});
  const TQMHuman* scientist = Crew(4, {1, 1, 1, 6});
  const TQMVehicle* slow = Car(1, 5);
  const TQMVehicle* fast = Car(1, 20);
  TReview* r = Open();
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)),
            (std::vector<int32_t>{tieLarge->cislo, tieSmall->cislo, low->cislo, scientist->cislo}));
  EXPECT_EQ(Ids(r->Panel(kReviewVehicles)), (std::vector<int32_t>{fast->cislo, slow->cislo}));
  r->PeopleSortBoxes[3]->SetChecked(true);  // science
  EXPECT_EQ(r->PeopleSortKey, 4);
  EXPECT_FALSE(r->PeopleSortBoxes[0]->Checked);
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)).front(), scientist->cislo);
  // Swapping the first and last faces puts the scientist at the end. A sort would bring it back to
  // the front, so an unchanged order after the untick shows that none ran.
  r->Panel(kReviewPeople)->Exchange(0, 3);
  const std::vector<int32_t> before = Ids(r->Panel(kReviewPeople));
  r->PeopleSortBoxes[3]->SetChecked(false);
  EXPECT_TRUE(r->PeopleSortBoxes[3]->Checked);
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)), before);
}

// Selections are indices, so a refill has to carry them over by object. The engineer moves from
// index 1 to 0 when the soldier goes and back to 1 when the soldier returns, and stays selected
// throughout.
TEST_F(Review, UntickingACategoryDropsItsFacesAndKeepsTheOtherSelections) {
  const TQMHuman* soldier = Crew(1, {5, 1, 1, 1});
  const TQMHuman* engineer = Crew(2, {1, 5, 1, 1});
  const TQMVehicle* car = Car(1, 10);
  TReview* r = Open();
  r->Panel(kReviewPeople)->Selection = {0, 1};
  r->Panel(kReviewVehicles)->Selection = {0};
  r->CategoryBoxes[4]->SetChecked(false);  // no soldiers
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)), std::vector<int32_t>{engineer->cislo});
  EXPECT_EQ(Selected(r->Panel(kReviewPeople)), std::vector<int32_t>{engineer->cislo});
  EXPECT_EQ(Selected(r->Panel(kReviewVehicles)), std::vector<int32_t>{car->cislo});
  // The soldier's face comes back unselected: a selection dropped with its category is not
  // remembered.
  r->CategoryBoxes[4]->SetChecked(true);
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)), (std::vector<int32_t>{soldier->cislo, engineer->cislo}));
  EXPECT_EQ(Selected(r->Panel(kReviewPeople)), std::vector<int32_t>{engineer->cislo});
}

// Opening the review moves the selection of people and vehicles off the map and into the panels:
// their selected marks drop to 0 as their faces become selected. The barracks is not taken over
// and keeps its mark.
TEST_F(Review, TakesOverTheMapsSelectedPeopleAndVehiclesButNotBuildings) {
  TQMHuman* a = Crew(1, {3, 1, 1, 1});
  TQMHuman* b = Crew(1, {2, 1, 1, 1});
  TQMVehicle* car = Car(1, 10);
  TQMBuilding* barracks = Building(kBarracks, 1, 10, 10);
  for (PQMUnit o : std::initializer_list<PQMUnit>{b, car, barracks}) session::set_unit_selected(o, 1);
  TReview* r = Open();
  EXPECT_EQ(Selected(r->Panel(kReviewPeople)), std::vector<int32_t>{b->cislo});
  EXPECT_EQ(Selected(r->Panel(kReviewVehicles)), std::vector<int32_t>{car->cislo});
  EXPECT_EQ(r->Info->Object, b->cislo);
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(car->selected, 0);
  EXPECT_EQ(barracks->selected, 1);
  EXPECT_EQ(a->selected, 0);
}

// By first skill the people list reads a, the outsider, c, at indices 0, 1 and 2. The test stores
// c, a and the car under 3, changes the selection, and recalls them.
TEST_F(Review, CtrlAndADigitStoreAGroupAndTheDigitRecallsItAfterResorting) {
  const TQMHuman* a = Crew(1, {5, 1, 1, 1});
  Crew(1, {4, 1, 1, 1});  // stays out of the group
  const TQMHuman* c = Crew(1, {3, 1, 1, 1});
  const TQMVehicle* car = Car(1, 10);
  TReview* r = Open();
  EXPECT_FALSE(r->StoreEmptyButtons[3]->Visible || r->RecallButtons[3]->Visible) << "an empty group shows nothing without Ctrl";
  r->Panel(kReviewPeople)->Selection = {2, 0};  // c, then a
  r->Panel(kReviewVehicles)->Selection = {0};
  constexpr uint8_t kCtrl = toolkit::shift_flag::Ctrl;
  toolkit::TDXEvent ctrl;
  ctrl.Kind = toolkit::event_kind::KeyDown;
  ctrl.Key = 17;
  ctrl.Shift = kCtrl;
  r->HandleEvent(ctrl);
  EXPECT_TRUE(r->CtrlMode);
  // With Ctrl an empty group offers only its store-into-empty button.
  EXPECT_TRUE(r->StoreEmptyButtons[3]->Visible);
  EXPECT_FALSE(r->StoreButtons[3]->Visible || r->RecallButtons[3]->Visible);
  Key('3', kCtrl);
  // People come before vehicles, and people keep their selection order, so c stays ahead of a
  // although a ranks higher in the list.
  EXPECT_EQ(r->Groups[3], (std::vector<int32_t>{c->cislo, a->cislo, car->cislo}));
  EXPECT_TRUE(r->StoreButtons[3]->Visible);
  EXPECT_FALSE(r->StoreEmptyButtons[3]->Visible || r->RecallButtons[3]->Visible);
  Key('3', 0);
  EXPECT_FALSE(r->CtrlMode);
  EXPECT_TRUE(r->RecallButtons[3]->Visible);
  EXPECT_FALSE(r->StoreButtons[3]->Visible);
  // Another order and another selection; 3 gives the group back.
  r->PeopleSortBoxes[1]->SetChecked(true);
  r->Panel(kReviewPeople)->Selection = {1};
  r->Panel(kReviewVehicles)->Selection.clear();
  Key('3', 0);
  EXPECT_EQ(Selected(r->Panel(kReviewPeople)), (std::vector<int32_t>{c->cislo, a->cislo}));
  EXPECT_EQ(Selected(r->Panel(kReviewVehicles)), std::vector<int32_t>{car->cislo});
  // A face panel with the focus hands its keys to the form's KeyDown.
  r->KeyDown('4', kCtrl);
  EXPECT_EQ(r->Groups[4].size(), 3u);
  // Ctrl+A selects every face of the shown panel.
  Key('A', kCtrl);
  EXPECT_EQ(Selected(r->Panel(kReviewPeople)).size(), 3u);
}

// Group 2 is filled before Open because the form copies the session's groups while opening. Group
// 5 is then stored in the form and reaches the session through StoreGroups.
TEST_F(Review, GroupsComeFromTheGameAndGoBackWithTheirMarkersCleared) {
  TQMHuman* a = Crew(1, {5, 1, 1, 1});
  TQMHuman* b = Crew(1, {4, 1, 1, 1});
  session::TUnitGroup& game = session::SelectionState.groups[2];
  game.units = {simulation::TObjectRef(a), simulation::TObjectRef(b)};
  game.active = true;
  TReview* r = Open();
  EXPECT_EQ(r->Groups[2], (std::vector<int32_t>{a->cislo, b->cislo}));
  EXPECT_TRUE(r->RecallButtons[2]->Visible);
  r->Panel(kReviewPeople)->Selection = {1};
  // The group number is added to the command's base value: base plus 5 stores b, the face at index
  // 1, in group 5.
  r->Command(kReviewStoreGroup + 5);
  r->Command(kReviewOk);
  EXPECT_EQ(r->ModalResult, kReviewOk);
  r->StoreGroups();
  EXPECT_FALSE(session::SelectionState.groups[2].active);
  EXPECT_EQ(session::SelectionState.groups[2].units.size(), 2u);
  ASSERT_EQ(session::SelectionState.groups[5].units.size(), 1u);
  EXPECT_EQ(session::SelectionState.groups[5].units[0].get(), b);
}

// The object itself survives and only leaves the map, and the refresh flag is set by hand. Tick
// then clears the flag and rebuilds the lists, which also brings back the engineer hidden by the
// unticked box.
TEST_F(Review, AVanishedObjectRebuildsTheListsOnTheNextTick) {
  const TQMHuman* a = Crew(1, {5, 1, 1, 1});
  const TQMHuman* b = Crew(2, {4, 1, 1, 1});
  TReview* r = Open();
  ASSERT_EQ(Ids(r->Panel(kReviewPeople)).size(), 2u);
  r->CategoryBoxes[1]->SetChecked(false);  // the engineer's category off
  simulation::object_by_number(a->cislo)->placed = 0;
  CampaignScreensState.reviewRefresh = true;
  r->Tick();
  EXPECT_FALSE(CampaignScreensState.reviewRefresh);
  EXPECT_EQ(Ids(r->Panel(kReviewPeople)), std::vector<int32_t>{b->cislo}) << "every category is ticked again";
  EXPECT_TRUE(r->CategoryBoxes[1]->Checked);
  EXPECT_FALSE(r->CategoryBoxes[4]->Visible) << "the soldiers' category has nobody left";
}

TEST_F(Review, AFaceClickSelectsTheUnitOnTheMapAndShiftTogglesIt) {
  TQMHuman* a = Crew(1, {5, 1, 1, 1});
  TQMHuman* b = Crew(1, {4, 1, 1, 1});
  TReview* r = Open();
  TFacePanel* people = r->Panel(kReviewPeople);
  people->SetBounds(0, 0, 300, 200);
  people->Relayout();
  people->Draw();  // lays the cells out
  // Presses and releases at a point 5 pixels in from the corner of the face's cell. The position
  // is read from Entries on each call, so it follows the current layout.
  const auto click = [people](int32_t index, uint8_t shift) {
    const TFaceEntry& e = people->Entries[static_cast<size_t>(index)];
    toolkit::TDXEvent down = test_support::MouseMoveAt(e.left + 5, e.top + 5);
    down.Kind = toolkit::event_kind::LeftDown;
    down.Shift = shift;
    people->HandleEvent(down);
    toolkit::TDXEvent up = down;
    up.Kind = toolkit::event_kind::LeftUp;
    people->HandleEvent(up);
  };
  click(0, 0);
  EXPECT_EQ(Selected(people), std::vector<int32_t>{a->cislo});
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(r->Info->Object, a->cislo);
  click(1, toolkit::shift_flag::Shift);
  EXPECT_EQ(Selected(people), (std::vector<int32_t>{a->cislo, b->cislo}));
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(a->selected, 1);
  click(0, toolkit::shift_flag::Shift);
  EXPECT_EQ(Selected(people), std::vector<int32_t>{b->cislo});
  EXPECT_EQ(a->selected, 0) << "a shift-click on a selected face deselects its unit";
}

}  // namespace
}  // namespace screens
