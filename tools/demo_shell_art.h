// The demo skin's shell windows: the message log in the game screen's face
// panel, the help viewer, the mods window and the credits, with their named
// colours, their ui.txt places and the files they read (the help file with its
// pictures, the title pictures and the two credit sets).
#pragma once

#include <vector>

#include "toolkit/interface_parameters.h"
#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"
#include "toolkit/ui_colours.h"

namespace demo {

std::vector<toolkit::TUITemplate> ShellTemplates();
std::vector<toolkit::TNamedColour> ShellNamedColours();
std::vector<toolkit::TUIParameterLines> ShellParameters();
std::vector<toolkit::TDataFile> ShellFiles();

}  // namespace demo
