/*
 * Holds a UTF-16 file as decoded characters and hands out its tokens from a moving position.
 * unisoubor_load fetches the bytes and passes them to unisoubor_load_bytes, which resets the
 * position; unisoubor_read_token then advances it. The integer and boolean readers convert one
 * token each, so a token that fails to convert is already used up.
 */
#include "foundation/text/uni_text_file.h"

#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"

namespace foundation {

void unisoubor_clear(TUniSoubor& f) {
  f.text.clear();
  f.length = 0;
  f.position = 0;
}

void unisoubor_load_bytes(TUniSoubor& f, std::span<const uint8_t> bytes) {
  unisoubor_clear(f);
  if (bytes.size() < 2) return;
  const size_t count = (bytes.size() - 2) / 2;
  f.text.resize(count);
  ByteReader r(bytes, "unicode text");
  r.Skip(2);  // the byte order mark
  for (char16_t& c : f.text) c = static_cast<char16_t>(r.U16());
  f.length = static_cast<int32_t>(count);
}

std::vector<uint8_t> unisoubor_file_bytes(std::u16string_view text) {
  std::vector<uint8_t> out{0xFF, 0xFE};
  for (const char16_t c : text) AppendU16(out, c);
  return out;
}

void unisoubor_load(TUniSoubor& f, std::string_view name, bool fromGamePak) {
  int64_t size = 0;
  PakBuffer data;
  if (fromGamePak) {
    if (DataChain.gamePak) data = DataChain.gamePak->ReadFile(name, size);
  } else {
    data = DataReadFile(name, size);
  }
  // A null buffer becomes an empty span, so the reader is still cleared and no earlier text stays
  // behind.
  unisoubor_load_bytes(f, data ? std::span<const uint8_t>(*data) : std::span<const uint8_t>());
}

void unisoubor_read_token(TUniSoubor& f, std::u16string& s) {
  enum class State { Between, Quoted, Comment } state = State::Between;
  s.clear();
  while (f.position < f.length) {
    // Moves on before looking, so the blank or quote that ends a token is used up with it.
    const char16_t c = f.text[static_cast<size_t>(f.position++)];
    switch (state) {
      case State::Between:
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
          if (!s.empty()) return;
        } else if (c == u'"') {
          // What was gathered so far is kept: 12="a b" gives the one token 12=a b.
          state = State::Quoted;
        } else if (c == u'{') {
          state = State::Comment;
        } else {
          s.push_back(c);
        }
        break;
      case State::Quoted:
        // The closing quote or the line end ends the token, so an empty pair of
        // quotes gives an empty token.
        if (c == u'"' || c == u'\n' || c == u'\r') {
          return;
        } else {
          s.push_back(c);
        }
        break;
      case State::Comment:
        if (c == u'}') state = State::Between;
        break;
    }
  }
  // Reached at the end of the text: a word or unclosed quote still gathered is returned as it is,
  // and only when nothing was gathered does the end token go out.
  if (s.empty()) s.assign(1, u'\0');
}

int32_t unisoubor_read_int(TUniSoubor& f) {
  std::u16string s;
  unisoubor_read_token(f, s);
  return StrToInt(WideToAnsi(s));
}

bool unisoubor_read_bool(TUniSoubor& f) {
  std::u16string s;
  unisoubor_read_token(f, s);
  if (s == u"TRUE") return true;
  if (s == u"FALSE") return false;
  throw EConvertError("Expected 'TRUE' or 'FALSE', but '" + WideToUtf8(s) + "' found.");
}

}  // namespace foundation
