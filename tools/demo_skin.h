// The demo data's interface skin: our own original look for the American and
// the Russian nation at 1024 x 768 and 800 x 600.
//
// ui.txt places two forms, "DemoDialog" and "DemoMessage", per interface type
// (type 1 for every 1024 layout, type 4 for every 800 layout). Each nation has
// the templates "1024_Demo dialog", "800_Demo dialog", "1024_Demo message",
// "800_Demo message", the combo boxes' drop lists "1024_Demo listbox" and
// "800_Demo listbox", and "Tree" (the scroll bars of scrolled pictures). Its
// looks are nine-slice frames (dialog, list), three-part buttons, single-picture
// check boxes (named "1024_..." so that 800 x 600 takes the smaller "800_..."),
// scroll bars, a combo box and an edit; its pictures lie under
// Interface\<nation>\edit\ with their sizes in sizes.txt, and the dialog frame
// pictures under Interface\<nation>\Dialogs\. The game screen's art, its
// ui.txt parameters and the speed bar's template "Speed" come from
// demo_game_screen_art.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/interface_skin_files.h"

namespace demo {

// The interface types the demo skin serves: American and Russian at 1024 and at 800.
inline constexpr int32_t kDemoInterfaceTypes[] = {1, 2, 4, 5};
// The screen width of an interface type (1024 for types 1..3, 800 for 4..6).
int32_t DemoScreenWidth(int32_t uiType);
int32_t DemoScreenHeight(int32_t uiType);
// "800_" at a screen width of 800 or less, else "1024_".
std::string DemoTemplatePrefix(int32_t screenWidth);

toolkit::TInterfaceSkin DemoSkin();
// Every picture the skin names (and the dialog frame pictures) as TGA files.
std::vector<toolkit::TDataFile> DemoSkinPictures();
// The definition files and the pictures.
std::vector<toolkit::TDataFile> DemoSkinFiles();

// Writes the files below folder (a data name's "\" become folder separators).
bool WriteDataFiles(const std::filesystem::path& folder, const std::vector<toolkit::TDataFile>& files);

}  // namespace demo
