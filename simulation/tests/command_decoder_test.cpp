// The command decoder: command lines to task lists and state changes, each line
// kind good and damaged; a damaged line changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/display_clock.h"
#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/simulation_hooks.h"
#include "simulation/world_digest.h"
#include "rules_fixture.h"

namespace {

using namespace rules_test;

// A command line as the emitters write it: tick, mode, command, the unit count
// and the units (each after a blank), then the parameter text.
std::string Line(char mode, char command, const std::vector<int32_t>& units, const std::string& params = "") {
  char buffer[16];
  // The tick is always 100, in six digits. Units 3 and 4 sent to (10, 12) by a move give
  // "000100>M0002 0003 0004 to:0010,0012".
  std::string s = "000100";
  s += mode;
  s += command;
  std::snprintf(buffer, sizeof buffer, "%04d", static_cast<int>(units.size()));
  s += buffer;
  for (const int32_t n : units) {
    std::snprintf(buffer, sizeof buffer, " %04d", n);
    s += buffer;
  }
  return s + params;
}

// The leading blank belongs to the field, as it separates it from the unit list or from a field
// before it.
std::string To(int32_t x, int32_t y) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " to:%04d,%04d", x, y);
  return buffer;
}

std::string Unit(int32_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " unit:%04d", n);
  return buffer;
}

// The codes of an object's task list, head first.
std::string Codes(PQMUnit o) {
  // Joins the codes in list order, so "xM" means that x runs first, and an empty string means no
  // tasks.
  std::string s;
  for (const TQMTask* t = o->tasks; t != nullptr; t = t->next) s += t->code;
  return s;
}

class CommandDecoderTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // The decoder keeps its counters and sync records between lines, so they must start at zero
    // for the exact counts the tests compare.
    ResetCommandDecoder();
    // The hook keeps the events in order so that tests can check both their contents and that
    // refused lines raise none.
    SimulationHooks.script_event = [this](int32_t event, const std::vector<int32_t>& args) {
      events.push_back({event, args});
    };
  }
  void TearDown() override {
    // The installed hooks hold pointers to this fixture or to locals of a test; left in place,
    // they would be called after those are gone.
    SimulationHooks = TSimulationHooks{};
    RulesFixture::TearDown();
  }
  struct Event {
    int32_t number;
    std::vector<int32_t> args;
  };
  std::vector<Event> events;
};

TEST_F(CommandDecoderTest, MoveReplacesEveryListedObjectsList) {
  TQMHuman* a = Person(1, 1, 3, 3);
  TQMHuman* b = Person(1, 1, 4, 3);
  // An older order, so that the test sees the list replaced and not merely filled.
  Task(a, 'A', b);
  DecodeCommand(Line('>', 'M', {a->cislo, b->cislo}, To(10, 12)));
  for (PQMUnit o : {static_cast<PQMUnit>(a), static_cast<PQMUnit>(b)}) {
    ASSERT_EQ(Codes(o), "M");
    EXPECT_EQ(o->tasks->x, 10);
    EXPECT_EQ(o->tasks->y, 12);
    EXPECT_TRUE(o->plan_flag);
  }
  // One event for the line, not one for each unit; its argument is the command letter.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 48);
  EXPECT_EQ(events[0].args, std::vector<int32_t>{'M'});
}

// Appending a waypoint equal to the last one closes the route: every move in the list turns from
// 'M' into the patrol code 'a'.
TEST_F(CommandDecoderTest, RepeatedWaypointInAppendModeMakesAPatrolLoop) {
  TQMHuman* a = Person(1, 1, 3, 3);
  Task(a, 'M', nullptr, 6, 6);
  Task(a, 'M', nullptr, 10, 12);
  DecodeCommand(Line('+', 'M', {a->cislo}, To(10, 12)));
  // Guards the loop below, which would pass on an empty list without checking anything.
  ASSERT_GE(Codes(a).size(), 2u);
  for (const TQMTask* t = a->tasks; t != nullptr; t = t->next) {
    EXPECT_TRUE(t->patrol);
    EXPECT_EQ(t->code, 'a');
  }
}

TEST_F(CommandDecoderTest, FactoriesDropOutOfAUnitListUnlessFirst) {
  TQMHuman* a = Person(1, 1, 3, 3);
  TQMBuilding* f = Building(kFactory, 1, 8, 8);
  TQMHuman* b = Person(1, 1, 4, 3);
  // The factory stands in the middle of the list and is passed over, while the units on either
  // side of it still get the order.
  DecodeCommand(Line('>', 'M', {a->cislo, f->cislo, b->cislo}, To(10, 12)));
  EXPECT_EQ(Codes(a), "M");
  EXPECT_EQ(Codes(f), "");
  EXPECT_EQ(Codes(b), "M");
  // As the first unit, the factory decides what the line is for, and the same move is accepted.
  DecodeCommand(Line('>', 'M', {f->cislo, a->cislo}, To(11, 12)));
  EXPECT_EQ(Codes(f), "M");
  // A building order keeps them wherever they stand.
  DecodeCommand(Line('>', 'x', {a->cislo, f->cislo}));
  // The order 'x' goes in front of the move the factory already has, although the line is in
  // replace mode.
  EXPECT_EQ(Codes(f), "xM");
}

TEST_F(CommandDecoderTest, ATargetThatIsNotPlacedDropsTheWholeLine) {
  TQMHuman* a = Person(1, 1, 3, 3);
  TQMHuman* target = Person(1, 2, 6, 3);
  target->placed = 0;
  // An earlier order that must survive: a dropped line may not even clear the list.
  Task(a, 'M', nullptr, 5, 5);
  DecodeCommand(Line('>', 'A', {a->cislo}, Unit(target->cislo)));
  EXPECT_EQ(Codes(a), "M");
  EXPECT_TRUE(events.empty());
  target->placed = 1;
  // The target also stands in the unit list. The attacker gets the order and the target is passed
  // over.
  DecodeCommand(Line('>', 'A', {a->cislo, target->cislo}, Unit(target->cislo)));
  EXPECT_EQ(Codes(a), "A");
  EXPECT_EQ(a->tasks->target.get(), target);
  EXPECT_EQ(Codes(target), "") << "an object is never ordered at itself";
}

TEST_F(CommandDecoderTest, AttackOnAPersonInsideTargetsTheContainer) {
  TQMHuman* a = Person(1, 1, 3, 3);
  TQMBuilding* depot = Building(kDepot, 2, 10, 8);
  TQMHuman* inside = Person(1, 2, 12, 3);
  PutInside(inside, depot);
  // The line names the person, but the task must point at the depot that holds them, since that is
  // what stands on the map.
  DecodeCommand(Line('>', 'A', {a->cislo}, Unit(inside->cislo)));
  ASSERT_EQ(Codes(a), "A");
  EXPECT_EQ(a->tasks->target.get(), depot);
}

// The command 'C' makes the task 'c' and never clears the list. Append mode puts it last, giving
// "Mc"; replace mode puts it first, giving "cMc".
TEST_F(CommandDecoderTest, PushCommandsGoInFrontInReplaceMode) {
  TQMHuman* a = Person(1, 1, 3, 3);
  Task(a, 'M', nullptr, 5, 5);
  DecodeCommand(Line('+', 'C', {a->cislo}));
  EXPECT_EQ(Codes(a), "Mc");
  DecodeCommand(Line('>', 'C', {a->cislo}));
  EXPECT_EQ(Codes(a), "cMc");
}

// Command 9 turns 0 or -1 into -2 and -2 into -1. Command 8 turns 0 into -1 and any of the
// negative values back into 0. The parameter picks the entry of the table.
TEST_F(CommandDecoderTest, UnsuitableTogglesOfCommandsEightAndNine) {
  TQMHuman* a = Person(1, 1, 3, 3);
  const struct {
    char command;
    int16_t before, after;
  } cases[] = {{'9', 0, -2}, {'9', -2, -1}, {'9', -1, -2}, {'8', 0, -1}, {'8', -1, 0}, {'8', -2, 0}};
  for (const auto& c : cases) {
    a->unsuitable[3] = c.before;
    DecodeCommand(Line('>', c.command, {a->cislo}, " par:0003"));
    EXPECT_EQ(a->unsuitable[3], c.after) << c.command << " from " << c.before;
  }
}

TEST_F(CommandDecoderTest, EnvironmentLines) {
  session::SessionValues.game_speed = 4;
  // Outside a replay a state line is refused: no order or peer sets the speed.
  DecodeCommand("000100&S6;");
  EXPECT_EQ(session::SessionValues.game_speed, 4);
  EXPECT_EQ(CommandDecoderState.rejected_lines, 1);
  // Cleared so that the check near the end counts only the lines sent during the replay.
  CommandDecoderState.rejected_lines = 0;
  SimulationHooks.replay_playing = [] { return true; };
  // A speed above the top is not damage: 15 is cut to 10, while 6 is taken as it stands.
  DecodeCommand("000100&S15;");
  EXPECT_EQ(session::SessionValues.game_speed, 10);
  DecodeCommand("000100&S6;");
  EXPECT_EQ(session::SessionValues.game_speed, 6);
  DecodeCommand("000100&D2;");
  EXPECT_EQ(session::SessionValues.game_difficulty, 2);
  foundation::InitRandomStreams(5);
  // Seeds the streams first, so that the values found afterwards must come from the line. The
  // first value goes to stream 1 and the third to stream 3.
  DecodeCommand("000100&R11;12;13;");
  EXPECT_EQ(foundation::RandomState.RandomStreams[1], 11);
  EXPECT_EQ(foundation::RandomState.RandomStreams[3], 13);
  DecodeCommand("000100&Xanything at all");
  EXPECT_EQ(CommandDecoderState.rejected_lines, 0) << "another letter changes nothing and is no damage";
  EXPECT_TRUE(events.empty()) << "environment lines raise no script event";
}

TEST_F(CommandDecoderTest, AttitudeAndSideOptionLines) {
  DecodeCommand("000100>+0002 0005 0002");
  EXPECT_EQ(foundation::GameTables.AttitudeTable[2][5], 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 62);
  EXPECT_EQ(events[0].args, (std::vector<int32_t>{2, 5, 2}));
  // When both sides are the same, the line sets that side's flag, where two different sides set a
  // cell of the table.
  DecodeCommand("000100>+0004 0004 0001");
  EXPECT_TRUE(foundation::GameTables.AttitudeFlags[4]);
  WorldState.holdfreemode[3] = false;
  // The command is two bytes, the second of which picks the option. The digits are a separate
  // string because a hex escape takes in every hex digit that follows it.
  DecodeCommand(std::string("000100>\x95\x96") + "0003 0001 ");
  EXPECT_TRUE(WorldState.holdfreemode[3]);
  DecodeCommand(std::string("000100>\x95\x98") + "0003 0001 ");
  EXPECT_EQ(WorldState.run_away_wounded[3], 1);
  // The two events come from the two attitude lines above.
  EXPECT_EQ(events.size(), 2u) << "option lines raise no script event";
}

TEST_F(CommandDecoderTest, OwnMovesOfCommandF) {
  TQMHuman* a = Person(1, 1, 3, 3);
  TQMHuman* b = Person(1, 1, 4, 3);
  char line[80];
  // Each unit carries its own destination in brackets and each entry ends with a comma, the last
  // one included.
  std::snprintf(line, sizeof line, "000100>f0002 %04d(0007,0008),%04d(0009,0010),", a->cislo, b->cislo);
  DecodeCommand(line);
  ASSERT_EQ(Codes(a), "M");
  EXPECT_EQ(a->tasks->x, 7);
  EXPECT_EQ(a->tasks->y, 8);
  ASSERT_EQ(Codes(b), "M");
  EXPECT_EQ(b->tasks->x, 9);
  EXPECT_EQ(b->tasks->y, 10);
}

// Beyond clearing the list, a stop ends the current activity with a short remaining duration and
// stores the unit's own hex as the place to hold.
TEST_F(CommandDecoderTest, StopClearsTheListAndHoldsThePlace) {
  TQMHuman* a = Person(1, 1, 3, 3);
  Task(a, 'M', nullptr, 5, 5);
  a->activity = 36;
  DecodeCommand(Line('>', 'S', {a->cislo}));
  EXPECT_EQ(Codes(a), "");
  EXPECT_TRUE(a->unitmode);
  EXPECT_EQ(a->mode_x, 3);
  EXPECT_EQ(a->activity, 0);
  EXPECT_EQ(a->activity_duration, 2);
}

TEST_F(CommandDecoderTest, RememberAndReturn) {
  TQMHuman* a = Person(1, 1, 3, 3);
  DecodeCommand(Line('>', '@', {a->cislo}));
  EXPECT_EQ(a->remember_x, 3);
  // The person is moved by hand, so a return to column 3 can come only from the remembered
  // position.
  a->x = 9;
  DecodeCommand(Line('>', '#', {a->cislo}));
  ASSERT_EQ(Codes(a), "M");
  EXPECT_EQ(a->tasks->x, 3);
  EXPECT_EQ(a->tasks->y, 3);
}

TEST_F(CommandDecoderTest, BuildingOrderFields) {
  TQMHuman* e = Person(2, 1, 3, 3);
  // A leftover delay; the new order must clear it so that the unit starts at once.
  e->taskdelay = 7;
  DecodeCommand(Line('>', 'B', {e->cislo}, To(6, 7) + " unitcr:0002 0003"));
  ASSERT_EQ(Codes(e), "B");
  // The two numbers after "unitcr:" are the building type and the direction, kept in separate
  // parameters.
  EXPECT_EQ(e->tasks->param1, 2);
  EXPECT_EQ(e->tasks->param2, 3);
  EXPECT_EQ(e->taskdelay, 0);
  TQMBuilding* f = Building(kFactory, 1, 8, 8);
  DecodeCommand(Line('+', 'j', {f->cislo}, " comb:0001 0001 0001 0004 "));
  ASSERT_EQ(Codes(f), "j");
  // The four numbers after "comb:" are packed two to a parameter, the first in the low byte: 1 + 1
  // x 256 = 257 here, and 1 + 4 x 256 = 1025 for the second pair.
  EXPECT_EQ(f->tasks->param1, 1 + 256);
  EXPECT_EQ(f->tasks->param2, 1 + 4 * 256);
}

// A factory of the player's side whose base cannot pay for the vehicle takes no
// order and alerts its tile for a second past the display clock's now; another
// side's factory alerts nothing.
TEST_F(CommandDecoderTest, AFactoryThatCannotPayAlertsByTheDisplayClock) {
  foundation::GameTables.PlayerSide = 1;
  // Any value other than 0 makes the result traceable: 70000 plus one second gives 71000.
  foundation::DisplayClock.now_ms = 70000;
  TQMBuilding* own = Building(kFactory, 1, 8, 8);
  TQMBuilding* other = Building(kFactory, 2, 12, 8);
  for (TQMBuilding* f : {own, other}) DecodeCommand(Line('>', 'j', {f->cislo}, " comb:0001 0001 0001 0004 "));
  EXPECT_EQ(Codes(own), "");
  EXPECT_EQ(own->alert_clock, 71000);
  EXPECT_EQ(other->alert_clock, 0);
  // The clock and the player's side are global, so both are put back for the tests that follow.
  engine::ResetEngineParts({"display clock"});
  foundation::GameTables.PlayerSide = 0;
}

// The commands that make one task from their fields, as a table: the line's
// parameter text, the task code made and the fields it carries.
TEST_F(CommandDecoderTest, CommandLinesToTasks) {
  TQMHuman* a = Person(1, 1, 3, 3);
  // A placed person serves as the target for every command that needs one, whether the order would
  // make sense or not; decoding does not depend on it in these cases.
  TQMHuman* t = Person(1, 1, 8, 3);
  const std::string target = Unit(t->cislo);
  // The task's code often differs from the command's letter: 'N' makes 'C', and both '/' and '\\'
  // make 'R', one with a hex and the other with a target. Fields a line does not carry must come
  // out as 0 or null.
  const struct {
    char command;
    std::string params;
    char code;
    bool with_target;
    int32_t x, y, param1, param2;
  } cases[] = {
      {'a', To(4, 5), 'a', false, 4, 5, 0, 0},
      {'%', To(4, 5), '%', false, 4, 5, 0, 0},
      {'N', To(4, 5), 'C', false, 4, 5, 0, 0},
      {'/', To(4, 5), 'R', false, 4, 5, 0, 0},
      {'7', To(4, 5) + "  par:0012", '9', false, 4, 5, 12, 0},
      {'V', To(4, 5) + "  par:0003", '6', false, 4, 5, 3, 0},
      {'e', To(4, 5) + "  par:0001", 'L', false, 4, 5, 1, 0},
      {'5', target + "  par:0007", '7', true, 0, 0, 7, 0},
      {'<', target + "  par:0002", '<', true, 0, 0, 2, 0},
      {'L', target, 'l', true, 0, 0, 0, 0},
      {'R', target, 'r', true, 0, 0, 0, 0},
      {'r', target, 'o', true, 0, 0, 0, 0},
      {'\\', target, 'R', true, 0, 0, 0, 0},
      {'6', target, '8', true, 0, 0, 0, 0},
      {'h', target, 'k', true, 0, 0, 0, 0},
      {'l', target, 'd', true, 0, 0, 0, 0},
      {'t', target, 'n', true, 0, 0, 0, 0},
      {'Q', target, 'Q', true, 0, 0, 0, 0},
      {'T', target + To(6, 7), 'T', true, 6, 7, 0, 0},
      {'p', target + "  x:0006  y:0007 1", 'p', true, 6, 7, 1, 0},
      {'s', " wait:0040", 'S', false, 0, 0, 40, 0},
      {';', " duza:0009", ';', false, 0, 0, 9, 0},
      {'P', " prof:0004", '!', false, 0, 0, 4, 0},
      {'i', " tech:0016", '[', false, 0, 0, 16, 0},
      {'b', " unitcr:0005", 'b', false, 0, 0, 5, 0},
      {'w', " weapon:0004", 'W', false, 0, 0, 0, 4 * 256},
      {'-', " a_type:0003", '-', false, 0, 0, 3, 0},
      {'*', "", '*', false, 0, 0, 0, 0},
      {'F', "", 'F', false, 0, 0, 0, 0},
      {'U', "", 'U', false, 0, 0, 0, 0},
      {'J', "", 'm', false, 0, 0, 0, 0},
      {'n', "", 'D', false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Some commands go in front of the existing list even in replace mode, so each case needs an
    // empty list to be judged by a single code.
    ClearTasks(a);
    events.clear();
    DecodeCommand(Line('>', c.command, {a->cislo}, c.params));
    // Must be an assertion, since the head of the list is read through a pointer below.
    ASSERT_EQ(Codes(a), std::string(1, c.code)) << c.command;
    const TQMTask* task = a->tasks;
    EXPECT_EQ(task->target.get(), c.with_target ? static_cast<PQMUnit>(t) : nullptr) << c.command;
    EXPECT_EQ(task->x, c.x) << c.command;
    EXPECT_EQ(task->y, c.y) << c.command;
    EXPECT_EQ(task->param1, c.param1) << c.command;
    // A weapon order keeps its number in the high byte, so weapon 4 becomes 4 x 256 = 1024, the
    // same place it has in a vehicle order.
    EXPECT_EQ(task->param2, c.param2) << c.command;
    ASSERT_EQ(events.size(), 1u) << c.command;
    // The script hears the command letter from the line, not the code of the task made from it.
    EXPECT_EQ(events[0].args, std::vector<int32_t>{static_cast<uint8_t>(c.command)});
  }
  EXPECT_EQ(CommandDecoderState.rejected_lines, 0);
}

// Damaged lines: each is dropped whole, logged once, and leaves the world as it was.
TEST_F(CommandDecoderTest, DamagedLinesChangeNothing) {
  TQMHuman* a = Person(1, 1, 3, 3);
  Task(a, 'M', nullptr, 5, 5);
  foundation::InitRandomStreams(3);
  // The number of a real unit in four digits, so that each line below has one fault and is not
  // dropped for an unknown unit.
  const std::string n = [&] {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", a->cislo);
    return std::string(b);
  }();
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"letter in the count", "000100>M00x1 " + n + To(1, 1)},
      {"count beyond the line", "000100>M0009 " + n + To(1, 1)},
      {"object number 0", "000100>M0001 0000" + To(1, 1)},
      {"letter in x", "000100>M0001 " + n + " to:00a1,0001"},
      {"truncated y", "000100>M0001 " + n + " to:0001,00"},
      {"unknown mode", "000100*M0001 " + n + To(1, 1)},
      {"no tick", ">M0001 " + n + To(1, 1)},
      {"attitude side 9", "000100>+0009 0001 0001"},
      {"attitude value 4", "000100>+0001 0002 0004"},
      {"option side 9", std::string("000100>\x95\x96") + "0009 0001 "},
      {"class 0", "000100>P0001 " + n + " unit:0000"},
      {"technology 999", "000100>i0001 " + n + " tech:0999"},
      {"building type beyond the table", "000100>B0001 " + n + To(1, 1) + " unitcr:0999 0000"},
      {"direction 6", "000100>B0001 " + n + To(1, 1) + " unitcr:0001 0006"},
      {"weapon beyond the table", "000100>j0001 " + n + " comb:0001 0001 0001 0999 "},
      {"side 9 of an unsuitable toggle", "000100>90001 " + n + " par:0009"},
      {"option index 14", "000100>o0001 " + n + " on:0014,0001,"},
      {"speed that is no number", "000100&Sfast;"},
      {"seed that is no number", "000100&R1;x;"},
  };
  // The digest covers the world state. The attitude table is compared on its own after the loop.
  const uint64_t before = WorldStateDigest();
  const auto attitude = foundation::GameTables.AttitudeTable;
  // Raised before each comparison, which demands exactly one rejection per line: neither a silent
  // drop nor a double count.
  int32_t rejected = CommandDecoderState.rejected_lines;
  // The state lines are a replay's: refused here for their damage alone.
  SimulationHooks.replay_playing = [] { return true; };
  for (const auto& c : cases) {
    DecodeCommand(c.line);
    EXPECT_EQ(CommandDecoderState.rejected_lines, ++rejected) << c.what;
    EXPECT_EQ(WorldStateDigest(), before) << c.what;
    EXPECT_EQ(Codes(a), "M") << c.what;
  }
  EXPECT_EQ(foundation::GameTables.AttitudeTable, attitude);
  EXPECT_TRUE(events.empty());
}

TEST_F(CommandDecoderTest, StaleObjectsAreSkipped) {
  TQMHuman* a = Person(1, 1, 3, 3);
  // No object has number 4000. The line is well formed, so this is no damage: an object may vanish
  // between giving and decoding an order, and the remaining units must still obey.
  DecodeCommand(Line('>', 'M', {4000, a->cislo}, To(2, 2)));
  EXPECT_EQ(Codes(a), "M");
  EXPECT_EQ(CommandDecoderState.rejected_lines, 0);
}

TEST_F(CommandDecoderTest, SyncCheckFindsAPersistentMismatch) {
  // Slots 0 and 1 are in the game, so a tick can be judged once both have reported their sums.
  SimulationHooks.sync_slot_active = [](int32_t slot) { return slot <= 1; };
  int32_t dumps = 0;
  SimulationHooks.write_desync_dump = [&](int32_t) { ++dumps; };
  // Writes one report of a slot: the tick in six digits, the slot in four and the checksum in ten.
  auto report = [](int32_t tick, int32_t slot, uint32_t sum) {
    char line[64];
    std::snprintf(line, sizeof line, "000100>:%06d,%04d,%010u", tick, slot, sum);
    DecodeCommand(line);
  };
  report(20, 0, 5);
  EXPECT_EQ(CommandDecoderState.sync_records.size(), 1u) << "slot 1 is still missing";
  report(20, 1, 5);
  // With both sums in and equal, the record is finished and removed.
  EXPECT_TRUE(CommandDecoderState.sync_records.empty());
  EXPECT_FALSE(CommandDecoderState.last_full_mismatch);
  // Five mismatching ticks: the fifth one finds four counted before it.
  for (int32_t i = 1; i <= 5; ++i) {
    report(20 + 20 * i, 0, 5);
    report(20 + 20 * i, 1, 6);
    EXPECT_EQ(CommandDecoderState.desynchronised, i == 5) << i;
  }
  // The dump is written once, at the moment of the declaration.
  EXPECT_EQ(dumps, 1);
  EXPECT_EQ(CommandDecoderState.desync_record.tick, 120);
  EXPECT_TRUE(events.empty());
}

TEST_F(CommandDecoderTest, SyncMismatchCountersStopAtTheirTop) {
  SimulationHooks.sync_slot_active = [](int32_t slot) { return slot <= 1; };
  // With detection off, the mismatches are still counted but never declared, so the counters can
  // run on to their limit.
  CommandDecoderState.desync_detection = false;
  // 300 mismatches are more than a byte can hold. Without a stop at 255 the counters would wrap
  // round to 300 - 256 = 44.
  for (int32_t i = 1; i <= 300; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "000100>:%06d,0000,0000000005", 20 * i);
    DecodeCommand(line);
    std::snprintf(line, sizeof line, "000100>:%06d,0001,0000000006", 20 * i);
    DecodeCommand(line);
  }
  EXPECT_FALSE(CommandDecoderState.desynchronised);
  EXPECT_EQ(CommandDecoderState.total_mismatches, UINT8_MAX);
  EXPECT_EQ(CommandDecoderState.consecutive_mismatches, UINT8_MAX);
}

TEST_F(CommandDecoderTest, SyncCheckTimesOutALatePlayer) {
  SimulationHooks.sync_slot_active = [](int32_t slot) { return slot <= 1; };
  // Slot 1 never reports tick 20. The game has moved on to tick 5000, so the wait itself counts as
  // losing step, without any differing sum.
  session::SessionValues.current_tick = 5000;
  DecodeCommand("000100>:000020,0000,0000000005");
  EXPECT_TRUE(CommandDecoderState.desynchronised);
}

TEST_F(CommandDecoderTest, FieldReaders) {
  // Positions count from 1. The six digits end before '>', which leaves the position at 7, on the
  // first character not read.
  int32_t pos = 1;
  EXPECT_EQ(ReadNumber("001234>M", pos), 1234);
  EXPECT_EQ(pos, 7);
  pos = 3;
  EXPECT_EQ(ReadDigits("ab0042cd", pos, 4), 42);
  EXPECT_EQ(pos, 7);
  // Position 7 is the letter 'c'. No digits there gives -1, which no valid field can yield.
  EXPECT_EQ(ReadDigits("ab0042cd", pos, 2), -1);
  int32_t tick = 0;
  pos = 1;
  // A tick is exactly six digits wide: "000012" is read as 12, and the digits behind it are left
  // for the next field.
  EXPECT_TRUE(ReadTick("0000123456", pos, tick, true));
  EXPECT_EQ(tick, 12);
  EXPECT_EQ(pos, 7);
}

}  // namespace

namespace {

// A tick-stream line from the player of side 1 (player number 3).
TEST_F(CommandDecoderTest, ANetworkLineActsOnlyForItsSendersSide) {
  TQMHuman* own = Person(1, 1, 3, 3);
  TQMHuman* own2 = Person(1, 1, 4, 3);
  TQMHuman* other = Person(1, 2, 8, 3);
  // Counts the lines handed to the replay recorder. A line must pass both the damage check and the
  // side check to get there.
  int32_t recorded = 0;
  SimulationHooks.record_command_line = [&](std::string_view) { ++recorded; };
  char moves[80];
  // The first move is the sender's own and the second is not, so the whole line must be refused
  // and not half carried out.
  std::snprintf(moves, sizeof moves, "000100>f0002 %04d(0007,0008),%04d(0009,0010),", own->cislo, other->cislo);
  const struct {
    const char* what;
    std::string line;
  } refused[] = {
      {"a move of the other side's unit", Line('>', 'M', {other->cislo}, To(10, 12))},
      {"an own unit with one of the other side", Line('>', 'M', {own->cislo, other->cislo}, To(10, 12))},
      {"an attack by the other side's unit", Line('+', 'A', {other->cislo}, Unit(own->cislo))},
      {"own moves naming the other side's unit", moves},
      {"the other side's attitude row", "000100>+0002 0001 0001"},
      {"the other side's own attitude flag", "000100>+0002 0002 0001"},
      {"the other side's stand-ground option", std::string("000100>\x95\x96") + "0002 0001 "},
  };
  const uint64_t before = WorldStateDigest();
  const auto attitude = foundation::GameTables.AttitudeTable;
  const auto flags = foundation::GameTables.AttitudeFlags;
  // Both sides start with the option off, so that the refusal for side 2 and the later acceptance
  // for side 1 can both be seen.
  WorldState.holdfreemode[1] = WorldState.holdfreemode[2] = false;
  int32_t count = 0;
  for (const auto& c : refused) {
    DecodeNetworkCommand(c.line, 3, 1);
    EXPECT_EQ(CommandDecoderState.refused_lines, ++count) << c.what;
    EXPECT_EQ(WorldStateDigest(), before) << c.what;
    // The sender's own unit is checked too: in a mixed line it may not move either.
    EXPECT_EQ(Codes(own), "") << c.what;
    EXPECT_EQ(Codes(other), "") << c.what;
  }
  EXPECT_EQ(foundation::GameTables.AttitudeTable, attitude);
  EXPECT_EQ(foundation::GameTables.AttitudeFlags, flags);
  EXPECT_FALSE(WorldState.holdfreemode[2]);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(recorded, 0) << "a refused line is not recorded for the replay";
  // Refused and damaged lines have separate counters; these lines were well formed, so the counter
  // of damaged ones stays at 0.
  EXPECT_EQ(CommandDecoderState.rejected_lines, 0);

  // The sender's own units, rows and options, and the target of another side.
  DecodeNetworkCommand(Line('>', 'M', {own->cislo, own2->cislo}, To(10, 12)), 3, 1);
  EXPECT_EQ(Codes(own), "M");
  EXPECT_EQ(Codes(own2), "M");
  // The side check applies to the units that receive the order. The target may belong to another
  // side, or no attack could be given.
  DecodeNetworkCommand(Line('+', 'A', {own->cislo}, Unit(other->cislo)), 3, 1);
  EXPECT_EQ(Codes(own), "MA");
  DecodeNetworkCommand("000100>+0001 0002 0001", 3, 1);
  EXPECT_EQ(foundation::GameTables.AttitudeTable[1][2], 1);
  DecodeNetworkCommand(std::string("000100>\x95\x96") + "0001 0001 ", 3, 1);
  EXPECT_TRUE(WorldState.holdfreemode[1]);
  // A unit no longer there is skipped as in any stale line.
  DecodeNetworkCommand(Line('>', 'M', {4000, own2->cislo}, To(5, 5)), 3, 1);
  EXPECT_EQ(Codes(own2), "M");
  EXPECT_EQ(CommandDecoderState.refused_lines, count);
  // The five accepted lines: the move, the attack, the attitude, the option and the move with the
  // stale unit.
  EXPECT_EQ(recorded, 5);

  // A sender of no side gives no order; a damaged line is dropped as damaged.
  DecodeNetworkCommand(Line('>', 'M', {own->cislo}, To(1, 1)), 0, 0);
  EXPECT_EQ(CommandDecoderState.refused_lines, ++count);
  EXPECT_EQ(Codes(own), "MA");
  // The damage is found first: the line counts as rejected and the counter of refused lines does
  // not move.
  DecodeNetworkCommand("000100>M00x1 0001" + To(1, 1), 3, 1);
  EXPECT_EQ(CommandDecoderState.rejected_lines, 1);
  EXPECT_EQ(CommandDecoderState.refused_lines, count);
}

}  // namespace
