// Fog-edge shapes: the rounded borders between visible, explored and never-seen
// ground, one shape a node. The ground resets them at start-up and builds them for
// every map. Until the shapes are built here, these do nothing.
#pragma once

namespace map {

// The shape table becomes empty.
void ResetFogShapes();
// The shape of every node of the map and the masks of every shape.
void BuildFogShapes();
void FreeFogShapes();

}  // namespace map
