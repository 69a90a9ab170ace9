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
#include "simulation/hex_marks.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"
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
  McIntArrayAdd(s.crates[3], McPackPosition(113, 60));  // a place of a large map: beyond any object number
  s.crates_wanted = 1;
  const std::string text = MacroSectionText();
  ReadMacroSection(text);
  EXPECT_EQ(MacroSectionText(), text);
  EXPECT_EQ(McSkirmishOf(m)->main_list.size(), 7u);
  EXPECT_EQ(McSkirmishOf(m)->positions[0][2], (TMcSPlace{5, 6, 2}));
  EXPECT_TRUE(McIntArrayHas(McPackPosition(113, 60), McSkirmishOf(m)->crates[3]));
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

// A main list as the script gives it, with the position lists first.
duza::TDuzaVar SkirmishOptions(const duza::TDuzaVar& positions, const duza::TDuzaVar& strategy) {
  return ListOf({ListOf({duza::TDuzaVar::Int(kMcsPosList), positions}),
                 ListOf({duza::TDuzaVar::Int(kMcsStrategy), strategy})});
}
// One position list: the kind and its places.
duza::TDuzaVar Places(int32_t kind, std::initializer_list<std::initializer_list<int32_t>> places) {
  duza::TDuzaVar v = IntList({kind});
  for (const auto& place : places) duza::list_append_var(v, IntList(place));
  return v;
}
// The object's first task as "code x,y" (target: its number), "-" without tasks.
std::string Head(PQMUnit o) {
  const TQMTask* t = o->tasks;
  if (t == nullptr) return "-";
  std::string text(1, t->code);
  if (t->target.get() != nullptr) return text + " #" + std::to_string(t->target.number);
  return text + " " + std::to_string(t->x) + "," + std::to_string(t->y);
}

constexpr int32_t kMcsLabPos = 4, kMcsOilMinePos = 8, kMcsSibMinePos = 9;

// A mine wish on a deposit that its side has not discovered sends a scientist
// to it, once the side may prospect that resource; a discovered deposit (or one
// that may not be prospected yet) sends nobody.
TEST_F(SkirmishTest, AMineWishOnAnUndiscoveredDepositSendsAScientist) {
  const struct {
    const char* what;
    int32_t kind, deposit, known_to;
    bool siberium_technology;
    bool sent;
  } cases[] = {
      {"oil nobody found", kBuildingOilMine, kSpecOil, 2, false, true},
      {"oil the side found", kBuildingOilMine, kSpecOil, 1, false, false},
      {"siberium before its technology", kBuildingSiberiteMine, kSpecSiberium, 2, false, false},
      {"siberium after its technology", kBuildingSiberiteMine, kSpecSiberium, 2, true, true},
      {"no deposit there", kBuildingOilMine, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      WorldState.specs_count = 0;
      TearDown();
      SetUp();
    }
    TQMHuman* scientist = Person(kClassScientist, 1, 4, 8);
    if (c.deposit != 0) {
      ASSERT_TRUE(AddSpec(14, 10, c.deposit, c.known_to));
    }
    if (c.siberium_technology) Research(1, 20);
    const int32_t list = c.kind == kBuildingOilMine ? kMcsOilMinePos : kMcsSibMinePos;
    McSkirmishCreate(1, IntList({scientist->cislo}),
                     SkirmishOptions(ListOf({Places(list, {{14, 10, 0}})}), Lists({{kMcsBuild, c.kind, 1}})));
    Tick(kSkirmishPeriod);
    EXPECT_EQ(Head(scientist), c.sent ? "M 14,10" : "-");
  }
  WorldState.specs_count = 0;
}

// A person who is not a scientist goes to the laboratory of the base to become one.
TEST_F(SkirmishTest, AProspectorWhoIsNoScientistBecomesOneAtTheLaboratory) {
  TQMBuilding* depot = Building(rules_test::kDepot, 1, 3, 3);
  FoundBase(depot);
  TQMBuilding* lab = Building(rules_test::kLab, 1, 9, 3);
  FoundBase(lab);
  ASSERT_GT(lab->base, 0);
  TQMHuman* engineer = Person(kClassEngineer, 1, 5, 9);
  ASSERT_TRUE(AddSpec(15, 12, kSpecOil, 2));
  const int32_t m = McSkirmishCreate(
      1, IntList({engineer->cislo}),
      SkirmishOptions(ListOf({Places(kMcsDepotPos, {{3, 3, 0}}), Places(kMcsOilMinePos, {{15, 12, 0}})}),
                      Lists({{kMcsBuild, 0, 1}, {kMcsBuild, kBuildingOilMine, 1}})));
  Record(m).base = static_cast<int16_t>(depot->cislo);
  Tick(kSkirmishPeriod);
  std::string tasks;
  for (const TQMTask* t = engineer->tasks; t != nullptr; t = t->next) tasks += t->code;
  EXPECT_EQ(tasks, "e!");
  EXPECT_EQ(engineer->tasks->target.get(), lab);
  WorldState.specs_count = 0;
  engine::ResetEngineParts({"bases and pools"});
}

// A finished turret whose weapon its fortification does not list is armed by a
// factory of the base; an upgrade wish arms again only with a weapon it
// prefers to the one the turret has.
TEST_F(SkirmishTest, AFinishedTurretIsArmedWithTheWeaponItsFortificationWants) {
  constexpr int32_t kTwinGun = 5;
  const struct {
    const char* what;
    int32_t type;  // mcs_Fort or mcs_Fort_Upgrade
    int32_t has;   // the turret's weapon
    int32_t armed_with;  // what the factory is asked for; 0 nothing
  } cases[] = {
      {"unarmed", kMcsFort, 0, rules_test::kCannon},
      {"armed with a listed weapon", kMcsFort, kTwinGun, 0},
      {"upgrade from the second weapon", kMcsFortUpgrade, kTwinGun, rules_test::kCannon},
      {"upgrade with the first weapon there", kMcsFortUpgrade, rules_test::kCannon, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    engine::ResetEngineParts({"bases and pools"});
    Research(1, 32);  // turrets
    TQMBuilding* depot = Building(rules_test::kDepot, 1, 3, 3);
    FoundBase(depot);
    AddToPool(depot->base, std::array<int32_t, 5>{0, 200, 0, 0, 0});
    TQMBuilding* factory = Building(rules_test::kFactory, 1, 8, 4);
    FoundBase(factory);
    TQMBuilding* turret = Building(rules_test::kTurret, 1, 6, 9);
    FoundBase(turret);
    turret->turret_weapon = static_cast<uint8_t>(c.has);
    TQMHuman* mechanic = Person(kClassMechanic, 1, 9, 9);
    PutInside(mechanic, factory);
    const int32_t m = McSkirmishCreate(
        1, IntList({mechanic->cislo}),
        SkirmishOptions(ListOf({Places(kMcsDepotPos, {{3, 3, 0}}), Places(kMcsDefendPos, {{6, 9, 0}})}),
                        Lists({{kMcsBuild, 0, 1}, {c.type, 1, 1}})));
    TMcSkirmish& s = Record(m);
    s.base = static_cast<int16_t>(depot->cislo);
    McSkirmishFortification(s, 1, IntList({kBuildingTurret}), IntList({rules_test::kCannon, kTwinGun}));
    Tick(kSkirmishPeriod);
    if (c.armed_with == 0) {
      EXPECT_EQ(Head(turret), "-");
    } else {
      EXPECT_EQ(Head(turret), "W #" + std::to_string(factory->cislo));
      EXPECT_EQ(turret->tasks->param2, 256 * c.armed_with);
      EXPECT_EQ(Head(factory), "-");  // the turret's order asks the factory itself
    }
  }
  engine::ResetEngineParts({"bases and pools"});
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
