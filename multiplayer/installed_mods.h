// The mods installed beside the program, as a join refused for another mod
// asks about them.
//
// A server that plays another mod names it in its join reply (code 6); the
// name comes from a peer, so it is only ever compared with the names of the
// installed mods' ini files (mods\<folder>.ini of the program folder), never
// made into a path or a file name itself.
#pragma once

#include <string>

namespace multiplayer {

// Whether name is the folder name of an installed mod (ASCII case ignored, as
// the server compares mod names): the program folder's mods folder holds the
// file <name>.ini. folder then takes the installed mod's own spelling.
bool FindInstalledMod(const std::string& name, std::string& folder);

}  // namespace multiplayer
