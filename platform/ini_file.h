// Ini files read with the rules of the Windows profile reader.
//
// Sections and keys compare ignoring ASCII case; the first section of a name is
// the one searched and the first matching key in it wins; names and values are
// trimmed of blanks and control characters; one pair of matching quotes ('"' or
// '\'') around a value is stripped; lines end in CR LF or LF; a line without '='
// is a key with an empty value. A file starting with the UTF-16LE byte-order mark
// is read as UTF-16LE, any other file as 8-bit text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  enum class Encoding { None, Ansi, Utf16 };

  // Reads the file; a missing or unreadable file reads as empty (false).
  bool Load(const std::string& hostPath);
  // Takes the file's bytes directly.
  void Parse(std::string_view bytes);

  Encoding encoding() const { return encoding_; }

  // The value of key in section. The text is UTF-16 for a UTF-16 file; for an
  // 8-bit file each byte is one unit (0..255), for the caller's code page to map.
  bool Find(std::string_view section, std::string_view key, std::u16string& value) const;

 private:
  struct Entry {
    std::u16string key;
    std::u16string value;
  };
  struct Section {
    std::u16string name;
    std::vector<Entry> entries;
  };

  Encoding encoding_ = Encoding::None;
  std::vector<Section> sections_;
};

}  // namespace platform
