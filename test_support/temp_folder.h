// A temporary folder for one test, removed with everything in it when the test
// is done.
//
// Each folder is made fresh with a unique name under the system's temporary
// folder (mkdtemp), so tests that ctest runs side by side never share one.
// Names below it are host-relative ("a/b.txt"); Engine() gives the engine's
// backslash form for the code under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

class TempFolder {
 public:
  // tag goes into the folder's name, to tell a left-over folder's test.
  explicit TempFolder(std::string_view tag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Host path of the folder, or of a name below it.
  const std::filesystem::path& Host() const { return root_; }
  std::filesystem::path Host(std::string_view relative) const { return root_ / relative; }
  // Engine path of the folder (with a trailing backslash) and a relative name
  // appended in engine form ("a\\b.txt").
  std::string Engine(std::string_view relative = {}) const;

  // Writes a file below the folder, making its folders.
  void Write(std::string_view relative, const Bytes& bytes) const;
  void Write(std::string_view relative, std::string_view text) const;
  std::string ReadText(std::string_view relative) const;
  Bytes Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

// Writes bytes to a host path, making its folders; reads a whole host file
// (empty when it cannot be read).
void WriteHostFile(const std::filesystem::path& path, std::string_view bytes);
void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes);
std::string ReadHostFile(const std::filesystem::path& path);

}  // namespace test_support
