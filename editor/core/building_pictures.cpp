/*
 * Finds, decodes and keeps the pictures of building types. Of asks ReadBuildingPicture on the
 * first request for a type, which gets the file name from BuildingPictureFile and loads it through
 * the data chain. An empty name, a missing file or a failed decode all end as an empty picture.
 */
#include "editor/core/building_pictures.h"

#include <span>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "screens/command_icons.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace editor {

std::string BuildingPictureFile(int32_t type) {
  const auto& types = simulation::Definitions.def_buildings.types;
  // Type 0 is refused along with numbers beyond the table.
  if (type < 1 || static_cast<size_t>(type) >= types.size()) return {};
  const simulation::tdefbuilding& d = types[static_cast<size_t>(type)];
  // A building's own icon wins over the picture derived from its menu.
  if (!d.icon.empty()) return "Interface\\Faces\\" + d.icon + ".tga";
  const uint8_t node = screens::MenuNodeFor(false, false, true, d.kind, 0);
  if (node == 0 || node == screens::kExtensionsMenu) return {};
  const std::string& menu = screens::CommandMenus()[static_cast<size_t>(screens::MenuIndex(node))].Name;
  if (menu.empty() || menu == "%") return {};
  // Nations other than 2 and 3 use the Amer folder. Nation 2 with a menu named "x" gives
  // Interface\Rus\Faces\2x.tga.
  const char* folder = d.nation == 2 ? "Rus\\" : d.nation == 3 ? "Arab\\" : "Amer\\";
  return "Interface\\" + std::string(folder) + "Faces\\" + std::to_string(d.nation) + menu + ".tga";
}

TRgbPicture ReadBuildingPicture(int32_t type) {
  const std::string name = BuildingPictureFile(type);
  if (name.empty()) return {};
  const foundation::PakBuffer file = foundation::DataLoadFile(name);
  if (!file) return {};
  try {
    const graphics::TgaPicture tga =
        graphics::DecodeTga(std::span<const uint8_t>(*file), name, graphics::GraphicsState.use565, false);
    TRgbPicture p{tga.width, tga.height, std::vector<uint32_t>(tga.pixels.size())};
    // The decoded pixels are 16 bits wide, so widening them needs the same use565 setting as the
    // decoding above.
    for (size_t i = 0; i < tga.pixels.size(); ++i)
      p.pixels[i] = graphics::Pixel16To32(tga.pixels[i], graphics::GraphicsState.use565);
    return p;
  } catch (const foundation::EQuelError&) {
    // A broken picture leaves the list's entry without one, as a missing file.
    return {};
  }
}

const TRgbPicture& TBuildingPictures::Of(int32_t type) {
  auto it = kept_.find(type);
  // Empty results are kept as well, so a type without a picture is not looked up again on later
  // calls.
  if (it == kept_.end()) it = kept_.emplace(type, ReadBuildingPicture(type)).first;
  return it->second;
}

}  // namespace editor
