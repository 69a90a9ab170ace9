/*
 * Cleans up, tests and creates backslash-separated paths by text rules, leaving the disk work to
 * the platform layer. Forward slashes are not treated as separators here.
 */
#include "foundation/archive/pak_paths.h"

#include <vector>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "platform/files.h"

namespace foundation {

bool ForceDirectories(std::string_view path) {
  if (path.empty()) throw EQuelError("ForceDirectories failed");
  const std::string p = ExcludeTrailingBackslash(path);
  // The length is tested after the trim, so "C:\" becomes "C:" and succeeds without a create call.
  if (p.size() < 3 || DirExists(p)) return true;
  return platform::CreateFolders(p);
}

std::string AddBackslash(std::string_view path) {
  std::string r(path);
  if (r.empty() || r.back() != '\\') r.push_back('\\');
  return r;
}

bool IsAbsolutePath(std::string_view path) { return IsAbsoluteName(path); }

bool DirExists(std::string_view path) { return platform::FolderExists(path); }

bool StartsWithText(std::string_view prefix, std::string_view text) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string ExpandEnginePath(std::string_view path) {
  // Keep the root or drive part, then apply the parts one by one.
  size_t start = 0;
  std::string root;
  if (path.size() >= 2 && path[1] == ':') {
    root = std::string(path.substr(0, 2));
    start = 2;
  }
  if (start < path.size() && path[start] == '\\') {
    root.push_back('\\');
    ++start;
  }
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    // A ".." with nothing left to remove is dropped, so a path cannot climb above its root:
    // "C:\a\..\..\b" gives "C:\b". Empty parts are skipped, which merges repeated backslashes.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = start; i < path.size(); ++i) {
    if (path[i] == '\\') flush();
    else part.push_back(path[i]);
  }
  // The last part has no backslash behind it to trigger the flush.
  flush();
  std::string r = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) r.push_back('\\');
    r += parts[i];
  }
  // Without parts the root already carries its own backslash, so "C:\" is not doubled.
  if (!path.empty() && path.back() == '\\' && !parts.empty()) r.push_back('\\');
  return r;
}

}  // namespace foundation
