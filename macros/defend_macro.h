// The defend macro (kind 4): defends a side against what its registry macro
// registered. In each tick in which the registry has just scanned and sees
// enemies, it takes candidates from the strongest defensive positions down until
// its own strength beats the enemies' by the advantage (percent): the armed
// fortifications and manned bunkers and armouries that reach an enemy, then its
// fighting vehicles, then people who man empty turrets, bunkers, armouries and
// driverless vehicles (changing class on the way when allowed), then people sent
// straight at the nearest enemy. Wounded candidates are sent to a retreat place
// instead. Members are held only for the acting tick (the manager's taking
// bracket): a candidate not taken again goes back to its macro.
//
// Reach of an imagined soldier in an empty bunker or an armoury: the place's hex
// must lie in range of an enemy (the range test of the weapons, without the line
// of fire a real occupant would also need).
#pragma once

#include <cstdint>

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// Defend options (the script constants mc_def_* and the shared mc_* keys).
constexpr int32_t kDefendAdvantage = 1;          // mc_def_advantage
constexpr int32_t kDefendChangeToSoldiers = 3;   // mc_def_change_to_soldiers
constexpr int32_t kDefendChangeToMechanics = 4;  // mc_def_change_to_mechanics

// McDefend(importance, registry, units, options): the macro number; -1 when the
// registry is no live registry (nothing is made) or no slot is free.
int32_t McDefendCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options);
void McDefendTick(int32_t index);   // `McDefendTick`
void McDefendClose(int32_t index);  // `McDefendClose`
void McDefendSave(session::savestream& s, int32_t index);
void McDefendLoad(session::savestream& s, int32_t index);

}  // namespace macros
