// The skirmish macro: its configuration from script lists (position lists,
// vehicle groups, fortifications, the main list), the intake of new vehicles
// into groups, what it knows of crates, its saved form; and the demo skirmish
// run headless through the session, where the computer sides build, produce
// and send their units at the player's base, and a game saved in the middle
// continues as the unbroken run.
#include "macros/tests/macro_test_support.h"

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "macros/macro_section.h"
#include "macros/skirmish_macro.h"
#include "map/model/sight.h"
#include "simulation/objects/object_parts.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/world_digest.h"
#include "tools/session_runner.h"

namespace macros_test {
namespace {

using SkirmishTest = MacroFixture;


TMcSkirmish& Record(int32_t number) { return *McSkirmishOf(number); }

TEST_F(SkirmishTest, PositionListsKeepFifteenPlacesAKind) {
  duza::TDuzaVar depots = IntList({kMcsDepotPos});
  for (int32_t i = 1; i <= 16; ++i) duza::list_append_var(depots, IntList({i, i + 1, 2}));
  const int32_t m =
      McSkirmishCreate(1, IntList({}), ListOf({ListOf({duza::TDuzaVar::Int(kMcsPosList),
                                                       ListOf({depots, ListOf({duza::TDuzaVar::Int(kMcsDefendPos),
                                                                               IntList({5, 6, 1})})})})}));
  const TMcSkirmish& s = Record(m);
  EXPECT_EQ(s.positions[0][14], (TMcSPlace{15, 16, 2}));  // the 16th is dropped
  EXPECT_EQ(s.positions[kMcsDefendPos - 1][0], (TMcSPlace{5, 6, 1}));  // and the next kind read
  // An unknown kind ends the reading; what came before stays.
  McSkirmishPosList(Record(m), ListOf({ListOf({duza::TDuzaVar::Int(kMcsDefendPos), IntList({7, 8, 0})}),
                                       ListOf({duza::TDuzaVar::Int(13), IntList({1, 1, 1})}),
                                       ListOf({duza::TDuzaVar::Int(kMcsDepotPos), IntList({2, 2, 2})})}));
  EXPECT_EQ(s.positions[kMcsDefendPos - 1][0], (TMcSPlace{7, 8, 0}));
  EXPECT_FALSE(s.positions[0][0].set());
}

TEST_F(SkirmishTest, VehicleGroupsAndFortificationsAreNumberedUpToTheirLimits) {
  const int32_t m = McSkirmishCreate(1, IntList({}), IntList({}));
  TMcSkirmish& s = Record(m);
  const duza::TDuzaVar one = IntList({1});
  for (int32_t g = 1; g <= kSkirmishGroups; ++g) ASSERT_EQ(McSkirmishVehGroup(s, 0, one, one, one, one, -1), g);
  EXPECT_EQ(McSkirmishVehGroup(s, 0, one, one, one, one, -1), 0);  // all 20 enabled
  EXPECT_EQ(McSkirmishVehGroup(s, 21, one, one, one, one, -1), 0);
  EXPECT_EQ(McSkirmishVehGroup(s, 3, one, one, one, IntList({}), 4), 0);  // no controls: disabled
  EXPECT_EQ(s.groups[3].enabled, 0);
  EXPECT_EQ(McSkirmishVehGroup(s, 3, one, one, one, one, 4), 3);
  EXPECT_EQ(s.groups[3].parking, (McTarget{kPlaceArea, 4, 0, 0, 0}));
  for (int32_t f = 1; f <= kSkirmishForts; ++f) ASSERT_EQ(McSkirmishFortification(s, 0, IntList({31}), one), f);
  EXPECT_EQ(McSkirmishFortification(s, 0, IntList({31}), one), 0);
  // The main list: every type with its values; a bad element ends the reading.
  McSkirmishStrategy(s, Lists({{kMcsBuild, 3, 2}, {kMcsFort, 4, 5}, {kMcsVeh, 1, 6}, {kMcsTech, 9}, {kMcsMat, 300},
                               {kMcsBlank, 3}, {kMcsBlank}, {42, 1}, {kMcsTech, 1}}));
  const std::vector<TMcSMainEntry> want = {{kEntryBuilding, 3, 2, 0, 0}, {kEntryFort, 0, 0, 4, 5},
                                           {kEntryVehicle, 0, 0, 1, 6},  {kEntryResearch, 0, 9, 0, 0},
                                           {kEntryCrates, 0, 0, 300, 0}, {kEntryBlank, 0, 0, 2, 0},
                                           {kEntryBlank, 0, 0, 0, 0}};
  EXPECT_EQ(s.main_list, want);
}

TEST_F(SkirmishTest, ANewVehicleGoesToTheGroupOfTheFirstUnfilledWish) {
  TQMVehicle* v = Vehicle(kManualControl, rules_test::kCannon, 1, 5, 5);
  const duza::TDuzaVar weapon = IntList({rules_test::kCannon}), one = IntList({1});
  // Two macros of side 1: the one whose depot is nearer takes the vehicle; one
  // without a depot counts as 1000 hexes away.
  const int32_t far = McSkirmishCreate(1, IntList({}), IntList({}));
  const int32_t near = McSkirmishCreate(1, IntList({}), IntList({}));
  for (const int32_t m : {far, near}) {
    TMcSkirmish& s = Record(m);
    s.side = 1;
    McSkirmishVehGroup(s, 0, weapon, one, one, one, -1);
    McSkirmishVehGroup(s, 0, weapon, one, one, one, -1);
    McSkirmishStrategy(s, Lists({{kMcsVeh, 2, 1}, {kMcsVeh, 1, 3}}));
  }
  Record(near).base = static_cast<int16_t>(Building(rules_test::kDepot, 1, 8, 8)->cislo);
  McSkirmishVehicleBuilt(v);
  EXPECT_EQ(Record(far).managed.count, 0);
  // Group 2 is the first wish and not yet filled.
  EXPECT_EQ(Record(near).groups[2].vehicles.count, 1);
  EXPECT_EQ(Record(near).groups[1].vehicles.count, 0);
  EXPECT_TRUE(McIntArrayHas(v->cislo, Record(near).managed));
  // Group 2 is full now: the next goes to group 1; a vehicle no group accepts stays out.
  TQMVehicle* second = Vehicle(kManualControl, rules_test::kCannon, 1, 6, 6);
  McSkirmishVehicleBuilt(second);
  EXPECT_EQ(Record(near).groups[1].vehicles.count, 1);
  TQMVehicle* cargo = Vehicle(kManualControl, rules_test::kCargoBay, 1, 7, 7);
  McSkirmishVehicleBuilt(cargo);
  EXPECT_FALSE(McIntArrayHas(cargo->cislo, Record(near).managed));
}

TEST_F(SkirmishTest, CratePlacesFollowWhatTheSideSees) {
  const int32_t m = McSkirmishCreate(1, IntList({}), IntList({}));
  TMcSkirmish& s = Record(m);
  s.side = 1;
  const int32_t place = McPackPosition(6, 6);
  McIntArrayAdd(s.crates[kCratesUnknown], place);
  PQMUnit crate = Crate(1, 6, 6, 3);
  // Not seen: it stays where it is.
  McSkirmishUpdateCrates(s);
  EXPECT_TRUE(McIntArrayHas(place, s.crates[kCratesUnknown]));
  map::MutableSightCounter(6, 6, sight_slot_of(1)) = 1;
  McSkirmishUpdateCrates(s);
  EXPECT_FALSE(McIntArrayHas(place, s.crates[kCratesUnknown]));
  EXPECT_TRUE(McIntArrayHas(place, s.crates[3]));
  // Taken: the seen hex holds no crate and the place leaves the list.
  map::Hex(6, 6).occupant = nullptr;
  crate->placed = 0;
  McSkirmishUpdateCrates(s);
  EXPECT_FALSE(McIntArrayHas(place, s.crates[3]));
}

TEST_F(SkirmishTest, AnUnreachableCratePlaceIsNeverListedAgain) {
  TQMHuman* engineer = Person(kClassEngineer, 1, 2, 2);
  const int32_t m = McSkirmishCreate(1, IntList({engineer->cislo}), IntList({}));
  TMcSkirmish& s = Record(m);
  const int32_t place = McPackPosition(9, 9);
  McIntArrayAdd(s.crates[2], place);
  Task(engineer, 's', nullptr, 9, 9);
  McTaskUnreachable(engineer);
  EXPECT_TRUE(McIntArrayHas(place, s.crates[kCratesUnreachable]));
  EXPECT_FALSE(McIntArrayHas(place, s.crates[2]));
}

TEST_F(SkirmishTest, AMacroWithoutMembersActsButGivesNoOrders) {
  const int32_t m = McSkirmishCreate(1, IntList({}), ListOf({ListOf({duza::TDuzaVar::Int(kMcsStrategy),
                                                                     Lists({{kMcsMat, 100}})})}));
  Tick(14);
  EXPECT_EQ(Record(m).counter, 14);
  Tick();
  EXPECT_EQ(Record(m).counter, 0);
  EXPECT_EQ(Record(m).side, 0);
}

TEST_F(SkirmishTest, TheRecordIsSavedAndReadBack) {
  TQMHuman* engineer = Person(kClassEngineer, 1, 2, 2);
  const int32_t m = McSkirmishCreate(
      4, IntList({engineer->cislo}),
      ListOf({ListOf({duza::TDuzaVar::Int(kMcsPosList), ListOf({ListOf({duza::TDuzaVar::Int(kMcsDepotPos),
                                                                         IntList({3, 4, 1}), IntList({0, 0, 0}),
                                                                         IntList({5, 6, 2})})})}),
              ListOf({duza::TDuzaVar::Int(kMcsStrategy),
                      Lists({{kMcsBuild, 0, 1}, {kMcsVeh, 1, 2}, {kMcsFort, 1, 1}, {kMcsFortUpgrade, 1, 2},
                             {kMcsTech, 5}, {kMcsMat, 50}, {kMcsBlank, 2}})}),
              Lists({{kMcsParking, 2}})}));
  TMcSkirmish& s = Record(m);
  McSkirmishVehGroup(s, 0, IntList({4}), IntList({1, 2}), IntList({1}), IntList({1}), 3);
  McSkirmishFortification(s, 0, IntList({31, 32}), IntList({4}));
  McIntArrayAdd(s.managed, engineer->cislo);
  McIntArrayAdd(s.crates[2], McPackPosition(7, 7));
  s.crates_wanted = 1;
  const std::string text = MacroSectionText();
  ReadMacroSection(text);
  EXPECT_EQ(MacroSectionText(), text);
  EXPECT_EQ(McSkirmishOf(m)->main_list.size(), 7u);
  EXPECT_EQ(McSkirmishOf(m)->positions[0][2], (TMcSPlace{5, 6, 2}));
  for (const char* bad : {"VEHICLE 1 3", "UNITS 1", "CRATE 8"}) {
    std::string damaged = text;
    const std::string what = std::string(bad).substr(0, std::string(bad).find(' '));
    // The record's own lines: after SPECS; the crate lists come last.
    const size_t at = what == "CRATE" ? damaged.rfind(what + " ") : damaged.find(what + " ", damaged.find("SPECS"));
    ASSERT_NE(at, std::string::npos) << what;
    damaged.replace(at, damaged.find('\n', at) - at, bad);
    EXPECT_THROW(ReadMacroSection(damaged), std::exception) << bad;
  }
}

// The demo skirmish headless: the session's own tick over the valley, where
// sides 2 and 3 are computer players.
class DemoSkirmishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::OpenSessionProgram(QUEL_DEMO_DIR);
    // A profile of its own: ctest runs the save tests side by side in the one
    // demo folder, and a save writes through the profile's temp folder.
    foundation::GameTables.CurrentProfile = u"DemoSkirmish";
    session::StartMission("_skirmish\\DemoValley");
    foundation::InitRandomStreams(4711);
  }
  void TearDown() override {
    tools::CloseSessionProgram();
    engine::ResetEngineModules();
  }
  static void Run(int32_t ticks) {
    ASSERT_EQ(tools::RunSessionTicks(ticks, nullptr, nullptr), ticks)
        << "the mission ended at " << session::SessionValues.current_tick;
  }
  // The smallest hex distance from a unit of the side to the player's base.
  static int32_t Closest(int32_t side) {
    int32_t best = 100000;
    for_each_table_object([&](PQMUnit o) {
      if (o->side == side && o->placed != 0 && !is_building(o))
        best = std::min(best, hex_distance(o->x, o->y, 14, 12));
    });
    return best;
  }
};

TEST_F(DemoSkirmishTest, TheComputerSidesBuildProduceAndCome) {
  Run(1);
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < Macros.used_count; ++i)
    if (McSlot(i).kind != kMcFree) kinds.push_back(McSlot(i).kind);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMcSkirmish), 2);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMcPatrol), 2);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMcDefend), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMcRepair), 2);
  const int32_t start2 = Closest(2), start3 = Closest(3);
  // Side 2's factory makes vehicles for group 1; the patrols walk the
  // soldiers (and then the vehicles) through the player's base.
  int32_t produced = 0;
  // Side 3's patrols set out on their own time and may be beaten back: the
  // nearest they came is what counts.
  int32_t nearest3 = start3;
  for (int32_t round = 0; round < 40 && produced == 0; ++round) {
    Run(100);
    nearest3 = std::min(nearest3, Closest(3));
    for (int32_t i = 0; i < Macros.used_count; ++i)
      if (McSlot(i).skirmish && McSlot(i).skirmish->side == 2) produced = McSlot(i).skirmish->groups[1].vehicles.count;
  }
  EXPECT_GT(produced, 0) << "no vehicle by tick " << session::SessionValues.current_tick;
  EXPECT_LT(Closest(2), start2);
  EXPECT_LT(nearest3, start3) << "side 3 came no closer by tick " << session::SessionValues.current_tick;
}

TEST_F(DemoSkirmishTest, ASaveInTheMiddleContinuesAsTheUnbrokenRun) {
  Run(600);
  ASSERT_TRUE(session::SaveGame("demo_skirmish", "")) << session::LastSaveError();
  Run(300);
  const uint64_t unbroken = simulation::WorldStateDigest();
  const std::string unbroken_macros = MacroSectionText();
  session::LoadSavedGame("demo_skirmish");
  Run(300);
  EXPECT_EQ(simulation::WorldStateDigest(), unbroken);
  EXPECT_EQ(MacroSectionText(), unbroken_macros);
}

}  // namespace
}  // namespace macros_test
