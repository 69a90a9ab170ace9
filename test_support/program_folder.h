// Temporary program folders: the folder the engine takes for the program's own
// (archives, quel.ini, debug\, profile\) and the registry root, both inside one
// temporary folder that goes with the test.
//
// TempProgramFolder is the plain form for any test; ProgramFolderTest is the
// fixture of the archive and data-chain tests, which also starts and ends the
// archive module and forgets the command line, language folders and missing-
// archive handler around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/archive/pak.h"
#include "test_support/fixture_writers.h"
#include "test_support/temp_folder.h"

namespace test_support {

// <temp>/program as the program folder and <temp>/registry as the registry root
// while the object lives.
class TempProgramFolder {
 public:
  explicit TempProgramFolder(std::string_view tag = "program");
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  std::filesystem::path Root() const { return temp_.Host(); }
  std::filesystem::path Program() const { return temp_.Host("program"); }
  std::filesystem::path Registry() const { return temp_.Host("registry"); }

  // Writes a file below the program folder (host-relative name).
  void Write(std::string_view relative, std::string_view bytes) const;
  static std::string Read(const std::filesystem::path& path) { return ReadHostFile(path); }

 private:
  TempFolder temp_;
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Engine path of a name under the program folder.
  std::string Path(const std::string& relative) const { return folder_ + relative; }
  // Host path (for POSIX calls in the tests).
  std::string Host(const std::string& relative) const;
  // Names are engine-relative ("s\\data1\\x.txt").
  void Write(const std::string& relative, const Bytes& bytes);
  void Write(const std::string& relative, const std::string& text) { Write(relative, TextBytes(text)); }
  Bytes Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Builds "<relative>.QMP" from the folder "<sourceRelative>" (mode 0 or 1).
  foundation::PakBuildResult BuildArchive(const std::string& relative, const std::string& sourceRelative,
                                          bool official = false, bool noCompress = false,
                                          bool noScramble = false, int mode = 0);
  // Files of a folder (names only), for "nothing left behind" checks.
  std::vector<std::string> FolderNames(const std::string& relative) const;

  std::unique_ptr<TempFolder> temp_;
  std::string folder_;  // engine path with trailing backslash
  std::string host_;    // host path with trailing slash
};

}  // namespace test_support
