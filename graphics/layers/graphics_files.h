// The graphics' data files (picture sets, palettes, colour profiles, texture
// masks, the map's data files) read whole by name: through the reader a test, a
// fuzz target or a tool sets (GraphicsHooks.picture_file_reader), else through
// the data access chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace graphics {

// Reads a whole graphics data file through GraphicsHooks.picture_file_reader or
// the data access chain; nothing when it is missing.
std::optional<std::vector<uint8_t>> ReadPictureFile(std::string_view name);
// Whether the hook or the chain has the file.
bool PictureFileExists(std::string_view name);

}  // namespace graphics
