// Paks: lookups, linking and unlinking, plain files, thread binding, extraction.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/archive/pak_vfs.h"
#include "test_support/program_folder.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/path_names.h"
#include "foundation/engine_start.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "foundation/process_helpers.h"
#include "foundation/foundation_hooks.h"

using namespace foundation;
using test_support::Bytes;
using test_support::TextBytes;

namespace {

class Pak : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Write("base\\Interface\\ui.txt", "base ui");
    Write("base\\missions\\x.txt", "base x");
    Write("base\\Sound.wav", "base sound");
    ASSERT_TRUE(BuildArchive("base", "base").ok);
    Write("over\\interface\\UI.TXT", "patched ui");
    Write("over\\missions\\x.txt", "over x");
    Write("over\\missions\\y.txt", "over y");
    Write("over\\groundbi\\g.gbi", "over ground");
    // The slash before loadimgs is a forward one. KindsChooseTheLinkedMembers asks for this member
    // with the same spelling, so changing it here would make that check pass for the wrong reason.
    Write("over\\interface/loadimgs\\l.png", "loading");
    Write("over\\Dialogs\\hello.wav", "hello");
    Write("over\\Sound.wav", "over sound");
    Write("over\\misc.txt", "over misc");
    ASSERT_TRUE(BuildArchive("over", "over").ok);
  }

  std::unique_ptr<TPak> Open(const std::string& name) {
    return std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = name});
  }

  // A missing member becomes "<nil>", which no member written here contains. An empty string would
  // instead mean a member that was found without bytes.
  static std::string Text(TPak& pak, const std::string& name) {
    auto data = pak.GetFile(name);
    return data ? std::string(data->begin(), data->end()) : std::string("<nil>");
  }
};

// The second link of the same archive, in other letter case, returns false yet still raises the
// count from 1 to 2. The members of "over" therefore survive the first unlink and go with the
// second, after which the names that "over" had covered show the texts of "base" again.
TEST_F(Pak, LinkingIsCountedAndOverridesWithKindMinusOne) {
  auto pak = Open("base");
  EXPECT_EQ(Text(*pak, "interface\\ui.txt"), "base ui");
  EXPECT_TRUE(pak->AddPakFile("over", false, -1));
  EXPECT_FALSE(pak->AddPakFile("OVER", false, -1));
  EXPECT_EQ(Text(*pak, "Interface\\ui.txt"), "patched ui");
  EXPECT_EQ(Text(*pak, "misc.txt"), "over misc");
  pak->UnlinkPakFile("over");  // one reference left
  EXPECT_EQ(Text(*pak, "misc.txt"), "over misc");
  pak->UnlinkPakFile("over");
  EXPECT_EQ(Text(*pak, "misc.txt"), "<nil>");
  EXPECT_EQ(Text(*pak, "Interface\\ui.txt"), "base ui");
  EXPECT_TRUE(pak->linkedPaks.empty());
  // Unlinking a name that has no link must return quietly, as it does here with linkedPaks already
  // empty.
  pak->UnlinkPakFile("never linked");  // ignored
}

// The kind decides which members of the linked archive are taken in and whether they replace
// members already there. Kind 0 lets in missions\y.txt but leaves "base x" in place and drops
// misc.txt. Kind 999 adds the new name misc.txt and still keeps Sound.wav from "base", while 7
// replaces it.
TEST_F(Pak, KindsChooseTheLinkedMembers) {
  struct Case {
    int kind;
    // Text expected per name; "<nil>" for names the pak must not hold.
    std::vector<std::pair<std::string, std::string>> expect;
  } cases[] = {
      {0, {{"missions\\x.txt", "base x"}, {"missions\\y.txt", "over y"}, {"misc.txt", "<nil>"}}},
      {1, {{"groundbi\\g.gbi", "over ground"}, {"missions\\y.txt", "<nil>"}}},
      {2, {{"Dialogs\\hello.wav", "hello"}, {"Sound.wav", "base sound"}, {"misc.txt", "<nil>"}}},
      {3,
       {{"missions\\x.txt", "base x"},
        {"missions\\y.txt", "over y"},
        {"groundbi\\g.gbi", "over ground"},
        // Only a forward slash matches the loading pictures' prefix.
        {"interface/loadimgs\\l.png", "<nil>"},
        {"interface\\ui.txt", "base ui"},
        {"misc.txt", "<nil>"}}},
      {4, {{"Sound.wav", "base sound"}, {"Dialogs\\hello.wav", "hello"}, {"misc.txt", "<nil>"}}},
      {999, {{"Sound.wav", "base sound"}, {"interface\\ui.txt", "base ui"}, {"misc.txt", "over misc"}}},
      {7, {{"Sound.wav", "over sound"}, {"interface\\ui.txt", "patched ui"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A fresh pak per case, because members linked under one kind would otherwise still be there
    // for the next and hide a name that should be missing.
    auto pak = Open("base");
    ASSERT_TRUE(pak->AddPakFile("over", false, c.kind));
    for (const auto& [name, text] : c.expect) EXPECT_EQ(Text(*pak, name), text) << name;
  }
}

// Three places are compared: Disk2, the program folder and the current folder. Both of the first
// two hold an archive called "twice", and the text "disk2" shows that Disk2 is asked first.
TEST_F(Pak, ArchivesAreFoundInDisk2AndTheProgramFolderOnly) {
  platform::CreateFolders(Path("Disk2"));
  Write("d2\\which.txt", "disk2");
  ASSERT_TRUE(BuildArchive("Disk2\\twice", "d2").ok);
  Write("pf\\which.txt", "program folder");
  ASSERT_TRUE(BuildArchive("twice", "pf").ok);

  // An archive in the current folder is never taken.
  platform::CreateFolders(Path("cwd"));
  Write("cwdsrc\\x.txt", "planted");
  ASSERT_TRUE(BuildArchive("cwd\\planted", "cwdsrc").ok);
  // The current folder belongs to the whole process, so it is kept here and put back before the
  // end. Otherwise later tests would run inside "cwd".
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(Host("cwd").c_str()), 0);

  std::vector<std::string> missing;
  // The handler captures a local vector by reference, so it must be taken out of FoundationHooks
  // before this test returns. The assignment of nullptr further down does that.
  FoundationHooks.archive_missing = [&](const std::string& name) { missing.push_back(name); };
  auto pak = Open("base");
  EXPECT_TRUE(pak->AddPakFile("twice", false, -1));
  EXPECT_EQ(Text(*pak, "which.txt"), "disk2");
  EXPECT_FALSE(pak->AddPakFile("planted", false, -1));
  EXPECT_FALSE(pak->AddPakFile("gone", true, -1));  // optional: no handler call
  // "twice" was found and "gone" was linked as optional, which leaves one report for the three
  // calls.
  EXPECT_EQ(missing, std::vector<std::string>{"planted"});
  // A name that steps to a parent folder raises EBadName, unlike an archive that is merely absent,
  // which gives false.
  EXPECT_THROW(pak->AddPakFile("..\\base", false, -1), EBadName);
  EXPECT_EQ(chdir(previous), 0);

  // Without a handler the registry shows its own box.
  FoundationHooks.archive_missing = nullptr;
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(pak->AddPakFile("gone", false, -1));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "QMP Error");
  EXPECT_EQ(boxes.Shown()[0].text, "Error: Unable to find QMP gone");
}

// The refusal has to come before the unlink changes anything: the count, the linked members and
// the open handle are checked afterwards and must all work as before.
TEST_F(Pak, UnlinkWithAnOpenMemberChangesNothing) {
  auto pak = Open("base");
  ASSERT_TRUE(pak->AddPakFile("over", false, -1));
  // Kind -1 lets the linked Sound.wav replace the one in "base", so this handle keeps a member of
  // "over" in use, and the error text names it.
  const int32_t handle = pak->vfs->FileOpen("Sound.wav", 0);
  ASSERT_GE(handle, 0);
  try {
    pak->UnlinkPakFile("over");
    FAIL() << "no error";
  } catch (const EQuelError& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot unlink pak file \"over\" because one of its files (Sound.wav) is currently in use");
  }
  EXPECT_EQ(pak->linkedNames.size(), 1u);
  EXPECT_EQ(pak->linkedNames[0].second, 1);
  EXPECT_EQ(Text(*pak, "misc.txt"), "over misc");
  char buffer[16] = {};
  // "over sound" has 10 characters. The buffer holds 16 zeroed bytes, so the text stays terminated
  // for the string comparison below.
  EXPECT_EQ(pak->vfs->FileRead(handle, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "over sound");
  // Closing the handle gives the name back, which is what lets the same unlink succeed now.
  pak->vfs->FileClose(handle);
  pak->UnlinkPakFile("over");
  EXPECT_EQ(Text(*pak, "misc.txt"), "<nil>");
}

// The registry holds two items inside the block, one for "base" and one for "over". Both must be
// gone once the pak is destroyed, although nobody called UnlinkPakFile.
TEST_F(Pak, DestroyingAPakReleasesItsLinks) {
  {
    auto pak = Open("base");
    ASSERT_TRUE(pak->AddPakFile("over", false, -1));
    EXPECT_EQ(PakRegistryItems().size(), 2u);
  }
  EXPECT_TRUE(PakRegistryItems().empty());
}

TEST_F(Pak, PlainFilesByAbsolutePath) {
  Write("loose.txt", "loose");
  const std::string loose = Path("loose.txt");
  auto pak = Open("base");
  // An archive pak keeps one entry for the file and refreshes it.
  for (const std::string text : {"loose", "loose and longer"}) {
    // The file is rewritten before each read, so a size or content remembered from the first round
    // would show up in the second.
    Write("loose.txt", text);
    EXPECT_EQ(Text(*pak, loose), text);
  }
  EXPECT_EQ(pak->directory.count(loose), 1u);
  // "loose and longer" has 16 characters. The single entry carries the new size rather than the 5
  // of "loose".
  EXPECT_EQ(pak->Lookup(loose)->size, 16u);

  // A folder pak makes a fresh entry per lookup and frees it on release.
  TPak folder({.label = "EditorPak", .sourceFolder = "base"});
  // Two lookups of one file give two entries and two open names. Each entry has to be released by
  // its own UnFindFile, and since that frees it, neither pointer may be used afterwards.
  TPakEntry* a = folder.FindFile("Interface\\ui.txt");
  TPakEntry* b = folder.FindFile("interface\\UI.txt");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->marker, 0);
  EXPECT_EQ(folder.openNames.size(), 2u);
  folder.UnFindFile(a);
  folder.UnFindFile(b);
  EXPECT_TRUE(folder.openNames.empty());
  EXPECT_TRUE(folder.directory.empty());
  EXPECT_EQ(Text(folder, "Interface\\ui.txt"), "base ui");
  // Disk fallbacks stay under the folder.
  EXPECT_EQ(folder.FindFile("..\\pf\\which.txt"), nullptr);
  // GetFullName raises for a path that leaves the folder, whereas the lookup above answers with a
  // null pointer.
  EXPECT_THROW(folder.GetFullName("..\\x"), EBadName);
}

// A member read into a room a caller keeps comes out as the plain read gives it,
// whatever the room held: empty, shorter, as long or longer, with other bytes in
// it. A missing or empty member leaves the room as it was.
TEST_F(Pak, ReadingIntoARoomGivesThePlainBytes) {
  std::string long_text;
  // Numbers that hardly repeat in order, starting "0,828,643,", so a misplaced piece changes the
  // text. The largest product, 4999 * 7919, still fits an int.
  for (int i = 0; i < 5000; ++i) long_text += std::to_string(i * 7919 % 1013) + ",";
  Write("room\\short.txt", "short text");
  Write("room\\long.txt", long_text);
  Write("room\\empty.txt", "");
  // The same folder is built three ways, since each goes through different reading steps:
  // compressed and scrambled, scrambled without compression, and neither. A folder pak reading the
  // loose files joins them as the fourth.
  struct Store {
    bool noCompress, noScramble;
  } stores[] = {{false, false}, {true, false}, {true, true}};
  std::vector<std::unique_ptr<TPak>> paks;
  for (const Store& store : stores) {
    const std::string name = "room" + std::to_string(paks.size());
    ASSERT_TRUE(BuildArchive(name, "room", false, store.noCompress, store.noScramble).ok);
    paks.push_back(Open(name));
  }
  paks.push_back(std::make_unique<TPak>(TPakOptions{.label = "EditorPak", .sourceFolder = "room"}));
  // 10 is the exact length of "short text", and long_text.size() that of the long member. Around
  // them lie an empty room, one that is too short and one that is too long.
  const std::vector<size_t> room_sizes = {0, 3, 10, long_text.size(), long_text.size() + 100};
  for (const std::unique_ptr<TPak>& pak : paks) {
    for (const std::string member : {"short.txt", "long.txt", "empty.txt", "missing.txt"}) {
      const PakBuffer plain = pak->LoadFile(member);
      for (const size_t size : room_sizes) {
        // pak refers to the vector's own element, so the pointer difference is its index: 0 to 2
        // for the archives, 3 for the folder.
        SCOPED_TRACE(std::to_string(&pak - paks.data()) + " " + member + " room " + std::to_string(size));
        // The filler makes leftovers visible: a byte that the read failed to overwrite, or one
        // counted in beyond the member's end, would appear as 0xA5.
        std::vector<uint8_t> room(size, 0xA5);
        const PakBuffer read = pak->LoadFile(member, room);
        ASSERT_EQ(read.has_value(), plain.has_value());
        // Where the plain read has no value there is nothing to compare, so the check turns to the
        // room, which must still hold its filler.
        if (!plain) {
          EXPECT_EQ(room, std::vector<uint8_t>(size, 0xA5));
          continue;
        }
        EXPECT_EQ(*read, *plain);
      }
    }
  }
  // The loop compares two ways of reading with each other. This ties one of them to the text that
  // was written, so that both cannot be wrong alike.
  EXPECT_EQ(Text(*paks.back(), "long.txt"), long_text);
}

TEST_F(Pak, ReleasingANameTwiceRaises) {
  auto pak = Open("base");
  TPakEntry* entry = pak->FindFile("interface\\ui.txt");
  ASSERT_NE(entry, nullptr);
  pak->UnFindFile(entry);
  try {
    // The entry of an archive pak stays in the pak's directory after its release, so the pointer
    // may still be passed here. Doing this with an entry of a folder pak would touch freed memory.
    pak->UnFindFile(entry);
    FAIL() << "no error";
  } catch (const EQuelError& e) {
    // The message carries the spelling stored in the archive, "Interface", and not the one used
    // for the lookup.
    EXPECT_STREQ(e.what(), "TPak.UnFindFile failed. FileName=Interface\\ui.txt\"");
  }
  pak->UnFindFile(nullptr);
}

// The pak starts out bound to the thread that opened it. The worker is refused, takes the pak
// over, reads from it and lets it go, and then the main thread has to take it back before it can
// read again.
TEST_F(Pak, OnlyTheOwnerThreadMayLookUp) {
  auto pak = Open("base");
  ASSERT_TRUE(pak->AddPakFile("over", false, -1));
  std::string error;
  std::string taken;
  std::thread worker([&] {
    try {
      pak->FindFile("interface\\ui.txt");
    } catch (const EQuelError& e) {
      error = e.what();
    }
    pak->TakeOwnership();
    taken = Text(*pak, "misc.txt");  // a linked member: the linked pak is bound too
    // A default thread id belongs to no running thread. The pak is left without an owner, so the
    // main thread is refused too until it calls TakeOwnership.
    pak->SetOwnerThread(std::thread::id());
  });
  // The two strings are written by the worker without a lock. Joining first makes it valid to read
  // them here.
  worker.join();
  EXPECT_EQ(error, "Invalid attempt to use GamePak from different thread. \r\n(File: interface\\ui.txt)");
  EXPECT_EQ(taken, "over misc");
  EXPECT_THROW(pak->FindFile("misc.txt"), EQuelError);
  pak->TakeOwnership();
  EXPECT_EQ(Text(*pak, "misc.txt"), "over misc");
}

TEST_F(Pak, MissingArchiveWithoutFolderIsFatal) {
  // The exit happens in a child process that gtest starts, so this test goes on. The pattern is
  // matched against that child's error output, and its ".*" covers the folder, which differs
  // between runs.
  EXPECT_EXIT(Open("nothere"), ::testing::ExitedWithCode(1), "File not found: .*nothere\\.QMP");
  EXPECT_THROW(Open("..\\base"), EBadName);
  // Neither a fatal open nor a refused name may leave an item behind in the registry.
  EXPECT_TRUE(PakRegistryItems().empty());
}

TEST_F(Pak, ExtractWritesTheMemberAndReplacesALinkAtTheTarget) {
  auto pak = Open("base");
  Write("victim.txt", "must stay");
  // out.txt begins as a link to victim.txt. Writing through it would change the victim, so the
  // extraction has to replace the link with a file of its own.
  ASSERT_EQ(::symlink(Host("victim.txt").c_str(), (Host("") + "out.txt").c_str()), 0);
  ASSERT_TRUE(pak->ExtractFile("interface\\ui.txt", Path("out.txt")));
  EXPECT_EQ(Read("victim.txt"), TextBytes("must stay"));
  EXPECT_EQ(Read("out.txt"), TextBytes("base ui"));
  EXPECT_FALSE(platform::GetFileStatus(Path("out.txt")).isLink);
  // The member keeps its time in the packed DOS form, which counts in steps of two seconds. The
  // file's time is brought into that form before the two are compared.
  EXPECT_EQ(platform::DosDateTimeFromUnix(platform::GetFileStatus(Path("out.txt")).modified),
            pak->Lookup("interface\\ui.txt")->time);
  EXPECT_FALSE(pak->ExtractFile("no such member", Path("none.txt")));
  EXPECT_FALSE(Exists("none.txt"));
  // Both the successful extraction and the failed one must have released the name they looked up.
  EXPECT_TRUE(pak->openNames.empty());
}

TEST_F(Pak, ExtractIntoAFolderStaysInsideIt) {
  auto pak = Open("base");
  ForceDirectories(Path("target"));
  ASSERT_TRUE(pak->ExtractFileInto("Interface\\ui.txt", Path("target")));
  EXPECT_EQ(Read("target\\Interface\\ui.txt"), TextBytes("base ui"));
  // A linked folder below the target is not followed.
  ForceDirectories(Path("elsewhere"));
  // target\missions now leads out of the target. Extracting missions\x.txt has to give false and
  // leave "elsewhere" empty.
  ASSERT_EQ(::symlink(Host("elsewhere").c_str(), (Host("target") + "/missions").c_str()), 0);
  EXPECT_FALSE(pak->ExtractFileInto("missions\\x.txt", Path("target")));
  EXPECT_TRUE(FolderNames("elsewhere").empty());
  EXPECT_THROW(pak->ExtractFileInto("..\\x.txt", Path("target")), EBadName);
  // The target itself must exist already. Only folders that belong to the member's path, such as
  // Interface above, are made on the way.
  EXPECT_FALSE(pak->ExtractFileInto("Interface\\ui.txt", Path("no folder")));
}

TEST_F(Pak, AssignTextServesTheMemberForReadingOnly) {
  // The lines end in three ways, with CR LF, with LF alone and with the end of the file, and must
  // all come out bare.
  Write("lines\\list.txt", "first\r\nsecond\nthird");
  ASSERT_TRUE(BuildArchive("lines", "lines").ok);
  auto pak = Open("lines");
  {
    TextFile f;
    // The name counts as open from the assignment on, before Reset, and until Close gives it back.
    pak->AssignText(f, "LIST.TXT");
    EXPECT_EQ(pak->openNames.size(), 1u);
    f.Reset();
    std::vector<std::string> lines;
    while (!f.Eof()) lines.push_back(f.ReadLn());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
    f.Close();
    EXPECT_TRUE(pak->openNames.empty());
  }
  TextFile writing;
  pak->AssignText(writing, "list.txt");
  try {
    // Assigning succeeds in any case for a member that exists; it is the attempt to open it for
    // writing that fails.
    writing.Rewrite();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 5");
  }
  TextFile missing;
  // A missing member is not reported by AssignText. The error appears at Reset.
  pak->AssignText(missing, "nothing.txt");
  EXPECT_THROW(missing.Reset(), EInOutError);
}

// The language folder goes in front of the file name. Texts.bin exists under #GER, so the primary
// language wins; Other.bin exists only under #FRA, so the second is taken; None.bin is in neither
// and comes back unchanged.
TEST_F(Pak, LocalizedNamesPreferThePrimaryLanguage) {
  Write("lang\\Texts\\Texts.bin", "english");
  Write("lang\\Texts\\#GER\\Texts.bin", "german");
  Write("lang\\Texts\\#FRA\\Other.bin", "french");
  ASSERT_TRUE(BuildArchive("lang", "lang").ok);
  auto pak = Open("lang");
  ProcessState.langFolder = "#GER";
  ProcessState.langFolder2 = "#FRA";
  std::string result;
  pak->LocalizedName("Texts\\Texts.bin", result);
  EXPECT_EQ(result, "Texts\\#GER\\Texts.bin");
  pak->LocalizedName("Texts\\Other.bin", result);
  EXPECT_EQ(result, "Texts\\#FRA\\Other.bin");
  pak->LocalizedName("Texts\\None.bin", result);
  EXPECT_EQ(result, "Texts\\None.bin");
}

TEST_F(Pak, EditorReadsMissingMissionFilesUnderTheProgramFolder) {
  ProcessState.isEditorProgram = true;
  Write("Missions\\m1\\map.txt", "disk map");
  auto pak = Open("base");
  EXPECT_EQ(Text(*pak, "Missions\\m1\\map.txt"), "disk map");
  // A path that climbs out counts as missing here and raises nothing.
  EXPECT_EQ(Text(*pak, "Missions\\..\\..\\etc\\passwd"), "<nil>");
  // The pak stays open while the flag changes, so the flag has to be read at the lookup and not
  // just when the pak is opened.
  ProcessState.isEditorProgram = false;
  EXPECT_EQ(Text(*pak, "Missions\\m1\\map.txt"), "<nil>");
}

TEST(PakPaths, Helpers) {
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(AddBackslash("a"), "a\\");
  EXPECT_EQ(AddBackslash("a\\"), "a\\");
  EXPECT_TRUE(IsAbsolutePath("\\home\\x"));
  EXPECT_TRUE(IsAbsolutePath("C:\\x"));
  EXPECT_FALSE(IsAbsolutePath("data\\x"));
  EXPECT_TRUE(StartsWithText("DATA\\", "data\\x.txt"));
  // A prefix longer than the name must give false without comparing beyond the name's end.
  EXPECT_FALSE(StartsWithText("data\\x.txt\\", "data\\x.txt"));
  // The "." is dropped and ".." takes "b" away with it, which leaves \a\c\. The backslash at the
  // end is kept.
  EXPECT_EQ(ExpandEnginePath("\\a\\.\\b\\..\\c\\"), "\\a\\c\\");
  EXPECT_EQ(ExpandEnginePath("A:\\"), "A:\\");
  EXPECT_THROW(ForceDirectories(""), EQuelError);
}

TEST_F(Pak, ForceDirectoriesMakesTheParents) {
  EXPECT_TRUE(ForceDirectories(Path("a\\b\\c\\")));
  EXPECT_TRUE(DirExists(Path("a\\b\\c")));
  // A folder that is already there counts as success.
  EXPECT_TRUE(ForceDirectories(Path("a\\b")));
}

}  // namespace
