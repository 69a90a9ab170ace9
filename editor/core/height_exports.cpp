/*
 * Rasterises per-hex triangles of node values into RGB pictures. EachTriangle walks the hexes and
 * builds corners through a callback, FillTriangle visits the pixels inside, and another callback
 * turns the three corner distances into a colour. The two render functions supply their own
 * callbacks, picture size and background to this shared path. Smoothing is a separate step that
 * changes a finished height picture in place, and the caller decides how often it runs. Both
 * renders return an empty picture when there is no map.
 */
#include "editor/core/height_exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"

namespace editor {

namespace {

constexpr int32_t kDeepestWater = 31;

// A triangle's corner: its pixel and value.
struct TCorner {
  int32_t x = 0, y = 0;
  double value = 0;
};

// Cross product telling which side of the edge from a to b the pixel lies on: the sign gives the
// side and 0 means on the line. The products are 64-bit so that large coordinates do not overflow.
int64_t EdgeSide(const TCorner& a, const TCorner& b, int32_t x, int32_t y) {
  return static_cast<int64_t>(b.x - a.x) * (y - a.y) - static_cast<int64_t>(b.y - a.y) * (x - a.x);
}

// Every pixel inside the triangle (edges included) gets value(dp, dq, ds).
void FillTriangle(graphics::TRgbImage& picture, const std::array<TCorner, 3>& t,
                  const std::function<TRgb(double dp, double dq, double ds)>& colour_at) {
  const int32_t x0 = std::max(std::min({t[0].x, t[1].x, t[2].x}), 0);
  const int32_t x1 = std::min(std::max({t[0].x, t[1].x, t[2].x}), picture.width - 1);
  const int32_t y0 = std::max(std::min({t[0].y, t[1].y, t[2].y}), 0);
  const int32_t y1 = std::min(std::max({t[0].y, t[1].y, t[2].y}), picture.height - 1);
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const int64_t a = EdgeSide(t[0], t[1], x, y), b = EdgeSide(t[1], t[2], x, y), c = EdgeSide(t[2], t[0], x, y);
      // Both signs are accepted because the corners may run either way round. Pixels on a shared
      // edge belong to both triangles, and the one drawn later wins.
      if (!((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))) continue;
      const auto distance = [&](const TCorner& p) { return std::hypot(double(x - p.x), double(y - p.y)); };
      SetPixel(picture, x, y, colour_at(distance(t[0]), distance(t[1]), distance(t[2])));
    }
}

// For every hex and direction, the triangle of the centre node and corners i,
// i + 1 at the nodes' positions, with the nodes' values.
void EachTriangle(const std::function<bool(int32_t c, int32_t r)>& take,
                  const std::function<TCorner(int32_t c, int32_t r, int32_t nc, int32_t nr)>& corner,
                  const std::function<void(const std::array<TCorner, 3>&)>& fill) {
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if (!take(c, r)) return;
    const map::TPoint n = map::hex2node(c, r);
    const TCorner centre = corner(c, r, n.x, n.y);
    for (size_t i = 0; i < 6; ++i) {
      // Wraps round so that corner 5 pairs with corner 0 and closes the hex.
      const size_t j = (i + 1) % 6;
      fill({centre, corner(c, r, n.x + map::HexDirCol[i], n.y + map::HexDirRow[i]),
            corner(c, r, n.x + map::HexDirCol[j], n.y + map::HexDirRow[j])});
    }
  });
}

// Border hexes can touch nodes outside the map; those count as height 0.
int32_t HeightOf(int32_t nc, int32_t nr) { return map::node_in_map(nc, nr) ? map::Node(nc, nr).height : 0; }

}  // namespace

// The nearest corner weighs most. Values 10, 20, 30 at distances 1, 2, 2 give (10 + 10 + 15) / (1
// + 0.5 + 0.5) = 17.5. The zero checks must come first, since they prevent a division by zero.
double InverseDistanceValue(double hp, double hq, double hs, double dp, double dq, double ds) {
  if (dp == 0) return hp;
  if (dq == 0) return hq;
  if (ds == 0) return hs;
  return (hp / dp + hq / dq + hs / ds) / (1 / dp + 1 / dq + 1 / ds);
}

double HeightMapValue(double hp, double hq, double hs, double dp, double dq, double ds) {
  if (dp == 0) return hp;
  if (dq == 0) return hq;
  if (ds == 0) return hs;
  // This mean weighs far corners more, which softens the peaks of the inverse-distance value it is
  // averaged with. For 10, 20, 30 at distances 1, 2, 2 it is 110 / 5 = 22, and the result is (17.5
  // + 22) / 2 = 19.75.
  const double weighted = (hp * dp + hq * dq + hs * ds) / (dp + dq + ds);
  return (InverseDistanceValue(hp, hq, hs, dp, dq, ds) + weighted) / 2;
}

// Depth 10 gives 215; depths of 0 or less give 255 and 31 or more give 131, so the shades stay
// within 131..255.
int32_t WaterMapValue(int32_t depth) { return 255 - 4 * std::clamp(depth, 0, kDeepestWater); }

graphics::TRgbImage RenderHeightMap() {
  if (map::MapModel.CurrentMap == nullptr) return {};
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  graphics::TRgbImage picture =
      NewPicture(b.Right - b.Left - 2 * map::kMapMarginX, b.Bottom - b.Top - 2 * map::kMapMarginY, kHeightMapBackground);
  EachTriangle([](int32_t, int32_t) { return true; },
               [](int32_t, int32_t, int32_t nc, int32_t nr) {
                 return TCorner{map::nodex2pixel(nc), 12 * nr - 6 * nc - 6, double(HeightOf(nc, nr))};
               },
               [&](const std::array<TCorner, 3>& t) {
                 FillTriangle(picture, t, [&](double dp, double dq, double ds) {
                   const double v = HeightMapValue(t[0].value, t[1].value, t[2].value, dp, dq, ds);
                   // A value of 19.75 becomes grey 59; values above 85 all come out as 255.
                   const auto grey = static_cast<uint8_t>(std::clamp(std::nearbyint(3 * v), 0.0, 255.0));
                   return TRgb{grey, grey, grey};
                 });
               });
  return picture;
}

void SmoothHeightMap(graphics::TRgbImage& picture) {
  // The 5 x 5 sums are taken as five sums of five in a row: each row's sums of
  // its non-magenta pixels (three channels and their count) are kept for the
  // five rows around the one being smoothed. A row's sums are taken before the
  // row is written, so the picture is smoothed in place.
  constexpr int32_t kRadius = 2, kRows = 2 * kRadius + 1;
  struct TSums {
    int32_t red, green, blue, count;
  };
  const int32_t width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0) return;
  uint8_t* const rgb = picture.rgb.data();
  const size_t stride = static_cast<size_t>(width) * 3;
  const uint8_t bg_red = kHeightMapBackground[0], bg_green = kHeightMapBackground[1],
                bg_blue = kHeightMapBackground[2];
  // Per slot (row % 5) and column.
  std::vector<TSums> row_sums(static_cast<size_t>(kRows) * static_cast<size_t>(width));
  const auto take_row = [&](int32_t y) {
    const uint8_t* line = rgb + static_cast<size_t>(y) * stride;
    // Five slots are enough: row 5 takes the slot of row 0, which has left the window by the time
    // row 3 is smoothed.
    TSums* sums = row_sums.data() + static_cast<size_t>(y % kRows) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      TSums s{0, 0, 0, 0};
      const int32_t last = x + kRadius < width ? x + kRadius : width - 1;
      for (int32_t nx = x > kRadius ? x - kRadius : 0; nx <= last; ++nx) {
        const uint8_t* p = line + static_cast<size_t>(nx) * 3;
        if (p[0] == bg_red && p[1] == bg_green && p[2] == bg_blue) continue;
        s.red += p[0];
        s.green += p[1];
        s.blue += p[2];
        ++s.count;
      }
      sums[x] = s;
    }
  };
  const auto smoothed = [](double sum, int32_t count, uint8_t own) {
    // With no usable neighbour the pixel keeps its value. An own value of 90 and a mean of 60 give
    // (120 + 90) / 3 = 70.
    const double mean = count > 0 ? sum / count : own;
    return static_cast<uint8_t>(std::min(255.0, std::trunc((2 * mean + own) / 3)));
  };
  // Rows 0 and 1 are summed ahead; the loop then adds row y + 2 before writing row y, so the sums
  // always come from unsmoothed pixels.
  for (int32_t y = 0; y < std::min(kRadius, height); ++y) take_row(y);
  for (int32_t y = 0; y < height; ++y) {
    if (y + kRadius < height) take_row(y + kRadius);
    const int32_t y0 = std::max(y - kRadius, 0), y1 = std::min(y + kRadius, height - 1);
    uint8_t* line = rgb + static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* own = line + static_cast<size_t>(x) * 3;
      // Background pixels stay exactly magenta, which a second pass relies on to recognise them.
      if (own[0] == bg_red && own[1] == bg_green && own[2] == bg_blue) continue;
      // The neighbourhood without the pixel itself.
      TSums s{-own[0], -own[1], -own[2], -1};
      for (int32_t ny = y0; ny <= y1; ++ny) {
        const TSums& r = row_sums[static_cast<size_t>(ny % kRows) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        s.red += r.red;
        s.green += r.green;
        s.blue += r.blue;
        s.count += r.count;
      }
      own[0] = smoothed(s.red, s.count, own[0]);
      own[1] = smoothed(s.green, s.count, own[1]);
      own[2] = smoothed(s.blue, s.count, own[2]);
    }
  }
}

graphics::TRgbImage RenderWaterMap(TRgb background) {
  if (map::MapModel.CurrentMap == nullptr) return {};
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  graphics::TRgbImage picture = NewPicture(b.Right - b.Left, b.Bottom - b.Top, background);
  EachTriangle(
      [](int32_t c, int32_t r) { return map::Hex(c, r).height_level2 > map::Hex(c, r).height_level; },
      [](int32_t c, int32_t r, int32_t nc, int32_t nr) {
        // Nodes in the map use their height-shifted row; nodes outside it have no height and fall
        // back to the flat formula.
        const int32_t y = map::node_in_map(nc, nr) ? map::node2y(nc, nr) : 12 * nr - 6 * nc - 6;
        return TCorner{map::nodex2pixel(nc) + map::kMapMarginX, y + map::kMapMarginY,
                       double(WaterMapValue(map::Hex(c, r).height_level2 - HeightOf(nc, nr)))};
      },
      [&](const std::array<TCorner, 3>& t) {
        FillTriangle(picture, t, [&](double dp, double dq, double ds) {
          const auto v = static_cast<uint8_t>(
              std::clamp(std::nearbyint(InverseDistanceValue(t[0].value, t[1].value, t[2].value, dp, dq, ds)), 0.0, 255.0));
          return TRgb{0, v, v};
        });
      });
  return picture;
}

}  // namespace editor
