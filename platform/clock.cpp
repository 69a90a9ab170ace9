/*
 * Reads the system's realtime and monotonic clocks and can put a hand-driven tick in place of the
 * millisecond one. The manual state is shared: StartManualClock records the calling thread, and
 * from then on that thread's sleeps add to the time TickCountMilliseconds returns. The wall clock
 * and the high-resolution counter do not look at that state, so they keep running on real time.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <thread>

namespace platform {

namespace {

// The hand-driven tick's state: whether it is on, its time and the thread whose
// sleeps move it on.
struct TManualClock {
  std::atomic<bool> on{false};
  std::atomic<uint32_t> ms{0};
  std::atomic<std::thread::id> owner{};
};
TManualClock ManualClock;

}  // namespace

void StartManualClock(uint32_t ms) {
  ManualClock.ms = ms;
  ManualClock.owner = std::this_thread::get_id();
  ManualClock.on = true;
}

void AdvanceManualClock(uint32_t ms) { ManualClock.ms += ms; }

void StopManualClock() { ManualClock.on = false; }

uint32_t UtcTimeOfDayMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t ms = static_cast<int64_t>(ts.tv_sec % 86400) * 1000 + ts.tv_nsec / 1000000;
  return static_cast<uint32_t>(ms);
}

double LocalDateTime() {
  const time_t t = time(nullptr);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 25569.0 + static_cast<double>(t) / 86400.0;
  // Days from 1899-12-30 to the civil date (proleptic Gregorian), then the time of day.
  const int64_t y = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
  // Years run from March here, so that the leap day comes last. For 1 January 1970, y is 1969, era
  // 4, yoe 369, doy 306 and doe 135080, which makes days_since_1970 exactly 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t m = local.tm_mon + 1;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + local.tm_mday - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days_since_1970 = era * 146097 + doe - 719468;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return static_cast<double>(days_since_1970 + 25569) + seconds / 86400.0;
}

uint32_t TickCountMilliseconds() {
  if (ManualClock.on.load(std::memory_order_relaxed)) return ManualClock.ms;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Cutting the 64-bit sum to 32 bits last gives the wrap at 2^32.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

int64_t HighResCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t HighResFrequency() { return 1000000000LL; }

void SleepMilliseconds(uint32_t ms) {
  if (ManualClock.on.load(std::memory_order_relaxed) && ManualClock.owner.load() == std::this_thread::get_id()) {
    ManualClock.ms += ms;
    return;
  }
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the time left in ts, so the next round sleeps just the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
