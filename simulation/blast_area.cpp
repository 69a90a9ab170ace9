/*
 * Carries out an explosion in steps that the caller paces, after a reset has recorded which
 * objects may be hit. A step first strikes the recorded objects its ring has reached, then walks
 * outward over the ground until a whole circle of hexes lies off the map or outside the blast. The
 * effect table supplies the strength: objects use the row of the current step, ground the row of
 * its own distance. The candidate flags in BlastAreaState are what carries over between steps, so
 * the reset must come before step 1.
 */
#include "simulation/blast_area.h"

#include <cstddef>

#include "map/model/map_grid.h"
#include "map/model/sight_tables.h"
#include "simulation/damage.h"
#include "simulation/grass.h"
#include "simulation/map_bounds.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/simulation_hooks.h"
#include "map/model/sight_reach_memo.h"

namespace simulation {

TBlastAreaState BlastAreaState;

namespace {

// What one ring does: damage (in tenths of the applied loss) to people,
// vehicles and buildings, kDestroyed destroying outright; the grass damage and
// crater depth of the ground; what becomes of the environment.
constexpr int32_t kDestroyed = -1;
enum class EnvironmentFate : uint8_t { destroyed, burnt, unchanged };
struct TBlastRingEffect {
  int32_t person, vehicle, building;
  int32_t grass_damage, crater_depth;
  EnvironmentFate environment;
};
// Indexed directly by ring number; row 0 is filler, as rings start at 1.
constexpr std::array<TBlastRingEffect, kBlastRings + 1> kRingEffects{{
    {},
    {kDestroyed, kDestroyed, kDestroyed, 150, 400, EnvironmentFate::destroyed},
    {kDestroyed, 100, kDestroyed, 100, 360, EnvironmentFate::destroyed},
    {100, 95, 100, 67, 320, EnvironmentFate::burnt},
    {100, 90, 90, 44, 280, EnvironmentFate::burnt},
    {90, 80, 75, 30, 240, EnvironmentFate::burnt},
    {80, 60, 55, 20, 200, EnvironmentFate::burnt},
    {70, 45, 35, 13, 160, EnvironmentFate::burnt},
    {60, 25, 15, 9, 120, EnvironmentFate::unchanged},
    {40, 5, 0, 6, 80, EnvironmentFate::unchanged},
    {20, 0, 0, 4, 40, EnvironmentFate::unchanged},
}};
// Damage values are applied ten times over.
constexpr int32_t kDamageScale = 10;

void hit_objects(int32_t x, int32_t y, int32_t r) {
  const TBlastRingEffect& effect = kRingEffects[static_cast<size_t>(r)];
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    uint8_t& candidate = BlastAreaState.candidates[static_cast<size_t>(n)];
    if (candidate == 0) continue;
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o == nullptr || o->placed == 0) continue;
    // World distance 600 gives 600 / 258 + 1 = ring 3, so the object is hit from step 3 on.
    // Testing for r or less also catches a candidate that moved inward after an earlier step.
    if (blast_ring(world_distance(o->x - x, o->y - y)) > r) continue;
    // The flag goes before the hit, so a later step passes this object over whatever the hit does
    // to it.
    candidate = 0;
    int32_t value = 0;
    switch (o->kind) {
      case kKindPerson:
        value = effect.person;
        break;
      case kKindVehicle:
        value = effect.vehicle;
        break;
      case kKindBuilding:
        value = effect.building;
        break;
      default:
        continue;  // crates have no column of the blast
    }
    if (value == kDestroyed) {
      destroy_unit(o, true, false);
    } else {
      apply_damage(o, value * kDamageScale, 0, false);
    }
  }
}

void mark_environment(tenvelement* e, EnvironmentFate fate) {
  if (e == nullptr || fate == EnvironmentFate::unchanged) return;
  if (fate == EnvironmentFate::destroyed) {
    destroy_enviroment(e);
    return;
  }
  const uint8_t burnt = blast_burnt_type(e->type);
  // Burnt types have no further burnt form, so the repeated calls of later steps end here without
  // another sight update.
  if (burnt == e->type) return;
  e->type = burnt;
  map::SightTerrainChanged();  // the new kind may block sight or not
  if (SimulationHooks.prepare_environment_pictures) SimulationHooks.prepare_environment_pictures(burnt);
}

// Returns whether the hex lay inside the map and inside the blast.
bool mark_ground(int32_t cx, int32_t cy, int32_t hx, int32_t hy, int32_t r) {
  if (hex_out_of_map(hx, hy)) return false;
  const int32_t ring = blast_ring(map::SightDistance(hx - cx, hy - cy));
  if (ring > kBlastRings) return false;
  const TBlastRingEffect& effect = kRingEffects[static_cast<size_t>(ring)];
  // Grass and craters wait for the step of the hex's own ring, so they are applied once in a run
  // of steps. The environment call below is outside this test and uses the hex's own ring, not r.
  if (ring == r) {
    DamageHexGrass(hx, hy, effect.grass_damage);
    SetHexCrater(hx, hy, -effect.crater_depth);  // a crater lies below the ground
  }
  mark_environment(map::Hex(hx, hy).environment_object, effect.environment);
  return true;
}

}  // namespace

uint8_t blast_burnt_type(uint8_t type) {
  switch (type) {
    case 2:
      return 33;
    case 3:
      return 34;
    case 27:
      return 30;
    case 28:
      return 31;
    case 29:
      return 32;
    default:
      return type;
  }
}

void ResetBlastArea() {
  BlastAreaState.candidates.fill(0);
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n)
    BlastAreaState.candidates[static_cast<size_t>(n)] = WorldState.ObjectTable[static_cast<size_t>(n)] != nullptr;
}

void BlastAreaStep(int32_t x, int32_t y, int32_t r) {
  // Keeps r within the rows of the effect table.
  if (r < 1 || r > kBlastRings) return;
  hit_objects(x, y, r);
  // Here i counts circles of hexes, not blast rings, so the loop has no fixed end and stops at the
  // first circle without a hit hex.
  for (int32_t i = 1;; ++i) {
    bool any = false;
    for_each_ring_hex(x, y, i, [&](int32_t hx, int32_t hy, int32_t) { any |= mark_ground(x, y, hx, hy, r); });
    if (!any) break;
  }
}

}  // namespace simulation
