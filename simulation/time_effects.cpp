/*
 * Slows objects down in two stages: lapsers write a strength into the time_value of the hexes
 * around them, and time_budget_step turns the value of an object's hex, or a nearby time shift,
 * into a fraction of an action per tick. change_area does both the adding and the taking away, and
 * lapser_x and lapser_y remember where an area was added. Range and strength are not stored but
 * worked out again on removal, so weapon, side and upgrade must be the same at both moments for
 * the amounts to cancel.
 */
#include "simulation/time_effects.h"

#include <cmath>

#include "foundation/errors.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/upgrades.h"
#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

constexpr const char* kTimeEffectsUnit = "UQMWorld";
// 10 x the square of a hex step: a hex at one hex's distance would get ten times
// the strength.
constexpr double kLapserScale = 10.0 * map::kHexWorldWidth * map::kHexWorldWidth;

map::THexCell* effect_cell_at(int32_t x, int32_t y) {
  if (map::MapModel.CurrentMap == nullptr || !map::hex_in_map(x, y)) return nullptr;
  return &map::Hex(x, y);
}

int32_t lapser_weapon(const TQMUnit* o) {
  if (o->kind == kKindVehicle) return static_cast<const TQMVehicle*>(o)->weapon;
  if (o->kind == kKindBuilding) return static_cast<const TQMBuilding*>(o)->turret_weapon;
  return 0;
}

// A weapon number outside 1..kMaxWeapons gives 0, and with a range below 2 change_area touches no
// hex.
int32_t lapser_range(const TQMUnit* o) {
  const int32_t w = lapser_weapon(o);
  return w >= 1 && w <= kMaxWeapons ? Definitions.def_vehicles.weapons[static_cast<size_t>(w)].attack.range : 0;
}

int32_t lapser_strength(const TQMUnit* o) {
  return upgrade_value(kUpgradeTimeLapser, o->side) * Definitions.game_constants.timelapser_maxlimit / 100;
}

// Adds (sign 1) or takes away (sign -1) the area of a lapser at (cx, cy): every
// on-map hex of the rings 2..range. Each ring is walked from the hex r steps in
// direction 4, r steps along each direction.
void change_area(int32_t cx, int32_t cy, int32_t range, int32_t strength, int32_t sign) {
  for (int32_t r = 2; r <= range; ++r) {
    TPoint h = hex_step(cx, cy, 4, r);
    for (int32_t d = 0; d < 6; ++d) {
      for (int32_t i = 0; i < r; ++i) {
        // The step comes before the map test, so a ring that leaves the map is still followed all
        // the way round; ring 2 visits 12 hexes.
        h = hex_step(h.x, h.y, d);
        map::THexCell* c = effect_cell_at(h.x, h.y);
        if (c == nullptr) continue;
        const int32_t dist = world_distance(h.x - cx, h.y - cy);
        if (dist <= 0) continue;
        // Two hex widths away the factor is 10 / 4, so a strength of 40 adds 100.
        const int32_t amount = rnd(strength * kLapserScale / (static_cast<double>(dist) * dist));
        c->time_value = static_cast<int16_t>(c->time_value + sign * amount);  // wraps; add and remove cancel
      }
    }
  }
}

// The hex whose effects an object feels: its container's for a person inside.
TPoint budget_position(const TQMUnit* o) {
  if (o->kind == kKindPerson) {
    const PQMUnit c = static_cast<const TQMHuman*>(o)->inside.get();
    if (c != nullptr) return {c->x, c->y};
  }
  return {o->x, o->y};
}

// The slow-down (per mille) of the time-shift effects near a hex for a side.
int32_t time_shift_slow(int32_t x, int32_t y, int32_t slow) {
  const TGameConstants& g = Definitions.game_constants;
  for (const TTimeShiftEffect& e : time_shift_effects()) {
    const int32_t d = hex_distance(x, y, e.x, e.y);
    if (d > g.timeshifting_range) continue;
    const double divisor = static_cast<double>(upgrade_value(kUpgradeTimeShift, e.side)) * g.timeshifting_duration / 100;
    if (divisor == 0) continue;  // an upgrade without value gives no effect rather than a division by zero
    const int32_t s = rnd(g.timeshifting_strength * static_cast<double>(e.power) / divisor);
    // The effect has its full value s at distance 0 and falls with the root of the distance. With
    // s 450, a range of 8 and a distance of 4 this is (8 - 2 + 1) * 450 / 9 = 350. Effects are not
    // summed: the largest wins, and the slow passed in stays unless a shift exceeds it.
    const int32_t l = rnd((g.timeshifting_range - std::sqrt(static_cast<double>(d)) + 1) * s / (g.timeshifting_range + 1));
    if (l >= g.timeshifting_minlimit && l > slow) slow = l;
  }
  return slow;
}

}  // namespace

const std::vector<TTimeShiftEffect>& time_shift_effects() {
  static constexpr std::vector<TTimeShiftEffect> none;
  return none;
}

void apply_timelapser(PQMUnit obj) {
  if (obj == nullptr || !can_act_manned(obj)) return;
  if (obj->kind == kKindBuilding && BaseWithoutPower(static_cast<TQMBuilding*>(obj)->base)) return;
  // An area already centred here is left alone, since adding it again would double it.
  if (obj->lapser_x == obj->x && obj->lapser_y == obj->y) return;
  const int32_t range = lapser_range(obj), strength = lapser_strength(obj);
  if (obj->lapser_x != 0) change_area(obj->lapser_x, obj->lapser_y, range, strength, -1);
  change_area(obj->x, obj->y, range, strength, +1);
  obj->lapser_x = obj->x;
  obj->lapser_y = obj->y;
}

void remove_timelapser_area(PQMUnit obj) {
  if (obj == nullptr || obj->lapser_x == 0) return;
  change_area(obj->lapser_x, obj->lapser_y, lapser_range(obj), lapser_strength(obj), -1);
  obj->lapser_x = 0;
  obj->lapser_y = 0;
}

void Process_TimeLapser(PQMUnit obj) {
  if (obj == nullptr || obj->placed == 0) return;
  QUEL_ASSERT(obj->kind == kKindVehicle || obj->kind == kKindBuilding, "Process_TimeLapser", kTimeEffectsUnit);
  remove_timelapser_area(obj);
  // The removal has cleared the centre, so apply_timelapser does not mistake the area for one
  // already in place. A unit that cannot act is left without an area.
  if (can_act(obj)) apply_timelapser(obj);
}

void rebuild_all_timelapsers() {
  for_each_map_hex([](int32_t c, int32_t r) { map::Hex(c, r).time_value = 0; });
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || !has_timelapser(o)) continue;
    // The map has just been zeroed, so a remembered centre would make Process_TimeLapser subtract
    // an area that is no longer there.
    o->lapser_x = 0;
    o->lapser_y = 0;
  }
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && has_timelapser(o)) Process_TimeLapser(o);
  }
}

bool time_budget_step(PQMUnit obj, bool advance) {
  if (obj == nullptr) return false;
  if (advance) {
    double budget = obj->time_budget;
    // Pays for the last tick if it allowed an action. With slow 500 a budget of 1 drops to 0 and
    // grows to 0.5, which refuses, then to 1.0, which allows, so the object acts every second
    // tick.
    if (budget >= 1) budget -= 1;
    int32_t slow = 0;
    const TPoint at = budget_position(obj);
    const map::THexCell* c = effect_cell_at(at.x, at.y);
    if (c != nullptr) {
      const TGameConstants& g = Definitions.game_constants;
      if (!has_technology(obj->side, kTechTimeLapser) && c->time_value >= g.timelapser_minlimit) slow = g.timelapser_intensity;
      if (!has_technology(obj->side, kTechTauRadiation) && c->timeshift_mark != 0) slow = time_shift_slow(at.x, at.y, slow);
    }
    obj->time_budget = static_cast<float>(slow != 0 ? budget + (1000 - slow) / 1000.0 : 1.0);
  }
  return obj->time_budget >= 1;
}

}  // namespace simulation
