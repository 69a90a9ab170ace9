// The code file: round trips, its layout, the verifier refusing damaged files,
// and the listing, lines table and checksum of compiled code.
#include <gtest/gtest.h>

#include <functional>

#include "DUZA/code_file.h"
#include "DUZA/script_code.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_threads.h"
#include "DUZA/tests/duza_test_support.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace duza::test {
namespace {

// Compiles small sources, takes the result as a byte image and loads it back, whole or damaged.
// The compiler, the loader and the runner share the global script state, so a test resets it or
// loads over it before it looks at the next image. The listing tests at the end read the compiled
// code in that same state, without going through a file. This program mixes block kinds, triggers,
// an event and parameters to give the round trip something to lose.
const char* kProgram =
    "export total, names;\n"
    "var count;\n"
    "function add(var acc, n); begin acc := acc + n; end;\n"
    "every 4 + 1 marked 2 do begin count := count + 1; enable; end;\n"
    "on DuzaEvent(id) do names := names ^ id;\n"
    "starting var i; begin for i := 1 to 10 do add(total, i); names := ['a', 'b' & 1.5]; end;\n"
    "final total := 0;\n";

// The compiled scripts stay in the machine after the bytes are taken, so they can be run at once;
// a second call throws them away.
std::vector<uint8_t> CompiledImage(const char* source) {
  std::string error;
  ResetScripts();
  EXPECT_TRUE(DuzaCompileSources({{"Main", source}}, error)) << error;
  return DuzaCodeBinBytes();
}

// Runs whatever scripts the machine holds at the moment, compiled or loaded, which lets both be
// compared by the same means.
std::map<std::string, std::string> RunLoaded(int32_t ticks) {
  TDuzaRunOptions options;
  options.ticks = ticks;
  DuzaRunTicks(options);
  std::map<std::string, std::string> vars;
  for (const auto& [name, text] : DuzaVariableTexts()) vars[name] = text;
  return vars;
}

TEST(CodeFile, RoundTripKeepsTheBytesAndTheBehaviour) {
  const std::vector<uint8_t> image = CompiledImage(kProgram);
  const auto compiled = RunLoaded(12);
  // Drops the compiled scripts, so that what runs next can only come from the bytes.
  ResetScripts();
  DuzaLoadCodeBinFromBytes(image, "code.bin");
  EXPECT_EQ(DuzaCodeBinBytes(), image);
  DuzaMachine.DuzaScriptsEnabled = true;
  PrepareToRun();
  EXPECT_EQ(RunLoaded(12), compiled);
  // 1 + 2 + ... + 10 = 55, written through the var parameter of add; the final block, which would
  // set 0, has not run.
  EXPECT_EQ(compiled.at("total"), "55");
  EXPECT_EQ(compiled.at("Main.count"), "2");
}

TEST(CodeFile, LayoutOfAnEmptyMissionAndOfNames) {
  const std::vector<uint8_t> empty = CompiledImage("");
  // 12 bytes of counts, the end byte, the trigger and event counts and the code length make the
  // first 25 zeros.
  EXPECT_EQ(empty, std::vector<uint8_t>(41, 0));
  const std::vector<uint8_t> image = CompiledImage("var x;");
  // A little-endian count of 1, then one name: its length byte 7 and its characters, without a
  // terminator.
  const std::vector<uint8_t> tail = {1, 0, 0, 0, 7, '$', 'M', 'a', 'i', 'n', ':', 'x'};
  ASSERT_GE(image.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), image.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST(CodeFile, ALineAbove255KeepsItsLowByte) {
  std::string source(300, '\n');
  source += "starting ;";
  const std::vector<uint8_t> image = CompiledImage(source.c_str());
  ResetScripts();
  DuzaLoadCodeBinFromBytes(image, "code.bin");
  ASSERT_TRUE(DuzaMachine.DuzaScripts.starting);
  EXPECT_EQ(DuzaMachine.DuzaScripts.starting->line, 301 & 255);
}

// Damaged images: each edit of a valid image that the loader must refuse.
struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> edit;
};

// Low byte first. The shift is done unsigned so that negative values keep their bit pattern; the
// caller must leave four bytes from at on.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
int32_t GetI32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The image of "export r; starting r := 5;": counts, block 1 with its head, end
// byte, no triggers, no events, then the code LD_ADDR_EXP 1, PUSH, LD_INT 5,
// ST_TO_ADDR, END.
constexpr size_t kBlockHead = 13;               // after counts and the kind byte
// Comes to 47, so the first code word is at byte 51.
constexpr size_t kCodeLength = 12 + 1 + 25 + 1 + 4 + 4;  // the code length word
constexpr size_t kCode = kCodeLength + 4;       // first code word

// Offsets from kCode count words of 4 bytes: word 1 is the EXPORT index, 4 is PUSH, 5 and 6 are
// LD_INT and its value, 8 is END. Entry 1 is refused because it falls inside LD_ADDR_EXP, which
// covers words 0 to 3. The code length 0x40000000 times 4 is 2^32, which would wrap to 0 in 32
// bits.
const Damage kDamages[] = {
    {"negative variable count", [](auto& b) { PutI32(b, 4, -1); }},
    {"huge variable count", [](auto& b) { PutI32(b, 4, 0x7fffffff); }},
    {"unknown block kind", [](auto& b) { b[12] = 7; }},
    {"entry off an instruction", [](auto& b) { PutI32(b, kBlockHead, 1); }},
    {"entry beyond the code", [](auto& b) { PutI32(b, kBlockHead, 1000); }},
    {"huge code length", [](auto& b) { PutI32(b, kCodeLength, 0x40000000); }},
    {"unknown instruction", [](auto& b) { PutI32(b, kCode + 4 * 4, 99); }},
    {"never emitted instruction", [](auto& b) { PutI32(b, kCode + 4 * 4, 40); }},
    {"EXPORT index beyond the count", [](auto& b) { PutI32(b, kCode + 4, 2); }},
    {"EXPORT index 0", [](auto& b) { PutI32(b, kCode + 4, 0); }},
    {"LD_INT turned into a jump off an instruction", [](auto& b) { PutI32(b, kCode + 5 * 4, 3); PutI32(b, kCode + 6 * 4, 2); }},
    {"jump beyond the code", [](auto& b) { PutI32(b, kCode + 5 * 4, 3); PutI32(b, kCode + 6 * 4, 4000); }},
    {"string number 0", [](auto& b) { PutI32(b, kCode + 5 * 4, 71); PutI32(b, kCode + 6 * 4, 0); }},
    {"built-in 569", [](auto& b) { PutI32(b, kCode + 4 * 4, 72); PutI32(b, kCode + 5 * 4, 569); }},
    {"code running off its end", [](auto& b) { PutI32(b, kCode + 8 * 4, 76); }},
    {"PPOPN of millions", [](auto& b) { PutI32(b, kCode + 5 * 4, 52); PutI32(b, kCode + 6 * 4, 5000000); }},
    {"local slot beyond the stack", [](auto& b) { PutI32(b, kCode, 67); PutI32(b, kCode + 4, 0); PutI32(b, kCode + 8, 3000); }},
    {"event number 69", [](auto& b) { PutI32(b, kCodeLength - 4, 69); }},
    {"name count differing from the variable count", [](auto& b) { PutI32(b, b.size() - 5 - 4 - 4, 2); }},
    {"string count beyond the file", [](auto& b) { PutI32(b, kCode + 9 * 4, 50); }},
};

TEST(CodeFile, TheVerifierRefusesDamagedFiles) {
  const std::vector<uint8_t> valid = CompiledImage("export r; starting r := 5;");
  // The edits rely on fixed offsets, so the layout is confirmed before any of them is made.
  ASSERT_EQ(GetI32(valid, kCodeLength), 9);
  ASSERT_EQ(GetI32(valid, kCode + 8 * 4), 75);  // END
  // A working script set stays in place whatever the loader refuses.
  const std::vector<uint8_t> other = CompiledImage("export q; starting q := 1;");
  ResetScripts();
  DuzaLoadCodeBinFromBytes(other, "code.bin");
  for (const Damage& d : kDamages) {
    std::vector<uint8_t> bytes = valid;
    d.edit(bytes);
    EXPECT_THROW(DuzaLoadCodeBinFromBytes(bytes, "code.bin"), foundation::ELoadError) << d.what;
    // A refused load must leave the old scripts untouched. If one did not, they are put back so
    // that the next case is judged by itself.
    if (DuzaCodeBinBytes() != other) {
      ADD_FAILURE() << d.what << " replaced the scripts";
      DuzaLoadCodeBinFromBytes(other, "code.bin");
    }
  }
  // Cuts the valid image at every length from 0 to one byte short.
  for (size_t n = 0; n < valid.size(); ++n) {
    std::vector<uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(DuzaLoadCodeBinFromBytes(cut, "code.bin"), foundation::ELoadError) << "cut at " << n;
  }
  try {
    std::vector<uint8_t> bytes = valid;
    PutI32(bytes, kCode + 4 * 4, 99);
    DuzaLoadCodeBinFromBytes(bytes, "Missions\\M\\code.bin");
  } catch (const foundation::ELoadError& e) {
    EXPECT_STREQ(e.what(), "Missions\\M\\code.bin: unknown instruction 99 at code position 4");
  }
}

TEST(CodeListing, ListingLinesFileAndChecksum) {
  // The listing numbers code words, not instructions: LD_ADDR_EXP takes four, PUSH one and LD_INT
  // two.
  CompiledImage("export r;\nstarting\n  r := 5;");
  const std::vector<std::string> listing = DuzaListingLines();
  const std::vector<std::string> expected = {
      "// export r ; starting r := 5 ;",
      "   0: LD_ADDR_EXP 1",
      "   4: PUSH",
      "   5: LD_INT 5",
      "   7: ST_TO_ADDR",
      "   8: END",
  };
  EXPECT_EQ(listing, expected);
  const std::vector<std::string> lines = DuzaLinesTable();
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "0:3");
  EXPECT_EQ(lines[5], "0:3");
  EXPECT_EQ(lines.back(), "-1:-1");

  DuzaCode.code = {LD_INT, 5, END};
  const TDuzaChecksum inst = DuzaCodeChecksum(true);
  // Count, sum, and sum weighted by word position from 1. Instructions alone: 69 + 75 = 144 and 69
  // * 1 + 75 * 3 = 294, so END keeps weight 3 though the operand is left out. With the operand 5,
  // 5 and 5 * 2 are added.
  EXPECT_EQ(inst, (TDuzaChecksum{2, 144, 294}));
  const TDuzaChecksum all = DuzaCodeChecksum(false);
  EXPECT_EQ(all, (TDuzaChecksum{3, 149, 69 + 10 + 225}));
}

TEST(CodeListing, BreakpointOnABlankLineStopsAtTheNextLineWithCode) {
  CompiledImage("export a, b;\nstarting begin\n  a := 1;\n\n  b := 2;\nend;");
  DuzaSetBreakpoint(0, 4, 1);
  int32_t at = -1;
  for (int32_t p = 0; p < DuzaCode.length(); ++p)
    if (DuzaCode.breakpoints[p]) at = p;
  ASSERT_GE(at, 0);
  EXPECT_EQ(DuzaCode.lines[at], 5);
  DuzaSchedulerTick();
  ASSERT_NE(DuzaMachine.DuzaStoppedThread, nullptr);
  EXPECT_EQ(DuzaMachine.DuzaStoppedThread->pc, at);
  EXPECT_TRUE(DuzaStepLine());
  // With the breakpoint gone the next tick can run to the end and leave 2 in b, the second export.
  DuzaClearBreakpoints();
  DuzaSchedulerTick();
  EXPECT_EQ(var_to_text(DuzaMachine.DuzaScripts.exports[2]), "2");
}

}  // namespace
}  // namespace duza::test
