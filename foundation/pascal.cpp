/*
 * Gives C++ strings and numbers Pascal behaviour: 1-based positions, clamped ranges, ASCII-only
 * case, and conversions that ignore the locale. The narrow and wide overloads of Copy, Delete and
 * Pos share one template each, which turns the 1-based index into an offset after checking it. The
 * integer readers all go through ParseInteger, which is given the range of the wanted type; the
 * Try forms report failure, while StrToInt and StrToInt64 throw. Nothing here keeps state between
 * calls.
 */
#include "foundation/pascal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/errors.h"

namespace foundation {

namespace {

// An index below 1 moves to 1 without shortening count, so Copy("abcdef", -2, 3) gives "abc", not
// an empty text.
template <typename Str, typename View>
Str CopyImpl(View s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  const int64_t len = static_cast<int64_t>(s.size());
  if (index > len || count < 1) return Str();
  // index is at most len here, so at least one character remains. Comparing with the remainder
  // avoids computing index + count, which could overflow when a caller passes a huge count to mean
  // "the rest".
  count = std::min(count, len - index + 1);
  return Str(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

// Unlike CopyImpl, an index below 1 removes nothing. Deleting 10 characters from index 5 of
// "abcdef" cuts count to 2 and leaves "abcd".
template <typename Str>
void DeleteImpl(Str& s, int64_t index, int64_t count) {
  const int64_t len = static_cast<int64_t>(s.size());
  if (index < 1 || index > len || count < 1) return;
  count = std::min(count, len - index + 1);
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

template <typename View>
int PosImpl(View sub, View s) {
  // find reports an empty text at offset 0, which would come out as position 1 instead of
  // "absent".
  if (sub.empty()) return 0;
  const size_t at = s.find(sub);
  return at == View::npos ? 0 : static_cast<int>(at) + 1;
}

// The unsigned type matters: as a signed char, bytes from 0x80 up would be negative and count as
// blanks.
inline bool IsTrimmed(unsigned char c) { return c <= 32; }

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Windows-1252 characters for the bytes 0x80..0x9F (0 where the code page has none;
// those bytes map to the C1 control of the same number).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Reads spaces, one sign, a base prefix and then digits up to the very end; a tab or a trailing
// blank makes it fail. out is written only on success.
bool ParseInteger(std::string_view s, int64_t min, int64_t max, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses texts without a digit: empty, only a sign, or only a prefix such as "$".
  if (i >= s.size()) return false;
  // Accumulate as a negative number so that the minimum value fits.
  const __int128 limit = negative ? -static_cast<__int128>(min) : static_cast<__int128>(max);
  // value holds the magnitude as a positive number, and the sign is applied at the end. With a
  // minus sign the 32-bit limit is 2147483648, one more than max, so the lowest value can be read.
  __int128 value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * base + digit;
    // Hexadecimal texts may give the full unsigned range (as "$FFFFFFFF" = -1).
    const __int128 hexLimit = static_cast<__int128>(max) * 2 + 1;
    // Testing after every digit keeps value small enough for 128 bits, however long the text is.
    if (value > (base == 16 && !negative ? hexLimit : limit)) return false;
  }
  // Wraps the upper half of the unsigned range to negative numbers: "$80000000" is 2147483648,
  // less 4294967296 gives -2147483648. Texts with a minus sign don't get this range, so
  // "-$FFFFFFFF" is refused for 32 bits.
  if (base == 16 && !negative && value > max) value -= (static_cast<__int128>(max) + 1) * 2;
  out = static_cast<int64_t>(negative ? -value : value);
  return true;
}

[[noreturn]] void ThrowNotInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

}  // namespace

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  return CopyImpl<std::string>(s, index, count);
}
std::u16string Copy(std::u16string_view s, int64_t index, int64_t count) {
  return CopyImpl<std::u16string>(s, index, count);
}
void Delete(std::string& s, int64_t index, int64_t count) { DeleteImpl(s, index, count); }
void Delete(std::u16string& s, int64_t index, int64_t count) { DeleteImpl(s, index, count); }

void Insert(std::string_view source, std::string& s, int64_t index) {
  // An index past the end appends: 9 for "ab" becomes 3, which is offset 2. MarkDigits relies on
  // this clamp for short numbers.
  index = std::clamp<int64_t>(index, 1, static_cast<int64_t>(s.size()) + 1);
  s.insert(static_cast<size_t>(index - 1), source);
}

int Pos(std::string_view sub, std::string_view s) { return PosImpl(sub, s); }
int Pos(std::u16string_view sub, std::u16string_view s) { return PosImpl(sub, s); }

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

char UpCase(char c) { return AsciiUpper(c); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

// Compares byte by byte in upper case, so '_' (95) sorts after all letters (65 to 90). The bytes
// are compared unsigned, which puts those above 127 last; when one text begins the other, the
// shorter comes first.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const unsigned char cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string StringOfChar(char c, int64_t count) {
  // A negative count cast to size_t would ask for an enormous string.
  return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

// Yields exactly one UTF-16 unit per byte. Byte 0x80 becomes 0x20AC through the table, while 0x81
// has a 0 entry there and stays 0x81.
std::u16string AnsiToWide(std::string_view s) {
  std::u16string r;
  r.reserve(s.size());
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0) r.push_back(kCp1252High[c - 0x80]);
    else r.push_back(c);
  }
  return r;
}

std::string WideToAnsi(std::u16string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char16_t w : s) {
    // '?' stands unless a branch below finds a byte. The control U+0080 also ends as '?', since
    // byte 0x80 already means U+20AC, whereas U+0081 maps to itself.
    char out = '?';
    if (w < 0x80 || (w >= 0xA0 && w < 0x100)) {
      out = static_cast<char>(w);
    } else if (w < 0xA0) {
      // The five bytes the code page leaves undefined map to themselves.
      if (kCp1252High[w - 0x80] == 0) out = static_cast<char>(w);
    } else {
      for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == w) {
          out = static_cast<char>(0x80 + i);
          break;
        }
      }
    }
    r.push_back(out);
  }
  return r;
}

// Takes the payload bits and the number of following bytes from the lead byte, then adds six bits
// per following byte. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
std::u16string Utf8ToWide(std::string_view s) {
  std::u16string r;
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { r.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Skips only the lead byte, so a valid character after a broken sequence survives: E2 82 41
    // becomes two U+FFFD and then 'A'.
    if (!ok) { r.push_back(0xFFFD); ++i; continue; }
    i += extra + 1;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Splits the 20 bits left after the subtraction into two surrogates: U+1F600 leaves 0xF600,
      // giving D83D and DE00.
      cp -= 0x10000;
      r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
      r.push_back(0xFFFD);
    } else {
      r.push_back(static_cast<char16_t>(cp));
    }
  }
  return r;
}

std::string WideToUtf8(std::u16string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Reverses the split in Utf8ToWide: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra ++i uses up the low half, which would otherwise be read again as a lone surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      r.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      r.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      r.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      r.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      r.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      r.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return r;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(uint64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  // Runs at least once, so 0 gives "0". A negative 32-bit argument is widened to 64 bits first and
  // comes out with 16 digits.
  do {
    r.insert(r.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

bool TryStrToInt(std::string_view s, int32_t& value) {
  int64_t v;
  if (!ParseInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
  return ParseInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                      value);
}

int32_t StrToInt(std::string_view s) {
  int32_t v;
  if (!TryStrToInt(s, v)) ThrowNotInteger(s);
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) ThrowNotInteger(s);
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t fallback) {
  int32_t v;
  return TryStrToInt(s, v) ? v : fallback;
}

int64_t Round(double value) {
  const double r = std::nearbyint(value);  // default rounding mode: halves to even
  // Written as a negated range test because comparisons with NaN are false, so NaN throws as well.
  // The upper bound is excluded: 2^63 is a valid double but one too many for int64_t.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw ERangeError();
  return static_cast<int64_t>(r);
}

int64_t Trunc(double value) {
  // Cuts toward zero, so -1.7 gives -1.
  const double r = std::trunc(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw ERangeError();
  return static_cast<int64_t>(r);
}

}  // namespace foundation
