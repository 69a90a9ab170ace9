// The distance, ring-sector and ray tables of sight against their stated values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "map/model/sight_tables.h"
#include "simulation/objects/hex_geometry.h"

namespace map {
namespace {

// Offsets up to 100 in both coordinates get a rounded distance; one coordinate past 100, as in
// (101, 0) or (0, -150), is enough to get kFarDistance.
TEST(SightTables, DistancesAreTheWorldDistanceAndFarOffsetsTakeTheCorner) {
  struct Case {
    int32_t dc, dr, distance;
  };
  // 86 a step along a row; (0, 1) and (1, 1) are sqrt(43^2 + 75^2) = 86.45.
  const Case cases[] = {{0, 0, 0},         {1, 0, 86},         {-1, 0, 86},        {0, 1, 86},
                        {1, 1, 86},        {2, 0, 172},        {2, 1, 149},        {100, 100, 8645},
                        {-100, -100, 8645}, {100, -100, 14922}, {101, 0, kFarDistance}, {0, -150, kFarDistance}};
  for (const Case& c : cases) EXPECT_EQ(SightDistance(c.dc, c.dr), c.distance) << c.dc << "," << c.dr;
  for (int32_t dr = -100; dr <= 100; dr += 7) {
    for (int32_t dc = -100; dc <= 100; dc += 3) {
      // A row down shifts the hex half a column west, hence the -43 per row: (2, 1) gives a = 129,
      // b = 75 and 149.2, which rounds to the 149 listed above.
      const double a = 86.0 * dc - 43.0 * dr, b = 75.0 * dr;
      ASSERT_EQ(SightDistance(dc, dr), std::lround(std::sqrt(a * a + b * b))) << dc << "," << dr;
    }
  }
}

// The literal values fix the order of the hexes as well as their sectors, so a table that starts
// at another corner or runs the other way round fails here.
TEST(SightTables, RingsStartAtTheWestCornerWithStatedSectors) {
  // Ring 1: the k = 1 hex of direction j covers 20j - 9 .. 20j + 10.
  const auto ring1 = RingHexes(1);
  ASSERT_EQ(ring1.size(), 6u);
  const int8_t offsets[6][2] = {{-1, -1}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}};
  for (int32_t j = 0; j < 6; ++j) {
    EXPECT_EQ(ring1[static_cast<size_t>(j)].dc, offsets[j][0]) << j;
    EXPECT_EQ(ring1[static_cast<size_t>(j)].dr, offsets[j][1]) << j;
    EXPECT_EQ(ring1[static_cast<size_t>(j)].first, 20 * j - 9) << j;
    EXPECT_EQ(ring1[static_cast<size_t>(j)].last, 20 * j + 10) << j;
  }
  // Ring 2, direction 0: round(-4.499) = -4 .. round(4.501) = 5, then 6 .. 15.
  const auto ring2 = RingHexes(2);
  EXPECT_EQ(ring2[0].first, -4);
  EXPECT_EQ(ring2[0].last, 5);
  EXPECT_EQ(ring2[1].first, 6);
  EXPECT_EQ(ring2[1].last, 15);
  // Rings outside 1 .. kSightRings answer an empty range.
  EXPECT_TRUE(RingHexes(0).empty());
  EXPECT_TRUE(RingHexes(kSightRings + 1).empty());
}

TEST(SightTables, EveryRingHoldsItsHexesOnceAndSharesTheSectorsInTurn) {
  for (int32_t n = 1; n <= kSightRings; ++n) {
    const auto ring = RingHexes(n);
    ASSERT_EQ(ring.size(), static_cast<size_t>(6 * n));
    std::set<std::pair<int32_t, int32_t>> hexes;
    // Starting from the first hex's own sector lets the chain begin below zero, as ring 1 does at
    // -9.
    int32_t covered = 0, empty = 0, next = ring[0].first;
    for (const TRingHex& h : ring) {
      ASSERT_EQ(simulation::hex_distance(0, 0, h.dc, h.dr), n);
      ASSERT_EQ(h.distance, SightDistance(h.dc, h.dr));
      hexes.insert({h.dc, h.dr});
      // Each hex starts where the one before it ended.
      ASSERT_EQ(h.first, next) << "ring " << n;
      // A hex without sectors has last = first - 1, so it leaves next unchanged and adds 0 to
      // covered.
      next = h.last + 1;
      if (h.first > h.last) ++empty;
      // The signed start is wrapped into the table's range: -9 becomes 111 with 120 sectors.
      ASSERT_EQ(h.first_sector, (h.first + kSightSectors) % kSightSectors);
      ASSERT_EQ(h.sectors, std::max(0, h.last - h.first + 1));
      covered += h.last - h.first + 1;
    }
    EXPECT_EQ(hexes.size(), static_cast<size_t>(6 * n));
    EXPECT_EQ(covered, kSightSectors) << "ring " << n;
    // Up to ring 20 there are at most 120 hexes, so each gets a sector. Farther out the surplus
    // hexes get none: 6 in ring 21, 480 in ring 100.
    EXPECT_EQ(empty, n > 20 ? 6 * n - kSightSectors : 0) << "ring " << n;
  }
}

// The walk divides its slopes by the ring entry's reciprocal: for every distance of
// the tables and every slope numerator it can meet (whole levels times 1000, and
// the largest magnitudes the bound allows) the quotient is the truncated one.
TEST(SightTables, TheReciprocalDividesEverySlopeExactly) {
  // Pairs are kept, not distances alone, so two hexes of equal distance with different reciprocals
  // would both be checked.
  std::set<std::pair<uint16_t, uint32_t>> distances;
  for (int32_t n = 1; n <= kSightRings; ++n)
    for (const TRingHex& h : RingHexes(n)) distances.insert({h.distance, h.reciprocal});
  for (const auto& [distance, reciprocal] : distances) {
    ASSERT_EQ(reciprocal, DistanceReciprocal(distance));
    // Truncation is toward zero for negative slopes too: -1000 / 86 must give -11, not -12.
    for (int32_t levels = -263; levels <= 263; ++levels)
      ASSERT_EQ(DivideByDistance(levels * 1000, reciprocal), levels * 1000 / distance) << distance << " " << levels;
    for (int32_t x : {kMaxSlopeNumerator - 1, -(kMaxSlopeNumerator - 1), kMaxSlopeNumerator - 1 - distance})
      ASSERT_EQ(DivideByDistance(x, reciprocal), x / distance) << distance << " " << x;
  }
  // Divisors here need not occur in the tables. The expected quotient casts the unsigned distance
  // to signed, since otherwise a negative x would be converted to a huge unsigned value.
  for (uint32_t distance : {5u, 7u, 86u, 1000u, 32767u})
    for (int32_t x = -(kMaxSlopeNumerator - 1); x < kMaxSlopeNumerator; x += 997)
      ASSERT_EQ(DivideByDistance(x, DistanceReciprocal(distance)), x / static_cast<int32_t>(distance)) << distance;
}

TEST(SightTables, RaysNameTheRingHexWhoseSectorsHoldTheSector) {
  // Rings 21, 55 and 100 include hexes without sectors; a ray naming one fails, because the loop
  // over its sectors never runs.
  for (int32_t n : {1, 2, 7, 20, 21, 55, 100}) {
    for (int32_t s = 0; s < kSightSectors; ++s) {
      const TRayOffset ray = RayOffset(n, s);
      bool holds = false;
      for (const TRingHex& h : RingHexes(n)) {
        if (h.dc != ray.dc || h.dr != ray.dr) continue;
        for (int32_t t = h.first; t <= h.last; ++t) holds = holds || (t + kSightSectors) % kSightSectors == s;
      }
      EXPECT_TRUE(holds) << "ring " << n << " sector " << s;
    }
  }
  EXPECT_EQ(RayOffset(0, 0).dc, 0);
  // Sector 120 is one past the last and isn't wrapped to sector 0, whose ring 1 hex (-1, -1) would
  // give dr = -1.
  EXPECT_EQ(RayOffset(1, 120).dr, 0);
}

}  // namespace
}  // namespace map
