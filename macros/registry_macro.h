// The registry macro (kind 3): for one side, the enemies that matter to its
// computer player and their summed strength. It has no members and gives no
// orders; the defend, attack and patrol macros bound to it read its result in the
// tick in which it has just scanned (it runs before every other macro).
//
// An enemy is registered while it attacks something protected (units or a place)
// or stands in a guarded place, and for an expire time after that, counted down
// by the refresh time at each scan; with fog it must also be seen by the side to
// be noticed. A scan that changes the count or the summed strength (with "only
// important": a change between nothing and something) raises
// McRegistryResultChanges(number, count, sum).
#pragma once

#include <cstdint>

#include "macros/macro_records.h"

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// McRegistry(side, options): a new registry, its number; -1 when no slot is free.
int32_t McRegistryCreate(int32_t side, const duza::TDuzaVar& options);
// McRegistryChangeOptions: false when the number is no live registry.
bool McRegistryChangeOptions(int32_t number, const duza::TDuzaVar& options);
// The registry record of a live registry of this number; nil otherwise.
TMcRegistry* McRegistryOf(int32_t number);
// `McRegistryTick`.
void McRegistryTick(int32_t index);
// `McRegistryScan`: registers anew; true when the result changed.
bool McRegistryScan(TMcRegistry& registry);
// `McRegistryClose`: the bound defend, attack and patrol macros end (McDone -2),
// then the record goes.
void McRegistryClose(int32_t index);
void McRegistrySave(session::savestream& s, const TMcRegistry& registry);
void McRegistryLoad(session::savestream& s, int32_t index);

}  // namespace macros
