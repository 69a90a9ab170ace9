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

struct tshape {
  std::vector<THexOffset> items;

  int32_t count() const { return static_cast<int32_t>(items.size()); }
  bool empty() const { return items.empty(); }
  friend bool operator==(const tshape&, const tshape&) = default;
};

}  // namespace simulation
