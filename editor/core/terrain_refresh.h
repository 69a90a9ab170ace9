// The deferred refresh after height and terrain edits: the terrain of the map
// recomputed, the ground picture redrawn at the changed hexes, the view redrawn.
#pragma once

namespace editor {

// Recomputes the terrain (quick: without the smoothing and step passes, while the
// mouse is down), regenerates the ground picture at the hexes of the changed-hex
// list and their neighbours (all of it beyond 10000 hexes), requests a view
// redraw and empties the list.
void RefreshChangedTerrain(bool quick);
// The ground picture part alone, for a terrain that is already current (an undo
// brings it back with the heights).
void RedrawChangedGround();

}  // namespace editor
