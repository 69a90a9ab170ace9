#include "simulation/upgrades.h"

#include "simulation/definitions/game_constants.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"

namespace simulation {

std::array<std::array<TTechState, kSideCount>, kMaxTechnologies + 1> tech_states{};

namespace {

// Limits apply only while both the multiplayer and the skirmish flag are set.
bool limits_apply() { return multiplayer_game() && skirmish_game(); }

// One of the four steps of a limit: the fourth (negated) with technology t4, the
// third with t3, the second with t2, else the first.
int32_t limit_by_technology(const TLimits4& limits, int32_t side, int32_t t4, int32_t t3, int32_t t2) {
  if (has_technology(side, t4)) return -limits[4];
  if (has_technology(side, t3)) return limits[3];
  if (has_technology(side, t2)) return limits[2];
  return limits[1];
}

}  // namespace

void reset_tech_states() {
  for (auto& sides : tech_states) sides.fill(TTechState{});
}

bool has_technology(int32_t side, int32_t technology) {
  if (side < 0 || side >= kSideCount || technology < 1 || technology > kMaxTechnologies) return false;
  return tech_states[static_cast<size_t>(technology)][static_cast<size_t>(side)].researched != 0;
}

int32_t upgrade_value(int32_t upgrade, int32_t side) {
  if (upgrade < 1 || upgrade > kMaxUpgrades) return 0;
  const tdefupgrade& u = def_upgrades.upgrades[static_cast<size_t>(upgrade)];
  if (side < 1 || side > 8) return u.values[0];
  for (int32_t level = 3; level >= 1; --level) {
    if (has_technology(side, u.techs[static_cast<size_t>(level)])) return u.values[static_cast<size_t>(level)];
  }
  return u.values[0];
}

int32_t vehicle_limit(int32_t side, int32_t control) {
  if (control == 3) return limit_by_technology(game_constants.limit_computervehicles, side, 59, 58, 57);
  if (control == 2) return limit_by_technology(game_constants.limit_remotevehicles, side, 62, 61, 60);
  return 100;
}

bool side_below_vehicle_limit(int32_t side, int32_t control) {
  if (!limits_apply() || side < 0 || side >= kSideCount) return true;
  const TSideStatus& status = SideStatus[static_cast<size_t>(side)];
  const int32_t limit = vehicle_limit(side, control);
  const int32_t magnitude = limit < 0 ? -limit : limit;
  if (control == 2) return magnitude > status.remote_count;
  if (control == 3) return magnitude > status.computer_count;
  return true;
}

int32_t profession_limit(int32_t side) {
  if (!limits_apply()) return 100;
  return limit_by_technology(game_constants.limit_specprofessions, side, 53, 52, 51);
}

}  // namespace simulation
