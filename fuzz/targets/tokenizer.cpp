// The keyword text tokenizer: every token of any text, read as words, numbers
// and hexadecimal, and the round trip: the tokens read are written again with
// the tokenizer's writer, read back and compared.
#include <stdio.h>

#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"
#include "fuzz/fuzz_target.h"

namespace {

// At most this many tokens are taken from one input.
constexpr size_t kMostTokens = 100000;

std::vector<std::string> Tokens(std::string text) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), "fuzz.txt");
  std::vector<std::string> tokens;
  for (std::string t; tokens.size() < kMostTokens && !foundation::soubor_is_eof_token(t = foundation::soubor_read_token(f));)
    tokens.push_back(t);
  return tokens;
}

void Run(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  {
    // The typed reads of the data formats, in turn, until the end.
    foundation::tsoubor f;
    foundation::soubor_open_text(f, text, "fuzz.txt");
    for (int i = 0; i < 1000 && f.ch != 0; ++i) {
      try {
        switch (i % 3) {
          case 0: foundation::soubor_read_int(f); break;
          case 1: foundation::soubor_read_float(f); break;
          default: foundation::soubor_read_hex(f); break;
        }
      } catch (const foundation::EConvertError&) {
      }
    }
  }
  const std::vector<std::string> tokens = Tokens(text);
  if (tokens.size() == kMostTokens) return;
  char* written = nullptr;
  size_t length = 0;
  {
    foundation::tsoubor f;
    f.out = open_memstream(&written, &length);
    if (!f.out) std::abort();
    for (size_t i = 0; i < tokens.size(); ++i) {
      foundation::soubor_write_token(f, tokens[i]);
      if (i % 7 == 6) foundation::soubor_writeln(f);
    }
    foundation::soubor_close(f);
  }
  const std::string again(written, length);
  free(written);
  // Each token reads back as it was; a quoted one that ended with "&" has a blank
  // added before its closing quote (the writer's one change).
  const std::vector<std::string> back = Tokens(again);
  bool same = back.size() == tokens.size();
  for (size_t i = 0; same && i < tokens.size(); ++i)
    same = back[i] == tokens[i] || (!tokens[i].empty() && tokens[i].back() == '&' && back[i] == tokens[i] + " ");
  if (!same) {
    std::fprintf(stderr, "tokenizer: the tokens written again read back differently\n");
    std::abort();
  }
}

fuzz::Bytes Text(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

std::vector<fuzz::Seed> Seeds() {
  return {
      {"world.txt", Text("WORLD \"Test\" {a comment} END_OF_WORLD\r\n")},
      {"numbers.txt", Text("42 -7 $FF 0x1A 2,5 1.0e3 \"12\" x\r\n")},
      {"quotes.txt", Text("\"quote&\"inside\" \"{brace\" x&y \"\" \"two words\"\r\n{unclosed")},
      {"lines.txt", Text("SECTION\r\n  A B C\r\n\r\n\tD\x01\xFF E\n")},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(tokenizer, &Run, &Seeds);
