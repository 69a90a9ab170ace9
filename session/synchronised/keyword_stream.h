// The keyword stream: the one writer and reader of every map, game state and
// saved game, as indented keyword text or as one of its two binary forms.
//
// A format's writer makes one sequence of calls (keyword, integer, string, ...)
// and the stream turns it into tokens on indented lines (text) or into fixed
// little-endian fields (binary); the reader mirrors the writer call for call,
// so the same code reads every form. The form is chosen before opening; a
// binary stream is of the ".bin2" kind when the file name ends in ".bin2"
// (4-byte string lengths) and of the ".bin" kind otherwise (1-byte lengths).
//
//   value      binary                                text
//   keyword    1 byte, its number 1..kKeywordCount     the word (read ignoring case)
//   end        1 byte 255, written at close           the end of the file
//   integer    i32                                    decimal
//   hex        i32                                    upper-case hex digits
//   real       f64                                    "." decimal, ".0" when whole
//   boolean    1 byte 1/0                             T / F (read: "T..."/"t..." true)
//   string     .bin u8 length, .bin2 i32 length       one token
//
// Digit strings pack rows of values 0..255 into one string: 0..9 -> "0".."9",
// 10..35 -> "A".."Z", 36..61 -> "a".."z", 62..255 -> "#" and the two halves
// of the byte as digits of the rows above. The buffer keeps 200 characters.
//
// Failure contract: the binary reader works on the whole file in memory through
// a bounded cursor; every field and string length is checked against the bytes
// left, and the end of the data is an error for every read (a keyword read at
// the physical end without the end byte too), so a damaged file can never loop
// a reader. Every error is ELoadError with the text "<message> at line <n>" and
// the file's name (the line is the text reader's; binary errors name the last
// keyword read and the offset instead). Writing goes to memory first and the
// file is replaced at close through a temporary file beside it: a failed write
// leaves the old file as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
struct tsoubor;
}

namespace session {

// The keyword numbers, spelled as the words (kw::UNIT is 17).
enum class kw : uint8_t {
  none = 0,  // an unknown word
#define QUEL_KEYWORD(n, word) word = n,
#include "session/synchronised/keyword_list.inc"
#undef QUEL_KEYWORD
  end_of_data = 255,  // the end of the data
};
// The number of words (the last word's number: they run without a gap).
constexpr int kKeywordCount = 0
#define QUEL_KEYWORD(n, word) +1
#include "session/synchronised/keyword_list.inc"
#undef QUEL_KEYWORD
    ;
constexpr int kKeywordEnd = 255;
// The digit-string buffer's capacity in characters.
constexpr size_t kDigitsCapacity = 200;

// The word of keyword number n (1..kKeywordCount), empty for any other number.
std::string_view keyword_word(int n);
// The number of a word (ignoring case), 0 when it is none of the vocabulary.
int keyword_number(std::string_view word);
// Builds the sorted word list of the text reader (idempotent; the first lookup
// builds it too).
void init_keyword_list();

// Writes bytes to a file (engine path) through a temporary file beside it that
// is renamed over the old one; EInOutError when that fails, with the old file
// left as it was.
void write_file_replacing(const std::string& enginePath, const std::vector<uint8_t>& bytes);
// A file to write with write_files_replacing: its engine path and its bytes.
struct TFileToReplace {
  std::string engine_path;
  const std::vector<uint8_t>* bytes = nullptr;
};
// Writes files that belong together (a state file and its nodes.bin): every
// file goes to a temporary file beside its target and is flushed to the disk
// before any is renamed over its old file, in the order given. A file that
// cannot be written raises EInOutError naming it, and then no old file has been
// replaced; a rename that fails leaves that file and those after it as they were.
void write_files_replacing(const std::vector<TFileToReplace>& files);
// write_files_replacing in steps, for files whose bytes are made one after the
// other: each file added is written to its temporary file and flushed to the
// disk on a worker thread while the caller makes the next one's bytes; Commit
// waits for them all and renames, with the same failures and the same outcome
// as write_files_replacing over the files in the order added. Temporary files
// not renamed are deleted when it ends.
class savestream;
struct TOutputShare;
class TReplacingFiles {
 public:
  TReplacingFiles();
  ~TReplacingFiles();
  TReplacingFiles(const TReplacingFiles&) = delete;
  TReplacingFiles& operator=(const TReplacingFiles&) = delete;
  // Makes the temporary file beside engine_path (EInOutError when it cannot,
  // every temporary file deleted) and starts writing bytes to it: on a worker
  // thread when in_background, else before returning. The bytes must stay as
  // they are until Commit returns or this ends.
  void Add(std::string engine_path, const std::vector<uint8_t>& bytes, bool in_background);
  // As Add, for the bytes a binary stream open for writing into memory is
  // making: the worker writes each piece the stream hands on (see
  // sl_hand_on_point) and sends it on its way to the disk while the next is
  // made; sl_close_write hands on the rest and waits until the worker has it.
  // The stream must outlive this. False (nothing added) when no worker can be
  // had: the bytes are then to be added once made.
  bool AddStream(std::string engine_path, savestream& stream);
  // Waits for every file; a file not written raises EInOutError naming the
  // first such file and no old file is replaced; then renames them in order.
  void Commit();

 private:
  struct TPending;
  void wait_all();
  void drop_temps(size_t from);
  std::vector<std::unique_ptr<TPending>> pending_;
  TPending& make_temp(std::string engine_path);
};
// Where the data chain keeps name, as an engine path to write (DataFullPath; a
// name no archive has goes under the program folder).
std::string data_write_path(std::string_view name);

// The digits of one value 0..255 (1 or 3 characters).
std::string digit_chars(int value);

// One keyword stream, for writing or reading (savestream).
class savestream {
 public:
  savestream();
  ~savestream();
  savestream(const savestream&) = delete;
  savestream& operator=(const savestream&) = delete;

  // The form of the next open: binary or text.
  void set_binary(bool binary) { binary_ = binary; }
  bool binary() const { return binary_; }
  // True in binary mode for the ".bin2" kind.
  bool wide_strings() const { return bin2_; }
  const std::string& file_name() const { return name_; }

  // --- Writing ---
  // A file where the data chain keeps name (DataFullPath; a name no archive has
  // goes under the program folder). The file is replaced at sl_close_write.
  void sl_open_write(std::string_view name);
  // An engine path on disk, replaced at sl_close_write.
  void sl_open_write_host(std::string_view enginePath);
  // Into memory only (archive members); take the bytes with take_written. The
  // name decides the binary kind and is used in errors.
  void sl_open_write_memory(std::string_view name);
  // Ends the data (binary: the byte 255) and, for a file, writes it through a
  // temporary file beside it renamed over the old one; EInOutError when that
  // fails, with the old file left in place.
  void sl_close_write();
  // The bytes written by a memory stream (after sl_close_write).
  std::vector<uint8_t> take_written();
  // Binary: the bytes written so far, after sl_close_write the end byte too (0
  // for the text form).
  size_t written_size() const { return binary_ ? out_used_ : 0; }
  // A stream whose bytes a worker writes to a file as they are made
  // (TReplacingFiles::AddStream): once a piece's worth is made since the last
  // hand-on, the bytes up to here are handed on. The writers of the large
  // sections call it between records; elsewhere it does nothing.
  [[gnu::always_inline]] void sl_hand_on_point() {
    if (out_used_ >= hand_on_at_) hand_on(false);
  }

  // The binary form's most frequent calls are written out here, always inlined
  // (a large writer such as the object records' otherwise gets them as calls);
  // the rest of each (the text form, a stream not open for writing) is in the .cpp.
  [[gnu::always_inline]] void sl_write_keyword(kw k) {  // a keyword
    if (binary_writing()) put_byte(static_cast<uint8_t>(k));
    else other_write_keyword(k);
  }
  [[gnu::always_inline]] void sl_write_keyword_ln(kw k) {  // a keyword, then the end of the line
    sl_write_keyword(k);
    sl_write_eoln();
  }
  [[gnu::always_inline]] void sl_write_eoln() {  // the end of a text line
    if (!binary_writing()) other_write_eoln();
  }
  [[gnu::always_inline]] void sl_write_int(int32_t v) {  // an integer
    if (binary_writing()) put_u32(static_cast<uint32_t>(v));
    else other_write_int(v);
  }
  // A keyword, integers and the end of the line, as those calls one by one
  // write them; the binary form takes the room for the whole line at once.
  [[gnu::always_inline]] void sl_write_line(kw k, std::initializer_list<int32_t> values) {
    if (!binary_writing()) return other_write_line(k, values);
    uint8_t* at = room(1 + 4 * values.size());
    *at++ = static_cast<uint8_t>(k);
    for (const int32_t v : values) at = put_u32_at(at, static_cast<uint32_t>(v));
  }
  void sl_write_hex(int32_t v, int digits);  // an integer, hexadecimal in text
  void sl_write_real(double x);          // a real
  [[gnu::always_inline]] void sl_write_bool(bool b) {  // a boolean
    if (binary_writing()) put_byte(b ? 1 : 0);
    else other_write_bool(b);
  }
  // In the ".bin" kind a string longer than 255 bytes raises ERangeError.
  void sl_write_string(std::string_view s);
  // Binary: room for this many bytes, so that a large file grows its buffer once.
  void reserve_output(size_t bytes);
  // Binary: the output goes into buffer's storage, its old bytes written over,
  // so that a stream as large as the one that left the buffer neither zeroes
  // nor touches fresh pages. Right after opening.
  void reuse_output(std::vector<uint8_t> buffer);
  // After sl_close_write of a file: the output buffer, kept for the next stream.
  std::vector<uint8_t> release_output();
  void sl_indent() {  // text: the lines after it indented 2 blanks more
    if (!binary_writing()) other_indent();
  }
  void sl_unindent() {  // text: 2 blanks less
    if (!binary_writing()) other_unindent();
  }

  // Digit strings.
  void sl_digits_clear();                        // an empty digit string
  void sl_digits_add_char(char c);               // a character as it is
  void sl_digits_add_value(int value);           // the digits of a value 0..255
  void sl_digits_add_tagged(char c, int value);  // a character, then a value's digits
  void sl_digits_write();                        // the digit string as one string

  // Binary only: UTF-16 strings (u16 byte length) and single bytes.
  void bin_write_wstring(std::u16string_view s);  // a UTF-16 string
  void bin_write_byte(uint8_t b);                 // one byte

  // --- Reading ---
  // Reads name through the data chain (DataLoadFile); a file the chain does not
  // have raises ELoadError naming it.
  void sl_open_read(std::string_view name);
  // The same read into room's storage (DataLoadFile), for a reader that keeps
  // its buffer from one file to the next (release_input).
  void sl_open_read(std::string_view name, std::vector<uint8_t>& room);
  // Reads a file on disk (engine path).
  void sl_open_read_host(std::string_view enginePath);
  // Reads bytes already in memory; the name decides the kind and names errors.
  void sl_open_read_bytes(std::vector<uint8_t> bytes, std::string_view name);
  void sl_close_read();  // ends reading and frees the data
  // Ends reading and hands the data's buffer back, its bytes as they are, for
  // the next sl_open_read into it.
  std::vector<uint8_t> release_input();

  // 1..kKeywordCount, 0 for an unknown word (or byte), 255 at the end of the data.
  // The binary form's readers are always inlined, as the writers above.
  [[gnu::always_inline]] int sl_read_keyword() {
    if (binary_reading() && pos_ < data_.size()) return last_keyword_ = data_[pos_++];
    return other_read_keyword();
  }
  [[gnu::always_inline]] int32_t sl_read_int() {  // an integer
    if (binary_reading() && data_.size() - pos_ >= 4) {
      const uint8_t* p = data_.data() + pos_;
      pos_ += 4;
      return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    return other_read_int();
  }
  // An integer that must lie in lo..hi: "<what> <value> out of <lo>..<hi>" else.
  int32_t sl_read_int_in(int32_t lo, int32_t hi, std::string_view what);
  int32_t sl_read_hex();        // an integer, hexadecimal in text
  double sl_read_real();        // a real ("," reads as "." in text)
  [[gnu::always_inline]] bool sl_read_bool() {  // a boolean (text: "T..." or "t..." true)
    if (binary_reading() && pos_ < data_.size()) return data_[pos_++] != 0;
    return other_read_bool();
  }
  std::string sl_read_token();  // a string
  // The first character of the next string; an empty one is an error.
  char sl_read_char();

  void sl_digits_read();  // a string into the digit buffer (200 characters kept)
  int sl_digits_next();   // the next value; past the end an error
  char sl_digits_next_char();  // the next character as it is (a letter); past the end an error
  // True when every character of the buffer was taken.
  bool sl_digits_at_end() const { return digits_pos_ >= digits_.size(); }

  std::u16string bin_read_wstring();  // a UTF-16 string
  uint8_t bin_read_byte();            // one byte

  // The keyword read last (0 before the first), for error texts.
  int last_keyword() const { return last_keyword_; }
  // The text reader's line.
  int32_t line() const;

  // --- Errors (all raise ELoadError) ---
  // message + " at line <n> (<file>)".
  [[noreturn]] void sl_error(std::string_view message) const;
  // "Unknown keyword found".
  [[noreturn]] void sl_error_unknown_keyword() const;
  // "Unexpected keyword '<word>'" (the number when it names no word).
  [[noreturn]] void sl_error_unexpected_keyword(int n) const;
  // "Keyword '<word>' expected".
  [[noreturn]] void sl_error_keyword_expected(std::string_view word) const;
  // A keyword a section does not take: "Unknown keyword found" for 0, else
  // sl_error_unexpected_keyword.
  [[noreturn]] void sl_error_foreign_keyword(int k) const;
  // Reads a keyword and raises sl_error_keyword_expected unless it is k.
  void expect_keyword(kw k);

 private:
  enum class State { closed, writing, reading };  // What the stream is open for.
  void begin_write(std::string_view name, std::string target);
  void begin_read(std::vector<uint8_t> bytes, std::string_view name);
  void require(State s) const;
  [[gnu::always_inline]] bool binary_writing() const { return binary_ && state_ == State::writing; }
  [[gnu::always_inline]] bool binary_reading() const { return binary_ && state_ == State::reading; }
  // The calls above in the text form, or refused when the stream is not open
  // for them; in the binary form reading past the end is the error.
  void other_write_keyword(kw k);
  void other_write_eoln();
  void other_write_int(int32_t v);
  void other_write_line(kw k, std::initializer_list<int32_t> values);
  void other_write_bool(bool b);
  void other_indent();
  void other_unindent();
  int other_read_keyword();
  int32_t other_read_int();
  bool other_read_bool();
  // The next count bytes of the binary data; what names the field in errors.
  const uint8_t* take(uint64_t count, const char* what);
  std::string text_token(const char* what);
  void put(const void* data, size_t count);
  // Binary output goes into data_, of which out_used_ bytes are written: the next
  // count bytes, the buffer grown first when it is full.
  [[gnu::always_inline]] uint8_t* room(size_t count) {
    if (out_used_ + count > data_.size()) grow(out_used_ + count);
    uint8_t* at = data_.data() + out_used_;
    out_used_ += count;
    return at;
  }
  void grow(size_t needed);
  // The buffer made size bytes long (out of the way of a worker writing it).
  void resize_output(size_t size);
  // Hands the bytes made so far on to the worker writing them; the last time
  // also waits until the worker has them all and lets the stream go.
  void hand_on(bool last);
  friend class TReplacingFiles;
  TOutputShare* share_ = nullptr;  // the worker's view of the buffer, while one writes it
  size_t hand_on_at_ = SIZE_MAX;   // the size at which the next piece is handed on
  [[gnu::always_inline]] void put_byte(uint8_t b) { *room(1) = b; }
  // Little-endian, in one step: the writer's most frequent field.
  [[gnu::always_inline]] static uint8_t* put_u32_at(uint8_t* at, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    std::memcpy(at, bytes, 4);
    return at + 4;
  }
  [[gnu::always_inline]] void put_u32(uint32_t v) { put_u32_at(room(4), v); }

  bool binary_ = false;
  bool bin2_ = false;
  State state_ = State::closed;
  std::string name_;    // the name given to open, for errors
  std::string target_;  // the engine path the written file replaces (empty: memory)
  std::unique_ptr<foundation::tsoubor> text_;
  char* text_buffer_ = nullptr;  // the memory stream under a text writer
  size_t text_size_ = 0;
  std::vector<uint8_t> data_;  // binary output, or the input of either form
  size_t out_used_ = 0;        // the binary output's bytes in data_
  uint64_t pos_ = 0;
  int last_keyword_ = 0;
  std::string digits_;
  size_t digits_pos_ = 0;
};

}  // namespace session
