/*
 * Plants and removes environment elements and removes resource sources, one hex at a time, turning
 * down positions off the map before a hex is read. The wood tool goes through the environment tool
 * for each free hex it hits, so both share one creation path. A source is recorded twice, as a
 * table entry counted from 1 and as that number on its hex, and removal has to keep the two in
 * step.
 */
#include "editor/core/map_object_tools.h"

#include <cstddef>

#include "editor/core/selection_ops.h"
#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/creation_checks.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_table.h"
#include "simulation/unit_sight.h"

namespace editor {

namespace {

// The wood tool's pattern: 3 x 3 cells of 3 hexes, each attempt moved by an
// even step of -6..6 (2 x random(7) - 6) in both directions.
constexpr int32_t kWoodCell = 3;
constexpr int32_t kWoodScatter = 7;
constexpr int32_t kWoodShift = 6;

bool OnMap(int32_t column, int32_t row) {
  return map::MapModel.CurrentMap != nullptr && map::hex_in_map(column, row);
}

}  // namespace

uint8_t PlantedVariant(const TEnvironmentChoice& choice, const std::function<int32_t(int32_t n)>& random) {
  // A COUNT below 1 has to leave here, or it would reach random or become the divisor below.
  if (!choice.trunks_shown || choice.count < 1) return choice.variant;
  if (choice.random_trunk) return static_cast<uint8_t>(random(choice.count) + 1);
  // Picture 3 with trunk 2 in a set of 3 gives 3 mod 3 + 1 = 1, back to the first. The second
  // modulo keeps a negative sum within 1..COUNT.
  return static_cast<uint8_t>(((choice.variant + choice.trunk - 2) % choice.count + choice.count) % choice.count + 1);
}

TEnvironmentToolResult EnvironmentToolAt(const TEnvironmentChoice& choice, uint32_t shift, int32_t column,
                                         int32_t row) {
  if (!OnMap(column, row)) return TEnvironmentToolResult::Nothing;
  // Alt is tested first, so Alt and Shift together remove.
  if ((shift & kAltKey) != 0)
    return DeleteEnvironmentAt(column, row) ? TEnvironmentToolResult::Removed : TEnvironmentToolResult::Nothing;
  if ((shift & kShiftKey) == 0) return TEnvironmentToolResult::Nothing;
  // A full element list refuses the element rather than stopping the program.
  if (simulation::WorldState.SimulationEntryCount >= simulation::kMaxEnvElements) return TEnvironmentToolResult::Refused;
  simulation::tenvcreate request;
  request.x = column;
  request.y = row;
  request.type = choice.type;
  // A random trunk is drawn before the check, so a refused element still uses up a number of the
  // stream.
  request.variant = PlantedVariant(choice, [](int32_t n) { return foundation::RandStream2(n); });
  // The check also sets the obstacle flags and whether the picture has no shape.
  if (!simulation::can_create_enviroment(request)) return TEnvironmentToolResult::Refused;
  simulation::create_enviroment(request);
  simulation::RecomputeSight();
  return TEnvironmentToolResult::Created;
}

int32_t WoodToolAt(const TEnvironmentChoice& choice, uint32_t shift, int32_t column, int32_t row,
                   const std::function<int32_t(int32_t n)>& random) {
  int32_t planted = 0;
  for (int32_t o = -1; o <= 1; ++o) {
    for (int32_t i = -1; i <= 1; ++i) {
      // With o = 1, i = -1 and draws of 3 and 5 the attempt lands at column + 2, row + 1. Both
      // draws come before the map test, so attempts that miss use up numbers too.
      const int32_t c = column + kWoodCell * o + i - kWoodShift + 2 * random(kWoodScatter);
      const int32_t r = row + kWoodCell * i - kWoodShift + 2 * random(kWoodScatter);
      if (!OnMap(c, r)) continue;
      const map::THexCell& hex = map::Hex(c, r);
      if (hex.occupant != nullptr || hex.environment_object != nullptr) continue;
      if (EnvironmentToolAt(choice, shift, c, r) == TEnvironmentToolResult::Created) ++planted;
    }
  }
  return planted;
}

bool DeleteEnvironmentAt(int32_t column, int32_t row) {
  if (!OnMap(column, row)) return false;
  simulation::tenvelement* element = map::Hex(column, row).environment_object;
  if (element == nullptr) return false;
  simulation::destroy_enviroment(element);
  return true;
}

bool RemoveSource(int32_t column, int32_t row, int32_t number) {
  simulation::TWorldState& w = simulation::WorldState;
  if (number <= 0 || number > w.specs_count) return false;
  // Removing 2 of 4 copies entry 3 to 2, then 4 to 3; going upwards, no entry is overwritten
  // before it has been copied.
  for (int32_t n = number; n < w.specs_count; ++n) w.specs[static_cast<size_t>(n)] = w.specs[static_cast<size_t>(n + 1)];
  w.specs[static_cast<size_t>(w.specs_count)] = simulation::TSpec{};
  if (OnMap(column, row)) map::Hex(column, row).spec = 0;
  --w.specs_count;
  for (int32_t n = 1; n <= w.specs_count; ++n) {
    const simulation::TSpec& s = w.specs[static_cast<size_t>(n)];
    if (OnMap(s.x, s.y)) map::Hex(s.x, s.y).spec = static_cast<uint16_t>(n);
  }
  return true;
}

bool DeleteSourceAt(int32_t column, int32_t row) {
  if (!OnMap(column, row)) return false;
  const int32_t number = map::Hex(column, row).spec;
  const bool removed = RemoveSource(column, row, number);
  // This also clears a number that matches no entry, where RemoveSource returns false without
  // touching the hex.
  map::Hex(column, row).spec = 0;
  return removed;
}

}  // namespace editor
