// "Colour Map (WIP)": a flat picture of the map in which every hex is a patch
// of colour by its ground kind (the hue) and its slope direction (the
// saturation). Where two neighbours of a hex match each other but not the
// hex, and touch only across its corner, that corner is cut so that their
// patches join.
#pragma once

#include <cstdint>

#include "editor/core/picture24.h"

namespace editor {

// The engine's HSL conversion: hue, saturation, lightness 0..1 to 0..1 each.
void HslToRgb(double hue, double saturation, double lightness, double& red, double& green, double& blue);
// A hex's colour: hue = ground kind / 20, saturation = 0.25 + 0.5 x direction
// / 6, lightness 0.5, each channel truncated from value x 255.
TRgb ColourMapHexColour(int32_t ground_kind, int32_t slope_direction);
// `DrawColourMap`: the picture of the map's pixel bounds' size.
graphics::TRgbImage DrawColourMap();

}  // namespace editor
