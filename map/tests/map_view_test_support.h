// Test support of the map view tests: picture sets made by the picture writer and
// loaded from their file images, a palette block, and a clean map view state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "map/drawers/anim_layer.h"
#include "map/view/effect_options.h"
#include "map/view/map_view.h"
#include "map/view/map_view_hooks.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"
#include "map/tests/map_test_support.h"
#include "engine/engine_modules.h"
#include "map/view/view_frame.h"

namespace map::testing {

// A set of `count` solid rectangles: picture n is w x h of palette index n, placed
// with its bottom-left corner at the anchor (x offset 0, y offset -h).
inline std::unique_ptr<graphics::TPicSet> SolidSet(char type, int count, uint16_t w, uint16_t h,
                                                   const std::string& name = "test") {
  std::vector<graphics::PictureRecord> pictures;
  for (int n = 1; n <= count; ++n) {
    graphics::PictureRecord p;
    p.width = w;
    p.height = h;
    p.x_offset = 0;
    p.y_offset = static_cast<int16_t>(-h);
    const size_t area = static_cast<size_t>(w) * h;
    if (type == 'Z') {
      std::vector<int16_t> indices(area, static_cast<int16_t>(n));
      std::vector<uint8_t> steps(area, 0);
      p.data = graphics::EncodeZ(w, h, indices, steps);
    } else if (type == 'S') {
      p.data = graphics::EncodeS(w, h, std::vector<uint8_t>(area, 1));
    } else {
      p.data = graphics::EncodeX(w, h, std::vector<int16_t>(area, static_cast<int16_t>(n)));
    }
    pictures.push_back(std::move(p));
  }
  auto set = std::make_unique<graphics::TPicSet>(name, true, "");
  set->load_picfile_image(name, graphics::WritePictureSet(type, pictures));
  return set;
}

// A palette block whose entry n is a colour of its own (and a fog twin behind it).
inline std::vector<uint16_t> TestPalette() {
  std::vector<uint16_t> palette(512);
  for (size_t i = 0; i < 256; ++i) {
    palette[i] = static_cast<uint16_t>(0x0841 * (i % 31) + 0x0100 * (i / 31) + 1);
    palette[256 + i] = static_cast<uint16_t>(palette[i] >> 1 & 0x7BEF);
  }
  return palette;
}

// Every module of the view back to its start: the object pictures, the object
// and animation layers, the rectangle pools, the change list and the view's
// switches, through the module table with every other module.
inline void ResetViewState() { engine::ResetEngineModules(); }

// MapTest's reset through the module table also brings the view's modules back.
class MapViewTest : public MapTest {};

}  // namespace map::testing
