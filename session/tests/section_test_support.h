// Helpers of the game-state section tests: a section read from text after its
// keyword, and a table of broken sections each refused with a given message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "session/synchronised/keyword_stream.h"

namespace session::section_test {

using Reader = void (*)(savestream&);
using Writer = void (*)(savestream&);

// The bytes a section writer gives in a form.
inline std::vector<uint8_t> WriteSection(Writer writer, bool binary, const char* name) {
  savestream s;
  s.set_binary(binary);
  s.sl_open_write_memory(name);
  writer(s);
  s.sl_close_write();
  return s.take_written();
}

// Reads bytes in a form: the section's keyword first, then the reader.
inline void ReadSection(Reader reader, kw section, bool binary, const char* name, std::vector<uint8_t> bytes) {
  savestream s;
  s.set_binary(binary);
  s.sl_open_read_bytes(std::move(bytes), name);
  ASSERT_EQ(s.sl_read_keyword(), static_cast<int>(section));
  reader(s);
}

// Write, read, write, read, write in each form: the second and third files must
// be equal (the first may differ where reading settles a value by design).
// Returns the third file of the text form.
inline std::string StableRoundTrip(Writer writer, Reader reader, kw section) {
  std::string text;
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin2"}}) {
    const std::vector<uint8_t> first = WriteSection(writer, binary, name);
    ReadSection(reader, section, binary, name, first);
    const std::vector<uint8_t> second = WriteSection(writer, binary, name);
    ReadSection(reader, section, binary, name, second);
    const std::vector<uint8_t> third = WriteSection(writer, binary, name);
    EXPECT_EQ(second, third) << name;
    if (!binary) text.assign(third.begin(), third.end());
  }
  return text;
}

inline std::vector<uint8_t> Text(std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); }

struct Refusal {
  const char* text;     // the section in text form
  const char* message;  // a piece the load error must hold
};

// Each text must be refused with a load error holding its message.
inline void ExpectRefused(Reader reader, kw section, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    try {
      ReadSection(reader, section, false, "bad.txt", Text(c.text));
      ADD_FAILURE() << "not refused: " << c.text;
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace session::section_test
