// Actions on targets: what each actor can do to objects and hexes, and the
// default action of a right click for each actor and target, on objects built
// from the demo definitions.
#include "simulation/target_actions.h"

#include "simulation/object_predicates.h"
#include "rules_fixture.h"
#include "simulation/objects/object_table.h"
#include "map/model/sight.h"

using namespace simulation;

namespace {

using namespace rules_test;

// Most tests here call can_do_action_on(actor, target, action, ally test, force) or its hex form
// can_do_action, then compare with the default action. The relations set up below are the same for
// all of them: 2 in SetMutual makes enemies, 1 makes allies, and a pair left alone is neutral.
class Actions : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    SetMutual(1, 2, 2);  // side 2 is the enemy
    SetMutual(1, 3, 1);  // side 3 an ally; side 4 neutral
  }
};

TEST_F(Actions, NothingIsDoneToOneself) {
  TQMHuman* p = Person(4, 1, 5, 5);
  TQMVehicle* v = Vehicle(1, kCannon, 1, 8, 8);
  // The ally test is switched off and both values of force are tried, so the refusal can only come
  // from actor and target being the same unit.
  for (int32_t action = 0; action <= 51; ++action) {
    for (PQMUnit self : {static_cast<PQMUnit>(p), static_cast<PQMUnit>(v)}) {
      for (const bool force : {false, true}) {
        EXPECT_FALSE(can_do_action_on(self, self, static_cast<uint8_t>(action), false, force)) << action;
      }
    }
  }
  EXPECT_EQ(default_action_on(p, p, false), at_none);
}

TEST_F(Actions, APersonInsideABunkerIsAttackedOnlyByForce) {
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* inside = Person(1, 2, 3, 3);
  PutInside(inside, Building(kBarracks, 2, 8, 8));
  EXPECT_FALSE(can_do_action_on(soldier, inside, at_attack, true, false));
  EXPECT_TRUE(can_do_action_on(soldier, inside, at_attack, true, true));
  // The same kind of enemy standing outdoors is attacked without force, which shows that being
  // inside the barracks is what made the difference above.
  EXPECT_TRUE(can_do_action_on(soldier, Person(1, 2, 4, 4), at_attack, true, false));
}

TEST_F(Actions, AnActorOrTargetOffTheGridDoesNothing) {
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* other = Person(1, 2, 4, 4);
  other->placed = 0;
  EXPECT_FALSE(can_do_action_on(soldier, other, at_move, true, false));
  // The default action is not filtered through can_do_action_on here: a target off the grid still
  // yields at_move, although that very action was just refused. An actor off the grid, or none at
  // all, yields at_none.
  EXPECT_EQ(default_action_on(soldier, other, false), at_move);
  soldier->placed = 0;
  EXPECT_FALSE(can_do_action(soldier, nullptr, 6, 6, at_move, true, false));
  EXPECT_EQ(default_action(soldier, nullptr, 6, 6, false), at_none);
  EXPECT_EQ(default_action(nullptr, nullptr, 6, 6, false), at_none);
}

TEST_F(Actions, HexTargets) {
  TQMHuman* soldier = Person(1, 1, 2, 2);
  TQMHuman* porter = Person(2, 1, 3, 2);
  TQMHuman* scientist = Person(4, 1, 4, 2, 3);
  TQMVehicle* remote = Vehicle(2, kCannon, 1, 6, 6);
  // The map stores only a pointer to the element. Being static, the element outlives the test
  // body, so the pointer does not dangle while the fixture is torn down.
  static tenvelement tree;
  tree.type = 1;  // the demo's first environment type
  map::Hex(10, 10).environment_object = &tree;
  // The crate's kind is 2, which answers to at_take_oil and at_take_any but not to at_take_cans.
  // The soldier is refused even at_take_any on the same hex, so the actor's class counts as well
  // as the crate.
  Crate(2, 12, 4);
  map::MutableSightCounter(14, 14, 1) = -1;  // never explored by side 1
  // Each refusal has a neighbour that passes, so one condition is tested at a time. Moving to (-5,
  // 8) fails for being off the map, yet at_space_shift accepts (-5, -5). The tree at (10, 10)
  // stops both a move and at_attack_place, and (14, 14) is refused because side 1 has never seen
  // it.
  const struct {
    PQMUnit actor;
    int32_t x, y;
    uint8_t action;
    bool possible;
  } cases[] = {
      {soldier, 8, 8, at_move, true},         {soldier, 10, 10, at_move, false},
      {soldier, -5, 8, at_move, false},       {soldier, 8, 8, at_attack, true},
      {soldier, 8, 8, at_place_flagged, true}, {soldier, 8, 8, at_heal, false},
      {porter, 12, 4, at_take_oil, true},     {porter, 12, 4, at_take_cans, false},
      {porter, 12, 4, at_take_any, true},     {soldier, 12, 4, at_take_any, false},
      {porter, 8, 8, at_take_any, false},     {soldier, -5, -5, at_space_shift, true},
      {soldier, 8, 8, at_time_shift, true},   {scientist, 8, 8, at_place_teleport_exit, true},
      {soldier, 8, 8, at_place_teleport_exit, false},
      {remote, 8, 8, at_unlink, false},       {soldier, 8, 8, at_attack_place, true},
      {soldier, 14, 14, at_attack_place, false}, {soldier, 10, 10, at_attack_place, false},
      {soldier, 8, 8, at_use_artifact, false}, {soldier, 8, 8, at_attack_fog_building, false},
      {soldier, 8, 8, at_board, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(can_do_action(c.actor, nullptr, c.x, c.y, c.action, true, false), c.possible)
        << "object " << c.actor->cislo << " action " << int(c.action) << " at " << c.x << "," << c.y;
  }
  // The table above refused at_unlink for this same vehicle. Giving it a driver is the only
  // change, and it is enough to make the action possible.
  remote->remote_driver = Person(3, 1, 15, 15);
  EXPECT_TRUE(can_do_action(remote, nullptr, 8, 8, at_unlink, true, false));
  // A hidden camera goes onto an environment element that can be destroyed (a pine).
  EXPECT_TRUE(can_do_action(soldier, nullptr, 10, 10, at_place_hidden_camera, true, false));
  EXPECT_FALSE(can_do_action(soldier, nullptr, 8, 8, at_place_hidden_camera, true, false));
}

TEST_F(Actions, ArtifactsTakeTheTargetsTheirUseNames) {
  TQMHuman* user = Person(4, 1, 2, 2);
  TQMHuman* hostile = Person(1, 2, 4, 2);
  TQMHuman* friendly = Person(1, 3, 6, 2);
  TQMVehicle* hostile_vehicle = Vehicle(3, kCannon, 2, 8, 2);
  TQMBuilding* own_building = Building(kDepot, 1, 10, 6);
  // The choice goes through two tables: current_artifact gives side 1 the artifact 7, and
  // artifact_use_table[1][7] then gives the kind of use. The loop below rewrites only the second,
  // so the same user and targets serve for every kind.
  WorldState.current_artifact[1] = 7;
  // Kinds 13 and 9 are opposites on people: the first takes the hostile one, the second the
  // friendly one, who belongs to an allied side and not to the user's own. Kind 4 accepts a
  // hostile person as well as the user's own building, and kinds 0 and 3 accept no object.
  const struct {
    uint8_t kind;
    PQMUnit target;
    bool accepted;
  } cases[] = {
      {13, hostile, true},          {13, friendly, false},        {13, hostile_vehicle, false},
      {9, friendly, true},          {9, hostile, false},          {10, hostile_vehicle, false},
      {14, hostile_vehicle, true},  {11, own_building, true},     {15, own_building, false},
      {4, hostile, true},           {4, own_building, true},      {8, friendly, true},
      {12, hostile_vehicle, true},  {5, hostile, false},          {6, friendly, false},
      {7, own_building, false},     {3, hostile, false},          {0, hostile, false},
  };
  for (const auto& c : cases) {
    WorldState.artifact_use_table[1][7] = c.kind;
    // The ally test is off, so whether a friend or an enemy is accepted is decided by the kind of
    // the artifact alone.
    EXPECT_EQ(can_do_action_on(user, c.target, at_use_artifact, false, false), c.accepted)
        << "kind " << int(c.kind) << " target " << c.target->cislo;
  }
  WorldState.artifact_use_table[1][7] = 3;  // a hex, and no object
  EXPECT_TRUE(can_do_action(user, nullptr, 12, 12, at_use_artifact, false, false));
  WorldState.current_artifact[1] = 0;  // no artifact chosen
  EXPECT_FALSE(can_do_action(user, nullptr, 12, 12, at_use_artifact, false, false));
}

TEST_F(Actions, RefuellingFromATankerNeedsEnoughMissingFuel) {
  TQMVehicle* thirsty = Vehicle(3, kCannon, 1, 2, 2);
  TQMBuilding* depot = Building(kDepot, 1, 8, 8);
  TQMVehicle* tanker = Vehicle(3, kCargoBay, 1, 12, 2);
  // The cargo is written straight into the array, so recount_cargo has to follow to bring the
  // vehicle's derived totals in line with it.
  tanker->cargo[2] = 20;
  recount_cargo(tanker);
  // The limit lies between 3333 and 3334 missing units. One unit less than needed refuses both the
  // depot and the tanker, and the default on the depot falls back to at_move.
  thirsty->fuel = thirsty->fuel_max - 3333;
  EXPECT_FALSE(can_do_action_on(thirsty, depot, at_refuelling, true, false));
  EXPECT_FALSE(can_do_action_on(thirsty, tanker, at_refuelling, true, false));
  EXPECT_EQ(default_action_on(thirsty, depot, false), at_move);
  thirsty->fuel = thirsty->fuel_max - 3334;
  EXPECT_TRUE(can_do_action_on(thirsty, depot, at_refuelling, true, false));
  EXPECT_TRUE(can_do_action_on(thirsty, tanker, at_refuelling, true, false));
  EXPECT_EQ(default_action_on(thirsty, depot, false), at_refuelling);
  // Not from an enemy's depot under the ally test, nor from a building site.
  depot->side = 2;
  EXPECT_FALSE(can_do_action_on(thirsty, depot, at_refuelling, true, false));
  // Switching the ally test off lets the same enemy depot pass, so the refusal above came from the
  // side and not from the fuel. Activity 18 then marks a building site, which is refused even
  // without that test.
  EXPECT_TRUE(can_do_action_on(thirsty, depot, at_refuelling, false, false));
  depot->activity = 18;
  EXPECT_FALSE(can_do_action_on(thirsty, depot, at_refuelling, false, false));
  // The tanker fills any vehicle short of fuel.
  thirsty->fuel = thirsty->fuel_max - 1;
  // The limit applies only to a vehicle that goes to fetch fuel. When the tanker is the actor, a
  // single missing unit is enough.
  EXPECT_EQ(default_action_on(tanker, thirsty, false), at_refuel);
}

TEST_F(Actions, EnteringAndCapturing) {
  TQMHuman* engineer = Person(2, 1, 2, 2);
  TQMBuilding* own = Building(kDepot, 1, 6, 6);
  TQMBuilding* enemy_empty = Building(kDepot2, 2, 10, 6);
  TQMBuilding* enemy_manned = Building(kBarracks, 2, 14, 6);
  PutInside(Person(1, 2, 1, 10), enemy_manned);
  TQMBuilding* no_room = Building(kKind37, 1, 6, 12);
  // An enemy building can be entered only while it is empty, and then it can be captured too. One
  // person inside blocks both. The building of kind kKind37 refuses entry although it belongs to
  // the engineer's own side.
  const struct {
    PQMUnit target;
    bool enters, captures;
  } cases[] = {{own, true, false}, {enemy_empty, true, true}, {enemy_manned, false, false}, {no_room, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(can_do_action_on(engineer, c.target, at_enter_building, true, false), c.enters) << c.target->cislo;
    EXPECT_EQ(can_do_action_on(engineer, c.target, at_capture, true, false), c.captures) << c.target->cislo;
  }
  // A building of a base is captured only when it is a depot.
  enemy_empty->base = 3;
  EXPECT_TRUE(can_do_action_on(engineer, enemy_empty, at_capture, true, false));
  // The same factory is tried twice: captured while it belongs to no base, refused once base is 3.
  // The depot above passed with base 3, so it is the building's type that makes the exception.
  TQMBuilding* factory = Building(kFactory, 2, 14, 12);
  EXPECT_TRUE(can_do_action_on(engineer, factory, at_capture, true, false));
  factory->base = 3;
  EXPECT_FALSE(can_do_action_on(engineer, factory, at_capture, true, false));
  // Already inside: no entering the same building again; a building hands its people over.
  PutInside(engineer, own);
  EXPECT_FALSE(can_do_action_on(engineer, own, at_enter_building, true, false));
  // As an actor, a building stands for the people inside it. The depot holding the engineer may
  // send him to another building, while the empty depot in the next check has nobody to send.
  EXPECT_TRUE(can_do_action_on(own, enemy_empty, at_enter_building, true, false));
  EXPECT_FALSE(can_do_action_on(Building(kDepot, 1, 2, 12), own, at_enter_building, true, false));
  // At health 250 even a building of one's own side can no longer be entered. A new engineer is
  // used for the check, because the first one is already inside and would be refused for that
  // reason.
  own->health = 250;
  EXPECT_FALSE(can_do_action_on(Person(2, 1, 1, 14), own, at_enter_building, true, false));
}

TEST_F(Actions, ObjectTargets) {
  TQMHuman* soldier = Person(1, 1, 1, 1);
  TQMHuman* engineer = Person(2, 1, 2, 1, 2);
  TQMHuman* mechanic = Person(3, 1, 3, 1);
  TQMHuman* russian = Person(4, 1, 4, 1, 3);
  TQMHuman* arabian = Person(4, 1, 5, 1, 2);
  TQMHuman* sleeper = Person(5, 1, 6, 1);
  TQMHuman* enemy = Person(1, 2, 7, 1);
  TQMHuman* ally = Person(2, 3, 8, 1);
  TQMVehicle* tank = Vehicle(1, kCannon, 1, 2, 4);
  TQMVehicle* stalled = Vehicle(1, kCannon, 1, 6, 4);
  stalled->out_of_fuel = true;
  TQMVehicle* behemoth = Vehicle(3, kCannon, 1, 10, 4);
  behemoth->vehicle_type = 2;
  TQMVehicle* enemy_computer = Vehicle(3, kCannon, 2, 14, 4);
  TQMBuilding* teleport = Building(kTeleport, 1, 4, 8);
  TQMBuilding* enemy_teleport = Building(kTeleport, 2, 8, 8);
  TQMBuilding* warehouse = Building(kWarehouse, 2, 12, 8);
  TQMBuilding* factory = Building(kFactory, 1, 16, 8);
  TQMBuilding* depot = Building(kDepot, 1, 4, 12);
  // The load is what at_transfer and at_take_oil rest on below: the engineer may hand it to the
  // allied person of class 2 but not to the mechanic, and only the engineer may take oil at the
  // depot.
  engineer->cargo_kind = 2;
  // The ally test is on for every row, which is why the enemy teleport cannot be picked up by the
  // russian although the own one can. Still, at_teleport accepts the enemy teleport, so not every
  // action is bound to the side. The rows pair an actor that fits with one that differs in class,
  // nation or vehicle.
  const struct {
    PQMUnit actor, target;
    uint8_t action;
    bool possible;
  } cases[] = {
      {soldier, tank, at_space_shift, true},        {soldier, depot, at_time_shift, false},
      {mechanic, stalled, at_push, true},           {mechanic, tank, at_push, false},
      {soldier, stalled, at_push, false},           {russian, teleport, at_pick_teleport, true},
      {arabian, teleport, at_pick_teleport, false}, {russian, enemy_teleport, at_pick_teleport, false},
      {teleport, russian, at_pick_exit_placer, true}, {teleport, arabian, at_pick_exit_placer, false},
      {soldier, enemy_teleport, at_teleport, true}, {tank, teleport, at_teleport, true},
      {behemoth, teleport, at_teleport, false},     {soldier, depot, at_teleport, false},
      {arabian, enemy_computer, at_hack, false},    // needs the side's technology 33
      {arabian, warehouse, at_contaminate, true},   {russian, warehouse, at_contaminate, false},
      {sleeper, enemy, at_soporific, true},         {sleeper, stalled, at_soporific, false},
      {soldier, enemy, at_soporific, false},        {engineer, factory, at_dismantle, true},
      {soldier, factory, at_dismantle, false},      {tank, factory, at_recycle, true},
      {tank, depot, at_recycle, false},             {soldier, factory, at_recycle, false},
      {engineer, ally, at_transfer, true},          {engineer, mechanic, at_transfer, false},
      {engineer, enemy, at_transfer, false},        {soldier, ally, at_transfer, false},
      {engineer, tank, at_link, false},             {soldier, depot, at_build, true},
      {soldier, depot, at_place, true},             {soldier, depot, at_attack_place, true},
      {soldier, depot, at_move_unseen, false},      {soldier, depot, at_unlink, false},
      {soldier, depot, at_place_teleport_exit, false}, {depot, factory, at_join_base, false},
      {engineer, depot, at_take_oil, true},         {mechanic, depot, at_take_oil, false},
      {depot, depot, at_take_any, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(can_do_action_on(c.actor, c.target, c.action, true, false), c.possible)
        << "actor " << c.actor->cislo << " target " << c.target->cislo << " action " << int(c.action);
  }
}

TEST_F(Actions, HackingAndTamingWithTheirTechnologies) {
  TQMHuman* scientist = Person(4, 1, 2, 2, 2);
  TQMVehicle* computer = Vehicle(3, kCannon, 2, 6, 6);
  TQMHuman* ape = Person(12, 0, 10, 10, 0);
  // The vehicle is damaged down to the limit from the start, so the first defaults of at_attack
  // are due to the technologies and not to its health.
  computer->health = 250;
  EXPECT_EQ(default_action_on(scientist, computer, false), at_attack);
  EXPECT_EQ(default_action_on(scientist, ape, false), at_attack);  // a neutral creature
  // Until these two are researched, both targets are simply attacked. Afterwards the vehicle is
  // hacked by default and the ape tamed, with nothing else changed.
  Research(1, 33);
  Research(1, 1);
  EXPECT_TRUE(can_do_action_on(scientist, computer, at_hack, true, false));
  EXPECT_EQ(default_action_on(scientist, computer, false), at_hack);
  computer->health = 251;  // hacked only when badly damaged
  EXPECT_EQ(default_action_on(scientist, computer, false), at_attack);
  EXPECT_EQ(default_action_on(scientist, ape, false), at_tame);
  computer->vehicle_type = 2;  // a behemoth cannot be hacked
  EXPECT_FALSE(can_do_action_on(scientist, computer, at_hack, true, false));
}

TEST_F(Actions, UnlinkingFromTheOperatorOrItsSeat) {
  TQMHuman* op = Person(3, 1, 2, 2);
  TQMBuilding* tower = Building(kTower, 1, 8, 8);
  TQMVehicle* remote = Vehicle(2, kCannon, 1, 4, 4);
  EXPECT_FALSE(can_do_action_on(op, remote, at_unlink_from_operator, true, false));  // not linked
  remote->remote_driver = op;
  EXPECT_TRUE(can_do_action_on(op, remote, at_unlink_from_operator, true, false));
  // Only the operator who is linked to the vehicle may release it. Another person of the same
  // class and side is refused, and so is the tower as long as the operator is not inside.
  EXPECT_FALSE(can_do_action_on(Person(3, 1, 3, 3), remote, at_unlink_from_operator, true, false));
  EXPECT_FALSE(can_do_action_on(tower, remote, at_unlink_from_operator, true, false));
  // The operator now sits in the tower, and the tower gains the right to unlink through him. This
  // must come after the refusal above, since the move cannot be undone within the test.
  PutInside(op, tower);
  EXPECT_TRUE(can_do_action_on(tower, remote, at_unlink_from_operator, true, false));
  remote->side = 2;  // an enemy's vehicle fails the ally test
  EXPECT_FALSE(can_do_action_on(tower, remote, at_unlink_from_operator, true, false));
  // With the ally test off the vehicle's side no longer matters, but the link is still checked, as
  // the last case shows.
  EXPECT_TRUE(can_do_action_on(tower, remote, at_unlink_from_operator, false, false));
  // An operator that is no person (a broken link) is nobody's.
  remote->remote_driver = Vehicle(1, 0, 1, 12, 12);
  EXPECT_FALSE(can_do_action_on(tower, remote, at_unlink_from_operator, false, false));
}

TEST_F(Actions, AMechanicAndAnEnemysEmptyVehicle) {
  TQMHuman* mechanic = Person(3, 1, 2, 2);
  TQMVehicle* v = Vehicle(1, kCannon, 2, 4, 2);
  EXPECT_FALSE(is_enemy(mechanic, v));  // an empty manual vehicle is nobody's enemy
  // The limit for boarding lies between 250 and 251. Above it the mechanic takes the empty vehicle
  // over; at 250 he is offered its repair instead, although it belongs to side 2.
  v->health = 251;
  EXPECT_EQ(default_action_on(mechanic, v, false), at_board);
  v->health = 250;
  EXPECT_FALSE(can_do_action_on(mechanic, v, at_board, true, false));
  EXPECT_EQ(default_action_on(mechanic, v, false), at_repair_vehicle);
}

// A building has no action of its own on a hex. With one person inside, the default becomes
// at_move, the same as for a person standing outdoors.
TEST_F(Actions, ABuildingWithoutPeopleHasNothingToDoOnAHex) {
  TQMBuilding* lab = Building(kLab, 1, 5, 5);
  EXPECT_EQ(default_action(lab, nullptr, 10, 10, false), at_none);
  PutInside(Person(4, 1, 2, 2), lab);
  EXPECT_EQ(default_action(lab, nullptr, 10, 10, false), at_move);
  EXPECT_EQ(default_action(Person(1, 1, 3, 3), nullptr, 10, 10, false), at_move);
}

TEST_F(Actions, AVehicleThatHitsTheEnvironmentAttacksATree) {
  // Both elements are static because the map keeps pointers to them after the test body has ended.
  static tenvelement pine, boulder;  // the demo's trees can be destroyed, its boulders not
  pine.type = 1;
  boulder.type = 2;
  map::Hex(10, 10).environment_object = &pine;
  map::Hex(12, 10).environment_object = &boulder;
  TQMVehicle* tank = Vehicle(1, kCannon, 1, 4, 4);
  EXPECT_EQ(default_action(tank, nullptr, 10, 10, false), at_attack);
  EXPECT_EQ(default_action(tank, nullptr, 12, 10, false), at_move);
  // The hex is the same pine that the cannon attacks; only the equipment differs. A vehicle with a
  // cargo bay has nothing to attack it with and gets at_move.
  EXPECT_EQ(default_action(Vehicle(1, kCargoBay, 1, 6, 4), nullptr, 10, 10, false), at_move);
}

TEST_F(Actions, TheDefaultActionOfEachActorOnEachTarget) {
  TQMHuman* soldier = Person(1, 1, 1, 1);
  TQMHuman* engineer = Person(2, 1, 2, 1);
  TQMHuman* loaded = Person(2, 1, 3, 1);
  loaded->cargo_kind = 1;
  loaded->cargo_amount = 10;
  TQMHuman* mechanic = Person(3, 1, 4, 1);
  TQMHuman* medic = Person(4, 1, 5, 1);
  TQMHuman* rider = Person(11, 1, 6, 1);
  TQMVehicle* tank = Vehicle(1, kCannon, 1, 2, 4);
  // A person is put inside because an empty manual vehicle is treated differently, as empty_own
  // shows below: it is there to be boarded and does not count as a tank in service.
  PutInside(Person(1, 1, 7, 1), tank);
  TQMVehicle* hauler = Vehicle(3, kCargoBay, 1, 6, 4);
  TQMBuilding* empty_lab = Building(kLab, 1, 10, 4);
  TQMBuilding* manned_barracks = Building(kBarracks, 1, 14, 4);
  PutInside(Person(1, 1, 8, 1), manned_barracks);

  TQMHuman* enemy = Person(1, 2, 1, 8);
  TQMHuman* wounded = Person(1, 1, 2, 8);
  // The reduced health is what turns the medic's default into at_heal. The soldier, who cannot
  // heal, still gets at_move on the same person.
  wounded->health = 600;
  TQMHuman* neutral = Person(1, 4, 3, 8);
  TQMHuman* beast = Person(12, 0, 4, 8, 0);
  TQMHuman* invisible = Person(1, 2, 5, 8);
  // Activity 43 together with a parameter of 1 makes this enemy unseen. The soldier's default is
  // then at_move_unseen, where a plain enemy would give at_attack.
  invisible->activity = 43;
  invisible->action_params[1] = 1;
  TQMVehicle* damaged = Vehicle(1, kCannon, 1, 7, 8);
  damaged->health = 600;
  PutInside(Person(1, 1, 9, 1), damaged);
  TQMVehicle* empty_own = Vehicle(1, kCannon, 1, 9, 8);
  // The mount belongs to side 0 and is stored as a vehicle, told apart by its chassis of 31. Only
  // the rider, a person of class 11, is tried on it.
  TQMVehicle* wild_mount = Vehicle(4, 0, 0, 11, 8);
  wild_mount->chassis = 31;
  TQMBuilding* own_depot = Building(kDepot, 1, 13, 8);
  TQMBuilding* site = Building(kDepot, 1, 16, 8);
  // Activity 18 makes this depot a building site, so both soldier and engineer get at_help_build
  // instead of entering it.
  site->activity = 18;
  TQMBuilding* ruin = Building(kDepot, 1, 16, 12);
  // Health 200 is under the 250 at which a building was refused entry in an earlier test, so the
  // engineer is offered the repair and not the door.
  ruin->health = 200;
  TQMBuilding* enemy_depot = Building(kDepot2, 2, 12, 12);
  TQMBuilding* enemy_barracks = Building(kBarracks, 2, 8, 12);
  PutInside(Person(1, 2, 10, 1), enemy_barracks);
  PQMUnit crate = Crate(1, 4, 12);
  // This soldier shares the barracks with the person put there earlier. Seen from outside he
  // offers no action at all, not even at_move, since he is on the same side and off the map.
  TQMHuman* inside_own = Person(1, 1, 11, 1);
  PutInside(inside_own, manned_barracks);

  // Read the table by target to see what decides. The own depot is entered by the soldier but
  // unloaded into by the loaded engineer; the crate is collected by the engineer and the hauler
  // but is only a place to walk to for the soldier; the enemy is attacked by the manned barracks
  // and ignored by the empty lab.
  const struct {
    PQMUnit actor, target;
    uint8_t action;
  } cases[] = {
      {soldier, enemy, at_attack},            {soldier, wounded, at_move},
      {soldier, neutral, at_attack},          {soldier, beast, at_attack},
      {soldier, invisible, at_move_unseen},   {soldier, own_depot, at_enter_building},
      {soldier, enemy_barracks, at_attack},   {soldier, crate, at_move},
      {soldier, inside_own, at_none},         {soldier, site, at_help_build},
      {medic, wounded, at_heal},              {medic, enemy, at_attack},
      {mechanic, damaged, at_repair_vehicle}, {mechanic, empty_own, at_board},
      {engineer, site, at_help_build},        {engineer, own_depot, at_enter_building},
      {engineer, ruin, at_repair_building},   {engineer, crate, at_collect_crate},
      {engineer, enemy_depot, at_enter_building},  // the way to capture it
      {loaded, own_depot, at_unload},         {loaded, engineer, at_move},
      {rider, wild_mount, at_tame_mount},     {tank, enemy, at_attack},
      {tank, neutral, at_attack},             {tank, soldier, at_move},
      {hauler, enemy, at_move},               {hauler, crate, at_collect_crate},
      {empty_lab, enemy, at_none},            {manned_barracks, enemy, at_attack},
      {manned_barracks, own_depot, at_enter_building},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_action_on(c.actor, c.target, false), c.action)
        << "actor " << c.actor->cislo << " target " << c.target->cislo;
  }
}

}  // namespace
