/*
 * Finds, lists and creates script library files in two folders, the program's and the current
 * mod's. The folder paths are built afresh on each call, so a change of mod takes effect at once,
 * and an empty mod path means no mod is set. Listing goes through the program's folder first, but
 * opening prefers the mod's file.
 */
#include "editor/core/include_libraries.h"

#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "map/view/file_io.h"
#include "platform/files.h"
#include "platform/host_paths.h"

namespace editor {

namespace {

std::string ProgramLibraries() { return platform::ProgramFolderEngine() + "DUZA\\Libraries\\"; }

std::string ModLibraries() {
  const std::string& mod = foundation::DataChain.modName;
  if (mod.empty()) return {};
  return platform::ProgramFolderEngine() + "mods\\" + mod + "\\Libraries\\";
}

void AddSources(const std::string& folder, std::vector<std::string>& names) {
  if (folder.empty()) return;
  for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
    if (!e.isFile || foundation::UpperCase(foundation::ExtractFileExt(e.name)) != ".SRC") continue;
    // Drops the four characters of the extension, which the test above has matched in either case.
    const std::string name = e.name.substr(0, e.name.size() - 4);
    // Names are compared without regard to case, so a mod's "Tools.src" adds nothing when "TOOLS"
    // is listed, and the first spelling stays.
    const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return foundation::UpperCase(n) == foundation::UpperCase(name);
    });
    if (!listed) names.push_back(name);
  }
}

}  // namespace

std::vector<std::string> ListIncludeLibraries() {
  std::vector<std::string> names;
  AddSources(ProgramLibraries(), names);
  AddSources(ModLibraries(), names);
  return names;
}

std::string LibrarySourcePath(std::string_view name) {
  const std::string mod = ModLibraries();
  if (!mod.empty() && platform::FileExists(mod + std::string(name) + ".src")) return mod + std::string(name) + ".src";
  return ProgramLibraries() + std::string(name) + ".src";
}

std::string CreateIncludeLibrary(std::string_view name) {
  // The name becomes a file name: one plain component.
  if (!foundation::IsPlainComponent(name)) return "A library name is one plain file name: '" + std::string(name) + "'";
  // Without a mod the new library goes to the program's folder.
  const std::string folder = ModLibraries().empty() ? ProgramLibraries() : ModLibraries();
  if (!platform::CreateFolders(folder)) return "The folder " + platform::ShownPath(folder) + " cannot be made";
  try {
    map::WriteEngineFile(folder + std::string(name) + ".src", {});
  } catch (const std::exception& e) {
    // A failed write is reported as text, so callers need only test for an empty string.
    return e.what();
  }
  return {};
}

}  // namespace editor
