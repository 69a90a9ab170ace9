// The editor's settings and switches that the map code reads. The editor sets
// them from its options window, its layer menu and its develop window; in the
// game they keep these defaults.
#pragma once

#include <cstdint>

namespace map {

struct TEditorMapSettings {
  // Terraforming: the largest height step from a selected hex (and from any other
  // hex) to a higher neighbour, 1..6; method 0 lowers high hexes, 1 raises low ones.
  int32_t max_step_selected = 6;
  int32_t max_step_unselected = 6;
  int32_t terraforming_method = 1;
  // Layer switches: heights drawn flat, terrain and grass left out.
  bool HideHeights = false;
  bool HideTerrain = false;
  bool HideGrass = false;
  // The develop window's forced grass frame, 0 = each node's own frame.
  int32_t forced_grass_frame = 0;
  // The map view's layer switches: units (with crates and flags), environment
  // objects and the two overlay layers; the second overlay starts hidden.
  bool HideUnits = false;
  bool HideEnvironment = false;
  bool HideOverlay1 = false;
  bool HideOverlay2 = true;
};


// Back to the defaults above (tests, a new editor session).
void ResetEditorMapSettings();

}  // namespace map
