// The grass brush of the grass tool: grows, shades or re-kinds the grass of the
// nodes around a map pixel.
//
// Every node (while hexes are selected, only the nodes that show the
// selection) within the radius R of the pixel, measured with the map's
// vertical foreshortening (dy / 0.866), gets the weight
// w = (1 - d / R)^(10 / F) x S. By the change chosen:
//   height: Shift adds round(w) to the node's grass amount, with a kind drawn
//           from the brush (or the chosen kind when the brush is empty); Alt
//           takes round(w) away, not below 0;
//   hue:    Shift raises the node's shade by 1 while it is below 3, Alt lowers
//           it by 1 while it is -2 or more;
//   kind:   Shift marks the chosen kind on the node when w beats a random
//           0..99.
// Without Shift or Alt nothing changes. The kinds and the chance are drawn
// from random stream 2, the editor's own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace editor {

constexpr int32_t kGrassChangeHeight = 0;
constexpr int32_t kGrassChangeHue = 1;
constexpr int32_t kGrassChangeKind = 2;

// The grass tab's settings (their defaults until the tab exists).
struct TGrassBrushSettings {
  int32_t strength = 16;  // S, "Height"
  int32_t radius = 20;    // R in pixels, "Hue"
  int32_t falloff = 20;   // F
  int32_t change = kGrassChangeHeight;  // "Change:"
  int32_t kind = 1;       // K, the chosen grass kind
  // The brush: (grass kind, percent) entries; kind 1 takes what they leave.
  std::vector<std::pair<int32_t, int32_t>> brush;
};

// The kind the brush gives for a draw r of 0..99: the entry whose running sum
// of percentages first exceeds r, kind 1 when none does, the chosen kind when
// the brush is empty.
int32_t BrushGrassKind(const TGrassBrushSettings& settings, int32_t r);

// `GrassBrushAt` (x, y, shift, change): the number of nodes the brush reached.
int32_t GrassBrushAt(int32_t x, int32_t y, uint32_t shift, const TGrassBrushSettings& settings);

}  // namespace editor
