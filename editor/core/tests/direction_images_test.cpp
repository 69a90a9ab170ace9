// The unit panel's heading pictures: each arrow points at its neighbour hex,
// the chosen one is tinted inside its outline and restored after.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/core/direction_images.h"

namespace editor {
namespace {

uint32_t Green(uint32_t c) { return c >> 8 & 0xFFu; }
uint32_t Blue(uint32_t c) { return c & 0xFFu; }
bool Opaque(uint32_t c) { return (c >> 24) != 0; }

TEST(DirectionImages, EachArrowPointsAtItsNeighbour) {
  // Where each heading's tip lies from the centre: upper right, right, lower
  // right, lower left, left, upper left.
  const int sx[6] = {1, 1, 1, -1, -1, -1}, sy[6] = {-1, 0, 1, 1, 0, -1};
  for (int32_t d = 0; d < 6; ++d) {
    const TArgbPicture p = DirectionImage(d);
    ASSERT_EQ(p.width, kDirectionImageSize);
    double mx = 0, my = 0;
    int n = 0;
    const double centre = (p.width - 1) / 2.0;
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) {
        if (!Opaque(p.At(x, y))) continue;
        EXPECT_EQ(Green(p.At(x, y)), Blue(p.At(x, y))) << "grey arrows";
        mx += x - centre;
        my += y - centre;
        ++n;
      }
    ASSERT_GT(n, 20) << d;
    // The head carries more pixels than the shaft: the mean leans to the tip.
    EXPECT_EQ(mx > 0 ? 1 : -1, sx[d]) << "heading " << d;
    if (sy[d] != 0) {
      EXPECT_EQ(my > 0 ? 1 : -1, sy[d]) << "heading " << d;
    } else {
      EXPECT_LT(std::abs(my / n), 1.0) << "heading " << d;
    }
  }
}

TEST(DirectionImages, TheTintTakesTheInsideAndTheRestoreUndoesIt) {
  TArgbPicture p{3, 3, std::vector<uint32_t>(9, 0xFF000000u | 60u << 16 | 60u << 8 | 60u)};
  p.At(0, 0) = 0;  // a clear corner
  p.At(1, 1) = 0xFF000000u | 10u << 16 | 10u << 8 | 100u;
  TintDirectionImage(p);
  EXPECT_EQ(Green(p.At(1, 1)), 255u) << "min(255, 3 x 100)";
  EXPECT_EQ(Green(p.At(1, 0)), 60u) << "an edge pixel has a clear or missing neighbour";
  EXPECT_EQ(p.At(0, 0), 0u);
  RestoreDirectionImage(p);
  EXPECT_EQ(Green(p.At(1, 1)), 100u) << "green back to blue";
}

}  // namespace
}  // namespace editor
