/*
 * Turns the bytes of an ini file into a list of sections with their entries, and answers lookups
 * by scanning that list. Load reads the host file and passes its bytes to Parse, which first
 * widens them to 16-bit units and then splits lines, so both encodings share one line parser. Each
 * Parse replaces what an earlier call left. Quotes around a value are stripped in Find, not in
 * Parse, so the stored values still carry them.
 */
#include "platform/ini_file.h"

#include "platform/host_files.h"

namespace platform {

namespace {

// The range 9 to 13 includes the carriage return, so trimming a line also drops the CR of a CR LF
// ending.
bool IsBlank(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char16_t FoldAscii(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

// Compares an ASCII name from the program with a name from the file.
bool SameName(std::string_view wanted, std::u16string_view found) {
  if (wanted.size() != found.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const char16_t w = static_cast<unsigned char>(wanted[i]);
    if (FoldAscii(w) != FoldAscii(found[i])) return false;
  }
  return true;
}

std::string_view TrimAscii(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool IniFile::Load(const std::string& hostPath) {
  std::string bytes;
  if (!ReadHostFile(hostPath, bytes)) {
    // A failed load also drops the sections of an earlier file, so every later Find fails.
    encoding_ = Encoding::None;
    sections_.clear();
    return false;
  }
  Parse(bytes);
  return true;
}

void IniFile::Parse(std::string_view bytes) {
  sections_.clear();
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    encoding_ = Encoding::Utf16;
    text.reserve(bytes.size() / 2);
    // Starts behind the byte-order mark and takes the low byte first: 41 00 becomes 0x0041. An odd
    // last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
  } else {
    encoding_ = Encoding::Ansi;
    text.reserve(bytes.size());
    for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
  }

  // Keys before the first section header belong to a section without a name.
  sections_.push_back(Section{});
  const std::u16string_view all = text;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find(u'\n', pos);
    if (end == std::u16string_view::npos) end = all.size();
    const std::u16string_view line = Trim(all.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == u'[') {
      // The last ']' ends the name: "[a]b] x" gives "a]b", and the text behind it is ignored.
      const size_t close = line.rfind(u']');
      if (close != std::u16string_view::npos) {
        sections_.push_back(Section{std::u16string(line.substr(1, close - 1)), {}});
        continue;
      }
      // A header without ']' is read as a key line, as the profile reader does.
    }
    // Only the first '=' splits the line: "a = b=c" gives the key "a" and the value "b=c".
    const size_t eq = line.find(u'=');
    Entry entry;
    if (eq == std::u16string_view::npos) {
      entry.key = std::u16string(line);
    } else {
      entry.key = std::u16string(Trim(line.substr(0, eq)));
      entry.value = std::u16string(Trim(line.substr(eq + 1)));
    }
    sections_.back().entries.push_back(std::move(entry));
  }
}

bool IniFile::Find(std::string_view section, std::string_view key, std::u16string& value) const {
  section = TrimAscii(section);
  key = TrimAscii(key);
  // Index 0 is the nameless section that Parse adds first, so keys before the first header are not
  // found, even with an empty section name.
  for (size_t i = 1; i < sections_.size(); ++i) {
    if (!SameName(section, sections_[i].name)) continue;
    // Only the first section of that name is searched.
    for (const Entry& e : sections_[i].entries) {
      if (!SameName(key, e.key)) continue;
      std::u16string_view v = e.value;
      // The size check keeps a lone quote from matching itself as both ends.
      if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
      }
      value = std::u16string(v);
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace platform
