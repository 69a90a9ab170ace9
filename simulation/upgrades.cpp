/*
 * Answers what a side's researched technologies give it: upgrade values, and ceilings on vehicles
 * and special professions. The queries rest on has_technology, which reads the per-side state
 * table and rejects numbers outside it. Levels are tried from the highest down, so a side holding
 * a high technology without the lower ones still gets the high value.
 */
#include "simulation/upgrades.h"

#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// Limits apply only while both the multiplayer and the skirmish flag are set.
bool limits_apply() { return multiplayer_game() && skirmish_game(); }

// One of the four steps of a limit: the fourth (negated) with the third level's
// technology, the third with the second level's, the second with the first
// level's, else the first.
int32_t limit_by_technology(const TLimits4& limits, int32_t side, const TTechLevels& levels) {
  // With steps 2, 4, 6 and 8, the second level's technology gives 6 and the third's gives -8.
  if (has_technology(side, levels[2])) return -limits[4];
  if (has_technology(side, levels[1])) return limits[3];
  if (has_technology(side, levels[0])) return limits[2];
  return limits[1];
}

}  // namespace

void reset_tech_states() {
  for (auto& sides : RulesState.tech_states) sides.fill(TTechState{});
}

bool has_technology(int32_t side, int32_t technology) {
  // Checked before indexing, so callers may pass a technology of 0 and get false.
  if (side < 0 || side >= kSideCount || technology < 1 || technology > kMaxTechnologies) return false;
  return RulesState.tech_states[static_cast<size_t>(technology)][static_cast<size_t>(side)].researched != 0;
}

int32_t upgrade_value(int32_t upgrade, int32_t side) {
  if (upgrade < 1 || upgrade > kMaxUpgrades) return 0;
  const tdefupgrade& u = Definitions.def_upgrades.upgrades[static_cast<size_t>(upgrade)];
  // Side 0 can hold technologies in the table, yet gets the base value here.
  if (side < 1 || side > 8) return u.values[0];
  for (int32_t level = 3; level >= 1; --level) {
    if (has_technology(side, u.techs[static_cast<size_t>(level)])) return u.values[static_cast<size_t>(level)];
  }
  return u.values[0];
}

// Does not look at the game mode; side_below_vehicle_limit does that before asking.
int32_t vehicle_limit(int32_t side, int32_t control) {
  if (control == kControlComputer)
    return limit_by_technology(Definitions.game_constants.limit_computervehicles, side, kComputerLevels);
  if (control == kControlRemote) {
    return limit_by_technology(Definitions.game_constants.limit_remotevehicles, side, kOptoelectronicsLevels);
  }
  return 100;
}

bool side_below_vehicle_limit(int32_t side, int32_t control) {
  if (!limits_apply() || side < 0 || side >= kSideCount) return true;
  const TSideStatus& status = RulesState.SideStatus[static_cast<size_t>(side)];
  const int32_t limit = vehicle_limit(side, control);
  // A limit of -8 compares as 8: a side with 7 such vehicles may have another, one with 8 may not.
  const int32_t magnitude = limit < 0 ? -limit : limit;
  if (control == kControlRemote) return magnitude > status.remote_count;
  if (control == kControlComputer) return magnitude > status.computer_count;
  return true;
}

int32_t profession_limit(int32_t side) {
  if (!limits_apply()) return 100;
  // The sign is kept, so the third weapons level returns a negated step and callers must allow for
  // it.
  return limit_by_technology(Definitions.game_constants.limit_specprofessions, side, kWeaponsLevels);
}

}  // namespace simulation
