// The map's height and water pictures for use outside the program.
//
// Both fill each hex's six triangles (its centre node with two neighbouring
// corners) with values interpolated from the three nodes by their distances.
// The height map is grey (3 x the height), on magenta outside every hex, and
// smoothed twice; the water map marks the flooded hexes in cyan shades by
// depth (255 - 4 x depth, the depth held to 0..31).
#pragma once

#include <cstdint>

#include "editor/core/picture24.h"

namespace editor {

constexpr TRgb kHeightMapBackground{255, 0, 255};

// The height picture: (R - L - 112) x (B - T - 192) of the map's pixel bounds,
// node positions flat and unshifted; not yet smoothed.
graphics::TRgbImage RenderHeightMap();
// One smoothing pass: every non-magenta pixel becomes (2 x the mean of the
// non-magenta pixels of its 5 x 5 neighbourhood + its own) / 3 per channel.
void SmoothHeightMap(graphics::TRgbImage& picture);
// The water picture over background: the map's pixel bounds' size, node
// positions with their heights shifted by (56, 96).
graphics::TRgbImage RenderWaterMap(TRgb background);
// The interpolation of both: a value at distances dp, dq, ds from three
// corners of values hp, hq, hs; a zero distance takes that corner's value.
double InverseDistanceValue(double hp, double hq, double hs, double dp, double dq, double ds);
double HeightMapValue(double hp, double hq, double hs, double dp, double dq, double ds);
// A water hex's node value by its depth in levels.
int32_t WaterMapValue(int32_t depth);

}  // namespace editor
