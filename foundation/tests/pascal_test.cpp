/*
 * Pins down the Pascal-style string, number and code page helpers and the assertion errors, mostly
 * with tables of inputs and expected results. String positions count from 1, and the edge cases
 * matter most: an index out of range, text that is not quite a number, and bytes that form no
 * valid character.
 */
#include "foundation/pascal.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"

using namespace foundation;

TEST(Pascal, CopyAndDeleteClamp) {
  // An index below 1 counts as 1 without shortening the count, so (-5, 2) still gives "ab"; a
  // count past the end is cut.
  struct Case { int index, count; const char* expect; } cases[] = {
      {1, 3, "abc"}, {0, 2, "ab"}, {-5, 2, "ab"}, {4, 10, "def"}, {7, 1, ""}, {2, 0, ""}, {2, -1, ""}};
  for (const auto& c : cases) EXPECT_EQ(Copy("abcdef", c.index, c.count), c.expect) << c.index;

  std::string s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  Delete(s, 3, 100);
  EXPECT_EQ(s, "ad");
  // Unlike Copy, Delete does not raise index 0 to 1: it removes nothing, as with an index past the
  // end.
  Delete(s, 0, 1);
  Delete(s, 5, 1);
  EXPECT_EQ(s, "ad");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "aXYd");
  Insert("!", s, 99);
  EXPECT_EQ(s, "aXYd!");
}

TEST(Pascal, PosTrimAndCase) {
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
  // ASCII only: the byte 0xE9 stays as it is.
  EXPECT_EQ(UpperCase("abc\xE9z"), "ABC\xE9Z");
  EXPECT_EQ(LowerCase("ABC"), "abc");
  EXPECT_TRUE(SameText("Data1.QMP", "data1.qmp"));
  EXPECT_FALSE(SameText("a", "ab"));
  // A plain byte comparison would put 'a' (97) after 'A' (65); the negative result comes from 'c'
  // against 'D' once case is ignored.
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
}

TEST(Pascal, IntegerTexts) {
  // Hex text may fill all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is refused.
  // Blanks are accepted in front but not behind.
  struct Case { const char* text; bool ok; int32_t value; } cases[] = {
      {"0", true, 0},           {"-17", true, -17},          {"  +42", true, 42},
      {"$1F", true, 31},        {"0x10", true, 16},          {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"12x", false, 0},           {"", false, 0},
      {"42 ", false, 0},        {"-", false, 0},             {"1.5", false, 0}};
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToIntDef("12x", 7), 7);
  try {
    StrToInt("12x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
  }
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  // The shift brings in zeros, not the sign: 0xFFFFFFFF moved by 28 keeps its top four bits, 15.
  EXPECT_EQ(Shr(-1, 28), 15);
}

TEST(Pascal, RoundingHalvesToEven) {
  struct Case { double v; int64_t r; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.r) << c.v;
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_THROW(Round(1e300), ERangeError);
}

TEST(Pascal, WideConversions) {
  // The legacy code page round trip, including the euro sign at 0x80.
  const std::string ansi = "A\x80\xE9\x81";
  const std::u16string wide = AnsiToWide(ansi);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x20AC, 0xE9, 0x81}));
  EXPECT_EQ(WideToAnsi(wide), ansi);
  EXPECT_EQ(WideToAnsi(u"\u4E2D"), "?");
  const std::string utf8 = "z\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(WideToUtf8(Utf8ToWide(utf8)), utf8);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  // A three-byte character cut after two bytes gives one replacement character for each stray
  // byte.
  EXPECT_EQ(Utf8ToWide("\xE2\x82"), (std::u16string{0xFFFD, 0xFFFD}));
}

TEST(Errors, AssertionCarriesUnitAndLine) {
  try {
    QUEL_ASSERT(1 + 1 == 3, "FindFreeUnitSlot - Max Units Reached", "UDatStr");
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "FindFreeUnitSlot - Max Units Reached");
    EXPECT_EQ(e.unit(), "UDatStr");
    EXPECT_GT(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find("UDatStr, line"), std::string::npos);
  }
  try {
    AssertFail("", "U_pic2", 5);
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.text(), "Assertion failure");
  }
}
