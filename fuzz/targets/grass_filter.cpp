// The editor's grass filter files (.egf): a filter read from any text over the
// default filter, then written and read again, which must give the same text.
#include <cstdlib>

#include "editor/core/grass_filter.h"
#include "fuzz/fuzz_target.h"

namespace {

// Both readings in Run and the writer are given these same two bounds, so a difference between the
// two texts cannot come from differing limits.
constexpr int32_t kGroundKinds = 6;
constexpr int32_t kEnvironmentSets = 3;

void Run(std::span<const uint8_t> input) {
  editor::TGrassFilter filter = editor::DefaultGrassFilter(kEnvironmentSets);
  editor::ReadGrassFilter(input, "fuzz.egf", kGroundKinds, kEnvironmentSets, filter);
  const std::string text = editor::GrassFilterText(filter, kGroundKinds);
  // The second reading starts from the defaults, not from a copy of filter: a value the reader
  // failed to take from the text would otherwise already be there and go unnoticed.
  editor::TGrassFilter again = editor::DefaultGrassFilter(kEnvironmentSets);
  editor::ReadGrassFilter(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "again.egf", kGroundKinds,
                          kEnvironmentSets, again);
  // Texts are compared, not filters, so a setting the writer leaves out is not checked.
  if (editor::GrassFilterText(again, kGroundKinds) != text) std::abort();
}

fuzz::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<fuzz::Seed> Seeds() {
  editor::TGrassFilter changed = editor::DefaultGrassFilter(kEnvironmentSets);
  changed.name = "Wet \"lowlands\"";
  changed.generator = false;
  changed.cells[2][3] = {3, 9, 40};
  changed.object_slots[2].use_defaults = false;
  changed.object_slots[2].limits = {0, 1, 2, 3, 4, 5};
  // The last seed is written for 6 + 3 = 9 ground kinds while Run reads with 6, so it starts the
  // fuzzer beyond the reader's bound.
  return {{"default.egf", Text(editor::GrassFilterText(editor::DefaultGrassFilter(kEnvironmentSets), kGroundKinds))},
          {"changed.egf", Text(editor::GrassFilterText(changed, kGroundKinds))},
          {"more_kinds.egf", Text(editor::GrassFilterText(changed, kGroundKinds + 3))}};
}

}  // namespace

QUEL_FUZZ_TARGET(grass_filter, &Run, &Seeds);
