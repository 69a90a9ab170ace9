/*
 * Packs the videos folder beside the program into the archive Disk2\Data5, using the build lists
 * of the shared data chain.
 */
#include "game/sequences/intro_archive.h"

#include <exception>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak_module.h"
#include "foundation/path_names.h"
#include "foundation/startup/build_commands.h"
#include "platform/files.h"
#include "platform/host_paths.h"

namespace game {

bool IsMakeIntrosCommand(const std::vector<std::string>& args) { return !args.empty() && args[0] == "make_intros"; }

bool BuildIntroArchive(std::string& error) {
  foundation::TDataChain& chain = foundation::DataChain;
  // The lists are shared, so entries left from before would be packed too.
  foundation::ClearBuildLists();
  // The program folder: the build runs before the engine's start-up took it.
  const std::string root = foundation::IncludeTrailingBackslash(platform::ProgramFolderEngine());
  chain.gameFolder = root;
  // The backslash is stripped and added again, giving exactly one before "videos".
  chain.buildFolders.push_back(foundation::ExcludeTrailingBackslash(root) + "\\videos" + chain.buildLangSuffix);
  chain.buildFolderBases.push_back(root);
  bool built = true;
  try {
    // Thrown, not returned, so that this failure also reaches the clearing of the lists below.
    if (!platform::CreateFolders(root + "Disk2")) throw foundation::EArchiveBuildError("Cannot create " + root + "Disk2");
    foundation::BuildArchiveFromLists("Disk2\\Data5", "newpak in BuildIntros");
  } catch (const std::exception& e) {
    error = e.what();
    built = false;
  }
  foundation::ClearBuildLists();
  return built;
}

}  // namespace game
