/*
 * Defines the shared session values and the speed option lookup.
 */
#include "session/synchronised/session_values.h"

namespace session {

TSessionValues SessionValues;


int32_t TicksPerSecond(int32_t speedOption) {
  static constexpr int32_t kTicks[8] = {20, 13, 18, 25, 35, 49, 67, 96};
  // Options outside 0..7 give 35, the same as option 4.
  return speedOption >= 0 && speedOption < 8 ? kTicks[speedOption] : 35;
}

}  // namespace session
