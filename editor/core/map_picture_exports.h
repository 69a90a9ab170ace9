// The Files menu's picture exports: the base name an export writes under (the
// export folder, the map's group folder made inside it, and the map's name)
// and the three exports of the map's pictures.
#pragma once

#include <string>

namespace editor {

// The export base: the folder (an engine path) without its trailing "\", "\"
// and the map name (group\name), after the folder and the group folder inside
// it were made. Empty, with the reason in error, for a map without a name or
// a folder that cannot be made.
std::string ExportBaseName(const std::string& folder, const std::string& map_name, std::string& error);

// "&Bitmaps": base + ".bmp" (the ground with terrain), "_obj.bmp" (grass and
// environment) and "_info.bmp" (the editor's information overlay of the whole
// map, through the map view's export hook). "Ground B&itmap":
// base + ".bmp" with the ground picture. "Map Visual": base +
// "_all_layers.bmp", every layer. Each returns the reason it failed, empty
// when written.
std::string ExportMapBitmaps(const std::string& base);
std::string ExportGroundBitmap(const std::string& base);
std::string ExportMapVisual(const std::string& base);

}  // namespace editor
