/*
 * Round-trips UTF-16 texts through the wide token reader: unisoubor_file_bytes makes the file
 * image, unisoubor_load_bytes takes it back, and the read calls pull tokens from it. The token
 * table goes through the Tokens helper, while loading limits and the integer and boolean readers
 * are checked on one reader that is loaded again for each input.
 */
#include "foundation/text/uni_text_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"

using namespace foundation;

namespace {

std::vector<std::u16string> Tokens(std::u16string_view text) {
  TUniSoubor f;
  const auto bytes = unisoubor_file_bytes(text);
  unisoubor_load_bytes(f, bytes);
  std::vector<std::u16string> out;
  std::u16string s;
  for (;;) {
    unisoubor_read_token(f, s);
    // An empty string is a real token here, from a pair of quotes, so the loop stops on the code 0
    // token and not on emptiness.
    if (unisoubor_is_eof_token(s)) break;
    out.push_back(s);
  }
  return out;
}

using Lines16 = std::vector<std::u16string>;

TEST(UniTextFile, FileBytesAreTheMarkAndLittleEndianUnits) {
  EXPECT_EQ(unisoubor_file_bytes(u"A\u00e9\u20ac"), (std::vector<uint8_t>{0xFF, 0xFE, 0x41, 0, 0xE9, 0, 0xAC, 0x20}));
  EXPECT_EQ(unisoubor_file_bytes(u""), (std::vector<uint8_t>{0xFF, 0xFE}));
}

}  // namespace

TEST(UniTextFile, TokenCases) {
  struct Case { std::u16string text; Lines16 tokens; } cases[] = {
      {u"12=Hello world", {u"12=Hello", u"world"}},
      {u"12=\"Hello  world\" x", {u"12=Hello  world", u"x"}},
      {u"a{comment}b c", {u"ab", u"c"}},
      {u"\"open\r\nnext", {u"open", u"next"}},
      {u"\"\" z", {u"", u"z"}},
      {u"\u010Cesky \u00FAkol", {u"\u010Cesky", u"\u00FAkol"}},
      {u"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens);
}

TEST(UniTextFile, LoadingAndConversions) {
  TUniSoubor f;
  const uint8_t one[] = {0xFF};
  unisoubor_load_bytes(f, one);
  EXPECT_EQ(f.length, 0);
  // An odd trailing byte is ignored.
  const uint8_t odd[] = {0xFF, 0xFE, '7', 0, '3'};
  unisoubor_load_bytes(f, odd);
  // Five bytes less the two of the mark leave three, which make one whole character.
  EXPECT_EQ(f.length, 1);
  EXPECT_EQ(unisoubor_read_int(f), 7);

  const auto bytes = unisoubor_file_bytes(u"TRUE FALSE True");
  unisoubor_load_bytes(f, bytes);
  EXPECT_TRUE(unisoubor_read_bool(f));
  EXPECT_FALSE(unisoubor_read_bool(f));
  try {
    unisoubor_read_bool(f);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Expected 'TRUE' or 'FALSE', but 'True' found.");
  }
}
