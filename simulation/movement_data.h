// Movement data of the hexes: border kinds, passability and movement costs, which
// the world recomputes after the terrain of a map changes.
//
// Built so far: the border kinds and the node draw state. Passability, grass
// summaries and movement costs come with the movement rules.
#pragma once

namespace simulation {

// terrain_kind of every hex of the map: 4 on the outermost ring of rows and
// columns, 2 on the next ring, 1 inside.
void ResetHexBorderKinds();
// ResetHexBorderKinds, then the node grass is taken as drawn. Nothing without a map.
void RebuildMovementData();

}  // namespace simulation
