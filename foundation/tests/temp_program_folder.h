// A temporary program folder and registry root for one test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host_paths.h"
#include "platform/registry.h"

// The program folder and registry root are process-wide, so only one instance should be alive at a
// time.
class TempProgramFolder {
 public:
  explicit TempProgramFolder(const std::string& tag)
      : root_(std::filesystem::temp_directory_path() / ("quel_" + tag + "_" + std::to_string(::getpid()))) {
    // Clears what an earlier run with the same tag and process number may have left. The registry
    // folder is only named here, not created.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "program");
    platform::SetProgramFolder((root_ / "program").string());
    platform::SetRegistryRoot((root_ / "registry").string());
  }
  ~TempProgramFolder() {
    // The roots are reset before the files go, so nothing is left pointing at a deleted folder.
    platform::SetProgramFolder("");
    platform::SetRegistryRoot("");
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path Root() const { return root_; }
  std::filesystem::path Program() const { return root_ / "program"; }
  std::filesystem::path Registry() const { return root_ / "registry"; }

  void Write(const std::string& relative, const std::string& bytes) const {
    const auto p = Program() / relative;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends as given; the temporary stream is closed at the end of the
    // statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path root_;
};
