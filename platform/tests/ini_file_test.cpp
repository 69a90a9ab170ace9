/*
 * Checks the ini reader on text in memory and on a file on disk: how sections, keys, spaces and
 * quotes are read, how the encoding is recognised, and what a missing file gives. Two helpers
 * build the expected 16-bit text and the bytes of a UTF-16 file.
 */
#include "platform/ini_file.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Widens each byte to the unit of the same number. Without the cast, a signed char E8 would become
// 0xFFE8 where 0x00E8 is wanted.
std::u16string Units(std::string_view s) {
  std::u16string r;
  for (char c : s) r.push_back(static_cast<unsigned char>(c));
  return r;
}

// Writes the byte order mark FF FE and then each unit with its low byte first: 0x010C becomes 0C
// 01.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

const char* kIni =
    "Top=before any section\r\n"
    "[Main]\r\n"
    "  Windowed = 1  \r\n"
    "windowed=2\r\n"
    "ServerName=\"  quoted name  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Lone=\"\n"
    "NoEquals\n"
    "Equals=a=b\n"
    "[MAIN]\n"
    "Later=second section of the same name\n"
    "[General]\n"
    "Log=1\n";

}  // namespace

TEST(IniFile, ProfileReaderRules) {
  IniFile ini;
  ini.Parse(kIni);
  EXPECT_EQ(ini.encoding(), IniFile::Encoding::Ansi);
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
  };
  // Quotes come off only as a matching pair. The lone quote is both the first and the last
  // character of its value, so stripping must ask for at least two characters.
  const Case cases[] = {
      {"main", "WINDOWED", true, "1"},               // case-insensitive, trimmed, first wins
      {"Main", "ServerName", true, "  quoted name  "},  // one pair of quotes stripped
      {"Main", "Single", true, "x"},
      {"Main", "Mismatched", true, "\"x'"},
      {"Main", "Lone", true, "\""},
      {"Main", "NoEquals", true, ""},
      {"Main", "Equals", true, "a=b"},
      {" Main ", " Windowed ", true, "1"},
      {"Main", "Later", false, ""},  // only the first [Main] is searched
      {"Main", "Top", false, ""},
      {"general", "log", true, "1"},
      {"Missing", "Log", false, ""},
  };
  for (const Case& c : cases) {
    std::u16string v;
    EXPECT_EQ(ini.Find(c.section, c.key, v), c.found) << c.section << "/" << c.key;
    if (c.found) {
      EXPECT_EQ(v, Units(c.value)) << c.section << "/" << c.key;
    }
  }
}

TEST(IniFile, Utf16FileWithByteOrderMark) {
  IniFile ini;
  ini.Parse(Utf16File(u"[Main]\r\nLanguage=GER\r\nServerName=\u010Ce\u0161tina\r\n"));
  EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf16);
  std::u16string v;
  ASSERT_TRUE(ini.Find("MAIN", "language", v));
  EXPECT_EQ(v, u"GER");
  ASSERT_TRUE(ini.Find("Main", "ServerName", v));
  EXPECT_EQ(v, u"\u010Ce\u0161tina");
}

TEST(IniFile, EightBitBytesPassUnchangedAndMissingFileIsEmpty) {
  test_support::TempFolder temp("ini");
  const auto dir = temp.Host();
  temp.Write("quel.ini", "[Main]\nServerName=Ma\xE8ka\n");
  IniFile ini;
  ASSERT_TRUE(ini.Load((dir / "quel.ini").string()));
  std::u16string v;
  ASSERT_TRUE(ini.Find("Main", "ServerName", v));
  // The byte E8 is not looked up in a code page; it stays the unit 0x00E8.
  EXPECT_EQ(v, Units("Ma\xE8ka"));
  IniFile none;
  EXPECT_FALSE(none.Load((dir / "missing.ini").string()));
  EXPECT_FALSE(none.Find("Main", "ServerName", v));
}
