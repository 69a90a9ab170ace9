/*
 * Holds the single combat state and resets it to its defaults.
 */
#include "simulation/combat/combat_state.h"

#include "simulation/combat/impacts.h"

namespace simulation {

TCombatState CombatState;

void ResetCombatState() { CombatState = TCombatState{}; }

}  // namespace simulation
