/*
 * Writes pictures of the current map as bitmap files and reports a failure as text, empty on
 * success. ExportBaseName comes first: it creates the folder and returns the path stem to which
 * the exporters add their endings.
 */
#include "editor/core/map_picture_exports.h"

#include <exception>
#include <functional>

#include "foundation/pascal.h"
#include "map/model/map_grid.h"
#include "map/view/map_exports.h"
#include "platform/files.h"
#include "session/mission_folders.h"

namespace editor {

namespace {

// A folder of nothing but backslashes ends up empty, which ExportBaseName reports as no folder
// given.
std::string WithoutTrailingBackslash(std::string text) {
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

// Runs the writers; the first failure's text, empty when all were written.
std::string Export(std::initializer_list<std::function<void()>> writers) {
  // The writers run in list order and the first exception ends the run; files written before it
  // are not removed here.
  if (map::MapModel.CurrentMap == nullptr) return "There is no map to export";
  try {
    for (const auto& write : writers) write();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

std::string ExportBaseName(const std::string& folder, const std::string& map_name, std::string& error) {
  std::string group, name;
  session::split_mission_name(map_name, group, name);
  if (name.empty()) {
    error = "The map has no name yet: save it first";
    return {};
  }
  const std::string root = WithoutTrailingBackslash(folder);
  if (root.empty()) {
    error = "No export folder was given";
    return {};
  }
  const std::string target = group.empty() ? root : root + "\\" + WithoutTrailingBackslash(group);
  if (!platform::CreateFolders(target + "\\")) {
    error = "The export folder " + target + " cannot be made";
    return {};
  }
  return target + "\\" + name;
}

std::string ExportMapBitmaps(const std::string& base) {
  return Export({[&] { map::ExportMapGroundFull(base + ".bmp"); },
                 [&] { map::ExportMapTerrainFull(base + "_obj.bmp"); },
                 [&] { map::ExportMapOverlayFull(base + "_info.bmp"); }});
}

std::string ExportGroundBitmap(const std::string& base) {
  return Export({[&] { map::ExportGroundImage(base + ".bmp"); }});
}

std::string ExportMapVisual(const std::string& base) {
  return Export({[&] { map::ExportMapViewFull(base + "_all_layers.bmp"); }});
}

}  // namespace editor
