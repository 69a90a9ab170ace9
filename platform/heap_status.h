// The heap of the running process as the C library's allocator reports it.
#pragma once

#include <cstdint>

namespace platform {

struct HeapStatus {
  uint64_t allocated = 0;  // bytes in blocks handed out and not yet freed
  uint64_t committed = 0;  // bytes the allocator holds from the system (heap and mapped blocks)
};

// glibc's mallinfo2 of the main and every other arena.
HeapStatus ReadHeapStatus();

}  // namespace platform
