/*
 * Checks the helpers that take engine paths apart and the normaliser that keeps data names
 * relative. NormaliseDataName returns a cleaned name with backslashes or throws EBadName, and
 * IsSafeDataName refuses the same bad names without throwing.
 */
#include "foundation/path_names.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"

using namespace foundation;

TEST(PathNames, EngineHelpers) {
  EXPECT_EQ(IncludeTrailingBackslash("a\\b"), "a\\b\\");
  EXPECT_EQ(IncludeTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(ExcludeTrailingBackslash("a\\"), "a");
  EXPECT_EQ(ExtractFilePath("data\\gameinit\\x.txt"), "data\\gameinit\\");
  EXPECT_EQ(ExtractFilePath("A:\\x"), "A:\\");
  EXPECT_EQ(ExtractFileName("data\\gameinit\\x.txt"), "x.txt");
  // The dot belongs to the folder a.b, not to the file, so there is no extension.
  EXPECT_EQ(ExtractFileExt("a.b\\c"), "");
  EXPECT_EQ(ExtractFileExt("a\\c.tar.gz"), ".gz");
  EXPECT_EQ(ChangeFileExt("a\\pic.gmz", ".p16"), "a\\pic.p16");
  EXPECT_EQ(ChangeFileExt("a\\pic", ".p16"), "a\\pic.p16");
}

TEST(PathNames, NormaliserAcceptsAndCleansRelativeNames) {
  // Dots inside a component, as in a..b, are ordinary characters; only a component that is exactly
  // ".." climbs.
  struct Case { const char* in; const char* out; } cases[] = {
      {"data/gameinit/x.txt", "data\\gameinit\\x.txt"},
      {".\\a\\\\b", "a\\b"},
      {"Missions\\m1\\", "Missions\\m1\\"},
      {"a..b\\c", "a..b\\c"}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseDataName(c.in, "test"), c.out) << c.in;
}

TEST(PathNames, NormaliserRefusesEscapes) {
  const char* bad[] = {"", "..", "a\\..\\..\\b", "../x", "\\etc\\passwd", "/etc/passwd",
                       "C:\\x", "c:x", "a\\b:c", "a\x01" "b", ".", "./"};
  for (const char* b : bad) {
    EXPECT_FALSE(IsSafeDataName(b)) << b;
    EXPECT_THROW(NormaliseDataName(b, "mod name"), EBadName) << b;
  }
  try {
    // The second argument only labels the error, so the message tells which kind of name was
    // refused.
    NormaliseDataName("..\\x", "mod name");
  } catch (const EBadName& e) {
    EXPECT_STREQ(e.what(), "mod name: bad name '..\\x'");
  }
}

TEST(PathNames, PlainComponents) {
  EXPECT_TRUE(IsPlainComponent("Player One"));
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "c:", "x\ty"})
    EXPECT_FALSE(IsPlainComponent(bad)) << bad;
}
