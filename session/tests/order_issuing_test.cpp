// Order issuing: each action's record and marker, the right click's default
// order, Shift and Ctrl, pending orders, the follow camera, the building
// placement's rotation and placing, units of other sides, and a record the
// decoder turns into the unit's task.
#include "session/order_issuing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/foundation_hooks.h"
#include "foundation/text/language_texts.h"
#include "map/drawers/order_markers.h"
#include "session/command_record.h"
#include "session/factory_choices.h"
#include "session/game_tick.h"
#include "session/tests/order_fixture.h"
#include "simulation/command_decoder.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/step_services.h"
#include "simulation/target_actions.h"

namespace session {
namespace {

using simulation::PQMUnit;
namespace sim = simulation;

// Gives orders to one soldier of side 1, standing on hex 5,5 and already selected, and compares
// the text lines left in the command queue and the markers left on the map with the expected ones.
// The tests come in through issue_order and issue_pending_order or through the fixture's mouse
// events, and both ways end in the same queue. Selection, pending order, queue and markers are
// shared state, so they are set afresh around each test, and a test that orders twice empties the
// queue in between.
class OrderIssuingTest : public testing::OrderFixture {
 protected:
  // The fixture goes first: Soldier needs the map to compute its screen anchor, and the selection
  // works on the order code's fresh state.
  void SetUp() override {
    OrderFixture::SetUp();
    map::ClearOrderMarkers();
    actor = Soldier(5, 5);
    click_select_unit(actor, 0, false);
  }
  void TearDown() override {
    map::ClearOrderMarkers();
    // The follow camera test sets this to the actor's number, which means nothing once the fixture
    // has taken the world down.
    GameTickState.Clock.follow_object = 0;
    OrderFixture::TearDown();
  }
  // Builds the start of a record for the actor alone: the fixture's tick 100 in six digits, the
  // mode, the action's code, a count of one and the actor's number. An actor numbered 7 ordered to
  // move gives "000100>M0001:0007".
  std::string Head(char code, char mode = '>') const {
    return std::string("000100") + mode + code + "0001:" + zero_pad4(actor->cislo);
  }
  // The kinds of the markers alive, oldest first.
  static std::vector<int32_t> MarkerKinds() {
    std::vector<int32_t> out;
    // Slots count from 1 up to and including the top, and a slot in between may be inactive, so
    // each one is asked.
    for (int32_t s = 1; s <= map::OrderMarkerTop(); ++s)
      if (map::OrderMarkerSlot(s).active) out.push_back(map::OrderMarkerSlot(s).kind);
    return out;
  }
  PQMUnit actor = nullptr;
};

// Every row passes the place 14,9, also when it names a unit. A record on a unit carries just the
// unit, except for taming, which writes both fields and fills the unused one with zeros.
TEST_F(OrderIssuingTest, EachActionWritesItsRecordAndMarker) {
  PQMUnit friendPerson = Soldier(12, 10);
  // Shows up in the teleport exit's record alone, as par:0033.
  OrderInput.pending_value = 33;
  const std::string to = " to:0014,0009 ";
  const std::string unit = " unit:" + zero_pad4(friendPerson->cislo) + " ";
  const struct {
    uint8_t action;
    bool onObject;
    std::string tail;  // empty: nothing is written
    char code;
    int32_t marker;
  } cases[] = {
      {sim::at_move, false, to, 'M', 1},
      {sim::at_move, true, unit, '\x82', 3},
      {sim::at_attack, false, to, 'a', 2},
      {sim::at_attack, true, unit, 'A', 2},
      {sim::at_heal, true, unit, 'L', 3},
      {sim::at_repair_vehicle, true, "", 0, 0},  // a person is no machine
      {sim::at_space_shift, false, to, '%', 2},
      {sim::at_time_shift, false, to, '&', 2},
      {sim::at_board, true, unit, 'E', 3},
      {sim::at_enter_building, true, unit, '\x87', 3},
      {sim::at_collect_crate, false, to, 'c', 3},
      {sim::at_place_teleport_exit, false, " to:0014,0009  par:0033 ", 'e', 2},
      {sim::at_attack_place, false, to, '\x7C', 2},
      {sim::at_soporific, true, unit, 't', 2},
      {sim::at_dismantle, true, "", 0, 0},  // only a building is dismantled
      {sim::at_tame, true, " unit:" + zero_pad4(friendPerson->cislo) + "  to:0000,0000 ", 'T', 3},
      {sim::at_tame, false, " unit:0000  to:0014,0009 ", 'T', 1},
      {36, true, "", 0, 0},  // no order
  };
  for (const auto& c : cases) {
    // Queue and markers are emptied for each row, so the comparisons below see what this row's
    // order left and nothing older.
    engine::ResetEngineParts({"command queue"});
    map::ClearOrderMarkers();
    issue_order(c.action, c.onObject ? friendPerson->cislo : 0, 14, 9);
    if (c.tail.empty()) {
      EXPECT_TRUE(Queued().empty()) << int(c.action);
      EXPECT_TRUE(MarkerKinds().empty()) << int(c.action);
      continue;
    }
    EXPECT_EQ(Queued(), std::vector<std::string>{Head(c.code) + c.tail}) << int(c.action);
    EXPECT_EQ(MarkerKinds(), std::vector<int32_t>{c.marker}) << int(c.action);
  }
}

// With 41 units selected, the single click gives two lines, one with 40 units and one with the
// last unit. Both come from one order, so one marker appears.
TEST_F(OrderIssuingTest, ARightClickOnAFreeHexMovesEveryForty) {
  std::vector<PQMUnit> units{actor};
  // Fills two rows of twenty: i = 0 to 19 stand at x 2 to 21 on y 12, and i = 20 to 39 at the same
  // x on y 13.
  for (int32_t i = 0; i < 40; ++i) units.push_back(Soldier(2 + i % 20, 12 + i / 20));
  for (PQMUnit u : units) set_unit_selected(u, 1);
  ClickHex(15, 8, kRightButton);
  const std::vector<std::string> lines = Queued();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 13), "000100>M0040:");
  EXPECT_EQ(lines[1].substr(0, 13), "000100>M0001:");
  // The place is the last 14 characters, spaces included, so the check needs no knowledge of which
  // unit came last.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 14), " to:0015,0008 ");
  EXPECT_EQ(MarkerKinds(), std::vector<int32_t>{1});
}

TEST_F(OrderIssuingTest, ShiftAppendsAndCtrlOrdersTheMainUnitAlone) {
  PQMUnit second = Soldier(7, 7);
  set_unit_selected(second, 1);
  ClickHex(15, 8, kRightButton, kShiftHeld);
  ASSERT_EQ(Queued().size(), 1u);
  // Skips the six digits of the tick. The '+' stands where a plain order has '>', and the count
  // covers both selected units.
  EXPECT_EQ(Queued()[0].substr(6, 7), "+M0002:");
  engine::ResetEngineParts({"command queue"});
  // Both units are still selected, yet the record counts one and names the actor, which SetUp made
  // the main unit.
  ClickHex(15, 8, kRightButton, kCtrlHeld);
  EXPECT_EQ(Queued(), std::vector<std::string>{Head('M') + " to:0015,0008 "});
}

TEST_F(OrderIssuingTest, UnitsOfAnotherSideInTheSelectionGetNoOrder) {
  PQMUnit enemy = Soldier(7, 7, 2);
  enemy->selected = 1;  // as a script might leave it
  issue_order(sim::at_move, 0, 15, 8);
  // The enemy is missing from the list and from the count, which stays 0001.
  EXPECT_EQ(Queued(), std::vector<std::string>{Head('M') + " to:0015,0008 "});
}

TEST_F(OrderIssuingTest, NothingIsOrderedWhileAnInGameSequenceRunsOrOffTheMap) {
  duza::DuzaBuiltinState.ingame_video = true;
  ClickHex(15, 8, kRightButton);
  // The flag has to be off again before the clicks outside the map, or it would be the reason that
  // those give no order.
  duza::DuzaBuiltinState.ingame_video = false;
  mouse_event(-5000, -5000, kRightButton, 0);
  mouse_event(-5000, -5000, 0, 0);
  EXPECT_TRUE(Queued().empty());
}

// The press gives the order and ends the pending mode at once, so the release already arrives in
// normal mode.
TEST_F(OrderIssuingTest, APendingAttackWaitsForItsTargetAndEnds) {
  PQMUnit enemy = Soldier(12, 10, 2);
  OrderInput.order_mode = kOrderModePending;
  OrderInput.pending_action = sim::at_attack;
  ClickHex(12, 10, kLeftButton);
  EXPECT_EQ(Queued(), std::vector<std::string>{Head('A') + " unit:" + zero_pad4(enemy->cislo) + " "});
  EXPECT_EQ(get_order_mode(), kOrderModeNone);
  // The click was the order's: the release selects nothing.
  EXPECT_EQ(main_unit(), actor);
}

// The pending action is a move, but the hover pass found an attack. The record therefore has the
// code 'A' and not the '\x82' that a move onto a unit gets.
TEST_F(OrderIssuingTest, APendingMoveGivesTheCursorsActionUnderIt) {
  PQMUnit enemy = Soldier(12, 10, 2);
  OrderInput.order_mode = kOrderModePending;
  OrderInput.pending_action = sim::at_move;
  OrderInput.cursor_action = sim::at_attack;  // as the hover pass found it
  issue_pending_order(enemy->cislo, enemy->x, enemy->y);
  EXPECT_EQ(Queued(), std::vector<std::string>{Head('A') + " unit:" + zero_pad4(enemy->cislo) + " "});
}

// The camera keeps the unit's number, not a pointer to it.
TEST_F(OrderIssuingTest, ARightClickOnTheMainUnitFollowsItInsteadOfOrdering) {
  unit_clicked(actor, kRightButton, false);
  EXPECT_EQ(GameTickState.Clock.follow_object, actor->cislo);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(OrderIssuingTest, ALeftClickOnAUnitSelectsItAndRecordsTheHistory) {
  PQMUnit other = Soldier(12, 10);
  ClickHex(12, 10, kLeftButton);
  EXPECT_EQ(main_unit(), other);
  EXPECT_EQ(actor->selected, 0);
  // Stops the test here if the history is empty, since back() must not be called on an empty
  // container.
  ASSERT_FALSE(SelectionState.history.empty());
  EXPECT_EQ(SelectionState.history.back().main.get(), other);
}

// The placement must be valid at the hex before the clicks, so the mouse is moved there without a
// button and the state is updated first.
TEST_F(OrderIssuingTest, APlacementTurnsWithTheRightButtonAndIsPlacedWithTheLeft) {
  start_building_placement(1, true, 0);  // the fixture's depot definition
  ASSERT_EQ(get_order_mode(), kOrderModePending);
  const int32_t first = FactoryChoicesState.placement.dir;
  MouseAtHex(15, 12, 0);
  update_building_placement(15, 12);
  ASSERT_EQ(OrderInput.placement_state, kPlacementValid);
  // Each right click turns by one of six directions. Starting from 4 the values are 5, 0, 1, 2, 3,
  // 4, so after six turns the first direction is back, and the record below expects that one.
  for (int32_t turn = 1; turn <= 6; ++turn) {
    ClickHex(15, 12, kRightButton);
    EXPECT_EQ(FactoryChoicesState.placement.dir, (first + turn) % 6);
    EXPECT_EQ(get_order_mode(), kOrderModePending) << "a right click leaves the placement on";
  }
  EXPECT_TRUE(Queued().empty());
  // Shift keeps the placement for the next building.
  ClickHex(15, 12, kLeftButton, kShiftHeld);
  EXPECT_EQ(Queued(), std::vector<std::string>{Head('B', '+') + " to:0015,0012 unitcr:0001," + zero_pad4(first) + " "});
  EXPECT_EQ(get_order_mode(), kOrderModePending);
  engine::ResetEngineParts({"command queue"});
  ClickHex(15, 12, kLeftButton);
  EXPECT_EQ(Queued().size(), 1u);
  EXPECT_EQ(get_order_mode(), kOrderModeNone);
}

TEST_F(OrderIssuingTest, ADepotTooCloseToAnotherIsRefusedWithItsText) {
  foundation::LanguageTexts.langTable.items = {{458, u"Too close to another depot"}};
  std::vector<std::u16string> messages;
  // The hook holds a reference to the local list, so it must be taken out before the test returns.
  foundation::FoundationHooks.message = [&](std::u16string_view text, int32_t, int32_t) { messages.emplace_back(text); };
  sim::Definitions.game_constants.max_distance = 10;
  const PQMUnit depot = Building(6, 14);  // the side's depot and its base
  ASSERT_NE(depot, nullptr);
  sim::FoundBase(depot);
  start_building_placement(1, true, 0);
  // The depot stands at x 6 in the same row. With the limit at 10, a place 6 columns away is
  // refused with one message, and one 18 columns away is valid without any.
  const struct {
    int32_t x, y;
    uint8_t state;
    size_t texts;
  } cases[] = {{12, 14, kPlacementInvalid, 1}, {24, 14, kPlacementValid, 0}};
  for (const auto& c : cases) {
    messages.clear();
    update_building_placement(c.x, c.y);
    EXPECT_EQ(OrderInput.placement_state, c.state) << c.x << ", " << c.y;
    ASSERT_EQ(messages.size(), c.texts) << c.x << ", " << c.y;
    if (c.texts > 0) {
      EXPECT_EQ(messages[0], u"Too close to another depot");
    }
  }
  foundation::FoundationHooks.message = nullptr;
  foundation::LanguageTexts.langTable.items.clear();
}

// Follows an order the whole way: mouse click, queue, decoder, task. The line carries tick 100,
// which is also the current tick, so it is due at once.
TEST_F(OrderIssuingTest, TheDecoderTurnsARightClickIntoAMoveTask) {
  ClickHex(15, 8, kRightButton);
  ASSERT_EQ(Queued().size(), 1u);
  std::string line;
  ASSERT_TRUE(PopDueCommandLine(line));
  sim::DecodeCommand(line);
  ASSERT_NE(actor->tasks, nullptr);
  EXPECT_EQ(actor->tasks->code, 'M');
  EXPECT_EQ(actor->tasks->x, 15);
  EXPECT_EQ(actor->tasks->y, 8);
}

}  // namespace
}  // namespace session
