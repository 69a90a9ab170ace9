/*
 * Checks the text and file helpers behind the script editor: line breaks and tabs, loading and
 * saving, completion entries, names and captions, words at the caret, and stored window places.
 * LoadScriptFile hands out a stamp with the lines, and SaveScriptFile takes that stamp back to
 * notice that the file has changed since. Tests that touch files or the registry work in a
 * temporary folder of their own.
 */
#include "script_editor/core/script_text.h"

#include <gtest/gtest.h>

#include "script_editor/core/code_completion.h"
#include "script_editor/core/script_files.h"
#include "test_support/temp_folder.h"

namespace script_editor {
namespace {

TEST(ScriptText, LineBreaksAndTabs) {
  // A line feed followed by a carriage return counts as one break, just as the usual order does,
  // so no empty line appears between d and e.
  EXPECT_EQ(SplitScriptLines("a\nb\r\nc\rd\n\re"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(SplitScriptLines("a\n"), (std::vector<std::string>{"a", ""})) << "a break at the end leaves an empty line";
  EXPECT_EQ(SplitScriptLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(ExpandTabs("\tx"), "        x");
  // Tabs go to the next multiple of eight columns: five blanks follow "abc", and seven follow the
  // x in column 9.
  EXPECT_EQ(ExpandTabs("abc\tx\ty"), "abc     x       y");
  EXPECT_EQ(ToCrLf("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(JoinScriptLines({"a", "b"}), "a\r\nb") << "no break after the last line";
}

TEST(ScriptText, LfInCrLfOutThroughARename) {
  test_support::TempFolder folder("script_text");
  const std::string file = (folder.Host() / "m.src").string();
  test_support::WriteHostFile(file, "a\n\tb\n");
  std::vector<std::string> lines;
  TFileStamp stamp;
  ASSERT_TRUE(LoadScriptFile(file, lines, stamp));
  // The tab has become eight blanks, and the break at the end has become an empty last line.
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "        b", ""}));
  EXPECT_EQ(SaveScriptFile(file, JoinScriptLines(lines), stamp, false), TSaveResult::kSaved);
  // That empty last line is what brings back the closing line break when the lines are joined.
  EXPECT_EQ(test_support::ReadHostFile(file), "a\r\n        b\r\n");
  TFileStamp missing;
  EXPECT_FALSE(LoadScriptFile((folder.Host() / "none.src").string(), lines, missing));
}

TEST(ScriptText, AFileChangedOnDiskIsNotOverwrittenWithoutAsking) {
  test_support::TempFolder folder("script_text");
  const std::string file = (folder.Host() / "m.src").string();
  test_support::WriteHostFile(file, "old");
  std::vector<std::string> lines;
  TFileStamp stamp;
  ASSERT_TRUE(LoadScriptFile(file, lines, stamp));
  // The new text also has another length, so the two versions differ by more than their time of
  // writing, which may be nearly the same.
  test_support::WriteHostFile(file, "changed elsewhere, longer");
  EXPECT_EQ(SaveScriptFile(file, "mine", stamp, false), TSaveResult::kChangedOnDisk);
  EXPECT_EQ(test_support::ReadHostFile(file), "changed elsewhere, longer");
  // The last argument makes the save go ahead although the stamp no longer fits the file.
  EXPECT_EQ(SaveScriptFile(file, "mine", stamp, true), TSaveResult::kSaved);
  EXPECT_EQ(test_support::ReadHostFile(file), "mine");
  // Forcing the save does not help when the folder does not exist, and no folder is created for
  // it.
  EXPECT_EQ(SaveScriptFile((folder.Host() / "no_such" / "x.src").string(), "x", stamp, true), TSaveResult::kFailed);
}

TEST(CodeCompletion, DeclarationsAndTheBestEntry) {
  TInsightItem item;
  ASSERT_TRUE(ParseInsightLine("  FUNCTION Foo(a, b) : integer; // adds", item));
  EXPECT_EQ(item.kind, 0);
  EXPECT_EQ(item.keyword, "FUNCTION");
  // The parameters are cut out and kept apart, so the name joins what stood on both sides of them.
  EXPECT_EQ(item.name, "Foo : integer;");
  EXPECT_EQ(item.parameters, "(a, b)");
  EXPECT_EQ(item.comment, " adds");
  ASSERT_TRUE(ParseInsightLine("VARIABLE scout", item));
  EXPECT_EQ(item.kind, 2) << "VARIABLE counts as VAR";
  EXPECT_EQ(item.name, "IABLE scout");
  ASSERT_TRUE(ParseInsightLine("procedure Plain thing", item));
  EXPECT_EQ(item.name, "Plain thing");
  EXPECT_FALSE(ParseInsightLine("begin", item));

  const std::vector<TInsightItem> items = ParseInsightText("FUNCTION MoveTo\nfunction Move(x)\nFUNCTION Mine\nnothing\n");
  // The line that is no declaration is dropped, and the rest comes back sorted by name, not in the
  // order of the text.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, "Mine");
  EXPECT_EQ(items[1].name, "Move");
  // Case is ignored. Move and MoveTo both share two letters with "mo", Mine only one, and the
  // first of the two wins.
  EXPECT_EQ(items[BestInsightEntry(items, "mo")].name, "Move") << "first of the longest shared beginning";
  EXPECT_EQ(items[BestInsightEntry(items, "movet")].name, "MoveTo");
  // Without any shared beginning the first entry is taken. An empty list gives -1, which must not
  // be used as an index.
  EXPECT_EQ(BestInsightEntry(items, "x"), 0);
  EXPECT_EQ(BestInsightEntry({}, "x"), -1);
}

TEST(ScriptFiles, NamesCaptionsAndWords) {
  EXPECT_EQ(FilterFileName("my module"), "my_module");
  EXPECT_EQ(FilterFileName("New2"), "New2");
  // Dots and blanks become underscores, while the characters that can belong to a path stay.
  EXPECT_EQ(FilterFileName("a.b\\c:d/e-f"), "a_b\\c:d/e-f");
  EXPECT_EQ(TabCaption("C:\\m\\Main.src", ".src"), "Main");
  EXPECT_EQ(TabCaption("C:\\m\\Main.src", ".PAS"), "Main.src");
  // The folder is compared without regard to case. A file outside the folder keeps its path in the
  // caption, as the next check shows.
  EXPECT_EQ(SavedTabCaption("x\\Main.src", ".src", "X\\"), "Main");
  EXPECT_EQ(SavedTabCaption("y\\Main.src", ".src", "x\\"), "y\\Main");
  EXPECT_EQ(CompleteFileName("Demo", ".src", "Missions\\D\\"), "Missions\\D\\Demo.src");
  EXPECT_EQ(NormalizeExtension("src"), ".src");
  EXPECT_EQ(CaretPanelText(3, 12), "3:  12   ");
  int32_t start = 0;
  // Columns count from 1: column 5 lies inside the word, which begins in column 3.
  EXPECT_EQ(WordAt("  unit_human := 1", 5, start), "unit_human");
  EXPECT_EQ(start, 3);
  EXPECT_EQ(WordAt("ab", 3, start), "ab") << "one past the end still reads the word before";
  EXPECT_EQ(WordAt("ab", 5, start), "");
  EXPECT_EQ(start, 0);
  int32_t a = 0, b = 0;
  // Column 19 is the blank before 34, and the two numbers that follow it are read.
  NumbersAtCaret("PlaceUnitXY(scout, 34, 21, false);", 19, a, b);
  EXPECT_EQ(a, 34);
  EXPECT_EQ(b, 21);
  NumbersAtCaret("x 5", 1, a, b);
  EXPECT_EQ(a, 5);
  // The second number is -1 when the line holds only one.
  EXPECT_EQ(b, -1);
}

}  // namespace
}  // namespace script_editor

#include "foundation/reg_tree.h"
#include "platform/registry.h"

namespace script_editor {
namespace {

TEST(FormPlace, AWindowWithoutStoredValuesKeepsItsPlace) {
  test_support::TempFolder folder("form_place");
  // The registry is moved into the temporary folder before the tree is created, so the test does
  // not depend on stored settings.
  platform::SetRegistryRoot(folder.Host().string());
  foundation::CreateRegTree(foundation::RegistryTrees.EditorRegTree, u"Editor");
  TFormPlace place{10, 20, 300, 200};
  // A failed read leaves the place untouched, so a caller can fill it with the window's present
  // place beforehand.
  EXPECT_FALSE(ReadFormPlace("FHEdit", place));
  EXPECT_EQ(place.left, 10);
  WriteFormPlace("FHEdit", TFormPlace{50, 60, 700, 500});
  ASSERT_TRUE(ReadFormPlace("FHEdit", place));
  EXPECT_EQ(place.left, 50);
  EXPECT_EQ(place.top, 60);
  EXPECT_EQ(place.width, 700);
  EXPECT_EQ(place.height, 500);
  // The tree and the root are global, so both are put back to keep later tests from using this
  // folder.
  foundation::RegistryTrees.EditorRegTree.reset();
  platform::SetRegistryRoot("");
}

}  // namespace
}  // namespace script_editor
