/*
 * Reads and writes blank-separated text tokens through one struct. An opening call fills the byte
 * buffer and loads the first character into ch; soubor_read_token then works from ch, calling
 * soubor_next_char to drop comments and turn tabs and line ends into blanks, and the typed readers
 * convert what it returns. For output, soubor_create or soubor_create_host must come first, since
 * WriteRaw throws without an open file. The typed writers go through soubor_write_token, which
 * picks the quoting, and soubor_close reports write failures. A few helpers at the end write
 * binary fields to a platform file instead.
 */
#include "foundation/text/tokenizer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "platform/host_paths.h"

namespace foundation {

namespace {

constexpr unsigned char kQuote = '"';

unsigned char ReadRaw(tsoubor& f) {
  if (f.pos >= f.data.size()) return 0;
  return static_cast<unsigned char>(f.data[f.pos++]);
}

void WriteRaw(tsoubor& f, std::string_view text) {
  if (!f.out) throw EInOutError("File not open for writing: " + platform::ShownPath(f.name));
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f.out) != text.size()) {
    throw EInOutError("Cannot write to file " + platform::ShownPath(f.name));
  }
}

// With n = -1 the result is eight F digits and not sixteen; zero with no width gives an empty
// text, which soubor_write_token puts out as a pair of quotes.
std::string HexDigits(int64_t n, int width) {
  // Negative values are written as their 32-bit two's complement.
  const uint64_t v = n < 0 ? static_cast<uint32_t>(n) : static_cast<uint64_t>(n);
  if (v == 0 && width <= 0) return std::string();
  return IntToHex(v, width);
}

}  // namespace

// A destructor must not throw, so a failed close goes unreported here; call soubor_close to learn
// of it.
tsoubor::~tsoubor() {
  if (out) std::fclose(out);
}

void soubor_open(tsoubor& f, std::string_view name) {
  if (!DataFileExists(name, false)) {
    soubor_open_missing(f, name);
    return;
  }
  TextFile file;
  DataAssignText(file, name);
  file.Reset();
  std::string bytes = file.ReadToEnd();
  file.Close();
  soubor_open_text(f, std::move(bytes), name);
}

void soubor_open_face(tsoubor& f, std::string_view name) {
  TextFile file;
  FaceAssignText(file, name);
  ResetNamed(file, name);
  std::string bytes = file.ReadToEnd();
  file.Close();
  soubor_open_text(f, std::move(bytes), name);
}

void soubor_open_text(tsoubor& f, std::string text, std::string_view name) {
  f.data = std::move(text);
  f.pos = 0;
  f.name = std::string(name);
  f.line = 1;
  f.missing = false;
  f.indent.clear();
  f.lineStart = true;
  // Reading works one character ahead, so ch must hold the first character before a token is asked
  // for.
  soubor_next_char(f, true);
}

void soubor_open_missing(tsoubor& f, std::string_view name) {
  soubor_open_text(f, std::string(), name);
  // Set after soubor_open_text, which clears it.
  f.missing = true;
}

// A line ends at a carriage return, or at a line feed that follows none (files
// with Unix line ends count their lines too).
static void CountLineEnd(tsoubor& f, unsigned char c) {
  // pos is already behind c, so the byte before c sits at pos - 2. In CR LF the CR counts and the
  // LF does not, which makes one line.
  if (c == '\r' || (c == '\n' && (f.pos < 2 || f.data[f.pos - 2] != '\r'))) ++f.line;
}

void soubor_next_char(tsoubor& f, bool recogniseComments) {
  unsigned char c = ReadRaw(f);
  if (recogniseComments && c == '{') {
    // Line ends inside a comment still count. A comment leaves no blank behind, so a{x}b reads as
    // ab, and an unclosed one runs to the end and gives 0.
    do {
      c = ReadRaw(f);
      CountLineEnd(f, c);
    } while (c != 0 && c != '}');
    if (c == '}') c = ReadRaw(f);
  }
  CountLineEnd(f, c);
  if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  f.ch = c;
}

std::string soubor_read_token(tsoubor& f) {
  while (f.ch == ' ') soubor_next_char(f, true);
  // Returns without moving on, so ch stays 0 and further calls give the same token.
  if (f.ch == 0) return std::string(1, '\0');
  std::string token;
  // Only a quote that opens the token matters: 12="a b" reads as 12="a and then b".
  if (f.ch != kQuote) {
    token.push_back(static_cast<char>(f.ch));
    for (;;) {
      soubor_next_char(f, true);
      if (f.ch == 0 || f.ch == ' ') break;
      token.push_back(static_cast<char>(f.ch));
    }
    return token;
  }
  // Comments are off between the quotes, so a brace there is plain text.
  soubor_next_char(f, false);
  while (f.ch != 0) {
    if (f.ch == kQuote) {
      // The ampersand was stored one step earlier and is now overwritten, so a&"b between quotes
      // gives a"b.
      if (!token.empty() && token.back() == '&') {
        token.back() = '"';
      } else {
        break;
      }
    } else {
      token.push_back(static_cast<char>(f.ch));
    }
    soubor_next_char(f, false);
  }
  // Steps over the closing quote, or the next call would take it for an opening one.
  soubor_next_char(f, false);
  return token;
}

int32_t soubor_read_int(tsoubor& f) { return StrToInt(soubor_read_token(f)); }

double soubor_read_float(tsoubor& f) { return soubor_float_value(soubor_read_token(f)); }

double soubor_float_value(std::string token) {
  for (char& c : token) {
    if (c == ',') c = '.';
  }
  return StrToFloatDot(token);
}

uint32_t soubor_read_hex(tsoubor& f) { return soubor_hex_value(soubor_read_token(f)); }

uint32_t soubor_hex_value(std::string_view token) {
  uint32_t value = 0;
  for (char c : token) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else continue;
    // 1F gives 1 * 16 + 15 = 31. Beyond eight digits the unsigned product wraps and keeps the last
    // eight.
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

void soubor_create(tsoubor& f, std::string_view name) {
  std::string path;
  DataFullPath(name, path);
  if (!IsAbsolutePath(path)) path = DataChain.gameFolder + NormaliseDataName(path, "soubor_create");
  soubor_create_host(f, path);
}

void soubor_create_host(tsoubor& f, std::string_view enginePath) {
  if (f.out) {
    std::fclose(f.out);
    f.out = nullptr;
  }
  const std::string host = platform::ResolveEnginePath(enginePath);
  if (host.empty()) throw EInOutError("Cannot create file " + platform::ShownPath(enginePath));
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(host).parent_path();
  // An error lands in ec and is not looked at: if the folder is still missing, fopen below fails
  // and the exception comes from there.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  f.out = std::fopen(host.c_str(), "wb");
  if (!f.out) {
    throw EInOutError("Cannot create file " + platform::ShownPath(enginePath) + ": " + std::strerror(errno));
  }
  f.name = std::string(enginePath);
  f.indent.clear();
  f.lineStart = true;
}

void soubor_write_token(tsoubor& f, std::string_view text) {
  // Without quotes an empty text would leave nothing for the reader to find.
  bool quoted = text.empty();
  std::string body;
  body.reserve(text.size());
  for (char c : text) {
    // Blanks, comment braces and quote characters would change how the token reads
    // back, so such a token is written quoted.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '{') quoted = true;
    if (c == '"') {
      quoted = true;
      body += "&\"";
    } else {
      body.push_back(c);
    }
  }
  // The reader takes an ampersand before the closing quote for an escaped quote
  // and would run on into the following tokens; the format has no other way to
  // end a quoted token after an ampersand, so a blank goes between them. A token
  // quoted only for a quote character inside it reads back whole when written
  // bare (a bare token runs to the next blank), so one that ends with an
  // ampersand is written bare instead of gaining the blank.
  if (quoted && !body.empty() && body.back() == '&') {
    // x"& can go bare, while "x& cannot, as a leading quote would open a quoted token.
    const bool needs_quotes = text.front() == '"' || text.find_first_of(" \t\n\r{") != std::string_view::npos;
    if (needs_quotes) {
      body.push_back(' ');
    } else {
      quoted = false;
      body = text;
    }
  }
  if (quoted) body = "\"" + body + "\"";
  if (f.lineStart) {
    WriteRaw(f, f.indent);
    f.lineStart = false;
  } else {
    WriteRaw(f, " ");
  }
  WriteRaw(f, body);
  if (f.out) std::fflush(f.out);
}

void soubor_write_int(tsoubor& f, int64_t n) { soubor_write_token(f, IntToStr(n)); }

void soubor_write_float(tsoubor& f, double x) { soubor_write_token(f, FloatToStrDot(x)); }

void soubor_write_hex(tsoubor& f, int64_t n, int width) { soubor_write_token(f, HexDigits(n, width)); }

void soubor_write_hex_count(tsoubor& f, int64_t n, int count) {
  soubor_write_token(f, HexDigits(n, count));
}

void soubor_writeln(tsoubor& f) {
  WriteRaw(f, "\r\n");
  f.lineStart = true;
}

void soubor_write_line(tsoubor& f, std::string_view text) {
  soubor_write_token(f, text);
  soubor_writeln(f);
}

void soubor_indent(tsoubor& f, int n) {
  if (n > 0) f.indent.append(static_cast<size_t>(n), ' ');
}

void soubor_unindent(tsoubor& f, int n) {
  // Taking 4 blanks from an indent of 2 leaves none.
  if (static_cast<int64_t>(f.indent.size()) <= n) f.indent.clear();
  else f.indent.resize(f.indent.size() - static_cast<size_t>(n));
}

void soubor_close(tsoubor& f) {
  if (f.out) {
    // Must be read before fclose ends the stream; it also holds a failure of the unchecked flush
    // in soubor_write_token.
    const bool failed = std::ferror(f.out) != 0;
    const bool closeFailed = std::fclose(f.out) != 0;
    // Cleared before the throw, so the destructor does not close the file again.
    f.out = nullptr;
    if (failed || closeFailed) throw EInOutError("Cannot write to file " + platform::ShownPath(f.name));
  }
  f.data.clear();
  f.pos = 0;
  f.ch = 0;
}

// --- Binary write helpers ----------------------------------------------------

void FileWriteChecked(platform::HostFile& file, const void* buffer, uint64_t count) {
  if (!file.Write(buffer, count)) throw EInOutError("Cannot write to file. Disk full ?");
}

void FileWriteStr(platform::HostFile& file, std::string_view text) {
  if (text.size() > 0xFFFF) {
    throw ERangeError("FileWriteStr: a text of " + IntToStr(static_cast<int64_t>(text.size())) +
                      " bytes does not fit its 16-bit length");
  }
  // The length goes first and takes 2 bytes, so a text of 3 bytes fills 5.
  FileWriteWord(file, static_cast<uint16_t>(text.size()));
  FileWriteChecked(file, text.data(), text.size());
}

void FileWriteWord(platform::HostFile& file, uint16_t value) {
  uint8_t bytes[2];
  StoreU16(bytes, value);
  FileWriteChecked(file, bytes, 2);
}

}  // namespace foundation
