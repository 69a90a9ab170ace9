// The keyword text tokenizer (tsoubor) and its writer.
//
// Nearly every text data format is a stream of blank-separated tokens: plain
// words, "quoted texts" (with &" standing for a quote character) and {comments}.
// The reader holds the file's bytes and pulls one token at a time; at the end it
// returns the one-character token of code 0 at every call. The writer emits tokens
// with quoting, indentation and line ends, flushing after every token.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace foundation {

struct tsoubor {
  // Reading: the file's bytes and the position of the next unread byte.
  std::string data;
  size_t pos = 0;
  // Writing: the open output file.
  std::FILE* out = nullptr;
  std::string name;

  unsigned char ch = 0;  // the current character; 0 at end of file
  std::string indent;    // written before the first token of each output line
  bool lineStart = true;
  int32_t line = 1;      // 1 after opening; one more per carriage return read
  bool missing = false;  // the file did not exist when opened for reading

  tsoubor() = default;
  tsoubor(const tsoubor&) = delete;
  tsoubor& operator=(const tsoubor&) = delete;
  ~tsoubor();
};

// The token returned at the end of the file: one character of code 0.
inline bool soubor_is_eof_token(std::string_view token) { return token.size() == 1 && token[0] == 0; }

// Opens a reader over text already in memory (the name is used in errors).
void soubor_open_text(tsoubor& f, std::string text, std::string_view name);
// Opens an empty reader: missing is set and every token is the end-of-file token.
void soubor_open_missing(tsoubor& f, std::string_view name);

void soubor_next_char(tsoubor& f, bool recogniseComments);
std::string soubor_read_token(tsoubor& f);
// The next token as a decimal integer; EConvertError when it is none.
int32_t soubor_read_int(tsoubor& f);
// The next token with every "," read as "."; EConvertError when it is no number.
double soubor_read_float(tsoubor& f);
// The next token read as hexadecimal; characters other than hex digits are skipped.
uint32_t soubor_read_hex(tsoubor& f);

// Creates or truncates the host file (an engine path) for writing; its folder
// is created when missing. Throws EInOutError when the file cannot be created.
void soubor_create_host(tsoubor& f, std::string_view enginePath);
void soubor_write_token(tsoubor& f, std::string_view text);
void soubor_write_int(tsoubor& f, int64_t n);
// The number with "." as decimal separator; whole numbers get ".0".
void soubor_write_float(tsoubor& f, double x);
void soubor_write_hex(tsoubor& f, int64_t n, int width);
void soubor_write_hex_count(tsoubor& f, int64_t n, int count);
void soubor_writeln(tsoubor& f);
void soubor_write_line(tsoubor& f, std::string_view text);
void soubor_indent(tsoubor& f, int n);
void soubor_unindent(tsoubor& f, int n);
// Closes the file; a failed write or close throws EInOutError.
void soubor_close(tsoubor& f);

}  // namespace foundation
