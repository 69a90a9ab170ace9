// The editor's debug overlay of the search: the last search's goals and costs in
// modes 5, 6, 14 and 15, handed to the overlay while the path module runs.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "simulation/hex_debug_values.h"
#include "simulation/path/tests/path_test_map.h"
#include "simulation/simulation_hooks.h"

namespace path_test {
namespace {

using SearchOverlay = PathFixture;

TEST_F(SearchOverlay, ShowsTheLastSearchWhileTheModuleRuns) {
  DrawMap({"#########", "#.......#", "#.S...T.#", "#.......#", "#########"});
  engine::StartEngineModule("path search");
  PQMUnit o = Person(start_, target_, 'P');
  ASSERT_GT(SearchPathToTarget(o, kTargetSearchCap), 0);
  auto value = [](int32_t mode, int32_t dir, TPoint h) {
    FillHexDebugValues(mode, dir, 0);
    return map::Hex(h.x, h.y).debug_value;
  };
  const TPoint next{start_.x + 1, start_.y};
  const TPoint wall{start_.x - 2, start_.y};
  // Mode 5: a cost alone, a goal as -(cost + 5 goal) or, with no cost (nothing is
  // pushed onto an exact goal), -5 goal - 1; an unreached hex 0.
  EXPECT_EQ(value(5, 6, next), 25);
  EXPECT_EQ(value(5, 6, target_), -1);
  EXPECT_EQ(value(5, 6, wall), 0);
  // Mode 14: the goal value - 1, 255 shows 0.
  EXPECT_EQ(value(14, 6, target_), -1);
  EXPECT_EQ(value(14, 6, next), 0);

  // A vehicle's search: mode 6 per heading and the cheapest of seven at 6; mode
  // 15 only at direction 6.
  TQMVehicle* v = Vehicle(start_, 1, target_);
  v->footprint = 3;
  DrawMap({"##########", "#........#", "#........#", "#..S...T.#", "#........#", "#........#", "##########"});
  v->x = start_.x;
  v->y = start_.y;
  Order(v, target_, 'M');
  ASSERT_GT(SearchPathToTarget(v, kTargetSearchCap), 0);
  const TPoint ahead = hex_step(start_.x, start_.y, 1);
  EXPECT_EQ(value(6, 1, ahead), 25);
  EXPECT_EQ(value(6, 4, ahead), 0);
  EXPECT_EQ(value(6, 6, ahead), 25);
  EXPECT_EQ(value(15, 6, target_), -1);
  map::Hex(target_.x, target_.y).debug_value = 77;
  EXPECT_EQ(value(15, 2, target_), 77);

  // The module's end takes the values away: the modes leave every value.
  engine::EndEngineModule("path search");
  EXPECT_FALSE(SimulationHooks.search_debug_value);
  EXPECT_EQ(value(5, 6, target_), 77);
}

}  // namespace
}  // namespace path_test
