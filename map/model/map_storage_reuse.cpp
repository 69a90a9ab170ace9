#include "map/model/map_storage_reuse.h"

#include <algorithm>
#include <utility>

#include "map/model/map_grid.h"

namespace map {

TMapStorageReuse::TMapStorageReuse() { ++MapModel.StorageReuseScopes; }

TMapStorageReuse::~TMapStorageReuse() {
  if (--MapModel.StorageReuseScopes == 0) DropSpareMap();
}

bool KeepAsSpareMap(TMapGrid* grid) {
  if (MapModel.StorageReuseScopes <= 0 || grid == nullptr) return false;
  MapModel.SpareMap.reset(grid);
  return true;
}

std::unique_ptr<TMapGrid> NewMapRecord(int32_t width, int32_t height) {
  auto grid = std::make_unique<TMapGrid>();
  std::unique_ptr<TMapGrid> spare = std::move(MapModel.SpareMap);
  if (!spare || spare->width != width || spare->height != height) return grid;
  // The same size allocates the same rows: each is taken over as a new row (the
  // node rows by CreateMap, as it sets each up).
  const THexCell new_hex{};
  for (auto& block : spare->hex_blocks) {
    if (block) std::fill_n(block.get(), kHexRowCells, new_hex);
  }
  grid->hex_blocks = std::move(spare->hex_blocks);
  grid->node_blocks = std::move(spare->node_blocks);
  return grid;
}

void DropSpareMap() { MapModel.SpareMap.reset(); }

}  // namespace map
