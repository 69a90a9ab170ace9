// The memory of list element arrays.
//
// A list grows by doubling its array, and a script that builds long lists one
// element at a time (l := l ^ [e]) frees and takes arrays of the same few sizes
// again and again. The C library gives large blocks back to the system when
// they are freed and maps new ones when they are asked for, so every such array
// came back as fresh pages whose first touch costs a page fault each: most of
// the time of building a long list went there. Large arrays (kDuzaRecycledBlock
// bytes and above) are therefore kept when freed, up to kDuzaRecycledBytes in
// all, and handed out again for the next array of exactly that size. Smaller
// ones come from and go to the heap as before.
//
// The kept blocks hold no values (an array's elements are gone before its
// memory is freed) and nothing a script can observe: which block an array gets
// changes no result, error, limit or counted work. DuzaReleaseItemBlocks gives
// them back (the machine's reset). Builds with the address sanitizer keep no
// blocks, so that a use of a freed array is still caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace duza {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDuzaKeepsItemBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kDuzaKeepsItemBlocks = false;
#else
constexpr bool kDuzaKeepsItemBlocks = true;
#endif
#else
constexpr bool kDuzaKeepsItemBlocks = true;
#endif

constexpr size_t kDuzaRecycledBlock = 64 * 1024;
constexpr size_t kDuzaRecycledBytes = 64 * 1024 * 1024;
constexpr size_t kDuzaRecycledCount = 24;

// The kept blocks (owner record of this mechanism; lists of every thread of
// the process may free into it, so it is locked). It is made on first use and
// never destroyed: lists held by other records may be freed at the process's
// end after any destructor of this file would have run.
struct TDuzaItemBlocks {
  std::mutex lock;
  std::vector<std::pair<size_t, void*>> kept;  // (bytes, block), the last freed last
  size_t keptBytes = 0;
  // The bytes the living script values take: element arrays, list and string
  // records and the strings' texts (script_values.h, the total limit).
  std::atomic<int64_t> valueBytes{0};
};
TDuzaItemBlocks& DuzaItemBlocks();

// Counts bytes taken (positive) or given back (negative) by script values.
inline void DuzaCountValueBytes(int64_t bytes) {
  DuzaItemBlocks().valueBytes.fetch_add(bytes, std::memory_order_relaxed);
}
// The bytes the living script values take.
inline int64_t DuzaValueBytes() { return DuzaItemBlocks().valueBytes.load(std::memory_order_relaxed); }

// A block of bytes for an element array, and its return. A block the system
// cannot give is EDuzaLimitError (the scripts end, not the process).
void* DuzaTakeItemBlock(size_t bytes);
void DuzaGiveItemBlock(void* block, size_t bytes) noexcept;
// Frees every kept block.
void DuzaReleaseItemBlocks();

// The allocator of list element arrays.
template <typename T>
struct TDuzaItemAllocator {
  using value_type = T;
  TDuzaItemAllocator() noexcept = default;
  template <typename U>
  TDuzaItemAllocator(const TDuzaItemAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(DuzaTakeItemBlock(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { DuzaGiveItemBlock(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const TDuzaItemAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace duza
