// The building definitions: the growable table of building types, the named
// building effects and each type's animation phases (from buildings_anim.bin).
//
// The building table always holds building_type_count + 1 entries (index 0 is
// unused by the files). A BUILDINGS section clears it and grows it to the
// highest type it opens; the graphics core's per-type picture slots are sized
// with it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulation/definitions/definition_types.h"

namespace simulation {

constexpr int32_t kMaxBuildingTypes = 1000;
constexpr int32_t kInitialBuildingTypes = 100;
constexpr int kMaxBuildingPhases = 71;    // phases 0..70
constexpr int kMaxPhaseListEntries = 21;  // entries of one animation list
constexpr int kBuildingAnimEntrySize = 30;

// One animation entry, kept exactly as the file holds it (the map view reads it).
using TBuildingAnimEntry = std::array<uint8_t, kBuildingAnimEntrySize>;

// One animation phase of a building type.
struct building_phase {
  uint8_t flag_b = 0;  // 1 when the phase's first letter is B
  uint8_t flag_m = 0;  // 1 when its second letter is M
  uint8_t flag_w = 0;  // 1 when its third letter is W
  uint8_t flag_o = 0;  // 1 when its fourth letter is O
  int32_t phase_kind = 0;  // the phase's first value (1, 2 or 3 to the map view)
  int32_t phase_value = 0;  // the phase's second value
  std::array<std::vector<TBuildingAnimEntry>, 6> anim_lists;  // 0..5
  template <class V>
  void visit(V& v) const {
    v(flag_b, flag_m, flag_w, flag_o, phase_kind, phase_value, anim_lists);
  }
  friend bool operator==(const building_phase&, const building_phase&) = default;
};

// One building type of the BUILDINGS section.
struct tdefbuilding {
  std::string name;
  std::string ident;
  uint8_t nation = 0;  // 1, 2, 3 choose the picture folder
  int32_t kind = 0;
  int16_t weapon = 0;               // weapon of a turret building, 0 none
  std::string symbol;               // picture set name
  bool nation_independent = false;  // its looks do not depend on the nation
  // Per nation 0..5 the effect numbers of its animations: -1..-3 a "Z" animation
  // with the building's own part set 1..3, 0..300 an effect picture.
  std::array<std::vector<int32_t>, 6> animations;
  uint8_t kind_16_25 = 0;
  int32_t upgraded_from = -1;
  int32_t upgraded_to = -1;
  int32_t cans = 0, oil = 0, siberium = 0;
  int32_t power = 0;
  int32_t defense = 1;
  uint8_t has_attack = 0;
  tdefattack attack;
  int32_t time = 0;
  uint8_t technology = 0;
  uint8_t humans = 0;  // people it holds, at most 16
  uint8_t not_obstacle = 0;
  int32_t flek_type = 0;
  tshape shape;
  tshape entrances;
  int32_t sel_x = 0, sel_y = -30;
  uint8_t single_direction = 0;
  uint8_t sight = 0;
  int16_t height = 0;
  int16_t spawn_on_death = 0;
  uint8_t spawn_on_death_count = 0;
  std::string icon;
  uint8_t repair = 100;
  // Animation phases (buildings_anim.bin).
  int32_t anim_enabled = 0;
  int32_t phase_count = 0;
  int32_t b_phase_count = 0;
  std::vector<building_phase> phases;  // 0..phase_count-1
  template <class V>
  void visit(V& v) const {
    v(name, ident, nation, kind, weapon, symbol, nation_independent, animations, kind_16_25, upgraded_from, upgraded_to,
      cans, oil, siberium, power, defense, has_attack, attack, time, technology, humans, not_obstacle, flek_type, shape,
      entrances, sel_x, sel_y, single_direction, sight, height, spawn_on_death, spawn_on_death_count, icon, repair,
      anim_enabled, phase_count, b_phase_count, phases);
  }
};

struct tdefbuildingefect {
  int32_t kind = 0;  // 0 N, 1 P, 2 K
  std::string name;
  template <class V>
  void visit(V& v) const {
    v(kind, name);
  }
};

// The building types and their shared effect sets.
struct tdefbuildings {
  std::string building_label;  // BUILDING_LABEL
  std::string building_symbol;  // BUILDING_SYMBOL
  std::vector<tdefbuilding> types;            // 0..building_type_count
  std::array<tdefbuildingefect, 301> efects;  // 0..300
  template <class V>
  void visit(V& v) const {
    v(building_label, building_symbol, types, efects);
  }
};

// Building type t's definition; a type outside the table raises ERangeError.
const tdefbuilding& building_definition(int32_t type);
// Sizes the building table (and, through the hook, the picture slots) to
// building_type_count + 1 entries and empties them.
void reset_building_tables();
// Grows the table (and, through the hook, the picture slots) to count + 1
// entries; the new entries are empty, the others keep their contents.
void grow_building_table(int32_t count);
// Frees the footprint and entrance lists of types 1..def_max_buildings and sets
// def_max_buildings to 0 (engine release).
void release_building_definitions();

}  // namespace simulation
