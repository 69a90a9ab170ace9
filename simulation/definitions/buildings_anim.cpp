/*
 * Converts building animation phases between a compact binary form and the building definitions.
 * Reading parses the complete data into a separate list, then load_building_phases moves it into
 * the building types and derives their counts; writing produces the same layout from such a list.
 * Record numbers and markers are checked along the way, so reader and writer have to change
 * together.
 */
#include "simulation/definitions/buildings_anim.h"

#include <string>

#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"
#include "foundation/process_helpers.h"

namespace simulation {

namespace {

// These values close a phase's fixed fields, a phase and a building, so a reader that has slipped
// out of step notices it at the next one.
constexpr int16_t kPhaseMarker = 1234;
constexpr int16_t kPhaseEndMarker = 4321;
constexpr int16_t kBuildingEndMarker = 7777;

void expect_marker(foundation::ByteReader& in, int16_t marker) {
  const uint64_t at = in.position();
  const int16_t value = in.I16();
  if (value != marker) {
    // Steps back first, so that the reader stands on the offending value when the failure is
    // raised.
    in.Seek(at);
    in.Fail("marker " + foundation::IntToStr(marker) + " expected, found " + foundation::IntToStr(value));
  }
}

void expect_number(foundation::ByteReader& in, const char* what, int32_t expected) {
  const uint64_t at = in.position();
  const int16_t value = in.I16();
  if (value != expected) {
    in.Seek(at);
    in.Fail(std::string(what) + " " + foundation::IntToStr(expected) + " expected, found " +
            foundation::IntToStr(value));
  }
}

// The fields are read in stored order, so the statements cannot be rearranged. A flag counts as
// set only for its own letter; any other byte, such as the writer's '-', gives 0.
building_phase read_phase(foundation::ByteReader& in) {
  building_phase p;
  p.flag_b = in.U8() == 'B' ? 1 : 0;
  p.phase_kind = in.I16();
  p.phase_value = in.I16();
  p.flag_m = in.U8() == 'M' ? 1 : 0;
  p.flag_w = in.U8() == 'W' ? 1 : 0;
  p.flag_o = in.U8() == 'O' ? 1 : 0;
  expect_marker(in, kPhaseMarker);
  // A zero byte here means that all lists are empty and no list counts follow.
  if (in.U8() != 0) {
    for (auto& list : p.anim_lists) {
      const uint64_t at = in.position();
      const int16_t n = in.I16();
      // Checked before the resize, since a negative count cast to size_t would ask for an enormous
      // list.
      if (n < 0 || n > kMaxPhaseListEntries) {
        in.Seek(at);
        in.Fail("animation list of " + foundation::IntToStr(n) + " entries (0.." +
                foundation::IntToStr(kMaxPhaseListEntries) + ")");
      }
      list.resize(static_cast<size_t>(n));
      for (TBuildingAnimEntry& entry : list) in.Read(entry.data(), entry.size());
    }
  }
  expect_marker(in, kPhaseEndMarker);
  return p;
}

// Negative values survive the cast: -1 is stored as 0xFFFF and read back by I16 as -1.
void put_i16(std::vector<uint8_t>& out, int32_t v) { foundation::AppendU16(out, static_cast<uint16_t>(v)); }

}  // namespace

bool read_building_phases(std::span<const uint8_t> bytes, std::string_view source, int32_t max_buildings,
                          std::vector<TBuildingPhases>& out) {
  foundation::ByteReader in(bytes, std::string(source));
  // A different version is the one case answered with false; bad content after it goes through
  // Fail instead.
  if (in.U32() != kBuildingsAnimVersion) return false;
  const uint64_t count_at = in.position();
  const int16_t n = in.I16();
  if (n < 0 || n > max_buildings) {
    in.Seek(count_at);
    in.Fail(foundation::IntToStr(n) + " building blocks for a table of " + foundation::IntToStr(max_buildings));
  }
  std::vector<TBuildingPhases> buildings(static_cast<size_t>(n));
  for (int32_t b = 1; b <= n; ++b) {
    TBuildingPhases& building = buildings[static_cast<size_t>(b - 1)];
    expect_number(in, "building", b);
    building.anim_enabled = in.I16();
    const uint64_t last_at = in.position();
    const int16_t last = in.I16();
    // The stored number is the last phase index, not a count: 2 means three phases and -1 means
    // none.
    if (last < -1 || last >= kMaxBuildingPhases) {
      in.Seek(last_at);
      in.Fail("last phase " + foundation::IntToStr(last) + " (-1.." + foundation::IntToStr(kMaxBuildingPhases - 1) +
              ")");
    }
    for (int32_t p = 0; p <= last; ++p) {
      expect_number(in, "phase", p);
      building.phases.push_back(read_phase(in));
    }
    expect_marker(in, kBuildingEndMarker);
  }
  // Assigned only after everything has parsed, so the caller's list never holds a partly read
  // result.
  out = std::move(buildings);
  return true;
}

bool load_building_phases(std::span<const uint8_t> bytes, std::string_view source) {
  std::vector<TBuildingPhases> buildings;
  if (!read_building_phases(bytes, source, Definitions.building_type_count, buildings)) return false;
  // Only the editor insists on a block for each defined building; elsewhere a shorter list is
  // accepted and the types beyond it keep their present phases.
  if (foundation::ProcessState.isEditorProgram &&
      static_cast<int32_t>(buildings.size()) != Definitions.def_max_buildings) {
    foundation::AssertFail("", "UGameInit", __LINE__);
  }
  for (size_t i = 0; i < buildings.size(); ++i) {
    // List position 0 belongs to building 1, so entry 0 of the table is left alone. The limit
    // passed to the reader keeps i + 1 within building_type_count.
    tdefbuilding& type = Definitions.def_buildings.types[i + 1];
    type.anim_enabled = buildings[i].anim_enabled;
    type.phases = std::move(buildings[i].phases);
    // Both counts are derived from the phases just moved in, so they have to be set after the
    // move.
    type.phase_count = static_cast<int32_t>(type.phases.size());
    type.b_phase_count = 0;
    for (const building_phase& p : type.phases) type.b_phase_count += p.flag_b;
  }
  return true;
}

std::vector<uint8_t> write_building_phases(const std::vector<TBuildingPhases>& buildings) {
  std::vector<uint8_t> out;
  foundation::AppendU32(out, kBuildingsAnimVersion);
  put_i16(out, static_cast<int32_t>(buildings.size()));
  for (size_t b = 0; b < buildings.size(); ++b) {
    const TBuildingPhases& building = buildings[b];
    put_i16(out, static_cast<int32_t>(b + 1));
    put_i16(out, building.anim_enabled);
    // An empty phase list is written as -1, which the reader accepts as no phases.
    put_i16(out, static_cast<int32_t>(building.phases.size()) - 1);
    for (size_t p = 0; p < building.phases.size(); ++p) {
      const building_phase& phase = building.phases[p];
      put_i16(out, static_cast<int32_t>(p));
      out.push_back(phase.flag_b ? 'B' : '-');
      put_i16(out, phase.phase_kind);
      put_i16(out, phase.phase_value);
      out.push_back(phase.flag_m ? 'M' : '-');
      out.push_back(phase.flag_w ? 'W' : '-');
      out.push_back(phase.flag_o ? 'O' : '-');
      put_i16(out, kPhaseMarker);
      bool any = false;
      // One filled list is enough to write the counts of them all, because the reader expects
      // either every list or none.
      for (const auto& list : phase.anim_lists) any = any || !list.empty();
      out.push_back(any ? 1 : 0);
      if (any) {
        for (const auto& list : phase.anim_lists) {
          put_i16(out, static_cast<int32_t>(list.size()));
          for (const TBuildingAnimEntry& entry : list) out.insert(out.end(), entry.begin(), entry.end());
        }
      }
      put_i16(out, kPhaseEndMarker);
    }
    put_i16(out, kBuildingEndMarker);
  }
  return out;
}

// Copies the phases out of a definition in the shape write_building_phases takes, leaving the
// definition unchanged.
TBuildingPhases phases_of(const tdefbuilding& type) { return {type.anim_enabled, type.phases}; }

void read_buildings_anim_section(TDefinitionReader& r) {
  const std::string path = gameinit_path("buildings_anim.bin", false);
  const foundation::PakBuffer buffer = foundation::DataReadBuffer(path);
  // An absent file and one with another version end in the same error.
  if (!buffer || !load_building_phases(std::span<const uint8_t>(buffer->data(), buffer->size()), path)) {
    throw foundation::EQuelError("error: missing buildings_anim.bin");
  }
  // The phases come from the binary file, so the section's own text is passed over up to its end
  // mark.
  skip_to(r, "END_BUILDINGS_ANIM");
}

}  // namespace simulation
