/*
 * Draws the current map's minimap into an RGBA picture and writes it as a PNG into the mission's
 * folder, turning any standard exception on the way into the returned error text.
 */
#include "editor/core/map_preview.h"

#include "editor/core/mission_files.h"
#include "graphics/pictures/png_files.h"
#include "map/model/map_grid.h"
#include "map/view/file_io.h"
#include "map/view/minimap.h"
#include "platform/files.h"
#include "session/mission_folders.h"

namespace editor {

std::string WriteMapPreview(bool force) {
  const std::string& mission = session::MissionFolders.mission_name;
  if (mission.empty() || map::MapModel.CurrentMap == nullptr) return {};
  try {
    const std::string file = MissionsRoot() + session::CheckMissionName(mission) + "\\_P.png";
    // Tested before the minimap is refreshed, so an unforced call with an existing picture costs
    // only the file check.
    if (!force && platform::FileExists(file)) return {};
    map::RefreshMinimap(true);
    map::RefreshMinimap(true);
    graphics::TRgbaImage picture;
    picture.width = map::kMinimapWidth;
    picture.height = map::kMinimapHeight;
    picture.rgba.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint32_t p = map::MinimapPixel(x, y);  // red, green, blue in memory order
        // The lowest byte goes first: a pixel of 0x00332211 is stored as 0x11, 0x22, 0x33, then
        // 255, which makes it fully opaque.
        picture.rgba.push_back(static_cast<uint8_t>(p));
        picture.rgba.push_back(static_cast<uint8_t>(p >> 8));
        picture.rgba.push_back(static_cast<uint8_t>(p >> 16));
        picture.rgba.push_back(255);
      }
    map::WriteEngineFile(file, graphics::EncodePngRgba(picture));
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace editor
