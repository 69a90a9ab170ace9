/*
 * Loads an ini file in the constructor and answers later lookups from memory. Each typed read
 * builds on the string read, which brings values of either encoding to 8-bit text; the wide read
 * returns UTF-16 values unconverted.
 */
#include "foundation/ini_files.h"

#include "foundation/pascal.h"
#include "platform/host_paths.h"
#include "platform/ini_file.h"

namespace foundation {

TIniFile::TIniFile(std::string_view enginePath) : file_(std::make_unique<platform::IniFile>()) {
  exists_ = file_->Load(platform::ResolveEnginePath(enginePath));
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  std::u16string value;
  if (!file_->Find(section, key, value)) return std::string(fallback);
  if (file_->encoding() == platform::IniFile::Encoding::Utf16) return WideToAnsi(value);
  std::string bytes;
  bytes.reserve(value.size());
  // In a file that is not UTF-16, each char16_t carries one raw byte, so narrowing restores the
  // original 8-bit text.
  for (char16_t c : value) bytes.push_back(static_cast<char>(c));
  return bytes;
}

std::u16string TIniFile::ReadWideString(std::string_view section, std::string_view key,
                                        std::u16string_view fallback) const {
  std::u16string value;
  if (!file_->Find(section, key, value)) return std::u16string(fallback);
  if (file_->encoding() == platform::IniFile::Encoding::Utf16) return value;
  return AnsiToWide(ReadString(section, key, ""));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  // A missing key reads as empty text, which is no integer and so ends in the fallback too.
  return StrToIntDef(ReadString(section, key, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

}  // namespace foundation
