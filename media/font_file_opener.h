// The media module's font file opener: font files come from the data chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

// "/" becomes "\", doubled backslashes collapse and a leading one goes.
std::string FontOpenerName(std::string_view fileName);
// The file from the data chain, else from the program folder, else nothing.
// Names that could leave the data folders give nothing.
std::optional<std::vector<uint8_t>> OpenFontFile(std::string_view fileName);
// Installs OpenFontFile as the font manager's opener (the module's start; the
// module table's end takes it out again).
void InstallFontFileOpener();

}  // namespace media
