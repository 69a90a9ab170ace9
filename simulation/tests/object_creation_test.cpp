// Creating objects and the creation checks.
#include "simulation/object_creation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "simulation/creation_checks.h"
#include "session/synchronised/session_values.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/definitions/definitions.h"
#include "foundation/game_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "map/model/map_grid.h"

using namespace simulation;

namespace {

// The class adds nothing of its own. It gives these tests a suite name and access to the inherited
// helpers, such as Person, Crate, Building and Grid, which put objects into the shared world
// state.
class ObjectCreation : public world_test::WorldFixture {};

TEST_F(ObjectCreation, NewRecordsStartWithTheirStartValues) {
  TQMHuman* p = Person(10, 10);
  // A fatal check, because the lines below dereference p. The first object made in the world
  // receives number 1, and object_by_number then returns that same record, not a copy.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cislo, 1);
  EXPECT_EQ(object_by_number(1), p);
  EXPECT_EQ(p->state, 4);
  EXPECT_EQ(p->step_dir, 6);
  EXPECT_EQ(p->path_a, -1);
  EXPECT_EQ(p->hit_side, -1);
  EXPECT_EQ(p->unsuitable[3], -1);
  EXPECT_EQ(p->footprint, 1);
  EXPECT_TRUE(RulesLocal.object_list_changed);
  // A taken number creates nothing.
  thumancreate r;
  // Number 1 is already held by p, so the request must be turned down with a null result and the
  // existing record must stay as it is.
  r.head.number = 1;
  EXPECT_EQ(create_human(r, false), nullptr);
  // A negative number goes to the arrival list.
  PQMUnit crate = Crate(12, 12);
  EXPECT_EQ(WorldState.ArrivalList.front(), crate);
  EXPECT_EQ(crate->arrival_tick, -1);
  // Being on the arrival list does not keep the crate off the map: it still occupies its hex. Code
  // that looks for objects through the table alone would miss it.
  EXPECT_EQ(hex_occupant(12, 12), crate);
}

TEST_F(ObjectCreation, PeopleTakeAggressivitySkillsAndFootprint) {
  thumancreate r;
  // The head is filled by position: number, placed flag, identifier, x, y, direction and so on,
  // with health last. Number 0 asks for the next free number, and false leaves the person off the
  // map, so the repeated creations at 5,5 do not get in each other's way.
  r.head = {0, false, "", 5, 5, 0, 1, 1, 1000};
  // Too high a value is cut to the limit instead of being refused: 70 becomes 50.
  r.aggressivity = 70;
  EXPECT_EQ(create_human(r, false)->aggressivity, 50);
  for (int i = 0; i < 20; ++i) {
    // -99 is not simply cut to the lower limit; the result may lie anywhere from -50 to 49, hence
    // twenty tries. The value is set on each pass because create_human takes the request by
    // reference and can change its fields.
    r.aggressivity = -99;
    const int32_t a = create_human(r, false)->aggressivity;
    EXPECT_GE(a, -50);
    EXPECT_LE(a, 49);
  }
  r.aggressivity = 0;
  // The base skill and the given value are added: 8 + 5 = 13. Without skills_above_10 the sum is
  // cut to 10; with it the full 13 is stored.
  r.base_skill[1] = 8;
  r.skill_value[1] = 5;
  EXPECT_EQ(create_human(r, false)->skill[1], 10);
  r.skills_above_10 = true;
  EXPECT_EQ(create_human(r, false)->skill[1], 13);
  r.class_ = 14;
  // Class 14 takes footprint 2, where the person in the first test has footprint 1.
  EXPECT_EQ(create_human(r, false)->footprint, 2);
  r.class_ = 12;  // class type 6: always voice 255
  EXPECT_EQ(create_human(r, false)->voice, 255);
  r.class_ = 0;  // outside the class table
  EXPECT_EQ(create_human(r, false), nullptr);
}

TEST_F(ObjectCreation, PeopleDeriveLevelsOrExperienceAndCatchUpOnMissions) {
  thumancreate r;
  r.head = {0, false, "", 5, 5, 0, 1, 1, 1000};
  // Given experience: the levels follow from it (the level table's step for 3 is 7000).
  r.explicit_experience = true;
  // Experience is stored at 30 times the level table's figure, so 7000 * 30 = 210000 is exactly
  // the lower bound of level 3. The value must come back unchanged and the level must be 3, not 2.
  // Slot 0 stays at 0, and the skills counted further down run from 1 to 4.
  r.skill_value = {0, 7000 * 30, 0, 0, 0};
  TQMHuman* veteran = create_human(r, false);
  EXPECT_EQ(veteran->experience[1], 7000 * 30);
  EXPECT_EQ(veteran->skill[1], 3);
  // Given levels: the experience lies within the level's step (3000 up to 7000).
  r.explicit_experience = false;
  // With explicit_experience off the same field means a level, so this 2 is level 2. The
  // experience then has to fall from 90000 up to, but not including, 210000; at 210000 it would
  // already belong to level 3.
  r.skill_value = {0, 2, 0, 0, 0};
  TQMHuman* recruit = create_human(r, false);
  EXPECT_EQ(recruit->skill[1], 2);
  EXPECT_GE(recruit->experience[1], 3000 * 30);
  EXPECT_LT(recruit->experience[1], 7000 * 30);
  // In mission 5 a person last seen in mission 2 gains the bonuses of 3 and 4 and is of mission 5.
  foundation::GameTables.mission_number = 5;
  r.last_mission = 2;
  TQMHuman* returning = create_human(r, false);
  // This has to be set again: create_human resets last_mission in the request to 0, as checked
  // below. Between missions 4 and 5 no mission was missed, so this person earns no bonus and
  // serves as the baseline.
  r.last_mission = 4;
  TQMHuman* recent = create_human(r, false);
  // The mission number is global, so it goes back to 0 as soon as both people exist. The checks
  // below read only what the records and the request already hold.
  foundation::GameTables.mission_number = 0;
  EXPECT_EQ(returning->last_mission, 5);
  EXPECT_EQ(r.last_mission, 0);
  int32_t gained = 0, recent_gained = 0;
  for (size_t i = 1; i <= 4; ++i) {
    gained += returning->experience[i];
    recent_gained += recent->experience[i];
  }
  // The sums are compared instead of single skills, so the check does not depend on how the
  // bonuses of missions 3 and 4 are spread over the four skills.
  EXPECT_GT(gained, recent_gained);
}

TEST_F(ObjectCreation, VehiclesTakeFuelChassisAndTurret) {
  tvehiclecreate r;
  r.head = {0, false, "", 5, 5, 2, 1, 1, 1000};
  r.chassis = 1;
  r.engine = 2;
  r.control = 1;
  r.weapon = 4;
  // A negative fuel is the exact amount with its sign dropped: -500 gives 500. A positive one is
  // multiplied by 100: 50 gives 5000.
  r.fuel = -500;
  EXPECT_EQ(create_vehicle(r)->fuel, 500);
  r.fuel = 50;
  TQMVehicle* v = create_vehicle(r);
  EXPECT_EQ(v->fuel, 5000);
  // One heading equals six turret steps, so heading 2 gives 2 * 6 = 12.
  EXPECT_EQ(v->turret_dir, 12);  // a free turret starts along the heading
  r.engine = 3;
  // Engine 3 ignores the requested 50 and starts with a fuel of 1.
  EXPECT_EQ(create_vehicle(r)->fuel, 1);
  r.chassis = 15;
  // Chassis 15 is accepted but stored as 31, so a caller cannot rely on finding the requested
  // chassis in the record.
  EXPECT_EQ(create_vehicle(r)->chassis, 31);
  r.chassis = 0;
  EXPECT_EQ(create_vehicle(r), nullptr);
  // Parts outside their tables create nothing.
  for (const auto& spoil : std::vector<std::function<void(tvehiclecreate&)>>{
           [](tvehiclecreate& q) { q.chassis = 32; }, [](tvehiclecreate& q) { q.engine = 4; },
           [](tvehiclecreate& q) { q.control = 5; }, [](tvehiclecreate& q) { q.weapon = 21; }}) {
    tvehiclecreate q = r;
    // The copied request has chassis 0, which is refused by itself. Setting 1 makes it valid
    // again, so that the one spoiled part is the sole reason for the refusal.
    q.chassis = 1;
    spoil(q);
    const int32_t count = WorldState.ObjectTableCount;
    EXPECT_EQ(create_vehicle(q), nullptr);
    // The refusal must come before a number is handed out; otherwise each failed request would
    // leave a hole in the object table.
    EXPECT_EQ(WorldState.ObjectTableCount, count);
  }
}

TEST_F(ObjectCreation, BuildingsTakeTheirTurnedShapeAndClearTheSite) {
  // The crate stands where the building will go, to show that create_building clears the site by
  // itself.
  PQMUnit crate = Crate(15, 12);
  TQMBuilding* b = Building(15, 12, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->tvar, rotate_shape(Definitions.def_buildings.types[1].shape, 1));
  EXPECT_EQ(b->ring.count(), 12);
  EXPECT_EQ(b->module1, 2);  // the nation's KIND 9 building
  // A building's turret starts at six steps per heading plus 18: heading 1 gives 6 + 18 = 24.
  EXPECT_EQ(b->turret_dir, 24);
  EXPECT_EQ(hex_occupant(15, 12), b);
  // The building destroyed the crate and took it off the arrival list. From here on the pointer
  // must not be dereferenced.
  EXPECT_TRUE(WorldState.ArrivalList.empty()) << "the crate on the site was destroyed";
  (void)crate;
  tbuildingcreate r;
  r.type = 3;
  // An undefined building type throws, unlike an unknown class or chassis, which returns null. The
  // exception is caught by hand because its text is compared as well; FAIL ends the test if
  // nothing is thrown.
  try {
    create_building(r);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Building definition error: druh=3");
  }
}

// A chassis 25 vehicle is a behemoth here: it comes with its nine unplaced
// parts, each at its place turned to the behemoth's heading.
TEST_F(ObjectCreation, ABehemothComesWithItsNineParts) {
  Definitions.def_vehicles.chassis[25].vehicle_type = 2;
  // The behemoth carries weapon 59 and its parts 56 to 58, while elsewhere in these tests 21 is
  // already an unknown weapon. The limit is raised to make room for them.
  Definitions.def_max_weapons = 61;
  TQMVehicle* v = create_chassis25_vehicle(15, 12, 1, 2);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(hex_occupant(15, 12), v);
  EXPECT_EQ(v->nation, 3);
  EXPECT_EQ(v->weapon, 59);
  EXPECT_EQ(v->turret_dir, 6);
  struct Part {
    // The last two values of specs are the offset before turning, and x, y is the result. For part
    // 1 the offset (1, -1) turns into (1 - -1, 1) = (2, 1), and from 15,12 that gives 17,13.
    int32_t weapon, x, y;
    std::array<int8_t, 3> specs;
  };
  // Heading 1 turns (b, d) into (b - d, b).
  const Part expected[10] = {{},
                             {56, 17, 13, {4, 1, -1}},
                             {56, 14, 13, {14, 1, 2}},
                             {56, 13, 11, {22, -1, 1}},
                             {56, 16, 11, {32, -1, -2}},
                             {57, 16, 14, {8, 2, 1}},
                             {57, 14, 10, {26, -2, -1}},
                             {58, 15, 12, {0, 0, 0}},
                             {58, 15, 12, {12, 0, 0}},
                             {58, 15, 12, {24, 0, 0}}};
  // Parts use slots 1 to 9, so the expected table has an empty entry 0 to keep the indices equal.
  for (size_t i = 1; i <= 9; ++i) {
    auto* part = static_cast<TQMVehicle*>(v->parts[i].get());
    ASSERT_NE(part, nullptr) << i;
    EXPECT_EQ(part->chassis, 26) << i;
    EXPECT_EQ(part->weapon, expected[i].weapon) << i;
    EXPECT_EQ(part->x, expected[i].x) << i;
    EXPECT_EQ(part->y, expected[i].y) << i;
    EXPECT_EQ(part->specs_values, expected[i].specs) << i;
    // Slot 1 has two meanings: in the behemoth it holds the first part, in a part it points back
    // to the behemoth.
    EXPECT_EQ(part->parts[1].get(), v) << i;
    EXPECT_EQ(part->side, 2) << i;
    EXPECT_EQ(part->dir, 1) << i;
    EXPECT_EQ(part->weapon_dest_dir, 6) << i;
    // The parts have coordinates but stay off the grid. Three of them share 15,12 with the
    // behemoth, which could not remain the occupant of that hex if they were placed.
    EXPECT_EQ(part->placed, 0) << i;
    EXPECT_EQ(part->grid_count, 0) << i;
  }
  // While a saved game loads the parts come from the save, not from here.
  session::SessionValues.loading_flag = true;
  tvehiclecreate r;
  r.head = {0, false, "", 5, 5, 0, 1, 3, 1000};
  r.chassis = 25;
  const int32_t count = WorldState.ObjectTableCount;
  TQMVehicle* loaded = create_vehicle(r);
  ASSERT_NE(loaded, nullptr);
  // The count grows by exactly one: the vehicle itself. Parts made here as well would exist twice
  // once the saved ones arrive.
  EXPECT_EQ(WorldState.ObjectTableCount, count + 1);
  EXPECT_EQ(loaded->parts[1].get(), nullptr);
}

TEST_F(ObjectCreation, AChassis25VehicleIsRefusedWhereTheCheckRefuses) {
  Building(15, 12);
  const int32_t count = WorldState.ObjectTableCount;
  // The text is cleared first, so that the message compared below can only come from this call.
  RulesState.CreationError.clear();
  EXPECT_EQ(create_chassis25_vehicle(15, 12, 0, 1), nullptr);
  EXPECT_EQ(RulesState.CreationError, "Cannot create on another object!");
  EXPECT_EQ(WorldState.ObjectTableCount, count);
  // A combined chassis 25 on a free hex: the vehicle type supplies no parts.
  TQMVehicle* v = create_chassis25_vehicle(5, 5, 3, 4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->chassis, 25);
  EXPECT_EQ(v->side, 4);
  EXPECT_EQ(v->dir, 3);
  // Without the behemoth's vehicle type the weapon stays 0 instead of 59. The arguments are x, y,
  // heading and side, in that order.
  EXPECT_EQ(v->weapon, 0);
  EXPECT_EQ(hex_occupant(5, 5), v);
}

TEST_F(ObjectCreation, APreviewBuildingStaysOutsideTheWorld) {
  tbuildingcreate r;
  r.head = {5, true, "", 15, 12, 2, 1, 1, 700};
  r.type = 1;
  r.base = -1;
  const int32_t count = WorldState.ObjectTableCount;
  // A snapshot of the whole grid, taken before the call, to show that not a single cell changes
  // although the request says placed.
  const auto grid = Grid();
  TQMBuilding* b = new_preview_building(r);
  ASSERT_NE(b, nullptr);
  // The requested number 5 is dropped, so a preview cannot take a number away from a real object.
  EXPECT_EQ(b->cislo, 0);
  EXPECT_EQ(object_by_number(5), nullptr);
  EXPECT_EQ(WorldState.ObjectTableCount, count);
  EXPECT_TRUE(WorldState.ArrivalList.empty());
  EXPECT_TRUE(Grid() == grid) << "the grid is untouched";
  EXPECT_EQ(b->kind, kKindBuilding);
  EXPECT_EQ(b->druh, 1);
  EXPECT_EQ(b->health, 700);
  // A base of -1 in the request is stored as 0. The turret again follows six steps per heading
  // plus 18: 2 * 6 + 18 = 30.
  EXPECT_EQ(b->base, 0);
  EXPECT_EQ(b->turret_dir, 30);
  EXPECT_EQ(b->module1, 2);
  EXPECT_EQ(b->state, 4);
  EXPECT_EQ(b->path_a, -1);
  // The shape, entrances and ring stay empty, so code that walks a building's hexes finds none for
  // a preview.
  EXPECT_TRUE(b->tvar.empty());
  EXPECT_TRUE(b->entrances.empty());
  EXPECT_TRUE(b->ring.empty());
  // Neither the table nor the arrival list holds the record, so the caller owns it and has to free
  // it here.
  free_object_record(b);
  r.type = 3;
  try {
    new_preview_building(r);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Building definition error: druh=3");
  }
}

TEST_F(ObjectCreation, BattleFlagsKeepTheirNumbersWithoutGaps) {
  EXPECT_EQ(add_battle_flag(1, 4, 5), 1);
  EXPECT_EQ(add_battle_flag(2, 6, 7), 2);
  EXPECT_EQ(add_battle_flag(3, 8, 9), 3);
  EXPECT_EQ(WorldState.BattleFlags[2].side, 2);
  EXPECT_EQ(WorldState.BattleFlags[2].x, 6);
  EXPECT_EQ(WorldState.BattleFlags[2].y, 7);
  EXPECT_EQ(WorldState.BattleFlags[2].options, (std::array<int16_t, 5>{56, 71, 100, 17, 100}));
  WorldState.BattleFlags[3].state = 5;
  init_battle_flag(3);
  EXPECT_EQ(WorldState.BattleFlags[3].state, 0);
  // The flag behind the removed one moves down: slot 2 now holds the flag with identifier 3, and
  // slot 3 is emptied. From then on slot and identifier differ.
  remove_battle_flag(2);
  EXPECT_EQ(WorldState.BattleFlagCount, 2);
  EXPECT_EQ(WorldState.BattleFlags[2].ident, 3);
  EXPECT_EQ(WorldState.BattleFlags[2].side, 3);
  EXPECT_EQ(WorldState.BattleFlags[3].ident, 0);
  // Identifiers only grow, also after a removal.
  EXPECT_EQ(add_battle_flag(4, 1, 1), 4);
  EXPECT_EQ(WorldState.BattleFlagCount, 3);
  remove_battle_flag(0);
  // The argument is a slot, not an identifier. Identifier 4 exists at this point, in slot 3, yet
  // slot 4 lies beyond the count of 3, so nothing is removed. Slot 0 is ignored in the same way.
  remove_battle_flag(4);
  EXPECT_EQ(WorldState.BattleFlagCount, 3);
  // A full table takes no more.
  while (WorldState.BattleFlagCount < kMaxBattleFlags) add_battle_flag(0, 2, 2);
  // 0 reports a full table, which is unambiguous because identifiers start at 1.
  EXPECT_EQ(add_battle_flag(0, 2, 2), 0);
  EXPECT_EQ(WorldState.BattleFlagCount, kMaxBattleFlags);
}

// Each refusal with its message; the fixture's map is 30 x 24 with the tree
// types and chassis of world_fixture.h.
TEST_F(ObjectCreation, ChecksRefuseWithTheirMessages) {
  TQMHuman* soldier = Person(10, 10);
  // The first case below asks for "HERO", so the match shows that identifiers are compared without
  // regard to case.
  soldier->ident = "Hero";
  TQMVehicle* driven = Vehicle(14, 10, 1);
  // The driver makes the vehicle at 14,10 full for another person. The link alone is enough; the
  // person still stands at 20,20.
  driven->driver = Person(20, 20);
  TQMVehicle* mastodont = Vehicle(14, 14, 1);
  mastodont->control = 4;
  Building(20, 6);
  Tree(12, 16);
  map::Hex(25, 12).ground_kind = 4;
  map::Hex(25, 16).slope = 3 << 3;

  struct Case {
    const char* message;
    std::function<bool()> check;
  };
  const auto human = [](int32_t x, int32_t y, uint8_t class_ = 1, const char* ident = "") {
    thumancreate r;
    r.head = {0, true, ident, x, y, 0, 1, 1, 1000};
    r.class_ = class_;
    return can_create_human(r);
  };
  const auto vehicle = [](int32_t x, int32_t y, int32_t control = 1, int32_t chassis = 1, int32_t weapon = 4) {
    tvehiclecreate r;
    r.head = {0, true, "", x, y, 0, 1, 1, 1000};
    r.chassis = chassis;
    r.engine = 1;
    r.control = control;
    r.weapon = weapon;
    return can_create_vehicle(r);
  };
  const auto building = [](int32_t x, int32_t y, int32_t type = 1) {
    tbuildingcreate r;
    r.head = {0, true, "", x, y, 0, 1, 1, 1000};
    r.type = type;
    int32_t code = 0;
    return can_create_building(r, true, code, false);
  };
  const auto crate = [](int32_t x, int32_t y) {
    tcratecreate r;
    r.head = {0, true, "", x, y, 0, 0, 0, 200};
    return can_create_crates(r);
  };
  const auto env = [](int32_t x, int32_t y, uint8_t type, uint16_t highest = 0) {
    tenvcreate r;
    r.x = x;
    r.y = y;
    r.type = type;
    r.variant = 1;
    r.highest_variant = highest;
    return can_create_enviroment(r);
  };
  Definitions.def_enviroments.types[2].count = 1;  // known but not declared
  // Each request is meant to fail for one reason. The vehicles at 11,10 stand next to the soldier
  // at 10,10, who would become their driver; controls 2 and 4 do not accept him. The one at 15,10
  // is too close to the vehicle at 14,10.
  const Case cases[] = {
      {"Identifier 'HERO' already used", [&] { return human(5, 5, 1, "HERO"); }},
      {"Unknown class!", [&] { return human(5, 5, 22); }},
      {"Coordinates out of map!", [&] { return human(-5, 5); }},
      {"Cannot create on another object!", [&] { return human(20, 6); }},
      {"Cannot enter this vehicle!", [&] { return human(14, 10); }},
      {"Only desert warrior can ride mastodont!", [&] { return human(14, 14); }},
      {"Coordinates out of map!", [&] { return crate(0, 0); }},
      {"Cannot create here!", [&] { return crate(10, 10); }},
      {"Unknown chassis!", [&] { return vehicle(5, 5, 1, 32); }},
      {"Unknown weapon!", [&] { return vehicle(5, 5, 1, 1, 21); }},
      {"Unknown control!", [&] { return vehicle(5, 5, 5); }},
      {"Vehicle out of map!", [&] { return vehicle(map::MapModel.CurrentMap->first_column[2], 2); }},
      {"This vehicle cannot be driven by human", [&] { return vehicle(11, 10, 2); }},
      {"This animal can be rided only by Desert Warrior", [&] { return vehicle(11, 10, 4); }},
      {"Cannot create on another object!", [&] { return vehicle(15, 10); }},
      {"Unknown building type!", [&] { return building(5, 5, 3); }},
      {"Cannot build on map border", [&] { return building(map::MapModel.CurrentMap->first_column[1], 1); }},
      {"Cannot build on another unit", [&] { return building(14, 14); }},
      {"Cannot build on environment", [&] { return building(12, 16); }},
      {"Cannot build on water", [&] { return building(25, 12); }},
      {"Cannot build on this terrain", [&] { return building(25, 16); }},
      {"Coordinates out of map!", [&] { return env(-1, 0, 1); }},
      {"No object of this number!", [&] { return env(5, 5, 101); }},
      {"No object of this number!", [&] { return env(5, 5, 1, 3); }},
      {"This set of elements is not defined!", [&] { return env(5, 5, 2); }},
      {"Cannot create on another enviroment element!", [&] { return env(12, 16, 1); }},
      {"Cannot create on a unit!", [&] { return env(10, 10, 1); }},
  };
  for (const Case& c : cases) {
    RulesState.CreationError.clear();
    EXPECT_FALSE(c.check()) << c.message;
    EXPECT_EQ(RulesState.CreationError, c.message);
  }
  // A saved game that loads puts a vehicle back beside another one, but never
  // onto it.
  session::SessionValues.loading_flag = true;
  EXPECT_TRUE(vehicle(15, 10)) << RulesState.CreationError;
  EXPECT_FALSE(vehicle(14, 14));
  EXPECT_EQ(RulesState.CreationError, "Cannot create on another object!");
  session::SessionValues.loading_flag = false;
  // The entrance test: a closed entrance hex refuses the site.
  map::Hex(8, 8).passability = 10;
  EXPECT_FALSE(building(8, 6));
  EXPECT_EQ(RulesState.CreationError, "Entrance cannot be on blocking hex");
  // Successes clear the text.
  EXPECT_TRUE(human(5, 5));
  EXPECT_TRUE(RulesState.CreationError.empty());
  EXPECT_TRUE(crate(5, 5));
  EXPECT_TRUE(vehicle(10, 14));
  EXPECT_TRUE(building(20, 16));
  EXPECT_TRUE(env(5, 5, 1));
}

TEST_F(ObjectCreation, ChecksCompleteTheRequest) {
  TQMVehicle* empty = Vehicle(14, 10, 1);
  thumancreate h;
  h.head = {0, true, "", 14, 10, 0, 1, 1, 1000};
  h.class_ = 1;
  ASSERT_TRUE(can_create_human(h));
  // The check writes into the request: it finds the empty vehicle on the hex and stores it as the
  // target. Creation must therefore receive the same request that was checked. It then links
  // driver and vehicle in both directions.
  EXPECT_EQ(h.target_vehicle, empty);
  TQMHuman* driver = create_human(h, false);
  EXPECT_EQ(empty->driver.get(), driver);
  EXPECT_EQ(driver->inside.get(), empty);
  // An unplaced request loses CRAWL unless a saved game is loading.
  h.head.placed = false;
  h.crawl = true;
  ASSERT_TRUE(can_create_human(h));
  EXPECT_FALSE(h.crawl);
  // A person next to a new one-hex vehicle becomes its driver.
  TQMHuman* walker = Person(5, 6);
  tvehiclecreate v;
  v.head = {0, true, "", 5, 5, 0, 1, 1, 1000};
  v.chassis = 1;
  v.control = 1;
  ASSERT_TRUE(can_create_vehicle(v));
  EXPECT_EQ(v.driver, walker);
  // A building site with a movable unit of an allied side: no, but the site is good.
  foundation::GameTables.AttitudeTable[1][1] = 1;
  tbuildingcreate b;
  b.head = {0, true, "", 20, 12, 0, 1, 1, 1000};
  b.type = 1;
  Person(20, 12)->state = 1;
  int32_t code = 0;
  // A false result does not by itself mean a bad site. Callers that can move the unit away have to
  // look at site_ok too.
  EXPECT_FALSE(can_create_building(b, false, code, false));
  EXPECT_TRUE(b.site_ok);
  EXPECT_TRUE(b.has_shape);
  foundation::GameTables.AttitudeTable[1][1] = 0;
}

}  // namespace
