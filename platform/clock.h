// Wall clock, millisecond tick and high-resolution counter.
//
// The millisecond tick has a hand-driven form for tests: while a test holds it
// on, TickCountMilliseconds gives the test's time, and SleepMilliseconds called
// on the thread that turned it on moves that time on instead of sleeping (other
// threads still sleep for real). Whatever paces itself by the tick (the game's
// tick schedule, the editor's game loop, the cursor's animation, the sound
// player's timed sounds) then runs on the test's time. The programs never turn
// it on; it costs them one test of a flag.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since midnight UTC (below 86 400 000).
uint32_t UtcTimeOfDayMilliseconds();
// The local date and time as days since 30 December 1899, the fraction the time
// of day.
double LocalDateTime();
// Milliseconds of a monotonic clock, wrapping at 2^32 like the system tick count.
uint32_t TickCountMilliseconds();
// A monotonic counter and its ticks per second.
int64_t HighResCounter();
int64_t HighResFrequency();
// Sleeps the given milliseconds (0 gives up the time slice).
void SleepMilliseconds(uint32_t ms);

// The hand-driven tick (see the banner): on at ms, moved on by ms, off again.
void StartManualClock(uint32_t ms);
void AdvanceManualClock(uint32_t ms);
void StopManualClock();

}  // namespace platform
