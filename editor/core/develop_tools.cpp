/*
 * Small computations for the develop and wind windows: label modes, shortened names and graph rows
 * come purely from the arguments, while StepAllGrass changes the current map's nodes and draws
 * from random stream 2.
 */
#include "editor/core/develop_tools.h"

#include <cmath>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

constexpr size_t kShownNameLength = 21;
constexpr size_t kNameTailLength = 17;
constexpr uint8_t kGrassAmountMask = 15;

}  // namespace

const std::array<const char*, kDevelopQuantities> kDevelopQuantityNames{
    "Blocking",        "Terrain for humans",     "Terrain for vehicles", "Height",            "Objects",
    "Search map1",     "Search map7",            "Step cost for humans", "Step cost for vehicles",
    "Blocking directions", "Terrain",            "Slope",                "Objects - drawing", "Arrays visibility",
    "Search goals1",   "Search goals7",          "Fog",                  "HexType",           "Fleky (count)"};

int32_t InfoLabelModeOf(bool show, bool zeros, bool hex) {
  if (!show) return -1;
  // Zeros and hex act as separate bits, so both together give 3.
  return (zeros ? 1 : 0) + (hex ? 2 : 0);
}

std::string RecordNameText(std::string_view name) {
  // A name of exactly 21 characters is already shortened, to 20 shown. Longer than the tail by
  // then, it cannot make the subtraction below wrap.
  if (name.size() < kShownNameLength) return std::string(name);
  return "..." + std::string(name.substr(name.size() - kNameTailLength));
}

void StepAllGrass(bool up) {
  if (map::MapModel.CurrentMap == nullptr) return;
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
    for (int32_t c = g.first_node_column[static_cast<size_t>(r)]; c <= g.last_node_column[static_cast<size_t>(r)]; ++c) {
      // The draw comes before the amount is looked at, so each node uses one number even when its
      // grass is at the limit.
      if (foundation::RandStream2(2) != 0) continue;
      uint8_t& grass = map::Node(c, r).grass_amount;
      const uint8_t amount = grass & kGrassAmountMask;
      // The amount is the low four bits and the upper four are kept: 0x35 becomes 0x36. Stopping
      // at 15 prevents a carry into them.
      if (up && amount < kGrassAmountMask) grass = static_cast<uint8_t>((grass & ~kGrassAmountMask) | (amount + 1));
      if (!up && amount > 0) grass = static_cast<uint8_t>((grass & ~kGrassAmountMask) | (amount - 1));
    }
}

// Value 0 lands on the bottom row, height - 1. Halves go to the even number in the default
// rounding mode: height 100 and value 2.5 give row 97.
int32_t WindGraphRow(int32_t height, double value) { return height - static_cast<int32_t>(std::nearbyint(value)) - 1; }

}  // namespace editor
