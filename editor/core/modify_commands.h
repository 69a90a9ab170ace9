// The Modify menu's commands that compute something themselves (the others
// forward to the selection operations and the engine's recomputes): the water
// level correction, the border grass removal, the water depth of the water
// animation map, the grass colour and flower resets, and new random faces.
//
// A command that acts on hexes takes the selected ones while anything is
// selected, else the whole map (the correction and the grass resets).
#pragma once

#include <cstdint>

namespace editor {

// "Correct water &level and terrain": a water level below the height becomes
// 0; a hex under water becomes shallow water (kind 5) when at most threshold
// levels deep, else deep water (kind 4). The number of hexes changed.
int32_t CorrectWaterLevelAndTerrain(int32_t shallow_threshold);
// "Remove &border grass": the grass of the map's border hexes' outer nodes
// cleared and those nodes redrawn.
void RemoveBorderGrass();
// "Compute water zbuffer": the depth of the water surface (0..63) in every
// water pixel of the water animation map; false without such a map.
bool ComputeWaterZBuffer();
// "Clear Grass &Colours": every node's shade variation 0; "Clear &Flowers":
// every node's grass kind byte 3. Each redraws the nodes.
void ClearGrassColours();
void ClearFlowers();
// "Random Faces": every person gets a new random face seed and portrait (the
// process generator seeded from the clock and put back afterwards). The
// number of people given new faces.
int32_t RandomFaces();

}  // namespace editor
