/*
 * Converts text by hand between UTF-8 bytes and UTF-16 units, one code point per loop pass in each
 * direction. Neither function throws on bad input or reports it: whatever cannot be a valid code
 * point becomes U+FFFD and the loop goes on behind it.
 */
#include "multiplayer/online/utf8_text.h"

#include <cstdint>

namespace multiplayer {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since a sequence never gives more units than it has bytes: four bytes
  // become two units.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    // These defaults stand unless a whole sequence checks out, so a bad lead byte skips only
    // itself and the next byte is tried afresh. E2 82 41 gives U+FFFD, U+FFFD and "A".
    uint32_t code = 0xFFFD;
    size_t length = 1;
    if (b < 0x80) {
      code = b;
    } else {
      size_t extra = 0;
      uint32_t value = 0, minimum = 0;
      if ((b & 0xE0) == 0xC0) {
        extra = 1, value = b & 0x1F, minimum = 0x80;
      } else if ((b & 0xF0) == 0xE0) {
        extra = 2, value = b & 0x0F, minimum = 0x800;
      } else if ((b & 0xF8) == 0xF0) {
        extra = 3, value = b & 0x07, minimum = 0x10000;
      }
      bool good = extra > 0;
      for (size_t k = 1; good && k <= extra; ++k) {
        if (i + k >= text.size()) {
          good = false;
          break;
        }
        const auto c = static_cast<uint8_t>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
          good = false;
          break;
        }
        value = (value << 6) | (c & 0x3F);
      }
      // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below 0x80. Surrogate values
      // and values past 0x10FFFF are refused too.
      if (good && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        code = value;
        length = extra + 1;
      }
    }
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    // A high surrogate counts only with a low one right behind it. The extra step of i then skips
    // that second unit; a lone half falls to the next branch.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace multiplayer
