// TIniFile: an ini file read through the platform's profile reader, by engine
// path. Texts are 8-bit (a UTF-16 file's texts go through the code page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class IniFile;
}

namespace foundation {

// An ini file read once, its values looked up by section and key.
class TIniFile {
 public:
  // Reads the file now; a missing file reads as empty.
  explicit TIniFile(std::string_view enginePath);
  ~TIniFile();

  bool Exists() const { return exists_; }
  // The value as it stands, or the fallback.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The same as a wide text (the legacy code page converted).
  std::u16string ReadWideString(std::string_view section, std::string_view key,
                                std::u16string_view fallback) const;
  // A value that is no integer (decimal, "$1F" or "0x1F") gives the fallback.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // Read as an integer: 0 is false, any other number true.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

 private:
  std::unique_ptr<platform::IniFile> file_;
  bool exists_ = false;
};

}  // namespace foundation
