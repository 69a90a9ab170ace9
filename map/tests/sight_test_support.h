// Test support of the sight tests: the world fixture's small map and objects with
// the sight module reset around each test, viewers of a chosen range, and
// snapshots of every sight counter.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/fog_objects.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "map/view/fog_display.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/tests/world_fixture.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map::testing {

// Every counter, explored byte and last-seen kind of the map and every object's
// seen counters, in a fixed order.
struct SightSnapshot {
  std::vector<int32_t> counters;
  std::vector<uint8_t> explored;
  std::vector<uint8_t> seen;
  friend bool operator==(const SightSnapshot&, const SightSnapshot&) = default;
};

class SightTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    ResetSight();
    ClearFogObjects();
    InitSightHooks();
    MapViewData.SeeAll = 0;
    session::LocalSession.ViewingSide = 0;
    session::SessionValues.current_tick = 0;
  }
  void TearDown() override {
    ResetSight();
    ClearFogObjects();
    MapViewData.SeeAll = 0;
    session::LocalSession.ViewingSide = 0;
    for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
    WorldFixture::TearDown();
    simulation::reset_world_links();
  }

  // A person of the side with the sight range, placed with its sight.
  static simulation::TQMHuman* Viewer(int32_t x, int32_t y, int32_t side, int32_t range, uint8_t class_ = 1) {
    simulation::TQMHuman* p = Person(x, y, side, false, class_);
    p->sight = range;
    p->placed = 1;
    simulation::PlaceUnitWithPrevious(p, true);
    return p;
  }
  static void Unplace(simulation::PQMUnit o) {
    simulation::RemoveFromGridWithPrevious(o, true);
    o->placed = 0;
  }
  static void Replace(simulation::PQMUnit o) {
    o->placed = 1;
    simulation::PlaceUnitWithPrevious(o, true);
  }

  template <typename F>
  static void ForAllHexes(F&& f) {
    const TMapGrid& g = *MapModel.CurrentMap;
    for (int32_t r = g.first_row; r <= g.last_row; ++r)
      for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) f(c, r);
  }

  static SightSnapshot Snapshot() {
    SightSnapshot s;
    ForAllHexes([&](int32_t c, int32_t r) {
      const THexCell& cell = Hex(c, r);
      s.counters.insert(s.counters.end(), cell.sight.begin(), cell.sight.end());
      s.explored.push_back(cell.explored);
    });
    simulation::for_each_table_object([&](simulation::PQMUnit o) { s.seen.insert(s.seen.end(), o->seen.begin(), o->seen.end()); });
    return s;
  }
  static int32_t Counter(int32_t c, int32_t r, int32_t slot) { return Hex(c, r).sight[static_cast<size_t>(slot)]; }
};

}  // namespace map::testing
