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

struct TUniItem {
  std::u16string text;
  void* data = nullptr;
};

class TUnicodeStringList {
 public:
  int Add(std::u16string_view s) { return AddObject(s, nullptr); }
  int AddObject(std::u16string_view s, void* data);
  void InsertObject(int index, std::u16string_view s, void* data);
  const std::u16string& Get(int index) const;
  void Put(int index, std::u16string_view s);
  void* GetObject(int index) const;
  void PutObject(int index, void* data);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  int IndexOf(std::u16string_view s) const;
  // Equal ignoring the case of the letters the 8-bit code page has.
  int IndexOfText(std::u16string_view s) const;
  int IndexOfObject(const void* data) const;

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
