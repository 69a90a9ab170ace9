// The demo skin's multiplayer windows and their pictures: the start window and
// its dialogs, the lobby with its panels, rows and lists, and the wait window.
#pragma once

#include <vector>

#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"

namespace demo {

std::vector<toolkit::TUITemplate> MultiplayerTemplates();
// The pictures the multiplayer windows show: the server list's lock and
// dedicated-server icons and the side rows' status pictures (host, ready,
// not ready).
std::vector<toolkit::TDataFile> MultiplayerPictures();

}  // namespace demo
