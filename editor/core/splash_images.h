// splash.imgs: the pictures of the editor's start-up window, kept beside the
// program. A signed 32-bit little-endian count, then that many whole PNG
// pictures one after another. The file is split along the PNG chunks (each
// picture ends with its IEND chunk) without decoding anything, so only the
// picture that is shown gets decoded.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr char kSplashImagesFile[] = "splash.imgs";

// The pictures' bytes, in the file's order. A count below 0, a picture that
// is no PNG or that the file cuts short raise ELoadError naming the source and
// the picture.
std::vector<std::span<const uint8_t>> SplitSplashImages(std::span<const uint8_t> bytes, std::string_view source);
// The file's bytes for the PNG pictures given.
std::vector<uint8_t> JoinSplashImages(const std::vector<std::vector<uint8_t>>& pngs);

}  // namespace editor
