// The demo skin's game screen: the pictures under
// Interface\<nation>\<width>\GameScreen\ for the American and the Russian
// nation at 1024 and at 800 pixels width, and the ui.txt parameters that place
// the screen's controls (type 1 for every 1024 layout, type 4 for every 800
// one). The 1024 layout also serves the wider modes: its panels are anchored
// at the bottom and the right edge, the face panel tiles its middle and the
// top bar's picture reaches across a screen 2560 pixels wide.
#pragma once

#include <vector>

#include "toolkit/interface_parameters.h"
#include "toolkit/interface_skin_files.h"

namespace demo {

// The ui.txt parameters the game screen reads.
std::vector<toolkit::TUIParameterLines> GameScreenParameters();
// Interface\Buttons.txt, which places the command icons, and the hint icon
// definitions of both nations.
std::vector<toolkit::TDataFile> GameScreenTexts();
// Every game screen picture of both nations and both widths, as TGA files.
std::vector<toolkit::TDataFile> GameScreenPictures();

}  // namespace demo
