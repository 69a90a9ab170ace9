// The demo skin's menus: the templates of the main menu, the profile window,
// the name editor, the file menu and the loading screen (every nation has the same ones, laid
// out for the 800 x 600 menu mode), and the pictures the menus show: the main
// menu's background Interface\Menu\Tesko\menu-main.tga and the loading
// screen's picture Interface\Loading.tga.
#pragma once

#include <vector>

#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"

namespace demo {

std::vector<toolkit::TUITemplate> MenuTemplates();
std::vector<toolkit::TDataFile> MenuPictures();

}  // namespace demo
