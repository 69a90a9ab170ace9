#include "map/view/ground_redraw.h"

#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "map/view/visibility_mode.h"
#include "session/local/view_state.h"
#include "simulation/objects/hex_geometry.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {

namespace {

constexpr uint8_t kRedrawBit = 1;        // bit 0 of the kind byte

bool NodeHexSeen(int32_t node_column, int32_t node_row) {
  if (MapViewData.SeeAll != 0) return true;
  const TPoint h = simulation::node_to_hex_nearest(node_column, node_row);
  if (!hex_in_map(h.x, h.y)) return true;
  const uint8_t slot = session::LocalSession.ViewingSide;
  return slot < 9 && SightCounter(h.x, h.y, slot) > 0;
}

}  // namespace

void RedrawNodeSeen(int32_t node_column, int32_t node_row, int32_t seen) {
  const TMapGrid* g = MapModel.CurrentMap;
  if (g == nullptr || node_row < g->first_node_row || node_row > g->last_node_row ||
      node_column < g->first_node_column[static_cast<size_t>(node_row)] ||
      node_column > g->last_node_column[static_cast<size_t>(node_row)])
    return;
  TNodeCell& n = Node(node_column, node_row);
  const bool changed = (n.grass_kind & kRedrawBit) != 0;
  n.grass_kind &= static_cast<uint8_t>(~kRedrawBit);
  const bool take = !NodeGrassAsDrawn(n) && (seen < 0 ? NodeHexSeen(node_column, node_row) : seen != 0);
  if (take) {
    n.drawn_grass_amount = n.grass_amount;
    n.drawn_grass_variant = n.grass_variant;
    n.drawn_grass_kind = static_cast<uint8_t>(n.grass_kind | kRedrawBit);
  }
  // The grass picture takes its palette from the node's surface offset, which a
  // crater changes without touching the grass bytes, seen or not: a changed node
  // is drawn again (with the grass bytes it was last drawn with under the fog).
  if (take || changed) RequestNodeRedraw(node_column, node_row);
}

void RedrawNodeIfChanged(int32_t node_column, int32_t node_row) { RedrawNodeSeen(node_column, node_row, -1); }

}  // namespace map
