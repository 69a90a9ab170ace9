// What the path search asks of the folders above it.
//
// The computer-player macros sit above the world's rules; the search reads the
// kind of a unit's macro slot through this hook, which the macros' module start
// sets and its end empties.
#pragma once

#include <cstdint>
#include <functional>

namespace simulation {

struct TPathHooks {
  // The kind byte of macro slot 0..255 (2: a group move, whose members may cross
  // hexes held by standing units at a high price). Empty: no slot has a kind, so
  // no unit searches as a move macro's member.
  std::function<int32_t(int32_t slot)> macro_slot_kind;
};
extern TPathHooks PathHooks;

}  // namespace simulation
