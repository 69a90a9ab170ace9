/*
 * Reads and writes wave paths, both as a block inside a larger file and as part of a water image.
 * The block functions work at the current position of a reader or at the end of a buffer, so the
 * caller sets what comes before and after. Limits are checked only on reading.
 */
#include "map/model/wave_paths.h"

#include <string>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace map {

namespace {

constexpr const char* kTooManyWaves = "prilis mnoho vlnek!!";
// Longest path a file may declare (no path holds more steps than map pixels).
constexpr int32_t kMaxPathSteps = 1 << 24;
// The largest water image side (twice the widest map in pixels fits).
constexpr int32_t kMaxWaterImageSide = 32768;

}  // namespace

std::vector<TWavePath> ReadWaterBlock(foundation::ByteReader& in) {
  const int32_t count = in.I32();
  if (count > kMaxWavePaths) in.Fail(kTooManyWaves);
  if (count < 0) in.Fail("negative wave path count");
  // The count is known to be 0..256 here, so the allocation stays small.
  std::vector<TWavePath> paths(static_cast<size_t>(count));
  for (TWavePath& p : paths) {
    p.x = in.I32();
    p.y = in.I32();
    const int32_t n = in.I32();
    p.look = in.I32();
    // The check must precede the cast below, which would turn a negative count into an enormous
    // one.
    if (n < 0 || n > kMaxPathSteps) in.Fail("wave path of " + std::to_string(n) + " steps");
    if (p.look < 0 || p.look > 7) in.Fail("wave path look " + std::to_string(p.look));
    const auto steps = in.Bytes(static_cast<uint64_t>(n));
    p.steps.assign(steps.begin(), steps.end());
  }
  return paths;
}

// Writes whatever it is given: more than 256 paths, or a look outside 0..7, makes a block that
// ReadWaterBlock refuses.
void WriteWaterBlock(std::vector<uint8_t>& out, const std::vector<TWavePath>& paths) {
  foundation::AppendU32(out, static_cast<uint32_t>(paths.size()));
  for (const TWavePath& p : paths) {
    foundation::AppendU32(out, static_cast<uint32_t>(p.x));
    foundation::AppendU32(out, static_cast<uint32_t>(p.y));
    foundation::AppendU32(out, static_cast<uint32_t>(p.steps.size()));
    foundation::AppendU32(out, static_cast<uint32_t>(p.look));
    out.insert(out.end(), p.steps.begin(), p.steps.end());
  }
}

TWaterImage WaterImageFromBytes(std::span<const uint8_t> bytes, std::string_view source) {
  foundation::ByteReader in(bytes, std::string(source));
  TWaterImage image;
  image.width = in.I32();
  image.height = in.I32();
  image.row_bytes = in.I32();
  // A row needs at least two bytes a pixel and may be longer, so width 100 asks for 200 or more.
  // The side limits are tested first, which keeps 2 * width from overflowing.
  if (image.width < 0 || image.height < 0 || image.width > kMaxWaterImageSide ||
      image.height > kMaxWaterImageSide || image.row_bytes < 2 * image.width) {
    in.Fail("water image of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " with " +
            std::to_string(image.row_bytes) + " bytes a row");
  }
  const auto rows = in.Bytes(static_cast<uint64_t>(image.height) * static_cast<uint64_t>(image.row_bytes));
  image.rows.assign(rows.begin(), rows.end());
  image.paths = ReadWaterBlock(in);
  return image;
}

// The rows must hold exactly height x row_bytes bytes, since the reader finds the water block by
// that product.
std::vector<uint8_t> WaterImageToBytes(const TWaterImage& image) {
  std::vector<uint8_t> out;
  foundation::AppendU32(out, static_cast<uint32_t>(image.width));
  foundation::AppendU32(out, static_cast<uint32_t>(image.height));
  foundation::AppendU32(out, static_cast<uint32_t>(image.row_bytes));
  out.insert(out.end(), image.rows.begin(), image.rows.end());
  WriteWaterBlock(out, image.paths);
  return out;
}

}  // namespace map
