// Hex shapes: lists of hex offsets relative to an anchor hex.
//
// A building's footprint, entrances and ring, the footprints of environment
// pictures and the search shapes around vehicles are all lists of (dx, dy)
// column and row offsets, each 16 bits signed. Whoever holds a shape owns it;
// an empty list is the "none" shape.
#pragma once

#include <cstdint>
#include <vector>

namespace simulation {

struct THexOffset {
  int16_t dx = 0;
  int16_t dy = 0;
  friend bool operator==(const THexOffset&, const THexOffset&) = default;
};

// A footprint or area: hex offsets from an anchor.
struct tshape {
  std::vector<THexOffset> items;

  // Items of the shape.
  int32_t count() const { return static_cast<int32_t>(items.size()); }
  bool empty() const { return items.empty(); }
  friend bool operator==(const tshape&, const tshape&) = default;
};

}  // namespace simulation

namespace simulation {

// A shape of n items, all (0, 0).
tshape new_shape(int32_t n);
// Each item (dx, dy) turned by direction d (the step of direction k becomes the
// step of direction k + d), in 16-bit arithmetic.
tshape rotate_shape(const tshape& shape, int32_t d);
tshape shift_shape(const tshape& shape, int32_t dx, int32_t dy);  // Each item moved by (dx, dy).
// The items of a, then those of b not already present, in their order.
tshape merge_shapes(const tshape& a, const tshape& b);
// For each item in order and each direction 0..5, the neighbour that is neither
// an item nor already collected.
tshape shape_ring(const tshape& shape);
// Whether an item equals the key (dx in the low 16 bits, dy in the high 16); a
// count outside 1..1000 raises "Shape error (in_shape)".
bool in_shape(int32_t key, const tshape& shape);
// The key of in_shape for an offset.
constexpr int32_t shape_key(int32_t dx, int32_t dy) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(dy)) << 16) | static_cast<uint16_t>(dx));
}

// Building and environment shapes: every item lies within this many steps of
// the anchor (so within the eleven shape rows -5..5 that the occupancy bits
// count); entrances one step further. Definitions are checked against it when
// they load.
constexpr int32_t kShapeReach = 5;
constexpr int32_t kEntranceReach = kShapeReach + 1;
// Whether a shape from the definitions fits the placement rules (count 1..1000,
// every item within reach steps of the anchor); entrances use kEntranceReach.
bool shape_within_reach(const tshape& shape, int32_t reach, bool may_be_empty);

}  // namespace simulation
