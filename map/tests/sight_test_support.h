// Test support of the sight tests: the world fixture's small map and objects with
// the sight module reset around each test, viewers of a chosen range, and
// snapshots of every sight counter.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/game_tables.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/fog_objects.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight.h"
#include "map/view/fog_display.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/grid_placement.h"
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

  // A step of a viewer to the neighbour in direction d, as the world makes it:
  // the entered hex claimed with its sight, later the unit moved onto it with its
  // sight taken off the hex it leaves and put on again at the new one.
  static void ClaimStep(simulation::PQMUnit o, int32_t d) {
    o->step_x = o->x + simulation::HexDirCol[static_cast<size_t>(d)];
    o->step_y = o->y + simulation::HexDirRow[static_cast<size_t>(d)];
    o->step_heading = static_cast<uint8_t>(d);
    o->moving = false;
    simulation::at_previous_hex(*o, [o] {
      simulation::Place_unit(o, true);
      o->moving = true;
    });
  }
  static void CompleteStep(simulation::PQMUnit o) {
    simulation::RemoveFromGrid(o, true);
    simulation::at_previous_hex(*o, [o] { simulation::RemoveFromGrid(o, false); });
    o->moving = false;
    o->x = o->step_x;
    o->y = o->step_y;
    simulation::PlaceUnitSightKept(o);
  }
  static bool FreeHex(int32_t c, int32_t r) {
    return hex_in_map(c, r) && Hex(c, r).occupant == nullptr && Hex(c, r).environment_object == nullptr &&
           r > 1 && r < kHeight - 2 &&
           c < MapModel.CurrentMap->last_column[static_cast<size_t>(r)] - 1 &&
           c > MapModel.CurrentMap->first_column[static_cast<size_t>(r)] + 1;
  }
  // A free hex drawn from rng away from the map's edges (tries 200 times).
  static bool RandomFreeHex(std::mt19937& rng, int32_t& c, int32_t& r) {
    for (int32_t tries = 0; tries < 200; ++tries) {
      r = 2 + static_cast<int32_t>(rng() % (kHeight - 4));
      c = r / 2 + 2 + static_cast<int32_t>(rng() % (kWidth - 4));
      if (FreeHex(c, r)) return true;
    }
    return false;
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
      const std::array<int32_t, kVisionSlots> counters = SightCounters(c, r);
      s.counters.insert(s.counters.end(), counters.begin(), counters.end());
      s.explored.push_back(Hex(c, r).explored());
    });
    simulation::for_each_table_object([&](simulation::PQMUnit o) { s.seen.insert(s.seen.end(), o->seen.begin(), o->seen.end()); });
    return s;
  }
  static int32_t Counter(int32_t c, int32_t r, int32_t slot) { return SightCounter(c, r, slot); }
  static void ZeroCounters(int32_t c, int32_t r) {
    for (int32_t s = 0; s < kVisionSlots; ++s) MutableSightCounter(c, r, s) = 0;
  }
};

}  // namespace map::testing
