/*
 * Turns glibc's malloc counters into a HeapStatus; separately mapped blocks are not part of the
 * arena figures, so both totals add them.
 */
#include "platform/heap_status.h"

#include <malloc.h>

namespace platform {

HeapStatus ReadHeapStatus() {
  const struct mallinfo2 info = mallinfo2();
  HeapStatus status;
  status.allocated = static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
  status.committed = static_cast<uint64_t>(info.arena) + static_cast<uint64_t>(info.hblkhd);
  return status;
}

}  // namespace platform
