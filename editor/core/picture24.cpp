#include "editor/core/picture24.h"

#include <cstdlib>
#include <vector>

#include "graphics/pictures/bitmap_files.h"
#include "map/view/file_io.h"

namespace editor {

namespace {

size_t Offset(const graphics::TRgbImage& picture, int32_t x, int32_t y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
}

}  // namespace

graphics::TRgbImage NewPicture(int32_t width, int32_t height, TRgb fill) {
  graphics::TRgbImage picture;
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
  const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    SetPixel(picture, x0, y0, colour);
    const int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void FloodFill(graphics::TRgbImage& picture, int32_t x, int32_t y, TRgb colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  const TRgb target = PixelOf(picture, x, y);
  if (target == colour) return;
  std::vector<std::pair<int32_t, int32_t>> stack{{x, y}};
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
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
    rgba.rgba[j + 3] = c == *transparent ? 0 : 255;
  }
  map::WriteEngineFile(file, graphics::EncodePngRgba(rgba));
}

void SavePictureBmp(const graphics::TRgbImage& picture, std::string_view file) {
  map::WriteEngineFile(file, graphics::WriteBitmap24(picture.width, picture.height, picture.rgb));
}

}  // namespace editor
