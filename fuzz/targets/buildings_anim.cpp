// buildings_anim.bin: the bounded reader over any bytes, and the round trip: what
// was read is written by the writer, read again and compared.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "simulation/definitions/buildings_anim.h"

namespace {

// Run holds the writer to two duties: the reader must accept its output, and the second reading
// must equal the first. Input refused on the first read ends the run quietly, as refusal is a
// valid answer to arbitrary bytes. Both reads take the same kTable, so a difference cannot come
// from it. The seeds pass through the same writer, built from Phase records.
constexpr int32_t kTable = 1000;

void Run(std::span<const uint8_t> input) {
  std::vector<simulation::TBuildingPhases> read;
  if (!simulation::read_building_phases(input, "buildings_anim.bin", kTable, read)) return;
  const std::vector<uint8_t> written = simulation::write_building_phases(read);
  std::vector<simulation::TBuildingPhases> again;
  if (!simulation::read_building_phases(written, "written", kTable, again) || again != read) {
    std::fprintf(stderr, "buildings_anim: the file written again reads back differently\n");
    std::abort();
  }
}

simulation::building_phase Phase(uint8_t seed, bool lists) {
  simulation::building_phase p;
  p.flag_b = seed & 1;
  p.flag_m = (seed >> 1) & 1;
  p.flag_w = (seed >> 2) & 1;
  p.flag_o = (seed >> 3) & 1;
  p.phase_kind = seed % 4;
  p.phase_value = -seed;
  if (lists) {
    for (size_t k = 0; k < p.anim_lists.size(); k += 2) {
      simulation::TBuildingAnimEntry e{};
      // Seed, byte index and list number all enter the value: Phase(15, true) puts 15 * 7 + 1 + 2
      // = 108 in byte 1 of list 2, which then gets three copies. Odd lists stay empty.
      for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(seed * 7 + i + k);
      p.anim_lists[k].assign(k + 1, e);
    }
  }
  return p;
}

std::vector<fuzz::Seed> Seeds() {
  // Type 1 keeps its default value, leaving a gap between filled types.
  std::vector<simulation::TBuildingPhases> types(4);
  types[0] = {1, {Phase(1, true), Phase(6, false)}};
  types[2] = {-1, {Phase(9, false)}};
  types[3] = {2, {Phase(15, true)}};
  return {{"four.bin", simulation::write_building_phases(types)},
          {"empty.bin", simulation::write_building_phases({})},
          {"one.bin", simulation::write_building_phases({{1, {Phase(3, true)}}})}};
}

}  // namespace

QUEL_FUZZ_TARGET(buildings_anim, &Run, &Seeds);
