// The map model's reset: the row of the module table (engine/engine_modules.cpp)
// that brings the grids, areas, height points and the editor's map settings back
// to their start values, so that tests and a new session start clean.
//
// The map model (grids, heights, sight, line of fire, wind) is what the world
// decides with, so it sits in map/model/, below the world's rules (simulation/);
// the rest of map/ (map/view/, map/drawers/) only draws and sits above the rules.
#pragma once

namespace map {

// Frees the current map and its areas, empties the height point list, restores
// the editor's map settings and starts the sight's slots, see areas and seeing
// sources over.
void ResetMapModel();

}  // namespace map
