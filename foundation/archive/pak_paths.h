// Path helpers of the archive module, used by many loaders.
#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Creates a folder and its missing parents. Raises "ForceDirectories failed" for
// an empty path; a trailing backslash is ignored; a path shorter than 3
// characters or an existing folder succeeds. Returns success.
bool ForceDirectories(std::string_view path);
// Appends "\" unless the path ends with one (an empty path gives "\").
std::string AddBackslash(std::string_view path);
// An engine absolute path: it begins with '\' (the host root) or has a drive part.
bool IsAbsolutePath(std::string_view path);
// The path exists and is a folder.
bool DirExists(std::string_view path);
// text begins with prefix, ignoring case.
bool StartsWithText(std::string_view prefix, std::string_view text);
// The path with "." parts dropped and ".." parts applied, as an absolute name
// is expanded to a full path.
std::string ExpandEnginePath(std::string_view path);

}  // namespace foundation
