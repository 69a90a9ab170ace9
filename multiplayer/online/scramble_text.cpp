/*
 * Shifts the printable characters of a text by a key of decimal digits; one loop serves both
 * directions.
 */
#include "multiplayer/online/scramble_text.h"

namespace multiplayer {

std::string ScrambleText(std::string_view text, int64_t number, TScrambleDirection direction) {
  const uint32_t hash = static_cast<uint32_t>(number) * 2654435761u;
  const std::string key = std::to_string(hash);
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 32 || c > 126) continue;
    const int shift = (key[i % key.size()] - '0') + 1 + static_cast<int>(i % 7);
    // The shift is 1 to 16, so the backward step can go below zero; 95 * 2 keeps the remainder
    // non-negative.
    const int moved = direction == TScrambleDirection::kScramble ? (c - 32 + shift) % 95 : (c - 32 - shift + 95 * 2) % 95;
    out[i] = static_cast<char>(32 + moved);
  }
  return out;
}

}  // namespace multiplayer
