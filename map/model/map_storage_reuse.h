// Remaking a map of the same size in the storage of the one just freed.
//
// A load frees the current map and at once makes the file's map, in a saved
// game nearly always of the same size. Allocating the rows anew (up to 400 hex
// rows and 800 node rows of the largest map) costs more than setting the cells
// back to their first values, most of it in fresh pages. While a
// TMapStorageReuse lives, FreeCurrentMap keeps the freed map as the spare, and
// CreateMap of the spare's size takes its rows, every cell set back to the
// values a new row has, so the new map equals one made from nothing. A spare of
// another size is freed when a map is made; an unused spare when the last
// scope ends.
#pragma once

#include <cstdint>
#include <memory>

namespace map {

struct TMapGrid;

// A scope in which freed maps keep their storage for the next of their size.
// Scopes nest; the spare goes with the outermost.
class TMapStorageReuse {
 public:
  TMapStorageReuse();
  ~TMapStorageReuse();
  TMapStorageReuse(const TMapStorageReuse&) = delete;
  TMapStorageReuse& operator=(const TMapStorageReuse&) = delete;
};

// For FreeCurrentMap: keeps the grid as the spare when a scope is open (true),
// else leaves it to the caller to free (false).
bool KeepAsSpareMap(TMapGrid* grid);
// For CreateMap: a map record with every field as a new record has it; it holds
// the spare's rows when the spare has this size, each hex as a new row has it and
// the node rows as the spare left them (CreateMap sets every node cell back).
std::unique_ptr<TMapGrid> NewMapRecord(int32_t width, int32_t height);
// Frees the spare (module reset).
void DropSpareMap();

}  // namespace map
