// Ini files (quel.ini, eset.ini, the mission ini files): the profile reader over
// any bytes, 8-bit and UTF-16, with lookups of the keys the programs ask for.
#include "fuzz/fuzz_target.h"
#include "platform/ini_file.h"

namespace {

void Run(std::span<const uint8_t> input) {
  platform::IniFile ini;
  ini.Parse(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  std::u16string value;
  for (const char* section : {"Main", "General", "Build", ""})
    for (const char* key : {"Windowed", "Log", "FaceSource", "ServerName", ""}) ini.Find(section, key, value);
}

fuzz::Bytes Text(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

std::vector<fuzz::Seed> Seeds() {
  fuzz::Bytes utf16 = {0xFF, 0xFE};
  for (char c : std::string_view("[Main]\r\nServerName=\"Ma\xE8ka\"\r\n"))
    utf16.insert(utf16.end(), {static_cast<uint8_t>(c), 0});
  return {
      {"quel.ini", Text("[Main]\nWindowed=1\nEnableFPSCounter=1\n")},
      {"eset.ini", Text("[General]\r\nLog=1\r\n")},
      {"build.ini", Text("[Build]\nFaceSource=/home/me/quel/faces\nSoundRoot='r:\\sound\\'\nNoEquals\n[MAIN]\nx=\"\n")},
      {"utf16.ini", utf16},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(ini_file, &Run, &Seeds);
