// Plain files of the script engine (listing, lines file, code file, state
// file, run-time log), named by engine paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duza {

// Writes the lines, each ended by CR LF; throws EInOutError when the file cannot
// be written.
void WriteTextLines(const std::string& enginePath, const std::vector<std::string>& lines);
void WriteFileBytes(const std::string& enginePath, const std::vector<uint8_t>& bytes);
// Appends text to a file (creating it).
void AppendFileText(const std::string& enginePath, const std::string& text);
// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& enginePath, std::vector<uint8_t>& bytes);
// Splits text at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace duza
