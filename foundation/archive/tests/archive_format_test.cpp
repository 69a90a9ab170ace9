// The archive file: written and read back for every storage method and footer
// form, duplicate names, updates, failed builds and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/compression.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/byte_reader.h"
#include "foundation/error_report.h"
#include "test_support/death_tests.h"
#include "test_support/fatal_stop.h"
#include "test_support/program_folder.h"
#include "foundation/errors.h"
#include "foundation/tests/startup_fixture.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "foundation/archive/data_chain.h"

using namespace foundation;
using test_support::BinaryBytes;
using test_support::Bytes;
using test_support::TextBytes;

namespace {

// An archive assembled field by field, to reach forms the writer never makes.
struct Handmade {
  // An optional field left unset makes Make write the true value; a set one is written as given,
  // even if it contradicts the data.
  Bytes data;
  std::vector<TPakEntry> entries;
  std::optional<uint32_t> version, count, directorySize, compressedSize;
  std::optional<Bytes> directoryStream;  // replaces the compressed directory
  Bytes footer;                          // appended as given

  // The layout is member data, compressed directory, a tail of five 32-bit values (compressed
  // size, directory size, version, entry count, zero) and the footer. The tail is therefore 20
  // bytes long and can only be found from the end of the file, once the footer's length is known.
  Bytes Make() const {
    Bytes directory;
    for (const auto& e : entries) EncodePakEntry(e, directory);
    const Bytes stream = directoryStream ? *directoryStream : PakCompress(directory.data(), directory.size());
    Bytes out = data;
    out.insert(out.end(), stream.begin(), stream.end());
    foundation::AppendU32(out, compressedSize.value_or(static_cast<uint32_t>(stream.size())));
    foundation::AppendU32(out, directorySize.value_or(static_cast<uint32_t>(directory.size())));
    foundation::AppendU32(out, version.value_or(5));
    foundation::AppendU32(out, count.value_or(static_cast<uint32_t>(entries.size())));
    foundation::AppendU32(out, 0);
    out.insert(out.end(), footer.begin(), footer.end());
    return out;
  }
};

// Stored members are kept as they are, so both sizes are equal. Data comes first in a Handmade
// file, which makes an offset into data also an offset into the file.
TPakEntry StoredEntry(const std::string& name, uint32_t offset, uint32_t size) {
  TPakEntry e;
  e.marker = kPakEntryMarker;
  e.method = kPakStored;
  e.offset = offset;
  e.storedSize = e.size = size;
  e.name = name;
  return e;
}

// A key block as the given tag writes it.
Bytes NewFooter(const char* tag, const std::string& key, std::optional<uint8_t> flag) {
  // Marker, a 16-bit 1, tag, two scrambler parameters, key length, scrambled key and optional flag
  // byte. An empty key with a flag gives 4+2+4+2+2+0+1 = 15 bytes.
  Bytes out = {'Q', 'M', 'P', '3'};
  foundation::AppendU16(out, 1);
  out.insert(out.end(), tag, tag + 4);
  out.push_back(3);
  out.push_back(5);
  // Must use the same pair 3 and 5 as the two bytes just written, as the key is scrambled with the
  // parameters stored beside it.
  const std::string scrambled = TVorelEncryptionType(3, 5).Scramble(key);
  foundation::AppendU16(out, static_cast<uint16_t>(scrambled.size()));
  out.insert(out.end(), scrambled.begin(), scrambled.end());
  if (flag) out.push_back(*flag);
  return out;
}

class ArchiveFormat : public test_support::ProgramFolderTest {
 protected:
  // Two small members "a.txt" ("alpha") and "b.txt" ("beta"), stored.
  Handmade TwoMembers() const {
    // In "alphabeta" the first member covers bytes 0 to 4 and the second bytes 5 to 8. Tests copy
    // this intact archive and spoil one thing in it.
    Handmade h;
    h.data = TextBytes("alphabeta");
    h.entries = {StoredEntry("a.txt", 0, 5), StoredEntry("b.txt", 5, 4)};
    h.footer = NewFooter("EIH3", "", 2);
    return h;
  }

  // Archives that must stop with the corrupted-header text, each with its fault.
  std::vector<struct DamagedCase> DamagedArchives() const;

  std::unique_ptr<TPak> Open(const std::string& name) {
    // Without damagedIsError a damaged archive ends the process, so tests that expect damage wrap
    // this call in EXPECT_EXIT.
    return std::make_unique<TPak>(TPakOptions{.label = "test", .archiveName = name});
  }

  std::string ReadText(TPak& pak, const std::string& name) {
    auto data = pak.GetFile(name);
    // A member that gives no data shows up as <nil> in the failed comparison, and the null result
    // is not dereferenced.
    return data ? std::string(data->begin(), data->end()) : std::string("<nil>");
  }
};

TEST_F(ArchiveFormat, EveryStorageMethodReadsBack) {
  Bytes text(3000, 'x');
  for (const uint8_t c : TextBytes("keyword text\r\nSECOND line\r\n")) text.push_back(c);
  const Bytes binary = BinaryBytes(70000, 7);
  Write("src\\readme.txt", text);
  Write("src\\Data\\blob.bin", binary);
  Write("src\\Data\\empty.txt", Bytes());
  Write("src\\Sounds\\beep.wav", TextBytes("RIFF not really a sound"));
  struct Case {
    bool noCompress, noScramble;
    // The two switches pick the method: with compression on it is zlib, with it off the data is
    // scrambled, and with both off it is stored plain.
    uint8_t method;
  } cases[] = {{false, false, kPakZlib}, {true, false, kPakScrambled}, {true, true, kPakStored}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    const auto result = BuildArchive("out", "src", false, c.noCompress, c.noScramble);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.added, 4);
    auto pak = Open("out");
    TPakEntry entry;
    // The file was written as readme.txt, so this also checks that lookup ignores case.
    EXPECT_EQ(pak->ReadMember("README.TXT", entry), text);
    EXPECT_EQ(entry.method, c.method);
    EXPECT_EQ(entry.size, text.size());
    EXPECT_EQ(pak->ReadMember("data\\blob.bin", entry), binary);
    EXPECT_EQ(entry.name, "Data\\blob.bin");  // the case found on disk
    // A .wav file that fails the RIFF check is stored as it is.
    EXPECT_EQ(pak->ReadMember("Sounds\\beep.wav", entry), TextBytes("RIFF not really a sound"));
    // Holds in all three passes, even in those where the text member is compressed or scrambled.
    EXPECT_EQ(entry.method, kPakStored);
    // The odd start value proves that ReadFile sets the size to 0 for an empty member although it
    // returns false. The member still has its directory entry, hence four entries below.
    int64_t size = 99;
    EXPECT_FALSE(pak->ReadFile("Data\\empty.txt", size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(pak->directory.size(), 4u);

    // The same archive held in memory serves the same members, whole and streamed.
    auto memory = TPak::FromBytes("memory", Read("out.QMP"), "\\memory\\out");
    // The name was passed without an extension; .QMP is added to it.
    EXPECT_EQ(memory->archivePath, "\\memory\\out.QMP");
    ASSERT_EQ(memory->directory.size(), 4u);
    EXPECT_EQ(memory->ReadMember("README.TXT", entry), text);
    EXPECT_EQ(memory->ReadMember("Data\\blob.bin", entry), binary);
    const int32_t handle = memory->vfs->FileOpen("Sounds\\beep.wav", 0);
    ASSERT_GE(handle, 0);
    // Four bytes are read into five zeroed ones, so the text stays terminated for EXPECT_STREQ.
    char head[5] = {};
    EXPECT_EQ(memory->vfs->FileRead(handle, head, 4), 4);
    EXPECT_STREQ(head, "RIFF");
    // Origin 2 counts from the end: the member has 23 bytes, so -5 lands on 18, where "sound"
    // begins.
    EXPECT_EQ(memory->vfs->FileSeek(handle, -5, 2), 18);
    EXPECT_EQ(memory->vfs->FileRead(handle, head, 10), 5);
    EXPECT_EQ(std::string(head, 5), "sound");
    memory->vfs->FileClose(handle);
  }
}

TEST_F(ArchiveFormat, EmptyArchiveHasAnEmptyDirectory) {
  // The source folder has to exist but stay empty, so the build succeeds with no members.
  platform::CreateFolders(Path("none"));
  ASSERT_TRUE(BuildArchive("empty", "none").ok);
  const Bytes file = Read("empty.QMP");
  auto pak = Open("empty");
  EXPECT_TRUE(pak->directory.empty());
  // With no member data the directory stream starts at byte 0.
  EXPECT_EQ(pak->dataEnd, 0u);
  // Tail: compressed size, 0, 5, 0, 0 right before the footer and key block.
  const size_t footer = 6 + 4 + 2 + 2 + 1;
  ByteReader tail(file.data() + file.size() - footer - 20, 20, "tail");
  // All that lies before the 35 bytes of tail and footer is the compressed directory, so its size
  // field must equal the rest of the file.
  EXPECT_EQ(tail.U32(), file.size() - footer - 20);
  EXPECT_EQ(tail.U32(), 0u);
  EXPECT_EQ(tail.U32(), 5u);
  EXPECT_EQ(tail.U32(), 0u);
  EXPECT_EQ(tail.U32(), 0u);
}

TEST_F(ArchiveFormat, FooterFormsGiveKeyAndOfficialFlag) {
  Bytes oldForm = TextBytes("QMP2Key42");
  // The old form is 13 bytes long: four for the marker, five for the key and four zero bytes.
  oldForm.insert(oldForm.end(), {0, 0, 0, 0});
  // The last 13 bytes begin with QMP2 while a QMP3 marker lies inside them.
  Bytes bothForms = TextBytes("QMP2QMP3");
  // Five more bytes bring this one to 13 as well. The old form wins, so the second marker is taken
  // as key text and the expected key is "QMP3".
  bothForms.insert(bothForms.end(), {1, 0, 'X', 'Y', 'Z'});
  // The flag byte depends on the tag: 2 makes an EIH2 footer official but not an EIH3 one, where
  // the lowest bit decides and 3 is official. EIH1 carries no flag, and an unknown tag yields
  // neither key nor flag.
  struct Case {
    const char* what;
    Bytes footer;
    bool official;
    std::string key;
  } cases[] = {
      {"no footer", {}, false, ""},
      {"old form", oldForm, false, "Key42"},
      {"old form first", bothForms, false, "QMP3"},
      {"EIH1", NewFooter("EIH1", "k1", std::nullopt), false, "k1"},
      {"EIH2 byte 2", NewFooter("EIH2", "k2", 2), true, "k2"},
      {"EIH2 byte 0", NewFooter("EIH2", "k2", 0), false, "k2"},
      {"EIH3 byte 2", NewFooter("EIH3", "key three", 2), false, "key three"},
      {"EIH3 byte 3", NewFooter("EIH3", "key three", 3), true, "key three"},
      {"EIH3 no flag byte", NewFooter("EIH3", "k", std::nullopt), false, "k"},
      {"unknown tag", NewFooter("ABCD", "zz", 1), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handmade h = TwoMembers();
    h.footer = c.footer;
    Write("foot.QMP", h.Make());
    auto pak = Open("foot");
    // The members must read the same whatever the footer is, which shows that the tail was found
    // in front of each form.
    EXPECT_EQ(ReadText(*pak, "a.txt"), "alpha");
    EXPECT_EQ(ReadText(*pak, "b.txt"), "beta");
    EXPECT_EQ(pak->official, c.official);
    EXPECT_EQ(pak->archiveKey, c.key);
    EXPECT_EQ(pak->hasKey, !c.key.empty());
    // The case labels serve as data here: rfind at position 0 is a prefix test for EIH. Renaming a
    // case can change what is expected of CheckPatchArchive.
    const bool newForm = std::string(c.what).rfind("EIH", 0) == 0 || std::string(c.what) == "unknown tag";
    EXPECT_EQ(CheckPatchArchive(Path("foot.QMP")), newForm && c.official);
  }
}

TEST_F(ArchiveFormat, WriterKeepsKeyAndFlagAndRandomisesFlagByte) {
  Write("src\\a.txt", "a");
  for (bool official : {false, true}) {
    ASSERT_TRUE(BuildArchive("flag", "src", official).ok);
    auto pak = Open("flag");
    EXPECT_EQ(pak->official, official);
    EXPECT_EQ(CheckPatchArchive(Path("flag.QMP")), official);
    const Bytes file = Read("flag.QMP");
    // The flag is the last byte of the file. Only its lowest bit tells official; the other bits
    // vary, but the whole byte must not be 0. A plain archive may end in 2, an official one in 3.
    const uint8_t flag = file.back();
    EXPECT_EQ(flag & 1, official ? 1 : 0);
    EXPECT_NE(flag, 0);
  }
  // An update writes back the key the archive carried.
  Handmade h = TwoMembers();
  h.footer = NewFooter("EIH3", "opaque key", 3);
  Write("keyed.QMP", h.Make());
  Write("keysrc\\c.txt", "c");
  {
    // Neither the key nor official is given to this pak, so both can only come from the archive
    // being updated.
    TPak pak(
        {.label = "update", .deferOpen = true, .quietBuild = true, .archiveName = "keyed", .sourceFolder = "keysrc"});
    ASSERT_TRUE(pak.Build(1));
  }
  // Opened anew after the updating pak has gone out of scope, so the values come from the file and
  // not from memory.
  auto pak = Open("keyed");
  EXPECT_EQ(pak->archiveKey, "opaque key");
  EXPECT_TRUE(pak->official);
}

TEST_F(ArchiveFormat, DuplicateNamesFindTheLaterEntry) {
  Handmade h = TwoMembers();
  h.data = TextBytes("firstsecond");
  // The names differ only in case and so count as the same. Bytes 0 to 4 are "first" and 5 to 10
  // "second"; both entries stay in the directory, but lookup gives the later one.
  h.entries = {StoredEntry("dup.txt", 0, 5), StoredEntry("DUP.TXT", 5, 6)};
  Write("dup.QMP", h.Make());
  auto pak = Open("dup");
  EXPECT_EQ(pak->directory.size(), 2u);
  EXPECT_EQ(ReadText(*pak, "Dup.txt"), "second");
}

TEST_F(ArchiveFormat, CountsAreTakenOnlyAsFarAsTheDirectoryHoldsThem) {
  struct Case {
    const char* what;
    std::optional<uint32_t> version, count;
    size_t entries;
  } cases[] = {{"version 4 reads one entry", 4, std::nullopt, 1},
               {"count above the directory", std::nullopt, 1000, 2},
               {"count below", std::nullopt, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handmade h = TwoMembers();
    // An empty optional leaves Make its own values, version 5 and count 2, so each case changes
    // just one field.
    h.version = c.version;
    h.count = c.count;
    Write("count.QMP", h.Make());
    // The temporary pak is gone at the end of this statement, before the next case rewrites the
    // file.
    EXPECT_EQ(Open("count")->directory.size(), c.entries);
  }
}

// ArchiveFormat named this type in a declaration already, which put it in this namespace; the full
// definition must come before DamagedArchives is defined.
struct DamagedCase {
  const char* what;
  Bytes file;
  bool cut = false;  // no footer: the file is said to be cut short
};

// The text a damaged archive stops with: a file with its footer has a corrupted
// header, one without is cut short (or no archive at all).
std::string DamagedText(const DamagedCase& c, const std::string& shown) {
  // The cut-short text includes the real file size, so the four zero bytes give "(4 bytes)".
  return "File " + shown +
         (c.cut ? " is cut short or is no archive: its last bytes hold no archive directory (" +
                      std::to_string(c.file.size()) + " bytes)"
                : " has corrupted header.");
}

std::vector<DamagedCase> ArchiveFormat::DamagedArchives() const {
  std::vector<DamagedCase> cases;
  // Four bytes cannot hold the 20-byte tail.
  cases.push_back({"a failed build's four zero bytes (short tail)", Bytes(4, 0), true});
  Handmade h = TwoMembers();
  const Bytes whole = h.Make();
  // The second half takes the 15-byte footer with it, so there is no marker to find at the end.
  cases.push_back({"cut in half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)), true});
  // Larger than the whole file, so the directory would have to start before byte 0. From here on
  // the footer is intact and the fault lies in the fields, which selects the other text.
  h.compressedSize = 100000;
  cases.push_back({"directory past the start of the file", h.Make()});
  h = TwoMembers();
  // The stream unpacks to two entries while the field promises three.
  h.directorySize = 3 * kPakEntrySize;
  cases.push_back({"directory shorter than its size", h.Make()});
  h = TwoMembers();
  // Close to 4 GiB: the size has to be refused, not believed.
  h.directorySize = 0xFFFFFFF0u;
  cases.push_back({"impossible directory size", h.Make()});
  h = TwoMembers();
  // The data is only 9 bytes long and the whole file is far shorter than 1000 bytes.
  h.entries[1].offset = 1000;
  cases.push_back({"member offset past the end", h.Make()});
  h = TwoMembers();
  // The member starts at offset 0, so its end is 0xFFFFFFFF and does not wrap round in 32 bits.
  h.entries[0].storedSize = 0xFFFFFFFFu;
  cases.push_back({"member size past the end", h.Make()});
  return cases;
}

TEST_F(ArchiveFormat, DamagedArchivesStopWithTheCorruptedHeaderText) {
  // The text names the archive as the host shows it (/tmp/.../bad.QMP).
  for (const auto& c : DamagedArchives()) {
    SCOPED_TRACE(c.what);
    Write("bad.QMP", c.file);
    // EXPECT_EXIT runs the statement in a child process, so the loop goes on after the stop. The
    // expected text holds dots and brackets and must be matched literally.
    EXPECT_EXIT(Open("bad"), ::testing::ExitedWithCode(1),
                test_support::RegexLiteral(DamagedText(c, platform::ShownPath(Path("bad.QMP")))));
  }
}

TEST_F(ArchiveFormat, AnArchiveOfThePlayersFilesRefusesDamageWithALoadError) {
  for (const auto& c : DamagedArchives()) {
    SCOPED_TRACE(c.what);
    Write("bad.QMP", c.file);
    try {
      // damagedIsError turns the fatal stop into an ELoadError. The leading | is followed by a
      // full engine path, where other tests give a name relative to the program folder.
      TPak pak({.label = "save", .damagedIsError = true, .archiveName = "|" + Path("bad")});
      ADD_FAILURE() << "taken";
    } catch (const ELoadError& e) {
      EXPECT_EQ(e.what(), DamagedText(c, platform::ShownPath(Path("bad.QMP"))));
    }
  }
  // A destructor does not run for an object whose constructor throws, so the failed paks must have
  // been taken out of the registry on the way out.
  EXPECT_TRUE(PakRegistryItems().empty());
}

// A folder or a device where an archive should be is said to be what it is.
TEST_F(ArchiveFormat, AFolderOrADeviceInPlaceOfAnArchiveIsSaidToBeOne) {
  std::filesystem::create_directories(Host("folder.QMP"));
  // The link has the archive's name but leads to a device, so the check has to look at the target.
  std::filesystem::create_symlink("/dev/null", Host("device.QMP"));
  const std::pair<const char*, const char*> cases[] = {{"folder", " is a folder, not an archive file"},
                                                       {"device", " is no regular file (a device or a pipe), not an archive file"}};
  // Both ways of failing are tried for each name: the load error first, then the fatal stop, which
  // must carry the same reason.
  for (const auto& [name, what] : cases) {
    try {
      TPak pak({.label = "save", .damagedIsError = true, .archiveName = "|" + Path(name)});
      ADD_FAILURE() << name << ": taken";
    } catch (const ELoadError& e) {
      EXPECT_EQ(e.what(), "File " + platform::ShownPath(Path(std::string(name) + ".QMP")) + what);
    }
    EXPECT_EXIT(Open(name), ::testing::ExitedWithCode(1), test_support::RegexLiteral(what));
  }
}

TEST_F(ArchiveFormat, TheFatalStopOfADamagedArchiveCanBeIntercepted) {
  // While this object lives a fatal stop is thrown as FatalStop, so exit code and text can be
  // checked within this process. It covers the whole loop and ends with the test.
  test_support::InterceptFatalStops intercept;
  for (const auto& c : DamagedArchives()) {
    SCOPED_TRACE(c.what);
    try {
      // The archive comes from memory, so the same checks must apply without a file on disk, and
      // the text shows the given name with .QMP added.
      TPak::FromBytes("memory", c.file, "\\memory\\bad");
      ADD_FAILURE() << "no fatal stop";
    } catch (const test_support::FatalStop& stop) {
      EXPECT_EQ(stop.exitCode(), 1);
      EXPECT_EQ(stop.what(), DamagedText(c, platform::ShownPath("\\memory\\bad.QMP")));
    }
  }
  // The pak that stopped is gone with the exception; the module holds no trace.
  EXPECT_TRUE(PakRegistryItems().empty());
}

TEST_F(ArchiveFormat, BadStreamsRaiseErrorsNamingTheFileOrMember) {
  Handmade h = TwoMembers();
  // The tail and footer are right, so the reader gets as far as unpacking. That fails with a
  // decompression error and not with the corrupted-header text.
  h.directoryStream = TextBytes("this is no zlib stream");
  Write("nozlib.QMP", h.Make());
  try {
    Open("nozlib");
    FAIL() << "no error";
  } catch (const EZDecompressionError& e) {
    const std::string shown = platform::ShownPath(Path("nozlib.QMP"));
    EXPECT_NE(std::string(e.what()).find(" in the directory of " + shown), std::string::npos) << e.what();
    // The crash report carries the text as it is: the host form, no engine separators.
    const std::vector<std::string> report = BuildErrorReport(e.what(), "", nullptr);
    // The report is a list of lines; only the one that starts with ErrorText is checked, and it
    // has to exist before it is read.
    const auto errorText = std::find_if(report.begin(), report.end(),
                                        [](const std::string& l) { return l.rfind("ErrorText", 0) == 0; });
    ASSERT_NE(errorText, report.end());
    EXPECT_NE(errorText->find(shown), std::string::npos) << *errorText;
    EXPECT_EQ(errorText->find('\\'), std::string::npos) << *errorText;
  }

  // Method-2 members whose size field does not match their stream.
  Bytes stream = PakCompress("hello hello hello", 17);
  // Zlib members are kept with a scrambled stream head, so a handmade one needs the same step to
  // be readable at all.
  ScrambleZlibHead(stream);
  // The stream unpacks to 17 bytes: one too few, one too many and an impossible size must all be
  // refused.
  for (uint32_t size : {16u, 18u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(size);
    Handmade m;
    m.data = stream;
    TPakEntry e = StoredEntry("z.txt", 0, static_cast<uint32_t>(stream.size()));
    e.method = kPakZlib;
    // Only the unpacked size is wrong; storedSize still matches the stream. The archive therefore
    // opens, and the error comes with the first read of the member.
    e.size = size;
    m.entries = {e};
    m.footer = NewFooter("EIH3", "", 2);
    Write("size.QMP", m.Make());
    auto pak = Open("size");
    try {
      pak->GetFile("z.txt");
      ADD_FAILURE() << "no error";
    } catch (const ELoadError& err) {
      EXPECT_EQ(std::string(err.what()), "Error decompressing z.txt in " + platform::ShownPath(Path("size.QMP")));
    }
    EXPECT_TRUE(pak->openNames.empty());  // the handle was closed
  }
}

TEST_F(ArchiveFormat, UpdateReusesUnchangedMembers) {
  Write("src\\keep.txt", BinaryBytes(5000, 1));
  Write("src\\change.txt", "old contents");
  Write("src\\drop.txt", "dropped later");
  ASSERT_TRUE(BuildArchive("upd", "src").ok);
  const Bytes first = Read("upd.QMP");
  size_t dataEnd;
  {
    auto pak = Open("upd");
    // Kept as the border between member data and directory. The block closes the pak before the
    // build works on the same file.
    dataEnd = pak->dataEnd;
  }

  // Nothing changed: the member data keeps its bytes, nothing is read again.
  auto same = BuildArchive("upd", "src", false, false, false, 1);
  ASSERT_TRUE(same.ok);
  EXPECT_EQ(same.reused, 3);
  EXPECT_EQ(same.added, 0);
  const Bytes second = Read("upd.QMP");
  // Guards the comparison below, which takes the length from first and would read past a shorter
  // second.
  ASSERT_GE(second.size(), dataEnd);
  // Only the member data is compared, as the directory behind it is written again.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<ptrdiff_t>(dataEnd), second.begin()));

  // One file changed and one went away: the change is appended, the old bytes stay.
  Write("src\\change.txt", "new and longer contents");
  ::unlink(Host("src\\drop.txt").c_str());
  auto changed = BuildArchive("upd", "src", false, false, false, 1);
  ASSERT_TRUE(changed.ok);
  // keep.txt is reused and change.txt added; drop.txt counts in neither and loses its entry.
  EXPECT_EQ(changed.reused, 1);
  EXPECT_EQ(changed.added, 1);
  const Bytes third = Read("upd.QMP");
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<ptrdiff_t>(dataEnd), third.begin()));
  auto pak = Open("upd");
  EXPECT_EQ(ReadText(*pak, "change.txt"), "new and longer contents");
  EXPECT_EQ(pak->GetFile("keep.txt"), BinaryBytes(5000, 1));
  EXPECT_EQ(pak->Lookup("drop.txt"), nullptr);
  // The old bytes of change.txt and drop.txt stay in the file as unused space, so the data grows
  // although there is one member fewer.
  EXPECT_GT(pak->dataEnd, dataEnd);
}

TEST_F(ArchiveFormat, FailedBuildLeavesThePreviousArchiveAndSaysWhy) {
  Write("src\\a.txt", "a");
  ASSERT_TRUE(BuildArchive("keep", "src").ok);
  const Bytes before = Read("keep.QMP");
  // 130 letters and the extension make 134 characters, over the limit of 127, so the second build
  // fails after a good archive already exists.
  Write("src\\" + std::string(130, 'n') + ".txt", "long");
  const auto result = BuildArchive("keep", "src");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("longer than 127 characters"), std::string::npos) << result.error;
  // The same bytes as before show that a failed build does not touch the archive it was to
  // replace.
  EXPECT_EQ(Read("keep.QMP"), before);
  // No temporary file stays behind.
  for (const auto& name : FolderNames("")) EXPECT_EQ(name.find(".keep.QMP"), std::string::npos) << name;

}

TEST_F(ArchiveFormat, UnableToCreateAsksAbortRetryIgnore) {
  Write("src\\a.txt", "a");
  // The folder "later" does not exist yet, so creating the archive fails until the last step makes
  // it. The same pak is used for all three answers.
  TPak pak({.label = "nowhere",
            .deferOpen = true,
            .quietBuild = true,
            .archiveName = "|" + Path("later\\x"),
            .sourceFolder = "src"});
  {
    // Ignore: the build is given up and reported to its caller.
    platform::ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(platform::MessageBoxResult::Ignore);
    EXPECT_FALSE(pak.Build(0));
    EXPECT_NE(pak.LastBuild().error.find("Unable to create file"), std::string::npos);
    // One queued answer and one box shown: after Ignore the build does not ask again.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Problem");
    EXPECT_EQ(boxes.Shown()[0].text, "Unable to create file:\"" + platform::ShownPath(Path("later\\x.QMP")) +
                                         "\", file may be in use or drive is write protected...");
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::AbortRetryIgnore);
  }
  // Abort ends the process with a non-zero code.
  EXPECT_EXIT(
      {
        platform::ScriptedMessageBoxes boxes;
        boxes.QueueAnswer(platform::MessageBoxResult::Abort);
        pak.Build(0);
      },
      ::testing::ExitedWithCode(1), "");
  // Retry tries again: here the folder appears before the second try.
  int asked = 0;
  // The handler makes the missing folder and then answers Retry, so the second try succeeds. The
  // count of 1 below shows that no further box came up.
  platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest&) {
    ++asked;
    platform::CreateFolders(Path("later"));
    return platform::MessageBoxResult::Retry;
  });
  EXPECT_TRUE(pak.Build(0));
  // The handler refers to a local variable of this test, so it must be removed before the test
  // returns.
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Exists("later\\x.QMP"));
}

TEST_F(ArchiveFormat, BuildSkipsFilesAndSaysWhy) {
  Write("src\\keep.txt", "kept");
  Write("src\\draft^.txt", "skipped");
  Write("src\\old^\\inside.txt", "skipped");
  Write("src\\deep\\nested\\x.txt", "kept");
  // Opening a pipe without a writer would block, so the build has to pass it over by its type.
  ASSERT_EQ(::mkfifo(Host("src\\pipe").c_str(), 0600), 0);
  // Following this link would add the files of deep a second time under another name.
  ASSERT_EQ(::symlink(Host("src\\deep").c_str(), (Host("src") + "/loop").c_str()), 0);
  // The archive lies inside its own source folder.
  TPak pak({.label = "self",
            .deferOpen = true,
            .quietBuild = true,
            .archiveName = "|" + Path("src\\self"),
            .sourceFolder = "src"});
  ASSERT_TRUE(pak.Build(0));
  // LastBuild describes this second run, the one in which the archive can meet itself in its
  // source folder.
  ASSERT_TRUE(pak.Build(0));  // now the archive exists inside the folder
  std::map<std::string, std::string> skipped;
  // Reasons are keyed by engine path to match Path. A path that was not skipped gives an empty
  // reason in the map, so its comparison fails.
  for (const auto& s : pak.LastBuild().skipped) skipped[platform::HostToEngine(s.path)] = s.reason;
  EXPECT_EQ(skipped[Path("src\\draft^.txt")], "the name holds ^");
  EXPECT_EQ(skipped[Path("src\\old^\\")], "the name holds ^");
  EXPECT_EQ(skipped[Path("src\\pipe")], "not a regular file");
  EXPECT_EQ(skipped[Path("src\\loop")], "a symbolic link to a folder");
  EXPECT_EQ(skipped[Path("src\\self.QMP")], "the archive itself");
  // Only keep.txt and deep\nested\x.txt count: nothing came in from old^ or through the link.
  EXPECT_EQ(pak.LastBuild().added, 2);
  // deferOpen left the directory unread, so it is loaded from the finished file before the
  // lookups.
  pak.ReadDirectory(true);
  EXPECT_NE(pak.Lookup("deep\\nested\\x.txt"), nullptr);
  EXPECT_EQ(pak.directory.size(), 2u);
}

TEST_F(ArchiveFormat, BuildFromTheListsUsesTheirBaseFolders) {
  Write("r\\Missions\\m1\\map.txt", "map");
  Write("r\\GroundBI\\g1.gbi", "ground");
  // The folder and file lists run parallel to their base lists by index. The base is cut from the
  // front of a path to give the member name: r\Missions\m1\map.txt with base r becomes
  // Missions\m1\map.txt.
  DataChain.buildFolders = {Path("r\\Missions\\m1")};
  DataChain.buildFolderBases = {Path("r")};
  DataChain.buildFiles = {Path("r\\GroundBI\\g1.gbi"), Path("r\\GroundBI\\missing.gbi")};
  DataChain.buildFileBases = {Path("r"), Path("r")};
  // Without deferOpen the constructor builds and then opens the archive. With this source folder
  // the members come from the lists, which must therefore be filled beforehand.
  TPak pak({.label = "lists", .quietBuild = true, .archiveName = "Disk2x", .sourceFolder = "A:\\"});
  // The lists are global, so they are emptied as soon as the build has used them.
  DataChain.buildFolders.clear();
  DataChain.buildFolderBases.clear();
  DataChain.buildFiles.clear();
  DataChain.buildFileBases.clear();
  EXPECT_EQ(pak.sourceFolder, "A:\\");
  ASSERT_TRUE(pak.LastBuild().ok);
  EXPECT_EQ(ReadText(pak, "missions\\m1\\map.txt"), "map");
  EXPECT_EQ(ReadText(pak, "GroundBI\\g1.gbi"), "ground");
  // A listed file that does not exist is reported as skipped and does not make the build fail.
  ASSERT_EQ(pak.LastBuild().skipped.size(), 1u);
  EXPECT_EQ(pak.LastBuild().skipped[0].reason, "not found");
}

TEST_F(ArchiveFormat, SaveAsCopiesTheLinkedMembers) {
  Write("one\\Dialogs\\a.wav", "speech a");
  Write("one\\Data\\x.txt", "not taken by kind 2");
  Write("two\\Videos\\b.WAV", "speech b");
  ASSERT_TRUE(BuildArchive("one", "one").ok);
  // A build does not make the archive's folder, so it has to exist first.
  platform::CreateFolders(Path("Disk2"));
  ASSERT_TRUE(BuildArchive("Disk2\\two", "two").ok);
  {
    TPak lang({.label = "LangPak", .deferOpen = true, .archiveName = "lang"});
    // Kind 2 takes the members under Dialogs and Videos and leaves Data\x.txt out.
    ASSERT_TRUE(lang.AddPakFile("one", false, 2));
    // The archive lies in Disk2 but is given by its bare name, so it has to be found in that
    // folder as well.
    ASSERT_TRUE(lang.AddPakFile("two", false, 2));
    ASSERT_TRUE(lang.SaveAs(Path("lang.qmp")));
  }
  auto pak = Open("lang");
  // Two members from two archives: the copy holds the data itself and reads back without the pak
  // that linked them.
  EXPECT_EQ(pak->directory.size(), 2u);
  EXPECT_EQ(ReadText(*pak, "Dialogs\\a.wav"), "speech a");
  EXPECT_EQ(ReadText(*pak, "Videos\\b.WAV"), "speech b");
  EXPECT_FALSE(pak->official);
}

TEST(ArchiveKeyScrambler, UnscrambleRestoresAndKeepsLength) {
  for (uint8_t p1 = 2; p1 <= 6; ++p1) {
    for (uint8_t p2 = 2; p2 <= 6; ++p2) {
      const TVorelEncryptionType t(p1, p2);
      // The key ends in a byte above 127 and a control byte, so the scrambler has to work on raw
      // bytes and not just on printable text.
      const std::string key = "Archive key 0123456789 \xff\x01";
      const std::string scrambled = t.Scramble(key);
      // The footer stores the length of the scrambled key, so scrambling must not change it.
      EXPECT_EQ(scrambled.size(), key.size());
      EXPECT_NE(scrambled, key);
      EXPECT_EQ(t.Unscramble(scrambled), key);
    }
  }
}

}  // namespace
