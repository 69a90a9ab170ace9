// Trampled grass grows back through the session's own tick: the demo mission
// started headless, every grass node of the map flattened, then ticks run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/engine_modules.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/session_flow.h"
#include "session/synchronised/session_values.h"
#include "simulation/grass.h"
#include "tools/session_runner.h"

namespace session {
namespace {

// Calls visit for every node of the map that has grass.
void ForEachGrassNode(const std::function<void(map::TNodeCell&)>& visit) {
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
    for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c) {
      map::TNodeCell& n = map::Node(c, r);
      if (simulation::node_grass_amount(n) >= 8) visit(n);
    }
}

int64_t UprightSum() {
  int64_t sum = 0;
  ForEachGrassNode([&](map::TNodeCell& n) { sum += simulation::node_grass_upright(n); });
  return sum;
}

TEST(GrassRegrowth, TrampledGrassGrowsBackEveryFifthTick) {
  tools::OpenSessionProgram(QUEL_DEMO_DIR);
  StartMission("DemoValley");
  foundation::InitRandomStreams(12345);
  ASSERT_NE(map::MapModel.CurrentMap, nullptr);
  int64_t nodes = 0;
  ForEachGrassNode([&](map::TNodeCell& n) {
    simulation::set_node_grass_upright(n, 0);
    ++nodes;
  });
  ASSERT_GT(nodes, 0) << "the demo map has grass";
  ASSERT_EQ(UprightSum(), 0);
  // Four ticks: no regrowth yet; the fifth regrows.
  SessionValues.current_tick = 0;
  tools::RunSessionTicks(4, nullptr, nullptr);
  const int64_t before = UprightSum();
  tools::RunSessionTicks(1, nullptr, nullptr);
  const int64_t after_one = UprightSum();
  EXPECT_GT(after_one, before) << "the fifth tick regrows";
  tools::RunSessionTicks(200, nullptr, nullptr);
  EXPECT_GT(UprightSum(), after_one) << "the grass keeps growing back";
  tools::CloseSessionProgram();
  engine::ResetEngineModules();
}

}  // namespace
}  // namespace session
