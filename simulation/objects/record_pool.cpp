#include "simulation/objects/record_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUEL_RECORDS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUEL_RECORDS_FROM_HEAP 1
#endif
#endif

namespace simulation {

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The address range one region reserves; only what records use of it is ever
// backed by memory.
constexpr std::size_t kRegionBytes = std::size_t{256} << 20;

std::size_t whole_lines(std::size_t size) { return (size + kLine - 1) / kLine * kLine; }

#ifndef QUEL_RECORDS_FROM_HEAP

// A reserved address range, records cut from its start upwards.
struct TRegion {
  char* start = nullptr;
  std::size_t used = 0;  // bytes cut from the start
};

// The freed records of one size, lowest address on top. Room for every record of
// the size ever cut is reserved when one is cut, so a release never allocates.
struct TFreeList {
  std::size_t size = 0;
  std::size_t cut = 0;  // records of this size cut from the regions
  std::vector<void*> records;
};

struct TRecordPool {
  std::vector<TRegion> regions;
  std::size_t current = 0;  // the region records are cut from; those before it are full
  std::vector<TFreeList> free_lists;
  int64_t in_use = 0;
};

// Never destroyed: a record may be freed by another object's destructor at exit.
TRecordPool& pool() {
  static TRecordPool* const the_pool = new TRecordPool;
  return *the_pool;
}

TFreeList& free_list_of(TRecordPool& p, std::size_t size) {
  for (TFreeList& list : p.free_lists) {
    if (list.size == size) return list;
  }
  return p.free_lists.emplace_back(TFreeList{size, 0, {}});
}

// Reserves a region starting on a huge page.
char* new_region() {
  const std::size_t reserved = kRegionBytes + kHugePage;
  void* range = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t first = reinterpret_cast<uintptr_t>(range);
  const uintptr_t aligned = (first + kHugePage - 1) / kHugePage * kHugePage;
  char* start = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only a hint: without huge pages the records still lie densely.
  ::madvise(start, kRegionBytes, MADV_HUGEPAGE);
#endif
  return start;
}

void* cut(TRecordPool& p, std::size_t size) {
  if (size > kRegionBytes) throw std::bad_alloc();
  for (;;) {
    if (p.current == p.regions.size()) {
      p.regions.reserve(p.regions.size() + 1);
      p.regions.push_back(TRegion{new_region(), 0});
    }
    TRegion& region = p.regions[p.current];
    if (region.used + size <= kRegionBytes) {
      void* record = region.start + region.used;
      region.used += size;
      return record;
    }
    ++p.current;
  }
}

#else

int64_t heap_records_in_use = 0;

#endif

}  // namespace

#ifndef QUEL_RECORDS_FROM_HEAP

void* allocate_object_record(std::size_t size) {
  size = whole_lines(size);
  TRecordPool& p = pool();
  TFreeList& list = free_list_of(p, size);
  void* record = nullptr;
  if (!list.records.empty()) {
    std::pop_heap(list.records.begin(), list.records.end(), std::greater<>());
    record = list.records.back();
    list.records.pop_back();
  } else {
    if (list.records.capacity() <= list.cut) list.records.reserve(std::max<std::size_t>(64, 2 * list.cut));
    record = cut(p, size);
    ++list.cut;
  }
  ++p.in_use;
  return record;
}

void release_object_record(void* record, std::size_t size) noexcept {
  if (record == nullptr) return;
  TRecordPool& p = pool();
  if (--p.in_use == 0) {
    // Nothing lives in the regions any more: cut them again from their starts.
    for (TRegion& region : p.regions) region.used = 0;
    p.current = 0;
    p.free_lists.clear();
    return;
  }
  // The list of the size exists, with room: the record was cut for it.
  TFreeList& list = free_list_of(p, whole_lines(size));
  list.records.push_back(record);
  std::push_heap(list.records.begin(), list.records.end(), std::greater<>());
}

int64_t object_records_in_use() { return pool().in_use; }

bool object_records_pooled() { return true; }

#else

void* allocate_object_record(std::size_t size) {
  void* record = ::operator new(whole_lines(size), std::align_val_t{kLine});
  ++heap_records_in_use;
  return record;
}

void release_object_record(void* record, std::size_t) noexcept {
  if (record == nullptr) return;
  --heap_records_in_use;
  // The unsized form: compilers without sized deallocation (clang before 16)
  // declare no sized aligned delete.
  ::operator delete(record, std::align_val_t{kLine});
}

int64_t object_records_in_use() { return heap_records_in_use; }

bool object_records_pooled() { return false; }

#endif

}  // namespace simulation
