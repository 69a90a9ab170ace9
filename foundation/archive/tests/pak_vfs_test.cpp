// File handles over paks, masks and listings.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_vfs.h"
#include "test_support/program_folder.h"
#include "foundation/errors.h"

using namespace foundation;
using test_support::BinaryBytes;
using test_support::Bytes;

namespace {

// Fixture that packs one source tree twice: "plain" holds members as they are, which handles can
// read piece by piece, and "packed" holds compressed ones. The tests open a pak on either, work
// through its vfs or its listings, and check that openNames shows what is still held.
class PakVfs : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Write("src\\Missions\\a.txt", "mission a");
    Write("src\\Missions\\sub\\b.txt", "mission b");
    Write("src\\Missions\\README", "no extension");
    Write("src\\blob.bin", BinaryBytes(100, 3));
    Write("src\\packed.txt", "compressed member");
    // Stored members (streamable) in one archive, compressed in another.
    ASSERT_TRUE(BuildArchive("plain", "src", false, true, true).ok);
    ASSERT_TRUE(BuildArchive("packed", "src").ok);
  }

  std::unique_ptr<TPak> Open(const std::string& name) {
    return std::make_unique<TPak>(TPakOptions{.label = "test", .archiveName = name});
  }

  static std::vector<std::string> Names(const TFileList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.name);
    return names;
  }
};

// A handle keeps its own position in the member. Seeking takes an offset and an origin, 0 for the
// start, 1 for the current position and 2 for the end, and the position may leave the member's 100
// bytes: it is reads that are bounded.
TEST_F(PakVfs, HandlesReadAndSeekWithinTheStoredBytes) {
  auto pak = Open("plain");
  TPakVFS& vfs = *pak->vfs;
  const int32_t first = vfs.FileOpen("blob.bin", 0);
  const int32_t second = vfs.FileOpen("BLOB.BIN", 0);
  EXPECT_EQ(first, TPakVFS::kFirstHandle);
  EXPECT_EQ(second, TPakVFS::kFirstHandle + 1);
  vfs.FileClose(second);
  EXPECT_EQ(vfs.FileOpen("blob.bin", 0), TPakVFS::kFirstHandle + 2);  // numbers are not reused

  EXPECT_EQ(vfs.GetSize(first), 100);
  // Origin 2 counts from the end, so 100 - 4 gives 96. The next read asks for 10 bytes and gets
  // the 4 that are left.
  EXPECT_EQ(vfs.FileSeek(first, -4, 2), 96);
  uint8_t buffer[10];
  EXPECT_EQ(vfs.FileRead(first, buffer, 10), 4);
  EXPECT_TRUE(std::equal(buffer, buffer + 4, BinaryBytes(100, 3).begin() + 96));
  EXPECT_EQ(vfs.FileRead(first, buffer, 10), 0);
  EXPECT_EQ(vfs.FileSeek(first, 10, 0), 10);
  EXPECT_EQ(vfs.FileSeek(first, 5, 1), 15);
  // An origin other than 0, 1 or 2 gives -1.
  EXPECT_EQ(vfs.FileSeek(first, 1, 3), -1);
  EXPECT_EQ(vfs.FileSeek(first, 1000, 0), 1000);
  EXPECT_EQ(vfs.FileRead(first, buffer, 10), 0);
  // A position before the start is accepted and returned as it is, and so is 1000 above. From
  // both, a read delivers 0 bytes.
  EXPECT_EQ(vfs.FileSeek(first, -5, 0), -5);
  EXPECT_EQ(vfs.FileRead(first, buffer, 10), 0);

  EXPECT_EQ(vfs.FileOpen("missing.bin", 0), -1);
  // A number that was never given out is answered with a value by each call: -1 for size and seek,
  // 0 for a read, and nothing happens on close.
  EXPECT_EQ(vfs.GetSize(12345), -1);
  EXPECT_EQ(vfs.FileRead(12345, buffer, 10), 0);
  EXPECT_EQ(vfs.FileSeek(12345, 0, 0), -1);
  vfs.FileClose(12345);
  // Three opens and one close leave two. They are the same member, so openNames counts opens and
  // not distinct names.
  EXPECT_EQ(pak->openNames.size(), 2u);
}

TEST_F(PakVfs, CompressedMembersOpenOnlyRaw) {
  auto pak = Open("packed");
  try {
    pak->vfs->FileOpen("packed.txt", 0);
    FAIL() << "no error";
  } catch (const EQuelError& e) {
    EXPECT_STREQ(e.what(), "VFS.FileOpen not supported on compressed/crypted files (packed.txt)");
  }
  // The refusal comes after the member was looked up, so the name has to be released before the
  // error leaves FileOpen.
  EXPECT_TRUE(pak->openNames.empty());
  const int32_t raw = pak->vfs->FileOpen("packed.txt", TPakVFS::kOpenRaw);
  EXPECT_GE(raw, 0);
  // A raw handle covers the bytes as they lie in the archive, so its size is storedSize and not
  // the unpacked size.
  EXPECT_EQ(pak->vfs->GetSize(raw), pak->Lookup("packed.txt")->storedSize);
  pak->vfs->FileClose(raw);
}

TEST_F(PakVfs, LinkedMembersReadThroughTheLinkedPak) {
  // This folder is never created. The pak has no members of its own, and what it finds comes from
  // the link.
  TPak folder({.label = "GamePak", .sourceFolder = "nothing here"});
  ASSERT_TRUE(folder.AddPakFile("plain", false, -1));
  const int32_t handle = folder.vfs->FileOpen("Missions\\a.txt", 0);
  ASSERT_GE(handle, 0);
  char text[32] = {};
  EXPECT_EQ(folder.vfs->FileSeek(handle, 2, 0), 2);
  // "mission a" has 9 characters, so 7 remain after seeking to 2.
  EXPECT_EQ(folder.vfs->FileRead(handle, text, sizeof text), 7);
  EXPECT_STREQ(text, "ssion a");
  // The open name is counted in the linked pak as well as in the outer one. Closing the handle has
  // to release both, or the archive could not be unlinked.
  EXPECT_EQ(folder.linkedPaks[0]->openNames.size(), 1u);
  folder.vfs->FileClose(handle);
  EXPECT_TRUE(folder.openNames.empty());
  EXPECT_TRUE(folder.linkedPaks[0]->openNames.empty());
}

TEST_F(PakVfs, ExistenceAndAgeTests) {
  auto pak = Open("plain");
  EXPECT_TRUE(pak->vfs->FileExists("Missions\\\\a.txt"));
  // FileExists accepts the doubled backslash while FileAge does not and gives -1. FileAge still
  // ignores letter case, as the next check shows.
  EXPECT_EQ(pak->vfs->FileAge("Missions\\\\a.txt"), -1);
  EXPECT_EQ(pak->vfs->FileAge("missions\\A.TXT"), pak->Lookup("Missions\\a.txt")->time);
  EXPECT_FALSE(pak->vfs->FileExists("Missions\\c.txt"));
  EXPECT_FALSE(pak->quiet);
  EXPECT_TRUE(pak->openNames.empty());
}

// The result is the 1-based place where the match begins, or -1. For "XAB" and "*AB" it is 2. The
// first place found is final: in "ABA" the mask "*A" stops at the first A, "BA" is left over, and
// the result is -1 although the name ends in A.
TEST(Masks, MatchMask) {
  struct Case {
    const char* name;
    const char* mask;
    int result;
  } cases[] = {
      // After a leading '*' the match begins where the first segment was found.
      {"A.TXT", "*.TXT", 2},     {"A.TXT.BAK", "*.TXT", -1}, {"ABC", "A?C", 1},
      {"ABCD", "A?C", -1},       {"ABA", "*A", -1},          {"", "*", 1},
      {"ANYTHING", "*", 1},      {"XAB", "*AB", 2},          {"AB", "", -1},
      {"MAP.TXT", "M*.T?T", 1},  {"MAP", "MAP*", 1},         {"MA", "MAP*", -1},
      {"A.B.C", "*.*", 2},       {"ABC", "ABC", 1},          {"AB", "ABC", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchMask(c.name, c.mask), c.result) << c.name << " " << c.mask;
}

TEST(Masks, SeveralMasksAndNamesWithoutExtension) {
  const TMaska masks("*.txt;*.BIN");
  // The list is split at semicolons and kept in upper case, which is how "a.Txt" comes to match
  // "*.txt".
  EXPECT_EQ(masks.Masks(), (std::vector<std::string>{"*.TXT", "*.BIN"}));
  EXPECT_TRUE(masks.Matches("a.Txt"));
  EXPECT_TRUE(masks.Matches("b.bin"));
  EXPECT_FALSE(masks.Matches("c.png"));
  // "*.*" accepts a name without a dot, while "*.TXT" still asks for the extension.
  EXPECT_TRUE(TMaska("*.*").Matches("README"));
  EXPECT_FALSE(TMaska("*.TXT").Matches("README"));
}

TEST_F(PakVfs, PakListingGivesFilesAndSubFolders) {
  auto pak = Open("packed");
  std::unique_ptr<TFileList> list;
  // The last argument is the mask for sub-folders, and true makes the list start afresh. The file
  // b.txt below "sub" is not listed, so the search covers one level.
  pak->FindFiles("Missions", "*.*", nullptr, nullptr, true, list, "*");
  ASSERT_EQ(Names(*list), (std::vector<std::string>{"a.txt", "README", "sub"}));
  EXPECT_EQ(list->Get(0).time, pak->Lookup("missions\\a.txt")->time);
  EXPECT_EQ(list->Get(0).size, pak->Lookup("missions\\a.txt")->storedSize);
  // A sub-folder has no entry of its own to take values from and is listed with time and size 0.
  EXPECT_EQ(list->Get(2).time, 0u);
  EXPECT_EQ(list->Get(2).size, 0u);

  // Appending, masks and the two name lists.
  const NameList exclude = {"A.TXT"};
  // The three earlier entries are gone, a.txt is excluded in spite of its letter case, and the
  // empty folder mask keeps "sub" out.
  pak->FindFiles("missions\\", "*.txt", &exclude, nullptr, true, list, "");
  EXPECT_TRUE(Names(*list).empty());
  const NameList include = {"readme", "SUB"};
  // The include list applies to files and sub-folders alike, again without regard to case.
  pak->FindFiles("Missions", "*", nullptr, &include, false, list, "*");
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"README", "sub"}));
}

TEST_F(PakVfs, FolderListingsAndPlainFilesWinOverMembers) {
  std::unique_ptr<TFileList> list;
  FindFiles(Path("src\\Missions"), "*.txt", "*", nullptr, nullptr, true, list);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"sub", "a.txt"}));  // folders first
  EXPECT_EQ(list->Get(1).size, 9u);

  // A folder pak with a linked archive lists both; the folder's file wins.
  Write("loose\\Missions\\a.txt", "loose copy, longer");
  Write("loose\\Missions\\z.txt", "only loose");
  TPak folder({.label = "GamePak", .sourceFolder = "loose"});
  ASSERT_TRUE(folder.AddPakFile("packed", false, -1));
  folder.FindFiles("Missions", "*.txt", nullptr, nullptr, true, list, "");
  std::vector<std::string> names = Names(*list);
  // Sorted first, because the check is about which names are present and not about their order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "z.txt"}));
  // "loose copy, longer" has 18 characters, so the size shows that the folder's copy of a.txt was
  // kept and not the member's.
  EXPECT_EQ(list->Get(list->IndexOf("A.TXT")).size, 18u);
  // A listing outside the folder is refused.
  EXPECT_THROW(folder.FindFiles("..\\src", "*", nullptr, nullptr, true, list, ""), EBadName);
}

}  // namespace
