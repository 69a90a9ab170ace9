// An allocator for large pixel buffers that must start out zero.
//
// A large buffer is mapped straight from the system, whose fresh pages are
// zero already; a small one comes from calloc. (calloc alone would not do:
// once the heap has given back a large block it serves the next ones from
// reused memory and clears them with a full write.) Value-initialised elements
// are left as they came. So a new buffer costs no writes, and pages nothing
// ever writes stay unbacked (a read maps the shared zero page). The promise
// holds only for a buffer made at its size: a vector growing into capacity it
// reused would keep old bytes, so owners replace the whole vector instead of
// resizing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace graphics {

// Zero bytes, mapped pages of their own from kMappedZeroBytes on; throws
// std::bad_alloc when there is no memory. Freed with the same size.
inline constexpr std::size_t kMappedZeroBytes = std::size_t{256} << 10;
void* AllocateZeroedBytes(std::size_t bytes);
void FreeZeroedBytes(void* p, std::size_t bytes) noexcept;

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_arithmetic_v<T>,
                "only for plain numbers, whose zero value is all-zero bytes");
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateZeroedBytes(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeZeroedBytes(p, n * sizeof(T)); }

  // Value-initialisation: the new memory's zero stays.
  template <class U>
  void construct(U*) noexcept {}
  // Any other construction as usual.
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

// Bytes that are zero when made: `ZeroedBytes(n)`.
using ZeroedBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

}  // namespace graphics
