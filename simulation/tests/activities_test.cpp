// Activities: the starters and what follows the end of an activity.
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "rules_fixture.h"
#include "session/statistics.h"
#include "simulation/bases.h"
#include "simulation/object_destruction.h"
#include "simulation/activities.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/object_predicates.h"
#include "simulation/task_services.h"
#include "simulation/unit_attributes.h"

namespace {

using namespace rules_test;

// Each case calls either a starter, and then reads the fields it wrote, or Finish, which sets up
// the last tick of an activity and calls ActivityDone directly. No ticks run in between, so a test
// must itself set whatever the activity would have gathered on the way, such as action_target,
// nostop or action_params.
class Activities : public RulesFixture {
 protected:
  // An empty world for the next case of a table: no objects, a fresh map.
  static void NewWorld() {
    // The objects go first and the map is replaced after them, so the hexes of the new map hold no
    // occupant from the case before. The 20 by 16 size bounds the coordinates a case may use.
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
  }
  void TearDown() override {
    RulesFixture::TearDown();
  }
  // Person leaves the object entered on its hex. That entry is cleared so that Place_unit can
  // place the person as on a free hex, with the heading already set.
  static TQMHuman* Standing(int32_t cls, int32_t side, int32_t x, int32_t y, uint8_t dir = 0) {
    TQMHuman* p = Person(cls, side, x, y);
    map::Hex(x, y).occupant = nullptr;
    p->dir = dir;
    Place_unit(p, false);
    return p;
  }
  // The activity ends: faze has reached the duration.
  static void Finish(PQMUnit o, int32_t activity, int32_t duration = 10) {
    // The activity is written straight into the object, without its starter. With faze equal to
    // the duration, ActivityDone sees a cycle that has just run out. A target or counter the
    // activity needs must be in place before this call.
    o->activity = activity;
    o->activity_duration = duration;
    o->faze = duration;
    ActivityDone(o);
  }
};

TEST_F(Activities, AnimationDurations) {
  const struct {
    int32_t anim, ticks;
  } cases[] = {{1, 1}, {2, 20}, {6, 40}, {9, 65}, {10, 50}, {11, 20}, {12, 20}, {13, 20}, {17, 30},
               {18, 40}, {20, 35}, {21, 35}, {26, 50}, {27, 60}, {28, 2}, {33, 5}, {0, 1}, {34, 1}};
  // The rows 0 and 34 lie just outside the span of 1 to 33 that the other rows cover, and expect a
  // single tick.
  for (const auto& c : cases) EXPECT_EQ(animation_duration(c.anim), c.ticks) << c.anim;
}

// A renewed capture is one tick shorter than the last, and the building changes hands at the end
// of a cycle of at most 50 ticks. A start at 54 therefore means cycles of 54, 53, 52, 51 and 50,
// five in all, which is 54 - 49. A start at 29 is over after one.
TEST_F(Activities, CaptureCyclesFollowKindAndSkill) {
  const struct {
    int32_t type;  // building type of the fixture
    int32_t skill;
    int32_t duration;
  } cases[] = {
      {kDepot, 0, 54},      // kind 0
      {kArmoury, 0, 52},    // kind 5
      {kFactory, 8, 50},    // kind 3
      {kBarracks, 3, 51},   // kind 4: others
      {kBarracks, 9, 29},   // a skilled capturer: a single cycle
      {kBarracks, 12, 29},  // the skill is capped at 10
  };
  for (const auto& c : cases) {
    NewWorld();
    TQMHuman* p = Standing(2, 1, 4, 4);
    p->skill[kSkillEngineering] = static_cast<uint8_t>(c.skill);
    TQMBuilding* b = Building(c.type, 2, 7, 4);
    start_capture_building(p, b);
    EXPECT_EQ(p->activity, act_capture_building);
    EXPECT_EQ(p->activity_duration, c.duration) << c.type << " skill " << c.skill;
    EXPECT_EQ(p->action_target.get(), b);
    // Standing leaves the capturer at heading 0 and the building lies in direction 1, so this
    // shows that the starter turns the person itself, without an aiming activity.
    EXPECT_EQ(p->dir, hex_direction(4, 4, 7, 4));
    EXPECT_EQ(p->state, 4);
  }
  // A warehouse-kind building (1) with an unskilled capturer: 13 + 49.
  EXPECT_EQ(capture_table_value(1, 0) + 49, 62);
  // At skill 10 the table gives 7 where skill 0 gives 13, so the number of shortening cycles falls
  // from 13 to 7.
  EXPECT_EQ(capture_table_value(1, 10) + 49, 56);
}

// The attackers share one target at (10, 4). What the starter does with each depends on its kind,
// its heading and whether it crawls, so these are the things that differ from case to case.
TEST_F(Activities, AttackStarters) {
  TQMHuman* target = Standing(1, 2, 10, 4);
  // Facing the target (direction 1 from (7, 4) to (10, 4)): it fires at once.
  TQMHuman* facing = Standing(1, 1, 7, 4, 1);
  start_attack_activity(facing, target);
  EXPECT_EQ(facing->activity, act_attack);
  EXPECT_EQ(facing->activity_duration, 2);
  EXPECT_EQ(facing->action_target.get(), target);
  EXPECT_EQ(facing->state, 4);
  // Turned away: it turns first and keeps its state.
  TQMHuman* turned = Standing(1, 1, 7, 6, 4);
  // State 3 serves as a marker: a starter that begins the attack writes 4 here, as the facing
  // person above shows, so an unchanged 3 proves that the turn leaves the state alone.
  turned->state = 3;
  start_attack_activity(turned, target);
  EXPECT_TRUE(turned->activity == act_aim_left || turned->activity == act_aim_right);
  EXPECT_EQ(turned->activity_duration, 4);
  // The turn towards an object begins at faze 1, while the turn begun by start_attack_hex begins
  // at 0.
  EXPECT_EQ(turned->faze, 1);
  EXPECT_EQ(turned->state, 3);
  // A crawling person fires whichever way it lies.
  TQMHuman* lying = Standing(1, 1, 7, 8, 4);
  // The heading is 4, as for the person who had to turn, so the crawl flag alone accounts for the
  // immediate attack.
  lying->crawl = true;
  start_attack_activity(lying, target);
  EXPECT_EQ(lying->activity, act_attack);
  // A tiger waits for its pounce.
  TQMHuman* tiger = Standing(kClassTiger, 0, 12, 8);
  start_attack_activity(tiger, target);
  EXPECT_EQ(tiger->activity, act_wait);
  EXPECT_EQ(tiger->activity_duration, 2);
  // An ape facing its target does not start the attack activity.
  TQMHuman* ape = Standing(kClassApeman, 1, 9, 4, 1);
  // At (9, 4) with heading 1 the ape already looks along row 4 at the target, which rules out the
  // turning branch as the reason for what follows.
  start_attack_activity(ape, target);
  EXPECT_EQ(ape->activity, 0);
  // A vehicle fires; a mount only takes the busy state.
  TQMVehicle* v = Vehicle(1, kCannon, 1, 4, 10);
  start_attack_activity(v, target);
  EXPECT_EQ(v->activity, act_attack);
  TQMVehicle* mount = Vehicle(4, kCannon, 1, 14, 12);
  mount->chassis = kChassisMastodont;
  // The side and weapon match the vehicle above; the control type and the chassis differ. State 4
  // together with activity 0 is therefore a valid result of this starter, and a caller cannot take
  // an idle activity as proof that nothing was done.
  start_attack_activity(mount, target);
  EXPECT_EQ(mount->activity, 0);
  EXPECT_EQ(mount->state, 4);
}

TEST_F(Activities, AttackOnAHex) {
  TQMHuman* p = Standing(1, 1, 7, 4, 4);
  // The result is true when the attack itself has begun. A person who must turn first gets false,
  // although an aiming activity is now under way, so the caller has to ask again after the turn.
  EXPECT_FALSE(start_attack_hex(p, 10, 4));
  // Heading 4 is three steps from direction 1 whichever way round the six directions are counted,
  // so a turn to either side is accepted.
  EXPECT_TRUE(p->activity == act_aim_left || p->activity == act_aim_right);
  EXPECT_EQ(p->faze, 0);
  // The heading is set by hand and the turn is not played out. The aiming activity is still in the
  // object, and the second call replaces it with the attack.
  p->dir = 1;
  EXPECT_TRUE(start_attack_hex(p, 10, 4));
  EXPECT_EQ(p->activity, act_attack);
  TQMVehicle* v = Vehicle(1, kCannon, 1, 4, 10);
  EXPECT_TRUE(start_attack_hex(v, 10, 4));
  TQMBuilding* b = Building(kTurret, 1, 14, 10);
  // A building also gets false, but here nothing was started. False alone does not tell a turn
  // from a refusal; the activity does.
  EXPECT_FALSE(start_attack_hex(b, 10, 4));
  EXPECT_EQ(b->activity, 0);
}

TEST_F(Activities, WorkStarters) {
  TQMHuman* scientist = Standing(4, 1, 4, 4);
  TQMHuman* patient = Standing(1, 1, 5, 4);
  patient->crawl = true;
  start_heal_activity(scientist, patient);
  EXPECT_EQ(scientist->activity, act_heal);
  // The duration is read through the same upgrade lookup that the rule uses, for side 1, so the
  // test follows the data and holds no number of its own.
  EXPECT_EQ(scientist->activity_duration, upgrade_value(46, 1));
  EXPECT_TRUE(scientist->other_flag);
  EXPECT_EQ(scientist->dir, hex_direction(4, 4, 5, 4));

  TQMHuman* mechanic = Standing(3, 1, 8, 8);
  TQMVehicle* v = Vehicle(1, kCannon, 1, 8, 7);
  v->dir = 0;
  start_handle_vehicle(mechanic, v);
  EXPECT_EQ(mechanic->activity, act_handle_vehicle);
  EXPECT_EQ(mechanic->activity_duration, 100);
  EXPECT_EQ(mechanic->faze, 1);
  // step_x and step_y receive the hex of the vehicle, (8, 7), while the mechanic stays on (8, 8).
  EXPECT_EQ(mechanic->step_x, 8);
  EXPECT_EQ(mechanic->step_y, 7);

  // The mechanic is still handling the vehicle. The starter overwrites that activity without its
  // being ended first.
  start_repair_vehicle_work(mechanic, v);
  EXPECT_EQ(mechanic->activity, act_repair_vehicle);
  EXPECT_EQ(mechanic->activity_duration, 40);

  TQMHuman* soldier = Standing(1, 1, 12, 12);
  TQMBuilding* own = Building(kDepot, 1, 14, 12);
  // A person of class 1 can start this work. It runs in cycles of 50 ticks, against 40 for the
  // repair of a vehicle.
  start_repair_building_work(soldier, own);
  EXPECT_EQ(soldier->activity, act_repair_building);
  EXPECT_EQ(soldier->activity_duration, 50);
  // A builder works on a site; a gun vehicle cannot and nothing changes.
  TQMHuman* engineer = Standing(2, 1, 2, 12);
  TQMBuilding* site = Building(kDepot, 1, 4, 12);
  // The construction activity is what makes this depot a site to build on; without it the building
  // would count as standing.
  site->activity = act_construction;
  start_build_work(engineer, site);
  EXPECT_EQ(engineer->activity, act_build_work);
  EXPECT_EQ(engineer->activity_duration, 50);
  EXPECT_EQ(engineer->action_target.get(), site);
  TQMVehicle* gun = Vehicle(1, kCannon, 1, 2, 14);
  start_build_work(gun, site);
  EXPECT_EQ(gun->activity, 0);
}

TEST_F(Activities, CargoGoesOnlyIntoABase) {
  TQMHuman* p = Standing(2, 1, 4, 4);
  TQMBuilding* site = Building(kDepot, 1, 7, 4);
  p->cargo_kind = kCargoCans;
  p->cargo_amount = 10;
  // The transport link is set so that both outcomes can be told apart: a refused drop keeps the
  // link and the cargo, a successful one clears the link, the kind and the amount together.
  p->transport = site;
  drop_cargo_at_base(p, site);  // no base yet
  EXPECT_EQ(p->cargo_amount, 10);
  EXPECT_EQ(p->transport.get(), site);
  // A base number of 0 means that the building belongs to no base, and any cargo brought to it
  // stays with the carrier.
  site->base = 1;
  drop_cargo_at_base(p, site);
  EXPECT_EQ(p->cargo_kind, 0);
  EXPECT_EQ(p->cargo_amount, 0);
  EXPECT_EQ(p->transport.get(), nullptr);

  TQMVehicle* v = Vehicle(1, kCargoBay, 1, 10, 10);
  // cargo_total must equal the sum of the entries, here 20 + 30 = 50. A successful drop clears the
  // entries and the total together, so the two never disagree.
  v->cargo = {0, 20, 30, 0, 0};
  v->cargo_total = 50;
  // The building is taken out of its base again, so the vehicle meets the refusal first and the
  // delivery second, as the person did.
  site->base = 0;
  drop_vehicle_cargo_at_base(v, site);
  EXPECT_EQ(v->cargo_total, 50);
  site->base = 1;
  drop_vehicle_cargo_at_base(v, site);
  EXPECT_EQ(v->cargo[1], 0);
  EXPECT_EQ(v->cargo[2], 0);
  EXPECT_EQ(v->cargo_total, 0);
}

// --- Completion -------------------------------------------------------------------------

TEST_F(Activities, CommonEndReturnsToIdle) {
  TQMHuman* free_unit = Standing(1, 1, 4, 4);
  free_unit->unitmode = true;
  TQMHuman* guard = Standing(1, 1, 6, 4);
  TQMBuilding* b = Building(kDepot, 1, 10, 10);
  b->unitmode = true;
  // The state left behind depends on more than the activity: a person in unitmode ends at 3 and
  // one without it at 4, while the building ends at 4 although its unitmode is set.
  for (const auto& [o, state] : {std::pair<PQMUnit, int>{free_unit, 3}, {guard, 4}, {b, 4}}) {
    Finish(o, act_wait);
    EXPECT_EQ(o->activity, 0);
    EXPECT_EQ(o->faze, 0);
    // The flag is raised even though the object merely became idle, so readers of activity_changed
    // learn of an end as well as of a start.
    EXPECT_TRUE(o->activity_changed);
    EXPECT_EQ(o->state, state);
  }
}

TEST_F(Activities, FollowUpActivities) {
  const struct {
    int32_t done, next, duration, faze;
  } cases[] = {
      {act_teleport, act_wait, 10, 1},       // a teleported object waits 10 ticks
      {act_teleport_gate, act_wait, 10, 1},
      {act_drop_into, act_drop_into, 20, 1}, // parked until the factory recycles it
  };
  for (const auto& c : cases) {
    NewWorld();
    TQMHuman* p = Standing(1, 1, 4, 4);
    // Finish uses a duration of 10, so the 20 of the drop-into row shows that the follow-up sets a
    // duration of its own. For the two waits the numbers happen to coincide.
    Finish(p, c.done);
    EXPECT_EQ(p->activity, c.next) << c.done;
    EXPECT_EQ(p->activity_duration, c.duration) << c.done;
    EXPECT_EQ(p->faze, c.faze) << c.done;
  }
}

TEST_F(Activities, FinishedTurnStartsTheAttack) {
  TQMHuman* target = Standing(1, 2, 10, 4);
  TQMHuman* p = Standing(1, 1, 7, 4, 1);
  // The target must be in place before the turn ends, since the end of the turn takes the object
  // to attack from here. The person already has heading 1, so no second turn comes between.
  p->action_target = target;
  Finish(p, act_aim_right, 4);
  EXPECT_EQ(p->activity, act_attack);
  EXPECT_EQ(p->action_target.get(), target);
}

TEST_F(Activities, InvisibilityEndsBesideAHostileUnit) {
  Research(1, kTechPartialInvisibility);
  RulesState.SideStatus[1].has_module15 = true;
  TQMHuman* p = Standing(1, 1, 6, 6);
  p->action_params[1] = 1;
  // This settles that the person has the ability itself, so the end of the activity further down
  // can be put down to the neighbour and not to a lost technology or module.
  ASSERT_TRUE(can_be_invisible(p));
  Finish(p, act_invisible);
  EXPECT_EQ(p->activity, act_invisible);
  EXPECT_EQ(p->activity_duration, 10);
  // The hostile relation alone ends nothing: with just the nationless neighbour at (7, 6) the
  // activity is renewed. A person of side 3 at (6, 7), next to the hidden one, ends it and clears
  // action_params[1].
  SetMutual(1, 3, 2);
  TQMHuman* wild = Standing(1, 0, 7, 6);
  wild->nation = 0;  // nobody's: does not see it
  Finish(p, act_invisible);
  EXPECT_EQ(p->activity, act_invisible);
  Standing(1, 3, 6, 7);
  Finish(p, act_invisible);
  EXPECT_EQ(p->activity, 0);
  EXPECT_EQ(p->action_params[1], 0);
}

TEST_F(Activities, HackingProgressesOnlyBesideAndFacingTheVehicle) {
  Research(1, kTechVirus);
  TQMHuman* hacker = Standing(4, 1, 6, 6, 1);
  TQMVehicle* v = Vehicle(3, kCannon, 2, 7, 6);
  Task(hacker, 'k', v);
  hacker->action_target = v;
  // The finished cycle of 10 ticks is added to nostop, which holds the hacking progress, and the
  // activity starts again because the hacker at (6, 6) faces the vehicle at (7, 6).
  Finish(hacker, act_hack);
  EXPECT_EQ(hacker->activity, act_hack);
  EXPECT_EQ(hacker->nostop, 10);
  EXPECT_EQ(v->side, 2);
  // Progress already made is kept: nostop stays at 10, neither raised by the cycle that ended
  // facing away nor reset.
  hacker->dir = 4;  // looks away: the cycle ends, the task will start it again
  Finish(hacker, act_hack);
  EXPECT_EQ(hacker->activity, 0);
  EXPECT_EQ(hacker->nostop, 10);
}

TEST_F(Activities, HackedVehicleChangesSideAndNumber) {
  TQMHuman* hacker = Standing(4, 1, 6, 6, 1);
  TQMVehicle* v = Vehicle(3, kCannon, 2, 7, 6);
  TQMHuman* watcher = Standing(1, 2, 12, 12);
  watcher->fire_target = v;
  Task(hacker, 'k', v);
  hacker->action_target = v;
  // The number is kept aside because the change of side gives the vehicle a new one. The object
  // itself remains, so the pointer stays good while a lookup by the old number finds nothing.
  const int32_t old_number = v->cislo;
  // The progress is set 10 short of the full hacking time, which is the upgrade value of the
  // hacker's side as a percentage of hackdelay. The cycle of 10 ticks that Finish ends then
  // reaches it exactly.
  hacker->nostop = upgrade_value(29, 1) * Definitions.game_constants.hackdelay / 100 - 10;
  Finish(hacker, act_hack);
  EXPECT_EQ(v->side, 1);
  EXPECT_NE(v->cislo, old_number);
  EXPECT_EQ(object_by_number(old_number), nullptr);
  EXPECT_EQ(object_by_number(v->cislo), v);
  EXPECT_TRUE(v->unitmode);
  EXPECT_EQ(v->unsuitable[1], -1);
  EXPECT_EQ(hacker->tasks, nullptr);
  EXPECT_EQ(hacker->activity, 0);
  // The watcher belongs to side 2, which has just lost the vehicle; its fire target is dropped by
  // the change of side.
  EXPECT_EQ(watcher->fire_target.get(), nullptr);
}

TEST_F(Activities, CaptureHappensOnceTheCycleCameDownTo50) {
  TQMHuman* p = Standing(2, 1, 6, 6);
  TQMBuilding* b = Building(kBarracks, 2, 8, 6);
  Task(p, 'e', b);
  p->action_target = b;
  // At 51 ticks the end of a cycle does not capture, and the 'e' task survives so that the work
  // can go on.
  Finish(p, act_capture_building, 51);
  EXPECT_EQ(b->side, 2);
  ASSERT_NE(p->tasks, nullptr);
  // The target is set again so that the second end does not depend on what the first one left in
  // action_target.
  p->action_target = b;
  Finish(p, act_capture_building, 50);
  EXPECT_EQ(b->side, 1);
  EXPECT_EQ(p->tasks, nullptr);
  EXPECT_EQ(p->action_target.get(), nullptr);
  EXPECT_EQ(b->base, 0);
  EXPECT_EQ(b->unsuitable[3], -1);
  EXPECT_EQ(p->activity, 0);
}

// A hack and a capture pay the experience of the experience table (9000
// science; 5000 engineering, 25000 for a depot-like building, only from an
// enemy) and reach the statistics history through its module's hook.
TEST_F(Activities, HacksAndCapturesPayExperienceAndEnterTheHistory) {
  // The module has to run before the first event, because the hack and the captures reach the
  // history through the hook it installs.
  engine::StartEngineModule("statistics history");
  session::RecordSideHistory(true);
  // The sides must be hostile here: capture experience is paid for buildings taken from an enemy.
  SetMutual(1, 2, 2);
  TQMHuman* hacker = Standing(4, 1, 6, 6, 1);
  TQMVehicle* v = Vehicle(3, kCannon, 2, 7, 6);
  Task(hacker, 'k', v);
  hacker->action_target = v;
  hacker->nostop = upgrade_value(29, 1) * Definitions.game_constants.hackdelay / 100 - 10;
  Finish(hacker, act_hack);
  ASSERT_EQ(v->side, 1);
  EXPECT_EQ(hacker->experience[kSkillScientific], 9000);

  const struct {
    int32_t type;
    int32_t gained;
  } captures[] = {{kBarracks, 5000}, {kDepot, 25000}};
  const bool base_per_depot = BasesState.base_per_depot;
  BasesState.base_per_depot = false;  // the depot stands without a base of its own
  for (const auto& c : captures) {
    TQMHuman* p = Standing(2, 1, 6, 10);
    TQMBuilding* b = Building(c.type, 2, 8, 10);
    p->action_target = b;
    Finish(p, act_capture_building, 50);
    ASSERT_EQ(b->side, 1) << c.type;
    EXPECT_EQ(p->experience[kSkillEngineering], c.gained) << c.type;
    // Both objects are removed so that the next capture finds the hexes (6, 10) and (8, 10) free,
    // and a new person begins without experience.
    destroy_unit(p, false, true);
    destroy_unit(b, false, true);
  }
  BasesState.base_per_depot = base_per_depot;
  using E = session::THistoryEvent;
  // The entries are in the order of the events: the hack, then two captures. Side 1 records 2 and
  // 5 for them, side 2 records 4 and 3, and the second number names the opposite side each time.
  EXPECT_EQ(session::Statistics.history[1].back().events, (std::vector<E>{{2, 2}, {5, 2}, {5, 2}}));
  EXPECT_EQ(session::Statistics.history[2].back().events, (std::vector<E>{{4, 1}, {3, 1}, {3, 1}}));
  // The module is ended and its data reset, so events of later tests are not recorded.
  engine::EndEngineModule("statistics history");
  engine::ResetEngineParts({"statistics history"});
}

TEST_F(Activities, CaptureOfAnOccupiedBuildingIsAbandoned) {
  TQMHuman* p = Standing(2, 1, 6, 6);
  TQMBuilding* b = Building(kBarracks, 2, 8, 6);
  // The occupant is of the defending side. Without it a cycle of 50 ticks would capture this
  // building, as the earlier test shows, so its presence alone makes the difference.
  PutInside(Person(1, 2, 1, 1), b);
  p->action_target = b;
  Finish(p, act_capture_building, 50);
  EXPECT_EQ(b->side, 2);
}

TEST_F(Activities, FinishedSites) {
  // This is a reference into the shared definitions. Each row rewrites the kind, so one building
  // type passes through several outcomes, and the saved kind is put back after the last row.
  tdefbuilding& def = Definitions.def_buildings.types[kWarehouse];
  const int32_t saved_kind = def.kind;
  const struct {
    int32_t kind, health, activity, suspend;
  } cases[] = {
      {kBuildingBehemoth, 1000, act_transform, 0},       // turns into the behemoth
      {kBuildingOilPower, 1000, act_generate, 0},
      {kBuildingOilPower, 200, act_damaged, act_generate},
      {kBuildingSiberiteMine, 1000, act_extract, 0},
      {kBuildingBarracks, 1000, 0, 0},
  };
  for (const auto& c : cases) {
    NewWorld();
    def.kind = c.kind;
    TQMBuilding* b = Building(kWarehouse, 1, 8, 6);
    b->health = c.health;
    TQMHuman* mason = Person(2, 1, 1, 1);
    b->mason = mason;
    Finish(b, act_construction, 200);
    // At 200 of 1000 health the oil power building becomes damaged instead of generating, and
    // suspend remembers the generating. At full health the same kind starts generating and suspend
    // stays 0.
    EXPECT_EQ(b->activity, c.activity) << c.kind << " at " << c.health;
    EXPECT_EQ(b->suspend, c.suspend) << c.kind;
    EXPECT_EQ(b->maxhealth, 1000);
    EXPECT_EQ(b->mason.get(), nullptr);
    EXPECT_EQ(b->occupant_count, 1);
    // The builder moves from the mason slot into the list of occupants, whose first entry is at
    // index 1, and gets a 'u' task to go out.
    EXPECT_EQ(b->occupants[1].get(), mason);
    ASSERT_NE(mason->tasks, nullptr);
    EXPECT_EQ(mason->tasks->code, 'u');
    if (c.activity == act_generate || c.activity == act_extract) {
      EXPECT_EQ(b->activity_duration, production_interval(b)) << c.kind;
    }
  }
  def.kind = saved_kind;
}

TEST_F(Activities, BuilderOfAFullBuildingLeavesFromTheMasonSlot) {
  TQMBuilding* b = Building(kBarracks, 1, 8, 6);
  b->activity = act_construction;
  // The list of occupants is filled to its limit. The formula gives each person a hex of its own,
  // ten to a row: i = 12 stands at (3, 2) before going inside.
  for (int32_t i = 0; i < kMaxOccupants; ++i) PutInside(Person(1, 1, 1 + i % 10, 1 + i / 10), b);
  TQMHuman* mason = Person(2, 1, 14, 12);
  // The builder is tied to the building by hand, through inside and mason, since it must not take
  // a place in the list. With the list full it keeps the mason slot and still gets its 'u' task.
  mason->inside = b;
  b->mason = mason;
  Finish(b, act_construction, 200);
  EXPECT_EQ(b->occupant_count, kMaxOccupants);
  EXPECT_EQ(b->mason.get(), mason);
  ASSERT_NE(mason->tasks, nullptr);
  EXPECT_EQ(mason->tasks->code, 'u');
}

TEST_F(Activities, ProductionAndResearchEnd) {
  TQMBuilding* f = Building(kFactory, 1, 8, 6);
  f->construct = {1, 1, 1, kCannon};
  // The end of production does not make the factory idle. It goes on to the release of the
  // vehicle, which runs 105 ticks from faze 1.
  Finish(f, act_produce, 300);
  EXPECT_EQ(f->activity, act_release_vehicle);
  EXPECT_EQ(f->activity_duration, 105);
  EXPECT_EQ(f->faze, 1);

  TQMBuilding* lab = Building(kLab, 1, 14, 6);
  TQMHuman* worker = Person(4, 1, 1, 1);
  PutInside(worker, lab);
  Task(worker, '[');
  lab->research = 33;
  // The end of research does three things: the side gains the technology, the laboratory becomes
  // idle, and the worker inside loses the '[' task that held it to the work.
  Finish(lab, act_research, 500);
  EXPECT_TRUE(has_technology(1, 33));
  EXPECT_EQ(lab->activity, 0);
  EXPECT_EQ(worker->tasks, nullptr);
}

TEST_F(Activities, SpecialResearchAndWeaponForATurretEnd) {
  TQMBuilding* lab = Building(kLab, 1, 14, 6);
  // With research at 0 no technology is in hand and the subject stands in action_target. The end
  // then has to clear that target as well as the activity.
  lab->research = 0;
  lab->action_target = Standing(1, 1, 2, 2);
  Finish(lab, act_research, 500);
  EXPECT_EQ(lab->activity, 0);
  EXPECT_EQ(lab->action_target.get(), nullptr);

  TQMBuilding* f = Building(kFactory, 1, 8, 6);
  TQMBuilding* turret = Building(kTurret, 1, 8, 12);
  turret->activity = act_await_weapon;
  TQMHuman* worker = Person(3, 1, 1, 1);
  PutInside(worker, f);
  Task(worker, '[');
  // The first three entries are 0 and just the weapon is given: the factory makes a weapon for the
  // building in action_target. Its end frees both, the waiting turret and the factory, with no
  // release phase.
  f->construct = {0, 0, 0, kCannon};
  f->action_target = turret;
  Finish(f, act_produce, 300);
  EXPECT_EQ(turret->activity, 0);
  EXPECT_EQ(f->activity, 0);
  EXPECT_EQ(worker->tasks, nullptr);
}

// A saved game keeps a factory's combination only while it produces, so the
// combination goes when the production is over: the vehicle has driven out, or
// the weapon is mounted on its building.
TEST_F(Activities, AFactoryHoldsNoCombinationOnceItsProductionIsOver) {
  TQMBuilding* f = Building(kFactory, 1, 8, 6);
  f->construct = {1, 1, 1, kCannon};
  Finish(f, act_produce, 300);
  ASSERT_EQ(f->activity, act_release_vehicle);
  EXPECT_EQ((std::array<int32_t, 4>{1, 1, 1, kCannon}), f->construct) << "held while the vehicle waits to leave";
  Finish(f, act_release_vehicle, 105);
  EXPECT_EQ(f->activity, 0);
  EXPECT_EQ((std::array<int32_t, 4>{}), f->construct);

  TQMBuilding* turret = Building(kTurret, 1, 8, 12);
  turret->activity = act_await_weapon;
  f->construct = {0, 0, 0, kCannon};
  // The same factory is used again, which also shows that the cleared combination does not keep it
  // from producing anew.
  f->action_target = turret;
  Finish(f, act_produce, 300);
  EXPECT_EQ(f->activity, 0);
  EXPECT_EQ((std::array<int32_t, 4>{}), f->construct);
}

TEST_F(Activities, RecycledVehicleIsGone) {
  TQMBuilding* f = Building(kFactory, 1, 8, 6);
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 8, 10);
  // The number is read while the vehicle exists. After Finish the object is gone, so the pointer
  // must not be used and the lookup goes by number.
  const int32_t number = v->cislo;
  f->action_target = v;
  Finish(f, act_recycle, 200);
  EXPECT_EQ(object_by_number(number), nullptr);
  EXPECT_EQ(f->activity, 0);
}

TEST_F(Activities, ChangeOfClassEndsWithTheNewClass) {
  TQMBuilding* b = Building(kBarracks, 1, 8, 6);
  TQMHuman* p = Person(1, 1, 1, 1);
  PutInside(p, b);
  // The new class waits in inside_param during the training; class_ still holds the old one and
  // changes when the activity ends.
  p->inside_param = kClassSniper;
  Finish(p, act_requalify, 100);
  EXPECT_EQ(p->class_, kClassSniper);
  EXPECT_EQ(p->activity, 0);
}

TEST_F(Activities, PlantedMineMakesThePlanterFlee) {
  TQMHuman* p = Standing(1, 2, 6, 6);
  Task(p, 'p');
  Finish(p, act_place_object, 60);
  ASSERT_NE(p->tasks, nullptr);
  // The finished 'p' task is replaced, not followed: the '+' task with 4 in param1 is the whole
  // list.
  EXPECT_EQ(p->tasks->code, '+');
  EXPECT_EQ(p->tasks->param1, 4);
  EXPECT_EQ(p->tasks->next, nullptr);
}

TEST_F(Activities, BuilderWaitsAtAForeignSiteUpTo175Ticks) {
  TQMHuman* p = Standing(2, 1, 6, 6);
  Task(p, 'B', nullptr, 9, 6);
  // action_params[3] adds up the ticks waited. The limit is compared with the count before the
  // cycle just ended is added: 160 is below 175, so the wait is renewed and the count becomes 180.
  // At the next end 180 is over the limit, and both the activity and the task go.
  p->action_params[3] = 160;
  Finish(p, act_await_site, 20);
  EXPECT_EQ(p->activity, act_await_site);
  EXPECT_EQ(p->action_params[3], 180);
  EXPECT_EQ(p->faze, 1);
  Finish(p, act_await_site, 20);
  EXPECT_EQ(p->activity, 0);
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(Activities, RocketIgnitionCountsDownInCycles) {
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 6, 6);
  ASSERT_TRUE(can_act(v));
  Finish(v, act_weapon_charge, 20);
  EXPECT_EQ(v->activity, act_weapon_charge);
  EXPECT_EQ(v->nostop, 20);
  // The first cycle left 20 in the counter. It is now set to the full delay, so the next end
  // completes the ignition instead of renewing it.
  v->nostop = RocketIgnitionDelay(v);
  Finish(v, act_weapon_charge, 20);
  EXPECT_EQ(v->activity, 0);
}

TEST_F(Activities, MountKneelsOnUnlessSomethingHappens) {
  TQMVehicle* mount = Vehicle(4, kCannon, 1, 6, 6);
  mount->chassis = kChassisMastodont;
  mount->anim_state = kAnimKneelDown;
  Finish(mount, act_anim, 20);
  EXPECT_EQ(mount->activity, act_anim);
  EXPECT_EQ(mount->anim_state, kAnimKneeling);
  EXPECT_EQ(mount->activity_duration, 20);
  // Kneeling without task and rider: it stands up when the draw is below 20 of 1000.
  for (const int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    // The draw is predicted first: the generator gets the seed and yields its number, then stream
    // 6 gets the same seed, so the end of the animation draws that same number. This lets the test
    // name the expected outcome for each seed.
    foundation::RandomState.RandSeed = static_cast<uint32_t>(seed);
    const bool stands = foundation::Random(1000) < 20;
    foundation::RandomState.RandomStreams[6] = seed;
    mount->anim_state = kAnimKneeling;
    Finish(mount, act_anim, 20);
    EXPECT_EQ(mount->anim_state, stands ? kAnimStandUp : kAnimKneeling) << seed;
    EXPECT_EQ(mount->activity, act_anim);
  }
  // With a task it stands up without a draw.
  Task(mount, 'M');
  mount->anim_state = kAnimKneeling;
  // The value 99 is a marker. A draw would change the stream, so finding 99 afterwards proves that
  // none was made and that the other users of the stream keep their sequence.
  foundation::RandomState.RandomStreams[6] = 99;
  Finish(mount, act_anim, 20);
  EXPECT_EQ(mount->anim_state, kAnimStandUp);
  EXPECT_EQ(foundation::RandomState.RandomStreams[6], 99);
  // Standing up done: it is idle again.
  Finish(mount, act_anim, 20);
  EXPECT_EQ(mount->activity, 0);
}

TEST_F(Activities, HandlerBehindTheVehicleKeepsPushing) {
  // Handlers on hexes around the vehicle's rear: the one exactly behind it keeps
  // pushing, the others stop; both kinds of place are among these.
  int32_t pushing_count = 0, stopped_count = 0;
  for (const auto& [x, y] : {std::pair{6, 8}, std::pair{7, 8}, std::pair{6, 7}}) {
    NewWorld();
    TQMVehicle* v = Vehicle(1, kCannon, 1, 6, 6);
    v->dir = 0;
    v->footprint = 3;  // seven hexes: the rear hex is two steps behind
    v->out_of_fuel = true;
    v->fuel = 0;
    TQMHuman* handler = Standing(3, 1, x, y);
    handler->activity = act_handle_vehicle;
    handler->action_target = v;
    // A faze in mid-cycle makes the restart visible: the end of the vehicle's step sets it back to
    // 1.
    handler->faze = 50;
    ASSERT_EQ(find_vehicle_handler(v), handler);
    // The position is judged before Finish, so the expectation rests on where the handler stood
    // when the step ended.
    const bool pushing = je_presne_za(handler, v);
    (pushing ? pushing_count : stopped_count)++;
    Finish(v, act_step_fwd, 10);
    // Faze and duration are reset for a handler that stops as well; the activity alone tells the
    // two outcomes apart.
    EXPECT_EQ(handler->faze, 1);
    EXPECT_EQ(handler->activity_duration, 100);
    EXPECT_EQ(handler->activity, pushing ? act_handle_vehicle : 0) << x << "," << y;
  }
  // Both counts must be above 0, or the loop would pass while checking one of the two outcomes.
  EXPECT_GT(pushing_count, 0);
  EXPECT_GT(stopped_count, 0);
}

}  // namespace
