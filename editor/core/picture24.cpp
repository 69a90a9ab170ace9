/*
 * Draws on 24-bit pictures held as rows of three-byte pixels and writes them out as PNG or BMP
 * files. Lines and fills go through SetPixel, which ignores points outside the picture, and all
 * pixel access shares the byte position from Offset. Saving encodes the whole picture in memory
 * before handing it to the engine's file writer.
 */
#include "editor/core/picture24.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/pictures/bitmap_files.h"
#include "map/view/file_io.h"

namespace editor {

namespace {

// Does no bounds check; the sums are done in size_t so that large pictures do not overflow 32
// bits.
size_t Offset(const graphics::TRgbImage& picture, int32_t x, int32_t y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
}

}  // namespace

graphics::TRgbImage NewPicture(int32_t width, int32_t height, TRgb fill) {
  graphics::TRgbImage picture;
  // A negative size becomes 0, giving an empty picture.
  picture.width = std::max(width, 0);
  picture.height = std::max(height, 0);
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    picture.rgb[i] = fill[0];
    picture.rgb[i + 1] = fill[1];
    picture.rgb[i + 2] = fill[2];
  }
  return picture;
}

// The caller must pass a point inside the picture, as nothing is checked here, unlike in SetPixel.
TRgb PixelOf(const graphics::TRgbImage& picture, int32_t x, int32_t y) {
  const size_t at = Offset(picture, x, y);
  return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

void SetPixel(graphics::TRgbImage& picture, int32_t x, int32_t y, TRgb colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  const size_t at = Offset(picture, x, y);
  picture.rgb[at] = colour[0];
  picture.rgb[at + 1] = colour[1];
  picture.rgb[at + 2] = colour[2];
}

void DrawLine(graphics::TRgbImage& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TRgb colour) {
  // A line reaching far outside is first clipped to the picture grown by a
  // pixel (in 64 bits), so that its length costs nothing; a line inside is
  // drawn as it is.
  int64_t ax = x0, ay = y0, bx = x1, by = y1;
  const int64_t lo_x = -1, hi_x = picture.width, lo_y = -1, hi_y = picture.height;
  const bool inside = ax >= lo_x && ax <= hi_x && ay >= lo_y && ay <= hi_y && bx >= lo_x && bx <= hi_x &&
                      by >= lo_y && by <= hi_y;
  if (!inside) {
    const double dx = static_cast<double>(bx - ax), dy = static_cast<double>(by - ay);
    // The visible part of the line is kept as the stretch t0..t1 of its length, and each of the
    // four borders can only shorten it.
    double t0 = 0, t1 = 1;
    // Returns false once the line lies wholly beyond a border. A p of 0 means the line runs
    // parallel to that border, so only its side counts; a negative p moves the start, a positive
    // one the end.
    const auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    if (!clip(-dx, static_cast<double>(ax - lo_x)) || !clip(dx, static_cast<double>(hi_x - ax)) ||
        !clip(-dy, static_cast<double>(ay - lo_y)) || !clip(dy, static_cast<double>(hi_y - ay)))
      return;
    // Both ends are computed before ax and ay are overwritten, since both need the old start. In a
    // picture 50 wide, a level line from x -101 to 99 gets t0 = 0.5 and t1 = 0.755, so it runs
    // from -1 to 50.
    const int64_t cx0 = ax + std::llround(t0 * dx), cy0 = ay + std::llround(t0 * dy);
    const int64_t cx1 = ax + std::llround(t1 * dx), cy1 = ay + std::llround(t1 * dy);
    ax = cx0;
    ay = cy0;
    bx = cx1;
    by = cy1;
  }
  // Integer line stepping: dy is kept negative, and error decides at each step whether to move in
  // x, in y or in both.
  const int64_t dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
  const int64_t dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
  int64_t error = dx + dy;
  // The end point itself is not drawn: (0,0) to (3,0) sets x 0, 1 and 2, and a line of zero length
  // sets nothing.
  while (ax != bx || ay != by) {
    SetPixel(picture, static_cast<int32_t>(ax), static_cast<int32_t>(ay), colour);
    const int64_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      error += dx;
      ay += sy;
    }
  }
}

void FloodFill(graphics::TRgbImage& picture, int32_t x, int32_t y, TRgb colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  const TRgb target = PixelOf(picture, x, y);
  // Filling with the colour already there would never make a pixel differ from target, so the loop
  // would not end.
  if (target == colour) return;
  // An explicit stack keeps large areas from exhausting the call stack.
  std::vector<std::pair<int32_t, int32_t>> stack{{x, y}};
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    // Tested on removal because neighbours are pushed unchecked and one pixel may be stacked
    // several times.
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height || PixelOf(picture, px, py) != target) continue;
    SetPixel(picture, px, py, colour);
    stack.push_back({px + 1, py});
    stack.push_back({px - 1, py});
    stack.push_back({px, py + 1});
    stack.push_back({px, py - 1});
  }
}

void SavePicturePng(const graphics::TRgbImage& picture, std::string_view file, const TRgb* transparent) {
  if (transparent == nullptr) {
    map::WriteEngineFile(file, graphics::EncodePng(picture));
    return;
  }
  graphics::TRgbaImage rgba;
  rgba.width = picture.width;
  rgba.height = picture.height;
  rgba.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  for (size_t i = 0, j = 0; i < picture.rgb.size(); i += 3, j += 4) {
    const TRgb c{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
    rgba.rgba[j] = c[0];
    rgba.rgba[j + 1] = c[1];
    rgba.rgba[j + 2] = c[2];
    // Only an exact match of all three bytes becomes transparent; near shades stay opaque, and the
    // colour bytes are kept either way.
    rgba.rgba[j + 3] = c == *transparent ? 0 : 255;
  }
  map::WriteEngineFile(file, graphics::EncodePngRgba(rgba));
}

void SavePictureBmp(const graphics::TRgbImage& picture, std::string_view file) {
  map::WriteEngineFile(file, graphics::WriteBitmap24(picture.width, picture.height, picture.rgb));
}

}  // namespace editor
