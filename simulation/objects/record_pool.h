// Storage of the object records.
//
// The world step walks the whole object table several times a tick and reads a
// few lines of every record, so where the records lie decides its speed. Taken
// one by one from the general heap they lie apart, with headers and alignment
// gaps between them, over many small pages: each walk misses the address
// translation cache every few records. Here records are cut one after another,
// in the order they are made, from a large reserved address range that the
// system is asked to back with huge pages: they lie densely, in ascending order,
// and a walk crosses few pages.
//
// A freed record is kept on a list of its size and handed out again for a later
// record of that size, the lowest address first, so that a world built again
// after a clear lies in ascending order as its first one did. When the last
// record in use is freed, the lists are dropped and the range is cut again from
// its start. The range is never given back.
// Every record lies on a cache line; records are not shared between threads.
//
// Builds with the address sanitizer take every record from the general heap, so
// that it still sees each use of a freed record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace simulation {

// Storage for one record of size bytes (a multiple of the 64-byte line), aligned
// to a line. Throws std::bad_alloc when the system has no memory left.
void* allocate_object_record(std::size_t size);
// Gives back the storage of a record of size bytes from allocate_object_record.
void release_object_record(void* record, std::size_t size) noexcept;
// Records handed out and not given back.
int64_t object_records_in_use();
// Whether records come from the pool's range (not in sanitizer builds).
bool object_records_pooled();

}  // namespace simulation
