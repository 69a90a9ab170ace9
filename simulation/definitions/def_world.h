// The small world tables of the definition files: the editor's object captions,
// the nine sides, the ground kinds with their movement values, the grass types
// and the nations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/definitions/definition_types.h"

namespace simulation {

// The OBJECTS section.
struct tdefobjects {
  std::string object_label, xcoord_label, ycoord_label, direction_label, frame_label, random_label;
  template <class V>
  void visit(V& v) const {
    v(object_label, xcoord_label, ycoord_label, direction_label, frame_label, random_label);
  }
};

// One side of the SIDES section.
struct tdefside {
  std::string name;
  int32_t color = 0;  // colour integer, red in the low byte
  int32_t minimap_color = 0;  // the side's minimap colour, same layout
  int32_t minimap_color_light = 0;  // the same lightened
  int32_t default_nation = -1;  // nation number; -1 none
  template <class V>
  void visit(V& v) const {
    v(name, color, minimap_color, minimap_color_light, default_nation);
  }
};
// The sides.
struct tdefsides {
  std::string side_label;  // SIDE_LABEL
  std::array<tdefside, 9> sides;  // 0..8
  template <class V>
  void visit(V& v) const {
    v(side_label, sides);
  }
};

// One ground type of the GROUNDS section.
struct tdefground {
  std::string name;
  int32_t dummy_color = 0x507090;  // the ground kind's colour (colour integer)
  int32_t actions = 0;
  // The kind's terrain texture program, a byte string of operations ending in 0
  // (empty: none); see graphics/layers/terrain_textures.h.
  std::string texture_program;
  template <class V>
  void visit(V& v) const {
    v(name, dummy_color, actions, texture_program);
  }
};
// The ground types.
struct tdefgrounds {
  std::string ground_label;  // GROUND_LABEL
  std::array<tdefground, 21> grounds;  // 1..20
  template <class V>
  void visit(V& v) const {
    v(ground_label, grounds);
  }
};
constexpr std::array<int32_t, 21> kDefaultNartab{0, 1, 1, 0, 0, 2, 0, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

constexpr int kGrassPictures = 16;
// One grass type of the GRASS section.
struct tdefgrasstype {
  std::string name;
  uint8_t untrampled_count = 0;  // untrampled picture names
  uint8_t trampled_count = 0;  // trampled picture names
  std::array<std::string, kGrassPictures + 1> untrampled;  // picture names 1..16, at most 16 characters
  std::array<std::string, kGrassPictures + 1> trampled;
  std::array<uint8_t, 3> color{80, 112, 8};
  template <class V>
  void visit(V& v) const {
    v(name, untrampled_count, trampled_count, untrampled, trampled, color);
  }
};
// The grass types.
struct tdefgrass {
  std::array<tdefgrasstype, 11> types;  // 1..10
  template <class V>
  void visit(V& v) const {
    v(types);
  }
};

// One nation of the NATIONS section.
struct tdefnation {
  std::string name;  // "E(Americans)": a letter, "(", the name, ")"
  std::string symbol;
  template <class V>
  void visit(V& v) const {
    v(name, symbol);
  }
};
// The nations.
struct tdefnations {
  std::string nation_label;  // NATION_LABEL
  std::array<tdefnation, 4> nations;  // 0 nature, 1..3
  template <class V>
  void visit(V& v) const {
    v(nation_label, nations);
  }
};

}  // namespace simulation
