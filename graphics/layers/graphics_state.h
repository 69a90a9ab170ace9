// The graphics' owner record: the colour maps and the 5-6-5 switch, the change
// and clip lists with their bounds, the colour profiles, the side, projectile,
// flag and grass palettes, the registered palettes, the terrain textures and the
// hex fill, the software gamma, the vehicle portraits' layer, the picture counters
// and the rectangle pools.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "graphics/layers/change_list.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/layers/terrain_textures.h"

namespace graphics {

// Grass grids: [type 1..10][0 normal, 1 trampled][kind 1..16][row 1..7][column 1..7];
// cell (4, 4) is the kind's base palette of the graphics sets (the side palettes
// build them, graphics/layers/sets/side_palettes.h).
using TGrassGrid = std::array<std::array<uint16_t*, 8>, 8>;

struct TGraphicsState {
  // Set by add_change_bounds, shared with the game window.
  bool change_bounds_changed = false;
  // The map layer's change list, clip list and change bounds (change_list.h).
  TChangeLists change_lists;
  PColorRules global_color_rules;
  PColorRules mission_color_rules;
  // Mission profiles read since the last reload of the global profile, by file name.
  std::map<std::string, PColorRules, std::less<>> profile_cache;
  // The process-wide 16-bit pixel format: false 5-5-5 (start-up), true 5-6-5 (set by
  // the surface set-up of the main window).
  bool use565 = false;
  // Two colour maps indexed by a 16-bit colour. Nothing fills them, so a pixel mapped
  // through either comes out 0.
  uint16_t colour_map1[65536];
  uint16_t colour_map2[65536];
  // [set 0..4 of kProjectilePaletteSets][side 0..8]; side 0 is the template itself.
  std::array<std::array<uint16_t*, 9>, 5> projectile_palettes{};
  // Battle flag rows 1..32.
  std::array<uint16_t*, 33> flag_palettes{};
  std::array<std::array<std::array<TGrassGrid, 17>, 2>, 11> grass_palettes{};
  std::vector<TNamedTexturePicture> named_texture_pictures;
  std::array<TTerrainTextures, 21> terrain_textures{};  // terrain types 1..20
  // The mask textures of textures\dummy.dat: the base mask and six levels of six.
  int16_t mask_base = 0;
  std::array<std::array<int16_t, 6>, 7> mask_levels{};  // levels 1..6
  THexFillMap hex_fill_map;
  // The colour a hidden Z pixel over a marked depth entry is blended with.
  uint16_t HiddenTintColor = 0;
  // Pictures the draw entry points drew since the map view last took the count (the
  // editor shows it per frame).
  int32_t PicturesDrawnCounter = 0;
  // Set by the registration lists before each list is drawn: Z pictures show through
  // marked depth entries as tinted silhouettes.
  bool pic_show_hidden = false;
  // The map view's rectangles to redraw (graphics/layers/rect_pools.h).
  TRectPools rect_pools;
  // The terrain textures by slot 1..1023 (slot 0 unused), and the layer and
  // texture the hex fill draws with.
  std::array<std::unique_ptr<TTexture>, kTextureSlots> textures;
  layer16* hex_fill_layer = nullptr;
  const TTexture* hex_fill_texture = nullptr;
  // The layer the vehicle portraits are drawn in, nil until made.
  layer16* portrait_layer = nullptr;
  TSoftwareGamma software_gamma;
  // The registered palettes (palette_registry.h), in registration order.
  std::vector<std::unique_ptr<RegisteredPalette>> palettes;
};
extern TGraphicsState GraphicsState;

}  // namespace graphics
