// The object table filed by regions of the hex grid, so that a search around a
// hex reads the objects near it instead of the whole table.
//
// A region is a square of 8 x 8 hexes: columns 8i..8i+7 and rows 8j..8j+7. Every
// object of the table is filed in the region of its hex (x, y), placed or not;
// coordinates beyond the grid of regions are filed in the nearest edge region, so
// any hex of any map has its region and a search box clamped the same way still
// covers it. Each region's list keeps object numbers ascending, and a search
// merges the lists it reads back into ascending number: a search over the regions
// visits the objects of its box in the very order of a whole-table walk, which is
// what keeps the world the same on every machine.
//
// Keeping the filing true: entering and leaving the table file and unfile an
// object; the code that moves an object on the grid (placing it, taking it off,
// stepping, entering and leaving buildings and vehicles) refiles it at its new
// hex; and the world step refiles every object once at the start of a tick, so a
// position that changed without passing through those (scripts, loading) is filed
// again before the tick's searches. Refiling an object that has not left its
// region costs one comparison. The filing is a derived table: it never enters the
// world digest or a saved game, and the table's reset clears it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace simulation {

struct TQMUnit;

// The side of a region in hexes, as a shift: 8 hexes.
constexpr int32_t kRegionShift = 3;
// The grid of regions: columns 0..1023 and rows 0..511 (larger than any map);
// farther hexes fall into the edge regions.
constexpr int32_t kRegionColumns = 128;
constexpr int32_t kRegionRows = 64;

class TObjectRegions {
 public:
  TObjectRegions();
  // Files the object in the region of its hex, leaving its old region; nothing
  // for an object that is not the table's entry under its number.
  void file(const TQMUnit* object);
  // Takes the object under this number out of its region (nothing when unfiled).
  void unfile(int32_t number);
  // Files every object of the table anew and drops numbers whose slot is free.
  void refile_all();
  // Empties every region.
  void clear();
  // The numbers of the objects filed in the regions that cover the hexes within
  // radius steps of (x, y), ascending; a superset of the objects that near, which
  // the caller narrows by distance.
  void numbers_near(int32_t x, int32_t y, int32_t radius, std::vector<int16_t>& out) const;
  // How many regions the box of that search covers.
  static int32_t regions_covered(int32_t x, int32_t y, int32_t radius);
  // The region (index into the grid) of a hex, and the region an object number is
  // filed in (-1 none).
  static int32_t region_of(int32_t x, int32_t y) {
    return std::clamp(y >> kRegionShift, 0, kRegionRows - 1) * kRegionColumns +
           std::clamp(x >> kRegionShift, 0, kRegionColumns - 1);
  }
  int32_t filed_region(int32_t number) const {
    if (number < 1 || number >= static_cast<int32_t>(filed_.size())) return -1;
    return filed_[static_cast<size_t>(number)] - 1;
  }

  // A search box of more regions than this reads the whole table instead: past
  // it the regions save little and their merge costs more than the walk. Below 0
  // every search reads the whole table.
  int32_t whole_table_beyond = 256;

 private:
  std::vector<std::vector<int16_t>> lists_;  // kRegionColumns x kRegionRows, row by row
  std::vector<int32_t> filed_;               // per object number: region + 1, 0 unfiled
};

}  // namespace simulation
