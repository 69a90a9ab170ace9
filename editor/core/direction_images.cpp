/*
 * Draws a grey arrow pixel by pixel along the direction of a neighbour hex, and marks or unmarks
 * it through the green channel alone. Blue is never changed, and that is what lets
 * RestoreDirectionImage undo TintDirectionImage without a saved copy.
 */
#include "editor/core/direction_images.h"

#include <algorithm>
#include <cmath>

#include "map/model/hex_geometry.h"

namespace editor {
namespace {

constexpr uint32_t kArrowGrey = 0xFF000000u | 96u << 16 | 96u << 8 | 96u;

// Outside the picture counts as clear, so pixels on its border are never tinted.
bool Opaque(const TArgbPicture& p, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height && (p.At(x, y) >> 24) != 0;
}

}  // namespace

TArgbPicture DirectionImage(int32_t direction) {
  TArgbPicture p{kDirectionImageSize, kDirectionImageSize,
                 std::vector<uint32_t>(static_cast<size_t>(kDirectionImageSize * kDirectionImageSize), 0)};
  // Headings out of range take the nearest end, 7 becoming 5, which keeps the table lookups in
  // bounds.
  const int32_t d = std::clamp(direction, 0, 5);
  // The step to the neighbour hex on the flat map, as a unit vector.
  const map::TPoint to = map::hex2pixel_flat(map::HexDirCol[static_cast<size_t>(d)], map::HexDirRow[static_cast<size_t>(d)]);
  const double length = std::hypot(to.x, to.y);
  const double ux = to.x / length, uy = to.y / length;
  const double centre = (kDirectionImageSize - 1) / 2.0, reach = kDirectionImageSize * 0.42;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const double dx = x - centre, dy = y - centre;
      // The pixel's offset is split into its distance along the arrow and its distance from the
      // axis.
      const double along = dx * ux + dy * uy, across = std::abs(-dx * uy + dy * ux);
      // A shaft from the centre back, and a head that narrows to the tip.
      const bool shaft = along >= -reach && along <= reach * 0.2 && across <= 2.0;
      // With a reach of 10.08 the head is about 7.8 to each side at its base and 0.5 at the tip.
      const bool head = along > reach * 0.2 && along <= reach && across <= (reach - along) * 0.9 + 0.5;
      if (shaft || head) p.At(x, y) = kArrowGrey;
    }
  return p;
}

void TintDirectionImage(TArgbPicture& picture) {
  const TArgbPicture before = picture;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) {
      // One clear neighbour is enough to skip a pixel, which leaves a grey rim around the tint.
      if (!Opaque(before, x - 1, y) || !Opaque(before, x + 1, y) || !Opaque(before, x, y - 1) ||
          !Opaque(before, x, y + 1))
        continue;
      uint32_t& c = picture.At(x, y);
      const uint32_t blue = c & 0xFFu;
      // Alpha, red and blue stay; the arrow's grey of 96 would give 288 and is held at 255.
      c = (c & 0xFFFF00FFu) | std::min<uint32_t>(255u, 3u * blue) << 8;
    }
}

void RestoreDirectionImage(TArgbPicture& picture) {
  // This is exact only for pictures whose green equalled blue before the tint, as in the grey
  // arrows.
  for (uint32_t& c : picture.pixels) c = (c & 0xFFFF00FFu) | (c & 0xFFu) << 8;
}

}  // namespace editor
