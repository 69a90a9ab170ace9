// Wall clock, millisecond tick and high-resolution counter.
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

}  // namespace platform
