/*
 * Feeds texts.bin images and override files built in memory to the language texts and reads the
 * results back through GetText and FormatText. The loaded tables are global, so the fixture resets
 * them before and after each of its tests; inside a test, a later load builds on what earlier ones
 * left. The string list tests need no fixture, as each works on a list of its own.
 */
#include "foundation/text/language_texts.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/text/texts_bin_writer.h"
#include "foundation/text/unicode_string_list.h"

using namespace foundation;

namespace {

class LanguageTextFiles : public ::testing::Test {
 protected:
  void SetUp() override { ResetLanguageTexts(); }
  void TearDown() override { ResetLanguageTexts(); }

  // A table of n texts where text k is "T<k>", with some texts replaced.
  static std::vector<std::u16string> Texts(int n) {
    std::vector<std::u16string> t;
    // Text numbers start at 1 and the vector at 0, so text 10 is t[9]. Only the last digit is
    // kept: text 12 reads "T2".
    for (int k = 1; k <= n; ++k) t.push_back(u"T" + std::u16string(1, u'0' + k % 10));
    return t;
  }
};

}  // namespace

TEST_F(LanguageTextFiles, VersionTagDecidesTheQuestion) {
  EXPECT_EQ(SetTextsBin(BuildTextsBin(kIdentListVersion, Texts(3))), TextsBinState::Ok);
  EXPECT_EQ(SetTextsBin(BuildTextsBin("30E2100E8AD3FA87", Texts(3))), TextsBinState::Older);
  EXPECT_EQ(SetTextsBin(BuildTextsBin("50", Texts(3))), TextsBinState::Newer);
  EXPECT_EQ(SetTextsBin(BuildTextsBin("", Texts(3))), TextsBinState::Older);
  // A differing version tag still installs the table; Older and Newer leave the decision to the
  // caller, unlike Corrupted.
  EXPECT_EQ(TextCount(), 3);
}

TEST_F(LanguageTextFiles, CorruptedFilesAreRefused) {
  ASSERT_EQ(SetTextsBin(BuildTextsBin(kIdentListVersion, Texts(2))), TextsBinState::Ok);
  auto good = BuildTextsBin(kIdentListVersion, Texts(5));
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x10},
      {0x10, 0x00, 'A'},                                     // tag longer than the file
      std::vector<uint8_t>(good.begin(), good.begin() + 30),  // offset table cut short
  };
  // A count near 2^32 must not overflow the size check.
  auto huge = good;
  // The count follows the 2-byte tag length and the 16-byte tag. With 0xFFFFFFFF texts, the count
  // + 1 offsets would wrap to 0 in 32-bit arithmetic.
  huge[18] = huge[19] = huge[20] = huge[21] = 0xFF;
  bad.push_back(huge);
  for (auto& b : bad) EXPECT_EQ(SetTextsBin(b), TextsBinState::Corrupted);
  EXPECT_EQ(TextCount(), 2);  // the previous table stays
}

TEST_F(LanguageTextFiles, LookupConvertsAndRangeChecks) {
  auto texts = Texts(997);
  texts[9] = u"a*b~c";
  SetTextsBin(BuildTextsBin(kIdentListVersion, texts));
  EXPECT_EQ(GetText(10), u"a|b\rc");
  EXPECT_EQ(GetText(0), u"");
  EXPECT_EQ(GetText(998), u"");
  EXPECT_EQ(GetText(-5), u"");
}

TEST_F(LanguageTextFiles, OffsetsPastTheFileGiveEmptyText) {
  auto bytes = BuildTextsBin(kIdentListVersion, {u"one", u"two"});
  // Point text 2's end far past the file.
  const size_t offsets = 2 + 16 + 4;
  // Offsets are 4 bytes each, and a text ends where the next begins. Byte 8 therefore starts the
  // third offset, the end of text 2, while text 1 needs just the first two.
  bytes[offsets + 8] = 0xFF;
  bytes[offsets + 9] = 0xFF;
  SetTextsBin(bytes);
  EXPECT_EQ(GetText(1), u"one");
  EXPECT_EQ(GetText(2), u"");
}

TEST_F(LanguageTextFiles, OverrideFiles) {
  SetTextsBin(BuildTextsBin(kIdentListVersion, Texts(20)));
  // A number joined to "=" opens an entry, and words before the first entry are dropped. Words are
  // joined by one blank, but quotes keep the blanks inside them. "x=bad" has no number and does
  // not end up in entry 16, which stays empty.
  LoadLangTableBytes(foundation::LanguageTexts.langTable, BuildUtf16File(
      u"ignored before 12=Hello world\r\n13=\"keep  inner\" tail\r\n"
      u"14 = not\r\n15=line~break\r\n16=\r\nx=bad {comment} 17=last"));
  // Entry 12 loses to the language's own table; 18 is missing there, so the English text wins over
  // the binary "T8".
  LoadLangTableBytes(foundation::LanguageTexts.langTableEng, BuildUtf16File(u"12=English 18=Only English"));
  EXPECT_EQ(GetText(12), u"Hello world");
  // Tokens without "=" belong to the entry before them, "14" included.
  EXPECT_EQ(GetText(13), u"keep  inner tail 14");
  EXPECT_EQ(GetText(15), u"line\rbreak");
  EXPECT_EQ(GetText(16), u" ");  // a found empty text is one space
  EXPECT_EQ(GetText(17), u"last");
  EXPECT_EQ(GetText(18), u"Only English");
  // "14" and a separate "=" make no entry for 14: the table's own text shows.
  EXPECT_EQ(GetText(14), u"T4");
  // False leaves the override tables out, so the binary text shows.
  EXPECT_EQ(GetText(12, false), u"T2");
}

TEST_F(LanguageTextFiles, WordSubstitutionForOneCampaign) {
  auto texts = Texts(997);
  texts[0] = u"The Siber mine and siber fields";
  texts[1] = u"x/Siber Siber";
  texts[2] = u"Ore of Rocks";
  texts[995] = u"Siber";
  texts[996] = u"Rocks";
  SetTextsBin(BuildTextsBin(kIdentListVersion, texts));
  SetSubstitutionWords(GetText(996), GetText(997));
  GameTables.mission_campaign = 1;
  EXPECT_EQ(GetText(1), u"The Siber mine and siber fields");
  GameTables.mission_campaign = 3;
  // Matching ignores case, and the replacement takes the case of the word it replaces.
  EXPECT_EQ(GetText(1), u"The Alask mine and alask fields");
  EXPECT_EQ(GetText(2), u"x/Siber Siber");  // a match after "/" ends it
  EXPECT_EQ(GetText(3), u"Ore of Alask");
  EXPECT_EQ(GetText(996), u"Siber");        // the words themselves never change
  // A word whose replacement contains it again still ends (the first match is
  // replaced over and over until the pass limit).
  SetSubstitutionWords(u"alask", u"");
  std::u16string t = u"alask alask";
  ApplyTextVariant(t);
  EXPECT_EQ(t, u"Alask alask");
  // The campaign is global, so it is put back rather than left at 3 for later tests.
  GameTables.mission_campaign = 0;
}

TEST_F(LanguageTextFiles, Formatting) {
  auto texts = Texts(5);
  texts[0] = u"From %d to %D, by %s%%.";
  texts[1] = u"Trailing %";
  SetTextsBin(BuildTextsBin(kIdentListVersion, texts));
  std::u16string out;
  // %d and %D both take an integer; "%%" and a lone "%" at the end print nothing.
  FormatText(1, {int64_t{3}, int64_t{5}, std::u16string(u"\u010Cech")}, out);
  EXPECT_EQ(out, u"From 3 to 5, by \u010Cech.");
  FormatText(2, {}, out);
  EXPECT_EQ(out, u"Trailing ");
  try {
    // The second placeholder finds no argument, and the error quotes both it and the whole text.
    FormatText(1, {int64_t{3}}, out);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Unexpected %D in \"From %d to %D, by %s%%.\"");
  }
  EXPECT_THROW(FormatText(1, {std::string("x"), int64_t{1}, int64_t{2}}, out), EConvertError);
}

TEST(UnicodeStringList, OperationsAndIndexErrors) {
  TUnicodeStringList list;
  int tag = 0;
  EXPECT_EQ(list.Add(u"alpha"), 0);
  EXPECT_EQ(list.AddObject(u"Beta", &tag), 1);
  list.InsertObject(0, u"first", nullptr);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(2), u"Beta");
  EXPECT_EQ(list.IndexOf(u"beta"), -1);
  EXPECT_EQ(list.IndexOfText(u"BETA"), 2);
  EXPECT_EQ(list.IndexOfText(u"\u00C9t\u00E9"), -1);
  list.Put(0, u"\u00E9t\u00E9");
  EXPECT_EQ(list.IndexOfText(u"\u00C9T\u00C9"), 0);
  EXPECT_EQ(list.IndexOfObject(&tag), 2);
  list.Delete(1);
  // The object moves down with its string when an earlier item is deleted.
  EXPECT_EQ(list.GetObject(1), &tag);
  EXPECT_THROW(list.Get(2), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.InsertObject(5, u"x", nullptr), EListError);
}

TEST(UnicodeStringList, LoadsLines) {
  TUnicodeStringList list;
  list.LoadFromBytes("Names.WRI", BuildUtf16File(u"one\r\ntwo\rthree\nfour\r\nlast line"));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(0), u"one");
  EXPECT_EQ(list.Get(1), u"two");
  EXPECT_EQ(list.Get(2), u"four");  // the line feed drops what stood before it
  EXPECT_EQ(list.Get(3), u"last line");

  const std::string ansi = "a\r\nb\xE9\nc";
  // The .txt ending selects single-byte text, where a lone line feed does end a line. Loading
  // replaces the four earlier items.
  list.LoadFromBytes("names.txt", std::vector<uint8_t>(ansi.begin(), ansi.end()));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(1), u"b\u00E9");
}
