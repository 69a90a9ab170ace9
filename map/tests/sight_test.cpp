// Sight: the ring walk's counters, its rules, and that placing and removing are
// exact inverses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "simulation/unit_sight.h"
#include "map/tests/sight_test_support.h"
#include "map/view/ground_redraw.h"
#include "map/model/hex_geometry.h"
#include "map/model/sight_tables.h"
#include "simulation/objects/object_parts.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/upgrades.h"
#include "simulation/definitions/definitions.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "session/local/local_state.h"

namespace map::testing {
namespace {

using simulation::PQMUnit;

// --- Exact counters ------------------------------------------------------------------------------

struct Expected {
  int32_t column, row, counter;
};

// A viewer of range 4 at (10, 10): near reach 3 * 86 + 15 = 273, far 4 * 86 + 30 = 374.
TEST_F(SightTest, FlatCliffAndHillGiveTheStatedCounters) {
  Viewer(10, 10, 1, 4);
  const Expected flat[] = {{10, 10, 256}, {11, 10, 256}, {13, 10, 256}, {14, 10, 1}, {15, 10, 0},
                           {10, 13, 256}, {7, 10, 256},  {6, 10, 1},    {5, 10, 0}};
  for (const Expected& e : flat) EXPECT_EQ(Counter(e.column, e.row, 1), e.counter) << e.column << "," << e.row;
  EXPECT_EQ(Counter(10, 10, 2), 0);
}

TEST_F(SightTest, ACliffHidesWhatLiesBehindIt) {
  for (int32_t r = 0; r < kHeight; ++r) Hex(r / 2 + 7, r).height_level = 10;  // a wall through (12, 10)
  Viewer(10, 10, 1, 4);
  // The wall's top (slope (10 + 8 - 8) * 1000 div 172 = 58) is seen and shadows
  // its sectors with 11; the flat hexes behind it (slope 0) stay hidden.
  const Expected cliff[] = {{12, 10, 256}, {13, 10, 0}, {14, 10, 0}, {8, 10, 256}, {7, 10, 256}, {6, 10, 1}};
  for (const Expected& e : cliff) EXPECT_EQ(Counter(e.column, e.row, 1), e.counter) << e.column << "," << e.row;
}

TEST_F(SightTest, AViewerOnAHillSeesFartherAndShadowsSaturate) {
  Hex(10, 10).height_level = 4;
  Viewer(10, 10, 1, 4);
  // h = 4: near reach 273 + 48 = 321 < 344, far 374 + 96 = 470.
  const Expected hill[] = {{13, 10, 256}, {14, 10, 1}, {15, 10, 1}, {16, 10, 0}};
  for (const Expected& e : hill) EXPECT_EQ(Counter(e.column, e.row, 1), e.counter) << e.column << "," << e.row;
}

TEST_F(SightTest, AShadowTooSteepForAByteSaturatesInsteadOfWrapping) {
  // A hex of level 30 next to the viewer (sectors 31..50): (30 - 8) * 1000 div 86
  // = 255, whose low eight bits would read as -1 and let the flat hex behind it
  // (ring 2, sectors 36..45) be seen.
  Hex(11, 10).height_level = 30;
  Viewer(10, 10, 1, 4);
  EXPECT_EQ(Counter(11, 10, 1), 256);
  EXPECT_EQ(Counter(11, 9, 1), 0);
  EXPECT_EQ(Counter(12, 10, 1), 256);  // half in the shadow: one open sector suffices
}

TEST_F(SightTest, CountersHoldManyNearViewersOnOneHex) {
  for (int32_t i = 0; i < 130; ++i) ApplySight(nullptr, 10, 10, 1, 1, 1, 1, 256, 0);
  EXPECT_EQ(Counter(10, 10, 1), 130 * 256);
  EXPECT_EQ(Counter(11, 10, 1), 130 * 256);
}

// --- Place and remove ----------------------------------------------------------------------------

// Random hills, blocking trees and buildings, then random viewers placed and
// removed: every counter and seen counter returns to what it was.
TEST_F(SightTest, PlacingAndRemovingAreExactInversesOverRandomViewersAndTerrain) {
  std::mt19937 rng(12345);
  simulation::Definitions.def_enviroments.types[1].obstacle = 1;
  simulation::Definitions.def_buildings.types[2].not_obstacle = 1;
  for (int32_t round = 0; round < 4; ++round) {
    ForAllHexes([&](int32_t c, int32_t r) {
      Hex(c, r).height_level = static_cast<uint8_t>(rng() % 12);
      Hex(c, r).height_level2 = static_cast<uint8_t>(rng() % 16);
    });
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t r = 3 + static_cast<int32_t>(rng() % (kHeight - 6));
      const int32_t c = r / 2 + 3 + static_cast<int32_t>(rng() % (kWidth - 6));
      if (map::Hex(c, r).occupant == nullptr && map::Hex(c, r).environment_object == nullptr) Tree(c, r);
    }
    std::vector<PQMUnit> viewers;
    for (int32_t i = 0; i < 12; ++i) {
      const int32_t r = 1 + static_cast<int32_t>(rng() % (kHeight - 2));
      const int32_t c = r / 2 + 1 + static_cast<int32_t>(rng() % (kWidth - 2));
      if (map::Hex(c, r).occupant != nullptr || map::Hex(c, r).environment_object != nullptr) continue;
      viewers.push_back(Viewer(c, r, 1 + static_cast<int32_t>(rng() % 3), static_cast<int32_t>(rng() % 14) - 1));
    }
    for (PQMUnit v : viewers) {
      const SightSnapshot before = Snapshot();
      Unplace(v);
      Replace(v);
      const SightSnapshot after = Snapshot();
      ASSERT_EQ(after.counters, before.counters) << "round " << round;
      ASSERT_EQ(after.seen, before.seen) << "round " << round;
    }
  }
}

// Every counter, explored byte, last-seen kind, seen counter and found see area.
struct MarksSnapshot {
  SightSnapshot sight;
  std::vector<uint8_t> seen_kinds;
  std::vector<uint8_t> found;
  friend bool operator==(const MarksSnapshot&, const MarksSnapshot&) = default;
};

MarksSnapshot Marks(SightSnapshot sight) {
  MarksSnapshot m{std::move(sight), {}, {}};
  map::ForEachMapHex([&](int32_t, int32_t, const THexCell& cell) {
    const std::array<uint8_t, kVisionSlots> kinds = LastSeenKinds(cell);
    m.seen_kinds.insert(m.seen_kinds.end(), kinds.begin(), kinds.end());
  });
  for (int32_t a = 1; a <= kMaxSeeAreas; ++a) m.found.insert(m.found.end(), SeeArea(a)->found.begin(), SeeArea(a)->found.end());
  return m;
}

// Reapplying a viewer's sight in one walk gives what taking it away and adding it
// again gives, over random terrain and blockers, with marks made stale (explored
// bits cleared, last-seen kinds forgotten, occupants come after the last walk) and
// scientists finding see areas: a second take-away-and-add afterwards changes
// nothing, and the counters never change.
TEST_F(SightTest, ReapplyingSightEqualsTakingItAwayAndAddingItAgain) {
  std::mt19937 rng(4242);
  simulation::Definitions.def_enviroments.types[1].obstacle = 1;
  ForAllHexes([&](int32_t c, int32_t r) {
    Hex(c, r).height_level = static_cast<uint8_t>(rng() % 10);
    if (rng() % 7 == 0) SetHexSeeArea(c, r, 1 + static_cast<int32_t>(rng() % 5));
  });
  for (int32_t a = 1; a <= 5; ++a) SetSeeArea(a, 1);
  std::vector<PQMUnit> viewers;
  for (int32_t i = 0; i < 24; ++i) {
    const int32_t r = 1 + static_cast<int32_t>(rng() % (kHeight - 2));
    const int32_t c = r / 2 + 1 + static_cast<int32_t>(rng() % (kWidth - 2));
    if (map::Hex(c, r).occupant != nullptr) continue;
    if (i % 4 == 3) {
      Tree(c, r);
      continue;
    }
    const auto class_ = static_cast<uint8_t>(i % 3 == 0 ? simulation::kClassScientist : 1);
    viewers.push_back(Viewer(c, r, 1 + static_cast<int32_t>(rng() % 3), 2 + static_cast<int32_t>(rng() % 9), class_));
  }
  // A stranger put on the grid without any sight walk: the hexes' kinds are stale.
  simulation::TQMHuman* stranger = Person(kWidth / 2 + 8, kHeight / 2, 3, false, 1);
  stranger->placed = 1;
  simulation::Place_unit(stranger, false);
  ASSERT_GE(viewers.size(), 10u);
  for (PQMUnit v : viewers) {
    SightMarksWritten();  // the kinds the walks owe written now, so that the stale ones below stand
    ForAllHexes([&](int32_t c, int32_t r) {
      if (rng() % 3 == 0) Hex(c, r).explored() = 0;
      if (rng() % 3 == 0)
        for (size_t s = 0; s < kVisionSlots; ++s) Hex(c, r).seen_kind(s) = 77;
    });
    SightMarksWritten();
    const MarksSnapshot stale = Marks(Snapshot());
    simulation::ReapplyUnitSight(v);
    const MarksSnapshot once = Marks(Snapshot());
    EXPECT_EQ(once.sight.counters, stale.sight.counters);
    EXPECT_EQ(once.sight.seen, stale.sight.seen);
    simulation::ApplyUnitSight(v, false);
    simulation::ApplyUnitSight(v, true);
    ASSERT_EQ(Marks(Snapshot()), once) << "viewer " << v->cislo;
  }
}

// --- The reference walk --------------------------------------------------------------------------

// The ring walk written out plainly: hexes, sectors and distances computed on the
// spot from their formulas, one counter array of its own.
std::map<std::pair<int32_t, int32_t>, int32_t> ReferenceWalk(int32_t x, int32_t y, int32_t near_range, int32_t range) {
  std::map<std::pair<int32_t, int32_t>, int32_t> out;
  const auto on_map = [](int32_t c, int32_t r) { return hex_in_map(c, r); };
  const int32_t viewer_level = Hex(x, y).height_level, eye = viewer_level + 8;
  out[{x, y}] += 256;
  int8_t shadow[120];
  std::fill(std::begin(shadow), std::end(shadow), static_cast<int8_t>(-128));
  const int32_t steps[6][2] = {{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}};
  for (int32_t n = 1; n <= 100; ++n) {
    bool gained = false;
    int32_t c = x - n, r = y;
    for (int32_t j = 0; j < 6; ++j) {
      for (int32_t k = 1; k <= n; ++k) {
        c += steps[j][0];
        r += steps[j][1];
        if (!on_map(c, r)) continue;
        const double a = 86.0 * (c - x) - 43.0 * (r - y), b = 75.0 * (r - y);
        const int32_t dist = static_cast<int32_t>(std::lround(std::sqrt(a * a + b * b)));
        const int32_t first = static_cast<int32_t>(std::lround((k - 1.5) * 20.0 / n + 20.0 * j + 0.501));
        const int32_t last = static_cast<int32_t>(std::lround((k - 0.5) * 20.0 / n + 20.0 * j - 0.499));
        const THexCell& cell = Hex(c, r);
        const int32_t target = (std::max<int32_t>(cell.height_level, cell.height_level2) + 8 - eye) * 1000 / dist;
        const int32_t block = (cell.height_level - eye) * 1000 / dist;
        int32_t lowest = 127;
        if (first > last) lowest = shadow[(first + 120) % 120];
        for (int32_t s = first; s <= last; ++s) {
          int8_t& v = shadow[(s + 120) % 120];
          lowest = std::min<int32_t>(lowest, v);
          if (v < block) v = static_cast<int8_t>(std::clamp(block, -128, 127));
        }
        const int32_t h = std::max(0, viewer_level - cell.height_level);
        const int32_t delta = near_range * 86 + 12 * h + 15 >= dist ? 256 : range * 86 + 24 * h + 30 >= dist ? 1 : 0;
        if (target > lowest && delta != 0) {
          out[{c, r}] += delta;
          gained = true;
        }
      }
    }
    if (!gained) break;
  }
  return out;
}

TEST_F(SightTest, TheTableWalkAgreesWithAPlainReferenceWalk) {
  FreeCurrentMap();
  CreateMap(60, 40);
  std::mt19937 rng(777);
  int32_t seen = 0;
  for (int32_t round = 0; round < 6; ++round) {
    ForAllHexes([&](int32_t c, int32_t r) {
      Hex(c, r).height_level = static_cast<uint8_t>(rng() % (round < 3 ? 6 : 40));
      Hex(c, r).height_level2 = static_cast<uint8_t>(rng() % 8);
      for (int32_t s = 0; s < kVisionSlots; ++s) MutableSightCounter(c, r, s) = 0;
    });
    const int32_t r = static_cast<int32_t>(rng() % 40);
    const int32_t c = (r + 1) / 2 + static_cast<int32_t>(rng() % 60);
    const int32_t range = 3 + static_cast<int32_t>(rng() % 30);
    const int32_t near_range = (range * 2 + 2) / 3;
    ApplySight(nullptr, c, r, near_range, range, 3, 1, 256, 0);
    const auto expected = ReferenceWalk(c, r, near_range, range);
    ForAllHexes([&](int32_t hc, int32_t hr) {
      const auto it = expected.find({hc, hr});
      const int32_t want = it == expected.end() ? 0 : it->second;
      seen += want != 0;
      ASSERT_EQ(Counter(hc, hr, 3), want) << "round " << round << " hex " << hc << "," << hr;
    });
  }
  EXPECT_GT(seen, 100);
}

// --- Rules ---------------------------------------------------------------------------------------

TEST_F(SightTest, NearSightEndsExactlyAtTheThreshold) {
  // Terrain ignored (range below -1) keeps the height bonus h: a hex gets near
  // sight while near * 86 + 12 h + 15 >= its distance. Find a hex whose distance
  // lies exactly on the threshold for some h >= 1.
  for (int32_t dc = 1; dc <= 5; ++dc) {
    for (int32_t dr = 0; dr <= 3; ++dr) {
      const int32_t dist = SightDistance(dc, dr);
      const int32_t rest = dist - 15 - 86;  // near range 1
      if (rest <= 0 || rest % 12 != 0) continue;
      const int32_t h = rest / 12;
      ForAllHexes(ZeroCounters);
      Hex(10, 10).height_level = static_cast<uint8_t>(h);
      ApplySight(nullptr, 10, 10, -1, -8, 1, 1, 256, 0);
      EXPECT_EQ(Counter(10 + dc, 10 + dr, 1), 256) << dc << "," << dr;
      ForAllHexes(ZeroCounters);
      Hex(10, 10).height_level = static_cast<uint8_t>(h - 1);
      SightTerrainChanged();  // the height was written straight into the cell
      ApplySight(nullptr, 10, 10, -1, -8, 1, 1, 256, 0);
      EXPECT_EQ(Counter(10 + dc, 10 + dr, 1), 1) << dc << "," << dr;
      return;
    }
  }
  FAIL() << "no hex on the threshold";
}

TEST_F(SightTest, BlockingBuildingsStopSightAtAnyRingAndBlockingTreesFromRingThree) {
  simulation::Definitions.def_enviroments.types[1].obstacle = 1;
  // Ring 2, sectors 36..45: the ring-4 hex (11, 7) in its shadow (38..42) is seen.
  Tree(11, 9);
  // Ring 3, sectors 24..30: the hexes wholly in its shadow, (8, 5) on ring 5
  // (27..30) and (7, 4) on ring 6 (26..28), are not.
  Tree(9, 7);
  Viewer(10, 10, 1, 8);
  EXPECT_GT(Counter(11, 9, 1), 0);
  EXPECT_GT(Counter(11, 7, 1), 0);
  EXPECT_GT(Counter(9, 7, 1), 0);
  EXPECT_EQ(Counter(8, 5, 1), 0);
  EXPECT_EQ(Counter(7, 4, 1), 0);
  EXPECT_GT(Counter(8, 4, 1), 0);
  EXPECT_EQ(Counter(10, 18, 1), 1);

  simulation::Definitions.def_buildings.types[2].not_obstacle = 1;
  Building(10, 16, 0, 2);  // hexes (10, 15) .. (10, 17) in the viewer's column
  simulation::RecomputeSight();
  EXPECT_GT(Counter(10, 15, 1), 0);
  EXPECT_EQ(Counter(10, 18, 1), 0);
}

TEST_F(SightTest, RecomputeKeepsTheLastingOffsetAndRebuildsEverythingElse) {
  Viewer(10, 10, 1, 5);
  const SightSnapshot before = Snapshot();
  ForAllHexes([](int32_t c, int32_t r) { MutableSightCounter(c, r, 1) += 7; });
  MutableSightCounter(20, 20, 2) = -16384 + 3;
  MutableSightCounter(21, 20, 2) = -8000;
  simulation::RecomputeSight();
  EXPECT_EQ(Counter(20, 20, 2), -16384);
  EXPECT_EQ(Counter(21, 20, 2), 0);
  MutableSightCounter(20, 20, 2) = 0;
  EXPECT_EQ(Snapshot().counters, before.counters);
  EXPECT_EQ(Snapshot().seen, before.seen);
}

// --- Ground redraw under fog ----------------------------------------------------------------------

// Redrawing a hex's nodes is exactly seven RedrawNodeSeen calls with the hex's
// answer, over nodes whose grass is drawn as it is, differs in a byte that counts
// or only in bits that do not, with and without their redraw bit, on seen and
// unseen hexes, the map's edge included.
TEST_F(SightTest, AHexsNodesAreRedrawnAsSevenNodeRedrawsWithTheHexsAnswer) {
  session::LocalSession.ViewingSide = 1;
  std::mt19937 rng(2024);
  const TMapGrid& g = *MapModel.CurrentMap;
  std::vector<TNodeCell*> nodes;
  for (int32_t nr = g.first_node_row; nr <= g.last_node_row; ++nr)
    for (int32_t nc = g.first_node_column[static_cast<size_t>(nr)]; nc <= g.last_node_column[static_cast<size_t>(nr)]; ++nc)
      nodes.push_back(&Node(nc, nr));
  const auto grass = [&] {
    std::vector<std::array<uint8_t, 6>> out;
    for (const TNodeCell* n : nodes)
      out.push_back({n->grass_amount, n->grass_variant, n->grass_kind, n->drawn_grass_amount, n->drawn_grass_variant,
                     n->drawn_grass_kind});
    return out;
  };
  const auto restore = [&](const std::vector<std::array<uint8_t, 6>>& saved) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      TNodeCell& n = *nodes[i];
      n.grass_amount = saved[i][0];
      n.grass_variant = saved[i][1];
      n.grass_kind = saved[i][2];
      n.drawn_grass_amount = saved[i][3];
      n.drawn_grass_variant = saved[i][4];
      n.drawn_grass_kind = saved[i][5];
    }
  };
  int32_t redrawn = 0;
  for (int32_t round = 0; round < 3; ++round) {
    for (TNodeCell* n : nodes) {
      n->drawn_grass_amount = static_cast<uint8_t>(rng() % 4);
      n->drawn_grass_variant = static_cast<uint8_t>(rng());
      n->drawn_grass_kind = static_cast<uint8_t>(rng() % 8);
      n->grass_amount = n->drawn_grass_amount;
      n->grass_variant = n->drawn_grass_variant;
      n->grass_kind = static_cast<uint8_t>((n->drawn_grass_kind & ~1) | (rng() % 2));
      switch (rng() % (round == 0 ? 40 : 8)) {
        case 0: n->grass_amount = static_cast<uint8_t>(n->grass_amount + 1); break;
        case 1: n->grass_variant = static_cast<uint8_t>(n->grass_variant ^ 0x40); break;
        case 2: n->grass_variant = static_cast<uint8_t>(n->grass_variant ^ 0x15); break;  // bits that do not count
        case 3: n->grass_kind = static_cast<uint8_t>(n->grass_kind ^ 2); break;
        default: break;
      }
    }
    ForAllHexes([&](int32_t c, int32_t r) { MutableSightCounter(c, r, 1) = rng() % 3 == 0 ? 0 : 256; });
    ForAllHexes([&](int32_t c, int32_t r) {
      const auto before = grass();
      const TPoint centre = hex2node(c, r);
      const int32_t seen = Counter(c, r, 1) > 0 ? 1 : 0;
      for (const auto& step : {std::pair{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, 0}})
        RedrawNodeSeen(centre.x + step.first, centre.y + step.second, seen);
      const auto expected = grass();
      restore(before);
      RedrawHexNodesIfChanged(c, r);
      ASSERT_EQ(grass(), expected) << "round " << round << " hex " << c << "," << r;
      redrawn += expected != before;
    });
  }
  EXPECT_GT(redrawn, 100);
}

// --- Seeing sources ------------------------------------------------------------------------------

TEST_F(SightTest, ATimedAllSidesSourceLosesItsSightOnEverySideWhenItExpires) {
  const SightSnapshot before = Snapshot();
  PlaceSeeingSource(-1, 10, 10, 2, 3, 0);
  for (int32_t slot = 1; slot <= 8; ++slot) {
    EXPECT_EQ(Counter(10, 10, slot), 256) << slot;
    EXPECT_EQ(Counter(12, 10, slot), 256) << slot;
    EXPECT_EQ(Counter(13, 10, slot), 0) << slot;
  }
  EXPECT_EQ(Counter(10, 10, 0), 0);
  TickSeeingSources();
  TickSeeingSources();
  EXPECT_EQ(Counter(10, 10, 4), 256);
  TickSeeingSources();
  EXPECT_TRUE(SeeingSources().empty());
  EXPECT_EQ(Snapshot().counters, before.counters);
}

TEST_F(SightTest, SharedSlotsAndRemovalBySide) {
  SetFogSide(2, 1);
  PlaceSeeingSource(2, 10, 10, 3, 0, 1);
  PlaceSeeingSource(3, 10, 10, 3, 0, 1);
  EXPECT_EQ(Counter(10, 10, 1), 256);
  EXPECT_EQ(Counter(10, 10, 3), 256);
  RemoveSeeingSource(2, 10, 10);
  EXPECT_EQ(Counter(10, 10, 1), 0);
  EXPECT_EQ(Counter(10, 10, 3), 256);
  RemoveSeeingSource(-1, 10, 10);
  EXPECT_EQ(Counter(10, 10, 3), 0);
  EXPECT_TRUE(SeeingSources().empty());
  EXPECT_THROW(SetFogSide(9, 1), foundation::ERangeError);
  EXPECT_THROW(SetFogSide(1, 9), foundation::ERangeError);
  EXPECT_THROW(PlaceSeeingSource(9, 10, 10, 3, 0, 0), foundation::ERangeError);
  EXPECT_TRUE(SeeingSources().empty());
}

TEST_F(SightTest, UpgradedAllSidesSourcesMoveEverySideToTheNewRange) {
  simulation::Definitions.def_upgrades.upgrades[35].values = {2, 2, 2, 2};  // no technology: the base value
  const SightSnapshot before = Snapshot();
  PlaceSeeingSource(-1, 10, 10, 5, -1, 0);
  EXPECT_GT(Counter(15, 10, 6), 0);
  RefreshUpgradedSources(
      [](int32_t side) { return simulation::upgrade_value(simulation::kUpgradeSeeingSourceRange, side); });
  EXPECT_EQ(SeeingSources().front().range, 2);
  for (int32_t slot = 1; slot <= 8; ++slot) {
    EXPECT_EQ(Counter(15, 10, slot), 0) << slot;
    EXPECT_GT(Counter(12, 10, slot), 0) << slot;
  }
  ReapplySourcesNear(11, 10, 3, false);
  EXPECT_EQ(Snapshot().counters, before.counters);
  ReapplySourcesNear(11, 10, 3, true);
  RemoveSeeingSource(-1, 10, 10);
  EXPECT_EQ(Snapshot().counters, before.counters);
}

// --- Transitions ---------------------------------------------------------------------------------

TEST_F(SightTest, AMultiHexEnemyCallsOutOneExclamation) {
  foundation::GameTables.PlayerSide = 1;
  session::LocalSession.ViewingSide = 1;
  foundation::GameTables.AttitudeTable[1][2] = 2;
  std::vector<int32_t> events;
  simulation::SimulationObjectsHooks.unit_exclamation = [&](int32_t, PQMUnit, int32_t kind, bool, char) { events.push_back(kind); };
  // Heading 1 leaves out the three hexes facing the viewer, so the main hex is
  // the first counted hex the walk reaches.
  simulation::TQMVehicle* enemy = Vehicle(16, 10, 3, 1, false);
  enemy->side = 2;
  enemy->control = 3;
  enemy->sight = -1;
  Replace(enemy);
  ASSERT_EQ(enemy->footprint, 3);
  Viewer(10, 10, 1, 8);
  EXPECT_EQ(std::count(events.begin(), events.end(), 27), 1);
  EXPECT_GT(enemy->seen[1], 1);
}

TEST_F(SightTest, SeeAreasAreFoundOnceByDetectingPeople) {
  foundation::GameTables.PlayerSide = 1;
  std::vector<int32_t> events;
  simulation::SimulationObjectsHooks.unit_exclamation = [&](int32_t, PQMUnit, int32_t kind, bool, char) { events.push_back(kind); };
  SetSeeArea(7, 1);
  SetHexSeeArea(12, 10, 7);
  SetHexSeeArea(13, 10, 7);
  Viewer(10, 10, 1, 5, 1);  // not class 4: finds nothing
  EXPECT_EQ(SeeArea(7)->found[1], 0);
  Viewer(10, 11, 1, 5, 4);
  EXPECT_EQ(SeeArea(7)->found[1], 1);
  EXPECT_EQ(events, std::vector<int32_t>{24});
  EXPECT_THROW(SetSeeArea(0, 1), foundation::ERangeError);
  EXPECT_THROW(SetSeeArea(7, 3), foundation::ERangeError);
  EXPECT_THROW(SetHexSeeArea(-5, 10, 7), foundation::ERangeError);
}

// --- The determinism test ------------------------------------------------------------------------

class SightScriptTest : public SightTest {
 protected:
  // The same scripted placements, moves, removals and sources through the world's
  // own routines, from a clean world each time.
  static SightSnapshot RunScript();
};

SightSnapshot SightScriptTest::RunScript() {
  for (int32_t r = 0; r < 24; ++r)
    for (int32_t c = (r + 1) / 2; c < (r + 1) / 2 + 30; ++c) {
      Hex(c, r).height_level = static_cast<uint8_t>((c * 7 + r * 3) % 9);
      Hex(c, r).height_level2 = static_cast<uint8_t>((c + r) % 5);
    }
  std::vector<PQMUnit> units;
  for (int32_t i = 0; i < 10; ++i) {
    simulation::TQMHuman* p = Person(4 + i * 2, 3 + (i * 5) % 18, 1 + i % 3, false);
    p->sight = 3 + i % 6;
    p->placed = 1;
    simulation::PlaceUnitWithPrevious(p, true);
    units.push_back(p);
  }
  PlaceSeeingSource(-1, 20, 12, 4, 5, 0);
  PlaceSeeingSource(2, 8, 8, 6, 0, 0);
  for (int32_t step = 0; step < 20; ++step) {
    PQMUnit u = units[static_cast<size_t>((step * 3) % units.size())];
    simulation::RemoveFromGridWithPrevious(u, true);
    const int32_t nx = u->x + (step % 3) - 1, ny = u->y + ((step / 3) % 3) - 1;
    if (simulation::hex_free_for_object(nx, ny)) {
      u->x = nx;
      u->y = ny;
    }
    simulation::PlaceUnitWithPrevious(u, true);
    TickSeeingSources();
  }
  RemoveSeeingSource(2, 8, 8);
  return Snapshot();
}

TEST_F(SightScriptTest, TheSameScriptTwiceGivesTheSameCountersAndRecomputingChangesNone) {
  const SightSnapshot first = RunScript();
  simulation::RecomputeSight();
  EXPECT_EQ(Snapshot().counters, first.counters);
  EXPECT_EQ(Snapshot().seen, first.seen);

  TearDown();
  SetUp();
  const SightSnapshot second = RunScript();
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace map::testing
