// The precomputed tables of sight: distances, ring sectors and rays.
//
// Distances: for column and row offsets -100..100 the world distance (86 units a
// hex step, the nearest integer to sqrt((86 dc - 43 dr)^2 + (75 dr)^2)); offsets
// beyond +-100 take the value of (100, 100), 8645.
//
// Rings: ring n (1..100) around a hex is walked from its west corner (n steps in
// direction 4) along the directions 0..5, n hexes each; the k-th hex (k = 1..n)
// of direction j covers the three-degree sectors
//   first = round((k - 1.5) * 20 / n + 20 j + 0.501)
//   last  = round((k - 0.5) * 20 / n + 20 j - 0.499)
// taken modulo 120 (first may be negative: the walk takes it modulo 120). The
// hexes of a ring share its 120 sectors in turn, so beyond ring 20 some hexes are
// narrower than a sector and get last = first - 1: they cover no sector. Each
// ring entry keeps the hex's offsets and its sectors, so the shadowed ring walk
// reads one record a hex and never computes an angle or a root.
//
// For the walk each entry also keeps its first sector already taken modulo 120,
// the number of sectors it covers, and a reciprocal of its distance, so that the
// walk's slopes (a multiple of 1000 at most 263000 in size) are divided by a
// multiplication; DivideByDistance gives exactly the truncated quotient.
//
// Rays: for ring n and sector s the offsets of the ring hex whose sectors hold s
// (a later hex of the walk overwrites a shared sector).
//
// The tables are built once, on first use, and never change.
#pragma once

#include <cstdint>
#include <span>

namespace map {

constexpr int32_t kSightRings = 100;      // rings the tables hold
constexpr int32_t kSightSectors = 120;
constexpr int32_t kFarDistance = 8645;    // the distance of offsets beyond the table

struct TRingHex {
  int8_t dc = 0;     // column offset from the centre
  int8_t dr = 0;     // row offset
  int8_t first = 0;  // first sector (modulo 120)
  int8_t last = 0;   // last sector
  uint16_t distance = 0;  // the distance table's entry for (dc, dr)
  uint8_t first_sector = 0;  // first modulo 120 (0..119)
  uint8_t sectors = 0;       // last - first + 1; 0 for a hex narrower than a sector
  uint32_t reciprocal = 0;   // floor(2^34 / distance) + 1
};

// The largest numerator DivideByDistance answers exactly: with distances below
// 2^15, floor(x * reciprocal / 2^34) = floor(x / distance) for |x| < 2^34 / 2^15.
constexpr int32_t kMaxSlopeNumerator = 1 << 19;
constexpr int32_t kReciprocalShift = 34;

// x / distance truncated toward zero, for |x| < kMaxSlopeNumerator.
inline int32_t DivideByDistance(int32_t x, uint32_t reciprocal) {
  const uint64_t magnitude = static_cast<uint64_t>(x < 0 ? -static_cast<int64_t>(x) : x);
  const auto q = static_cast<int32_t>((magnitude * reciprocal) >> kReciprocalShift);
  return x < 0 ? -q : q;
}
// The reciprocal of a distance 5..32767 (ring distances are 86 or more).
constexpr uint32_t DistanceReciprocal(uint32_t distance) {
  return static_cast<uint32_t>((uint64_t{1} << kReciprocalShift) / distance + 1);
}

struct TRayOffset {
  int8_t dc = 0;
  int8_t dr = 0;
};

// The world distance of a hex offset, from the table.
int32_t SightDistance(int32_t dc, int32_t dr);
// The hexes of ring n (1..kSightRings) in walk order; empty outside.
std::span<const TRingHex> RingHexes(int32_t n);
// The ray entry of ring n (1..kSightRings) and sector s (0..119); (0, 0) outside.
TRayOffset RayOffset(int32_t n, int32_t sector);

}  // namespace map
