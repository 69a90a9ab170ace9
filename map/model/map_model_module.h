// The map model's reset: the row of the module table (engine/engine_modules.cpp)
// that brings the grids, areas, height points and the editor's map settings back
// to their start values, so that tests and a new session start clean.
#pragma once

namespace map {

// Frees the current map and its areas, empties the height point list and
// restores the editor's map settings.
void ResetMapModel();

}  // namespace map
