/*
 * Gives a test a fresh temporary folder on the host and makes it the program folder, so that
 * engine paths used by the code under test land inside it. SetUp resets the shared state of the
 * foundation and platform modules before the test and TearDown resets it again and deletes the
 * folder. In between, the file helpers join short engine names to that folder and turn them into
 * host paths, and BuildArchive runs the project's own writer over a source folder made with Write.
 */
#include "foundation/archive/tests/archive_fixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/archive/pak_module.h"
#include "foundation/command_line.h"
#include "foundation/data_chain.h"
#include "foundation/language_setup.h"
#include "foundation/engine_start.h"
#include "platform/files.h"
#include "platform/host_paths.h"

namespace archive_test {

namespace fs = std::filesystem;

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes BinaryBytes(size_t size, uint32_t seed) {
  Bytes out(size);
  // Unsigned arithmetic wraps, so the same seed gives the same bytes on each run; the added 1
  // keeps seed 0 from starting at zero.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // Runs of a slowly changing value with occasional noise: compresses partly.
    out[i] = static_cast<uint8_t>((i / 64) * 7 + ((x >> 24) < 40 ? (x >> 16) : 0));
  }
  return out;
}

void ProgramFolderTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "quel-pak-XXXXXX").string();
  // mkdtemp replaces the X letters in the string's own buffer, so host_ can only be taken from
  // pattern afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  host_ = pattern + "/";
  platform::SetProgramFolder(host_);
  folder_ = platform::ProgramFolderEngine();
  foundation::SetCommandLineArgs({});
  foundation::isEditorProgram = false;
  foundation::ResetLanguageFolders();
  foundation::InitPPak();
  foundation::PakMissingHandler = nullptr;
}

void ProgramFolderTest::TearDown() {
  foundation::ResetDataChain();
  foundation::DonePPak();
  foundation::PakMissingHandler = nullptr;
  foundation::isEditorProgram = false;
  foundation::ResetLanguageFolders();
  foundation::SetCommandLineArgs({});
  platform::SetProgramFolder("");
  // With an error code these calls report trouble without throwing. Owner rights are added back
  // first because a test may have taken them from the folder, which would stop the removal.
  std::error_code ec;
  fs::permissions(host_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(host_, ec);
}

std::string ProgramFolderTest::Host(const std::string& relative) const {
  return platform::ResolveEnginePath(Path(relative));
}

void ProgramFolderTest::Write(const std::string& relative, const Bytes& bytes) {
  const fs::path p = platform::EngineToHost(Path(relative));
  // Tests can name nested files such as src\Data\blob.bin without making the folders first.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ProgramFolderTest::Read(const std::string& relative) const {
  // A file that cannot be opened reads as empty bytes, the same as an empty file.
  std::ifstream in(Host(relative), std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ProgramFolderTest::Exists(const std::string& relative) const {
  return platform::GetFileStatus(Path(relative)).exists;
}

foundation::PakBuildResult ProgramFolderTest::BuildArchive(const std::string& relative,
                                                           const std::string& sourceRelative, bool official,
                                                           bool noCompress, bool noScramble, int mode) {
  // deferOpen keeps the constructor from building at once, which leaves room to set official
  // before Build writes the footer.
  foundation::TPak pak({.label = "test build",
                        .deferOpen = true,
                        .noScramble = noScramble,
                        .quietBuild = true,
                        .noCompress = noCompress,
                        .archiveName = relative,
                        .sourceFolder = sourceRelative});
  pak.official = official;
  pak.Build(mode);
  return pak.LastBuild();
}

std::vector<std::string> ProgramFolderTest::FolderNames(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& e : platform::ListFolder(Path(relative))) names.push_back(e.name);
  return names;
}

}  // namespace archive_test
