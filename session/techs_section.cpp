/*
 * Writes and reads the technology states of all sides as a keyword section: a full table of three
 * flags per technology and side, then one line for each research in progress and each researched
 * artifact. The writer puts the table before the RESEARCH lines, and the reader needs that order,
 * because reading a table cell sets its progress to 0. Both work directly on the global rules and
 * world state.
 */
#include "session/techs_section.h"

#include <string>

#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/objects/object_table.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace session {

namespace {

// Side numbers run from 0 to this value inclusive, so the loops over sides compare with <=.
constexpr int32_t kHighestSide = simulation::kSideCount - 1;

// Technologies count from 1 and sides from 0. The indices are not checked here; callers bound them
// by their loops or by sl_read_int_in.
simulation::TTechState& tech(int32_t technology, int32_t side) {
  return simulation::RulesState.tech_states[static_cast<size_t>(technology)][static_cast<size_t>(side)];
}


}  // namespace

void WriteTechsSection(savestream& s) {
  s.sl_write_keyword_ln(kw::TECHS);
  s.sl_indent();
  s.sl_write_keyword(kw::PARAMS);
  s.sl_write_int(simulation::kMaxTechnologies);
  s.sl_write_int(kHighestSide);
  s.sl_write_eoln();
  for (int32_t t = 1; t <= simulation::kMaxTechnologies; ++t) {
    for (int32_t side = 0; side <= kHighestSide; ++side) {
      const simulation::TTechState& state = tech(t, side);
      s.sl_write_bool(state.as_default != 0);
      s.sl_write_bool(state.enabled != 0);
      s.sl_write_bool(state.researched != 0);
    }
    s.sl_write_eoln();
  }
  for (int32_t t = 1; t <= simulation::kMaxTechnologies; ++t) {
    for (int32_t side = 0; side <= kHighestSide; ++side) {
      // A cell without a line comes back as 0, since the reader clears it together with its flags.
      if (tech(t, side).progress <= 0) continue;
      s.sl_write_keyword(kw::RESEARCH);
      s.sl_write_int(t);
      s.sl_write_int(side);
      s.sl_write_int(tech(t, side).progress);
      s.sl_write_eoln();
    }
  }
  for (int32_t side = 0; side <= kHighestSide; ++side) {
    if (simulation::WorldState.artifact_researched[static_cast<size_t>(side)] == 0) continue;
    s.sl_write_keyword(kw::ARTIFACT);
    s.sl_write_bool(false);
    s.sl_write_int(side);
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_TECHS);
  s.sl_write_eoln();
}

void ReadTechsSection(savestream& s) {
  // A side the file does not name has not researched its artifact.
  simulation::WorldState.artifact_researched.fill(0);
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::PARAMS: {
        const int32_t count = s.sl_read_int_in(0, simulation::kMaxTechnologies, "Technology count");
        const int32_t highest = s.sl_read_int_in(0, kHighestSide, "Highest side");
        // Cells beyond the file's two numbers are not touched: after PARAMS 150 7, side 8 keeps
        // the state it had.
        for (int32_t t = 1; t <= count; ++t) {
          for (int32_t side = 0; side <= highest; ++side) {
            simulation::TTechState& state = tech(t, side);
            state.as_default = s.sl_read_bool() ? 1 : 0;
            state.enabled = s.sl_read_bool() ? 1 : 0;
            state.researched = s.sl_read_bool() ? 1 : 0;
            state.progress = 0;
          }
        }
        break;
      }
      case kw::RESEARCH: {
        const int32_t t = s.sl_read_int_in(1, simulation::kMaxTechnologies, "Technology");
        const int32_t side = s.sl_read_int_in(0, kHighestSide, "Side");
        tech(t, side).progress = s.sl_read_int();
        break;
      }
      case kw::ARTIFACT: {
        // F: the side's artifact is researched; T (older files) carries one value
        // more and is dropped.
        const bool older = s.sl_read_bool();
        // The extra value stands before the side, so it must be consumed or it would be taken for
        // the side.
        if (older) s.sl_read_int();
        const int32_t side = s.sl_read_int_in(0, kHighestSide, "Side");
        if (!older) simulation::WorldState.artifact_researched[static_cast<size_t>(side)] = 1;
        break;
      }
      case kw::END_OF_TECHS:
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
