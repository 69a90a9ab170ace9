/*
 * Scales 32-bit pictures by averaging the source area under each destination pixel. Spans works
 * out the covered source pixels and their weights once per column and once per row; the pixel loop
 * then combines a row weight with a column weight for each source pixel and divides by the sum of
 * those products.
 */
#include "graphics/pictures/area_scaling.h"

#include <algorithm>
#include <vector>

namespace graphics {

namespace {

// The source pixels [first, last] covered by destination pixel d, with the
// covered part of each in 1/1024 (weights sum to the span's length in 1/1024).
struct ScaleSpan {
  int32_t first = 0;
  std::vector<int32_t> weights;
};

// With 5 source and 2 destination pixels the first span runs from 0 to 2560 and gets the weights
// 1024, 1024, 512; the second starts at source pixel 2 with 512, 1024, 1024.
std::vector<ScaleSpan> Spans(int32_t destinationSize, int32_t sourceSize) {
  std::vector<ScaleSpan> spans(static_cast<size_t>(destinationSize));
  for (int32_t d = 0; d < destinationSize; ++d) {
    // Edges in 1/1024 of a source pixel.
    const int64_t from = int64_t(d) * sourceSize * 1024 / destinationSize;
    const int64_t to = int64_t(d + 1) * sourceSize * 1024 / destinationSize;
    ScaleSpan& s = spans[static_cast<size_t>(d)];
    s.first = static_cast<int32_t>(from / 1024);
    for (int64_t p = from / 1024; p * 1024 < to && p < sourceSize; ++p) {
      const int64_t a = std::max(from, p * 1024), b = std::min(to, (p + 1) * 1024);
      s.weights.push_back(static_cast<int32_t>(b - a));
    }
    // When enlarging more than 1024 times both edges can round to the same value; the full weight
    // keeps the later division from meeting a total of zero.
    if (s.weights.empty()) s.weights.push_back(1024);  // never an empty span
  }
  return spans;
}

}  // namespace

void ScaleDownAreaAverage(uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                          int32_t sourceRowBytes, int32_t sourceHeight, int32_t sourceWidth, const uint8_t* source,
                          int32_t destinationRowBytes) {
  if (destinationWidth <= 0 || destinationHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  const std::vector<ScaleSpan> columns = Spans(destinationWidth, sourceWidth);
  const std::vector<ScaleSpan> rows = Spans(destinationHeight, sourceHeight);
  for (int32_t dy = 0; dy < destinationHeight; ++dy) {
    const ScaleSpan& ry = rows[static_cast<size_t>(dy)];
    uint8_t* out = destination + static_cast<int64_t>(dy) * destinationRowBytes;
    for (int32_t dx = 0; dx < destinationWidth; ++dx) {
      const ScaleSpan& rx = columns[static_cast<size_t>(dx)];
      int64_t sum[4] = {0, 0, 0, 0};
      int64_t total = 0;
      for (size_t j = 0; j < ry.weights.size(); ++j) {
        const uint8_t* row = source + static_cast<int64_t>(ry.first + static_cast<int32_t>(j)) * sourceRowBytes;
        for (size_t i = 0; i < rx.weights.size(); ++i) {
          // A source pixel covered completely counts 1024 x 1024.
          const int64_t w = int64_t(ry.weights[j]) * rx.weights[i];
          const uint8_t* px = row + static_cast<int64_t>(rx.first + static_cast<int32_t>(i)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += px[c] * w;
          total += w;
        }
      }
      // Adding half the total rounds to the nearest value instead of down.
      for (int c = 0; c < 4; ++c) out[dx * 4 + c] = static_cast<uint8_t>((sum[c] + total / 2) / total);
    }
  }
}

}  // namespace graphics
