/*
 * Chooses between mapped pages and the heap by size alone, so a block must be freed with the size
 * it was allocated with.
 */
#include "graphics/layers/zeroed_allocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace graphics {

void* AllocateZeroedBytes(std::size_t bytes) {
  if (bytes >= kMappedZeroBytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
  }
  // calloc may return null for zero bytes, which would look like a failure here.
  void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeZeroedBytes(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes >= kMappedZeroBytes)
    ::munmap(p, bytes);
  else
    std::free(p);
}

}  // namespace graphics
