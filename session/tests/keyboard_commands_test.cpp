// Keys and panel commands: the records they write at once, the pending orders
// they set and Escape ends, the digit groups with their double press, the
// history keys, the arrows' scrolling and the next idle unit.
#include "engine/engine_modules.h"
#include "session/keyboard_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/window_messages.h"
#include "session/command_record.h"
#include "session/factory_choices.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/session_hooks.h"
#include "session/tests/order_fixture.h"
#include "simulation/target_actions.h"

namespace session {
namespace {

using simulation::PQMUnit;
namespace vk = platform::vk;

// Every test starts with one soldier as the main unit and a clock that moves only when told to, so
// key timing is exact.
class KeyboardCommandsTest : public testing::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    platform::StartManualClock(10000);
    actor = Soldier(5, 5);
    // The click makes the soldier the main unit as well as selected; commands such as 2 and 3 do
    // nothing without one.
    click_select_unit(actor, 0, false);
  }
  void TearDown() override {
    platform::StopManualClock();
    OrderFixture::TearDown();
  }
  // The unit number as the records spell it, in four digits. It is known only once the soldier
  // exists, so the expected lines are completed with it at run time.
  std::string Unit() const { return zero_pad4(actor->cislo); }
  PQMUnit actor = nullptr;
};

TEST_F(KeyboardCommandsTest, PanelCommandsWriteTheirRecordsAtOnce) {
  const struct {
    int32_t command;
    uint8_t shift;
    // The middle of the record: the mark, the order's letter and the unit count in four digits.
    // Shift turns the mark of command 4 into "+", but command 209 keeps ">" even with Shift. The
    // last case splits its literal because the hex escape would otherwise swallow the digits after
    // it.
    std::string line;
  } cases[] = {
      {3, 0, ">S0001:"},     {4, kShiftHeld, "+S0001:"}, {9, 0, ">U0001:"},     {10, 0, ">F0001:"},
      {11, 0, ">H0001:"},    {18, 0, ">W0001:"},         {19, 0, ">C0001:"},     {22, 0, ">*0001:"},
      {48, 0, ">z0001:"},    {49, 0, ">Z0001:"},         {50, 0, ">K0001:"},     {72, 0, ">20001:"},
      {181, 0, ">y0001:"},   {209, kShiftHeld, ">_0001:"}, {210, 0, ">x0001:"},  {215, 0, ">I0001:"},
      {234, 0, ">~0001:"},   {238, 0, ">\x8D" "0001:"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the comparison sees that command's record alone.
    engine::ResetEngineParts({"command queue"});
    // handle_command takes both keys and panel commands; key_command_id turns a panel number into
    // the id it expects.
    EXPECT_TRUE(handle_command(key_command_id(c.command), c.shift)) << c.command;
    EXPECT_EQ(Queued(), std::vector<std::string>{"000100" + c.line + Unit()}) << c.command;
  }
  engine::ResetEngineParts({"command queue"});
  handle_command(key_command_id(151), 0);  // retrain to class 2
  handle_command(key_command_id(162), 0);  // upgrade 12
  EXPECT_EQ(Queued(), (std::vector<std::string>{"000100>P0001:" + Unit() + " prof:0002 ",
                                                "000100>b0001:" + Unit() + " unitcr:0012 "}));
}

TEST_F(KeyboardCommandsTest, BuildAndResearchCommandsTakeWhatTheirIconNames) {
  // Without the screens' icon table no command names a building or a technology.
  handle_command(key_command_id(57), 0);
  handle_command(key_command_id(80), kCtrlHeld);
  EXPECT_EQ(OrderInput.order_mode, kOrderModeNone);
  EXPECT_TRUE(Queued().empty());
  // The two hooks say "none" differently: building kind 0 is a real kind, so -1 means no building,
  // while for technologies 0 means none.
  SessionHooks.screens.building_kind_of_command = [](int32_t command) { return command == 57 ? 0 : -1; };
  SessionHooks.screens.technology_of_command = [](int32_t command) { return command == 80 ? 7 : 0; };
  // Research ignores Ctrl: the record goes to the whole selection.
  handle_command(key_command_id(80), kCtrlHeld);
  EXPECT_EQ(Queued(), std::vector<std::string>{"000100>i0001:" + Unit() + " tech:0007 "});
  handle_command(key_command_id(81), 0);  // a command naming no technology
  EXPECT_EQ(Queued().size(), 1u);
  // Unlike research, building writes no record yet: it waits for a place and remembers the main
  // unit as the builder.
  handle_command(key_command_id(57), 0);
  EXPECT_EQ(OrderInput.order_mode, kOrderModePending);
  EXPECT_EQ(OrderInput.pending_action, simulation::at_build);
  EXPECT_EQ(FactoryChoicesState.placement.builder.get(), actor);
  SessionHooks.screens = TSessionScreenHooks{};
}

TEST_F(KeyboardCommandsTest, PendingCommandsWaitAndEscapeEndsThemWithoutARecord) {
  const struct {
    int32_t command;
    uint8_t action;
  } cases[] = {{2, simulation::at_move},        {5, simulation::at_attack},  {6, simulation::at_attack_place},
               {13, simulation::at_soporific},  {26, simulation::at_heal},   {38, simulation::at_repair_building},
               {176, simulation::at_take_cans}, {180, simulation::at_take_any}, {236, simulation::at_join_base}};
  for (const auto& c : cases) {
    handle_command(key_command_id(c.command), 0);
    EXPECT_EQ(get_order_mode(), kOrderModePending) << c.command;
    EXPECT_EQ(OrderInput.pending_action, c.action) << c.command;
    // Escape reports the key as handled and clears the mode, so each case starts with no order
    // pending.
    EXPECT_TRUE(handle_command(vk::Escape, 0));
    EXPECT_EQ(get_order_mode(), kOrderModeNone);
  }
  // Checked once after the loop: neither starting nor cancelling any of these orders may have
  // queued a record.
  EXPECT_TRUE(Queued().empty());
}

TEST_F(KeyboardCommandsTest, ATeleportExitAsksForTheTeleportUnlessTheSideHasExactlyOne) {
  // Building type 2 becomes a teleport before any is placed; both Building calls below use that
  // type.
  simulation::Definitions.def_buildings.types[2].kind = 34;  // a teleport
  const auto exitCommand = [] {
    handle_command(key_command_id(36), 0);
    // Action and value are copied before Escape ends the pending order; ending it also lets the
    // next call start afresh.
    const uint8_t action = OrderInput.pending_action;
    const int32_t value = OrderInput.pending_value;
    handle_command(vk::Escape, 0);
    return std::pair{action, value};
  };
  EXPECT_EQ(exitCommand().first, simulation::at_pick_teleport) << "no teleport: pick one first";
  const PQMUnit one = Building(12, 12, 0, 2);
  ASSERT_NE(one, nullptr);
  // With a single teleport its number goes straight into the pending value, so the player only has
  // to choose the hex. The cast makes the pair's type match the lambda's int32_t.
  EXPECT_EQ(exitCommand(), std::pair(simulation::at_place_teleport_exit, static_cast<int32_t>(one->cislo))) << "one teleport: the hex only";
  ASSERT_NE(Building(22, 16, 0, 2), nullptr);
  EXPECT_EQ(exitCommand().first, simulation::at_pick_teleport) << "two teleports: pick one first";
  EXPECT_TRUE(Queued().empty());
}

TEST_F(KeyboardCommandsTest, StopWhileAnAttackWaitsOnlyEndsTheWait) {
  handle_command(key_command_id(5), 0);
  // The same command 3 writes an S record when nothing is pending; here it is used up by
  // cancelling the attack.
  EXPECT_TRUE(handle_command(key_command_id(3), 0));
  EXPECT_EQ(get_order_mode(), kOrderModeNone);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(KeyboardCommandsTest, WithoutAMainUnitOnlyTheFreeCommandsAct) {
  deselect_all();
  // Selects without naming a main unit, the state that tells commands needing a main unit from
  // those content with a selection.
  set_unit_selected(actor, 1);  // selected, but no main unit
  ASSERT_EQ(main_unit(), nullptr);
  handle_command(key_command_id(3), 0);
  handle_command(key_command_id(2), 0);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(get_order_mode(), kOrderModeNone);
  // Command 50 works on the selection alone, so its record still goes out where 3 and 2 did
  // nothing.
  handle_command(key_command_id(50), 0);
  EXPECT_EQ(Queued(), std::vector<std::string>{"000100>K0001:" + Unit()});
}

TEST_F(KeyboardCommandsTest, DigitsStoreSelectAndADoublePressCentres) {
  PQMUnit other = Soldier(20, 14);
  click_select_unit(other, 0, false);
  handle_command('3', kCtrlHeld);
  click_select_unit(actor, 0, false);
  // The view is put at 0 so that centring on the far soldier shows as a changed x.
  foundation::GameTables.MapView.x = foundation::GameTables.MapView.y = 0;
  handle_command('3', 0);
  EXPECT_EQ(main_unit(), other);
  EXPECT_EQ(actor->selected, 0);
  EXPECT_EQ(foundation::GameTables.MapView.x, 0);
  // One millisecond short of the 500 ms limit, so the next press still counts as the second of a
  // pair.
  platform::AdvanceManualClock(499);
  handle_command('3', 0);
  EXPECT_NE(foundation::GameTables.MapView.x, 0) << "the second press within 500 ms centres the view";
  // Shift adds a group and a second Shift press takes it away again.
  handle_command('4', kCtrlHeld);
  click_select_unit(actor, 0, false);
  // Storing again replaces the group: 4 held the other soldier and now holds the actor, which the
  // Shift presses below add and remove while the other stays selected.
  handle_command('4', kCtrlHeld);
  click_select_unit(other, 0, false);
  handle_command('4', kShiftHeld);
  EXPECT_EQ(actor->selected, 1);
  handle_command('4', kShiftHeld);
  EXPECT_EQ(actor->selected, 0);
  EXPECT_EQ(other->selected, 1);
}

// Left is negative and down positive. Ctrl doubles the step from -1 to -2, Shift leaves it alone,
// and letting go of a key stops only its own axis.
TEST_F(KeyboardCommandsTest, ArrowsScrollCtrlTwiceAsFastAndReleaseStops) {
  handle_command(vk::Left, 0);
  EXPECT_EQ(LocalSession.map_scroll_speed_x, -1);
  handle_command(vk::Left, kCtrlHeld);
  EXPECT_EQ(LocalSession.map_scroll_speed_x, -2);
  handle_command(vk::Down, kShiftHeld);
  EXPECT_EQ(LocalSession.map_scroll_speed_y, 1);
  EXPECT_EQ(handle_key_up(vk::Left, 0), 0);
  EXPECT_EQ(LocalSession.map_scroll_speed_x, 0);
  EXPECT_EQ(LocalSession.map_scroll_speed_y, 1);
  handle_key_up(vk::Down, 0);
  EXPECT_EQ(LocalSession.map_scroll_speed_y, 0);
}

TEST_F(KeyboardCommandsTest, PageKeysWalkTheHistory) {
  PQMUnit other = Soldier(20, 14);
  // Entries are recorded by hand, one for each selection: first the actor, then the other soldier.
  record_history();
  click_select_unit(other, 0, false);
  record_history();
  // Page Down steps back to the older entry, the actor, and Page Up returns to the newer one.
  handle_command(vk::Next, 0);
  EXPECT_EQ(main_unit(), actor);
  handle_command(vk::Prior, 0);
  EXPECT_EQ(main_unit(), other);
}

TEST_F(KeyboardCommandsTest, TheFullStopSelectsTheNextIdleUnitOrNothing) {
  handle_command(vk::OemPeriod, 0);
  const PQMUnit before = main_unit();
  EXPECT_EQ(before, actor) << "no unit is idle yet: nothing changes";
  PQMUnit idle = Soldier(20, 14);
  // Set directly instead of running ticks; 31 is the first count past the limit of 30.
  idle->idle_ticks = 31;  // waited more than 30 ticks with nothing to do
  handle_command(vk::OemPeriod, 0);
  EXPECT_EQ(main_unit(), idle);
}

}  // namespace
}  // namespace session
