/*
 * Builds the sight geometry in one constructor and answers lookups from it. Distances come first,
 * because every ring record copies its own from that table; the rings follow in walk order, each
 * hex also writing the rays of its sectors. The three lookup functions check their arguments and
 * then read the one shared instance, which the first valid call builds.
 */
#include "map/model/sight_tables.h"

#include <array>
#include <cmath>
#include <vector>

#include "map/model/hex_geometry.h"
#include "simulation/objects/hex_geometry.h"

namespace map {

namespace {

constexpr int32_t kReach = 100;
constexpr int32_t kSide = 2 * kReach + 1;

struct TSightTables {
  std::array<uint16_t, kSide * kSide> distance{};
  std::vector<TRingHex> ring_hexes;                       // every ring, in order
  // One slot more than the rings need, so that ring 100 also finds its end in the next ring's
  // start; slot 0 stays unused.
  std::array<int32_t, kSightRings + 2> ring_start{};      // index of ring n's first hex
  std::array<std::array<TRayOffset, kSightSectors>, kSightRings + 1> rays{};

  TSightTables() {
    for (int32_t dr = -kReach; dr <= kReach; ++dr)
      for (int32_t dc = -kReach; dc <= kReach; ++dc)
        distance[static_cast<size_t>((dr + kReach) * kSide + dc + kReach)] =
            static_cast<uint16_t>(simulation::world_distance(dc, dr));
    ring_hexes.reserve(3 * kSightRings * (kSightRings + 1));
    for (int32_t n = 1; n <= kSightRings; ++n) {
      ring_start[static_cast<size_t>(n)] = static_cast<int32_t>(ring_hexes.size());
      // The step comes before the record, so the corner itself is recorded last, as the final hex
      // of direction 5.
      int32_t dc = -n, dr = 0;  // the west corner
      for (int32_t j = 0; j < 6; ++j) {
        for (int32_t k = 1; k <= n; ++k) {
          dc += HexDirCol[static_cast<size_t>(j)];
          dr += HexDirRow[static_cast<size_t>(j)];
          // No value of either formula lies on a half: (20k - 30) / n would have to
          // be m - 0.001, which needs n divisible by 1000.
          const double first = (k - 1.5) * 20.0 / n + 20.0 * j + 0.501;
          // On ring 1 the first hex gets -9..10, twenty sectors. On ring 100 the second hex gets
          // first 1 and last 0, so it covers none.
          const double last = (k - 0.5) * 20.0 / n + 20.0 * j - 0.499;
          TRingHex h;
          h.dc = static_cast<int8_t>(dc);
          h.dr = static_cast<int8_t>(dr);
          h.first = static_cast<int8_t>(std::lround(first));
          h.last = static_cast<int8_t>(std::lround(last));
          h.distance = distance[static_cast<size_t>((dr + kReach) * kSide + dc + kReach)];
          // Adding 120 before the remainder keeps a negative first sector in range: -9 becomes
          // 111.
          h.first_sector = static_cast<uint8_t>((h.first + kSightSectors) % kSightSectors);
          h.sectors = static_cast<uint8_t>(h.last >= h.first ? h.last - h.first + 1 : 0);
          h.reciprocal = DistanceReciprocal(h.distance);
          ring_hexes.push_back(h);
          for (int32_t s = h.first; s <= h.last; ++s)
            rays[static_cast<size_t>(n)][static_cast<size_t>((s + kSightSectors) % kSightSectors)] =
                TRayOffset{h.dc, h.dr};
        }
      }
    }
    ring_start[kSightRings + 1] = static_cast<int32_t>(ring_hexes.size());
  }
};

// A constant cache: the tables are a pure function of the hex geometry.
const TSightTables& Tables() {
  // A function-local static is initialised once even when several threads make the first call.
  static const TSightTables tables;
  return tables;
}

}  // namespace

int32_t SightDistance(int32_t dc, int32_t dr) {
  if (dc < -kReach || dc > kReach || dr < -kReach || dr > kReach) return kFarDistance;
  return Tables().distance[static_cast<size_t>((dr + kReach) * kSide + dc + kReach)];
}

std::span<const TRingHex> RingHexes(int32_t n) {
  if (n < 1 || n > kSightRings) return {};
  const TSightTables& t = Tables();
  const auto begin = static_cast<size_t>(t.ring_start[static_cast<size_t>(n)]);
  const auto end = static_cast<size_t>(t.ring_start[static_cast<size_t>(n + 1)]);
  return std::span<const TRingHex>(t.ring_hexes.data() + begin, end - begin);
}

TRayOffset RayOffset(int32_t n, int32_t sector) {
  if (n < 1 || n > kSightRings || sector < 0 || sector >= kSightSectors) return {};
  return Tables().rays[static_cast<size_t>(n)][static_cast<size_t>(sector)];
}

}  // namespace map
