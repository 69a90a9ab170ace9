/*
 * Stores and restores the RESTRICTS section: a grid of building permits, one row per kind and one
 * column per side, followed by the artifact uses that are set. The writer goes through the permit
 * functions and the world state's artifact tables, and leaves out a use whose two values are zero.
 * The reader therefore resets permits and tables first, then overlays what the file gives, keyword
 * by keyword, until END_OF_RESTRICTS.
 */
#include "session/restricts_section.h"

#include <string>

#include "session/synchronised/building_permits.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace session {

namespace {

// The building kinds the section covers and the sides it is written for.
constexpr int32_t kLastRestrictedKind = 40;
// Sides count from 0, so the last one is one below the number of permit sides.
constexpr int32_t kRestrictHighestSide = kPermitSides - 1;
constexpr int32_t kArtifactUses = 15;
// The leading count of an ARTIFACT line: the two values that follow.
constexpr int32_t kArtifactValues = 2;

// No range check happens here: side and use index the table directly, so a number from a file must
// pass sl_read_int_in first.
uint8_t& artifact_use_of(int32_t side, int32_t use) {
  return simulation::WorldState.artifact_use_table[static_cast<size_t>(side)][static_cast<size_t>(use)];
}
int16_t& artifact_lab_of(int32_t side, int32_t use) {
  return simulation::WorldState.artifact_use_lab[static_cast<size_t>(side)][static_cast<size_t>(use)];
}

}  // namespace

void WriteRestrictsSection(savestream& s) {
  s.sl_write_keyword_ln(kw::RESTRICTS);
  s.sl_indent();
  s.sl_write_keyword(kw::PARAMS);
  s.sl_write_int(0);
  s.sl_write_int(kLastRestrictedKind);
  s.sl_write_int(kRestrictHighestSide);
  s.sl_write_eoln();
  // Kinds outside, sides inside: the reader nests its loops the same way, since the booleans carry
  // no labels.
  for (int32_t kind = 0; kind <= kLastRestrictedKind; ++kind) {
    for (int32_t side = 0; side <= kRestrictHighestSide; ++side) s.sl_write_bool(building_permitted(side, kind));
    s.sl_write_eoln();
  }
  for (int32_t side = 0; side <= kRestrictHighestSide; ++side) {
    for (int32_t use = 1; use <= kArtifactUses; ++use) {
      if (artifact_use_of(side, use) == 0 && artifact_lab_of(side, use) == 0) continue;
      s.sl_write_keyword(kw::ARTIFACT);
      s.sl_write_int(side);
      s.sl_write_int(use);
      s.sl_write_int(kArtifactValues);
      s.sl_write_int(artifact_use_of(side, use));
      s.sl_write_int(artifact_lab_of(side, use));
      s.sl_write_eoln();
    }
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_RESTRICTS);
  s.sl_write_eoln();
}

void ReadRestrictsSection(savestream& s) {
  // What the file leaves out is as a new mission has it.
  ResetBuildingPermits();
  for (auto& side : simulation::WorldState.artifact_use_table) side.fill(0);
  for (auto& side : simulation::WorldState.artifact_use_lab) side.fill(0);
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::PARAMS: {
        const int32_t first = s.sl_read_int_in(0, kLastRestrictedKind, "First restriction");
        // The lower bound is first, so the kind range is never empty: with first 5, a last of 4 is
        // out of range.
        const int32_t last = s.sl_read_int_in(first, kLastRestrictedKind, "Last restriction");
        const int32_t highest = s.sl_read_int_in(0, kRestrictHighestSide, "Highest side");
        for (int32_t kind = first; kind <= last; ++kind) {
          for (int32_t side = 0; side <= highest; ++side) set_building_permitted(side, kind, s.sl_read_bool());
        }
        break;
      }
      case kw::ARTIFACT: {
        const int32_t side = s.sl_read_int_in(0, kRestrictHighestSide, "Artifact side");
        const int32_t use = s.sl_read_int_in(1, kArtifactUses, "Artifact use");
        if (s.sl_read_int() != kArtifactValues) s.sl_error("Load artifact_use error!");
        const int32_t value = s.sl_read_int_in(0, 255, "Artifact use value");
        const int32_t lab = s.sl_read_int_in(-32768, 32767, "Artifact use laboratory");
        // The ranges above are exactly those of the two field types, so neither cast loses
        // anything.
        artifact_use_of(side, use) = static_cast<uint8_t>(value);
        artifact_lab_of(side, use) = static_cast<int16_t>(lab);
        break;
      }
      case kw::END_OF_RESTRICTS:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
