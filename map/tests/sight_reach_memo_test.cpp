// The reach memo of the sight walks: a walk replayed from the memo gives exactly
// what walking anew gives, also when the terrain changes between the walks through
// the world's writers (trees, buildings, heights), and the memo stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"
#include "map/model/sight.h"
#include "map/model/sight_prefetch.h"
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
      const std::array<uint8_t, kVisionSlots> kinds = LastSeenKinds(cell);
      m.seen_kinds.insert(m.seen_kinds.end(), kinds.begin(), kinds.end());
      m.fog_codes.push_back(cell.fog_code());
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

// The read-only lookup of the fetches ahead finds what the memo's own lookup
// finds: nothing before the first walk, the entry of a kept walk, nothing for
// other ranges or hexes, after a terrain change or for a walk too long to keep;
// and no fetch, the hex's places in the planes too (on the map and off it),
// changes a counter, a mark or an entry's age.
TEST_F(SightReachMemoTest, TheLookupAheadFindsWhatTheMemoHoldsAndChangesNothing) {
  const int32_t column = kWidth / 2 + 4, row = kHeight / 2;
  const auto near = [](int32_t range) { return (range * 2 + 2) / 3; };  // a unit's near range
  const auto check = [&](const char* what, bool kept, int32_t c, int32_t r, int32_t near_range, int32_t range) {
    const ReachMarks before = Marks();
    const uint64_t uses = MapModel.SightReach.uses;
    PrefetchSightReach(c, r, near_range, range);
    PrefetchSightReplay(c, r, near_range, range, 1);
    PrefetchSightReplay(c, r, near_range, range, -1);
    PrefetchHexPlanes(c, r);
    const TSightReach* held = HeldSightReach(c, r, near_range, range);
    EXPECT_EQ(held != nullptr, kept) << what;
    EXPECT_EQ(MapModel.SightReach.uses, uses) << what;
    EXPECT_TRUE(Marks() == before) << what;
    if (MapModel.SightReach.entries.empty()) {
      EXPECT_EQ(held, nullptr) << what;
      return;
    }
    bool holds = false;
    const TSightReach& entry = SightReachEntry(c, r, near_range, range, holds);
    EXPECT_EQ(held, holds ? &entry : nullptr) << what;
  };
  check("before any walk", false, column, row, 4, 6);
  const PQMUnit viewer = Viewer(column, row, 1, 6);
  check("the viewer's walk", true, column, row, near(6), 6);
  check("other ranges", false, column, row, 3, 5);
  check("terrain ignored", false, column, row, -8, -14);
  check("another hex", false, column + 1, row, near(6), 6);
  simulation::ReapplyUnitSight(viewer);
  SightTerrainChanged();
  check("after a terrain change", false, column, row, near(6), 6);
  Viewer(column - 3, row, 2, 60);
  check("too long to keep", false, column - 3, row, near(60), 60);
  const ReachMarks before = Marks();
  for (const auto& [c, r] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, row}, {column, -1}, {kHexRowCells, row}, {column, MapModel.CurrentMap->height}, {0, 0}})
    PrefetchHexPlanes(c, r);
  EXPECT_TRUE(Marks() == before) << "the planes' places of hexes on the edges and off the map";
}

// A kept entry's rows hold exactly the hexes the walk reached, each with the
// delta it gave; a replay taking the sight away again from the entry leaves
// every counter of the slot at 0. Viewers in the middle of the map, on its
// outermost rows and columns and at the last hex of the widest map (whose
// row-wise replay reaches past the planes' last hex), walks that end within
// the memo's rings and ones that go beyond them, the slot the fog display
// follows and one it does not.
struct EntryCase {
  const char* name;
  bool widest;      // the widest map the planes hold, else the fixture's
  int32_t where;    // 0 middle, 1 first row, 2 last row, 3 first column, 4 last column, 5 last hex
  int32_t near_range, range;
  bool displayed;   // the fog display follows the viewer's slot
  bool kept;        // the walk ends within the memo's rings
  bool outermost;   // it reaches hexes of the memo's last ring
};

class SightReachEntryTest : public SightTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SightReachEntryTest, AKeptEntryHoldsTheHexesOfAFreshWalkRowByRow) {
  const EntryCase& e = GetParam();
  if (e.widest) {
    FreeCurrentMap();
    CreateMap(static_cast<uint16_t>(kHexRowCells - kHeight / 2), kHeight);
  }
  const TMapGrid& g = *MapModel.CurrentMap;
  std::mt19937 rng(77);
  ForAllHexes([&](int32_t c, int32_t r) { Hex(c, r).height_level = static_cast<uint8_t>(rng() % 4); });
  const int32_t mid_row = (g.first_row + g.last_row) / 2;
  const auto middle = [&](int32_t r) {
    return (g.first_column[static_cast<size_t>(r)] + g.last_column[static_cast<size_t>(r)]) / 2;
  };
  int32_t column = middle(mid_row), row = mid_row;
  switch (e.where) {
    case 1: row = g.first_row, column = middle(row); break;
    case 2: row = g.last_row, column = middle(row); break;
    case 3: column = g.first_column[static_cast<size_t>(row)]; break;
    case 4: column = g.last_column[static_cast<size_t>(row)]; break;
    case 5: row = g.last_row, column = g.last_column[static_cast<size_t>(row)]; break;
    default: break;
  }
  Hex(column, row).height_level = 3;  // the largest height bonus: the walk reaches farthest
  SightTerrainChanged();
  if (e.where == 5) {
    ASSERT_EQ(column + row * kHexRowCells == kHexRowCells * g.height - 1, e.widest);
  }
  constexpr int32_t kSlot = kVisionSlots - 1;  // the last plane, which the tail follows
  session::LocalSession.ViewingSide = e.displayed ? kSlot : 1;
  ASSERT_EQ(MapModelHooks.displayed_sight_slot(), e.displayed ? kSlot : 1);
  ApplySight(nullptr, column, row, e.near_range, e.range, kSlot, 1, kNearSight, 0);
  bool holds = false;
  const TSightReach& entry = SightReachEntry(column, row, e.near_range, e.range, holds);
  ASSERT_EQ(holds, e.kept);
  if (e.kept) {
    int32_t reached = 0, outermost = 0;
    for (int32_t dr = -kReachMemoRings; dr <= kReachMemoRings; ++dr) {
      const TSightReach::TRow& memo_row = entry.rows[static_cast<size_t>(dr + kReachMemoRings)];
      for (int32_t dc = -kReachMemoRings; dc <= kReachMemoRings; ++dc) {
        const uint64_t bit = uint64_t{1} << (dc + kReachMemoRings);
        const int32_t c = column + dc, r = row + dr;
        const int32_t counter = (dc != 0 || dr != 0) && hex_in_map(c, r) ? Counter(c, r, kSlot) : 0;
        EXPECT_EQ((memo_row.reached & bit) != 0, counter != 0) << "hex " << dc << "," << dr;
        EXPECT_EQ((memo_row.near & bit) != 0, counter == kNearSight) << "hex " << dc << "," << dr;
        reached += counter != 0 ? 1 : 0;
        const int32_t ring = std::max({std::abs(dc), std::abs(dr), std::abs(dc - dr)});
        outermost += counter != 0 && ring == kReachMemoRings ? 1 : 0;
      }
      EXPECT_EQ(memo_row.reached >> kReachMemoRows, 0u) << "row " << dr;
    }
    EXPECT_GT(reached, 6);
    EXPECT_EQ(outermost > 0, e.outermost) << outermost << " hexes of the last ring";
  }
  const int64_t replays = MapModel.SightReach.replays;
  ApplySight(nullptr, column, row, e.near_range, e.range, kSlot, -1, -kNearSight, 0);
  EXPECT_EQ(MapModel.SightReach.replays, replays + (e.kept ? 1 : 0));
  int32_t left = 0;
  ForAllHexes([&](int32_t c, int32_t r) { left += Counter(c, r, kSlot) != 0 ? 1 : 0; });
  EXPECT_EQ(left, 0);
  // The planes' tail holds no hex and stays as it was.
  const size_t places = static_cast<size_t>(g.height) * kHexRowCells;
  for (int32_t t = 0; t < kSightPlaneTail; ++t) {
    EXPECT_EQ(MapModel.SightPlanes.words[kSlot][places + static_cast<size_t>(t)], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, SightReachEntryTest,
    ::testing::Values(EntryCase{"middle", false, 0, 4, 6, false, true, false},
                      EntryCase{"middle, displayed", false, 0, 4, 6, true, true, false},
                      EntryCase{"first row", false, 1, 6, 9, false, true, false},
                      EntryCase{"last row, displayed", false, 2, 6, 9, true, true, false},
                      EntryCase{"first column", false, 3, 2, 12, false, true, false},
                      EntryCase{"last column", false, 4, 7, 10, false, true, false},
                      EntryCase{"last hex", false, 5, 7, 10, false, true, false},
                      EntryCase{"terrain ignored, the memo's last ring", false, 0, -8, -14, false, true, true},
                      EntryCase{"terrain ignored, last ring, displayed", false, 0, -8, -14, true, true, true},
                      EntryCase{"beyond the memo's rings", false, 3, -10, -20, false, false, false},
                      EntryCase{"widest map, last hex", true, 5, 7, 12, false, true, false},
                      EntryCase{"widest map, last hex, displayed", true, 5, 7, 12, true, true, false},
                      EntryCase{"widest map, last column, last ring", true, 4, -10, -14, false, true, true}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return "Walk" + std::to_string(info.index); });

}  // namespace
}  // namespace map::testing
