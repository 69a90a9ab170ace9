// The demo skin's info panel: the "IP " parameters of ui.txt that place its
// elements (type 1 for the 1024 layouts, type 4 for the 800 ones) and its
// pictures under Interface\<nation>\<width>\InfoPanel\ and
// Interface\<nation>\<width>\InfoPanelFaces\, with the missing-face picture
// and the demo scene's vehicle portraits (Interface\<nation>\Faces\).
#pragma once

#include <vector>

#include "toolkit/interface_parameters.h"
#include "toolkit/interface_skin_files.h"

namespace demo {

std::vector<toolkit::TUIParameterLines> InfoPanelParameters();
std::vector<toolkit::TDataFile> InfoPanelPictures();

}  // namespace demo
