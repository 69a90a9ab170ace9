// buildings_anim.bin: the animation phases of the building types.
//
// The text section BUILDINGS_ANIM ... END_BUILDINGS_ANIM of a definition file
// makes the loader read this binary file beside the definition files and fill
// the phase data of building types 1..N of the last BUILDINGS section. All
// values little-endian, i16 signed:
//
//   u32 version (4)   i16 N   then N building blocks for types 1..N:
//     i16 type number   i16 anim_enabled   i16 last phase P (-1: none, at most 70)
//     P + 1 phase blocks:
//       i16 phase number   u8 'B'?   i16 phase_kind   i16 phase_value
//       u8 'M'?  u8 'W'?  u8 'O'?   i16 marker 1234   u8 lists present
//       if present, 6 lists: i16 count (0..21), count entries of 30 bytes
//       i16 marker 4321
//     i16 marker 7777
//
// The reader is bounded: N may not exceed the building table, numbers, counts
// and markers are checked and a truncated file is refused, each with an error
// naming the file and the offset; the table changes only after the whole file
// read well. A version other than 4 counts as a missing file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "simulation/definitions/def_buildings.h"

namespace simulation {

constexpr uint32_t kBuildingsAnimVersion = 4;

// The phase data of one building type as the file holds it.
struct TBuildingPhases {
  int32_t anim_enabled = 0;  // the map view uses the phases only when not 0
  std::vector<building_phase> phases;  // phases 0..P
  friend bool operator==(const TBuildingPhases&, const TBuildingPhases&) = default;
};

// Reads the file's building blocks; false when the version is not 4. A broken
// file throws ELoadError. max_buildings bounds N (the building table).
bool read_building_phases(std::span<const uint8_t> bytes, std::string_view source, int32_t max_buildings,
                          std::vector<TBuildingPhases>& out);
// Fills types 1..N of the building table from the file (see the banner); false
// when the version is not 4.
bool load_building_phases(std::span<const uint8_t> bytes, std::string_view source);
// The file image of the blocks for types 1..buildings.size().
std::vector<uint8_t> write_building_phases(const std::vector<TBuildingPhases>& buildings);
// The phase data a building type holds.
TBuildingPhases phases_of(const tdefbuilding& type);

}  // namespace simulation
