/*
 * Maintains two views of the same filing: a sorted list of object numbers per region, and per
 * number the region it is filed in. Filing an object removes it from its old list before inserting
 * it into the new one, and a search gathers the lists under its box. The two views must change
 * together, since the per-number entry decides both which list is searched on removal and whether
 * filing can be skipped.
 */
#include "simulation/objects/object_regions.h"

#include <algorithm>

#include "simulation/objects/object_table.h"

namespace simulation {

namespace {

// The shift rounds toward minus infinity, so x = -1 gives -1 and is clamped to column 0; x = 1030
// gives 128 and is clamped to 127.
int32_t region_column(int32_t x) { return std::clamp(x >> kRegionShift, 0, kRegionColumns - 1); }
int32_t region_row(int32_t y) { return std::clamp(y >> kRegionShift, 0, kRegionRows - 1); }

}  // namespace

TObjectRegions::TObjectRegions()
    : lists_(static_cast<size_t>(kRegionColumns * kRegionRows)), filed_(static_cast<size_t>(kMaxObjects + 1), 0) {}

void TObjectRegions::unfile(int32_t number) {
  if (number < 1 || number > kMaxObjects) return;
  int32_t& filed = filed_[static_cast<size_t>(number)];
  if (filed == 0) return;
  std::vector<int16_t>& list = lists_[static_cast<size_t>(filed - 1)];
  const auto it = std::lower_bound(list.begin(), list.end(), static_cast<int16_t>(number));
  if (it != list.end() && *it == number) list.erase(it);
  filed = 0;
}

void TObjectRegions::file(const TQMUnit* object) {
  if (object == nullptr) return;
  const int32_t number = object->cislo;
  if (number < 1 || number > kMaxObjects || WorldState.ObjectTable[static_cast<size_t>(number)] != object) return;
  const int32_t region = region_of(object->x, object->y);
  if (filed_[static_cast<size_t>(number)] == region + 1) return;
  // This must run before the entry is overwritten, because unfile finds the old list through it.
  unfile(number);
  std::vector<int16_t>& list = lists_[static_cast<size_t>(region)];
  list.insert(std::lower_bound(list.begin(), list.end(), static_cast<int16_t>(number)), static_cast<int16_t>(number));
  filed_[static_cast<size_t>(number)] = region + 1;
}

void TObjectRegions::refile_all() {
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    if (filed_[static_cast<size_t>(n)] == 0) continue;
    // A number left behind by a freed slot would still be returned by numbers_near.
    if (WorldState.ObjectTable[static_cast<size_t>(n)] == nullptr) unfile(n);
  }
  for_each_table_object([this](PQMUnit o) { file(o); });
}

void TObjectRegions::clear() {
  for (std::vector<int16_t>& list : lists_) list.clear();
  // A stale entry would make file return early for an object that no list holds any more.
  std::fill(filed_.begin(), filed_.end(), 0);
}

int32_t TObjectRegions::regions_covered(int32_t x, int32_t y, int32_t radius) {
  radius = std::max(radius, 0);
  // Around (10, 10) with radius 3, columns and rows 7..13 each touch regions 0 and 1, which gives
  // 4.
  return (region_column(x + radius) - region_column(x - radius) + 1) * (region_row(y + radius) - region_row(y - radius) + 1);
}

void TObjectRegions::numbers_near(int32_t x, int32_t y, int32_t radius, std::vector<int16_t>& out) const {
  out.clear();
  radius = std::max(radius, 0);
  // Every hex within radius steps lies within radius columns and radius rows.
  const int32_t c0 = region_column(x - radius), c1 = region_column(x + radius);
  const int32_t r0 = region_row(y - radius), r1 = region_row(y + radius);
  int32_t lists_read = 0;
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      const std::vector<int16_t>& list = lists_[static_cast<size_t>(r * kRegionColumns + c)];
      if (list.empty()) continue;
      out.insert(out.end(), list.begin(), list.end());
      ++lists_read;
    }
  }
  // Each list is ascending; several are merged back into one ascending order.
  if (lists_read > 1) std::sort(out.begin(), out.end());
}

}  // namespace simulation
