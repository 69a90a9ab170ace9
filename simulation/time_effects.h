// Time effects: the area slowed by time lapsers and the per-object time budget.
//
// A time lapser (a vehicle or building with the time-lapser weapon) that can act
// adds to the time value of every hex of the rings 2..r around it (r the
// weapon's range) an amount falling with the square of the world distance; it
// keeps the centre it applied (lapser_x, lapser_y; lapser_x 0 = none) so that the
// same amounts are taken away when it moves or stops. Adding and taking away use
// 16-bit wrap-around arithmetic, so the two always cancel exactly.
//
// Each object has a time budget. Every tick the object step asks time_budget_step
// whether the object may act: the budget grows by (1000 - slow) / 1000 per tick,
// where slow (per mille) comes from a lapsed hex or a nearby time-shift effect,
// and acting costs 1. Outside every effect the budget is simply 1.
#pragma once

#include <cstdint>
#include <vector>

#include "simulation/objects/object_table.h"

namespace simulation {

// A time-shift effect (an impact of type 21): its hex, power and side.
struct TTimeShiftEffect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t power = 0;
  int32_t side = 0;
};
// The running time-shift effects, in the order of the world's impact list; until
// that list exists no such effect runs and this is empty.
const std::vector<TTimeShiftEffect>& time_shift_effects();

// Applies the lapser's area at its position (removing it from the old centre).
void apply_timelapser(PQMUnit obj);
// Takes the area away from the stored centre and forgets the centre.
void remove_timelapser_area(PQMUnit obj);
// remove_timelapser_area, then apply_timelapser when the unit can act. A placed
// object that is neither vehicle nor building is an assertion failure.
void Process_TimeLapser(PQMUnit obj);
// Zeroes every time value of the map and processes every time lapser.
void rebuild_all_timelapsers();
// Whether the object may act in this tick (advance: the tick's budget is taken and
// given).
bool time_budget_step(PQMUnit obj, bool advance);

}  // namespace simulation
