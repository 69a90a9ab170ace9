// The base macro (kind 1): keeps a base. From the build orders and technologies
// its script gave it, it makes jobs (rebuilt whenever the list runs empty) and
// hands them to its free members: builders (engineers, cranes) erect, repair and
// upgrade buildings, assistants help on sites, scientists research in the
// laboratories of the orders. The jobs under way are saved with their workers
// (TASK lines), so that a loaded base goes on exactly where it was. It ends with McDone 1 when it has no members, with McDone 0
// when nothing is left to do (unless parameter 1 keeps it watching).
#pragma once

#include <cstdint>

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// McBase(importance, units, build orders, technologies, fifth list, params).
// Build orders are lists [type, x, y, direction]; a value beyond 16 bits raises
// ERangeError. -1 when no slot is free.
int32_t McBaseCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& orders,
                     const duza::TDuzaVar& technologies, const duza::TDuzaVar& params);
void McBaseSetOrders(int32_t index, const duza::TDuzaVar& orders);      // `McBaseSetOrders`
void McBaseSetResearch(int32_t index, const duza::TDuzaVar& technologies);  // `McBaseSetResearch`
void McBaseTick(int32_t index);                                          // `McBaseTick`
void McBaseForgetUnit(int32_t index, int32_t number);                    // `McBaseForgetUnit`
void McBaseSave(session::savestream& s, int32_t index);
void McBaseLoad(session::savestream& s, int32_t index);

}  // namespace macros
