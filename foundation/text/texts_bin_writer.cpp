/*
 * Serialises texts into two layouts: a table with a version string, a count and byte offsets ahead
 * of the characters, and a plain UTF-16 file with its mark.
 */
#include "foundation/text/texts_bin_writer.h"

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace foundation {

std::vector<uint8_t> BuildTextsBin(std::string_view version, const std::vector<std::u16string>& texts) {
  if (version.size() > 0xFFFF) throw ERangeError();
  std::vector<uint8_t> out;
  AppendU16(out, static_cast<uint16_t>(version.size()));
  if (version.empty()) out.push_back(0);
  AppendBytes(out, version);
  AppendU32(out, static_cast<uint32_t>(texts.size()));
  // There is one offset more than there are texts, the last being the end of the data. A 9-byte
  // header with texts of 2 and 1 characters gives 21, 25 and 27.
  uint64_t offset = out.size() + 4ull * (texts.size() + 1);
  for (size_t k = 0; k <= texts.size(); ++k) {
    if (offset > UINT32_MAX) throw ERangeError();
    AppendU32(out, static_cast<uint32_t>(offset));
    if (k < texts.size()) offset += 2ull * texts[k].size();
  }
  for (const auto& t : texts) {
    for (char16_t c : t) AppendU16(out, c);
  }
  return out;
}

std::vector<uint8_t> BuildUtf16File(std::u16string_view text) {
  std::vector<uint8_t> out = {0xFF, 0xFE};
  for (char16_t c : text) AppendU16(out, c);
  return out;
}

}  // namespace foundation
