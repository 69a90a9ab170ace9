// The command text records the emitters write: the exact layout of each shape,
// the selection split into records of 40, the main-only form, the units of other
// sides, formations of 14, script records of 31 and the side-option record.
#include "session/command_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "session/command_queue.h"
#include "session/synchronised/mission_state.h"
#include "simulation/objects/world_links.h"

namespace session {
namespace {

// Fixture for the emitters: a test enters units into the world, calls an order function and
// compares the raw text left in the queue. Tick 1234 gives the records their "001234" prefix, and
// player side 1 matches the default side of Unit, so those units can be ordered.
class CommandRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"world objects", "command queue"});
    SessionValues.current_tick = 1234;
    foundation::GameTables.PlayerSide = 1;
  }
  void TearDown() override {
    engine::ResetEngineParts({"world objects", "command queue"});
    SessionValues.current_tick = 0;
    foundation::GameTables.PlayerSide = 0;
    // The leader hook and the video flag are set by single tests and would change which units
    // later tests can order.
    simulation::SimulationObjectsHooks.selection_leader = nullptr;
    duza::DuzaBuiltinState.ingame_video = false;
  }
  // An object of the side under number n, placed and selected unless told.
  static simulation::PQMUnit Unit(int32_t n, uint8_t side = 1, bool selected = true) {
    // Returns the record itself, so a test can change side, placed or selected after the unit has
    // been entered.
    simulation::PQMUnit o = simulation::new_object_record(1);
    simulation::enter_object(o, n);
    o->side = side;
    o->placed = 1;
    o->selected = selected ? 1 : 0;
    return o;
  }
  // Reads the queue in place without popping, so due ticks play no part and the records of
  // successive orders pile up in order.
  static std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const tcmdline& l : CommandQueueState.lines) out.push_back(l.text);
    return out;
  }
};

TEST_F(CommandRecordTest, AMoveOfTwoUnitsIsTheDocumentedLine) {
  Unit(12);
  Unit(40);
  order_move(false, false, 5, 17);
  // Reads as tick 001234, mark '>', letter M, a count of 2, the two unit numbers in rising order,
  // then the target. The trailing space belongs to the record.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"001234>M0002:0012,0040 to:0005,0017 "}));
  EXPECT_EQ(CommandQueueState.lines.front().due_tick, 1234);
}

TEST_F(CommandRecordTest, EachShapeWritesItsFixedTexts) {
  Unit(7);
  // Texts are compared exactly, double spaces included. A first flag of true writes '+' in place
  // of '>'. Unit 12345 shows that padding never cuts a longer number. The side option literal is
  // split in two because the hex escape \x96 would otherwise swallow the digits after it.
  const struct {
    void (*emit)();
    const char* line;
  } cases[] = {
      {[] { order_plain('S', true, false); }, "001234+S0001:0007"},
      {[] { order_unit('A', false, false, 12); }, "001234>A0001:0007 unit:0012 "},
      {[] { order_unit_to('T', false, false, 0, 3, 4); }, "001234>T0001:0007 unit:0000  to:0003,0004 "},
      {[] { order_unit_par('<', false, false, 12, 3); }, "001234><0001:0007 unit:0012  par:0003 "},
      {[] { order_to_par('X', false, false, 8, 9, 2); }, "001234>X0001:0007 to:0008,0009  par:0002 "},
      {[] { order_build(false, false, 10, 11, 5, 2); }, "001234>B0001:0007 to:0010,0011 unitcr:0005,0002 "},
      {[] { order_upgrade(false, false, 255); }, "001234>b0001:0007 unitcr:0255 "},
      {[] { order_profession(false, false, 4); }, "001234>P0001:0007 prof:0004 "},
      {[] { order_construct(false, false, 1, 2, 3, 4); }, "001234>j0001:0007 comb:0001 0002 0003 0004 "},
      {[] { order_research(false, false, 33); }, "001234>i0001:0007 tech:0033 "},
      {[] { order_place(false, false, 0, 6, 7, true); }, "001234>p0001:0007 unit:0000  x:0006  y:0007 1 "},
      {[] { order_set_option(false, false, 12, 1); }, "001234>o0001:0007 on:0012,0001 "},
      {[] { order_weapon(false, false, 9); }, "001234>w0001:0007 weapon:0009 "},
      {[] { order_one_unit_par('8', false, 12345, 2); }, "001234>80001:12345 par:0002 "},
      {[] { send_side_option(0x96, 1); }, "001234>\x95\x96" "0001 0001 "},
  };
  for (const auto& c : cases) {
    // Only the queue is emptied; unit 7 stays in the world and selected for every case.
    engine::ResetEngineParts({"command queue"});
    c.emit();
    EXPECT_EQ(Queued(), (std::vector<std::string>{c.line}));
  }
}

TEST_F(CommandRecordTest, SelectionsSplitIntoRecordsOf40) {
  const struct {
    int units;
    std::vector<int> counts;
  } cases[] = {{40, {40}}, {41, {40, 1}}, {100, {40, 40, 20}}};
  for (const auto& c : cases) {
    engine::ResetEngineParts({"world objects", "command queue"});
    for (int n = 1; n <= c.units; ++n) Unit(n * 2);  // gaps between the numbers
    Unit(c.units * 2 + 1, 1, false);                 // an unselected unit at the end
    order_plain('H', false, false);
    std::vector<int> counts;
    std::string all;
    for (const std::string& l : Queued()) {
      // In "001234>H0040:0002,..." the four-digit count starts at offset 8 and the first unit
      // number at offset 13.
      counts.push_back(std::stoi(l.substr(8, 4)));
      all += l.substr(13) + ",";
    }
    EXPECT_EQ(counts, c.counts) << c.units;
    std::string expected;
    for (int n = 1; n <= c.units; ++n) expected += zero_pad4(n * 2) + ",";
    // Joining the lists of all records shows that no unit is lost, repeated or reordered where one
    // record ends and the next begins, and that the unselected unit stays out.
    EXPECT_EQ(all, expected);
  }
}

TEST_F(CommandRecordTest, TheFirst40FormNamesOneRecordOnly) {
  for (int n = 1; n <= 45; ++n) Unit(n);
  order_research(false, false, 1);
  // Unlike order_plain, which would split 45 units into 40 and 5, this form writes one record and
  // leaves the last five unnamed.
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].substr(8, 4), "0040");
}

TEST_F(CommandRecordTest, OtherSidesAndUnplacedUnitsAreLeftOutUnlessThePlayerHasNoSide) {
  Unit(1);
  Unit(2, 2);
  Unit(3)->placed = 0;
  order_plain('S', false, false);
  // With player side 0 the side check falls away, so unit 2 of side 2 joins in. Unit 3 is still
  // left out, as it is not placed.
  foundation::GameTables.PlayerSide = 0;
  order_plain('S', false, false);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"001234>S0001:0001", "001234>S0002:0001,0002"}));
}

TEST_F(CommandRecordTest, MainOnlyNamesTheMainUnitOrNothing) {
  Unit(3);
  // Static so that the hook's lambda can read it without a capture; assigned separately because a
  // static initialiser runs only once, even if the test is repeated.
  static simulation::PQMUnit main = nullptr;
  main = Unit(9);
  simulation::SimulationObjectsHooks.selection_leader = [] { return main; };
  order_plain('S', false, true);
  // Once the main unit belongs to another side the order writes nothing; it does not fall back to
  // unit 3, which is still selected.
  main->side = 2;
  order_plain('S', false, true);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"001234>S0001:0009"}));
}

TEST_F(CommandRecordTest, NobodyToOrderWritesNothing) {
  Unit(1, 1, false);
  order_move(false, false, 1, 1);
  // Being listed in the entries is not enough: unit 1 is not selected, so the formation has nobody
  // to order.
  order_formation({{1, 0, 0}}, 5, 5, false);
  script_order_text("001234>M", {}, " to:0001,0001 ");
  EXPECT_TRUE(Queued().empty());
}

TEST_F(CommandRecordTest, AnInGameSequenceStopsTheMenuOrders) {
  Unit(1);
  // The six orders below must each check this flag themselves, as order_move shows that the queue
  // still accepts lines.
  duza::DuzaBuiltinState.ingame_video = true;
  order_plain('S', false, false);
  order_upgrade(false, false, 1);
  order_profession(false, false, 1);
  order_construct(false, false, 1, 1, 1, 1);
  order_research(false, false, 1);
  order_weapon(false, false, 1);
  EXPECT_TRUE(Queued().empty());
  order_move(false, false, 1, 1);  // the map orders still go
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(CommandRecordTest, FormationsGoOutIn14sOfOrderableUnits) {
  std::vector<TFormationEntry> entries;
  for (int n = 1; n <= 15; ++n) {
    Unit(n);
    // Each entry is a unit number and its offset from the target. With target 10,20 unit 1 goes to
    // 10,19 and unit 15, offset 14,-1, to 24,19.
    entries.push_back({n, n - 1, -1});
  }
  order_formation(entries, 10, 20, true);
  const auto lines = Queued();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 32), "001234+f0014:0001(0010,0019),000");
  // Fourteen entries of 15 characters, 13 commas and the 13-character head make 236, which still
  // fits a queued line.
  EXPECT_LE(lines[0].size(), kMaxCommandLine);
  EXPECT_EQ(lines[1], "001234+f0001:0015(0024,0019)");
  // A group with no orderable unit writes nothing.
  engine::ResetEngineParts({"command queue"});
  // Unit 15 is alone in the second group, so deselecting it leaves that group empty and only the
  // first record is written.
  simulation::object_by_number(15)->selected = 0;
  order_formation(entries, 10, 20, false);
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(CommandRecordTest, ScriptRecordsCarry31UnitsAndSkipBadNumbers) {
  std::vector<int64_t> units;
  for (int n = 1; n <= 62; ++n) units.push_back(n);
  // Placed among the first 31 so that a bad number wrongly counted would shift the split: the
  // second record must still start at 0032.
  units.insert(units.begin() + 5, -1);
  units.push_back(20001);
  // Static for the captureless lambda, and cleared because it keeps its contents if the test runs
  // again.
  static std::vector<int64_t> bad;
  bad.clear();
  // No units were entered into the world here: script records are written from the numbers alone,
  // without the selection and side checks of the player's orders. Numbers that are refused go to
  // the callback.
  script_order_text("000005+A", units, " unit:0001 ", [](int64_t n) { bad.push_back(n); });
  const auto lines = Queued();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 13), "000005+A0031:");
  EXPECT_EQ(lines[1].substr(0, 18), "000005+A0031:0032,");
  // The closing text follows the unit list of the last record too, right after unit 62.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 15), "0062 unit:0001 ");
  EXPECT_EQ(bad, (std::vector<int64_t>{-1, 20001}));
}

TEST_F(CommandRecordTest, NumbersAreZeroPadded) {
  EXPECT_EQ(zero_pad4(7), "0007");
  // The width is a minimum: longer numbers are written in full, which moves every later field of a
  // record to the right.
  EXPECT_EQ(zero_pad4(12345), "12345");
  EXPECT_EQ(zero_pad6(1234), "001234");
  EXPECT_EQ(zero_pad6(1234567), "1234567");
  EXPECT_EQ(zero_pad10(42), "0000000042");
}

}  // namespace
}  // namespace session
