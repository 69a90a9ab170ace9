// The script libraries a mission may include: the program's DUZA\Libraries
// and the mod's Libraries folder, each holding name.src files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The library names (without ".src"): the program's first, then the mod's that
// are not listed yet.
std::vector<std::string> ListIncludeLibraries();
// The file a library's source is opened from: the mod's when it exists, else
// the program's (engine paths).
std::string LibrarySourcePath(std::string_view name);
// "Create New": an empty library in the mod's Libraries folder (an existing
// file is emptied); the error text, empty when made.
std::string CreateIncludeLibrary(std::string_view name);

}  // namespace editor
