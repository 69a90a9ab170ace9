/*
 * Fills the debug number of each map hex for a chosen mode. The mode is first resolved and
 * remembered, then each hex is asked for its value, which is written only if the lookup reports
 * one. Most modes read the hex cell directly, while the fog mode and the default branch go through
 * hooks that may be empty.
 */
#include "simulation/hex_debug_values.h"

#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/world_links.h"
#include "simulation/simulation_hooks.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// The last overlay mode, in the rules' local record.
int32_t& last_mode = RulesLocal.hex_debug_mode;

// The value of one hex, or false to leave it as it was.
bool debug_value_of(int32_t mode, int32_t dir, int32_t viewing_side, int32_t col, int32_t row, int32_t& value) {
  const map::THexCell& c = map::Hex(col, row);
  // Any direction outside 0 to 6 is treated as 6, which keeps the index into the cost table in
  // range.
  const size_t d = static_cast<size_t>(dir >= 0 && dir <= 6 ? dir : 6);
  switch (mode) {
    case 0: value = c.passability; return true;
    case 1: value = c.grass_summary; return true;
    // Integer division drops the remainder: a stored cost of 130 shows as 2.
    case 2: value = c.move_cost[d] / 64; return true;
    case 3: value = c.height_level; return true;
    case 4:
      if (c.occupant != nullptr) {
        // An object may cover several hexes. Number 12 shows as -12 on the hex of its own
        // coordinates and as 12 on the others.
        const bool own = c.occupant->x == col && c.occupant->y == row;
        value = own ? -c.occupant->cislo : c.occupant->cislo;
      } else if (c.environment_object != nullptr) {
        // Type 3 with variant 2 shows as 3 * 16 + 2 = 50.
        value = c.environment_object->type * 16 + c.environment_object->variant;
      } else {
        value = 0;
      }
      return true;
    // Direction 6 has no neighbour to step to, so the low three bits of the slope supply the
    // direction.
    case 7: value = HumanHexCost(col, row, d == 6 ? (c.slope & 7) : static_cast<int32_t>(d)); return true;
    case 8: value = c.passability == 0 ? VehicleHexCost(col, row, static_cast<int32_t>(d), 5) : 0; return true;
    case 9: value = c.blocked_directions; return true;
    case 10: value = c.ground_kind; return true;
    case 11: value = c.slope; return true;
    case 12: value = c.occupancy_bits; return true;
    case 13: {
      const int32_t slot = sight_slot_of(viewing_side);
      // A side whose slot is outside 0 to 8 shows 0 instead of reading past the counters.
      value = slot >= 0 && slot < 9 ? map::SightCounter(c, slot) : 0;
      return true;
    }
    case 16:
      if (!SimulationHooks.hex_fog_state) return false;
      value = SimulationHooks.hex_fog_state(col, row);
      return true;
    case 17: value = c.terrain_kind; return true;
    case 18: value = c.spot_count; return true;
    default:
      return SimulationHooks.search_debug_value && SimulationHooks.search_debug_value(mode, dir, col, row, value);
  }
}

}  // namespace

int32_t last_hex_debug_mode() { return last_mode; }

void FillHexDebugValues(int32_t mode, int32_t dir, int32_t viewing_side) {
  // Resolved before it is stored, so -1 itself is never remembered.
  if (mode == -1) mode = last_mode;
  last_mode = mode;
  for_each_map_hex([&](int32_t c, int32_t r) {
    int32_t value = 0;
    if (debug_value_of(mode, dir, viewing_side, c, r, value)) map::Hex(c, r).debug_value = value;
  });
}

}  // namespace simulation
