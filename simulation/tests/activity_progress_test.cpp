// Activity progress: the tick of each activity; the move onto the next hex
// half-way through a step, the new heading half-way through a turn, and the
// activities that hold, clamp, wrap or renew their progress.
#include <gtest/gtest.h>

#include <array>

#include "simulation/activity_progress.h"
#include "simulation/grid_placement.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/step_services.h"
#include "rules_fixture.h"

namespace {

using namespace rules_test;

// These tests call AdvanceActivity, which moves an object on by one tick, and give activities by
// number. What happens once a duration is reached is decided elsewhere, so a test can see an
// activity still set at its last tick.
class ActivityProgressTest : public RulesFixture {};

// Starts a step of the duration from the object's hex in direction d.
void StartStep(PQMUnit o, int32_t d, int32_t duration) {
  // The fields are filled in as for a step just begun: faze is 0, so the first tick makes it 1,
  // and step_x and step_y name the neighbouring hex that the object will enter.
  o->activity = 2;
  o->faze = 0;
  o->activity_duration = duration;
  o->step_x = o->x + HexDirCol[static_cast<size_t>(d)];
  o->step_y = o->y + HexDirRow[static_cast<size_t>(d)];
  o->step_heading = static_cast<uint8_t>(d);
  o->moving = true;
  o->plan_flag = true;
}

TEST_F(ActivityProgressTest, AStepEntersTheNextHexHalfWay) {
  // The hex changes at half the duration, rounded up, plus one: 9 gives 5 + 1 = 6, 15 gives 8 + 1
  // = 9. For a duration of 1 this gives 2, which lies past the end, so that person stays on its
  // hex for the whole loop.
  const struct {
    int32_t duration, enters_at;
  } cases[] = {{9, 6}, {10, 6}, {2, 2}, {1, 2}, {15, 9}};
  for (const auto& c : cases) {
    TQMHuman* p = Person(1, 1, 6, 6);
    StartStep(p, 1, c.duration);
    for (int32_t faze = 1; faze <= c.duration; ++faze) {
      // The flag is lowered before each tick, so the value read below was set by this tick and not
      // by an earlier one.
      RulesLocal.moves_under_way = false;
      ASSERT_TRUE(AdvanceActivity(p));
      ASSERT_EQ(p->faze, faze);
      const bool entered = faze >= c.enters_at;
      EXPECT_EQ(p->x, entered ? 7 : 6) << "duration " << c.duration << " faze " << faze;
      EXPECT_EQ(map::Hex(7, 6).occupant == p, entered);
      EXPECT_EQ(map::Hex(6, 6).occupant == p, !entered);
      // Every step of the move before the one that completes it marks a move
      // under way (the world step fetches ahead for completing moves after one).
      EXPECT_EQ(RulesLocal.moves_under_way, !entered) << "duration " << c.duration << " faze " << faze;
    }
    if (c.enters_at <= c.duration) {
      EXPECT_EQ(p->mode_x, 7);
      EXPECT_FALSE(p->moving);
      EXPECT_EQ(p->dir, 1);
    }
    EXPECT_EQ(p->state, 1);
    // The person leaves the grid before it is destroyed, so the next case finds (6, 6) and (7, 6)
    // without an occupant.
    RemoveFromGrid(p, false);
    destroy_unit(p, false, true);
  }
}

TEST_F(ActivityProgressTest, ATurnTakesTheNewHeadingHalfWay) {
  TQMVehicle* v = Vehicle(kControlManual, kCannon, 1, 6, 6);
  v->dir = 0;
  v->activity = 8;
  v->faze = 0;
  v->activity_duration = 12;
  v->step_dir = 1;
  for (int32_t faze = 1; faze <= 12; ++faze) {
    AdvanceActivity(v);
    // With 12 ticks the heading changes at 12 / 2 + 1 = 7 and is taken over in one go from
    // step_dir.
    EXPECT_EQ(v->dir, faze >= 7 ? 1 : 0) << faze;
  }
  EXPECT_EQ(v->activity, 8) << "the end is the activities' to decide";
  AdvanceActivity(v);
  EXPECT_EQ(v->activity, 0) << "a turn past its duration stops itself";
}

TEST_F(ActivityProgressTest, ActivitiesThatHoldClampOrReset) {
  TQMHuman* p = Person(1, 1, 6, 6);
  // The limits act after the tick is counted. For activity 29, faze 8 of 5 is cut to 4, and a
  // duration of 1 is first raised to 2, which leaves 1 as the single possible faze. Activity 58
  // may reach the duration itself, so 9 of 5 becomes 5.
  const struct {
    int32_t activity, faze, duration;
    int32_t want_activity, want_faze, want_duration;
  } cases[] = {
      {61, 7, 9, 0, 0, 9},    // beyond the catalogue: idle
      {99, 7, 9, 0, 0, 9},
      {9, 3, 9, 9, 4, 9},     // a wait counts
      {32, 3, 9, 32, 3, 9},   // an attack holds
      {29, 0, 1, 29, 1, 2},   // damaged: duration at least 2, faze 1..duration - 1
      {29, 8, 5, 29, 4, 5},
      {58, 0, 5, 58, 1, 5},   // hold: faze 1..duration
      {58, 9, 5, 58, 5, 5},
      {0, 3, 0, 0, 4, 0},     // idle counts as well
  };
  for (const auto& c : cases) {
    p->activity = c.activity;
    p->faze = c.faze;
    p->activity_duration = c.duration;
    AdvanceActivity(p);
    EXPECT_EQ(p->activity, c.want_activity) << c.activity;
    EXPECT_EQ(p->faze, c.want_faze) << c.activity;
    EXPECT_EQ(p->activity_duration, c.want_duration) << c.activity;
  }
}

TEST_F(ActivityProgressTest, TeleportMovesHalfWay) {
  TQMHuman* p = Person(1, 1, 6, 6);
  p->activity = 45;
  p->faze = 0;
  p->activity_duration = 10;
  // The destination is in entries 1 to 3: column 12, row 9, heading 3.
  p->action_params = {0, 12, 9, 3};
  for (int32_t faze = 1; faze <= 10; ++faze) {
    AdvanceActivity(p);
    // The jump comes at exactly half of the 10 ticks, at faze 5, which is one tick earlier than a
    // step of the same length changes its hex.
    EXPECT_EQ(p->x, faze >= 5 ? 12 : 6) << faze;
  }
  EXPECT_EQ(p->y, 9);
  EXPECT_EQ(p->dir, 3);
  EXPECT_EQ(p->mode_x, 12);
  EXPECT_EQ(map::Hex(12, 9).occupant, p);
  EXPECT_EQ(map::Hex(6, 6).occupant, nullptr);
}

TEST_F(ActivityProgressTest, ARenewedCaptureIsOneTickShorter) {
  TQMHuman* p = Person(1, 1, 6, 6);
  TQMBuilding* b = Building(kDepot, 2, 10, 10);
  Task(p, 'e', b);
  p->activity = 36;
  p->faze = 59;
  p->activity_duration = 60;
  // The tick that would bring faze to 60 starts a new cycle instead, with faze 1 and a duration of
  // 59. This needs the 'e' task, and it is what brings a capture down to the 50 ticks at which it
  // can succeed.
  AdvanceActivity(p);
  EXPECT_EQ(p->faze, 1);
  EXPECT_EQ(p->activity_duration, 59);
  p->faze = 50;
  p->activity_duration = 50;
  AdvanceActivity(p);
  EXPECT_EQ(p->faze, 51) << "no renewal at 50 ticks";
}

TEST_F(ActivityProgressTest, AVehicleAwaitingItsWeaponFollowsTheFactory) {
  TQMBuilding* f = Building(kFactory, 1, 10, 10);
  TQMVehicle* v = Vehicle(kControlManual, 0, 1, 4, 4);
  v->activity = 37;
  v->action_target = f;
  f->activity = 23;
  // Vehicle and factory point at each other. While the factory works on this vehicle, the vehicle
  // copies its faze and duration and counts nothing itself.
  f->action_target = v;
  f->faze = 17;
  f->activity_duration = 40;
  AdvanceActivity(v);
  EXPECT_EQ(v->faze, 17);
  EXPECT_EQ(v->activity_duration, 40);
  f->activity = 0;
  AdvanceActivity(v);
  EXPECT_EQ(v->activity, 0) << "the factory gave up without a 'j' task for it";
}

TEST_F(ActivityProgressTest, ACancelledProductionLeavesNoCombination) {
  TQMBuilding* f = Building(kFactory, 1, 10, 10);
  f->activity = 23;
  f->faze = 5;
  f->activity_duration = 40;
  f->construct = {1, 1, kControlManual, kCannon};
  // The 'x' task at the head of the list cancels the production on the next tick. The combination
  // must go with it, since it is held just while the factory produces.
  Task(f, 'x');
  AdvanceActivity(f);
  EXPECT_EQ(f->activity, 0);
  EXPECT_EQ((std::array<int32_t, 4>{}), f->construct);
}

TEST_F(ActivityProgressTest, AMineWithoutBaseRunsOutOfSupply) {
  TQMBuilding* mine = Building(kWarehouse, 1, 10, 10);  // kind 30
  mine->activity = 27;
  mine->faze = 4;
  mine->activity_duration = 5;
  AdvanceActivity(mine);
  // The tick completes the cycle of 5, so faze wraps to 1. With no base to take the yield, the
  // activity changes to 49 at the same moment.
  EXPECT_EQ(mine->faze, 1);
  EXPECT_EQ(mine->activity, 49);
  EXPECT_TRUE(mine->activity_changed);
}

TEST_F(ActivityProgressTest, ZeroDurationsFromDataAreSafe) {
  TQMVehicle* v = Vehicle(kControlManual, kCannon, 1, 6, 6);
  v->rotate_type = 3;
  // A duration of 0 makes half-way points and remainders degenerate, so these activities must get
  // through a tick without dividing by it and still report true.
  for (const int32_t activity : {1, 3, 7, 24, 28, 31}) {
    v->activity = activity;
    v->faze = 0;
    v->activity_duration = 0;
    v->moving = false;
    EXPECT_TRUE(AdvanceActivity(v)) << activity;
  }
}

}  // namespace
