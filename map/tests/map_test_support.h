// Test support of the map tests: a fixture that starts every test from a clean
// map state (no map, default settings, 5-6-5 pixels, seeded random streams, a
// view of 320 x 200 at the origin) and frees what a test left behind.
#pragma once

#include <gtest/gtest.h>

#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/rect_pools.h"
#include "map/view/anim_ground.h"
#include "map/model/areas.h"
#include "map/model/editor_map_settings.h"
#include "map/view/ground_layer.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/terrain_sections.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"
#include "map/view/fog_shapes.h"
#include "map/view/screen_sectors.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "engine/engine_modules.h"
#include "graphics/layers/graphics_state.h"

namespace map::testing {

inline void ResetMapState() { engine::ResetEngineModules(); }

class MapTest : public ::testing::Test {
 protected:
  // f(column, row) for every hex of the current map, rows then columns.
  template <typename F>
  static void ForAllHexes(F&& f) {
    const TMapGrid& g = *MapModel.CurrentMap;
    for (int32_t r = g.first_row; r <= g.last_row; ++r) {
      for (int32_t c = g.first_column[r]; c <= g.last_column[r]; ++c) f(c, r);
    }
  }
  // f(node column, node row) for every node of the node ranges.
  template <typename F>
  static void ForAllNodes(F&& f) {
    const TMapGrid& g = *MapModel.CurrentMap;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r) {
      for (int32_t c = g.first_node_column[r]; c <= g.last_node_column[r]; ++c) f(c, r);
    }
  }
  void SetUp() override {
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    ResetMapState();
    foundation::InitRandomStreams(1);
    SetView(0, 0, 320, 200);
  }
  void TearDown() override {
    ResetMapState();
    foundation::GameTables.MapView = {};
    graphics::GraphicsState.use565 = saved565_;
  }
  static void SetView(int32_t x, int32_t y, int32_t width, int32_t height) {
    foundation::GameTables.MapView.x = x;
    foundation::GameTables.MapView.y = y;
    foundation::GameTables.MapView.width = foundation::GameTables.MapView.scaledWidth = static_cast<uint16_t>(width);
    foundation::GameTables.MapView.height = foundation::GameTables.MapView.scaledHeight = static_cast<uint16_t>(height);
  }

 private:
  bool saved565_ = false;
};

}  // namespace map::testing
