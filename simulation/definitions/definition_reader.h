// The reader shared by the section readers of the definition files.
//
// A section reader runs the keyword loop: it reads a token, compares it exactly
// (case-sensitive) with its keywords in order, runs the first match and repeats
// until its end keyword. The keywords of a block are a field table: one row per
// keyword naming what it reads (TField, read_fields). A token that matches nothing, the end of the file
// included, is "Unexpected identifier <token> in <section text>".
//
// Every error while a file is read leaves as one EReadException whose text
// names the file, the section and the line:
//   data\gameinit\people.txt: Unexpected identifier FOO in PEOPLE CLASSES (at line 12)
//   data\gameinit\buildings.txt: Range check error in BUILDINGS (at line 40)
// Values that a field cannot hold, record numbers outside their table and
// integers beyond 32 bits are such errors; nothing is written for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"
#include "simulation/definitions/definition_types.h"

namespace simulation {

class TDefinitionReader {
 public:
  foundation::tsoubor file;
  std::string path;     // the file as errors name it
  std::string section;  // the section text of the block being read ("PEOPLE CLASSES")

  // The next token; the end of the file gives the one-character token of code 0.
  std::string token();
  int32_t integer();
  // An integer that must lie in low..high (a range error otherwise).
  int32_t integer(int64_t low, int64_t high);
  uint8_t byte() { return static_cast<uint8_t>(integer(0, 255)); }
  int16_t i16() { return static_cast<int16_t>(integer(-32768, 32767)); }
  // A flag keyword's number: 1 gives 1, anything else 0.
  uint8_t flag() { return integer() == 1 ? 1 : 0; }
  uint32_t hex();
  // A real; "," and "." both act as the decimal point; it must be finite.
  double real();
  int32_t line() const { return file.line; }

  // Raises the definition error text at the current line (or the given one).
  [[noreturn]] void fail(std::string_view text) const { fail_at(text, file.line); }
  [[noreturn]] void fail_at(std::string_view text, int32_t line) const;
  // "Unexpected identifier <token> in <section>".
  [[noreturn]] void unexpected(std::string_view token) const;
  // "Range check error in <section>".
  [[noreturn]] void range_error() const;
  // A token as error texts show it (the end-of-file token is "<end of file>").
  static std::string shown(std::string_view token);
};


// The section text for the duration of a block; the previous one comes back at
// its end.
class TSectionScope {
 public:
  TSectionScope(TDefinitionReader& r, std::string text) : r_(r), saved_(std::move(r.section)) {
    r_.section = std::move(text);
  }
  ~TSectionScope() { r_.section = std::move(saved_); }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;

 private:
  TDefinitionReader& r_;
  std::string saved_;
};

// The keyword loop of a section or block with the given section text, until the
// end keyword. handle(token) runs a keyword and returns false for a token that is
// none of its keywords. Errors that are not yet definition errors (range,
// conversion, a bad word) become definition errors of the section and line.
template <class Handle>
void keyword_loop(TDefinitionReader& r, std::string section_text, std::string_view end_keyword, Handle&& handle) {
  TSectionScope scope(r, std::move(section_text));
  for (;;) {
    const std::string token = r.token();
    if (token == end_keyword) return;
    bool handled = false;
    try {
      handled = handle(token);
    } catch (const foundation::EReadException&) {
      throw;
    } catch (const foundation::EQuelError& e) {
      r.fail(std::string(e.what()) + " in " + r.section);
    }
    if (!handled) r.unexpected(token);
  }
}

// --- Field tables ----------------------------------------------------------------------
// A block's keywords are a table of fields: one row per keyword naming the reader
// of its values. A reader reads into the block's state B, which knows the record
// of the section (B::section()) and the entry being read (B::entry()). The rows
// are tried in order and the first whose keyword is the token runs, as the
// keyword loop asks; the row's reader does what the keyword does, errors included.
template <class B>
struct TField {
  std::string_view keyword;
  void (*read)(TDefinitionReader& r, B& block);
};

// Runs the row of the token; false when no row has it.
template <class B, size_t N>
bool read_field(TDefinitionReader& r, std::string_view token, const TField<B> (&fields)[N], B& block) {
  for (const TField<B>& field : fields) {
    if (token == field.keyword) {
      field.read(r, block);
      return true;
    }
  }
  return false;
}

// The keyword loop of a block whose keywords are the table's.
template <class B, size_t N>
void read_fields(TDefinitionReader& r, std::string section_text, std::string_view end_keyword,
                 const TField<B> (&fields)[N], B& block) {
  keyword_loop(r, std::move(section_text), end_keyword,
               [&](const std::string& token) { return read_field(r, token, fields, block); });
}

// The values a row reads (the reader's own readers, for the rows below).
inline std::string token_value(TDefinitionReader& r) { return r.token(); }
inline int32_t integer_value(TDefinitionReader& r) { return r.integer(); }
inline uint8_t byte_value(TDefinitionReader& r) { return r.byte(); }
inline int16_t i16_value(TDefinitionReader& r) { return r.i16(); }
inline uint8_t flag_value(TDefinitionReader& r) { return r.flag(); }
// A colour in hex digits.
inline int32_t colour_value(TDefinitionReader& r) { return static_cast<int32_t>(r.hex()); }

// The row of one value: Read's value stored in the member Field of the entry being
// read, or of the section's record.
template <auto Field, auto Read, class B>
void entry_field(TDefinitionReader& r, B& block) {
  block.entry().*Field = Read(r);
}
template <auto Field, auto Read, class B>
void section_field(TDefinitionReader& r, B& block) {
  block.section().*Field = Read(r);
}
// SEL_XY: the entry's selection mark offset, x then y.
template <class B>
void sel_xy_field(TDefinitionReader& r, B& block) {
  auto& entry = block.entry();
  entry.sel_x = r.integer();
  entry.sel_y = r.integer();
}

// Reads tokens up to and including the end keyword; the end of the file first is
// the error "Missing <end keyword> in <section>" at the line where the block began.
void skip_to(TDefinitionReader& r, std::string_view end_keyword);

// The record number of an opening keyword (SIDE, CLASS, ...): range-checked
// before the section's counter is raised to it, so a bad number changes nothing.
int32_t open_record(TDefinitionReader& r, int32_t low, int32_t high, int32_t& counter);

// The shared value readers.
// Reads an attack block up to END_OF_ATTACK; context names the section in errors.
void read_attack_block(TDefinitionReader& r, tdefattack& attack, std::string_view context);
// Reads a count and that many offset pairs (at most 65535).
void read_offset_list(TDefinitionReader& r, tshape& list);
// Single_tree 2, Boulder 3, Boulder_shadow 4.
uint8_t read_environment_type(TDefinitionReader& r);
// A nation word or number (see the NATIONS section).
uint8_t read_nation(TDefinitionReader& r);

}  // namespace simulation
