// The file side of the text units: texts.bin and the override files through the
// data chain, the wide string list, the text export, the tokenizer's readers and
// writer over the chains, and the binary write helpers.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/tests/startup_fixture.h"
#include "foundation/text/language_files.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "foundation/text/tokenizer.h"
#include "foundation/text/uni_text_file.h"
#include "foundation/text/unicode_string_list.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "foundation/process_helpers.h"

using namespace foundation;
using test_support::Bytes;
using test_support::TextsBin;

namespace {

// Puts "|" after each item, so an empty line shows up as "||".
std::u16string Wide(const TUnicodeStringList& list) {
  std::u16string all;
  for (int i = 0; i < list.Count(); ++i) all += list.Get(i) + u"|";
  return all;
}

// Runs each test in a program folder of its own and resets the global language texts on both
// sides, undoing the setup in reverse order.
class TextFiles : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    engine::ResetEngineParts({"language texts"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"language texts"});
    ProgramFolderTest::TearDown();
  }

  // Data1 from s\data1 (with what the test wrote there) as the game archive.
  void OpenGame() {
    // The archive is packed from the files present at this moment, so a test must write to s\data1
    // before calling this. A failed assertion here leaves just this helper; the test itself runs
    // on without a game pak.
    ASSERT_TRUE(BuildArchive("Data1", "s\\data1").ok);
    DataChain.gamePak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  }
  // The folder mods\m as the mod pak.
  void OpenModFolder() {
    // Unlike the archive, the mod is read straight from its folder, so files written after this
    // call are found too.
    platform::CreateFolders(Path("mods\\m"));
    DataChain.modPak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .sourceFolder = "mods\\m"});
    DataChain.modActive = true;
  }
};

TEST_F(TextFiles, TextsBinBoxesAndExitCodes) {
  using platform::MessageBoxResult;
  struct Case {
    const char* what;
    Bytes file;  // empty with present false: no texts.bin at all
    bool present;
    MessageBoxResult answer;
    int exitCode;
    std::string message;
  };
  // The messages are regular expressions: the bare dot in "Texts.texts" stands for the backslash
  // of the path. A file that cannot be used exits with 2, a version question answered No with 87.
  const std::vector<Case> cases = {
      {"missing", {}, false, MessageBoxResult::Ok, 2, "Fatal error: Cannot open \"Texts.texts\\.bin\""},
      {"too short", {0x10}, true, MessageBoxResult::Ok, 2, "Fatal error: File \"Texts.texts\\.bin\" is corrupted\\."},
      {"empty", {}, true, MessageBoxResult::Ok, 2, "is corrupted"},
      {"older", TextsBin({{1, u"a"}}, "30E2100E8AD3FA87"), true, MessageBoxResult::No, 87,
       "Warning: Ident list contained in TEXTS\\.BIN is OLDER than ident list contained in your EXE\\. .Please "
       "rebuild TEXTS\\.BIN\\. ..Continue running \\?"},
      {"newer", TextsBin({{1, u"a"}}, "50"), true, MessageBoxResult::No, 87,
       "Warning: Ident list contained in TEXTS\\.BIN is newer than ident list contained in your EXE\\. Please "
       "recompile your EXE\\. Continue running \\?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so the file of the case before has to go. The extra x.txt gives
    // the archive something to hold when texts.bin is absent.
    platform::DeleteFile(Path("s\\data1\\Texts\\texts.bin"));
    Write("s\\data1\\Data\\x.txt", "x");
    if (c.present) Write("s\\data1\\Texts\\texts.bin", c.file);
    ASSERT_TRUE(BuildArchive("Data1", "s\\data1").ok);
    // The block runs in a child process, because LoadTextsBin ends the program in these cases. The
    // pak opened there does not reach the parent, which can rebuild the archive for the next case.
    EXPECT_EXIT(
        {
          test_support::PrintedBoxes boxes({c.answer});
          DataChain.gamePak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = "Data1"});
          LoadTextsBin();
        },
        ::testing::ExitedWithCode(c.exitCode), c.message);
  }
}

TEST_F(TextFiles, AcceptedVersionMismatchGoesOn) {
  Write("s\\data1\\Texts\\texts.bin", TextsBin({{1, u"one"}, {2, u"two"}}, "30"));
  OpenGame();
  // The answer must be queued before loading, since LoadTextsBin asks its question during the
  // call.
  platform::ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(platform::MessageBoxResult::Yes);
  LoadTextsBin();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
  EXPECT_EQ(TextCount(), 2);
  EXPECT_EQ(GetText(2), u"two");
}

TEST_F(TextFiles, TextsOfTheLanguageFolderComeFirst) {
  Write("s\\data1\\Texts\\texts.bin", TextsBin({{1, u"one"}}));
  Write("s\\data1\\Texts\\#GER\\texts.bin", TextsBin({{1, u"eins"}}));
  OpenGame();
  // Both files are in the archive; the language folder alone decides that the one under #GER is
  // taken.
  ProcessState.langFolder = "#GER";
  LoadTextsBin();
  EXPECT_EQ(GetText(1), u"eins");
}

TEST_F(TextFiles, OverrideTablesComeFromTheChainAndTheGameArchive) {
  Write("s\\data1\\Texts\\texts.bin", TextsBin({{1, u"bin"}}));
  Write("s\\data1\\Texts\\#GER\\LangGER.wri", BuildUtf16File(u"1=game ger"));
  Write("s\\data1\\Texts\\LangENG.wri", BuildUtf16File(u"1=game eng\r\n2=game eng two"));
  OpenGame();
  OpenModFolder();
  Write("mods\\m\\Texts\\#GER\\LangGER.wri", BuildUtf16File(u"1=mod ger 3=\"mod  three\""));
  Write("mods\\m\\Texts\\LangENG.wri", BuildUtf16File(u"4=mod eng"));

  // LoadTextsBin is not called, so the four texts below come from the override tables alone. The
  // mod's files fill langTable and langTableEng, the archive's fill the two Game tables. Text 1 is
  // in three of them and the mod's German one wins; text 2 is found in the archive's English file,
  // the last place that has it.
  ProcessState.langFolder = "#GER";
  LoadLangOverrides();
  EXPECT_EQ(LanguageTexts.langTable.count, 2);
  EXPECT_EQ(LanguageTexts.langTableGame.items.at(0).text, u"game ger");
  EXPECT_EQ(LanguageTexts.langTableEng.items.at(0).text, u"mod eng");
  EXPECT_EQ(LanguageTexts.langTableEngGame.count, 2);
  EXPECT_EQ(GetText(1), u"mod ger");
  EXPECT_EQ(GetText(2), u"game eng two");
  EXPECT_EQ(GetText(3), u"mod  three");
  EXPECT_EQ(GetText(4), u"mod eng");

  // English: the English file is the language's own, read once from each place.
  ProcessState.langFolder.clear();
  // A second load replaces the first. Both English tables end up empty, because the English files
  // now fill the language's own pair.
  LoadLangOverrides();
  EXPECT_EQ(LanguageTexts.langTable.items.at(0).text, u"mod eng");
  EXPECT_EQ(LanguageTexts.langTableGame.count, 2);
  EXPECT_EQ(LanguageTexts.langTableEng.count, 0);
  EXPECT_EQ(LanguageTexts.langTableEngGame.count, 0);
}

TEST_F(TextFiles, WideStringListLoadsThroughTheChain) {
  Write("s\\data1\\Lists\\a.wri", BuildUtf16File(u"one\r\ntwo\r\n\r\nlast"));
  Write("s\\data1\\Lists\\b.txt", "x\r\ny\n\xE9");
  OpenGame();
  TUnicodeStringList list;
  list.LoadFromFile("Lists\\a.wri");
  EXPECT_EQ(Wide(list), u"one|two||last|");
  // Names are found whatever their case, and the load replaces the list's earlier lines.
  list.LoadFromFile("lists\\B.TXT");
  EXPECT_EQ(Wide(list), u"x|y|\u00e9|");
  // A missing .wri file empties the list without an error, whereas a missing .txt file throws.
  list.LoadFromFile("Lists\\missing.wri");
  EXPECT_EQ(list.Count(), 0);
  try {
    list.LoadFromFile("Lists\\missing.txt");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("Lists\\missing.txt"), std::string::npos) << e.what();
  }
}

TEST_F(TextFiles, ExportTextsWritesTheTableBack) {
  Write("s\\data1\\Texts\\texts.bin", TextsBin({{1, u"a*b~c"}, {3, u"three"}}));
  Write("s\\data1\\Texts\\LangENG.wri", BuildUtf16File(u"3=overridden"));
  OpenGame();
  LoadTextsBin();
  // Set after loading, the folder affects the export's name: "#GER" loses its "#" and gives
  // LangBinTxtGER.txt.
  ProcessState.langFolder = "#GER";
  const std::string path = ExportTexts();
  EXPECT_EQ(path, folder_ + "LangBinTxtGER.txt");
  const Bytes bytes = Read("LangBinTxtGER.txt");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  TUnicodeStringList lines;
  // The .wri ending makes the list read the bytes as UTF-16, matching the FF FE mark checked
  // above.
  lines.LoadFromBytes("export.wri", bytes);
  ASSERT_EQ(lines.Count(), 1016);
  // The export keeps "*" and "~" as stored, where GetText would turn them into "|" and a return.
  // Numbers without a text still get a line, so line k - 1 always holds text k.
  EXPECT_EQ(lines.Get(0), u"1=a*b~c");
  EXPECT_EQ(lines.Get(1), u"2=");
  EXPECT_EQ(lines.Get(2), u"3=three");  // without overrides
  EXPECT_EQ(lines.Get(1015), u"1016=");
}

TEST_F(TextFiles, TokenReadersFollowTheirChains) {
  Write("s\\data1\\Data\\def.txt", "WORLD \"Quiet Valley\" {note} 64");
  Write("s\\data1\\Data\\game.wri", BuildUtf16File(u"game"));
  OpenGame();
  Write("s\\data3\\Faces\\f.txt", "FACE game");
  ASSERT_TRUE(BuildArchive("Data3", "s\\data3").ok);
  DataChain.facePak = std::make_unique<TPak>(TPakOptions{.label = "FacePak", .archiveName = "Data3"});

  tsoubor f;
  soubor_open(f, "data\\DEF.txt");
  EXPECT_FALSE(f.missing);
  EXPECT_EQ(soubor_read_token(f), "WORLD");
  EXPECT_EQ(soubor_read_token(f), "Quiet Valley");
  EXPECT_EQ(soubor_read_int(f), 64);
  EXPECT_TRUE(soubor_is_eof_token(soubor_read_token(f)));
  soubor_close(f);
  // Closing must release the name in the pak that served the file.
  EXPECT_TRUE(DataChain.gamePak->openNames.empty());

  tsoubor none;
  // A missing file is no error here: the reader is flagged and gives the end token at once.
  // soubor_open_face throws instead.
  soubor_open(none, "Data\\none.txt");
  EXPECT_TRUE(none.missing);
  EXPECT_TRUE(soubor_is_eof_token(soubor_read_token(none)));

  tsoubor face;
  soubor_open_face(face, "Faces\\f.txt");
  EXPECT_EQ(soubor_read_token(face), "FACE");
  EXPECT_EQ(soubor_read_token(face), "game");
  // The mod's faces come first.
  OpenModFolder();
  Write("mods\\m\\Faces\\f.txt", "FACE mod");
  // The same reader is opened again, and starts at the beginning of the mod's file.
  soubor_open_face(face, "Faces\\f.txt");
  soubor_read_token(face);
  EXPECT_EQ(soubor_read_token(face), "mod");
  try {
    soubor_open_face(face, "Faces\\none.txt");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("Faces\\none.txt"), std::string::npos) << e.what();
  }

  // A UTF-16 file from the chain (the mod first) or from the game archive.
  Write("mods\\m\\Data\\game.wri", BuildUtf16File(u"mod"));
  TUniSoubor wide;
  std::u16string token;
  unisoubor_load(wide, "Data\\game.wri", false);
  unisoubor_read_token(wide, token);
  EXPECT_EQ(token, u"mod");
  // True passes over the mod and reads the game archive's copy.
  unisoubor_load(wide, "Data\\game.wri", true);
  unisoubor_read_token(wide, token);
  EXPECT_EQ(token, u"game");
  unisoubor_load(wide, "Data\\none.wri", false);
  EXPECT_EQ(wide.length, 0);
}

TEST_F(TextFiles, WriterCreatesWhereTheChainReads) {
  OpenGame();
  OpenModFolder();
  Write("mods\\m\\Missions\\m1\\map.txt", "old");

  tsoubor f;
  // The mod already has this file, so it is the one overwritten; "old" is gone afterwards.
  soubor_create(f, "Missions\\m1\\map.txt");
  soubor_write_line(f, "MAP_NAME");
  soubor_close(f);
  EXPECT_EQ(Read("mods\\m\\Missions\\m1\\map.txt"), test_support::TextBytes("MAP_NAME\r\n"));

  // A name no pak has goes under the program folder, its folders created.
  DataChain.modActive = false;
  soubor_create(f, "Saves\\new\\state.txt");
  // The blank forces quotes, and neither a separator nor a line end follows the last token.
  soubor_write_token(f, "a b");
  soubor_close(f);
  EXPECT_EQ(Read("Saves\\new\\state.txt"), test_support::TextBytes("\"a b\""));
  EXPECT_THROW(soubor_create(f, "..\\outside.txt"), EBadName);
}

TEST_F(TextFiles, BinaryWriteHelpers) {
  platform::HostFile out;
  ASSERT_TRUE(out.Open(Path("bin.dat"), platform::HostFile::Mode::Create));
  // Words are stored low byte first, so 0x1234 becomes 34 12. FileWriteStr puts such a word before
  // the text as its length: 3, 0, then "abc".
  FileWriteWord(out, 0x1234);
  FileWriteStr(out, "abc");
  FileWriteChecked(out, "z", 1);
  // 70000 does not fit the 16-bit length. The error comes before anything is written, as the file
  // ends up with exactly 8 bytes.
  EXPECT_THROW(FileWriteStr(out, std::string(70000, 'x')), ERangeError);
  out.Close();
  EXPECT_EQ(Read("bin.dat"), (Bytes{0x34, 0x12, 3, 0, 'a', 'b', 'c', 'z'}));

  platform::HostFile full;
  // On Linux this device opens normally but fails writes as if the disk were full; systems without
  // it skip the rest.
  if (!full.Open("\\dev\\full", platform::HostFile::Mode::ReadWrite)) GTEST_SKIP() << "no /dev/full";
  try {
    FileWriteChecked(full, "data", 4);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Cannot write to file. Disk full ?");
  }
}

}  // namespace
