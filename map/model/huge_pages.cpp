#include "map/model/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace map {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t WholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateHugePages(size_t bytes) {
  if (bytes == 0) return nullptr;
  const size_t size = WholeHugePages(bytes);
  // A range one huge page larger, cut down to whole huge pages from the first
  // huge page boundary in it.
  void* range = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (range == MAP_FAILED) throw std::bad_alloc();
  const auto first = reinterpret_cast<uintptr_t>(range);
  const uintptr_t start = (first + kHugePage - 1) / kHugePage * kHugePage;
  if (start > first) ::munmap(range, start - first);
  if (const uintptr_t end = first + size + kHugePage; end > start + size)
    ::munmap(reinterpret_cast<void*>(start + size), end - (start + size));
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void FreeHugePages(void* p, size_t bytes) {
  if (p != nullptr) ::munmap(p, WholeHugePages(bytes));
}

}  // namespace map
