// The keyword stream: one sequence of writer calls gives the same values back in
// the text form and both binary kinds, the forms' exact bytes, the reading rules
// of the text form, the digit strings, a line written at once, the replacement
// of a file through a temporary one, a file written by a worker as its stream is
// made, output written over a reused buffer, and damaged streams refused with an
// error naming the place.
#include "session/synchronised/keyword_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/errors.h"
#include "test_support/temp_folder.h"

namespace session {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A stream written to memory in a form (name decides the binary kind).
std::vector<uint8_t> Written(bool binary, std::string_view name, const std::function<void(savestream&)>& write) {
  savestream s;
  s.set_binary(binary);
  s.sl_open_write_memory(name);
  write(s);
  s.sl_close_write();
  return s.take_written();
}

void Sample(savestream& s) {
  s.sl_write_keyword(kw::MAIN_DEFINITIONS);
  s.sl_indent();
  s.sl_write_eoln();
  s.sl_write_keyword(kw::UNIT);
  s.sl_write_int(-2147483647 - 1);
  s.sl_write_int(17);
  s.sl_write_hex(0x1F, 4);
  s.sl_write_real(0.1);
  s.sl_write_real(-3.0);
  s.sl_write_bool(true);
  s.sl_write_bool(false);
  s.sl_write_string("");
  s.sl_write_string("two words \"quoted\" {x}");
  s.sl_digits_clear();
  for (int v : {0, 9, 10, 35, 36, 61, 62, 200, 255}) s.sl_digits_add_value(v);
  s.sl_digits_add_tagged('x', 7);
  s.sl_digits_write();
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::AREA_EXTRA);
}

TEST(KeywordStream, EveryFormReadsBackWhatWasWritten) {
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin"}, {true, "map.BIN2"}}) {
    SCOPED_TRACE(name);
    savestream s;
    s.set_binary(binary);
    s.sl_open_read_bytes(Written(binary, name, Sample), name);
    EXPECT_EQ(s.sl_read_keyword(), static_cast<int>(kw::MAIN_DEFINITIONS));
    EXPECT_EQ(s.sl_read_keyword(), 17);
    EXPECT_EQ(s.sl_read_int(), -2147483647 - 1);
    EXPECT_EQ(s.sl_read_int(), 17);
    EXPECT_EQ(s.sl_read_hex(), 0x1F);
    const double tenth = s.sl_read_real();
    if (binary) EXPECT_EQ(tenth, 0.1);
    else EXPECT_NEAR(tenth, 0.1, 1e-12);
    EXPECT_EQ(s.sl_read_real(), -3.0);
    EXPECT_TRUE(s.sl_read_bool());
    EXPECT_FALSE(s.sl_read_bool());
    EXPECT_EQ(s.sl_read_token(), "");
    EXPECT_EQ(s.sl_read_token(), "two words \"quoted\" {x}");
    s.sl_digits_read();
    std::vector<int> values;
    while (!s.sl_digits_at_end()) values.push_back(s.sl_digits_next());
    EXPECT_EQ(values, (std::vector<int>{0, 9, 10, 35, 36, 61, 62, 200, 255, 'x' - 'a' + 36, 7}));
    EXPECT_EQ(s.sl_read_keyword(), 245);
    EXPECT_EQ(s.sl_read_keyword(), kKeywordEnd);
    s.sl_close_read();
  }
}

TEST(KeywordStream, TheFormsHaveTheirExactLayout) {
  auto unit17 = [](savestream& s) {
    s.sl_write_keyword(kw::UNIT);
    s.sl_write_int(17);
    s.sl_write_eoln();
  };
  EXPECT_EQ(Written(true, "a.bin", unit17), (std::vector<uint8_t>{17, 17, 0, 0, 0, 255}));
  EXPECT_EQ(Written(false, "a.txt", unit17), Bytes("UNIT 17\r\n"));
  auto wide = [](savestream& s) {
    s.sl_write_int(-2);
    s.sl_write_int(0x01020304);
    s.sl_write_hex(static_cast<int32_t>(0xA0B0C0D0), 8);
  };
  EXPECT_EQ(Written(true, "a.bin", wide), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 0xD0, 0xC0, 0xB0,
                                                                0xA0, 255}));
  auto strings = [](savestream& s) {
    s.sl_write_string("ab");
    s.sl_write_bool(true);
    s.sl_write_real(1.0);
  };
  EXPECT_EQ(Written(true, "a.bin", strings), (std::vector<uint8_t>{2, 'a', 'b', 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 255}));
  EXPECT_EQ(Written(true, "a.bin2", strings),
            (std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b', 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 255}));
  EXPECT_EQ(Written(false, "a.txt", strings), Bytes("ab T 1.0"));
  auto indented = [](savestream& s) {
    s.sl_write_keyword_ln(kw::UNITS);
    s.sl_indent();
    s.sl_write_keyword(kw::POS);
    s.sl_write_hex(255, 4);
    s.sl_write_eoln();
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_UNITS);
  };
  EXPECT_EQ(Written(false, "a.txt", indented), Bytes("UNITS\r\n  POS 00FF\r\nEND_OF_UNITS\r\n"));
}

// A whole line at once writes what its keyword, integers and end of line write
// one by one, in every form, also where the line falls across the output
// buffer's growth.
TEST(KeywordStream, ALineAtOnceIsTheLineCallByCall) {
  const std::vector<std::vector<int32_t>> lines = {
      {}, {0}, {-1, 17}, {-2147483647 - 1, 2147483647, 0x01020304, -256}};
  // Enough lines that the buffer grows with a line across its end.
  constexpr int kRepeats = 14000;
  for (const auto& [binary, name] : {std::pair{false, "l.txt"}, {true, "l.bin"}, {true, "l.bin2"}}) {
    SCOPED_TRACE(name);
    for (const std::vector<int32_t>& values : lines) {
      auto call_by_call = [&](savestream& s) {
        for (int i = 0; i < kRepeats; ++i) {
          s.sl_write_keyword(kw::POS);
          for (const int32_t v : values) s.sl_write_int(v);
          s.sl_write_eoln();
        }
      };
      auto at_once = [&](savestream& s) {
        for (int i = 0; i < kRepeats; ++i) {
          switch (values.size()) {
            case 0: s.sl_write_line(kw::POS, {}); break;
            case 1: s.sl_write_line(kw::POS, {values[0]}); break;
            case 2: s.sl_write_line(kw::POS, {values[0], values[1]}); break;
            default: s.sl_write_line(kw::POS, {values[0], values[1], values[2], values[3]}); break;
          }
        }
      };
      EXPECT_EQ(Written(binary, name, at_once), Written(binary, name, call_by_call)) << values.size() << " values";
    }
  }
}

TEST(KeywordStream, TheTextFormReadsByItsRules) {
  savestream s;
  s.sl_open_read_bytes(Bytes("unit Area_Extra NOSUCHWORD t True F 0 x 1,5 ff {comment} \"a b\""), "hand.txt");
  EXPECT_EQ(s.sl_read_keyword(), static_cast<int>(kw::UNIT));
  EXPECT_EQ(s.sl_read_keyword(), static_cast<int>(kw::AREA_EXTRA));
  EXPECT_EQ(s.sl_read_keyword(), 0);
  for (bool expected : {true, true, false, false, false}) EXPECT_EQ(s.sl_read_bool(), expected);
  EXPECT_EQ(s.sl_read_real(), 1.5);
  EXPECT_EQ(s.sl_read_hex(), 255);
  EXPECT_EQ(s.sl_read_char(), 'a');
  EXPECT_EQ(s.sl_read_keyword(), kKeywordEnd);
}

TEST(KeywordStream, EveryWordMapsToItsNumber) {
  for (int n = 1; n <= kKeywordCount; ++n) {
    const std::string word(keyword_word(n));
    ASSERT_FALSE(word.empty()) << n;
    EXPECT_EQ(keyword_number(word), n) << word;
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(keyword_number(lower), n) << lower;
  }
  EXPECT_EQ(keyword_word(static_cast<int>(kw::ENVIROMENT)), "ENVIROMENT");
  EXPECT_EQ(keyword_word(static_cast<int>(kw::KIRSA_FLAG)), "KIRSA_FLAG");
  EXPECT_EQ(keyword_number("UNITSX"), 0);
  EXPECT_EQ(keyword_number(""), 0);
}

TEST(KeywordStream, DigitStringsUseTheThreeRowsAndTheHashForm) {
  std::string text;
  for (int v : {0, 61, 62, 255}) text += digit_chars(v);
  EXPECT_EQ(text, "0z#3E#FF");
  EXPECT_EQ(digit_chars(5), "5");
  EXPECT_EQ(digit_chars(40), "e");
  savestream s;
  s.sl_open_read_bytes(Bytes("\"0z#3E#FF!\" #F"), "d.txt");
  s.sl_digits_read();
  std::vector<int> values;
  while (!s.sl_digits_at_end()) values.push_back(s.sl_digits_next());
  EXPECT_EQ(values, (std::vector<int>{0, 61, 62, 255, 0}));  // "!" decodes to 0
  s.sl_digits_read();
  EXPECT_THROW(s.sl_digits_next(), foundation::ELoadError);  // a cut "#" form
}

TEST(KeywordStream, TheDigitBufferKeeps200Characters) {
  savestream s;
  s.sl_digits_clear();
  for (int i = 0; i < 150; ++i) s.sl_digits_add_value(255);
  s.set_binary(false);
  s.sl_open_write_memory("d.txt");
  s.sl_digits_write();
  s.sl_close_write();
  const std::vector<uint8_t> out = s.take_written();
  EXPECT_EQ(out.size(), kDigitsCapacity);
}

TEST(KeywordStream, WideStringsAndBytesRoundTripInBinary) {
  const auto bytes = Written(true, "log.bin", [](savestream& s) {
    s.bin_write_wstring(u"Ahoj \u010d");
    s.bin_write_byte(200);
  });
  EXPECT_EQ(bytes[0], 12);  // the byte length, twice the characters
  savestream s;
  s.set_binary(true);
  s.sl_open_read_bytes(bytes, "log.bin");
  EXPECT_EQ(s.bin_read_wstring(), u"Ahoj \u010d");
  EXPECT_EQ(s.bin_read_byte(), 200);
}

TEST(KeywordStream, ALongStringFitsOnlyTheBin2Kind) {
  const std::string long_text(300, 'x');
  EXPECT_THROW(Written(true, "a.bin", [&](savestream& s) { s.sl_write_string(long_text); }), foundation::ERangeError);
  savestream s;
  s.set_binary(true);
  s.sl_open_read_bytes(Written(true, "a.bin2", [&](savestream& w) { w.sl_write_string(long_text); }), "a.bin2");
  EXPECT_EQ(s.sl_read_token(), long_text);
}

// Each case: the form, the bytes, the reads up to the failing one, and a piece
// the error text must hold.
TEST(KeywordStream, DamagedStreamsAreRefusedWithThePlaceNamed) {
  using Reads = std::function<void(savestream&)>;
  const struct {
    const char* name;
    bool binary;
    std::vector<uint8_t> bytes;
    Reads reads;
    const char* message;
  } cases[] = {
      {"cut.bin", true, {17, 1, 0}, [](savestream& s) { s.sl_read_keyword(); s.sl_read_int(); },
       "End of data in an integer at offset 1 (after keyword 'UNIT')"},
      {"nomark.bin", true, {}, [](savestream& s) { s.sl_read_keyword(); }, "End of data without the end mark"},
      {"string.bin", true, {37, 5, 'a', 'b'}, [](savestream& s) { s.sl_read_keyword(); s.sl_read_token(); },
       "End of data in a string at offset 2 (after keyword 'NAME')"},
      {"huge.bin2", true, {37, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](savestream& s) { s.sl_read_keyword(); s.sl_read_token(); },
       "End of data in a string"},
      {"negative.bin2", true, {37, 0xFF, 0xFF, 0xFF, 0xFF}, [](savestream& s) { s.sl_read_keyword(); s.sl_read_token(); },
       "Negative string length -1"},
      {"odd.bin", true, {3, 0, 'a', 0, 'b'}, [](savestream& s) { s.bin_read_wstring(); }, "Odd wide string length 3"},
      {"real.bin", true, {1, 2, 3}, [](savestream& s) { s.sl_read_real(); }, "End of data in a real"},
      {"word.txt", false, Bytes("UNIT\r\n  SIDE x"), [](savestream& s) { s.sl_read_keyword(); s.sl_read_keyword(); s.sl_read_int(); },
       "'x' is not a valid integer value at line 2 (word.txt)"},
      {"eof.txt", false, Bytes("UNIT\r\n\r\n"), [](savestream& s) { s.sl_read_keyword(); s.sl_read_int(); },
       "End of file where a number was expected at line 3"},
      {"real.txt", false, Bytes("1.2.3"), [](savestream& s) { s.sl_read_real(); }, "'1.2.3' is not a valid floating point"},
      {"char.txt", false, Bytes("\"\""), [](savestream& s) { s.sl_read_char(); }, "Char expected  at line 1"},
      {"expect.txt", false, Bytes("UNITS"), [](savestream& s) { s.expect_keyword(kw::HEXES); }, "Keyword 'HEXES' expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    savestream s;
    s.set_binary(c.binary);
    s.sl_open_read_bytes(c.bytes, c.name);
    try {
      c.reads(s);
      ADD_FAILURE() << "no error";
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
}

TEST(KeywordStream, TheKeywordErrorsSayWhichWord) {
  savestream s;
  s.sl_open_read_bytes(Bytes("A\r\nB"), "k.txt");
  s.sl_read_keyword();
  s.sl_read_keyword();
  auto text = [&](const std::function<void()>& raise) {
    try {
      raise();
    } catch (const foundation::ELoadError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(text([&] { s.sl_error_unknown_keyword(); }), "Unknown keyword found at line 2 (k.txt)");
  EXPECT_EQ(text([&] { s.sl_error_unexpected_keyword(158); }), "Unexpected keyword 'EXTERNAL_SECTORS' at line 2 (k.txt)");
  EXPECT_EQ(text([&] { s.sl_error_unexpected_keyword(250); }), "Unexpected keyword '250' at line 2 (k.txt)");
}

TEST(KeywordStream, AFileIsReplacedWholeOrNotAtAll) {
  test_support::TempFolder folder("keywords");
  const std::string path = folder.Engine("maps\\map.bin");
  for (int round : {1, 2}) {
    savestream s;
    s.set_binary(true);
    s.sl_open_write_host(path);
    s.sl_write_int(round);
    s.sl_close_write();
  }
  savestream r;
  r.set_binary(true);
  r.sl_open_read_host(path);
  EXPECT_EQ(r.sl_read_int(), 2);
  r.sl_close_read();
  // A target that cannot be replaced (a folder of that name) fails and leaves
  // no temporary file behind.
  folder.Write("blocked/map.bin/keep.txt", "x");
  savestream s;
  s.set_binary(true);
  s.sl_open_write_host(folder.Engine("blocked\\map.bin"));
  s.sl_write_int(1);
  EXPECT_THROW(s.sl_close_write(), foundation::EInOutError);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.Host("blocked"))) entries += !e.path().empty();
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(folder.ReadText("blocked/map.bin/keep.txt"), "x");
}

// A buffer left by a larger stream, its bytes stale, and one left by a smaller
// stream: the output written into either is the output of a fresh stream, in
// memory and in a file.
TEST(KeywordStream, OutputWrittenOverAReusedBufferIsTheFreshOutput) {
  test_support::TempFolder folder("keywords");
  const std::vector<uint8_t> fresh = Written(true, "s.bin2", Sample);
  const std::string path = folder.Engine("s.bin2");
  for (const std::vector<uint8_t>& left : {std::vector<uint8_t>(fresh.size() * 3, 0xAB), std::vector<uint8_t>(5, 0xCD)}) {
    savestream m;
    m.set_binary(true);
    m.sl_open_write_memory("s.bin2");
    m.reuse_output(left);
    m.reserve_output(left.size());
    Sample(m);
    m.sl_close_write();
    EXPECT_EQ(m.take_written(), fresh);

    savestream f;
    f.set_binary(true);
    f.sl_open_write_host(path);
    f.reuse_output(left);
    Sample(f);
    f.sl_close_write();
    EXPECT_EQ(folder.ReadText("s.bin2"), std::string(fresh.begin(), fresh.end()));
    EXPECT_GE(f.release_output().capacity(), fresh.size()) << "the buffer is kept for the next stream";
  }
}

// The values of a long stream: count integers, handed on after each.
void Counted(savestream& s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    s.sl_write_keyword(kw::UNIT);
    s.sl_write_int(static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u));
    s.sl_hand_on_point();
  }
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file written by a worker piece by piece while its stream is made holds the
// bytes the stream makes in memory, whether the buffer is large enough from the
// start or grows while the worker writes it, and replaces the old file with the
// file added before it, in that order.
TEST(KeywordStream, AFileWrittenAsItsStreamIsMadeHoldsTheStreamsBytes) {
  struct Case {
    const char* name;
    int32_t count;    // integers written (5 bytes each): pieces of 1 MiB are handed on
    size_t reserved;  // the buffer's first room
  };
  const Case cases[] = {
      {"e.bin2", 0, 0},            {"s.bin", 10, 0},
      {"p.bin2", 209715, 0},       {"q.bin2", 209716, 1 << 20},
      {"g.bin2", 700000, 0},       {"r.bin", 700000, 4 << 20},
  };
  test_support::TempFolder folder("streamed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write(c.name, "old");
    folder.Write("beside.bin", "old beside");
    const std::vector<uint8_t> plain = Written(true, c.name, [&](savestream& s) { Counted(s, c.count); });
    const std::vector<uint8_t> beside = Bytes("new beside");
    savestream s;
    s.set_binary(true);
    s.sl_open_write_memory(c.name);
    s.reserve_output(c.reserved);
    TReplacingFiles files;
    files.Add(folder.Engine("beside.bin"), beside, true);
    ASSERT_TRUE(files.AddStream(folder.Engine(c.name), s));
    Counted(s, c.count);
    s.sl_close_write();
    const std::vector<uint8_t> made = s.take_written();
    EXPECT_EQ(made, plain);
    EXPECT_EQ(folder.ReadText(c.name), "old") << "replaced before the commit";
    files.Commit();
    EXPECT_TRUE(folder.ReadText(c.name) == std::string(plain.begin(), plain.end()));
    EXPECT_EQ(folder.ReadText("beside.bin"), "new beside");
    EXPECT_EQ(Names(folder.Host()), (std::vector<std::string>{"beside.bin", c.name}));
    std::filesystem::remove(folder.Host(c.name));
  }
}

// A save that fails while its stream is made (the files are dropped before the
// stream closes) leaves the old files and no temporary file, and the stream
// closes as a memory stream.
TEST(KeywordStream, AStreamedFileDroppedBeforeItsStreamClosesLeavesTheOldFiles) {
  test_support::TempFolder folder("streamed");
  folder.Write("m.bin2", "old");
  folder.Write("beside.bin", "old beside");
  const std::vector<uint8_t> beside = Bytes("new beside");
  savestream s;
  s.set_binary(true);
  s.sl_open_write_memory("m.bin2");
  {
    TReplacingFiles files;
    files.Add(folder.Engine("beside.bin"), beside, true);
    ASSERT_TRUE(files.AddStream(folder.Engine("m.bin2"), s));
    Counted(s, 500000);
  }
  Counted(s, 10);
  s.sl_close_write();
  EXPECT_EQ(s.take_written(), Written(true, "m.bin2", [](savestream& w) {
              Counted(w, 500000);
              Counted(w, 10);
            }));
  EXPECT_EQ(folder.ReadText("m.bin2"), "old");
  EXPECT_EQ(folder.ReadText("beside.bin"), "old beside");
  EXPECT_EQ(Names(folder.Host()), (std::vector<std::string>{"beside.bin", "m.bin2"}));
}

// The size written, read after the close, is the whole stream's: a buffer of
// that many bytes takes the same stream again without growing.
TEST(KeywordStream, ABufferOfTheWrittenSizeHoldsTheSameStreamAgain) {
  for (const char* name : {"w.bin", "w.bin2"}) {
    SCOPED_TRACE(name);
    savestream first;
    first.set_binary(true);
    first.sl_open_write_memory(name);
    Sample(first);
    first.sl_close_write();
    const size_t size = first.written_size();
    const std::vector<uint8_t> fresh = first.take_written();
    EXPECT_EQ(size, fresh.size());
    std::vector<uint8_t> kept(size, 0xEE);
    const uint8_t* storage = kept.data();
    savestream again;
    again.set_binary(true);
    again.sl_open_write_memory(name);
    again.reuse_output(std::move(kept));
    Sample(again);
    again.sl_close_write();
    const std::vector<uint8_t> out = again.take_written();
    EXPECT_EQ(out, fresh);
    EXPECT_EQ(out.data(), storage) << "the buffer grew";
  }
}

}  // namespace
}  // namespace session
