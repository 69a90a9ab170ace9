// The reach memo of the sight walks: a walk replayed from the memo gives exactly
// what walking anew gives, also when the terrain changes between the walks through
// the world's writers (trees, buildings, heights), and the memo stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_reach_memo.h"
#include "map/tests/sight_test_support.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/unit_sight.h"

namespace map::testing {
namespace {

using simulation::PQMUnit;

// Every counter, explored byte, seen counter, last-seen kind, found see area and
// the display code the fog display gave each hex from the displayed slot's walks.
struct ReachMarks {
  SightSnapshot sight;
  std::vector<uint8_t> seen_kinds;
  std::vector<uint8_t> found;
  std::vector<uint8_t> fog_codes;
  friend bool operator==(const ReachMarks&, const ReachMarks&) = default;
};

class SightReachMemoTest : public SightTest {
 protected:
  static ReachMarks Marks() {
    ReachMarks m{Snapshot(), {}, {}, {}};
    ForEachMapHex([&](int32_t, int32_t, const THexCell& cell) {
      m.seen_kinds.insert(m.seen_kinds.end(), cell.seen_kind.begin(), cell.seen_kind.end());
      m.fog_codes.push_back(cell.fog_code);
    });
    for (int32_t a = 1; a <= kMaxSeeAreas; ++a)
      m.found.insert(m.found.end(), SeeArea(a)->found.begin(), SeeArea(a)->found.end());
    return m;
  }

  // Random terrain, see areas, trees and viewers (scientists among them, side 1
  // displayed), then steps, removals, placings, reapplyings and terrain changes
  // through the world's writers in a random order. With walk_anew every memo entry
  // is dropped before each operation. Answers the marks after every operation.
  static std::vector<ReachMarks> RunScript(bool walk_anew) {
    std::mt19937 rng(9001);
    MapModel.SightReach.replays = 0;
    session::LocalSession.ViewingSide = 1;
    simulation::Definitions.def_enviroments.types[1].obstacle = 1;
    simulation::Definitions.def_buildings.types[2].not_obstacle = 1;
    ForAllHexes([&](int32_t c, int32_t r) {
      Hex(c, r).height_level = static_cast<uint8_t>(rng() % 9);
      Hex(c, r).height_level2 = static_cast<uint8_t>(rng() % 5 == 0 ? rng() % 14 : 0);
      if (rng() % 9 == 0) SetHexSeeArea(c, r, 1 + static_cast<int32_t>(rng() % 4));
    });
    SightTerrainChanged();  // the heights above were written straight into the cells
    for (int32_t a = 1; a <= 4; ++a) SetSeeArea(a, 1 + a % 2);
    std::vector<PQMUnit> viewers;
    for (int32_t i = 0; i < 16; ++i) {
      int32_t c = 0, r = 0;
      if (!RandomFreeHex(rng, c, r)) continue;
      if (i % 5 == 4) {
        Tree(c, r);
        continue;
      }
      const auto class_ = static_cast<uint8_t>(i % 4 == 0 ? simulation::kClassScientist : 1);
      viewers.push_back(Viewer(c, r, 1 + i % 3, 2 + static_cast<int32_t>(rng() % 8), class_));
    }
    std::vector<ReachMarks> marks;
    std::vector<PQMUnit> buildings;
    for (int32_t op = 0; op < 400; ++op) {
      if (walk_anew) SightTerrainChanged();
      PQMUnit v = viewers[rng() % viewers.size()];
      // One operation in 25 changes the terrain (kinds 8 and 9).
      const uint32_t kind = op % 25 == 24 ? 8 + rng() % 2 : rng() % 8;
      if (v->moving) {
        CompleteStep(v);
      } else if (kind < 4) {
        const auto d = static_cast<int32_t>(rng() % 6);
        if (FreeHex(v->x + simulation::HexDirCol[static_cast<size_t>(d)], v->y + simulation::HexDirRow[static_cast<size_t>(d)]))
          ClaimStep(v, d);
      } else if (kind < 6) {
        Unplace(v);
        Replace(v);
      } else if (kind < 8) {
        simulation::ReapplyUnitSight(v);
      } else if (int32_t c = 0, r = 0; kind == 8 && RandomFreeHex(rng, c, r)) {
        // A blocker comes or goes: a tree, a building or its removal.
        if (!buildings.empty() && rng() % 2 == 0) {
          simulation::RemoveFromGrid(buildings.back(), false);
          buildings.pop_back();
        } else if (rng() % 2 == 0) {
          Tree(c, r);
        } else if (FreeHex(c + 1, r) && FreeHex(c - 1, r)) {
          if (const PQMUnit b = Building(c, r, 0, 2)) buildings.push_back(b);
        }
      } else {
        // A height raised where the editor's tools list it.
        const PQMUnit w = viewers[rng() % viewers.size()];
        const int32_t hc = w->x + 2, hr = w->y;
        if (hex_in_map(hc, hr)) {
          Hex(hc, hr).height_level = static_cast<uint8_t>(Hex(hc, hr).height_level + 6);
          AddHexPoint(hc, hr, false);
        }
      }
      marks.push_back(Marks());
    }
    return marks;
  }
};

TEST_F(SightReachMemoTest, ReplayedWalksGiveWhatNewWalksGive) {
  const std::vector<ReachMarks> replayed = RunScript(false);
  const int64_t replays = MapModel.SightReach.replays;
  TearDown();
  SetUp();
  const std::vector<ReachMarks> walked = RunScript(true);
  // The second run replays only within one operation (a removal and a placing at
  // one hex, the displayed slot's two walks of a reapplying); the first also
  // across operations.
  EXPECT_GT(replays, MapModel.SightReach.replays + 150) << "replays of the second run " << MapModel.SightReach.replays;
  ASSERT_EQ(replayed.size(), walked.size());
  for (size_t i = 0; i < replayed.size(); ++i) ASSERT_EQ(replayed[i], walked[i]) << "operation " << i;
  // The displayed slot's walks (side 1) reached the fog display: some hexes show
  // as seen and some as explored only.
  const std::vector<uint8_t>& codes = replayed.back().fog_codes;
  EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](uint8_t c) { return (c & 127) == 1; }));
  EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](uint8_t c) { return (c & 127) == 2; }));
}

// Taking away sight walked before a blocker came repeats the walk under the new
// terrain (as without the memo), so the counters show the shadow's difference.
TEST_F(SightReachMemoTest, ABlockerPlacedBetweenTwoWalksIsSeenByTheSecond) {
  simulation::Definitions.def_enviroments.types[1].obstacle = 1;
  const PQMUnit v = Viewer(10, 10, 1, 8);
  const int32_t behind = Counter(8, 5, 1), farther = Counter(7, 4, 1);
  ASSERT_GT(behind, 0);
  ASSERT_GT(farther, 0);
  Tree(9, 7);  // ring 3: (8, 5) and (7, 4) lie in its shadow
  simulation::ApplyUnitSight(v, false);
  // The removing walk no longer reaches them: their sight stays, the rest goes.
  EXPECT_EQ(Counter(8, 5, 1), behind);
  EXPECT_EQ(Counter(7, 4, 1), farther);
  EXPECT_EQ(Counter(10, 10, 1), 0);
  EXPECT_EQ(Counter(8, 4, 1), 0);
}

TEST_F(SightReachMemoTest, TheMemoHoldsAFixedNumberOfEntriesAndTheResetFreesThem) {
  for (int32_t r = 2; r < kHeight - 2; ++r) Viewer(r / 2 + 3, r, 1, 5);
  EXPECT_EQ(MapModel.SightReach.entries.size(), static_cast<size_t>(kReachMemoEntries));
  // A walk too long for an entry is walked every time.
  const PQMUnit far = Viewer(kWidth / 2 + 6, kHeight / 2, 2, 60);
  const int64_t replays = MapModel.SightReach.replays;
  simulation::ReapplyUnitSight(far);
  EXPECT_EQ(MapModel.SightReach.replays, replays);
  ClearSightReachMemo();
  EXPECT_TRUE(MapModel.SightReach.entries.empty());
}

}  // namespace
}  // namespace map::testing
