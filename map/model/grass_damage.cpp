/*
 * Thins the grass around a hit directly in the node grid, marks each node it touches for redraw
 * and passes it to the node_grass_changed hook when one is set.
 */
#include "map/model/grass_damage.h"

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/map_model_hooks.h"

namespace map {

namespace {

constexpr uint8_t kAmountBits = 0x0F;
constexpr uint8_t kVariantShift = 6;  // the variant is the top two bits
constexpr uint8_t kRedrawBit = 1;     // in the grass kind byte

// The amount must lie in 0..15 and the variant in 0..3, as neither is masked here.
void SetGrass(TNodeCell& node, int32_t amount, int32_t variant) {
  node.grass_amount = static_cast<uint8_t>((node.grass_amount & ~kAmountBits) | amount);
  node.grass_variant =
      static_cast<uint8_t>((node.grass_variant & ((1 << kVariantShift) - 1)) | (variant << kVariantShift));
  node.grass_kind |= kRedrawBit;
}

void GrassChanged(int32_t x, int32_t y) {
  if (MapModelHooks.node_grass_changed) MapModelHooks.node_grass_changed(x, y);
}

}  // namespace

void DamageGrassAtNode(int32_t x, int32_t y) {
  if (MapModel.CurrentMap == nullptr) return;
  if (node_in_map(x, y)) {
    SetGrass(Node(x, y), 0, 0);
    GrassChanged(x, y);
  }
  // The neighbours are handled even when the hit node itself is off the map.
  for (int32_t d = 0; d < 6; ++d) {
    const int32_t nx = x + HexDirCol[static_cast<size_t>(d)], ny = y + HexDirRow[static_cast<size_t>(d)];
    if (!node_in_map(nx, ny)) continue;
    TNodeCell& node = Node(nx, ny);
    // Integer halving turns amount 7 and variant 3 into 3 and 1, so repeated hits end at 0.
    SetGrass(node, (node.grass_amount & kAmountBits) / 2, (node.grass_variant >> kVariantShift) / 2);
    GrassChanged(nx, ny);
  }
}

}  // namespace map
