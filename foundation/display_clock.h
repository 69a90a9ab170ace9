// The display clock: the milliseconds of the frame being shown.
//
// The screens set it at the start of every frame they draw from the platform's
// tick (the game screen's frame, the editor's game loop). The world stamps with
// it what it only shows, never decides with: the flash of a hit (hit_clock,
// hit_clock2) and a unit's alert (alert_clock); the object step clears a hit
// flash older than two seconds by it, and the face bar and the drawers compare
// the stamps with it. No rule reads the clock or the stamps and the world digest
// leaves the stamps out, so every peer and every replay decide the same whatever
// it says; time that decides a result is counted in ticks. A run that draws no
// frame (a headless tool) leaves it at 0, and a stamp of 0 shows nothing.
#pragma once

#include <cstdint>

namespace foundation {

// The display clock's owner record.
struct TDisplayClock {
  uint32_t now_ms = 0;  // the frame's milliseconds of the platform's tick
};
extern TDisplayClock DisplayClock;

// The milliseconds of the frame being shown (see the banner).
inline uint32_t DisplayNowMs() { return DisplayClock.now_ms; }
// Module reset: the clock back at 0.
void ResetDisplayClock();

}  // namespace foundation
