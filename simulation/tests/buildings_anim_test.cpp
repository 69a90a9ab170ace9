// buildings_anim.bin: the writer and the bounded reader, a round trip, the
// phase data it gives the building types, and a table of damaged files.
#include "engine/engine_modules.h"
#include "simulation/definitions/buildings_anim.h"

#include <gtest/gtest.h>

#include "foundation/byte_reader.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "simulation/definitions/definitions.h"
#include "simulation/tests/definition_fixture.h"
#include "foundation/process_helpers.h"

using namespace simulation;

namespace {

// The bytes count up from the seed, so a byte that is shifted, swapped or lost between list
// entries breaks the comparison after the round trip.
TBuildingAnimEntry Entry(uint8_t seed) {
  TBuildingAnimEntry e{};
  for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(seed + i);
  return e;
}

// Three types: two phases with lists, none (P = -1), one phase without lists.
std::vector<TBuildingPhases> Sample() {
  std::vector<TBuildingPhases> types(3);
  types[0].anim_enabled = 1;
  building_phase a;
  a.flag_b = 1;
  a.phase_kind = 2;
  a.phase_value = -7;
  a.flag_o = 1;
  // Lists 0 and 5 are filled and those between stay empty, which shows that each list comes back
  // in its own place.
  a.anim_lists[0] = {Entry(1), Entry(40)};
  a.anim_lists[5] = {Entry(9)};
  building_phase b;
  b.flag_m = 1;
  b.flag_w = 1;
  b.phase_kind = 3;
  types[0].phases = {a, b};
  types[2].anim_enabled = -1;
  types[2].phases = {building_phase{}};
  return types;
}

std::vector<uint8_t> SampleFile() { return write_building_phases(Sample()); }

// The offset of the first phase block (version, N, then number, enabled, P).
constexpr size_t kFirstPhase = 4 + 2 + 6;

// Compared in both directions: the structures survive writing and reading, and writing what was
// read gives the same bytes again. The other tests rely on this, since they damage the writer's
// output.
TEST(BuildingsAnim, WriterAndReaderAgree) {
  const std::vector<uint8_t> file = SampleFile();
  std::vector<TBuildingPhases> read;
  ASSERT_TRUE(read_building_phases(file, "b.bin", 3, read));
  EXPECT_EQ(read, Sample());
  EXPECT_EQ(write_building_phases(read), file);
}

TEST(BuildingsAnim, LettersSetTheirFlagsOnlyInTheirOwnPlace) {
  std::vector<uint8_t> file = SampleFile();
  // Offset 14, directly after the two-byte phase number. The sample's first phase was written with
  // B and O set and M and W clear; after the four overwrites W alone may be set.
  file[kFirstPhase + 2] = 'M';  // not B in the first place
  file[kFirstPhase + 7] = 'B';  // not M in the second
  file[kFirstPhase + 8] = 'W';
  file[kFirstPhase + 9] = 'o';  // lower case is no O
  std::vector<TBuildingPhases> read;
  ASSERT_TRUE(read_building_phases(file, "b.bin", 3, read));
  const building_phase& p = read[0].phases[0];
  EXPECT_EQ(p.flag_b, 0);
  EXPECT_EQ(p.flag_m, 0);
  EXPECT_EQ(p.flag_w, 1);
  EXPECT_EQ(p.flag_o, 0);
}

TEST(BuildingsAnim, TheTypesGetTheirPhases) {
  engine::ResetEngineParts({"definitions"});
  // Matches the three blocks of the sample. Building types count from 1, so block 0 of the sample
  // ends up in definition 1.
  Definitions.def_max_buildings = 3;
  ASSERT_TRUE(load_building_phases(SampleFile(), "b.bin"));
  EXPECT_EQ(building_definition(1).phase_count, 2);
  EXPECT_EQ(building_definition(1).b_phase_count, 1);
  EXPECT_EQ(building_definition(1).phases[0].anim_lists[0].size(), 2u);
  EXPECT_EQ(building_definition(1).phases[1].anim_lists[0].size(), 0u);  // a phase without lists
  EXPECT_EQ(building_definition(2).phase_count, 0);                      // P = -1
  EXPECT_EQ(building_definition(3).anim_enabled, -1);
  // The editor wants a block for each type of the last BUILDINGS section.
  foundation::ProcessState.isEditorProgram = true;
  // Four types against three blocks: with the editor flag set the loader insists on equal numbers.
  Definitions.def_max_buildings = 4;
  EXPECT_THROW(load_building_phases(SampleFile(), "b.bin"), foundation::EAssertionFailed);
  // The flag holds for the whole process and would change the loader's behaviour for later tests,
  // so it is put back at once.
  foundation::ProcessState.isEditorProgram = false;
  engine::ResetEngineParts({"definitions"});
}

TEST(BuildingsAnim, AWrongVersionCountsAsMissing) {
  std::vector<uint8_t> file = SampleFile();
  // The low byte of the four-byte version at the start. Another version makes the reader answer
  // false, where damage behind a good version throws.
  file[0] = 3;
  std::vector<TBuildingPhases> read;
  EXPECT_FALSE(read_building_phases(file, "b.bin", 3, read));
}

TEST(BuildingsAnim, DamagedFilesAreRefusedWithTheirOffset) {
  const std::vector<uint8_t> good = SampleFile();
  struct Damage {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Each case overwrites one signed 16-bit field, low byte first, so FF FF reads as -1 and FE FF
  // as -2. The header fields are the block count at 4, the building number at 6 and the last phase
  // index at 10. That index is one less than the number of phases, so 71 stands for 72 of them.
  const Damage cases[] = {
      {"more blocks than the table", 4, {4, 0}, "b.bin: 4 building blocks for a table of 3 at offset 4"},
      {"a negative block count", 4, {0xFF, 0xFF}, "b.bin: -1 building blocks for a table of 3 at offset 4"},
      {"a wrong building number", 6, {2, 0}, "b.bin: building 1 expected, found 2 at offset 6"},
      {"72 phases", 10, {71, 0}, "b.bin: last phase 71 (-1..70) at offset 10"},
      {"a wrong phase number", kFirstPhase, {1, 0}, "b.bin: phase 0 expected, found 1 at offset 12"},
      {"a broken phase marker", kFirstPhase + 10, {0, 0}, "b.bin: marker 1234 expected, found 0 at offset 22"},
      {"22 list entries", kFirstPhase + 13, {22, 0}, "b.bin: animation list of 22 entries (0..21) at offset 25"},
      {"a negative list count",
       kFirstPhase + 13,
       {0xFE, 0xFF},
       "b.bin: animation list of -2 entries (0..21) at offset 25"},
  };
  for (const Damage& d : cases) {
    std::vector<uint8_t> file = good;
    // The bytes are replaced in place and the length stays the same, so the bad value itself is
    // refused and not a file that ends early.
    std::copy(d.bytes.begin(), d.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(d.offset));
    std::vector<TBuildingPhases> read;
    try {
      read_building_phases(file, "b.bin", 3, read);
      ADD_FAILURE() << d.what << " was read";
    } catch (const foundation::ELoadError& e) {
      EXPECT_EQ(std::string(e.what()), d.message) << d.what;
    }
    // The caller's vector must stay empty after a failure, even where the damage lies behind
    // fields that were read well.
    EXPECT_TRUE(read.empty()) << d.what;
  }
  // Every truncation of the file is refused.
  for (size_t size = 4; size < good.size(); ++size) {
    std::vector<TBuildingPhases> read;
    EXPECT_THROW(read_building_phases(std::span(good.data(), size), "b.bin", 3, read), foundation::ELoadError) << size;
  }
}

TEST(BuildingsAnim, TheTableChangesOnlyWhenTheWholeFileReads) {
  engine::ResetEngineParts({"definitions"});
  std::vector<uint8_t> file = SampleFile();
  // Everything before the final marker is intact, so a loader that stored blocks as it read them
  // would already have given type 1 its two phases.
  file.pop_back();  // the last end marker is cut
  EXPECT_THROW(load_building_phases(file, "b.bin"), foundation::ELoadError);
  EXPECT_EQ(building_definition(1).phase_count, 0);
  engine::ResetEngineParts({"definitions"});
}

}  // namespace
