// TUnicodeStringList: the list of wide strings, each with a data pointer, used
// by the interface and script code. Indexes are 0-based; an index outside
// 0..Count-1 throws EListError.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errors.h"

namespace foundation {

class EListError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// One line of a list and the object it carries.
struct TUniItem {
  std::u16string text;
  void* data = nullptr;
};

// A list of wide lines, each with an object pointer it does not own.
class TUnicodeStringList {
 public:
  int Add(std::u16string_view s) { return AddObject(s, nullptr); }  // Appends a line; its index.
  int AddObject(std::u16string_view s, void* data);                 // Appends a line with its object; its index.
  void InsertObject(int index, std::u16string_view s, void* data);  // Inserts a line with its object before index.
  const std::u16string& Get(int index) const;                       // Line index (EListError outside the list).
  void Put(int index, std::u16string_view s);                       // Replaces line index.
  void* GetObject(int index) const;                                 // The object of line index.
  void PutObject(int index, void* data);                            // Replaces the object of line index.
  void Delete(int index);                                           // Removes line index.
  void Clear() { items_.clear(); }                                  // Removes every line.
  int Count() const { return static_cast<int>(items_.size()); }     // Lines in the list.
  int IndexOf(std::u16string_view s) const;                         // The first line equal to s, -1 when none.
  // Equal ignoring the case of the letters the 8-bit code page has.
  int IndexOfText(std::u16string_view s) const;
  int IndexOfObject(const void* data) const;  // The first line carrying the object, -1 when none.

  // Loads lines from a file's bytes: a name ending ".wri" is UTF-16 with a
  // 2-byte mark (carriage returns end lines, line feeds are skipped, a last line
  // without a break is kept whole); any other name is 8-bit text.
  void LoadFromBytes(std::string_view name, std::span<const uint8_t> bytes);
  // Clears the list and loads the lines of a file through the data access chain.
  // A ".wri" file the chain does not have leaves the list empty, one it cannot
  // read raises "Cannot open <name>"; any other name is opened as an 8-bit text
  // file, and a missing one raises the text file's I/O error naming it.
  void LoadFromFile(std::string_view name);

 private:
  void Check(int index) const;
  std::vector<TUniItem> items_;
};

}  // namespace foundation
