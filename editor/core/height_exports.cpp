#include "editor/core/height_exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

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
      const size_t j = (i + 1) % 6;
      fill({centre, corner(c, r, n.x + map::HexDirCol[i], n.y + map::HexDirRow[i]),
            corner(c, r, n.x + map::HexDirCol[j], n.y + map::HexDirRow[j])});
    }
  });
}

int32_t HeightOf(int32_t nc, int32_t nr) { return map::node_in_map(nc, nr) ? map::Node(nc, nr).height : 0; }

}  // namespace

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
  const double weighted = (hp * dp + hq * dq + hs * ds) / (dp + dq + ds);
  return (InverseDistanceValue(hp, hq, hs, dp, dq, ds) + weighted) / 2;
}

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
                   const auto grey = static_cast<uint8_t>(std::clamp(std::nearbyint(3 * v), 0.0, 255.0));
                   return TRgb{grey, grey, grey};
                 });
               });
  return picture;
}

void SmoothHeightMap(graphics::TRgbImage& picture) {
  const graphics::TRgbImage copy = picture;
  for (int32_t y = 0; y < copy.height; ++y)
    for (int32_t x = 0; x < copy.width; ++x) {
      const TRgb own = PixelOf(copy, x, y);
      if (own == kHeightMapBackground) continue;
      std::array<int32_t, 3> sum{};
      int32_t count = 0;
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= copy.width || ny >= copy.height) continue;
          const TRgb p = PixelOf(copy, nx, ny);
          if (p == kHeightMapBackground) continue;
          for (size_t k = 0; k < 3; ++k) sum[k] += p[k];
          ++count;
        }
      TRgb out{};
      for (size_t k = 0; k < 3; ++k) {
        const double mean = count > 0 ? static_cast<double>(sum[k]) / count : own[k];
        out[k] = static_cast<uint8_t>(std::min(255.0, std::trunc((2 * mean + own[k]) / 3)));
      }
      SetPixel(picture, x, y, out);
    }
}

graphics::TRgbImage RenderWaterMap(TRgb background) {
  if (map::MapModel.CurrentMap == nullptr) return {};
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  graphics::TRgbImage picture = NewPicture(b.Right - b.Left, b.Bottom - b.Top, background);
  EachTriangle(
      [](int32_t c, int32_t r) { return map::Hex(c, r).height_level2 > map::Hex(c, r).height_level; },
      [](int32_t c, int32_t r, int32_t nc, int32_t nr) {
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
