/*
 * Gives a test its own directory on the host disk, with helpers to fill and inspect it. The
 * constructor makes the directory and keeps its path in root_; the member reads and writes resolve
 * a relative name against root_ and leave the stream work to the free functions at the end. The
 * destructor removes the tree and drops errors, so cleaning up does not fail a test.
 */
#include "test_support/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/host_paths.h"

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view tag) {
  std::string pattern = (fs::temp_directory_path() / ("quel_" + std::string(tag) + "_XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern names the real folder only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
  root_ = pattern;
}

TempFolder::~TempFolder() {
  // A test may have taken the owner's rights away to provoke a failure.
  std::error_code ec;
  // A directory gets its rights back before the increment, which is when the iterator opens it to
  // go down.
  for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory follows links; without the symlink test the change could reach a directory
    // outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempFolder::Engine(std::string_view relative) const {
  std::string name(relative);
  for (char& c : name)
    if (c == '/') c = '\\';
  // An empty name gives the folder's prefix alone.
  return platform::HostToEngine(root_.string() + "/") + name;
}

void TempFolder::Write(std::string_view relative, const Bytes& bytes) const {
  WriteHostFile(Host(relative), bytes);
}

void TempFolder::Write(std::string_view relative, std::string_view text) const {
  WriteHostFile(Host(relative), text);
}

std::string TempFolder::ReadText(std::string_view relative) const { return ReadHostFile(Host(relative)); }

Bytes TempFolder::Read(std::string_view relative) const {
  const std::string text = ReadText(relative);
  return Bytes(text.begin(), text.end());
}

bool TempFolder::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(Host(relative), ec);
}

void WriteHostFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteHostFile(const fs::path& path, const Bytes& bytes) {
  WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that did not open yields the end iterator at once, so missing and empty files read
  // alike; Exists tells them apart.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
