// The defend and repair macros on small fixtures: a defence that takes what it
// needs for the tick and gives it back, stops at the advantage and sends the
// wounded to retreat; repairs ranked by urgency, the budget of repairers, the
// safety of patients and the change of class on the way; both saved and read back.
#include "macros/tests/macro_test_support.h"

#include "macros/defend_macro.h"
#include "macros/macro_section.h"
#include "macros/registry_macro.h"
#include "macros/repair_macro.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/unit_attributes.h"

namespace macros_test {
namespace {

class DefendRepairTest : public MacroFixture {
 protected:
  // An armed vehicle of the side with its driver (a mechanic): a cannon on a
  // manual chassis, its derived values set so that it has a strength.
  static TQMVehicle* Tank(int32_t side, int32_t x, int32_t y, int32_t driver_x, int32_t driver_y) {
    TQMVehicle* v = Vehicle(kManualControl, rules_test::kCannon, side, x, y);
    PutInside(Person(3, side, driver_x, driver_y), v);
    UpdateUnitStats(v);
    v->armour = 10;
    v->speed = 20;
    v->sight = 10;
    v->attack_range = 10;
    return v;
  }
};

TQMHuman* Armed(TQMHuman* p) {
  UpdateUnitStats(p);
  return p;
}

// A registry of side 1 that guards the hexes around (x, y) and ignores the fog.
int32_t GuardRegistry(int32_t x, int32_t y) {
  return McRegistryCreate(1, ListOf({KeyAndList(kRegAreaToGuard, {x, y, 4}), duza::TDuzaVar::Int(kRegIgnoreFog)}));
}


TEST_F(DefendRepairTest, ADefenceTakesItsFighterForTheTickAndGivesItBack) {
  SetMutual(1, 3, 2);
  TQMHuman* soldier = Armed(Person(1, 1, 3, 3));
  TQMVehicle* enemy = Tank(3, 9, 3, 18, 14);
  const int32_t registry = GuardRegistry(9, 3);
  const int32_t defend = McDefendCreate(5, registry, IntList({soldier->cislo, enemy->cislo}), IntList({}));
  ASSERT_GT(defend, 0);
  EXPECT_EQ(McSlot(McSlotOf(defend)).defend->candidates.size(), 1u);  // only its own side
  Tick();
  ASSERT_EQ(McRegistryOf(registry)->registered, std::vector<int32_t>({enemy->cislo}));
  ASSERT_GT(McRegistryOf(registry)->strength.sum, 0);
  EXPECT_EQ(soldier->mc_commands, defend);
  ASSERT_NE(soldier->tasks, nullptr);
  EXPECT_EQ(soldier->tasks->code, 'a');
  EXPECT_EQ(soldier->tasks->x, enemy->x);
  EXPECT_NE(Events().find(Event(kEventMcDefendTakesUnit, defend, soldier->cislo)), std::string::npos) << Events();
  // Between scans nothing changes; at the next scan without enemies it gives back.
  SetMutual(1, 3, 0);
  Tick(34);
  EXPECT_EQ(soldier->mc_commands, defend);
  Tick();
  EXPECT_EQ(soldier->mc_commands, 0);
  EXPECT_NE(Events().find(Event(kEventMcDefendReturnsUnit, defend, soldier->cislo)), std::string::npos) << Events();
}

TEST_F(DefendRepairTest, ADefenceStopsAtItsAdvantage) {
  const struct {
    int32_t advantage;
    size_t taken;
  } cases[] = {{1, 1}, {100000, 3}};
  for (const auto& c : cases) {
    SetUp();
    SetMutual(1, 3, 2);
    TQMVehicle* a = Tank(1, 3, 3, 1, 14);
    TQMVehicle* b = Tank(1, 3, 5, 2, 14);
    TQMVehicle* d = Tank(1, 3, 7, 3, 14);
    Tank(3, 9, 3, 18, 14);
    const int32_t defend = McDefendCreate(5, GuardRegistry(9, 3), IntList({a->cislo, b->cislo, d->cislo}),
                                          Lists({{kDefendAdvantage, c.advantage}}));
    Tick();
    size_t taken = 0;
    for (const TQMVehicle* v : {a, b, d}) taken += v->mc_commands == defend ? 1 : 0;
    EXPECT_EQ(taken, c.taken) << c.advantage;
    EXPECT_EQ(McSlot(McSlotOf(defend)).defend->enough, c.taken == 1 ? 1 : 0);
    TearDown();
  }
  SetUp();
}

TEST_F(DefendRepairTest, AWoundedCandidateRetreatsAndIsNotTaken) {
  SetMutual(1, 3, 2);
  TQMHuman* wounded = Armed(Person(1, 1, 3, 3));
  wounded->health = 400;  // still operational, below the retreat lives
  Tank(3, 9, 3, 18, 14);
  const int32_t defend =
      McDefendCreate(5, GuardRegistry(9, 3), IntList({wounded->cislo}),
                     ListOf({KeyAndList(kOptRetreatAreaPeople, {1, 12, 2}), IntList({kOptRetreatLivesPeople, 500})}));
  Tick();
  EXPECT_EQ(wounded->mc_commands, 0);
  ASSERT_NE(wounded->tasks, nullptr);
  EXPECT_EQ(wounded->tasks->code, 'M');
  EXPECT_EQ(wounded->tasks->x, 1);
  EXPECT_EQ(wounded->tasks->y, 12);
  EXPECT_EQ(Events().find(Event(kEventMcDefendTakesUnit, defend, wounded->cislo)), std::string::npos);
}

TEST_F(DefendRepairTest, AVehicleIsTakenWithItsDriverWhoIsNotFiledApart) {
  SetMutual(1, 3, 2);
  TQMVehicle* tank = Tank(1, 3, 3, 4, 4);
  const TQMHuman* driver = static_cast<const TQMHuman*>(tank->driver.get());
  Tank(3, 9, 3, 18, 14);
  const int32_t defend = McDefendCreate(5, GuardRegistry(9, 3), IntList({driver->cislo, tank->cislo}), IntList({}));
  Tick();
  EXPECT_EQ(tank->mc_commands, defend);
  EXPECT_EQ(driver->mc_commands, defend);
  ASSERT_NE(tank->tasks, nullptr);
  EXPECT_EQ(tank->tasks->code, 'a');
  EXPECT_EQ(driver->tasks, nullptr);  // not sent on its own
}

TEST_F(DefendRepairTest, ADefenceNeedsALiveRegistryAndEndsWithIt) {
  TQMHuman* soldier = Person(1, 1, 3, 3);
  const int32_t used = Macros.used_count;
  EXPECT_EQ(McDefendCreate(5, 17, IntList({soldier->cislo}), IntList({})), -1);
  EXPECT_EQ(Macros.used_count, used);
  const int32_t registry = GuardRegistry(9, 3);
  const int32_t defend = McDefendCreate(5, registry, IntList({soldier->cislo}), IntList({}));
  EXPECT_EQ(McRegistryOf(registry)->defend_users, 1);
  // The registry's end takes the defence with it.
  Close_mc(registry);
  EXPECT_FALSE(McExists(defend));
  EXPECT_NE(Events().find(Event(kEventMcDone, defend, kMcDoneKilledByReg)), std::string::npos) << Events();
}

TEST_F(DefendRepairTest, DefendOptions) {
  const int32_t registry = GuardRegistry(9, 3);
  const struct {
    duza::TDuzaVar options;
    int32_t advantage, soldiers, mechanics;
    McTarget vehicles_retreat;
  } cases[] = {
      {Lists({{kDefendAdvantage, 150}}), 150, 1, 1, {}},
      {IntList({-kDefendChangeToSoldiers, -kDefendChangeToMechanics}), 200, 0, 0, {}},
      {ListOf({IntList({kOptRetreatAreaVehicles})}), 200, 1, 1, {}},  // no place: nothing
      {ListOf({KeyAndList(kOptRetreatAreaVehicles, {4, 5, 2})}), 200, 1, 1, {kPlaceCircle, 0, 4, 5, 2}},
      {ListOf({Lists({{kOptRetreatAreaVehicles, 3}})}), 200, 1, 1, {}},
  };
  for (const auto& c : cases) {
    const int32_t defend = McDefendCreate(1, registry, IntList({}), c.options);
    const TMcDefend& d = *McSlot(McSlotOf(defend)).defend;
    EXPECT_EQ(d.advantage, c.advantage);
    EXPECT_EQ(d.change_to_soldiers, c.soldiers);
    EXPECT_EQ(d.change_to_mechanics, c.mechanics);
    EXPECT_EQ(d.retreat_area_vehicles, c.vehicles_retreat);
    Close_mc(defend);
  }
}

TEST_F(DefendRepairTest, RepairUrgencies) {
  TMcRepair r;
  r.side = 1;
  Research(2, kTechStimulantDrugs);
  SetMutual(1, 2, 1);
  const struct {
    int32_t lives, nation, side, want;
  } people[] = {{900, 1, 1, 67}, {400, 1, 1, 650}, {100, 1, 1, 1300}, {100, 2, 2, 1200}, {1000, 1, 1, 1},
                {400, 1, 3, 0}};
  for (const auto& c : people) {
    TQMHuman* p = Person(1, c.side, 2, 2, c.nation);
    p->health = c.lives;
    EXPECT_EQ(McRepairPriority(r, p), c.want) << c.lives << " " << c.side;
    map::Hex(2, 2).occupant = nullptr;
    p->placed = 0;
  }
  TQMVehicle* neutral = Vehicle(kManualControl, rules_test::kCannon, 4, 5, 5);
  neutral->health = 900;
  EXPECT_EQ(McRepairVehicleUrgency(r, neutral), 500);  // a driverless vehicle to capture
  TQMVehicle* own = Vehicle(kManualControl, rules_test::kCannon, 1, 6, 6);
  own->health = 200;
  EXPECT_EQ(McRepairVehicleUrgency(r, own), 1000);
  TQMBuilding* depot = Building(rules_test::kDepot, 1, 10, 10);
  depot->health = 700;
  EXPECT_EQ(McRepairBuildingUrgency(r, depot), 600);  // a depot counts double
  TQMBuilding* lab = Building(rules_test::kLab, 1, 14, 10);
  lab->health = 200;
  EXPECT_EQ(McRepairBuildingUrgency(r, lab), 1100);
}

TEST_F(DefendRepairTest, RepairBudgets) {
  const struct {
    int32_t people, vehicles, buildings;
    bool extra;
    int32_t cranes, engineers, mechanics, scientists, all;
    std::array<int32_t, 5> want;  // cranes, engineers, mechanics, scientists, all
  } cases[] = {
      // Three people at 900 each: 4725; the scientists are used up before the load falls.
      {4725, 0, 0, false, 0, 0, 0, 4, 4, {0, 0, 0, 4, 4}},
      // 1000 over scientists: 5 would bring it below 200 (1000 / 6 = 166).
      {1000, 0, 0, false, 0, 0, 0, 10, 10, {0, 0, 0, 6, 6}},
      // Below 500 and no extra patients: nobody is wanted.
      // Below 500 nobody is wanted at first, but the load of 400 without
      // scientists still calls for them until it falls below 200.
      {400, 0, 0, false, 0, 0, 0, 4, 4, {0, 0, 0, 3, 3}},
      {400, 0, 0, true, 0, 0, 0, 4, 4, {0, 0, 0, 3, 3}},
      // Buildings go to the cranes first, each crane counting twice: 2000 over
      // two cranes and two engineers is 333.
      {0, 0, 2000, false, 2, 3, 0, 0, 3, {2, 2, 0, 0, 2}},
      // Vehicles and people share the people.
      {1500, 900, 0, false, 0, 0, 3, 3, 3, {0, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    int32_t p = c.people, v = c.vehicles, b = c.buildings;
    int32_t cranes = c.cranes, engineers = c.engineers, mechanics = c.mechanics, scientists = c.scientists, all = c.all;
    McRepairBudgets(p, v, b, c.extra, cranes, engineers, mechanics, scientists, all);
    EXPECT_EQ((std::array<int32_t, 5>{cranes, engineers, mechanics, scientists, all}), c.want) << c.people << " "
                                                                                              << c.buildings;
  }
}

TEST_F(DefendRepairTest, TheMostUrgentPatientGetsTheScientist) {
  WatchEvents("on McRepairTakesUnit(a, b) do events := events ^ [[51, a, b]];\n");
  TQMHuman* scientist = Person(4, 1, 2, 2);
  TQMHuman* light = Person(1, 1, 4, 2);
  light->health = 450;  // 600
  TQMHuman* heavy = Person(1, 1, 4, 4);
  heavy->health = 300;  // 750
  const int32_t repair = McRepairCreate(5, IntList({scientist->cislo}), IntList({light->cislo, heavy->cislo}), IntList({}));
  Tick(8);
  EXPECT_EQ(scientist->tasks, nullptr);
  Tick();
  ASSERT_NE(scientist->tasks, nullptr);
  EXPECT_EQ(scientist->tasks->code, 'l');
  EXPECT_EQ(scientist->tasks->target.get(), heavy);
  EXPECT_EQ(scientist->mc_commands, repair);
  EXPECT_EQ(heavy->mc_commands, repair);  // patients of the list are taken too
  EXPECT_NE(Events().find("[51," + std::to_string(repair) + "," + std::to_string(scientist->cislo) + "]"),
            std::string::npos)
      << Events();
}

TEST_F(DefendRepairTest, AnEngineerBecomesAScientistInTheLaboratoryFirst) {
  TQMHuman* engineer = Person(2, 1, 2, 2);
  TQMBuilding* lab = Building(rules_test::kLab, 1, 10, 2);
  TQMHuman* patient = Person(1, 1, 4, 4);
  patient->health = 300;
  McRepairCreate(5, IntList({engineer->cislo, lab->cislo}), IntList({patient->cislo}), IntList({}));
  Tick(9);
  ASSERT_NE(engineer->tasks, nullptr);
  EXPECT_EQ(engineer->tasks->code, 'e');
  EXPECT_EQ(engineer->tasks->target.get(), lab);
  ASSERT_NE(engineer->tasks->next, nullptr);
  EXPECT_EQ(engineer->tasks->next->code, '!');
  EXPECT_EQ(engineer->tasks->next->param1, kClassScientist);
}

TEST_F(DefendRepairTest, PatientsAreLeftAloneWhereItIsUnsafeOrOutsideTheirArea) {
  const struct {
    const char* what;
    duza::TDuzaVar options;
    int32_t hit_ago;
    bool treated;
  } cases[] = {
      {"hit lately", IntList({}), 100, false},
      {"hit lately, own hits ignored", Lists({{kRepairSafety, 6}}), 100, true},
      {"hit long ago", IntList({}), 400, true},
      {"area only without people area", IntList({kRepairAreaOnly}), 400, false},
  };
  for (const auto& c : cases) {
    SetUp();
    TQMHuman* scientist = Person(4, 1, 2, 2);
    TQMHuman* patient = Person(1, 1, 4, 4, 1);
    patient->health = 100;  // cannot act
    patient->hit_tick = session::SessionValues.current_tick - c.hit_ago;
    McRepairCreate(5, IntList({scientist->cislo}), IntList({patient->cislo}), c.options);
    Tick(9);
    EXPECT_EQ(scientist->tasks != nullptr, c.treated) << c.what;
    TearDown();
  }
  SetUp();
}

// A vehicle parked inside a recycling factory is held off the grid: on the
// patients list it is no patient. The extra patients list takes it all the same.
TEST_F(DefendRepairTest, AVehicleHeldInARecyclingFactoryIsOnlyAnExtraPatient) {
  const struct {
    const char* what;
    bool held, extra;
    bool repaired;
  } cases[] = {{"standing", false, false, true}, {"held", true, false, false}, {"held, an extra patient", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    TQMHuman* mechanic = Person(kClassMechanic, 1, 2, 2);
    TQMVehicle* v = Vehicle(kManualControl, rules_test::kCannon, 1, 6, 6);
    v->health = 400;
    if (c.held) v->activity = act_drop_into;
    const int32_t repair = McRepairCreate(5, IntList({mechanic->cislo}), IntList({}), IntList({}));
    ASSERT_TRUE(McAddUnit(McSlotOf(repair), v->cislo, c.extra ? 2 : 1));
    Tick(9);
    const bool repairs = mechanic->tasks != nullptr && mechanic->tasks->code == 'r' && mechanic->tasks->target.get() == v;
    EXPECT_EQ(repairs, c.repaired);
  }
}

TEST_F(DefendRepairTest, RepairOptionsAndBadOnes) {
  // Good ones are stored; an unknown key, a bare number other than area only and
  // a key without its value are skipped with a warning.
  const int32_t repair = McRepairCreate(
      1, IntList({}), IntList({}),
      ListOf({IntList({kRepairPeopleArea, 4}), IntList({kRepairVehicleLimit, 700}), IntList({kRepairSafety, 2}),
              duza::TDuzaVar::Int(kRepairAreaOnly), IntList({kRepairCaptureBuildingsArea, 3}), IntList({99, 1}),
              duza::TDuzaVar::Int(5), IntList({kRepairPeopleLimit})}));
  const TMcRepair& r = *McSlot(McSlotOf(repair)).repair;
  EXPECT_EQ(r.people_area, 4);
  EXPECT_EQ(r.vehicle_limit, 700);
  EXPECT_EQ(r.safety, 2);
  EXPECT_EQ(r.area_only, 1);
  EXPECT_EQ(r.capture_buildings_area, 3);
  EXPECT_EQ(r.people_limit, 600);
  EXPECT_EQ(r.building_limit, 1000);
  const int32_t second = McRepairCreate(1, IntList({}), IntList({}),
                                        ListOf({duza::TDuzaVar::Int(kRepairAreaOnly), IntList({-kRepairAreaOnly})}));
  EXPECT_EQ(McSlot(McSlotOf(second)).repair->area_only, 0);
}

TEST_F(DefendRepairTest, DefendAndRepairAreSavedAndReadBack) {
  SetMutual(1, 3, 2);
  TQMHuman* soldier = Armed(Person(1, 1, 3, 3));
  Tank(3, 9, 3, 18, 14);
  TQMHuman* scientist = Person(4, 1, 2, 8);
  TQMHuman* patient = Person(1, 1, 4, 8);
  patient->health = 300;
  const int32_t registry = GuardRegistry(9, 3);
  McDefendCreate(5, registry, IntList({soldier->cislo}),
                 ListOf({Lists({{kDefendAdvantage, 300}}), KeyAndList(kOptRetreatAreaPeople, {1, 12, 2}),
                         duza::TDuzaVar::Int(-kDefendChangeToMechanics)}));
  McRepairCreate(4, IntList({scientist->cislo}), IntList({patient->cislo}),
                 ListOf({Lists({{kRepairVehicleArea, 2}, {kRepairBuildingLimit, 800}}),
                         duza::TDuzaVar::Int(kRepairAreaOnly)}));
  Tick(9);
  const std::string text = MacroSectionText();
  EXPECT_NE(text.find("ENOUGH"), std::string::npos);
  EXPECT_NE(text.find("ONLY_IMPORTANT"), std::string::npos);
  ReadMacroSection(text);
  EXPECT_EQ(MacroSectionText(), text);
  // Both go on working after the load.
  Tick(35);
  EXPECT_EQ(MacroSectionText().find("REGID"), text.find("REGID"));
}

TEST_F(DefendRepairTest, DamagedSavedRecordsAreRefusedWithTheirLine) {
  TQMHuman* scientist = Person(4, 1, 2, 8);
  McRepairCreate(4, IntList({scientist->cislo}), IntList({}), IntList({}));
  const std::string text = MacroSectionText();
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"UNITS 0", "UNITS 7"}, {"AREA 2", "AREA 9"}, {"LIMITS 3", "LIMITS 4"}};
  for (const auto& c : cases) {
    std::string bad = text;
    const size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << "\n" << text;
    bad.replace(at, std::string(c.from).size(), c.to);
    EXPECT_THROW(ReadMacroSection(bad), std::exception) << c.to;
  }
}

}  // namespace
}  // namespace macros_test
