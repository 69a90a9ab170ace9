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

namespace platform {
class HostFile;
}

namespace foundation {

// A token reader or writer over a text file of the definitions.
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
  int32_t line = 1;      // 1 after opening; one more per line end read (CR, CR LF or LF)
  bool missing = false;  // the file did not exist when opened for reading

  tsoubor() = default;
  tsoubor(const tsoubor&) = delete;
  tsoubor& operator=(const tsoubor&) = delete;
  ~tsoubor();
};

// The token returned at the end of the file: one character of code 0.
inline bool soubor_is_eof_token(std::string_view token) { return token.size() == 1 && token[0] == 0; }

// Opens a file for token reading through the data access chain. A file the chain
// does not have gives an empty reader (missing set, every token the end of file).
void soubor_open(tsoubor& f, std::string_view name);
// The same over the face chain (the mod, then the face archive); a file that does
// not exist raises the text file's I/O error naming the file.
void soubor_open_face(tsoubor& f, std::string_view name);
// Opens a reader over text already in memory (the name is used in errors).
void soubor_open_text(tsoubor& f, std::string text, std::string_view name);
// Opens an empty reader: missing is set and every token is the end-of-file token.
void soubor_open_missing(tsoubor& f, std::string_view name);

// The next character into ch ("{...}" comments skipped when asked).
void soubor_next_char(tsoubor& f, bool recogniseComments);
std::string soubor_read_token(tsoubor& f);  // The next token: a word, or a quoted text without its quotes.
// The next token as a decimal integer; EConvertError when it is none.
int32_t soubor_read_int(tsoubor& f);
// The next token with every "," read as "."; EConvertError when it is no number.
double soubor_read_float(tsoubor& f);
// A token's value as a real (the reading rule of soubor_read_float).
double soubor_float_value(std::string token);
// The next token read as hexadecimal; characters other than hex digits are skipped.
uint32_t soubor_read_hex(tsoubor& f);
// A token's value as hexadecimal (the reading rule of soubor_read_hex).
uint32_t soubor_hex_value(std::string_view token);

// Creates or truncates a file for writing where the data chain would read it
// from (DataFullPath); a name no pak has is written under the program folder. Its
// folder is created when missing.
void soubor_create(tsoubor& f, std::string_view name);
// Creates or truncates the host file (an engine path) for writing; its folder
// is created when missing. Throws EInOutError when the file cannot be created.
void soubor_create_host(tsoubor& f, std::string_view enginePath);
// A token that must be quoted and ends with "&" gets a blank before its closing
// quote: it reads back with that blank instead of swallowing what follows it.
void soubor_write_token(tsoubor& f, std::string_view text);
void soubor_write_int(tsoubor& f, int64_t n);  // Writes a decimal integer token.
// The number with "." as decimal separator; whole numbers get ".0".
void soubor_write_float(tsoubor& f, double x);
void soubor_write_hex(tsoubor& f, int64_t n, int width);        // Writes n in hexadecimal with width digits.
void soubor_write_hex_count(tsoubor& f, int64_t n, int count);  // The same with count digits.
void soubor_writeln(tsoubor& f);                                // Ends the output line (CR LF).
void soubor_write_line(tsoubor& f, std::string_view text);      // Writes a token and ends the line.
void soubor_indent(tsoubor& f, int n);                          // Indents the following lines n blanks more.
void soubor_unindent(tsoubor& f, int n);                        // Indents them n blanks less.
// Closes the file; a failed write or close throws EInOutError.
void soubor_close(tsoubor& f);

// --- Binary write helpers of the binary formats' writers ---

// Writes count bytes; fewer raise EInOutError "Cannot write to file. Disk full ?".
void FileWriteChecked(platform::HostFile& file, const void* buffer, uint64_t count);
// A 16-bit length and then the text's bytes. A text longer than 65535 bytes,
// whose length the field cannot hold, raises ERangeError and writes nothing.
void FileWriteStr(platform::HostFile& file, std::string_view text);
// 16 bits, little-endian.
void FileWriteWord(platform::HostFile& file, uint16_t value);

}  // namespace foundation
