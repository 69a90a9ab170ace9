// Drawing never changes the world: the same ticks of a demo scene, once with
// several frames drawn between every two ticks and once with none, leave the same
// synchronised state behind every tick: the synchronised random streams and every
// field of the people and vehicles that the tick's movement set-up reads or
// writes.
//
// The objects start new activities at two points of a tick, so that frames meet
// activities still waiting for the set-up: before the tick's set-up (as the world
// step starts them) and after it (as later parts of a tick may). A vehicle that a
// frame saw starting a step and that the next tick turns to an activity keeping
// its from or to hex (25, 51) would show any end point a frame stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/random_streams.h"
#include "map/tests/map_view_test_support.h"
#include "map/tests/world_test_hooks.h"
#include "map/view/map_view.h"
#include "session/synchronised/mission_state.h"
#include "simulation/objects/object_table.h"
#include "tools/demo_scene.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"

namespace map {
namespace {

constexpr int32_t kViewX = 150, kViewY = 60, kWidth = 1280, kHeight = 720;
constexpr int32_t kColumn = 40, kRow = 22;
constexpr int32_t kTicks = 12;

bool Animated(simulation::PQMUnit o) {
  return o != nullptr && o->placed != 0 &&
         (o->kind == simulation::kKindPerson || o->kind == simulation::kKindVehicle);
}

// A new activity as the world step starts it, by tick and object number: people
// walk, turn, look around or step aside; vehicles drive, turn or back out.
void StartActivity(simulation::PQMUnit o, int32_t tick) {
  static constexpr int32_t kPerson[] = {2, 15, 7, 16, 3, 19};
  static constexpr int32_t kVehicle[] = {2, 7, 39, 8, 1};
  const int32_t k = tick + o->cislo;
  if (o->kind == simulation::kKindPerson) {
    o->activity = kPerson[k % 6];
    o->step_dir = static_cast<uint8_t>(k % 6);
  } else {
    o->activity = kVehicle[k % 5];
    o->step_x = o->x + 1;
    o->step_y = o->y;
    o->step_heading = static_cast<uint8_t>(k % 6);
  }
  o->activity_duration = 4;
  o->faze = 1;
  o->activity_changed = true;
}

// Before the tick's set-up: a third of the objects start an activity; a vehicle
// whose step no set-up has met yet turns to one that keeps an end point instead,
// and a person turns on the spot.
void WorldStep(int32_t tick) {
  for (int32_t id = 1; id <= simulation::WorldState.ObjectTableCount; ++id) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(id)];
    if (!Animated(o)) continue;
    if (o->activity_changed && o->kind == simulation::kKindVehicle) {
      o->activity = (tick + id) % 2 == 0 ? 25 : 51;
    } else if (o->activity_changed) {
      o->dir = static_cast<uint8_t>((o->dir + 1) % 6);
    } else if ((tick + id) % 3 == 0) {
      StartActivity(o, tick);
    }
  }
}

// After the tick's set-up: another third start an activity that only the next
// tick's set-up meets.
void LateChanges(int32_t tick) {
  for (int32_t id = 1; id <= simulation::WorldState.ObjectTableCount; ++id) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(id)];
    if (Animated(o) && (tick + id) % 3 == 1) StartActivity(o, tick + 1);
  }
}

// The synchronised streams, then per person and vehicle every field the movement
// set-up reads or writes.
std::vector<int64_t> SynchronisedState() {
  std::vector<int64_t> s;
  for (int stream = 1; stream <= foundation::kRandomStreamCount; ++stream) {
    if (foundation::IsSynchronisedStream(stream))
      s.push_back(foundation::RandomState.RandomStreams[static_cast<size_t>(stream)]);
  }
  for (int32_t id = 1; id <= simulation::WorldState.ObjectTableCount; ++id) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(id)];
    if (!Animated(o)) continue;
    s.insert(s.end(), {id, o->x, o->y, o->dir, o->activity, o->activity_changed, o->from_x, o->from_y, o->to_x,
                       o->to_y, o->from_dir, o->to_dir, o->from_px, o->from_py, o->to_px, o->to_py, o->last_action,
                       o->anim_state});
    if (o->kind == simulation::kKindPerson) {
      s.push_back(static_cast<const simulation::TQMHuman*>(o)->anim_legs);
    } else {
      const auto* v = static_cast<const simulation::TQMVehicle*>(o);
      s.insert(s.end(), {v->anim_frame, v->anim_flag, v->lean[0], v->lean[1]});
    }
  }
  return s;
}

class DrawnFrames : public testing::MapViewTest {
 protected:
  void TearDown() override {
    demo::CloseDemoWorld();
    testing::SetWorldTestHooks();  // the close ended the modules that set them
    MapViewTest::TearDown();
  }

  struct TRun {
    std::vector<std::vector<int64_t>> states;  // after every tick
    bool drew = false;                         // the frames registered pictures
    bool stream4_moved = false;                // the set-up drew on stream 4
  };
  // The scene's ticks with `frames` frames drawn before each.
  static TRun Run(int32_t frames) {
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
    demo::StartDemoView(kViewX, kViewY, kWidth, kHeight, 0);
    demo::PlaceDemoScene(kColumn, kRow);
    demo::RefreshDemoSight();
    foundation::InitRandomStreams(2024);
    const int32_t stream4 = foundation::RandomState.RandomStreams[4];
    session::SessionValues.current_tick = 0;
    MapViewData.AnimationTime = 0;
    TRun run;
    for (int32_t tick = 1; tick <= kTicks; ++tick) {
      for (int32_t f = 0; f < frames; ++f) {
        ++MapViewData.AnimationTime;
        RedrawMapFrame();
        run.drew = run.drew || MapViewData.MapViewState.pictures_drawn > 0;
      }
      session::SessionValues.current_tick = tick;
      WorldStep(tick);
      TickMapView();
      LateChanges(tick);
      run.states.push_back(SynchronisedState());
    }
    run.stream4_moved = foundation::RandomState.RandomStreams[4] != stream4;
    demo::CloseDemoWorld();
    testing::SetWorldTestHooks();
    testing::ResetViewState();
    return run;
  }
};

TEST_F(DrawnFrames, NeverChangeTheSynchronisedState) {
  const TRun without = Run(0);
  const TRun with = Run(3);
  EXPECT_TRUE(with.drew);
  EXPECT_TRUE(without.stream4_moved);
  ASSERT_EQ(with.states.size(), without.states.size());
  for (size_t t = 0; t < with.states.size(); ++t) {
    EXPECT_EQ(with.states[t], without.states[t]) << "after tick " << t + 1;
  }
}

}  // namespace
}  // namespace map
