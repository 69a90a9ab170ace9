// Grass flattened by an impact: the node hit loses its grass, its six neighbour
// nodes keep half.
#pragma once

#include <cstdint>

namespace map {

// Clears the node's grass amount (the frame bits stay) and picture variant; halves
// amount and variant of the six neighbour nodes. Each changed node is marked for
// redraw and handed to the ground (node_grass_changed of map_model_hooks.h), which
// redraws it when its hex is seen. Nodes off the map are skipped.
void DamageGrassAtNode(int32_t node_column, int32_t node_row);

}  // namespace map
