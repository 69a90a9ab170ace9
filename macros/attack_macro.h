// The attack macro (kind 5): a group sent against what its registry registered.
// It acts only in the ticks in which the registry has just scanned. Before the
// first enemy is registered its idle fighters roam the registry's guarded place;
// then every registered enemy gets a rank by how dangerous it is to the group
// (its UNSUITABLE value for the side, which the members' own target choice
// reads) and every fighter is sent to the first one. Wounded members withdraw
// to a retreat place. It ends with McAttackDone when nothing is registered any
// more (unless "no stop") or no member can fight.
#pragma once

#include <cstdint>

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// McAttack(importance, registry, units, options): -1 when the registry number is
// no live registry or no slot is free.
int32_t McAttackCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options);
void McAttackTick(int32_t index);   // `McAttackTick`
void McAttackClose(int32_t index);
void McAttackSave(session::savestream& s, int32_t index);
void McAttackLoad(session::savestream& s, int32_t index);

}  // namespace macros
