/*
 * Saves the hex marks and battle flags as one keyword section and reads them back into WorldState.
 * The writer puts out PARAMS with the marks, WORKING with their owners, one FLAG line per flag
 * slot and a last FLAG 0 line with the identifier counter. The reader hands each keyword to its
 * own helper until END_OF_SPECS. WORKING relies on the mark count that PARAMS has set, so it must
 * come after it.
 */
#include "session/hex_marks_section.h"

#include <string>

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/hex_marks.h"
#include "simulation/object_creation.h"
#include "simulation/objects/object_table.h"

namespace session {

namespace {

using simulation::WorldState;

constexpr int32_t kHighestSlot = simulation::kSideCount - 1;


void read_marks(savestream& s) {
  const int32_t n = s.sl_read_int_in(0, simulation::kMaxSpecs, "Mark count");
  // Accepts exactly one value: the visibility flags below carry no count of their own, so a
  // different number of slots would shift every value read after them.
  s.sl_read_int_in(kHighestSlot, kHighestSlot, "Highest vision slot");
  WorldState.specs_count = 0;
  for (int32_t i = 1; i <= n; ++i) {
    simulation::TSpec& spec = WorldState.specs[static_cast<size_t>(i)];
    spec.x = s.sl_read_int();
    spec.y = s.sl_read_int();
    if (!map::hex_in_map(spec.x, spec.y)) {
      s.sl_error("Mark at " + std::to_string(spec.x) + "," + std::to_string(spec.y) + " outside the map");
    }
    spec.kind = static_cast<int8_t>(s.sl_read_int_in(-128, 127, "Mark kind"));
    spec.owner = 0;  // a WORKING line after the marks gives the charges' owners
    for (uint8_t& v : spec.visible) v = s.sl_read_bool() ? 1 : 0;
    // Raised mark by mark, so the count covers only entries that were read in full.
    WorldState.specs_count = i;
    // A charge leaves its hex's mark number alone. If two other marks share a hex, the later one's
    // number stays.
    if (!simulation::is_charge_kind(spec.kind)) map::Hex(spec.x, spec.y).spec = static_cast<uint16_t>(i);
  }
}

// WORKING <n> <owner of mark 1..n>: the sides that planted the charges.
void read_owners(savestream& s) {
  const int32_t n = s.sl_read_int();
  if (n != WorldState.specs_count) {
    s.sl_error("Mark owners " + std::to_string(n) + " for " + std::to_string(WorldState.specs_count) + " marks");
  }
  for (int32_t i = 1; i <= n; ++i) {
    WorldState.specs[static_cast<size_t>(i)].owner = static_cast<int8_t>(s.sl_read_int_in(0, kHighestSlot, "Mark owner"));
  }
}

void read_flag(savestream& s) {
  // Slot 0 is no flag: its line carries the identifier counter alone.
  const int32_t slot = s.sl_read_int_in(0, simulation::kMaxBattleFlags, "Battle flag");
  if (slot == 0) {
    WorldState.BattleFlagIdentCounter = s.sl_read_int();
    return;
  }
  simulation::TBattleFlag& flag = WorldState.BattleFlags[static_cast<size_t>(slot)];
  flag = simulation::TBattleFlag{};
  flag.x = s.sl_read_int();
  flag.y = s.sl_read_int();
  flag.side = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Flag side"));
  flag.ident = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Flag identifier"));
  for (int16_t& o : flag.options) o = static_cast<int16_t>(s.sl_read_int_in(-32768, 32767, "Flag option"));
  // Keeps the highest slot read, not the number of lines: from a count of 0, slots 1 and 3 give 3.
  if (slot > WorldState.BattleFlagCount) WorldState.BattleFlagCount = slot;
  simulation::init_battle_flag(slot);
}

}  // namespace

void WriteSpecsSection(savestream& s) {
  // Must run before PARAMS, since the count written there, the mark lines and the WORKING line
  // have to agree.
  simulation::TrimSpecsToPermanent();
  s.sl_write_keyword_ln(kw::SPECS);
  s.sl_indent();
  s.sl_write_keyword(kw::PARAMS);
  s.sl_write_int(WorldState.specs_count);
  s.sl_write_int(kHighestSlot);
  s.sl_write_eoln();
  s.sl_indent();
  for (int32_t i = 1; i <= WorldState.specs_count; ++i) {
    const simulation::TSpec& spec = WorldState.specs[static_cast<size_t>(i)];
    s.sl_write_int(spec.x);
    s.sl_write_int(spec.y);
    s.sl_write_int(spec.kind);
    s.sl_write_eoln();
    for (uint8_t v : spec.visible) s.sl_write_bool(v != 0);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_keyword(kw::WORKING);
  s.sl_write_int(WorldState.specs_count);
  for (int32_t i = 1; i <= WorldState.specs_count; ++i) s.sl_write_int(WorldState.specs[static_cast<size_t>(i)].owner);
  s.sl_write_eoln();
  // Every slot up to the count is written with its number, which the reader uses to put the flag
  // back in the same place.
  for (int32_t slot = 1; slot <= WorldState.BattleFlagCount; ++slot) {
    const simulation::TBattleFlag& flag = WorldState.BattleFlags[static_cast<size_t>(slot)];
    s.sl_write_keyword(kw::FLAG);
    s.sl_write_int(slot);
    for (int32_t v : {flag.x, flag.y, static_cast<int32_t>(flag.side), static_cast<int32_t>(flag.ident)}) s.sl_write_int(v);
    for (int16_t o : flag.options) s.sl_write_int(o);
    s.sl_write_eoln();
  }
  s.sl_write_keyword(kw::FLAG);
  s.sl_write_int(0);
  s.sl_write_int(WorldState.BattleFlagIdentCounter);
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_SPECS);
  s.sl_write_eoln();
  simulation::RebuildStatusSpecs();
}

// Starts after the SPECS keyword, which is not among the cases and would be reported as foreign.
void ReadSpecsSection(savestream& s) {
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::PARAMS: read_marks(s); break;
      case kw::WORKING: read_owners(s); break;
      case kw::FLAG: read_flag(s); break;
      case kw::END_OF_SPECS: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
