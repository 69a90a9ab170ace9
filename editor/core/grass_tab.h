// The grass tab's computations: its brush preview, the grass kind's picture and
// the grass brush window's percentages.
//
// The preview shows the brush's footprint and strength on a dark red ground:
// each pixel within the radius R of the image's centre (the vertical distance
// divided by 0.866, the map's foreshortening) gets the weight
// w = min(1, (1 - d / R)^(10 / F) x S / 50) and the colour
// (round((1 - w) x 48), round(w x 255), 0).
//
// A brush mixes grass kinds 2..n by percent; kind 1 takes what the entries
// leave below 100. After every change the entries are held to 0..100 and, when
// they add up to more than 100, the excess is taken from the other entries in
// list order (each down to 0 at most) and what is left of it from the selected
// entry.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/grass_brush.h"

namespace editor {

// The preview's ground colour (red 48).
constexpr int32_t kPreviewGroundRed = 48;

// The preview: width x height pixels of red, green, blue, rows from the top.
std::vector<uint8_t> GrassPreviewPixels(int32_t width, int32_t height, const TGrassBrushSettings& settings);

// A picture with an alpha channel: width x height pixels of red, green, blue, alpha.
struct TRgbaPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
// The grass kind's picture: the last picture of "grass\" + its first picture name
// + ".gmz" through its palette of the same name + ".p16", read from the data
// chain with the editor's picture-set reader. Empty when the kind has no
// picture or its files are missing; a damaged file gives its load error in error.
TRgbaPicture GrassKindPicture(int32_t kind, std::string* error = nullptr);

// The brush window: kind added with 0 % unless it is there; entry removed.
bool AddBrushKind(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t kind);
void RemoveBrushEntry(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t entry);
// The percentages held to 0..100 and to a sum of 100 at most (see the banner);
// selected is the entry chosen in the list (-1 none).
void NormaliseBrush(std::vector<std::pair<int32_t, int32_t>>& brush, int32_t selected);

}  // namespace editor
