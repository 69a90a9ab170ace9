// Writes the texts.bin format: the tools that make the demo data and the tests
// build their text tables with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// texts[k - 1] is text number k. Texts are stored as given (the reader's
// character conversions apply when they are read).
std::vector<uint8_t> BuildTextsBin(std::string_view version, const std::vector<std::u16string>& texts);

// A UTF-16LE file with the byte-order mark, as the .wri override files are.
std::vector<uint8_t> BuildUtf16File(std::u16string_view text);

}  // namespace foundation
