// The sections of the game-state file that hold the sides' restrictions, the
// mission objectives and the scripts' stopwatch, the queued command lines, the
// statistics, the dead
// units, the pending impacts, the effects in flight, the player's interface and
// the macros: each comes back from its own file (the second and third writes
// equal) with the state it holds, and a broken section is refused.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/projectiles.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/attacks_section.h"
#include "session/coldmeat_section.h"
#include "session/command_queue.h"
#include "session/command_queue_section.h"
#include "session/command_record.h"
#include "session/debriefing_section.h"
#include "session/effect_sections.h"
#include "session/game_state_file.h"
#include "session/objectives_section.h"
#include "session/restricts_section.h"
#include "session/selection.h"
#include "session/statistics.h"
#include "session/synchronised/building_permits.h"
#include "session/synchronised/keyword_stream.h"
#include "session/tests/section_test_support.h"
#include "session/user_interface_section.h"
#include "simulation/impacts.h"
#include "simulation/world_step.h"

namespace session {
namespace {

using section_test::ExpectRefused;
using section_test::ReadSection;
using section_test::StableRoundTrip;
using section_test::Text;

// Reads and writes the sections of the game-state file one at a time, without the rest of the file
// around them. StableRoundTrip takes a section's writer, reader and keyword, and the test then
// checks the state that came back. ReadSection feeds hand-written text, for older forms and for
// state that is easier to write down than to build, and ExpectRefused pairs broken text with the
// error it must give. The sections work on global records, which the fixture clears after each
// test. The corpse list holds plain pointers, so its records are deleted before the list is
// emptied.
void ClearCorpses() {
  for (simulation::TCorpse* c : simulation::RulesState.CorpseList) delete c;
  simulation::RulesState.CorpseList.clear();
}

class StateSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override { map::CreateMap(20, 16); }
  // Each store is emptied here because the next test shares it; the attacks reader, for one,
  // refuses to start while impacts are left. The map goes last, after what was placed on it.
  void TearDown() override {
    engine::ResetEngineParts({"building permits"});
    for (auto& side : simulation::WorldState.artifact_use_table) side.fill(0);
    for (auto& side : simulation::WorldState.artifact_use_lab) side.fill(0);
    duza::DuzaBuiltinState = duza::TDuzaBuiltinState{};
    engine::ResetEngineParts({"statistics history"});
    ClearCorpses();
    simulation::clear_impacts();
    ClearReferences();
    map::ClearMissiles();
    map::ClearLapsers();
    map::ClearLasers();
    SelectionState = TSelectionState{};
    ClearCommandQueue();
    GameStateLoad.command_lines.clear();
    foundation::GameTables.MapView = {};
    map::FreeCurrentMap();
  }
};

// --- RESTRICTS ------------------------------------------------------------------------

TEST_F(StateSectionsTest, RestrictionsAndArtifactUsesComeBack) {
  set_building_permitted(2, 5, false);
  // Side 8 and kind 40 are the highest the section holds.
  set_building_permitted(8, 40, false);
  set_building_permitted(3, 41, false);  // beyond the kinds the file holds
  simulation::WorldState.artifact_use_table[3][7] = 2;
  simulation::WorldState.artifact_use_lab[3][7] = -5;
  simulation::WorldState.artifact_use_lab[4][2] = 300;  // a laboratory without a mode
  StableRoundTrip(WriteRestrictsSection, ReadRestrictsSection, kw::RESTRICTS);
  EXPECT_EQ(simulation::WorldState.artifact_use_lab[3][7], -5);
  // The limit of 255 is for the use value; the laboratory number beside it may be larger, or
  // negative as above.
  EXPECT_EQ(simulation::WorldState.artifact_use_lab[4][2], 300);
  EXPECT_FALSE(building_permitted(2, 5));
  EXPECT_FALSE(building_permitted(8, 40));
  // Kind 41 was forbidden above but is not in the file, so after the read it is permitted again:
  // the section replaces the whole table and does not add to it.
  EXPECT_TRUE(building_permitted(3, 41));
  EXPECT_TRUE(building_permitted(2, 6));
  EXPECT_EQ(simulation::WorldState.artifact_use_table[3][7], 2);
}

TEST_F(StateSectionsTest, RestrictionsOfFewerSidesFillTheFirstColumns) {
  // The last restriction is 1 and the highest side is 1, so 2 x 2 = 4 flags follow. Side 2 is not
  // in the text and stays permitted.
  std::string text = "RESTRICTS PARAMS 0 1 1 T F F T END_OF_RESTRICTS";
  ReadSection(ReadRestrictsSection, kw::RESTRICTS, false, "old.txt", Text(text));
  EXPECT_TRUE(building_permitted(0, 0));
  EXPECT_FALSE(building_permitted(1, 0));
  EXPECT_FALSE(building_permitted(0, 1));
  EXPECT_TRUE(building_permitted(2, 1));
}

TEST_F(StateSectionsTest, BrokenRestrictionsAreRefused) {
  // The upper limits are tested one past their end: 41 for the kinds, 9 for the sides, 16 for the
  // uses, 256 for the value. PARAMS 0 40 8 asks for 41 x 9 = 369 flags, so a single T runs into
  // the end of the file.
  ExpectRefused(ReadRestrictsSection, kw::RESTRICTS,
                {
                    {"RESTRICTS PARAMS 0 41 8", "Last restriction 41 out of 0..40"},
                    {"RESTRICTS PARAMS 0 40 9", "Highest side 9 out of 0..8"},
                    {"RESTRICTS ARTIFACT 1 3 3 1 0", "Load artifact_use error!"},
                    {"RESTRICTS ARTIFACT 9 3 2 1 0", "Artifact side 9 out of 0..8"},
                    {"RESTRICTS ARTIFACT 1 16 2 1 0", "Artifact use 16 out of 1..15"},
                    {"RESTRICTS ARTIFACT 1 3 2 256 0", "Artifact use value 256 out of 0..255"},
                    {"RESTRICTS PARAMS 0 40 8 T", "End of file"},
                    {"RESTRICTS TECHS", "Unexpected keyword 'TECHS'"},
                });
}

// --- MISSION_OBJECTIVES_FULL and the stopwatch ---------------------------------------------

void WriteObjectives(savestream& s) { WriteObjectivesSection(s); }
// The stopwatch follows the objectives under a keyword of its own, which the objectives reader
// leaves in the stream. It has to be taken here before the timer's line can be read.
void ReadObjectives(savestream& s) {
  ReadObjectivesFullSection(s);
  s.expect_keyword(kw::SCRIPT_TIMER);
  ReadScriptTimerLine(s);
}

TEST_F(StateSectionsTest, ObjectivesAndTheStopwatchComeBackAndNewOnesBecomeOld) {
  auto& state = duza::DuzaBuiltinState;
  state.objectives = {{1, 'N', "FIRST", u"Hold the ford"}, {1, 'X', "SECOND", u"Find the scout"},
                      {2, 'O', "THIRD", u"Or leave the valley"}};
  state.timer_started = true;
  state.timer_tick = 4321;
  // The first write holds the state N and the read turns it into O, so the first two files differ
  // by design and only later ones can be equal.
  StableRoundTrip(WriteObjectives, ReadObjectives, kw::MISSION_OBJECTIVES_FULL);
  ASSERT_EQ(state.objectives.size(), 3u);
  EXPECT_EQ(state.objectives[0].state, 'O');
  EXPECT_EQ(state.objectives[1].state, 'X');
  EXPECT_EQ(state.objectives[1].key, "SECOND");
  EXPECT_EQ(state.objectives[2].kind, 2);
  EXPECT_EQ(state.objectives[2].text, u"Or leave the valley");
  EXPECT_TRUE(state.timer_started);
  EXPECT_EQ(state.timer_tick, 4321);
  // A heading before each run of a kind, then the state and the text.
  ASSERT_EQ(state.objective_lines.size(), 5u);
  // T marks a heading. Three objectives of kinds 1, 1 and 2 make two runs, hence two headings and
  // five lines; the heading's own wording is left unchecked.
  EXPECT_EQ(state.objective_lines[0].substr(0, 1), u"T");
  EXPECT_EQ(state.objective_lines[1], u"OHold the ford");
  EXPECT_EQ(state.objective_lines[2], u"XFind the scout");
  EXPECT_EQ(state.objective_lines[3].substr(0, 1), u"T");
  EXPECT_EQ(state.objective_lines[4], u"OOr leave the valley");
}

TEST_F(StateSectionsTest, AnObjectiveSavedNewShowsNewOnceThenOld) {
  ReadSection(ReadObjectivesFullSection, kw::MISSION_OBJECTIVES_FULL, false, "map.txt",
              Text("MISSION_OBJECTIVES_FULL 1 \"Hold on\" 1 KEY N"));
  // The line is built from the state as read, N, and only then is the record changed to O. In the
  // reverse order the player would never see the objective marked as new.
  EXPECT_EQ(duza::DuzaBuiltinState.objective_lines.back(), u"NHold on");
  EXPECT_EQ(duza::DuzaBuiltinState.objectives[0].state, 'O');
}

TEST_F(StateSectionsTest, OlderObjectivesHaveNoKindAndNoHeading) {
  // This form holds a count and the bare texts. With no state stored each one is shown as new, and
  // with no kind there is nothing to head.
  ReadSection(ReadOlderObjectivesSection, kw::MISSION_OBJECTIVES, false, "old.txt",
              Text("MISSION_OBJECTIVES 2 First Second"));
  EXPECT_EQ(duza::DuzaBuiltinState.objective_lines, (std::vector<std::u16string>{u"NFirst", u"NSecond"}));
}

TEST_F(StateSectionsTest, BrokenObjectivesAreRefused) {
  // The count is checked before any entry is read: -1 and 1001 are refused with nothing after
  // them. A count within the range must still be met, so 2 with a single objective runs into the
  // end of the file.
  ExpectRefused(ReadObjectivesFullSection, kw::MISSION_OBJECTIVES_FULL,
                {
                    {"MISSION_OBJECTIVES_FULL -1", "Objective count -1 out of 0..1000"},
                    {"MISSION_OBJECTIVES_FULL 1001", "Objective count 1001 out of 0..1000"},
                    {"MISSION_OBJECTIVES_FULL 1 Text 7 KEY N", "Objective kind 7 out of 0..3"},
                    {"MISSION_OBJECTIVES_FULL 1 Text 1 KEY \"\"", "line"},
                    {"MISSION_OBJECTIVES_FULL 2 Text 1 KEY N", "End of file"},
                });
}

// --- COMMAND_QUEUE --------------------------------------------------------------------------

void ReadQueue(savestream& s) {
  // The reader only lays the lines aside in GameStateLoad.command_lines; QueueSavedCommandLines
  // moves them into the queue. Clearing in between makes sure that what is compared later came
  // from the file and not from the queue as it stood before.
  ReadCommandQueueSection(s);
  ClearCommandQueue();
  QueueSavedCommandLines();
}

TEST_F(StateSectionsTest, QueuedLinesComeBackInTheirOrderWithTheirDueTicks) {
  // Blanks inside and at the end, a quote and a byte above 127 as the command.
  const std::string option = std::string("000700>") + static_cast<char>(kSideOptionCommand) + "0001:0003 par:0001 ";
  CommandQueueState.lines = {{"000900>M0002:0012,0013 to:0034,0030 ", 900}, {option, 700}, {"42", 0},
                             {"000901+\"0001:0007", 901}};
  // A copy, because ReadQueue clears the queue during the round trip.
  const std::deque<tcmdline> queued = CommandQueueState.lines;
  const std::string text = StableRoundTrip(WriteCommandQueueSection, ReadQueue, kw::COMMAND_QUEUE);
  EXPECT_EQ(text.rfind("COMMAND_QUEUE 4", 0), 0u) << text;
  ASSERT_EQ(CommandQueueState.lines.size(), queued.size());
  for (size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(CommandQueueState.lines[i].text, queued[i].text) << i;
    EXPECT_EQ(CommandQueueState.lines[i].due_tick, queued[i].due_tick) << i;
  }
  EXPECT_TRUE(GameStateLoad.command_lines.empty());
}

TEST_F(StateSectionsTest, AnEmptyQueueWritesNothing) {
  ClearCommandQueue();
  EXPECT_TRUE(section_test::WriteSection(WriteCommandQueueSection, false, "map.txt").empty());
}

TEST_F(StateSectionsTest, BrokenQueuedLinesAreRefused) {
  // Held in a named string because the table below takes only its c_str(), which must stay valid
  // through the call.
  const std::string long_line = "COMMAND_QUEUE 1 5 " + std::string(256, 'M');
  ExpectRefused(ReadCommandQueueSection, kw::COMMAND_QUEUE,
                {
                    {"COMMAND_QUEUE -1", "Queued command count -1 out of 0..1000000"},
                    {"COMMAND_QUEUE 1 -5 \"000001>M0000\"", "Queued command due tick -5"},
                    {long_line.c_str(), "Queued command of 256 characters"},
                    {"COMMAND_QUEUE 2 5 \"000005>M0000\"", "End of file"},
                });
}

// --- DEBRIEFING -----------------------------------------------------------------------------

TEST_F(StateSectionsTest, TheHistoryComesBackWithCopiesAndEmptyRecords) {
  auto& history = Statistics.history[2];
  tsidehistory record;
  record.people = 4;
  record.resources = {10, 0, -1};
  history.assign(5, record);  // one LINE and COPY 4
  // An empty record between the others ends the run of equal ones and must keep its place when
  // read back.
  history.emplace_back();     // LINES
  record.events = {{6, 3}, {9, 1}};
  history.push_back(record);
  Statistics.kills[2] = {0, 3, 1, 0};
  const std::string text = StableRoundTrip(WriteDebriefingSection, ReadDebriefingSection, kw::DEBRIEFING);
  // Five equal records are one written in full and four copies of it.
  EXPECT_NE(text.find("COPY 4"), std::string::npos) << text;
  EXPECT_NE(text.find("LINES"), std::string::npos) << text;
  ASSERT_EQ(history.size(), 7u);
  // COPY is expanded again on reading: 5 equal records, the empty one and the one with events make
  // the 7 above.
  EXPECT_EQ(history[4], history[0]);
  EXPECT_EQ(history[0].resources[2], -1);
  EXPECT_EQ(history[5], tsidehistory{});
  EXPECT_EQ(history[6].events, record.events);
  EXPECT_EQ(Statistics.kills[2], (std::array<int32_t, 4>{0, 3, 1, 0}));
  EXPECT_TRUE(Statistics.history[3].empty());
}

TEST_F(StateSectionsTest, OlderHistoriesAreReadAndDropped) {
  // A side with 14 numbers to a record is accepted, but its records are not kept. They still have
  // to be read to the end, including LINES and COPY, so that the keywords after them are found.
  ReadSection(ReadDebriefingSection, kw::DEBRIEFING, false, "old.txt",
              Text("DEBRIEFING SIDE 1 14 LINE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 LINES COPY 3 END_OF_DEBRIEFING"));
  EXPECT_TRUE(Statistics.history[1].empty());
}

TEST_F(StateSectionsTest, BrokenHistoriesAreRefused) {
  // A record has 10 numbers, or 14 in the older form, and 11 is refused. LINES needs a side and
  // COPY needs a record before it, since both refer to what was read last.
  ExpectRefused(ReadDebriefingSection, kw::DEBRIEFING,
                {
                    {"DEBRIEFING SIDE 0 11", "Load debriefing error."},
                    {"DEBRIEFING SIDE 9 10", "Debriefing side 9 out of 0..8"},
                    {"DEBRIEFING LINES", "LINES before any SIDE"},
                    {"DEBRIEFING SIDE 0 10 COPY 2", "COPY before any history record"},
                    {"DEBRIEFING SIDE 0 10 LINES COPY 40000", "COPY count 40000 out of 0..32767"},
                    {"DEBRIEFING SIDE 0 10 LINE 1 2 3 4 5 6 7 8 70000 0", "History value 70000 out of 0..65535"},
                    {"DEBRIEFING SIDE 0 10 LINE 1 2 3 4 5 6 7 8 9 2 6 1", "End of file"},
                    {"DEBRIEFING SIDE 0 10 WORKING 5 1 2 3 4 5", "Kill counter count 5 out of 4..4"},
                });
}

// --- COLDMEAT ------------------------------------------------------------------------------

TEST_F(StateSectionsTest, DeadUnitsComeBackInTheirOrderWithTheirAge) {
  for (int32_t i = 0; i < 3; ++i) {
    auto* c = new simulation::TCorpse();
    c->side = static_cast<uint8_t>(i + 1);
    c->nation = 2;
    c->sex = i == 2 ? 0 : 1;
    c->chassis = i == 2 ? 11 : 0;
    c->color_code = "3A4B";
    c->x = 5 + i;
    c->y = 6;
    c->dir = 2;
    // The first unit has 6 here, a number that is refused for the heading but must pass as a step
    // direction.
    c->step_dir = i == 0 ? 6 : 1;
    c->kind_value = 12;
    c->variant = 3;
    c->age = 100 * i + 7;
    // New units go to the front, so the list runs from the last one made, with age 207, to the
    // first, with age 7.
    simulation::RulesState.CorpseList.push_front(c);
  }
  StableRoundTrip(WriteColdmeatSection, [](savestream& s) {
    // The units of the last round are deleted first, so those found afterwards can only come from
    // the file.
    ClearCorpses();
    ReadColdmeatSection(s);
  }, kw::COLDMEAT);
  std::vector<int32_t> ages, sides;
  for (const simulation::TCorpse* c : simulation::RulesState.CorpseList) {
    ages.push_back(c->age);
    sides.push_back(c->side);
  }
  EXPECT_EQ(ages, (std::vector<int32_t>{207, 107, 7}));
  EXPECT_EQ(sides, (std::vector<int32_t>{3, 2, 1}));
  const simulation::TCorpse* newest = simulation::RulesState.CorpseList.front();
  EXPECT_EQ(newest->chassis, 11);
  // Neither this nor px was set above; the reader works them out. The digit is the first character
  // of 3A4B, and px belongs to hex (7, 6), where 7 is 5 + i for the last unit.
  EXPECT_EQ(newest->color_digit, 3);
  EXPECT_EQ(newest->px, map::hex2pixel(7, 6).x);
}

TEST_F(StateSectionsTest, BrokenDeadUnitsAreRefused) {
  // In the last text the unit is closed but the section is not. The end of the text then counts as
  // keyword 255, which is no keyword of this section, so a missing end is refused as well.
  ExpectRefused(ReadColdmeatSection, kw::COLDMEAT,
                {
                    {"COLDMEAT MEAT_DEF STATE 12 7", "Dead unit variant 7 out of 1..4"},
                    {"COLDMEAT MEAT_DEF POS 1 2 6 0", "Dead unit heading 6 out of 0..5"},
                    {"COLDMEAT MEAT_DEF SIDE 300", "SIDE 300 out of 0..255"},
                    {"COLDMEAT MEAT_DEF WORKING 1 99999", "Dead unit age 99999 out of 0..11000"},
                    {"COLDMEAT MEAT_DEF HP 3", "Unexpected keyword 'HP'"},
                    {"COLDMEAT MEAT_DEF END_OF_MEAT_DEF", "Unexpected keyword '255'"},
                });
  // A unit read in full before the refusal may still be in the list.
  ClearCorpses();
}

// --- ATTACKS -------------------------------------------------------------------------------

TEST_F(StateSectionsTest, PendingImpactsComeBackInTheirOrder) {
  simulation::TImpact& first = simulation::add_impact_plain(50, 3, nullptr, 4, 5, 6);
  // Set through the returned reference at once, before another impact is added to the list.
  first.payload = 9;
  simulation::add_impact(60, 10, nullptr, {0, 100, 200, 300}, 7, 8, 2);
  // Turns each impact into a row of numbers, so two states of the list can be compared in one
  // step, order included.
  const auto impacts = [] {
    std::vector<std::vector<int32_t>> out;
    for (const simulation::TImpact& i : simulation::impact_list())
      out.push_back({i.due, i.type, i.x, i.y, i.strength, i.values[1], i.values[2], i.values[3], i.side, i.payload});
    return out;
  };
  const auto before = impacts();
  StableRoundTrip(WriteAttacksSection, [](savestream& s) {
    // Needed before each read: the section is refused while impacts exist, and references noted in
    // the last round would pile up.
    simulation::clear_impacts();
    ClearReferences();
    ReadAttacksSection(s);
  }, kw::ATTACKS);
  EXPECT_EQ(impacts(), before);
  ResolveReferences();
  // A second section in one file is refused before it frees what waits for its attacker.
  ExpectRefused(ReadAttacksSection, kw::ATTACKS, {{"ATTACKS END_OF_ATTACKS", "Impacts before ATTACKS"}});
  ClearReferences();
  simulation::clear_impacts();
}

TEST_F(StateSectionsTest, NoImpactWritesNoSection) {
  // In the binary form an empty list leaves just the closing byte 255, without the section's
  // keyword.
  EXPECT_EQ(section_test::WriteSection(WriteAttacksSection, true, "map.bin"), std::vector<uint8_t>{255});
}

TEST_F(StateSectionsTest, BrokenImpactsAreRefused) {
  ExpectRefused(ReadAttacksSection, kw::ATTACKS,
                {
                    {"ATTACKS ATTACK 5 30 0 1 1 0 0 0 0 -1 -1", "Impact type 30 out of 1..29"},
                    {"ATTACKS ATTACK 5 3 0 1 1 0 0 0 0 -1 9", "Impact side 9 out of -1..8"},
                    {"ATTACKS WORKING 1 3", "WORKING before any ATTACK"},
                    {"ATTACKS ATTACK 5 3 0 1", "End of file"},
                });
  // A refused section may already have noted references for the impacts it had read.
  ClearReferences();
}

// --- Effects -------------------------------------------------------------------------------

constexpr const char* kEffects =
    "MISSILES ONE_MISSILE PARAMS 3 10 40 0 0 0 -1 0 0 0 1 2 1 1 DRAW 1 2 3 4 5 6 7 8 9 "
    "SMOKE_ELEMENTS 2 1 2 3 4 5 6 END_OF_ONE_MISSILE END_OF_MISSILES "
    "EXPLOSIONS END_OF_EXPLOSIONS CRATERS_NEW END_OF_CRATERS_NEW "
    "LAPSER_EFECTS PARAMS 100 200 1 50 END_OF_LAPSER_EFECTS "
    "LASER_EFECTS PARAMS 10 20 3 40 50 0 100 -1 5 1 END_OF_LASER_EFECTS";

// The caller takes the first keyword, MISSILES. Each reader stops after its own closing keyword,
// so the next section's keyword is taken here. The order is the one in which WriteEffectSections
// writes the five sections; a change there has to be made here too.
void ReadEffects(savestream& s) {
  ReadMissilesSection(s);
  s.expect_keyword(kw::EXPLOSIONS);
  ReadExplosionsSection(s);
  s.expect_keyword(kw::CRATERS_NEW);
  ReadCratersNewSection(s);
  s.expect_keyword(kw::LAPSER_EFECTS);
  ReadLapserEffectsSection(s);
  s.expect_keyword(kw::LASER_EFECTS);
  ReadLaserEffectsSection(s);
}

TEST_F(StateSectionsTest, EffectsInFlightComeBack) {
  // The effects are first put in place from the text, and the round trip then starts from that
  // state.
  ReadSection(ReadEffects, kw::MISSILES, false, "map.txt", Text(kEffects));
  StableRoundTrip(WriteEffectSections, ReadEffects, kw::MISSILES);
  ASSERT_EQ(map::ActiveMissileCount(), 1);
  const map::TMissileRecord m = map::MissileRecordOf(map::MissileSlot(map::FirstMissile()));
  EXPECT_EQ(m.params[1], 10);
  EXPECT_EQ(m.params[2], 40);
  // Two smoke points of three numbers each were given, 1 2 3 and 4 5 6, so the second one's z is
  // 6.
  EXPECT_EQ(m.trail[1].z, 6);
  // Places without a point must be marked as such, or the trail would seem longer than the two
  // points read.
  EXPECT_EQ(m.trail[2].x, map::kNoTrailPoint);
  ASSERT_EQ(map::LapserCellCount(), 1);
  EXPECT_EQ(map::GetLapserCell(0), (map::TLapserRecord{100, 200, 1, 50}));
  ASSERT_EQ(map::LaserShotCount(), 1);
  EXPECT_EQ(map::LaserShotRecordOf(map::GetLaserShot(0)), (map::TLaserShotRecord{10, 20, 3, 40, 50, 0, 100, -1, 5, 1}));
}

TEST_F(StateSectionsTest, LaserEffectsBeyondAFullStoreAreDropped) {
  std::string text = "LASER_EFECTS";
  // The sixth number is different in each shot, so the check below can tell which ones were kept.
  for (int i = 0; i < 120; ++i) text += " PARAMS 10 20 3 40 50 " + std::to_string(i) + " 100 -1 5 1";
  ReadSection(ReadLaserEffectsSection, kw::LASER_EFECTS, false, "map.txt", Text(text + " END_OF_LASER_EFECTS"));
  ASSERT_EQ(map::LaserShotCount(), map::kMaxLaserShots);
  // The last place holds the shot with the same number as its index, so the first ones stay and
  // those after the store is full are passed over without an error.
  EXPECT_EQ(map::GetLaserShot(map::kMaxLaserShots - 1).extra, map::kMaxLaserShots - 1);
}

TEST_F(StateSectionsTest, BrokenEffectsAreRefused) {
  // A trail has room for 10 points, and the count of 11 is refused before any point is read.
  ExpectRefused(ReadMissilesSection, kw::MISSILES,
                {
                    {"MISSILES ONE_MISSILE PARAMS 12 10 40 0 0 0 -1 0 0 0 1 2 1 1 DRAW 1 2 3 4 5 6 7 8 9 "
                     "SMOKE_ELEMENTS 0 END_OF_ONE_MISSILE",
                     "Bad missile: kind 12 is not 1..9"},
                    {"MISSILES ONE_MISSILE PARAMS 3 10 40 0 0 0 -1 0 0 0 1 2 1 1 DRAW 1 2 3 4 5 6 7 8 9 "
                     "SMOKE_ELEMENTS 11",
                     "SMOKE_ELEMENTS count 11 out of 0..10"},
                    {"MISSILES ONE_MISSILE DRAW", "Keyword 'PARAMS' expected"},
                    {"MISSILES PARAMS", "Unexpected keyword 'PARAMS'"},
                });
  // The seventh number is the duration: 100 in kEffects is accepted, 1 is not.
  ExpectRefused(ReadLaserEffectsSection, kw::LASER_EFECTS,
                {{"LASER_EFECTS PARAMS 10 20 3 40 50 0 1 -1 5 1", "Bad laser effect: duration 1"}});
  // The fourth number was 50 in kEffects and is accepted there; 256 is refused.
  ExpectRefused(ReadLapserEffectsSection, kw::LAPSER_EFECTS,
                {{"LAPSER_EFECTS PARAMS 100 200 1 256", "Bad lapser effect"},
                 {"LAPSER_EFECTS UNIT 1", "Unexpected keyword 'UNIT'"}});
  ExpectRefused(ReadCratersNewSection, kw::CRATERS_NEW,
                {{"CRATERS_NEW PARAMS 1 400 5 0 1 1 0", "Bad crater"}, {"CRATERS_NEW PARAMS 1 2", "End of file"}});
}

TEST_F(StateSectionsTest, OlderCratersAreReadAndDropped) {
  ReadSection(ReadOlderCratersSection, kw::CRATERS, false, "old.txt",
              Text("CRATERS PARAMS 1 2 3 4 PARAMS 5 6 7 8 END_OF_CRATERS"));
  // Nothing is kept that could be compared. The test passes if the four-number craters are read up
  // to their closing keyword without a refusal.
  SUCCEED();
}

// --- USER_INTERFACE and MC_COMMANDS -----------------------------------------------------

TEST_F(StateSectionsTest, TheViewAndTheGroupsComeBack) {
  SelectionState.groups[3].units = {TObjectRef(), TObjectRef()};
  SelectionState.groups[3].units[0].number = 12;
  SelectionState.groups[3].units[1].number = 40;
  SelectionState.groups[3].active = true;
  foundation::GameTables.MapView.x = 300;
  foundation::GameTables.MapView.y = 120;
  // Without objects the members are written from the file read first.
  ReadSection(ReadUserInterfaceSection, kw::USER_INTERFACE, false, "map.txt",
              Text("USER_INTERFACE NUMBERED_GROUP 3 2 T 12 40 VIEW 300 120 0 0 0 KIRSA_FLAG 2 F F "
                   "END_OF_USER_INTERFACE"));
  EXPECT_TRUE(SelectionState.groups[3].active);
  ASSERT_EQ(SelectionState.groups[3].units.size(), 2u);
  // A group's members stand in the file as object numbers. Reading only notes them, in the file's
  // order, because the objects may not be there yet; ResolveReferences looks them up later.
  std::vector<int32_t> noted;
  for (const TPendingReference& r : GameStateLoad.references) noted.push_back(r.number);
  EXPECT_EQ(noted, (std::vector<int32_t>{12, 40}));
  EXPECT_EQ(foundation::GameTables.MapView.x, 300);
  EXPECT_EQ(foundation::GameTables.MapView.y, 120);
  ResolveReferences();
  // No object was made in this test, so the number 12 finds nothing and the reference ends up
  // empty.
  EXPECT_TRUE(SelectionState.groups[3].units[0].empty());
  const std::string text = StableRoundTrip(WriteUserInterfaceSection, ReadUserInterfaceSection, kw::USER_INTERFACE);
  EXPECT_NE(text.find("VIEW 300 120"), std::string::npos) << text;
  ClearReferences();
}

TEST_F(StateSectionsTest, BrokenInterfacesAndMacrosAreRefused) {
  // KIRSA_FLAG 2 is accepted in the test above and 3 is refused. Groups run from 0 to 9, so 10 is
  // the first number past them.
  ExpectRefused(ReadUserInterfaceSection, kw::USER_INTERFACE,
                {
                    {"USER_INTERFACE KIRSA_FLAG 3 F F", "Load error. (Excl.)"},
                    {"USER_INTERFACE NUMBERED_GROUP 10 1 T 5", "Group 10 out of 0..9"},
                    {"USER_INTERFACE NUMBERED_GROUP 1 300 T", "Group size 300 out of 0..255"},
                    {"USER_INTERFACE NUMBERED_GROUP 1 3 T 5 6", "End of file"},
                    {"USER_INTERFACE VIEW 1 2000000 0 0 0", "View y 2000000 out of"},
                });
  // The group cut short may have noted its members 5 and 6 before the text ended.
  ClearReferences();
  // An entry is refused as soon as it appears. The bare keyword is refused for another reason: the
  // text ends, as keyword 255, before the section is closed.
  ExpectRefused(ReadMacroSection, kw::MC_COMMANDS,
                {{"MC_COMMANDS IDENT 1 2", "Computer-player macros are not kept"},
                 {"MC_COMMANDS", "Unexpected keyword '255'"}});
}

}  // namespace
}  // namespace session
