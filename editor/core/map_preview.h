// The mission's preview picture `_P.png`: the minimap picture of the map (256
// x 200) with an alpha channel, in the mission folder, for the open-mission
// window and the game's mission lists.
#pragma once

#include <string>

namespace editor {

// `WriteMapPreview`: unless forced, nothing when the mission already has its
// picture; the error text, empty when written (or not needed).
std::string WriteMapPreview(bool force);

}  // namespace editor
