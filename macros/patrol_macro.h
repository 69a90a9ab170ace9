// The patrol macro (kind 6): a group walks through the place its registry
// guards, going first to the hexes its side has not seen for longest. It keeps
// one staleness byte per hex of the place (1 seen now, up to 255) and acts only
// in the ticks in which its registry has just scanned. While anything is
// registered it only reports the first enemy (McPatrolSeesEnemy) and gives no
// orders. It never ends by itself.
#pragma once

#include <cstdint>
#include <memory>

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

struct TMcPatrolMap;
struct McTarget;

// McPatrol(importance, registry, units, options): -1 when the registry number is
// no live registry or no slot is free.
int32_t McPatrolCreate(int32_t importance, int32_t registry, const duza::TDuzaVar& units,
                       const duza::TDuzaVar& options);
void McPatrolTick(int32_t index);  // `McPatrolTick`
void McPatrolClose(int32_t index);
// The staleness map of a guarded place; nil for no place.
std::unique_ptr<TMcPatrolMap> McPatrolMapOf(const McTarget& place);
void McPatrolSave(session::savestream& s, int32_t index);
void McPatrolLoad(session::savestream& s, int32_t index);

}  // namespace macros
