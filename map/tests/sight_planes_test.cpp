// The dense sight planes: the walks that update a hex in its slot's planes alone
// (a settled hex, or one whose counter stays below 0), and the replays that go
// over the planes row by row, eight hexes at a time, leave exactly the
// counters, marks, seen counters and display codes of walks that visit every
// hex's cell, over a table of worlds (viewers by the map's edges among them,
// whose rings leave the map, and viewers whose walks reach the memo's last
// rings); and a settled hex always holds what settling promises.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/model/sight_reach_memo.h"
#include "map/tests/sight_test_support.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/unit_sight.h"

namespace map::testing {
namespace {

using simulation::PQMUnit;

struct PlanesCase {
  const char* name;
  uint32_t seed;
  bool shared_slots;  // sides 2 and 3 write slot 1 with side 1
  bool fog_on;        // the fog display follows side 1's slot (else no slot)
  bool lasting;       // some hexes of slots 1..3 carry the lasting offset
  bool edges;         // the viewers stand on the map's outermost rows and columns
  bool long_sight;    // ranges 8..15, whose walks reach the memo's last rings, else 2..9
  bool below_zero;    // some hexes of slots 1..3 start with counters -300..-1
};

// Every counter, explored byte, seen counter, last-seen kind and display code.
struct PlanesMarks {
  SightSnapshot sight;
  std::vector<uint8_t> seen_kinds;
  std::vector<uint8_t> fog_codes;
  friend bool operator==(const PlanesMarks&, const PlanesMarks&) = default;
};

class SightPlanesTest : public SightTest, public ::testing::WithParamInterface<PlanesCase> {
 protected:
  static PlanesMarks Marks() {
    PlanesMarks m{Snapshot(), {}, {}};
    ForEachMapHex([&](int32_t, int32_t, const THexCell& cell) {
      const std::array<uint8_t, kVisionSlots> kinds = LastSeenKinds(cell);
      m.seen_kinds.insert(m.seen_kinds.end(), kinds.begin(), kinds.end());
      m.fog_codes.push_back(cell.fog_code());
    });
    return m;
  }

  // Hexes marked settled whose cell does not hold what settling promises:
  // explored in every state; for 1 and 2 marked with the kind of its occupant,
  // 0 for none, and the occupant as settled (none for 1, one for 2); 3 (the
  // occupant changed) and 4 (its kind owed) promise nothing more. Counts the
  // settled ones by state, any other state as 0.
  static int32_t BrokenSettledHexes(std::array<int32_t, 5>& settled) {
    int32_t broken = 0;
    ForEachMapHex([&](int32_t c, int32_t r, const THexCell& cell) {
      for (int32_t s = 0; s < kVisionSlots; ++s) {
        const auto slot = static_cast<size_t>(s);
        const int32_t state = SightSettledState(c, r, s);
        if (state == 0) continue;
        ++settled[state < 5 ? state : 0];
        const int32_t kind = cell.occupant != nullptr ? cell.occupant->kind : 0;
        const bool marked = state >= 3 || (state == (cell.occupant != nullptr ? 2 : 1) && cell.seen_kind(slot) == kind);
        if (!marked || (s != 0 && (cell.explored() & ExploredBit[slot]) == 0)) ++broken;
      }
    });
    return broken;
  }

  // A hex on the map with nothing on it, the outermost rows and columns too.
  static bool OpenHex(int32_t c, int32_t r) {
    return hex_in_map(c, r) && Hex(c, r).occupant == nullptr && Hex(c, r).environment_object == nullptr;
  }
  // An open hex of the map's first or last two rows or columns drawn from rng.
  static bool RandomEdgeHex(std::mt19937& rng, int32_t& c, int32_t& r) {
    const TMapGrid& g = *MapModel.CurrentMap;
    for (int32_t tries = 0; tries < 200; ++tries) {
      const int32_t depth = static_cast<int32_t>(rng() % 2);
      if (rng() % 2 == 0) {
        r = rng() % 2 == 0 ? g.first_row + depth : g.last_row - depth;
        c = g.first_column[static_cast<size_t>(r)] +
            static_cast<int32_t>(rng() % static_cast<uint32_t>(g.last_column[static_cast<size_t>(r)] -
                                                                g.first_column[static_cast<size_t>(r)] + 1));
      } else {
        r = g.first_row + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.last_row - g.first_row + 1));
        c = rng() % 2 == 0 ? g.first_column[static_cast<size_t>(r)] + depth : g.last_column[static_cast<size_t>(r)] - depth;
      }
      if (OpenHex(c, r)) return true;
    }
    return false;
  }

  // Viewers of sides 1..3 walking, taken off and put on again, reapplying their
  // sight; strangers coming and going without sight; scripts hiding an area
  // again (counter and explored bit) and revealing hexes. With visit_every_cell
  // every walk is walked anew and visits every cell. Answers the marks after
  // every operation; settled counts the settled hexes met along the way by state.
  static std::vector<PlanesMarks> RunScript(const PlanesCase& world, bool visit_every_cell,
                                            std::array<int32_t, 5>& settled) {
    std::mt19937 rng(world.seed);
    MapModel.SightReach.replays = 0;
    session::LocalSession.ViewingSide = 1;
    MapViewData.SeeAll = world.fog_on ? 0 : 1;
    if (world.shared_slots) {
      SetFogSide(2, 1);
      SetFogSide(3, 1);
    }
    ForAllHexes([&](int32_t c, int32_t r) {
      Hex(c, r).height_level = static_cast<uint8_t>(rng() % 6);
      if (world.lasting && rng() % 11 == 0)
        MutableSightCounter(c, r, 1 + static_cast<int32_t>(rng() % 3)) = kLastingOffset;
      if (world.below_zero && rng() % 3 == 0)
        MutableSightCounter(c, r, 1 + static_cast<int32_t>(rng() % 3)) = -1 - static_cast<int32_t>(rng() % 300);
    });
    SightTerrainChanged();  // the heights above were written straight into the cells
    std::vector<PQMUnit> viewers, strangers;
    for (int32_t i = 0; i < 14; ++i) {
      int32_t c = 0, r = 0;
      if (world.edges ? RandomEdgeHex(rng, c, r) : RandomFreeHex(rng, c, r))
        viewers.push_back(Viewer(c, r, 1 + i % 3, (world.long_sight ? 8 : 2) + static_cast<int32_t>(rng() % 8)));
    }
    std::vector<PlanesMarks> marks;
    for (int32_t op = 0; op < 300; ++op) {
      if (visit_every_cell) {
        SightTerrainChanged();
        SightMarksWritten();
      }
      PQMUnit v = viewers[rng() % viewers.size()];
      const uint32_t kind = rng() % 12;
      int32_t c = 0, r = 0;
      if (v->moving) {
        CompleteStep(v);
      } else if (kind < 5) {
        const auto d = static_cast<int32_t>(rng() % 6);
        const int32_t to_c = v->x + simulation::HexDirCol[static_cast<size_t>(d)];
        const int32_t to_r = v->y + simulation::HexDirRow[static_cast<size_t>(d)];
        if (world.edges ? OpenHex(to_c, to_r) : FreeHex(to_c, to_r)) ClaimStep(v, d);
      } else if (kind < 7) {
        Unplace(v);
        Replace(v);
      } else if (kind < 9) {
        simulation::ReapplyUnitSight(v);
      } else if (kind == 9) {
        // A stranger steps onto a hex or leaves the grid, without any sight walk.
        if (!strangers.empty() && rng() % 2 == 0) {
          simulation::RemoveFromGrid(strangers.back(), false);
          strangers.pop_back();
        } else if (RandomFreeHex(rng, c, r)) {
          simulation::TQMHuman* p = Person(c, r, 1 + static_cast<int32_t>(rng() % 3), false);
          p->placed = 1;
          simulation::Place_unit(p, false);
          strangers.push_back(p);
        }
      } else if (kind == 10) {
        // A script hides the hexes around a viewer for its slot again, as the
        // area hiding does: the counters lowered, the explored bits forgotten.
        const int32_t slot = FogSideOf(v->side);
        for (int32_t dc = -1; dc <= 1; ++dc) {
          if (!hex_in_map(v->x + dc, v->y)) continue;
          ApplyHexSight(v->x + dc, v->y, slot, -3);
          Hex(v->x + dc, v->y).explored() &= static_cast<uint8_t>(~ExploredBit[static_cast<size_t>(slot)]);
        }
      } else if (RandomFreeHex(rng, c, r)) {
        RevealHexForSide(v->side, c, r);
      }
      if (!visit_every_cell) {
        EXPECT_EQ(BrokenSettledHexes(settled), 0) << "operation " << op;
      }
      marks.push_back(Marks());
    }
    return marks;
  }
};

TEST_P(SightPlanesTest, SettledHexesUpdatedInThePlanesGiveWhatVisitingEveryCellGives) {
  std::array<int32_t, 5> settled{}, unused{};
  const std::vector<PlanesMarks> fast = RunScript(GetParam(), false, settled);
  const int64_t replays = MapModel.SightReach.replays;
  TearDown();
  SetUp();
  const std::vector<PlanesMarks> plain = RunScript(GetParam(), true, unused);
  // The plain run replays only within one operation (a removal and a placing
  // at one hex); the fast one across operations as well.
  EXPECT_GT(replays, MapModel.SightReach.replays + 100) << "replays of the plain run " << MapModel.SightReach.replays;
  EXPECT_EQ(settled[0], 0) << "no other state";
  EXPECT_GT(settled[1], 1000) << "the walks settled empty hexes";
  EXPECT_GT(settled[2], 100) << "the walks settled occupied hexes";
  EXPECT_GT(settled[3], 100) << "occupants came and went on settled hexes";
  EXPECT_GT(settled[4], 100) << "the walks owed stale hexes their kinds";
  ASSERT_EQ(fast.size(), plain.size());
  for (size_t i = 0; i < fast.size(); ++i) ASSERT_EQ(fast[i], plain[i]) << "operation " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, SightPlanesTest,
    ::testing::Values(PlanesCase{"own slots, fog followed", 11,
                                 false, true, false, false, false, false},
                      PlanesCase{"shared slots, fog followed", 12,
                                 true, true, false, false, false, false},
                      PlanesCase{"no slot followed", 13,
                                 false, false, false, false, false, false},
                      PlanesCase{"lasting offset, fog followed", 14,
                                 false, true, true, false, false, false},
                      PlanesCase{"shared slots, lasting offset, no slot followed", 15,
                                 true, false, true, false, false, false},
                      PlanesCase{"viewers on the edges, fog followed", 16,
                                 false, true, false, true, false, false},
                      PlanesCase{"viewers on the edges, shared slots, lasting offset", 17,
                                 true, false, true, true, false, false},
                      PlanesCase{"viewers on the edges, no slot followed", 18,
                                 false, false, false, true, false, false},
                      PlanesCase{"long sight, fog followed", 19,
                                 false, true, false, false, true, false},
                      PlanesCase{"long sight on the edges, shared slots, lasting offset", 20,
                                 true, false, true, true, true, false},
                      PlanesCase{"long sight on the edges, fog followed", 21,
                                 false, true, false, true, true, false},
                      PlanesCase{"counters below 0, no slot followed", 22,
                                 false, false, false, false, false, true},
                      PlanesCase{"counters below 0, shared slots, long sight, fog followed", 23,
                                 true, true, false, false, true, true}),
    [](const ::testing::TestParamInfo<PlanesCase>& info) { return "World" + std::to_string(info.index); });

// A new occupant on a settled hex is marked as last seen by the next walk over
// the hex, as on a hex the walks never settled. A walk that only owes the cell
// the kind has it written before the occupant leaves.
TEST_F(SightTest, AnOccupantArrivingOnASettledHexIsMarkedByTheNextWalk) {
  MapViewData.SeeAll = 1;  // no slot followed: the walks use the planes wherever they can
  const PQMUnit v = Viewer(10, 10, 2, 6);
  ASSERT_NE(SightSettledState(12, 10, 2), 0);
  simulation::TQMHuman* p = Person(12, 10, 3, false);
  p->placed = 1;
  simulation::Place_unit(p, false);
  EXPECT_EQ(SightSettledState(12, 10, 2), 3) << "stale: the kind it marked is no longer its occupant's";
  EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), 0);
  simulation::ReapplyUnitSight(v);
  EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind);
  simulation::RemoveFromGrid(p, false);
  EXPECT_EQ(Hex(12, 10).seen_kind(2), p->kind) << "what the walk owed, written as the occupant left";
  simulation::ReapplyUnitSight(v);
  EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), 0);
}

// What a hex was last seen with survives steps that leave it unseen: a kind a
// walk owes the cell stays when a script's step hides the hex, and a stale hex
// that a marking walk finds at 0 keeps its old kind, in replays and in new
// walks alike; an owed kind stays when a counter is written by hand and when
// the counters are made anew.
TEST_F(SightTest, ALastSeenKindOutlivesTheHexTurningUnseen) {
  MapViewData.SeeAll = 1;  // no slot followed
  const PQMUnit v = Viewer(10, 10, 2, 6);
  const int32_t seen = SightCounter(12, 10, 2);
  ASSERT_GE(seen, kNearSight);
  simulation::TQMHuman* p = Person(12, 10, 3, false);
  p->placed = 1;
  for (const bool walk_anew : {false, true}) {
    SCOPED_TRACE(walk_anew ? "walked anew" : "replayed");
    const auto reapply = [&] {
      if (walk_anew) SightTerrainChanged();
      simulation::ReapplyUnitSight(v);
    };
    // Seen empty; a stranger arrives and is marked (owed), then a script hides the hex.
    ASSERT_EQ(LastSeenKind(Hex(12, 10), 2), 0);
    simulation::Place_unit(p, false);
    reapply();
    ASSERT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind);
    ApplyHexSight(12, 10, 2, -seen);
    EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind) << "hidden by a script";
    ApplyHexSight(12, 10, 2, seen);
    simulation::RemoveFromGrid(p, false);
    reapply();
    ASSERT_EQ(LastSeenKind(Hex(12, 10), 2), 0);
    // The stranger arrives while the hex's sight drops to 0: it is not marked.
    simulation::Place_unit(p, false);
    ApplySight(nullptr, 12, 10, 0, 0, 2, -1, -seen, 0);
    ASSERT_EQ(SightCounter(12, 10, 2), 0);
    reapply();
    EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), 0) << "unseen: the stranger is not marked";
    ApplySight(nullptr, 12, 10, 0, 0, 2, 1, seen, 0);
    EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind);
    simulation::RemoveFromGrid(p, false);
    reapply();
  }
  // Owed, then a counter written by hand: the kind stays.
  simulation::Place_unit(p, false);
  simulation::ReapplyUnitSight(v);
  ASSERT_EQ(SightSettledState(12, 10, 2), 4);
  MutableSightCounter(12, 10, 2) += 0;
  EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind) << "counter written by hand";
  simulation::RemoveFromGrid(p, false);
  simulation::ReapplyUnitSight(v);
  // Owed, then unseen as the viewer leaves: making the counters anew keeps it.
  simulation::Place_unit(p, false);
  simulation::ReapplyUnitSight(v);
  simulation::RemoveFromGrid(v, true);
  ResetSightCounters();
  EXPECT_EQ(LastSeenKind(Hex(12, 10), 2), p->kind) << "counters made anew";
}

}  // namespace
}  // namespace map::testing
