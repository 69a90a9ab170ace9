// Value types shared by the definition tables.
//
// Every definition record lists its fields once more in a visit member: the
// checksum of the loaded definitions (definitions_checksum) walks them through
// it, so a field left out of a record's visit would be left out of the
// comparison between machines. Keep the two lists together.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/objects/hex_shape.h"

namespace simulation {

// The attack block of people classes, buildings and weapons. Arrays are 1-based.
struct tdefattack {
  int32_t min_range = 0;  // the least range (MINMAX_RANGE)
  int32_t range = 0;  // the range (MINMAX_RANGE)
  std::array<int32_t, 4> damage{};  // 1..3
  std::array<int32_t, 4> eff{};     // 1..3
  int32_t frequency = 0;  // FREQUENCY, first number
  int32_t frequency2 = 0;  // FREQUENCY, second number
  std::array<uint8_t, 4> anim{};  // 1..3
  uint8_t attack_ground = 0;  // ATTACKGROUND: it can attack the ground
  uint8_t render_type = 0;  // RENDER_TYPE

  template <class V>
  void visit(V& v) const {
    v(min_range, range, damage, eff, frequency, frequency2, anim, attack_ground, render_type);
  }
};

// An offset list (building shapes and entrances, environment footprints, search
// shapes) is a hex shape.
using tdefoffsets = tshape;

}  // namespace simulation
