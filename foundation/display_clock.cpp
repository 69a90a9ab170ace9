/*
 * Holds the single display clock and sets it back to zero.
 */
#include "foundation/display_clock.h"

namespace foundation {

TDisplayClock DisplayClock;

void ResetDisplayClock() { DisplayClock = TDisplayClock{}; }

}  // namespace foundation
