/*
 * Checks a hex and then shows an effect, queues an impact or raises a script event, leaving damage
 * to the impact rules. The bool results mean that the request was accepted, not that anything was
 * hit. The two siberite blast routines instead pass straight to the shared blast area state, which
 * has to be reset before the first ring of a new blast.
 */
#include "simulation/siberite_effects.h"

#include <algorithm>
#include <cstdint>

#include "DUZA/script_threads.h"
#include "session/synchronised/session_values.h"
#include "simulation/blast_area.h"
#include "simulation/combat_state.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/simulation_hooks.h"
#include "simulation/upgrades.h"

namespace simulation {

namespace {

constexpr int32_t kSiberiteExplosionPicture = 7;
constexpr int32_t kMineExplosionPicture = 5;
constexpr int32_t kHexCentre = 6;
constexpr int32_t kMineImpactStrength = 6;
constexpr int32_t kDepositContaminatedEvent = 11;

// Impacts marked done are skipped, so a hex can be contaminated again once its earlier
// contamination has finished, even if the record is still in the list.
bool contamination_queued_at(int32_t x, int32_t y) {
  for (const TImpact& r : impact_list()) {
    if (!r.done && r.type == kImpactContamination && r.x == x && r.y == y) return true;
  }
  return false;
}

}  // namespace

void PrepareSiberiteRocket() { ResetBlastArea(); }

void SiberiteRocketRing(int32_t x, int32_t y, int32_t ring) { BlastAreaStep(x, y, ring); }

bool SiberiteExplosionEffect(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  show_explosion(x, y, kHexCentre, kSiberiteExplosionPicture);
  return true;
}

bool SendSiberiteRocket(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  // The hit is stored as an absolute tick: a launch at tick 100 lands at 135.
  add_impact_plain(session::SessionValues.current_tick + kSiberiteRocketFlightTicks, kAttackSiberiteRocket, nullptr,
                   x, y, kHexCentre);
  return true;
}

bool MineExplosion(int32_t x, int32_t y, bool damage) {
  if (hex_out_of_map(x, y)) return false;
  show_explosion(x, y, kHexCentre, kMineExplosionPicture);
  destruction_blast(nullptr, x, y);
  if (damage) {
    // The ground blast above happens at once, while the damage waits for the next tick. Without
    // damage, the picture and the ground blast remain.
    add_impact(session::SessionValues.current_tick + 1, kImpactMine, nullptr, Definitions.game_constants.mine_damage, x,
               y, kMineImpactStrength);
  }
  return true;
}

bool ContaminateDeposit(int32_t side, int32_t x, int32_t y) {
  if (side < 0 || side >= kSideCount || hex_out_of_map(x, y)) return false;
  if (!is_siberium_source_at(x, y, -1) || contamination_queued_at(x, y)) return false;
  const TGameConstants& g = Definitions.game_constants;
  const int32_t percent = upgrade_value(kUpgradeContamination, side);
  TDamageValues values{};
  // Integer division drops the fraction: a damage of 25 at 50 percent gives 12. Element 0 is not
  // filled here and keeps its zero.
  for (size_t k = 1; k <= 3; ++k) values[k] = g.contamination_damage[k] * percent / 100;
  add_impact(g.contamination_duration, kImpactContamination, nullptr, values, x, y, 0);
  duza::RaiseDuzaEvent3(kDepositContaminatedEvent, 0, x, y);
  return true;
}

bool ArtifactContamination(int32_t x, int32_t y, int32_t percent) {
  if (hex_out_of_map(x, y)) return false;
  const TGameConstants& g = Definitions.game_constants;
  // The product is formed in 64 bits and capped below, so a huge percent from a script cannot
  // wrap: 2000 ticks at 50 percent give 1000.
  const int64_t duration = int64_t{g.siberiteexplosion_contamination_duration} * std::max(percent, 0) / 100;
  add_impact(static_cast<int32_t>(std::min<int64_t>(duration, INT32_MAX)), kImpactSiberiteContamination, nullptr,
             g.siberiteexplosion_contamination_damage, x, y, 0);
  return true;
}

bool TeleportEffect(int32_t x, int32_t y) {
  if (hex_out_of_map(x, y)) return false;
  // The hook is optional; without it the call still returns true for a hex on the map.
  if (SimulationHooks.teleport_effect_at_hex) SimulationHooks.teleport_effect_at_hex(x, y);
  return true;
}

}  // namespace simulation
