/*
 * Splits one byte block, a picture count followed by whole PNG pictures, into a view per picture,
 * and builds such a block from separate pictures. SplitSplashImages walks each picture chunk by
 * chunk until it has passed the IEND chunk, and the next picture must start right there. Bad input
 * ends in an ELoadError, so a caller gets the full list or nothing. JoinSplashImages is the
 * reverse but does not check its pictures.
 */
#include "editor/core/splash_images.h"

#include <array>
#include <cstring>
#include <string>

#include "foundation/errors.h"

namespace editor {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12;  // length, type, CRC

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

[[noreturn]] void Damaged(std::string_view source, int32_t picture, const std::string& what) {
  throw foundation::ELoadError(std::string(source) + ": picture " + std::to_string(picture) + " " + what);
}

}  // namespace

std::vector<std::span<const uint8_t>> SplitSplashImages(std::span<const uint8_t> bytes, std::string_view source) {
  if (bytes.size() < 4) throw foundation::ELoadError(std::string(source) + ": shorter than its picture count");
  int32_t count = 0;
  // Built byte by byte, so the host's byte order does not matter; FF FF FF FF becomes -1 and is
  // refused below.
  const uint32_t raw = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                       static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  std::memcpy(&count, &raw, sizeof count);
  if (count < 0) throw foundation::ELoadError(std::string(source) + ": picture count " + std::to_string(count));
  std::vector<std::span<const uint8_t>> out;
  size_t at = 4;
  for (int32_t n = 1; n <= count; ++n) {
    const size_t start = at;
    // The size test comes first so that memcmp never reads past the end.
    if (bytes.size() - at < kPngSignature.size() ||
        std::memcmp(bytes.data() + at, kPngSignature.data(), kPngSignature.size()) != 0)
      Damaged(source, n, "is no PNG picture");
    at += kPngSignature.size();
    for (bool ended = false; !ended;) {
      if (bytes.size() - at < kChunkFrame) Damaged(source, n, "is cut short");
      const uint32_t length = BigEndian32(bytes.data() + at);
      // Compared with what is left instead of added to the position, so a huge length cannot
      // overflow: with 20 bytes left, at most 8 may be data.
      if (length > bytes.size() - at - kChunkFrame) Damaged(source, n, "is cut short");
      ended = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
      at += kChunkFrame + length;
    }
    // A view into the caller's bytes, valid only as long as they are.
    out.push_back(bytes.subspan(start, at - start));
  }
  return out;
}

std::vector<uint8_t> JoinSplashImages(const std::vector<std::vector<uint8_t>>& pngs) {
  const auto count = static_cast<uint32_t>(pngs.size());
  std::vector<uint8_t> out{static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count >> 16),
                           static_cast<uint8_t>(count >> 24)};
  for (const std::vector<uint8_t>& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}

}  // namespace editor
