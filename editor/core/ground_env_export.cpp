/*
 * Renders the environment elements that lie on the ground off screen and saves them as two
 * bitmaps. ExportGroundEnv creates one 16-bit layer of the map's size and uses it twice:
 * DrawGroundElements paints the pictures, the layer is converted and written, then it is refilled
 * for the shadows. Both passes walk the same world element list. Without a map no file is written
 * and the result is 0.
 */
#include "editor/core/ground_env_export.h"

#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_sets.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/file_io.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

constexpr int32_t kGroundDepth = 32;
constexpr int32_t kLargestEnvironmentNumber = 100;

// Draws every ground element's picture (or shadow) into the layer.
int32_t DrawGroundElements(graphics::layer16* layer, bool shadows) {
  int32_t drawn = 0;
  const simulation::TWorldState& w = simulation::WorldState;
  for (int32_t i = 0; i < w.SimulationEntryCount; ++i) {
    const simulation::tenvelement* e = w.SimulationEntryList[static_cast<size_t>(i)];
    if (e == nullptr) continue;
    // The check stands before the type indexes the definition tables and before the ground test,
    // so a bad element stops the export even if it would not be drawn. It fires in the first pass,
    // before either file is written.
    if (e->type < 1 || e->type > kLargestEnvironmentNumber || e->variant < 1 || e->variant > kLargestEnvironmentNumber)
      throw foundation::ERangeError("ExportGroundEnv: environment element " + std::to_string(e->number) +
                                    " has type " + std::to_string(e->type) + " variant " + std::to_string(e->variant));
    const simulation::tdefenviroment& def = simulation::Definitions.def_enviroments.types[e->type];
    if (def.ground == 0 || !map::hex_in_map(e->x, e->y)) continue;
    graphics::priprav_grafiku_prostredi(e->type);
    const graphics::TGrSlot& slot = graphics::GraphicsSets.enviroment[e->type];
    const graphics::PPicSet& set = shadows ? slot.shadow : slot.set;
    if (!set) continue;
    // Picks the first frame of the variant: with 4 frames per variant, variant 3 starts at picture
    // 4 x 2 + 1 = 9. A count of 0 is taken as 1.
    const int32_t picture = std::max(def.anim_count, 1) * (e->variant - 1) + 1;
    // Picture numbers beyond the offset table get a zero offset instead of reading past its end.
    const simulation::TPixelOffset offset =
        picture <= simulation::kMaxEnvPictures ? def.offsets[static_cast<size_t>(picture)] : simulation::TPixelOffset{};
    const map::TPoint p = map::hex2pixel(e->x, e->y);
    set->draw_picz(static_cast<uint16_t>(picture), layer, p.x + offset.x + map::kMapMarginX,
                   p.y + offset.y + map::kMapMarginY, kGroundDepth, slot.palette);
    ++drawn;
  }
  return drawn;
}

// Resets colour and depth together, so the shadow pass starts without traces of the object pass.
void FillLayer(graphics::layer16* layer, uint16_t colour) {
  for (int32_t y = 0; y < layer->height; ++y) std::fill_n(layer->Row(y), layer->width, colour);
  graphics::clear_layer_zbuffer(layer, kGroundDepth);
}

}  // namespace

std::string GroundEnvFileName(std::string_view file, std::string_view marker) {
  // The search covers the whole string: "a.b.bmp" with "_e" becomes "a_e.b.bmp".
  const size_t dot = file.find('.');
  if (dot == std::string_view::npos) return std::string(file) + std::string(marker);
  return std::string(file.substr(0, dot)) + std::string(marker) + std::string(file.substr(dot));
}

int32_t ExportGroundEnv(std::string_view file) {
  if (map::MapModel.CurrentMap == nullptr) return 0;
  const foundation::TRect& b = map::MapModel.CurrentMap->pixel_bounds;
  const int32_t width = b.Right - b.Left, height = b.Bottom - b.Top;
  graphics::layer16* layer = graphics::create_layer_zbuffer(width, height, "tmp layer - export ground env");
  // Holds the layer by reference and frees it on every way out, including an exception from
  // drawing or writing.
  struct TFree {
    graphics::layer16*& layer;
    ~TFree() { graphics::free_layer(layer); }
  } free_after{layer};
  // The objects on pure blue, as 24 bits.
  FillLayer(layer, graphics::RGBTo16(0, 0, 255));
  const int32_t drawn = DrawGroundElements(layer, false);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const graphics::RGB8 c = graphics::Unpack16(layer->Row(y)[x]);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  map::WriteEngineFile(GroundEnvFileName(file, "_e"), graphics::WriteBitmap24(width, height, rgb));
  // The shadows on white, as 8 bits of grey.
  FillLayer(layer, 0xFFFF);
  // The count of the shadow pass is dropped; the result is the number of object pictures drawn.
  DrawGroundElements(layer, true);
  graphics::TBitmapImage grey;
  grey.width = width;
  grey.height = height;
  grey.bits = 8;
  // Entry i is grey level i, so the indices stored below are the brightness itself.
  for (size_t i = 0; i < grey.palette.size(); ++i) grey.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  grey.indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const graphics::RGB8 c = graphics::Unpack16(layer->Row(y)[x]);
      // The weights add up to 100, so 255, 255, 255 gives 25500 / 100 = 255 and the result fits a
      // byte.
      grey.indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
    }
  map::WriteEngineFile(GroundEnvFileName(file, "_s"), graphics::WriteBitmap8(grey));
  return drawn;
}

}  // namespace editor
