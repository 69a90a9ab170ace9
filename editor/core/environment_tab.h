// The Environment tab's work: the readable names of the environment sets, the
// chosen set's text and flags, and the preview of all its picture variants
// stacked top to bottom, read from the set's picture file and palette with the
// editor's own reader (picture_set_preview.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// A set's display name as the list shows it: the lower-cased name looked up in
// the table of readable names, else the lower-cased name itself.
std::string EnvironmentSetListName(std::string_view display_name);

// The flags of a set as its four labels show them: "Yes" or empty for the
// GROUND, OBSTACLE, DESTROY and CAMERA flags.
struct TEnvironmentFlags {
  std::string ground, obstacle, destroy, camera;
};
TEnvironmentFlags EnvironmentSetFlags(int32_t set);

// The stacked preview: every variant's first picture, each in a band of the
// height of its picture; red (the transparent colour) around them. The depth
// plane is what a z-buffered drawing at depth 32 leaves: 32 where nothing was
// drawn, 32 plus the picture's own depth (the second plane of depth sets)
// under each drawn pixel.
constexpr int32_t kPreviewDepth = 32;
struct TEnvironmentPreview {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;        // width x height x 4, rows from the top
  std::vector<uint8_t> depth;       // width x height
  std::vector<int32_t> band_tops;   // per variant 1..count at [v - 1], then the bottom
};
// The preview of a set of count variants from its picture set and palette
// bytes (source names them in errors, which throw as load errors).
TEnvironmentPreview EnvironmentPreviewOf(int32_t count, std::span<const uint8_t> set_bytes,
                                         std::span<const uint8_t> palette_bytes, const std::string& source);
// The preview of set (1..100); empty with the reason in error when its
// pictures cannot be read.
TEnvironmentPreview EnvironmentSetPreview(int32_t set, std::string* error = nullptr);
// The variant (1..count) whose band holds y; 0 outside every band.
int32_t VariantAtY(const TEnvironmentPreview& preview, int32_t y);

}  // namespace editor
