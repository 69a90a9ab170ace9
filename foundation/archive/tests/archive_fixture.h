// A temporary program folder for archive and data-chain tests, and helpers that
// make source folders and archives in it with the project's own archive writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive/pak.h"

namespace archive_test {

using Bytes = std::vector<uint8_t>;

Bytes TextBytes(const std::string& text);
// Appends a little-endian 16- or 32-bit value.
void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);
// Deterministic bytes that compress only partly (a picture-like pattern with noise).
Bytes BinaryBytes(size_t size, uint32_t seed);

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Engine path of a name under the program folder.
  std::string Path(const std::string& relative) const { return folder_ + relative; }
  // Host path (for POSIX calls in the tests).
  std::string Host(const std::string& relative) const;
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

  std::string folder_;  // engine path with trailing backslash
  std::string host_;    // host path with trailing slash
};

}  // namespace archive_test
