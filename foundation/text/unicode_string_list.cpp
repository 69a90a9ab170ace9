/*
 * Keeps an ordered list of wide strings with a raw pointer beside each, and fills it from files.
 * The loaders choose the format by the name's extension: .wri is decoded here as UTF-16, other
 * names as 8-bit lines. LoadFromFile fetches through the data chain and hands .wri bytes to
 * LoadFromBytes, but reads 8-bit files line by line itself. Access by index goes through a bounds
 * check first.
 */
#include "foundation/text/unicode_string_list.h"

#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text_file.h"

namespace foundation {

namespace {

// Upper case of the letters of the legacy 8-bit code page (ASCII and Latin-1).
char16_t FoldListCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // The small letters lie 32 above their capitals, so 0xE9 becomes 0xC9; 0xF7 is the division sign
  // and has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

bool SameTextWide(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldListCase(a[i]) != FoldListCase(b[i])) return false;
  }
  return true;
}

}  // namespace

void TUnicodeStringList::Check(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

int TUnicodeStringList::AddObject(std::u16string_view s, void* data) {
  items_.push_back(TUniItem{std::u16string(s), data});
  return Count() - 1;
}

void TUnicodeStringList::InsertObject(int index, std::u16string_view s, void* data) {
  // Count itself is allowed here, unlike in Check, and appends.
  if (index < 0 || index > Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  items_.insert(items_.begin() + index, TUniItem{std::u16string(s), data});
}

// The reference points into the list and may dangle once lines are added, inserted or deleted.
const std::u16string& TUnicodeStringList::Get(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].text;
}

void TUnicodeStringList::Put(int index, std::u16string_view s) {
  Check(index);
  items_[static_cast<size_t>(index)].text = std::u16string(s);
}

void* TUnicodeStringList::GetObject(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].data;
}

void TUnicodeStringList::PutObject(int index, void* data) {
  Check(index);
  items_[static_cast<size_t>(index)].data = data;
}

void TUnicodeStringList::Delete(int index) {
  Check(index);
  items_.erase(items_.begin() + index);
}

int TUnicodeStringList::IndexOf(std::u16string_view s) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<size_t>(i)].text == s) return i;
  }
  return -1;
}

int TUnicodeStringList::IndexOfText(std::u16string_view s) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextWide(items_[static_cast<size_t>(i)].text, s)) return i;
  }
  return -1;
}

// A null pointer finds the first line that carries no object, such as one appended by Add.
int TUnicodeStringList::IndexOfObject(const void* data) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<size_t>(i)].data == data) return i;
  }
  return -1;
}

void TUnicodeStringList::LoadFromBytes(std::string_view name, std::span<const uint8_t> bytes) {
  Clear();
  if (LowerCase(ExtractFileExt(name)) != ".wri") {
    // 8-bit text: lines end at CR LF, LF or CR.
    std::string line;
    size_t i = 0;
    while (i < bytes.size()) {
      const char c = static_cast<char>(bytes[i++]);
      if (c == '\r' || c == '\n') {
        // Takes CR LF as one break, or the LF would add an empty line. Breaks in a row do add
        // empty lines: a, LF, LF, b loads as three.
        if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
        Add(AnsiToWide(line));
        line.clear();
      } else {
        line.push_back(c);
      }
    }
    if (!line.empty()) Add(AnsiToWide(line));
    return;
  }
  if (bytes.size() < 2) return;
  std::u16string line;
  ByteReader r(bytes, "unicode text");
  r.Skip(2);  // the byte order mark
  // An odd byte at the end is left unread.
  while (r.Has(2)) {
    const char16_t c = static_cast<char16_t>(r.U16());
    if (c == u'\r') {
      Add(line);
      // Empty again before the LF of a CR LF arrives, so the clearing below then loses nothing.
      line.clear();
    } else if (c == u'\n') {
      // A line feed moves the start of the current line behind itself.
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) Add(line);
}

void TUnicodeStringList::LoadFromFile(std::string_view name) {
  Clear();
  if (LowerCase(ExtractFileExt(name)) != ".wri") {
    TextFile file;
    DataAssignText(file, name);
    ResetNamed(file, name);
    while (!file.Eof()) Add(AnsiToWide(file.ReadLn()));
    file.Close();
    return;
  }
  // A missing file is no error in this branch, while the 8-bit branch above raises one.
  if (!DataFileExists(name, false)) return;
  int64_t size = 0;
  const PakBuffer data = DataReadFile(name, size);
  if (!data) {
    // An empty file is read, with no lines; any other failure is an error.
    if (size == 0 && DataFileExists(name, false)) return;
    throw EInOutError("Cannot open " + std::string(name));
  }
  LoadFromBytes(name, *data);
}

}  // namespace foundation
