// The editor's whole-map exports: each sets the view to the whole map, lets the
// ground, the composed view or the editor's overlay write its file, and puts the
// view back as it was (also when writing fails).
//
// Setting the view to the whole map saves the whole view record, moves the origin
// to the left and top of the map's pixel bounds and makes the scaled size the map's
// pixel size; the saved record is put back whole afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

namespace map {

// The ground with terrain, grass hidden, as a 24-bit bitmap; then the ground
// picture as an 8-bit bitmap beside it (the name with "_256" before the extension).
void ExportMapGroundFull(std::string_view file);
// Only the 8-bit ground picture.
void ExportGroundImage(std::string_view file);
// The composed view of the whole map (ground, objects, effects) at scale 1, as a
// 16-bit bitmap in the display's pixel format.
void ExportMapViewFull(std::string_view file);
// The composed view of the whole map at scale 1 as 16-bit pixels (top row
// first) in the display's pixel format; empty without a map.
struct TWholeMapPixels {
  int32_t width = 0, height = 0;
  bool format565 = false;
  std::vector<uint16_t> pixels;
};
TWholeMapPixels ComposeWholeMap();
// The grass and environment without the terrain, as a 24-bit bitmap.
void ExportMapTerrainFull(std::string_view file);
// The editor's overlay of the whole map (nothing without an editor).
void ExportMapOverlayFull(std::string_view file);

// The name the 8-bit ground picture of ExportMapGroundFull is written to.
std::string GroundImageExportName(std::string_view file);

}  // namespace map
