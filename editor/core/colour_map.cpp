/*
 * Paints the map in four passes over the same hexes: set up the cells, cut corners, draw outlines,
 * flood the insides. The passes share the cells array, and the cutting pass also changes its
 * neighbours' edges, so its result depends on the scan order. Outlines must all be drawn before
 * the first fill, since they are what bounds it. ColourMapHexColour serves both drawing passes,
 * which gives a patch and its outline the same colour.
 */
#include "editor/core/colour_map.h"

#include <array>
#include <cmath>
#include <vector>

#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

constexpr int32_t kHueSteps = 20;
// Corner offsets from the hex centre, clockwise from the top with y growing downward. Edge k runs
// from corner k to corner k + 1 and borders neighbour k.
constexpr std::array<int32_t, 6> kDx{0, 14, 14, 0, -14, -14};
constexpr std::array<int32_t, 6> kDy{-12, -6, 6, 12, 6, -6};
// A hidden edge is not drawn, an open one may still take part in a cut, and a closed one is drawn
// but blocks further cuts.
constexpr uint8_t kEdgeHidden = 0, kEdgeOpen = 1, kEdgeClosed = 2;

// One hex of the picture.
struct TCell {
  std::array<int32_t, 6> corner_x{}, corner_y{};
  std::array<bool, 6> corner_on{};
  std::array<uint8_t, 6> edge{};
  uint8_t ground_kind = 0, direction = 0;
  int32_t seed_x = 0, seed_y = 0;
  bool seeded = false;
};

double HueChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

void HslToRgb(double hue, double saturation, double lightness, double& red, double& green, double& blue) {
  if (saturation == 0) {
    red = green = blue = lightness;
    return;
  }
  // p and q are the lowest and highest channel: lightness 0.5 with saturation 0.25 gives q = 0.625
  // and p = 0.375.
  const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  red = HueChannel(p, q, hue + 1.0 / 3);
  green = HueChannel(p, q, hue);
  blue = HueChannel(p, q, hue - 1.0 / 3);
}

TRgb ColourMapHexColour(int32_t ground_kind, int32_t slope_direction) {
  // The hue table has entries 1..20 only; other kinds take hue 0.
  const double hue = ground_kind >= 1 && ground_kind <= kHueSteps ? static_cast<double>(ground_kind) / kHueSteps : 0;
  double r = 0, g = 0, b = 0;
  // Kind 10 with direction 6 has hue 0.5 and saturation 0.75, which ends as 31, 223, 223.
  HslToRgb(hue, 0.25 + 0.5 * slope_direction / 6, 0.5, r, g, b);
  return {static_cast<uint8_t>(r * 255), static_cast<uint8_t>(g * 255), static_cast<uint8_t>(b * 255)};
}

graphics::TRgbImage DrawColourMap() {
  if (map::MapModel.CurrentMap == nullptr) return {};
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  // The ground has to be black: the fill pass reads black as not yet painted.
  graphics::TRgbImage picture =
      NewPicture(g.pixel_bounds.Right - g.pixel_bounds.Left, g.pixel_bounds.Bottom - g.pixel_bounds.Top, {0, 0, 0});
  // The cells, reached by hex.
  std::vector<TCell> cells(static_cast<size_t>(map::kMaxHexRows) * static_cast<size_t>(map::kHexRowCells));
  const auto cell = [&](int32_t c, int32_t r) -> TCell* {
    // Null outside the map lets the cutting pass ask for neighbours beyond the border.
    if (!map::hex_in_map(c, r)) return nullptr;
    return &cells[static_cast<size_t>(r) * static_cast<size_t>(map::kHexRowCells) + static_cast<size_t>(c)];
  };
  const auto each_hex = [&](auto&& f) {
    for (int32_t r = g.first_row; r <= g.last_row; ++r)
      for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) f(c, r);
  };
  each_hex([&](int32_t c, int32_t r) {
    TCell& h = *cell(c, r);
    const map::TPoint n = map::hex2node(c, r);
    for (size_t k = 0; k < 6; ++k) {
      const int32_t nc = n.x + map::HexDirCol[k], nr = n.y + map::HexDirRow[k];
      const int32_t lift = map::node_in_map(nc, nr) ? map::Node(nc, nr).height : 0;
      h.corner_x[k] = kDx[k];
      // Height raises a corner on screen, so it is subtracted: the bottom corner at height 5 lies
      // 12 - 5 = 7 below the centre. Nodes off the map count as height 0.
      h.corner_y[k] = kDy[k] - lift;
      h.corner_on[k] = true;
      h.edge[k] = kEdgeOpen;
    }
    h.ground_kind = map::Hex(c, r).ground_kind;
    h.direction = map::Hex(c, r).slope & 7;
  });
  const auto matches = [](const TCell* a, const TCell* b) {
    return a != nullptr && b != nullptr && a->ground_kind == b->ground_kind && a->direction == b->direction;
  };
  // Corner cutting.
  each_hex([&](int32_t c, int32_t r) {
    TCell& h = *cell(c, r);
    std::array<TCell*, 6> neighbour{};
    for (size_t k = 0; k < 6; ++k) neighbour[k] = cell(c + map::HexDirCol[k], r + map::HexDirRow[k]);
    std::array<bool, 6> cut{};
    int32_t on = 6;
    // The cuts are all chosen before an edge changes, so one cut does not block the next corner of
    // the same hex.
    for (size_t k = 0; k < 6; ++k) {
      const size_t p = (k + 5) % 6;
      TCell* np = neighbour[p];
      TCell* nk = neighbour[k];
      // Corner k lies between edges p and k. For k = 0 the hex's edges 4, 5, 0 and 1 must be open,
      // and so must the facing edges 2 of neighbour 5 and 3 of neighbour 0. matches(np, nk) is
      // false for a null cell, so it has to stand before the two pointers are followed.
      cut[k] = h.edge[p] == kEdgeOpen && h.edge[k] == kEdgeOpen && h.edge[(k + 4) % 6] == kEdgeOpen &&
               h.edge[(k + 1) % 6] == kEdgeOpen && matches(np, nk) && !matches(&h, nk) &&
               np->edge[(p + 3) % 6] == kEdgeOpen && nk->edge[(k + 3) % 6] == kEdgeOpen;
      if (cut[k]) {
        h.corner_on[k] = false;
        --on;
      }
    }
    // Fewer than three corners enclose no area, so the hex keeps its full shape; no edge has been
    // touched yet.
    if (on < 3) {
      h.corner_on.fill(true);
      return;
    }
    for (size_t k = 0; k < 6; ++k) {
      if (!cut[k]) continue;
      const size_t p = (k + 5) % 6;
      // The neighbours drop their side of the border, which opens their outlines toward the cut,
      // while this hex draws the line and closes it to later cuts.
      if (neighbour[p] != nullptr) neighbour[p]->edge[(p + 3) % 6] = kEdgeHidden;
      if (neighbour[k] != nullptr) neighbour[k]->edge[(k + 3) % 6] = kEdgeHidden;
      h.edge[p] = kEdgeClosed;
      h.edge[k] = kEdgeClosed;
    }
  });
  // Outlines.
  const auto centre_of = [](int32_t c, int32_t r) {
    return std::pair<int32_t, int32_t>{28 * c - 14 * r + 40, 18 * r + 100};
  };
  each_hex([&](int32_t c, int32_t r) {
    TCell& h = *cell(c, r);
    const TRgb colour = ColourMapHexColour(h.ground_kind, h.direction);
    const auto [x, y] = centre_of(c, r);
    int32_t pending = -1, start = -1, sum_x = 0, sum_y = 0, count = 0;
    // The seventh turn returns to the start corner to close the outline. Cut corners are skipped,
    // so with corner 1 gone the line runs straight from 0 to 2.
    for (int32_t i = 0; i <= 6; ++i) {
      const int32_t e = i == 6 && start >= 0 ? start : i % 6;
      const size_t ue = static_cast<size_t>(e);
      if (!h.corner_on[ue]) continue;
      if (pending >= 0) {
        const size_t up = static_cast<size_t>(pending);
        DrawLine(picture, x + h.corner_x[up], y + h.corner_y[up], x + h.corner_x[ue], y + h.corner_y[ue], colour);
        sum_x += h.corner_x[up] + h.corner_x[ue];
        sum_y += h.corner_y[up] + h.corner_y[ue];
        count += 2;
        pending = h.edge[ue] != kEdgeHidden ? e : -1;
      } else {
        if (start < 0 && (h.edge[ue] != kEdgeHidden || h.corner_on[(ue + 5) % 6])) start = e;
        pending = h.edge[ue] != kEdgeHidden ? e : -1;
      }
    }
    if (count > 0) {
      // The mean of the line ends serves as the fill's seed; for a flat, uncut hex it is the
      // centre itself.
      h.seed_x = sum_x / count;
      h.seed_y = sum_y / count;
      h.seeded = true;
    }
  });
  // Fills.
  each_hex([&](int32_t c, int32_t r) {
    const TCell& h = *cell(c, r);
    if (!h.seeded) return;
    const auto [x, y] = centre_of(c, r);
    const int32_t fx = x + h.seed_x, fy = y + h.seed_y;
    if (fx < 0 || fy < 0 || fx >= picture.width || fy >= picture.height) return;
    // A coloured seed pixel belongs to an outline or to a patch already filled, perhaps from a
    // joined hex. No hex colour is black: even at direction 7 the lowest channel is 21.
    if (PixelOf(picture, fx, fy) != TRgb{0, 0, 0}) return;
    FloodFill(picture, fx, fy, ColourMapHexColour(h.ground_kind, h.direction));
  });
  return picture;
}

}  // namespace editor
