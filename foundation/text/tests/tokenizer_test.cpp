#include "foundation/text/tokenizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/errors.h"
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"

using namespace foundation;

namespace {

std::vector<std::string> Tokens(const std::string& text, int32_t* lines = nullptr) {
  tsoubor f;
  soubor_open_text(f, text, "test.txt");
  std::vector<std::string> out;
  for (;;) {
    std::string t = soubor_read_token(f);
    if (soubor_is_eof_token(t)) break;
    out.push_back(t);
  }
  if (lines) *lines = f.line;
  return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(Tokenizer, GrammarCases) {
  struct Case { const char* text; V tokens; } cases[] = {
      {"a {x} b", {"a", "b"}},
      {"ab{x}cd", {"abcd"}},
      // After a comment the next character is not checked for another comment.
      {"{x}{y} z", {"{y}", "z"}},
      {"\"say &\"hi&\"\" x", {"say \"hi\"", "x"}},
      {"\"a\r\nb\"", {"a  b"}},
      {"\"\" x", {"", "x"}},
      {"{comment}\r\nWORD 12", {"WORD", "12"}},
      {"\tA\tB\n", {"A", "B"}},
      // Braces inside a quoted token are plain characters.
      {"\"{not a comment}\"", {"{not a comment}"}},
      {"", {}},
      {"{unterminated", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(Tokenizer, LineCounterAndEndOfFile) {
  int32_t lines = 0;
  EXPECT_EQ(Tokens("\r\nfirst\r\nsecond", &lines), (V{"first", "second"}));
  EXPECT_EQ(lines, 3);
  // Unix line ends and lone carriage returns count as well; CR LF counts once.
  EXPECT_EQ(Tokens("a\nb\n{c\nd}\re\r\n", &lines), (V{"a", "b", "e"}));
  EXPECT_EQ(lines, 6);

  tsoubor f;
  soubor_open_text(f, "only", "t");
  EXPECT_EQ(soubor_read_token(f), "only");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(soubor_is_eof_token(soubor_read_token(f)));

  tsoubor m;
  soubor_open_missing(m, "none.txt");
  EXPECT_TRUE(m.missing);
  EXPECT_TRUE(soubor_is_eof_token(soubor_read_token(m)));
}

TEST(Tokenizer, Numbers) {
  tsoubor f;
  soubor_open_text(f, "1,5 -2.25 42 -7 ff $1A x12 notanumber", "n.txt");
  EXPECT_DOUBLE_EQ(soubor_read_float(f), 1.5);
  EXPECT_DOUBLE_EQ(soubor_read_float(f), -2.25);
  EXPECT_EQ(soubor_read_int(f), 42);
  EXPECT_EQ(soubor_read_int(f), -7);
  EXPECT_EQ(soubor_read_hex(f), 0xFFu);
  EXPECT_EQ(soubor_read_hex(f), 0x1Au);  // '$' is skipped
  EXPECT_EQ(soubor_read_hex(f), 0x12u);  // 'x' is skipped
  EXPECT_THROW(soubor_read_int(f), EConvertError);
}

TEST(Tokenizer, WriterRoundTrip) {
  test_support::TempFolder dir("tokenizer");
  const std::string name = dir.Engine("sub\\out.txt");  // folder made on demand
  const V tokens = {"PLAIN", "", "two words", "quote\"inside", "{brace", "x&y", "Rock & Roll &", "quote\"&", "last"};
  {
    tsoubor f;
    soubor_create_host(f, name);
    soubor_write_token(f, "SECTION");
    soubor_writeln(f);
    soubor_indent(f, 2);
    for (const auto& t : tokens) soubor_write_token(f, t);
    soubor_writeln(f);
    soubor_unindent(f, 5);
    soubor_write_float(f, 2);
    soubor_write_float(f, 0.5);
    soubor_write_hex(f, 255, 4);
    soubor_write_hex(f, 0, 0);
    soubor_write_line(f, "END");
    soubor_close(f);
  }
  const std::string written = dir.ReadText("sub/out.txt");
  EXPECT_EQ(written,
            "SECTION\r\n  PLAIN \"\" \"two words\" \"quote&\"inside\" \"{brace\" x&y \"Rock & Roll & \" quote\"& last\r\n"
            "2.0 0.5 00FF \"\" END\r\n");
  // A quoted token that ends with "&" reads back with a blank before its closing
  // quote, and the tokens after it stay as they were; one quoted only for a quote
  // inside it is written bare and reads back whole.
  V expect = {"SECTION"};
  expect.insert(expect.end(), tokens.begin(), tokens.end());
  expect[7] = "Rock & Roll & ";
  expect.insert(expect.end(), {"2.0", "0.5", "00FF", "", "END"});
  EXPECT_EQ(Tokens(written), expect);
}

TEST(Tokenizer, CreateFailsClearly) {
  test_support::TempFolder dir("tokenizer");
  std::filesystem::create_directories(dir.Host("taken"));
  tsoubor f;
  EXPECT_THROW(soubor_create_host(f, dir.Engine("taken")), EInOutError);
  EXPECT_THROW(soubor_write_token(f, "x"), EInOutError);
}
