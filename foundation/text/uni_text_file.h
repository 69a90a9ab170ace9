// TUniSoubor: a whole UTF-16 little-endian text file held in memory and read
// token by token (the language text files). Tokens are separated by blanks;
// "quoted" parts keep their blanks and end at the closing quote or the line end
// (wide files have no escape for the quote character); {comments} are dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A UTF-16 text file read token by token.
struct TUniSoubor {
  std::u16string text;   // the file without its first two bytes
  int32_t length = 0;    // characters in text
  int32_t position = 0;  // 0-based index of the next character
};

// Takes the file's bytes: the first two (the byte-order mark) are dropped
// unchecked, the rest read as UTF-16LE ((size - 2) div 2 characters). Fewer
// than 2 bytes give an empty text.
void unisoubor_load_bytes(TUniSoubor& f, std::span<const uint8_t> bytes);
// The bytes of a file that unisoubor_load_bytes reads back as text: the
// byte-order mark, then the text in UTF-16 little-endian (the writers' side).
std::vector<uint8_t> unisoubor_file_bytes(std::u16string_view text);
// Loads the whole file from the game archive (gamePak) when fromGamePak is set,
// else through the data access chain. A missing file gives an empty text.
void unisoubor_load(TUniSoubor& f, std::string_view name, bool fromGamePak);
void unisoubor_clear(TUniSoubor& f);  // Empties the reader.
// The next token; at the end the one-character token of code 0.
void unisoubor_read_token(TUniSoubor& f, std::u16string& s);
// The next token as a decimal integer; EConvertError when it is none.
int32_t unisoubor_read_int(TUniSoubor& f);
// The next token must be "TRUE" or "FALSE" (exact case).
bool unisoubor_read_bool(TUniSoubor& f);

inline bool unisoubor_is_eof_token(std::u16string_view s) { return s.size() == 1 && s[0] == 0; }

}  // namespace foundation
