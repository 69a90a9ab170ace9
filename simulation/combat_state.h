// The state of the fighting rules: one owner record, reset by the combat
// module's reset row (engine/engine_modules.cpp) at every new session.
//
// The WorldState.specs table itself lives with the world's records (object_table.h); what
// the charge routines remember beside it, the side contacts and the level-up
// flags of the experience rules are here. Nothing of it is saved: a loaded game
// starts without side contacts, as a new session does.
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TImpact;  // simulation/impacts.h

struct TCombatState {
  // The impact list, newest first.
  std::forward_list<TImpact> impacts;
  // The number of the last object that planted a charge (0 none).
  int32_t last_planter = 0;
  // Side contacts over sides 0..8: the tick of the last hit of a pair (lower side
  // first; 0 never), the heat of one side's hits on another, and the pair's
  // battle flag (lower side first).
  std::array<std::array<int32_t, kSideCount>, kSideCount> last_hit_tick{};
  std::array<std::array<int8_t, kSideCount>, kSideCount> heat{};
  std::array<std::array<uint8_t, kSideCount>, kSideCount> battle{};
  // The rules count every object as seen by every side (the synchronised
  // counterpart of the local fog switch, so that peers and replays agree).
  bool rules_see_all = false;
  // The game speed option a siberite explosion set aside while it plays.
  int32_t saved_game_speed = 0;
  bool speed_saved = false;
  // Per skill 1..4: the level rose during the current gain.
  std::array<bool, 5> level_up{};
};
extern TCombatState CombatState;

// Empties the combat state (the module's start and reset).
void ResetCombatState();

}  // namespace simulation
