/*
 * Defines the shared combat record; a reset assigns a default-built one.
 */
#include "simulation/combat_state.h"

#include "simulation/impacts.h"

namespace simulation {

TCombatState CombatState;

void ResetCombatState() { CombatState = TCombatState{}; }

}  // namespace simulation
