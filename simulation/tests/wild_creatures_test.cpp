// Wild creatures on a small map: their surveys, flight, the shy creature and the
// tamed tiger.
#include "simulation/wild_creatures.h"

#include <gtest/gtest.h>

#include "foundation/random_streams.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/task_list.h"
#include "rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

// Runs the creature steps on the rules fixture's map with movement data built and a fixed random
// seed, so that flight targets repeat from run to run. The tests call a step directly and then
// read its decision from the head task and the mode pair.
class WildCreatures : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    InitMoveCostTables();
    RebuildMovementData();
    foundation::InitRandomStreams(7);
    session::SessionValues.current_tick = 0;
  }
  void TearDown() override {
    // Requests are released while the objects are still in the table, before the base fixture
    // takes its turn.
    for_each_table_object([](PQMUnit o) { ReleaseDodgeRequests(o); });
    session::SessionValues.current_tick = 0;
    RulesFixture::TearDown();
  }
  static TQMHuman* Creature(int32_t cls, int32_t x, int32_t y, int32_t side = 0) {
    TQMHuman* p = Person(cls, side, x, y, 0);
    p->footprint = 1;
    // -1 means that nobody has hit it; 0 or more would be read as an attacker's number.
    p->hit_by = -1;
    return p;
  }
  // The tick on which this object surveys.
  static void ItsTick(PQMUnit o) { session::SessionValues.current_tick = 10 - o->cislo % 10; }
  // Returns 0 for an empty task list, so a check against 0 means that the step gave no order.
  static char Head(PQMUnit o) { return o->tasks != nullptr ? o->tasks->code : 0; }
};

TEST_F(WildCreatures, ASurveyListsUpToTwentyNearbyObjectsInNumberOrder) {
  TQMHuman* ape = Creature(kClassApeman, 8, 8);
  std::vector<PQMUnit> near;
  // Twelve columns in two rows, y = 2 and y = 13, make 24 soldiers, four more than a survey can
  // hold. All of them are at least five rows from the ape, so the survey of radius 1 further down
  // can meet only the unplaced one.
  for (int32_t i = 0; i < 24; ++i) near.push_back(Creature(kClassSoldier, 2 + i % 12, 2 + i / 12 * 11, 1));
  TQMHuman* unplaced = Creature(kClassSoldier, 9, 8, 1);
  unplaced->placed = 0;
  const TCreatureNeighbours all = gather_nearby(ape, 9);
  ASSERT_EQ(all.count, kMaxCreatureNeighbours);
  for (int32_t i = 1; i < all.count; ++i) EXPECT_LT(all.objects[i - 1]->cislo, all.objects[i]->cislo);
  const TCreatureNeighbours close = gather_nearby(ape, 1);
  EXPECT_EQ(close.count, 0);  // the unplaced soldier next to it does not count
}

TEST_F(WildCreatures, ACreatureFleesAwayFromWhatItFears) {
  const struct {
    const char* what;
    uint8_t kind;
    int32_t x, dx;  // the ape's column; the feared object's offset
  } cases[] = {{"person to the east", kKindPerson, 12, 2}, {"person to the west", kKindPerson, 8, -3},
               {"vehicle to the east", kKindVehicle, 13, 3}};
  for (const auto& c : cases) {
    TQMHuman* ape = Creature(kClassApeman, c.x, 8);
    PQMUnit feared = c.kind == kKindPerson ? static_cast<PQMUnit>(Creature(kClassSoldier, c.x + c.dx, 8, 1))
                                           : static_cast<PQMUnit>(Vehicle(1, 1, 1, c.x + c.dx, 8));
    // flee_target draws from stream 6. Putting the state back lets flee reach the same hex, so its
    // mode pair can be compared with t.
    const int32_t stream = foundation::RandomState.RandomStreams[6];
    const TPoint t = flee_target(ape, gather_nearby(ape, 9));
    foundation::RandomState.RandomStreams[6] = stream;  // flee draws the same shift again
    EXPECT_FALSE(hex_out_of_map(t.x, t.y)) << c.what;
    EXPECT_GT(hex_distance(t.x, t.y, feared->x, feared->y), hex_distance(c.x, 8, feared->x, feared->y)) << c.what;
    EXPECT_EQ(t.y, 8) << c.what;  // pushed along the row, at most 8 hexes
    EXPECT_LE(std::abs(t.x - c.x), 8) << c.what;
    flee(ape, gather_nearby(ape, 9));
    EXPECT_EQ(Head(ape), 'M') << c.what;
    EXPECT_EQ(std::make_pair(ape->mode_x, ape->mode_y), std::make_pair(t.x, t.y)) << c.what;
    // Both objects go before the next case, which uses the same row and would otherwise survey
    // them too. The record is freed last because the earlier steps still use the object.
    for (PQMUnit o : {PQMUnit(ape), feared}) {
      map::Hex(o->x, o->y).occupant = nullptr;
      ClearTasks(o);
      leave_object(o);
      free_object_record(o);
    }
  }
}

TEST_F(WildCreatures, APlayersPlanIsNeverReplacedByFlight) {
  TQMHuman* ape = Creature(kClassApeman, 9, 8);
  Creature(kClassSoldier, 11, 8, 1);
  // A soldier two hexes away is enough to make an ape without tasks flee. Here the move to (3, 3)
  // must stay at the head with nothing queued behind it.
  TQMTask* t = AppendTask(ape, true);
  t->code = 'M';
  t->x = 3;
  t->y = 3;
  flee(ape, gather_nearby(ape, 9));
  ASSERT_NE(ape->tasks, nullptr);
  EXPECT_EQ(ape->tasks->x, 3);
  EXPECT_EQ(ape->tasks->next, nullptr);
}

TEST_F(WildCreatures, AShyCreatureFleesOnlyOnItsTickWhenOutweighed) {
  TQMHuman* bird = Creature(kClassPhororhacos, 9, 8);
  bird->aggressivity = 30;
  Creature(kClassSoldier, 11, 8, 1);
  Creature(kClassSoldier, 11, 9, 1);
  bird->hit_by = 5;  // hit: it runs whatever the draw
  // One tick past its turn: for number 13 the turn is tick 7, as 13 + 7 is a multiple of ten, and
  // this sets tick 8.
  session::SessionValues.current_tick = 10 - bird->cislo % 10 + 1;
  shy_creature_step(bird);
  EXPECT_EQ(Head(bird), 0);  // not its tick
  ItsTick(bird);
  shy_creature_step(bird);
  EXPECT_EQ(Head(bird), 'M');  // 40 of threat outweighs 30 of courage
  // The old flight order has to go, or the next check would see it instead of the new decision.
  // The tick is unchanged, so the bird still surveys.
  ClearTasks(bird);
  // Two soldiers weigh 40 together, and equal courage is enough to stay: flight needs a threat
  // strictly above it.
  bird->aggressivity = 40;  // no longer outweighed: it stays
  shy_creature_step(bird);
  EXPECT_EQ(Head(bird), 0);
}

TEST_F(WildCreatures, ATamedTigerFollowsAndFightsForItsTamer) {
  TQMHuman* master = Creature(kClassDesertWarrior, 4, 8, 2);
  TQMHuman* tiger = Creature(kClassTiger, 5, 8);
  TQMHuman* enemy = Creature(kClassSoldier, 6, 10, 1);
  tiger->tamer = master;
  master->fire_target = enemy;
  ItsTick(tiger);
  tamed_tiger_step(tiger);
  // A mode_x of -1 marks the pair as following a unit, with that unit's number in mode_y. Flight
  // stores a real hex in the same two fields.
  EXPECT_EQ(std::make_pair(tiger->mode_x, tiger->mode_y), std::make_pair(-1, int32_t{master->cislo}));
  ASSERT_EQ(Head(tiger), 'A');
  EXPECT_EQ(tiger->tasks->target.get(), enemy);
  // Far from its master the tiger breaks off and follows.
  master->fire_target = nullptr;
  // The hex occupant and the object's own coordinates must agree, so the old hex is cleared before
  // x changes and the new one is filled after. Moving from column 4 to 18 leaves the tiger 13
  // columns behind.
  map::Hex(master->x, master->y).occupant = nullptr;
  master->x = 18;
  map::Hex(master->x, master->y).occupant = master;
  tamed_tiger_step(tiger);
  ASSERT_EQ(Head(tiger), 'M');
  // The move order targets the master himself and not the hex where he stands.
  EXPECT_EQ(tiger->tasks->target.get(), master);
  // Whoever hit the master is attacked next, once.
  ClearTasks(tiger);
  master->hit_by = enemy->cislo;
  tamed_tiger_step(tiger);
  EXPECT_EQ(Head(tiger), 'A');
  // The step clears the hit once it has answered it, so the same blow does not start a second
  // attack.
  EXPECT_EQ(master->hit_by, -1);
}

// The surveys of tigers, mastodons and apes, with class 11 as the tamers' class.
class CreatureSurveys : public WildCreatures {
 protected:
  void SetUp() override {
    WildCreatures::SetUp();
    saved_type_ = Definitions.def_people.classes[kClassDesertWarrior].class_type;
    // The class table is global, so the old type is kept and put back in TearDown for the tests
    // that follow.
    Definitions.def_people.classes[kClassDesertWarrior].class_type = 5;
  }
  void TearDown() override {
    Definitions.def_people.classes[kClassDesertWarrior].class_type = saved_type_;
    WildCreatures::TearDown();
  }
  // A creature learns that it is being tamed from the tamer's side: the activity is act_tame and
  // the action target is the creature. Both must be set.
  static TQMHuman* TamerOf(PQMUnit creature, int32_t x, int32_t y) {
    TQMHuman* tamer = Creature(kClassDesertWarrior, x, y, 2);
    tamer->nation = 1;
    tamer->activity = act_tame;
    tamer->action_target = creature;
    return tamer;
  }
  uint8_t saved_type_ = 0;
};

TEST_F(CreatureSurveys, ATigerIsTamedButKeepsItsSide) {
  TQMHuman* tiger = Creature(kClassTiger, 9, 8);
  tiger->aggressivity = 50;
  // Taming progress builds up in this field. It starts just short of the end, so a single step
  // completes the taming and sets it back to 0.
  tiger->apeman_param3 = 29990;
  TQMHuman* tamer = TamerOf(tiger, 11, 8);
  ItsTick(tiger);
  tiger_step(tiger);
  EXPECT_EQ(tiger->tamer.get(), tamer);
  // Only the tamer link and the mode change; the side stays 0, unlike a mastodon's.
  EXPECT_EQ(tiger->side, 0);
  EXPECT_EQ(tiger->state, 3);
  EXPECT_EQ(tiger->apeman_param3, 0);
  EXPECT_EQ(std::make_pair(tiger->mode_x, tiger->mode_y), std::make_pair(-1, int32_t{tamer->cislo}));
}

TEST_F(CreatureSurveys, AMastodonIsTamedAndJoinsItsTamersSide) {
  TQMVehicle* mastodon = Vehicle(1, 1, 0, 9, 8);
  mastodon->chassis = kChassisMastodont;
  mastodon->footprint = 1;
  mastodon->nation = 0;
  mastodon->hit_by = -1;
  // A mastodon is a vehicle and keeps its taming progress in cargo slot 1. Completion has to clear
  // both the slot and cargo_total, or the two would disagree.
  mastodon->cargo[1] = 29990;
  mastodon->cargo_total = 1;
  TamerOf(mastodon, 11, 8);
  ItsTick(mastodon);
  mastodon_step(mastodon);
  EXPECT_EQ(mastodon->side, 2);
  EXPECT_EQ(mastodon->cargo[1], 0);
  EXPECT_EQ(mastodon->cargo_total, 0);
  EXPECT_EQ(mastodon->state, 3);
  // The mode pair holds its own hex (9, 8), not -1 and the tamer's number as with a tiger.
  EXPECT_EQ(std::make_pair(mastodon->mode_x, mastodon->mode_y), std::make_pair(9, 8));
}

TEST_F(CreatureSurveys, ACrawlingSoldierBesideAnApeDoesNotFrightenIt) {
  const struct {
    bool crawl;
    bool flees;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    TQMHuman* ape = Creature(kClassApeman, 9, 8);
    // A standing soldier scores 25 in apeman_param1, above this 10, so the ape flees. A crawling
    // one scores 0, even on the next hex.
    ape->aggressivity = 10;
    TQMHuman* soldier = Creature(5, 10, 8, 1);  // class 5 is of class type 1 here
    soldier->nation = 1;
    soldier->crawl = c.crawl;
    ItsTick(ape);
    ape_step(ape);
    EXPECT_EQ(Head(ape) == 'M', c.flees) << c.crawl;
    EXPECT_EQ(ape->apeman_param4 == 1, c.flees) << c.crawl;  // unafraid, it may attack instead
    EXPECT_EQ(ape->apeman_param1, c.crawl ? 0 : 25) << c.crawl;
    // The next case places its ape and soldier on the same two hexes, so these must be emptied
    // first.
    for (PQMUnit o : {PQMUnit(ape), PQMUnit(soldier)}) {
      map::Hex(o->x, o->y).occupant = nullptr;
      ClearTasks(o);
      leave_object(o);
      free_object_record(o);
    }
  }
}

}  // namespace
