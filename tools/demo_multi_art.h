// The demo skin's multiplayer windows: the start window and its dialogs, the
// lobby with its panels, rows and lists, and the wait window.
#pragma once

#include <vector>

#include "toolkit/interface_templates.h"

namespace demo {

std::vector<toolkit::TUITemplate> MultiplayerTemplates();

}  // namespace demo
