/*
 * Applies one dab of the grass brush around a map pixel. GrassBrushAt turns the pixel and radius
 * into a range of node columns and rows, tests each node's drawn position against the radius, and
 * applies the chosen change with a weight that fades towards the rim. BrushGrassKind serves the
 * height change, turning a random draw into a grass kind.
 */
#include "editor/core/grass_brush.h"

#include <algorithm>
#include <cmath>

#include "editor/core/selection_ops.h"
#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/grass.h"

namespace editor {

namespace {

constexpr double kVerticalScale = 0.866;  // the map's foreshortening of y
constexpr int32_t kEditorStream = 2;
constexpr int32_t kHighestShade = 3;
constexpr int32_t kLowestShadeToLower = -2;
constexpr int32_t kNodePixelsX = 14;      // node columns are 14 pixels apart
constexpr int32_t kNodePixelsY = 12;      // node rows 12, less 6 a column
constexpr int32_t kHighestNodeHeight = 255;

}  // namespace

int32_t BrushGrassKind(const TGrassBrushSettings& settings, int32_t r) {
  if (settings.brush.empty()) return settings.kind;
  int32_t sum = 0;
  // With entries (4, 30) and (7, 50), draws 0..29 give kind 4, 30..79 give kind 7, and 80..99 fall
  // through to kind 1.
  for (const auto& [kind, percent] : settings.brush) {
    sum += percent;
    if (sum > r) return kind;
  }
  return 1;
}

int32_t GrassBrushAt(int32_t x, int32_t y, uint32_t shift, const TGrassBrushSettings& settings) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  const bool add = (shift & kShiftKey) != 0, remove = !add && (shift & kAltKey) != 0;
  // Shift wins when both keys are held. The radius and falloff tests also keep the divisions below
  // from dividing by zero.
  if (grid == nullptr || (!add && !remove) || settings.radius <= 0 || settings.falloff <= 0) return 0;
  const bool selected_only = TMapSelection::SelectedCount() > 0;
  if (selected_only) ShowSelectionOnAllNodes();
  const double radius = settings.radius, exponent = 10.0 / settings.falloff;
  // The node columns and rows whose pixels can lie within the radius: x is
  // 14 nc - 14, y is 12 nr - 6 nc - 6 less the node's height.
  const int32_t reach_y = static_cast<int32_t>(radius * kVerticalScale) + 1;
  const int32_t first_column = std::max<int32_t>(grid->first_node_col, (x - settings.radius) / kNodePixelsX);
  const int32_t last_column = std::min<int32_t>(grid->last_node_col, (x + settings.radius) / kNodePixelsX + 2);
  int32_t changed = 0;
  for (int32_t nc = first_column; nc <= last_column; ++nc) {
    const int32_t base = y + 6 * nc + 6;
    const int32_t first_row = std::max<int32_t>(grid->first_node_row_of[static_cast<size_t>(nc)],
                                                (base - reach_y) / kNodePixelsY - 1);
    // A node's height moves it up the screen by up to 255 pixels, so rows that far below the brush
    // can still be drawn inside it; only the lower bound needs this allowance.
    const int32_t last_row = std::min<int32_t>(grid->last_node_row_of[static_cast<size_t>(nc)],
                                               (base + reach_y + kHighestNodeHeight) / kNodePixelsY + 1);
    for (int32_t nr = first_row; nr <= last_row; ++nr) {
      if (!map::node_in_map(nc, nr)) continue;
      map::TNodeCell& node = map::Node(nc, nr);
      if (selected_only && (node.editor_byte & 1) == 0) continue;
      const map::TPoint p = map::node2pixel(nc, nr);
      const double dy = (y - p.y) / kVerticalScale, dx = x - p.x;
      const double d2 = dy * dy + dx * dx;
      if (d2 >= radius * radius) continue;
      // The radius test above keeps the base of the power positive. With the default settings the
      // exponent is 0.5, so a node at d = 15 of 20 gets sqrt(0.25) x 16 = 8.
      const double w = std::pow(1.0 - std::sqrt(d2) / radius, exponent) * settings.strength;
      const int32_t amount = static_cast<int32_t>(std::lround(w));
      switch (settings.change) {
        case kGrassChangeHeight:
          if (add) {
            simulation::AddNodeGrass(nc, nr, amount, BrushGrassKind(settings, foundation::RandStream(kEditorStream, 100)));
          } else {
            simulation::DamageNodeGrass(nc, nr, amount);
          }
          break;
        case kGrassChangeHue:
          if (add && node.slope < kHighestShade) ++node.slope;
          // The test comes before the step, so a shade of -2 still drops to -3 and stops there.
          if (remove && node.slope >= kLowestShadeToLower) --node.slope;
          break;
        case kGrassChangeKind:
          // A weight of 8 beats the draws 0..7, an 8 in 100 chance. Kind 3 is stored as 7.
          if (add && w > foundation::RandStream(kEditorStream, 100))
            node.grass_kind = static_cast<uint8_t>(settings.kind * 2 + 1);
          break;
        // This continues the row loop, so an unknown change is not counted.
        default: continue;
      }
      ++changed;
    }
  }
  return changed;
}

}  // namespace editor
