// The selection: clicks with and without Shift and Ctrl, the rubber band, the
// double click, the leader's priority, the ten groups and the 100-entry history.
#include "DUZA/builtin_state.h"
#include "foundation/random_streams.h"
#include "session/command_record.h"
#include "session/selection.h"
#include "session/unit_cycling.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/simulation_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "session/tests/order_fixture.h"

namespace session {
namespace {

using simulation::PQMUnit;

class SelectionTest : public testing::OrderFixture {
 protected:
  static std::vector<int32_t> Selected() {
    std::vector<int32_t> out;
    simulation::for_each_table_object([&](PQMUnit o) {
      if (o->selected != 0) out.push_back(o->cislo);
    });
    return out;
  }
};

TEST_F(SelectionTest, AClickSelectsOneUnitAndMakesItMain) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5);
  click_select_unit(a, 0, false);
  click_select_unit(b, 0, false);
  EXPECT_EQ(Selected(), std::vector<int32_t>{b->cislo});
  EXPECT_EQ(main_unit(), b);
  EXPECT_EQ(first_selected_unit(), b);
  EXPECT_EQ(SelectionState.count, 1);
}

// The world's selection steps reach the selection through the hooks the order
// code's start sets: an unseen unit leaves it, the selection passes on.
TEST_F(SelectionTest, TheWorldDeselectsAndPassesTheSelectionThroughItsHooks) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5), c = Soldier(11, 5);
  auto& hooks = simulation::SimulationHooks;
  ASSERT_TRUE(hooks.deselect_unit && hooks.pass_selection) << "the order code's start left them empty";
  click_select_unit(a, 0, false);
  click_select_unit(b, kShiftHeld, false);
  ASSERT_EQ(main_unit(), a);
  hooks.deselect_unit(b);
  EXPECT_EQ(Selected(), std::vector<int32_t>{a->cislo});
  // The leader passes its selection on, the leadership with it.
  hooks.pass_selection(a, c, false);
  EXPECT_EQ(Selected(), std::vector<int32_t>{c->cislo});
  EXPECT_EQ(main_unit(), c);
  // The whole selection replaced by one unit.
  click_select_unit(b, kShiftHeld, false);
  hooks.pass_selection(b, a, true);
  EXPECT_EQ(Selected(), std::vector<int32_t>{a->cislo});
  EXPECT_EQ(main_unit(), a);
}

TEST_F(SelectionTest, ShiftTogglesAndChoosesANewMainWhenTheMainLeaves) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5);
  click_select_unit(a, 0, false);
  click_select_unit(b, kShiftHeld, false);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, b->cislo}));
  EXPECT_EQ(first_selected_unit(), nullptr);  // only while the selection had one unit
  click_select_unit(a, kShiftHeld, false);
  EXPECT_EQ(Selected(), std::vector<int32_t>{b->cislo});
  EXPECT_EQ(main_unit(), b);
  EXPECT_EQ(SelectionState.count, 1);
}

TEST_F(SelectionTest, CtrlOnAnUnselectedUnitDoesNothingAndOnASelectedOneMakesItMain) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5), c = Soldier(10, 5);
  click_select_unit(a, 0, false);
  click_select_unit(b, kShiftHeld, false);
  click_select_unit(c, kCtrlHeld, false);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, b->cislo}));
  const PQMUnit other = main_unit() == a ? b : a;
  click_select_unit(other, kCtrlHeld, false);
  EXPECT_EQ(main_unit(), other);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, b->cislo}));
}

TEST_F(SelectionTest, ClickingAnotherSidesUnitDropsTheOwnSelection) {
  PQMUnit own = Soldier(5, 5), enemy = Soldier(8, 5, 2);
  click_select_unit(own, 0, false);
  click_select_unit(enemy, kShiftHeld, false);  // not commandable: Shift stops after the deselection
  EXPECT_TRUE(Selected().empty());
  click_select_unit(enemy, 0, false);
  EXPECT_EQ(Selected(), std::vector<int32_t>{enemy->cislo});
  EXPECT_EQ(main_unit(), nullptr);  // another side's unit is shown, never commanded
}

TEST_F(SelectionTest, TheLeaderIsTheMostImportantPersonThenTheLatestMain) {
  PQMUnit low = Soldier(5, 5), high = Soldier(8, 5), other = Soldier(10, 5);
  simulation::person_part(high)->importance = 50;
  for (PQMUnit o : {low, high, other}) set_unit_selected(o, 1);
  choose_selection_leader();
  EXPECT_EQ(main_unit(), high);
  set_unit_selected(high, 0);
  SessionValues.current_tick = 200;
  make_main_unit(other);
  SessionValues.current_tick = 300;
  choose_selection_leader();
  EXPECT_EQ(main_unit(), other);  // equal priority: the later main unit wins
}

TEST_F(SelectionTest, TheRubberBandTogglesOwnUnitsStrictlyInsideAndTakesDrivers) {
  PQMUnit in1 = Soldier(5, 5), in2 = Soldier(6, 6), out = Soldier(20, 5), enemy = Soldier(7, 5, 2);
  simulation::TQMVehicle* car = Vehicle(9, 7, 1);
  Anchor(car);
  simulation::TQMHuman* driver = Person(12, 12);
  driver->inside = car;
  car->driver = driver;
  const simulation::TPoint a = map::hex_screen_point(5, 5), b = map::hex_screen_point(9, 7);
  select_in_rectangle({a.x - 1, a.y - 1, b.x + 1, b.y + 1});
  EXPECT_EQ(Selected(), (std::vector<int32_t>{in1->cislo, in2->cislo, car->cislo, driver->cislo}));
  EXPECT_EQ(out->selected, 0);
  EXPECT_EQ(enemy->selected, 0);
  EXPECT_NE(main_unit(), nullptr);
  // An anchor on the edge is not strictly inside.
  deselect_all();
  select_in_rectangle({a.x, a.y - 1, a.x + 5, a.y + 1});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionTest, ADoubleClickSelectsTheSameClassInTheViewOrOnTheWholeMap) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5), far = Soldier(20, 20);
  PQMUnit engineer = Soldier(6, 8);
  simulation::person_part(engineer)->class_ = 2;
  far->draw_x = 5000;  // outside the 640 x 480 view
  click_select_unit(a, 0, false);
  click_select_unit(a, kDoubleClick, false);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, b->cislo}));
  click_select_unit(a, kDoubleClick, true);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, b->cislo, far->cislo}));
  EXPECT_EQ(main_unit(), a);
}

TEST_F(SelectionTest, TabStepsThroughOwnPlacedPersonsAndCtrlTabThroughTheSelection) {
  PQMUnit a = Soldier(5, 5);
  Soldier(6, 5, 2);  // the other side's
  PQMUnit b = Soldier(8, 5);
  Person(9, 5, 1, false);  // off the map
  PQMUnit engineer = Soldier(10, 5);
  simulation::person_part(engineer)->class_ = 2;
  // Without a main unit the search starts at the table's beginning.
  cycle_units(false, false);
  EXPECT_EQ(main_unit(), a);
  cycle_units(false, false);
  EXPECT_EQ(main_unit(), b);  // past the other side's unit
  cycle_units(false, false);
  EXPECT_EQ(main_unit(), engineer);  // past the unit off the map
  cycle_units(false, false);
  EXPECT_EQ(main_unit(), a);  // round to the start
  // Shift keeps to the main unit's class.
  cycle_units(false, true);
  EXPECT_EQ(main_unit(), b);
  cycle_units(false, true);
  EXPECT_EQ(main_unit(), a);
  EXPECT_EQ(Selected(), std::vector<int32_t>{a->cislo});
  // Ctrl+Tab moves the main unit through the selection without changing it.
  click_select_unit(engineer, kShiftHeld, false);
  click_select_unit(a, kCtrlHeld, false);
  cycle_units(true, false);
  EXPECT_EQ(main_unit(), engineer);
  cycle_units(true, false);
  EXPECT_EQ(main_unit(), a);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a->cislo, engineer->cislo}));
  // Without a main unit Ctrl+Tab does nothing; without own persons Tab does nothing.
  deselect_all();
  cycle_units(true, false);
  EXPECT_EQ(main_unit(), nullptr);
  for (PQMUnit own : {a, b, engineer}) own->side = 2;
  cycle_units(false, false);
  EXPECT_EQ(main_unit(), nullptr);
}

TEST_F(SelectionTest, APersonBecomingMainBarksMostTimesAndAVehicleNever) {
  struct Bark {
    int32_t type, object, kind;
  };
  std::vector<Bark> barks;
  simulation::SimulationObjectsHooks.unit_exclamation = [&](int32_t type, PQMUnit o, int32_t kind, bool, char) {
    barks.push_back({type, o->cislo, kind});
  };
  foundation::InitRandomStreams(12345);
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5);
  PQMUnit tank = Vehicle(12, 5, 1);
  tank->side = 1;
  Anchor(tank);
  constexpr int kSelections = 200;
  for (int i = 0; i < kSelections; ++i) click_select_unit(i % 2 == 0 ? a : b, 0, false);
  // Every bark is a selection bark (event 0, reason 7) of the person just made main.
  for (const Bark& bark : barks) {
    EXPECT_EQ(bark.type, 0);
    EXPECT_EQ(bark.kind, 7);
    EXPECT_TRUE(bark.object == a->cislo || bark.object == b->cislo);
  }
  // 80 in 100 for the new main unit, 7 in 100 more for a person just selected.
  EXPECT_GT(barks.size(), kSelections * 70 / 100);
  EXPECT_LT(barks.size(), kSelections * 100 / 100);
  barks.clear();
  for (int i = 0; i < 20; ++i) {
    click_select_unit(tank, 0, false);
    deselect_all();
    selection_update();
  }
  EXPECT_TRUE(barks.empty());
  simulation::SimulationObjectsHooks.unit_exclamation = nullptr;
}

TEST_F(SelectionTest, TenGroupsStoreSelectDeselectAndMerge) {
  std::vector<PQMUnit> u;
  for (int32_t i = 0; i < 4; ++i) u.push_back(Soldier(4 + 2 * i, 5));
  for (int32_t g = 0; g < kGroupCount; ++g) {
    deselect_all();
    click_select_unit(u[static_cast<size_t>(g % 4)], 0, false);
    store_group(g);
  }
  deselect_all();
  click_select_unit(u[2], 0, false);
  click_select_unit(u[3], kShiftHeld, false);
  store_group(9);
  deselect_all();
  select_group(9);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{u[2]->cislo, u[3]->cislo}));
  EXPECT_TRUE(SelectionState.groups[9].active);
  select_group(0);  // adds without deselecting
  EXPECT_EQ(Selected(), (std::vector<int32_t>{u[0]->cislo, u[2]->cislo, u[3]->cislo}));
  deselect_group(9);
  EXPECT_EQ(Selected(), std::vector<int32_t>{u[0]->cislo});
  EXPECT_FALSE(SelectionState.groups[9].active);
  EXPECT_EQ(main_unit(), u[0]);
  // Merging keeps the group's first unit first and the selection as it was.
  click_select_unit(u[1], kShiftHeld, false);
  merge_into_group(3);  // group 3 held u[3]
  EXPECT_EQ(group_units(3), (std::vector<PQMUnit>{u[3], u[0], u[1]}));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{u[0]->cislo, u[1]->cislo}));
  for (int32_t g = 0; g < kGroupCount; ++g) EXPECT_FALSE(group_units(g).empty()) << g;
}

TEST_F(SelectionTest, AGroupForgetsADeadUnitEvenWhenItsNumberIsReused) {
  PQMUnit a = Soldier(5, 5), b = Soldier(8, 5);
  click_select_unit(a, 0, false);
  click_select_unit(b, kShiftHeld, false);
  store_group(1);
  const int32_t number = b->cislo;
  simulation::leave_object(b);
  simulation::free_object_record(b);
  PQMUnit newcomer = simulation::new_object_record(simulation::kKindPerson);
  simulation::enter_object(newcomer, number);
  newcomer->side = 1;
  EXPECT_EQ(group_units(1), std::vector<PQMUnit>{a});
}

TEST_F(SelectionTest, TheHistoryKeepsTheLast100SelectionsAndWalksBack99Steps) {
  std::vector<PQMUnit> u;
  for (int32_t i = 0; i < 3; ++i) u.push_back(Soldier(4 + 2 * i, 5));
  for (int32_t n = 0; n < 101; ++n) {
    click_select_unit(u[static_cast<size_t>(n % 3)], 0, false);
    record_history();
  }
  ASSERT_EQ(SelectionState.history.size(), 100u);
  // The oldest kept entry is the second selection (u[1]); the newest is u[100 % 3].
  EXPECT_EQ(SelectionState.history.front().units.front().get(), u[1]);
  int32_t steps = 0;
  for (int32_t i = 0; i < 150; ++i) {
    const int32_t before = SelectionState.history_current;
    history_back();
    if (SelectionState.history_current == before) break;
    ++steps;
  }
  EXPECT_EQ(steps, 99);
  EXPECT_EQ(main_unit(), u[1]);
  history_forward();
  EXPECT_EQ(main_unit(), u[2]);
  // Recording the same selection twice keeps one entry.
  const size_t entries = SelectionState.history.size();
  record_history();
  EXPECT_EQ(SelectionState.history.size(), entries);
}

TEST_F(SelectionTest, SelectingWhileTheScriptsAskWritesOneRecord) {
  PQMUnit a = Soldier(5, 5);
  duza::DuzaBuiltinState.mp_selectmsg = true;
  click_select_unit(a, 0, false);
  duza::DuzaBuiltinState.mp_selectmsg = false;
  EXPECT_EQ(Queued(), std::vector<std::string>{"000100>10001:" + zero_pad4(a->cislo) + " par:0001 "});
}

TEST_F(SelectionTest, TheFormationTurnsBySixthsAndComesBackAfterSix) {
  PQMUnit a = Soldier(10, 10), b = Soldier(12, 10), c = Soldier(11, 12);
  click_select_unit(a, 0, false);
  click_select_unit(b, kShiftHeld, false);
  click_select_unit(c, kShiftHeld, false);
  make_main_unit(a);
  build_formation();
  ASSERT_EQ(SelectionState.formation.size(), 3u);
  EXPECT_EQ(SelectionState.formation[0].dx, 0);
  EXPECT_EQ(SelectionState.formation[1].dx, 2);
  const std::vector<TFormationSlot> start = SelectionState.formation;
  rotate_formation(1);
  EXPECT_NE(SelectionState.formation[1].dx * 100 + SelectionState.formation[1].dy, start[1].dx * 100 + start[1].dy);
  rotate_formation(-1);
  EXPECT_EQ(SelectionState.formation[2].dx, start[2].dx);
  EXPECT_EQ(SelectionState.formation[2].dy, start[2].dy);
  for (int32_t i = 0; i < 6; ++i) rotate_formation(1);
  EXPECT_EQ(SelectionState.formation[1].dx, start[1].dx);
  EXPECT_EQ(SelectionState.formation[1].dy, start[1].dy);
}

}  // namespace
}  // namespace session
