// Storage of the large dense tables of the sight walks (the sight planes and the
// reach memo): zeroed pages, laid on huge pages where the system gives them.
// A walk or replay goes over some thirty rows of a plane, each in its own small
// page, and a memo entry of its own; on small pages nearly every row costs an
// address-cache miss, which costs more than the row's work. Only a hint: without
// huge pages the tables work as well.
#pragma once

#include <cstddef>
#include <new>

namespace map {

// bytes of zeroed memory (0 bytes: nil); raises std::bad_alloc when refused.
void* AllocateHugePages(size_t bytes);
// Gives back what AllocateHugePages(bytes) answered; nil is ignored.
void FreeHugePages(void* p, size_t bytes);

// An allocator of the same memory for the tables kept in a std::vector.
template <class T>
struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateHugePages(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) { FreeHugePages(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const THugePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace map
