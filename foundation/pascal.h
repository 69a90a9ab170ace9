// Pascal string and number semantics used throughout the engine.
//
// Texts are std::string holding raw 8-bit bytes; wide texts are UTF-16
// std::u16string. Positions are 1-based as in Pascal, and Copy/Delete clamp
// instead of failing. Case conversion is ASCII only (the engine's identifiers and
// keywords are ASCII; other bytes pass unchanged). Number conversion never looks
// at the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// --- Texts -----------------------------------------------------------------

// The count characters from the 1-based index; an index below 1 counts from 1,
// past the end gives an empty text; a count below 1 gives an empty text.
std::string Copy(std::string_view s, int64_t index, int64_t count);
std::u16string Copy(std::u16string_view s, int64_t index, int64_t count);

// Removes count characters from the 1-based index; out-of-range parts are ignored.
void Delete(std::string& s, int64_t index, int64_t count);
void Delete(std::u16string& s, int64_t index, int64_t count);

// Inserts source into s before the 1-based index (clamped to 1..length+1).
void Insert(std::string_view source, std::string& s, int64_t index);

// 1-based position of the first occurrence of sub in s, 0 when absent or sub empty.
int Pos(std::string_view sub, std::string_view s);
int Pos(std::u16string_view sub, std::u16string_view s);

// Trimming drops characters whose code is 32 or below (blanks and controls).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
char UpCase(char c);
// ASCII case-insensitive equality and ordering (<0, 0, >0).
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

std::string StringOfChar(char c, int64_t count);

// --- Wide texts ------------------------------------------------------------

// 8-bit to UTF-16 and back through the configured legacy code page (Windows-1252
// compatible: 0x80..0x9F map to their 1252 characters); characters without an
// 8-bit form become '?'.
std::u16string AnsiToWide(std::string_view s);
std::string WideToAnsi(std::u16string_view s);
// UTF-8 (host file names, terminal) conversions; invalid sequences become U+FFFD.
std::u16string Utf8ToWide(std::string_view s);
std::string WideToUtf8(std::u16string_view s);

// --- Integers --------------------------------------------------------------

// Logical shift right of a 32-bit value, as Pascal's shr on a signed integer.
inline int32_t Shr(int32_t value, int bits) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) >> (bits & 31));
}

std::string IntToStr(int64_t value);
// Upper-case hexadecimal, at least digits wide.
std::string IntToHex(uint64_t value, int digits);

// Converts a decimal or hexadecimal ("$1F", "0x1F") text with optional leading
// blanks and sign; anything else, or a value outside 32 bits, throws
// EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t fallback);
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);

// --- Reals -----------------------------------------------------------------

// Nearest integer, halves to even. Throws ERangeError for NaN or values outside
// 64 bits.
int64_t Round(double value);
// Drops the fraction. Same failure as Round.
int64_t Trunc(double value);

}  // namespace foundation
