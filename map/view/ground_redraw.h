// Ground redraw under fog: a node whose grass bytes changed is drawn anew only
// while the viewing side sees it, so changes under fog stay hidden until seen.
#pragma once

#include <cstdint>

#include "map/model/map_grid.h"

namespace map {

// Whether the node's grass bytes are the last drawn ones (the amount byte, the top
// two bits of the variant byte, the kind byte without its redraw bit): then
// RedrawNodeSeen only clears the redraw bit.
inline bool NodeGrassAsDrawn(const TNodeCell& n) {
  return n.grass_amount == n.drawn_grass_amount && ((n.grass_variant ^ n.drawn_grass_variant) & 0xC0) == 0 &&
         ((n.grass_kind ^ n.drawn_grass_kind) & 0xFE) == 0;
}

// Clears the node's redraw bit; when its grass bytes (the amount byte, the top two
// bits of the variant byte, the kind byte without its redraw bit) differ from the
// last drawn ones and its hex is seen (off the map, the viewing side's counter
// above 0, or the fog off), takes them as drawn and queues the node for the
// ground. A node whose redraw bit was set (its grass or its surface offset, which
// picks the grass palette, changed) is queued in any case, so the ground shows it
// as a drawing from scratch would. Nothing for a node off the node grid.
void RedrawNodeIfChanged(int32_t node_column, int32_t node_row);
// The same with the seen answer given: 1 seen, 0 not seen (a whole hex's answer),
// -1 decided from the node's own hex as above.
void RedrawNodeSeen(int32_t node_column, int32_t node_row, int32_t seen);

}  // namespace map
