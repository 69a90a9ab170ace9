/*
 * Looks up a mod by walking the listing of the mods folder and comparing each file name in two
 * halves, stem and extension. The length test comes first, so both cuts lie within the entry;
 * without a match folder keeps its old value.
 */
#include "multiplayer/installed_mods.h"

#include <string_view>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "platform/files.h"

namespace multiplayer {

bool FindInstalledMod(const std::string& name, std::string& folder) {
  if (name.empty()) return false;
  constexpr std::string_view kIni = ".ini";
  for (const platform::FolderEntry& e : platform::ListFolder(foundation::DataChain.gameFolder + "mods")) {
    if (!e.isFile || e.name.size() != name.size() + kIni.size()) continue;
    const std::string_view entry(e.name);
    if (foundation::SameText(entry.substr(name.size()), kIni) &&
        foundation::SameText(entry.substr(0, name.size()), name)) {
      folder = e.name.substr(0, name.size());
      return true;
    }
  }
  return false;
}

}  // namespace multiplayer
