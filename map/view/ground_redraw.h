// Ground redraw under fog: a node whose grass bytes changed is drawn anew only
// while the viewing side sees it, so changes under fog stay hidden until seen.
#pragma once

#include <cstdint>

namespace map {

// Clears the node's redraw bit; when its grass bytes differ from the last drawn
// ones and its hex is seen, takes them as drawn and queues the node for the
// ground. Until visibility is built here it does nothing.
void RedrawNodeIfChanged(int32_t node_column, int32_t node_row);

}  // namespace map
