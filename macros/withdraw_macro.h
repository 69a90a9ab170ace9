// The withdraw macro (kind 10): every fifth tick it takes candidates whose lives
// fell below a threshold, sends them to a withdraw place (people and vehicles
// each their own), gets them out of vehicles and buildings there, and gives them
// back to their former macros once healed. It holds its members only in its
// acting tick, through the manager's taking bracket. Every object it withdraws is
// also an extra patient of the repair macro it feeds, when it feeds one. It ends
// only when killed.
#pragma once

#include <cstdint>

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// McWithdraw(importance, repair macro, candidates, options).
int32_t McWithdrawCreate(int32_t importance, int32_t repair, const duza::TDuzaVar& candidates,
                         const duza::TDuzaVar& options);
void McWithdrawTick(int32_t index);  // `McWithdrawTick`
void McWithdrawSave(session::savestream& s, int32_t index);
void McWithdrawLoad(session::savestream& s, int32_t index);

}  // namespace macros
