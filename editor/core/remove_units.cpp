/*
 * Removes objects and sources by walking their tables by number, from 1. Both object commands
 * share one loop and differ only in the test they pass; sources follow in a second loop, which has
 * to allow for renumbering.
 */
#include "editor/core/remove_units.h"

#include "editor/core/map_object_tools.h"
#include "editor/core/unit_panel.h"
#include "simulation/hex_marks.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

bool Matches(const TRemoveUnitsChoice& c, const simulation::TQMUnit& o) {
  if (c.side_entry != 0 && c.side_entry != o.side + 1) return false;
  // The range test must come first, as the array has only four entries; higher nations always
  // pass.
  if (o.nation <= 3 && !c.nations[o.nation]) return false;
  return c.kind_entry == 0 || c.kind_entry == o.kind;
}

template <typename Test>
int32_t DestroyObjects(Test&& test) {
  int32_t removed = 0;
  // Read once, so numbers added while objects are being removed are not visited.
  const int32_t count = simulation::WorldState.ObjectTableCount;
  for (int32_t n = 1; n <= count; ++n) {
    const simulation::PQMUnit o = simulation::object_by_number(n);
    if (o == nullptr || !test(*o)) continue;
    RemoveObject(o);
    ++removed;
  }
  return removed;
}

}  // namespace

// Highest side 8 gives 10 entries: "all sides" and sides 0 to 8.
int32_t RemoveUnitsSideEntries(int32_t highest_side) { return highest_side + 2; }

TRemovedCount RemoveChosenUnits(const TRemoveUnitsChoice& choice) {
  TRemovedCount removed;
  removed.objects = DestroyObjects([&](const simulation::TQMUnit& o) { return Matches(choice, o); });
  simulation::TWorldState& w = simulation::WorldState;
  // The next source moves into the same number when one goes.
  for (int32_t n = 1; n <= w.specs_count;) {
    const simulation::TSpec& s = w.specs[static_cast<size_t>(n)];
    const bool chosen = (s.kind == simulation::kSpecOil && choice.oil) ||
                        (s.kind == simulation::kSpecSiberium && choice.siberium);
    // When the removal is refused, n still advances, so the loop ends.
    if (chosen && RemoveSource(s.x, s.y, n)) {
      ++removed.sources;
      continue;
    }
    ++n;
  }
  return removed;
}

int32_t RemoveAllUnits() {
  return DestroyObjects([](const simulation::TQMUnit&) { return true; });
}

}  // namespace editor
