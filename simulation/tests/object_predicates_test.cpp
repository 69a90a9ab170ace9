// The rules of the world as predicates, on objects built from the demo
// definitions standing on a small map.
#include "simulation/object_predicates.h"

#include <algorithm>

#include "foundation/errors.h"
#include "simulation/objects/hex_geometry.h"
#include "rules_fixture.h"
#include "simulation/definitions/definitions.h"
#include "foundation/game_tables.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "session/synchronised/session_values.h"

using namespace simulation;

namespace {

// Adds no members to RulesFixture. It only gives the TEST_F cases below their own suite name, and
// GoogleTest builds a new fixture object for each of them.
class Predicates : public rules_test::RulesFixture {};
using namespace rules_test;

TEST_F(Predicates, AVehicleActsOnlyAboveTheRedLineWithAnAbleDriver) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 5, 5);
  EXPECT_FALSE(can_act(v));  // no driver
  TQMHuman* driver = Person(1, 1, 6, 5);
  PutInside(driver, v);
  // The red line lies between 250 and 251 for both health values. Each row keeps one of the two at
  // 1000, so a failure tells whether the vehicle's or the driver's limit moved.
  const struct {
    int32_t vehicle_health, driver_health;
    bool acts;
  } cases[] = {{250, 1000, false}, {251, 1000, true}, {1000, 250, false}, {1000, 251, true}};
  for (const auto& c : cases) {
    v->health = c.vehicle_health;
    driver->health = c.driver_health;
    EXPECT_EQ(can_act(v), c.acts) << c.vehicle_health << " " << c.driver_health;
  }
  // The last row left the vehicle at 1000 and the driver at 251, both above the red line, so the
  // fuel flag alone causes the two refusals here.
  v->out_of_fuel = true;
  EXPECT_FALSE(can_act(v));
  EXPECT_FALSE(is_operational(v));
}

TEST_F(Predicates, AVehicleWithoutDriverActsWhileSomeoneHandlesIt) {
  TQMVehicle* v = Vehicle(1, kCargoBay, 1, 5, 5);
  v->out_of_fuel = true;
  TQMHuman* mechanic = Person(3, 1, 5, 6);
  EXPECT_FALSE(can_act(v));
  EXPECT_TRUE(can_be_pushed(v));
  // Nothing is written to the vehicle itself. The handler has to be found from the person's side,
  // by an activity of 38 together with an action_target that points at this vehicle.
  mechanic->activity = 38;
  mechanic->action_target = v;
  EXPECT_EQ(find_vehicle_handler(v), mechanic);
  EXPECT_TRUE(can_act(v));
  EXPECT_FALSE(can_be_pushed(v));
  mechanic->placed = 0;  // only placed objects handle vehicles
  EXPECT_EQ(find_vehicle_handler(v), nullptr);
  // A vehicle with fuel has no handler at all.
  mechanic->placed = 1;
  v->out_of_fuel = false;
  EXPECT_EQ(find_vehicle_handler(v), nullptr);
}

TEST_F(Predicates, ARemoteVehicleWorksThroughALinkOperator) {
  TQMVehicle* remote = Vehicle(2, kCannon, 1, 2, 2);
  EXPECT_FALSE(remote_link_works(remote));
  EXPECT_FALSE(can_act(remote));
  EXPECT_FALSE(is_operational(remote));
  TQMHuman* op = Person(3, 1, 4, 4);
  // This skill value is the limit for can_link_more further down: with remotecount 0 the operator
  // may take another vehicle, and with remotecount 2 he may not.
  op->skill[3] = 2;
  remote->remote_driver = op;
  EXPECT_FALSE(remote_link_works(remote));  // an operator must sit at a link
  TQMVehicle* link_car = Vehicle(1, 31, 1, 6, 6);  // weapon 31: the remote link
  // Setting remote_driver was not enough. The link starts to work only now, when the operator sits
  // in a vehicle that carries the link weapon, and with it the remote vehicle can act and be
  // commanded.
  PutInside(op, link_car);
  EXPECT_TRUE(is_link_operator(op));
  EXPECT_TRUE(remote_link_works(remote));
  EXPECT_TRUE(can_act(remote));
  EXPECT_TRUE(is_commandable(remote));
  EXPECT_TRUE(can_link_more(op));
  op->remotecount = 2;  // as many links as mechanics skill
  EXPECT_FALSE(can_link_more(op));
  // In a control tower the link needs a base with power (there is no base here).
  TQMBuilding* tower = Building(kTower, 1, 10, 10);
  // The move to the tower is made by writing the pointers directly. The operator still counts as a
  // link operator there, yet the link itself fails, so the two predicates check different things.
  link_car->driver = nullptr;
  op->inside = tower;
  EXPECT_TRUE(is_link_operator(op));
  EXPECT_FALSE(remote_link_works(remote));
  op->class_ = 1;
  op->inside = link_car;
  EXPECT_FALSE(is_link_operator(op));
  EXPECT_TRUE(remote_link_works(Vehicle(3, kCannon, 1, 12, 2)));  // computer control needs no link
}

TEST_F(Predicates, AStunnedPersonNeitherActsNorIsOperational) {
  TQMHuman* p = Person(1, 1, 5, 5);
  // Only a positive stun blocks; zero and negative values count as not stunned. The list ends with
  // -3, so the person is free of stun when the building checks below begin.
  for (const int32_t stun : {1, 0, -3}) {
    p->stun = stun;
    EXPECT_EQ(can_act(p), stun <= 0) << stun;
    EXPECT_EQ(is_operational(p), stun <= 0) << stun;
    EXPECT_EQ(can_attack(p), stun <= 0) << stun;
  }
  // Inside a building a person cannot act but is operational and acts from inside.
  PutInside(p, Building(kDepot, 1, 8, 8));
  EXPECT_FALSE(can_act(p));
  EXPECT_TRUE(is_operational(p));
  EXPECT_TRUE(can_act_from_inside(p));
  p->health = 200;  // badly wounded, and no technology keeps it able
  EXPECT_FALSE(can_act_from_inside(p));
  EXPECT_FALSE(wounded_still_able(p));
}

TEST_F(Predicates, ABuildingSiteNeitherActsNorIsOperational) {
  TQMBuilding* b = Building(kDepot, 1, 5, 5);
  EXPECT_TRUE(can_act(b));
  EXPECT_FALSE(can_act_manned(b));  // a depot has room for people and nobody is in
  PutInside(Person(2, 1, 6, 6), b);
  EXPECT_TRUE(can_act_manned(b));
  // Activity 18 marks the building as a site. The person put inside is still there, so having a
  // crew does not make up for it.
  b->activity = 18;
  EXPECT_FALSE(can_act(b));
  EXPECT_FALSE(is_operational(b));
  EXPECT_TRUE(is_building_site(b));
  EXPECT_TRUE(can_act(Building(kKind37, 1, 9, 9)));
  EXPECT_TRUE(can_act_manned(Building(kKind37, 1, 11, 9)));  // no room for people: no crew needed
}

TEST_F(Predicates, WhoCanAttack) {
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* in_barracks = Person(1, 1, 3, 2);
  // People must be put inside before the case table is built, because one of its rows reads
  // in_barracks->inside at that moment to get the barracks.
  PutInside(in_barracks, Building(kBarracks, 1, 6, 6));
  TQMHuman* in_depot = Person(1, 1, 4, 2);
  PutInside(in_depot, Building(kDepot, 1, 9, 6));
  // Both vehicles have control type 3 and therefore need no driver. They differ in the weapon
  // slot, so the cannon attacks and the cargo bay does not.
  TQMVehicle* cannon = Vehicle(3, kCannon, 1, 2, 9);
  TQMVehicle* hauler = Vehicle(3, kCargoBay, 1, 5, 9);
  TQMBuilding* empty_barracks = Building(kBarracks, 1, 12, 6);
  TQMBuilding* turret = Building(kTurret, 1, 12, 10);
  // The turret is given a weapon so that its refusal in the table comes from the base without
  // power and not from an empty weapon slot.
  turret->turret_weapon = kCannon;
  const struct {
    PQMUnit o;
    bool attacks;
  } cases[] = {{soldier, true},          {in_barracks, true},   {in_depot, false},
               {cannon, true},           {hauler, false},       {empty_barracks, false},
               {in_barracks->inside, true},  // a barracks with someone inside
               {turret, false},          // a turret needs a base with power
               {Crate(1, 15, 3), true},  {Building(kLab, 1, 15, 12), false}};
  for (const auto& c : cases) EXPECT_EQ(can_attack(c.o), c.attacks) << "object " << c.o->cislo;
  // The same soldier could attack in the first row of the table, so what changes the answer is the
  // invisibility set up here.
  soldier->activity = 43;  // an invisible person does not attack
  Task(soldier, 'I')->param1 = 1;
  EXPECT_TRUE(is_invisible(soldier));
  EXPECT_FALSE(can_attack(soldier));
}

// A linear search of the list is the reference for the quicker lookup. Every base from -70 to 300
// must get the same answer from both, so a weapon of that range added to one but not to the other
// fails here. Negative numbers are asked too and must be answered like any unlisted weapon. No
// world is needed, hence a plain TEST.
TEST(NoncombatWeapons, TheLookupAnswersAsTheListDoes) {
  for (int32_t base = -70; base <= 300; ++base) {
    const bool listed = std::find(kNoncombatWeapons.begin(), kNoncombatWeapons.end(), base) != kNoncombatWeapons.end();
    EXPECT_EQ(is_noncombat_weapon(base), listed) << base;
  }
}

TEST_F(Predicates, SideRelations) {
  // Relation 2 makes the sides enemies and relation 1 makes them allies, as the rows for enemy and
  // friend_ show.
  SetMutual(1, 2, 2);
  SetMutual(1, 3, 1);
  TQMHuman* a = Person(1, 1, 2, 2);
  TQMHuman* enemy = Person(1, 2, 3, 2);
  TQMHuman* friend_ = Person(1, 3, 4, 2);
  // Three cannons of the hostile side show what counts as an enemy vehicle: an empty one is
  // neither enemy, ally nor neutral, a driven one is an enemy, and a computer-controlled one is an
  // enemy without any driver.
  TQMVehicle* empty = Vehicle(1, kCannon, 2, 6, 2);
  TQMVehicle* driven = Vehicle(1, kCannon, 2, 8, 2);
  PutInside(Person(1, 2, 9, 9), driven);
  TQMVehicle* computer = Vehicle(3, kCannon, 2, 10, 2);
  // A building of kind 38 counts as an ally although its side is at war with side 1, so the kind
  // is decided before the relation of the sides.
  TQMBuilding* shrine = Building(kKind38, 2, 12, 2);
  TQMHuman* beast = Person(12, 0, 14, 2, 0);
  const struct {
    PQMUnit obj;
    bool enemy, ally, neutral;
  } cases[] = {{enemy, true, false, false},    {friend_, false, true, false}, {empty, false, false, false},
               {driven, true, false, false},   {computer, true, false, false}, {shrine, false, true, false},
               {beast, false, false, true}};
  // Each object is judged once by a unit of side 1 and once by the side number alone. The two ways
  // of asking for an enemy must agree for all of these rows; they part only for the mount below.
  for (const auto& c : cases) {
    EXPECT_EQ(is_enemy(a, c.obj), c.enemy) << c.obj->cislo;
    EXPECT_EQ(is_enemy_of_side(1, c.obj), c.enemy) << c.obj->cislo;
    EXPECT_EQ(is_ally(a, c.obj), c.ally) << c.obj->cislo;
    EXPECT_EQ(is_neutral_to(a, c.obj), c.neutral) << c.obj->cislo;
  }
  // A creature of side 0 that fires at side 1 is its enemy, except for a rider's mount.
  beast->fire_target = a;
  EXPECT_TRUE(is_enemy(a, beast));
  // The asking person belongs to side 2, which the creature does not fire at, so for that side it
  // stays no enemy.
  EXPECT_FALSE(is_enemy(enemy, beast));
  TQMVehicle* mount = Vehicle(4, 0, 1, 16, 2);
  // Chassis 31 is what brings the mount under the exception: its side is fired at, yet is_enemy
  // answers false.
  mount->chassis = 31;
  EXPECT_FALSE(is_enemy(mount, beast));
  // This form receives only a side number and no asking unit, so the exception for mounts cannot
  // apply and the creature is an enemy.
  EXPECT_TRUE(is_enemy_of_side(1, beast));
  // The player's allies.
  foundation::GameTables.PlayerSide = 1;
  EXPECT_TRUE(is_allied_to_player(friend_));
  EXPECT_FALSE(is_allied_to_player(enemy));
  EXPECT_TRUE(is_player_side(a));
  EXPECT_FALSE(is_player_side(enemy));
  // With a player side of 0 the very person refused a few lines above counts as allied, so this
  // value bypasses the relations between sides.
  foundation::GameTables.PlayerSide = 0;
  EXPECT_TRUE(is_allied_to_player(enemy));
}

TEST_F(Predicates, DriversSeatsAndTheBoardingDelay) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 5, 5);
  TQMHuman* mechanic = Person(3, 1, 7, 7);
  TQMHuman* ape = Person(12, 1, 8, 8);
  EXPECT_TRUE(needs_driver(v));
  EXPECT_TRUE(vehicle_accepts_driver(v, mechanic));
  EXPECT_FALSE(vehicle_accepts_driver(v, ape));  // class type 6
  // The limit itself still counts as free. If the current tick were 100 and nvlimit 20, a
  // driver_tick of 120 would leave the seat free and 121 would block it.
  v->driver_tick = session::SessionValues.current_tick + Definitions.game_constants.nvlimit;
  EXPECT_TRUE(driver_seat_free(v));
  v->driver_tick += 1;  // a driver who just left keeps the seat a little while
  EXPECT_FALSE(driver_seat_free(v));
  // Clears the delay, so that the refusals for this vehicle further down come from the occupied
  // seat.
  v->driver_tick = 0;
  // A ridden mount takes only a rider (class 11), and only when it belongs to a side.
  TQMVehicle* mount = Vehicle(4, 0, 1, 10, 5);
  TQMHuman* rider = Person(11, 1, 12, 7);
  EXPECT_TRUE(vehicle_accepts_driver(mount, rider));
  EXPECT_FALSE(vehicle_accepts_driver(mount, mechanic));
  mount->side = 0;
  EXPECT_FALSE(driver_seat_free(mount));
  PutInside(mechanic, v);
  EXPECT_TRUE(has_driver(v));
  EXPECT_FALSE(needs_driver(v));
  // A person of the same class was accepted while the seat was empty, so the driver now inside is
  // the reason for this refusal.
  EXPECT_FALSE(vehicle_accepts_driver(v, Person(3, 1, 14, 7)));
}

TEST_F(Predicates, RolesAgainstAKind37Building) {
  TQMBuilding* special = Building(kKind37, 1, 10, 10);
  TQMBuilding* depot = Building(kDepot, 1, 14, 10);
  // Class 3 alone may repair or build the kind 37 building. For a depot the roles split: classes 2
  // and 16 repair it, while 1, 2, 3 and 16 may build it. Being allowed to construct a building
  // therefore does not imply being allowed to repair it.
  const struct {
    int32_t cls;
    bool repairs_special, builds_special, repairs_depot, builds_depot;
  } cases[] = {{1, false, false, false, true},
               {2, false, false, true, true},
               {3, true, true, false, true},
               {16, false, false, true, true},
               {12, false, false, false, false}};
  int32_t x = 1;
  for (const auto& c : cases) {
    TQMHuman* p = Person(c.cls, 1, x++, 1);
    EXPECT_EQ(can_repair_building(p, special), c.repairs_special) << c.cls;
    EXPECT_EQ(can_construct(p, special), c.builds_special) << c.cls;
    EXPECT_EQ(can_repair_building(p, depot), c.repairs_depot) << c.cls;
    EXPECT_EQ(can_construct(p, depot), c.builds_depot) << c.cls;
    // Health 100 is below the red line and no technology has been researched, so even the classes
    // that passed just above are turned away.
    p->health = 100;  // unable: nobody qualifies
    EXPECT_FALSE(can_repair_building(p, special));
    EXPECT_FALSE(can_construct(p, depot));
  }
}

TEST_F(Predicates, RepairNeeds) {
  TQMBuilding* b = Building(kDepot, 1, 5, 5);
  TQMHuman* engineer = Person(2, 1, 7, 7);
  engineer->skill[2] = 3;
  // The building's level is compared with the engineer's skill[2]. Level 3 against skill 3 leaves
  // nothing to do, while level 2 against skill 3 asks for work even at full health.
  b->level = 3;
  EXPECT_FALSE(building_needs_repair(b, engineer));
  b->level = 2;  // a more skilled engineer can still improve it
  EXPECT_TRUE(building_needs_repair(b, engineer));
  // The building is still at level 2, but a vehicle brings no skill that could raise it, so an
  // undamaged building needs nothing from it.
  EXPECT_FALSE(building_needs_repair(b, Vehicle(3, 0, 1, 9, 9)));
  b->health = 999;
  // Any loss of health is enough, here a single point, and then it does not matter who repairs: a
  // null repairer is accepted.
  EXPECT_TRUE(building_needs_repair(b, nullptr));
  TQMVehicle* v = Vehicle(3, kCannon, 1, 12, 12);
  // Health stays at 500 for both halves. Changing vehicle_type alone moves the object from the
  // repair predicates to the healing ones, so the two groups exclude each other here.
  v->health = 500;
  EXPECT_TRUE(vehicle_needs_repair(v));
  EXPECT_TRUE(is_badly_damaged_machine(v));
  v->vehicle_type = 3;  // a living mount is healed, not repaired
  EXPECT_FALSE(vehicle_needs_repair(v));
  EXPECT_TRUE(can_be_healed(v));
  EXPECT_TRUE(is_badly_hurt_living(v));
}

TEST_F(Predicates, CargoOfPeopleAndVehicles) {
  TQMHuman* porter = Person(2, 1, 2, 2);
  TQMHuman* soldier = Person(1, 1, 3, 2);
  TQMVehicle* hauler = Vehicle(1, kCargoBay, 1, 6, 6);
  EXPECT_TRUE(can_carry(porter));
  EXPECT_FALSE(can_carry(soldier));
  EXPECT_TRUE(can_carry(hauler));
  EXPECT_FALSE(can_carry(Vehicle(1, kCannon, 1, 9, 9)));
  EXPECT_FALSE(can_carry(Vehicle(1, 0, 1, 12, 9)));
  // A person's limit is ten units: 10 is accepted and 11 refused. The soldier fails even with 1,
  // because his class cannot carry at all.
  EXPECT_TRUE(can_take_cargo(porter, 10));
  EXPECT_FALSE(can_take_cargo(porter, 11));
  EXPECT_FALSE(can_take_cargo(soldier, 1));
  porter->cargo_kind = 4;  // the artifact counts only when any cargo is asked for
  EXPECT_FALSE(has_cargo(porter, false));
  EXPECT_TRUE(has_cargo(porter, true));
  EXPECT_FALSE(has_cargo_room(porter));
  EXPECT_FALSE(can_take_cargo(porter, 10));
  EXPECT_TRUE(carries_cargo_type(porter, 4));
  // The cargo bay holds 100 units.
  EXPECT_EQ(cargo_capacity(hauler), 100);
  // The index is the cargo type: 30 units of type 1 and 20 of type 4, the artifact. Together they
  // take 50 of the 100 units, so another 50 fit and 51 do not.
  hauler->cargo = {0, 30, 0, 0, 20};
  // cargo_total is a stored sum. After the array is changed by hand it has to be recounted before
  // a predicate relies on it.
  recount_cargo(hauler);
  EXPECT_EQ(hauler->cargo_total, 50);
  EXPECT_TRUE(can_take_cargo(hauler, 50));
  EXPECT_FALSE(can_take_cargo(hauler, 51));
  EXPECT_TRUE(has_cargo(hauler, false));
  // This is not the same question as can_take_cargo. With half the bay filled it already answers
  // false, although 50 more units would be accepted.
  EXPECT_FALSE(has_cargo_room(hauler));
  EXPECT_TRUE(carries_cargo_type(hauler, 1));
  EXPECT_FALSE(carries_cargo_type(hauler, 2));
  EXPECT_FALSE(carries_cargo_type(hauler, 9));
  hauler->cargo = {0, 0, 0, 0, 20};
  recount_cargo(hauler);
  EXPECT_FALSE(has_cargo(hauler, false));  // only the artifact on board
  EXPECT_TRUE(has_cargo(hauler, true));
}

TEST_F(Predicates, Taming) {
  TQMHuman* scientist = Person(4, 1, 2, 2);
  TQMHuman* rider = Person(11, 1, 4, 2);
  TQMHuman* ape = Person(12, 0, 6, 2, 0);
  TQMHuman* class14 = Person(14, 0, 8, 2, 0);
  TQMVehicle* wild_mount = Vehicle(4, 0, 0, 10, 2);
  wild_mount->chassis = 31;
  // With a null target the question is only whether this person can tame at all. A null tamer, in
  // contrast, is always refused.
  EXPECT_TRUE(can_tame(scientist, nullptr));
  EXPECT_TRUE(can_tame(rider, nullptr));
  EXPECT_FALSE(can_tame(Person(1, 1, 12, 2), nullptr));
  EXPECT_FALSE(can_tame(nullptr, ape));
  EXPECT_FALSE(can_tame(scientist, ape));  // needs the side's technology 1
  EXPECT_TRUE(can_tame(rider, wild_mount));
  EXPECT_TRUE(can_tame(rider, class14));
  EXPECT_FALSE(can_tame(rider, ape));
  // A creature that already has a tamer is refused, even when the one who asks is that same tamer.
  class14->tamer = rider;
  EXPECT_FALSE(can_tame(rider, class14));
  wild_mount->health = 250;
  EXPECT_FALSE(can_tame(rider, wild_mount));
  // Health is restored first, so that the next refusal depends on the side alone and not on the
  // red line at 250.
  wild_mount->health = 1000;
  wild_mount->side = 1;  // its own side's mount is tamed already
  EXPECT_FALSE(can_tame(rider, wild_mount));
}

TEST_F(Predicates, Requalification) {
  TQMBuilding* depot = Building(kDepot, 1, 5, 5);
  TQMBuilding* barracks = Building(kBarracks, 1, 9, 5);
  TQMBuilding* lab = Building(kLab, 1, 13, 5);
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* ape = Person(13, 1, 4, 2);  // class type 6
  // The asked class is passed by reference and may be replaced by the variant for class type 6:
  // the ape asks for 1 and gets 15, or asks for 2 and gets 16. The replacement happens even when
  // the answer is false, so each row checks both the result and the rewritten class.
  const struct {
    TQMHuman* p;
    PQMUnit b;
    int32_t asked;
    bool passes;
    int32_t becomes;
  } cases[] = {
      {soldier, depot, 2, true, 2},       {soldier, barracks, 2, false, 2}, {soldier, barracks, 1, false, 1},
      {soldier, lab, 4, true, 4},         {soldier, depot, 4, false, 4},    {soldier, barracks, 5, false, 5},
      {soldier, barracks, 12, false, 12}, {ape, depot, 3, false, 3},        {ape, depot, 12, true, 12},
      {ape, barracks, 1, false, 15},  // the ape's soldier class needs technology 11
      {ape, depot, 2, false, 16},
  };
  for (const auto& c : cases) {
    // A local copy is needed because can_requalify may write to its argument, and the rows are
    // const.
    int32_t asked = c.asked;
    EXPECT_EQ(can_requalify(c.p, c.b, asked), c.passes) << int(c.p->class_) << " -> " << c.asked;
    EXPECT_EQ(asked, c.becomes) << int(c.p->class_) << " -> " << c.asked;
  }
  int32_t asked = 1;
  EXPECT_FALSE(can_requalify(soldier, soldier, asked));
}

TEST_F(Predicates, TechnologiesOpenRules) {
  TQMBuilding* barracks = Building(kBarracks, 1, 5, 5);  // nation 1
  TQMBuilding* armoury = Building(kArmoury, 1, 9, 5);    // nation 2
  TQMBuilding* depot = Building(kDepot, 1, 13, 5);       // nation 1
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* ape = Person(13, 1, 4, 2);  // class type 6
  const struct {
    TQMHuman* p;
    PQMUnit b;
    int32_t asked, technology;
    bool passes;
    int32_t becomes;
  } cases[] = {
      {soldier, barracks, 5, 12, true, 5}, {soldier, armoury, 5, 12, false, 5},  // class 5 needs nation 1
      {ape, armoury, 1, 11, true, 15},     {ape, barracks, 1, 11, false, 15},    // not in a nation-1 building
      {ape, depot, 2, 2, true, 16},        {ape, armoury, 17, 4, true, 17},
      {ape, barracks, 17, 4, false, 17},
  };
  for (const auto& c : cases) {
    // Without the reset a technology researched for an earlier row would still be known, and the
    // check that the request fails without it would prove nothing.
    reset_tech_states();
    int32_t asked = c.asked;
    EXPECT_FALSE(can_requalify(c.p, c.b, asked)) << c.asked << " without its technology";
    Research(1, c.technology);
    // The first call may have rewritten the value. For the ape asking for 1 it became 15, and the
    // second call would then ask for 15 instead of repeating the request.
    asked = c.asked;
    EXPECT_EQ(can_requalify(c.p, c.b, asked), c.passes) << int(c.p->class_) << " -> " << c.asked;
    EXPECT_EQ(asked, c.becomes) << int(c.p->class_) << " -> " << c.asked;
  }
  // A class-15 person may not ask for the soldier's class again.
  ape->class_ = 15;
  // The reset in the last row wiped technology 11. It is researched again so that the refusal
  // comes from the person's class, since this armoury accepted the same request while the ape was
  // class 13.
  Research(1, 11);
  int32_t asked = 1;
  EXPECT_FALSE(can_requalify(ape, armoury, asked));
}

// The cheap tests wounded_still_able makes inline and the rest out of line give
// the rule at each of its edges; is_able follows it below the red line.
TEST_F(Predicates, WoundedStillAbleAtEachEdgeOfItsRule) {
  Research(1, 5);
  // The rule needs a side that has technology 5, health from 1 to 250, nation 0 or 2, and no
  // positive stun. Side 2 fails because only side 1 did the research. The last row is not covered
  // by the rule at all, yet is_able holds for it, as 251 is above the red line and stun plays no
  // part there.
  const struct {
    int32_t side, health, nation, stun;
    bool able;
  } cases[] = {{1, 100, 2, 0, true},  {1, 100, 0, 0, true},  {0, 100, 2, 0, false}, {1, 0, 2, 0, false},
               {1, -5, 2, 0, false},  {1, 1, 2, 0, true},    {1, 100, 1, 0, false}, {1, 100, 2, 1, false},
               {1, 100, 2, -2, true}, {2, 100, 2, 0, false}, {1, 250, 2, 0, true},  {2, 251, 1, 3, false}};
  int32_t column = 1;
  for (const auto& c : cases) {
    TQMHuman* p = Person(1, c.side, ++column, 3, c.nation);
    p->health = c.health;
    p->stun = c.stun;
    EXPECT_EQ(wounded_still_able(p), c.able) << c.side << " " << c.health << " " << c.nation << " " << c.stun;
    EXPECT_EQ(is_able(p), c.health > 250 || c.able) << c.side << " " << c.health;
  }
  TQMVehicle* v = Vehicle(1, kCannon, 1, 8, 8);
  // The vehicle belongs to the side with the technology and has a health that would pass for a
  // person, so its refusal shows that the rule is for people only.
  v->health = 100;
  EXPECT_FALSE(wounded_still_able(v));
  EXPECT_FALSE(is_able(v));
  EXPECT_FALSE(wounded_still_able(nullptr));
}

TEST_F(Predicates, TechnologiesOfPeople) {
  TQMHuman* wounded = Person(1, 1, 2, 2, 2);
  wounded->health = 100;
  EXPECT_FALSE(can_act(wounded));
  Research(1, 5);
  EXPECT_TRUE(wounded_still_able(wounded));
  EXPECT_TRUE(can_act(wounded));
  wounded->nation = 1;  // the rule holds for nations 0 and 2
  EXPECT_FALSE(can_act(wounded));
  TQMHuman* scientist = Person(4, 1, 4, 2, 2);
  TQMHuman* ape = Person(12, 0, 6, 2, 0);
  // Both abilities are refused before the research and granted after it, with the same people and
  // nothing else changed in between.
  EXPECT_FALSE(can_hack(scientist));
  EXPECT_FALSE(can_tame(scientist, ape));
  Research(1, 33);
  Research(1, 1);
  EXPECT_TRUE(can_hack(scientist));
  EXPECT_TRUE(can_tame(scientist, ape));
  EXPECT_FALSE(can_tame(scientist, Person(1, 0, 8, 2, 0)));  // only class type 6
  TQMHuman* spy = Person(2, 1, 10, 2, 2);
  EXPECT_FALSE(can_place_hidden_camera(spy));
  Research(1, 17);
  EXPECT_TRUE(can_place_hidden_camera(spy));
  // Nation 1 people become invisible with a working module and technology 16.
  TQMHuman* scout = Person(1, 1, 12, 2, 1);
  Research(1, 16);
  EXPECT_FALSE(can_be_invisible(scout));
  // Technology 16 alone was not enough a line earlier. The module flag is kept per side, so it is
  // set for side 1, the scout's own.
  RulesState.SideStatus[1].has_module15 = true;
  EXPECT_TRUE(can_be_invisible(scout));
  EXPECT_FALSE(is_invisible(scout));
  // Being able to hide and being hidden are separate: the scout had the ability already, but only
  // activity 43 makes him invisible.
  scout->activity = 43;
  EXPECT_TRUE(is_invisible(scout));
}

TEST_F(Predicates, LeavingABuilding) {
  TQMBuilding* b = Building(kDepot, 1, 5, 5);
  TQMHuman* p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = Person(2, 1, 1 + i, 1);
    PutInside(p[i], b);
  }
  TQMHuman* mason = Person(2, 1, 10, 10);
  // The mason is linked by hand through b->mason and is not one of the counted occupants. That is
  // why occupant_count is still 2 after he has left.
  mason->inside = b;
  b->mason = mason;
  Task(b, 'M');
  Task(b, 'i');
  Task(b, 'e');
  // The occupant slots start at 1 and are kept without gaps. When the first person leaves, the
  // other two move down one slot each and slot 3 becomes null.
  leave_building(b, p[0]);
  EXPECT_EQ(b->occupant_count, 2);
  EXPECT_EQ(b->occupants[1].get(), p[1]);
  EXPECT_EQ(b->occupants[2].get(), p[2]);
  EXPECT_EQ(b->occupants[3].get(), nullptr);
  EXPECT_EQ(p[0]->inside.get(), nullptr);
  leave_building(b, mason);
  EXPECT_EQ(b->mason.get(), nullptr);
  EXPECT_EQ(mason->inside.get(), nullptr);
  try {
    // This person has already left. The call must throw without touching the list, which the
    // unchanged count after the catch confirms.
    leave_building(b, p[0]);
    FAIL() << "no error";
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Leave building error!");
  }
  EXPECT_EQ(b->occupant_count, 2);
  leave_building(b, p[2]);
  EXPECT_NE(b->tasks, nullptr);  // someone is still inside: the tasks stay
  leave_building(b, p[1]);
  // The assertion ends the test here if the list is empty, because the next lines read through the
  // pointer.
  ASSERT_NE(b->tasks, nullptr);
  EXPECT_EQ(b->tasks->code, 'i');  // moves and entries go with the last person
  EXPECT_EQ(b->tasks->next, nullptr);
}

TEST_F(Predicates, BuildingLookups) {
  EXPECT_EQ(find_building_type(0, 1), kDepot);
  EXPECT_EQ(find_building_type(0, 2), kDepot2);
  EXPECT_EQ(find_building_type(6, 1), kLab);
  EXPECT_EQ(find_building_type(6, 2), 0);
  EXPECT_EQ(building_type_of(6, 2), 0);
  // The same lookup behaves in two ways: outside the editor an unknown pair gives 0, and in the
  // editor it raises an assertion that names the pair. find_building_type stays the quiet form.
  foundation::ProcessState.isEditorProgram = true;
  try {
    building_type_of(6, 2);
    FAIL() << "no assertion";
  } catch (const foundation::EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "Building not found! [6,2]");
  }
  EXPECT_EQ(building_type_of(3, 1), kFactory);
  // The category of a crate: an assertion in the editor, the fallback in the game.
  PQMUnit crate = Crate(1, 3, 3);
  EXPECT_THROW(object_category(crate), foundation::EAssertionFailed);
  // The flag is global and has to be cleared before the fallback can be seen. The 7 passed next is
  // handed back because a crate is neither person, vehicle nor building.
  foundation::ProcessState.isEditorProgram = false;
  EXPECT_EQ(object_category(crate, 7), 7);
  EXPECT_EQ(object_category(Person(1, 1, 4, 4)), 1);
  EXPECT_EQ(object_category(Vehicle(1, 0, 1, 6, 6)), 2);
  EXPECT_EQ(object_category(Building(kDepot, 1, 9, 9)), 3);
}

TEST_F(Predicates, TheNearestDepotWinsAndTheEarlierOnATie) {
  TQMHuman* p = Person(2, 1, 8, 8);
  EXPECT_EQ(nearest_depot_like(p), nullptr);
  Building(kDepot, 2, 9, 8);  // another side's
  TQMBuilding* first = Building(kDepot, 1, 8, 4);
  TQMBuilding* second = Building(kDepot2, 1, 8, 12);
  Building(kFactory, 1, 9, 9);  // no depot
  // Checks the setup first: the depots stand four rows above and four rows below the person.
  // Without an exact tie the next line would not show that the earlier one wins.
  EXPECT_EQ(object_distance(p, first), object_distance(p, second));
  EXPECT_EQ(nearest_depot_like(p), first);
  // One row closer is enough to beat the order of creation. The depot of side 2 and the factory
  // are nearer still, so they must be filtered out by side and by type.
  second->y = 11;
  EXPECT_EQ(nearest_depot_like(p), second);
}

TEST_F(Predicates, IdleStates) {
  TQMHuman* p = Person(1, 1, 5, 5);
  // Idling starts at 31 ticks, needs activity 0, and gives 1 in unitmode and 2 otherwise. A
  // leading 'M' task means not idle, except when the side's hold mode is on and unitmode is off,
  // which gives 2. A leading '[' does not prevent the idle state.
  const struct {
    int32_t idle_ticks, activity;
    char head;
    bool unitmode, hold;
    int32_t state;
  } cases[] = {{31, 0, 0, false, false, 2},  {31, 0, 0, true, false, 1},   {30, 0, 0, false, false, 0},
               {31, 9, 0, false, false, 0},  {31, 0, '[', true, false, 1}, {31, 0, 'M', false, false, 0},
               {31, 0, 'M', false, true, 2}, {31, 0, 'M', true, true, 0}};
  for (const auto& c : cases) {
    // The tasks of the previous row must go first, or its head task would still decide the state
    // in rows that expect an empty list.
    ClearTasks(p);
    if (c.head != 0) Task(p, c.head);
    p->idle_ticks = c.idle_ticks;
    p->activity = c.activity;
    p->unitmode = c.unitmode;
    // Hold mode is stored per side, and index 1 is the side of the person being tested.
    WorldState.holdfreemode[1] = c.hold;
    EXPECT_EQ(idle_state(p), c.state) << c.idle_ticks << " " << c.activity << " " << c.head;
  }
  EXPECT_EQ(idle_state(nullptr), 0);
}

TEST_F(Predicates, WhatThePlayerSees) {
  TQMHuman* own = Person(1, 1, 2, 2);
  TQMHuman* other = Person(1, 2, 4, 2);
  foundation::GameTables.PlayerSide = 1;
  EXPECT_TRUE(is_seen_by_player(own, 1));
  EXPECT_FALSE(is_seen_by_player(other, 1));
  other->seen[1] = 1;
  EXPECT_TRUE(is_seen_by_player(other, 1));
  // seen[1] is still set from above, so invisibility has to override a recorded sighting.
  other->activity = 43;  // invisible: seen by its own side only
  other->action_params[1] = 1;
  EXPECT_FALSE(is_seen_by_player(other, 1));
  other->activity = 0;
  other->seen[1] = 0;
  // The second argument selects the slot: viewing side 2 sees the person and side 1 does not,
  // although PlayerSide remains 1.
  other->seen[2] = 1;  // seen through another viewing side's slot
  EXPECT_FALSE(is_seen_by_player(other, 1));
  EXPECT_TRUE(is_seen_by_player(other, 2));
  // With no slot left set, the fog hook installed next is the only thing that can make this person
  // visible. A null object stays unseen even then.
  other->seen[2] = 0;
  SimulationObjectsHooks.fog_off = [] { return true; };
  EXPECT_TRUE(is_seen_by_player(other, 1));
  EXPECT_FALSE(is_seen_by_player(nullptr, 1));
}

TEST_F(Predicates, HexContentReadsOnlyTheGrid) {
  Person(1, 1, 3, 3);
  // Static storage keeps the element alive for as long as the map holds its address, and starts it
  // zeroed.
  static tenvelement tree;
  map::Hex(4, 3).environment_object = &tree;
  // The answers are 1 for an object, 2 for an environment object and 0 for nothing. The
  // coordinates step just past the edges, and the huge x has to be rejected before it is used to
  // compute an index into the grid.
  const struct {
    int32_t x, y, content;
  } cases[] = {{3, 3, 1},  {4, 3, 2},  {5, 3, 0},  {-1, 0, 0}, {0, -1, 0},
               {521, 0, 0}, {0, 400, 0}, {520, 399, 0}, {1 << 30, 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(hex_content(c.x, c.y), c.content) << c.x << " " << c.y;
  // Once the map is freed, the hex that gave 1 in the first row must answer 0 instead of reading a
  // grid that is gone.
  map::FreeCurrentMap();
  EXPECT_EQ(hex_content(3, 3), 0);
}

TEST_F(Predicates, PeopleRoles) {
  const struct {
    int32_t cls, nation;
    bool soldier, arabian_soldier, arabian_scientist, russian_scientist, heals, repairs_vehicles, builder, animal;
  } cases[] = {
      {1, 1, true, false, false, false, false, false, false, false},
      {7, 2, true, true, false, false, false, false, false, false},
      {4, 2, false, false, true, false, true, false, false, false},
      {4, 3, false, false, false, true, true, false, false, false},
      {3, 1, false, false, false, false, false, true, false, false},
      {2, 1, false, false, false, false, false, false, true, false},
      {12, 0, false, false, false, false, false, false, false, true},
  };
  int32_t x = 1;
  for (const auto& c : cases) {
    // Class 12 is created on side 0 and the others on side 1, and x++ gives each person a hex of
    // their own.
    TQMHuman* p = Person(c.cls, c.cls == 12 ? 0 : 1, x++, 2, c.nation);
    EXPECT_EQ(is_soldier(p), c.soldier) << c.cls;
    EXPECT_EQ(is_arabian_soldier(p), c.arabian_soldier) << c.cls;
    EXPECT_EQ(is_arabian_scientist(p), c.arabian_scientist) << c.cls;
    EXPECT_EQ(is_russian_scientist(p), c.russian_scientist) << c.cls;
    EXPECT_EQ(can_heal(p), c.heals) << c.cls;
    EXPECT_EQ(can_repair_vehicle(p), c.repairs_vehicles) << c.cls;
    EXPECT_EQ(is_builder(p), c.builder) << c.cls;
    EXPECT_EQ(is_animal(p), c.animal) << c.cls;
    EXPECT_EQ(human_class(p), c.cls);
  }
  // A vehicle has no human class, so the class type is 0 and not an error.
  EXPECT_EQ(human_class_type(Vehicle(1, 0, 1, 12, 12)), 0);
  EXPECT_EQ(human_class_type(Person(12, 0, 14, 12)), 6);
  // A sapper plants a charge only while it holds none or the order asks for none.
  TQMHuman* sapper = Person(1, 1, 15, 5, 2);
  sapper->charge = 5;
  EXPECT_TRUE(can_plant_charge(sapper));
  // The sapper could plant with charge 5 while he had no task. The 'p' task with param1 set to 1
  // turns that into a refusal, and emptying the charge lifts it again.
  Task(sapper, 'p')->param1 = 1;
  EXPECT_FALSE(can_plant_charge(sapper));
  sapper->charge = 0;
  EXPECT_TRUE(can_plant_charge(sapper));
}

}  // namespace
