// The map code's file access: data files are read whole through the data access
// chain (the graphics data reader, which tests may replace); files the editor
// exports are written whole to an engine path.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace map {

// The file's bytes; nothing when no archive of the chain has it.
std::optional<std::vector<uint8_t>> ReadDataFile(std::string_view name);
bool DataFileFound(std::string_view name);
// Writes the bytes to the file; raises EInOutError naming the file when it fails.
void WriteEngineFile(std::string_view file, const std::vector<uint8_t>& bytes);
// Notes a data file that could not be used on the graphics error channel.
void LogMapLoadError(std::string_view text);

}  // namespace map
