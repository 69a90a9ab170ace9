/*
 * Keeps the layer with the visible ground up to date and builds the 8-bit picture of the whole map
 * that it can be painted from. Rectangles are queued by the request functions; DrawGround scrolls
 * the layer, repaints the queued rectangles from the terrain sections if they are loaded, or else
 * from picture, water and grass, and passes them on. DrawGroundWithFog then copies from that layer
 * to a destination and applies the fog. InitGround has to come before any drawing, and
 * GroundNewMap prepares for each new map. The rest generates, loads, converts and exports the
 * picture.
 */
#include "map/view/ground_layer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/graphics_hooks.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/random_streams.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/anim_ground.h"
#include "map/model/editor_map_settings.h"
#include "map/view/file_io.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/terrain_sections.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"
#include "map/view/colour_tables.h"
#include "map/view/effect_options.h"
#include "map/view/fog_shapes.h"
#include "map/view/screen_sectors.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "foundation/process_helpers.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"

namespace map {

namespace {

constexpr const char* kGroundLayerUnit = "U_ground";
// The depth of ground without a water map and of the grass drawn on it.
constexpr int32_t kGroundDepth = 32;
constexpr int32_t kFogSplitArea = 150 * 150;

// The switches and the mask, in the map view's owner record.
bool& generated_by_switch = MapViewData.Ground.generated_by_switch;
// Set by SetTerrainSections and cleared by GroundSessionReset. While it is set, GroundNewMap keeps
// the loaded sections and their name.
bool& sections_requested = MapViewData.Ground.sections_requested;
std::string& sections_name = MapViewData.Ground.sections_name;
// Working space of FogCopy, filled for a mixed rectangle and released in FreeGround.
std::vector<uint8_t>& fog_mask = MapViewData.Ground.fog_mask;

TRect ViewRect() { return foundation::GetViewRect(); }

bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void FreeGroundPicture() { graphics::free_layer256(MapViewData.GroundPicture); }

// --- The ground picture rasteriser -------------------------------------------------------

struct Vertex {
  int32_t x = 0;
  int32_t y = 0;
  int32_t shade = 0;
};

// The span must not be 0, so callers test for level edges first. Lerp(10, 20, 2, 5) = 14.
int32_t Lerp(int32_t a, int32_t b, int32_t t, int32_t span) {
  return static_cast<int32_t>(foundation::Round(a + static_cast<double>(b - a) * t / span));
}

// Takes two numbers from RandStream2 for each pixel, so painting a hex again changes its grain and
// moves that stream on.
void PutPixel(int32_t x, int32_t y, double shade, int32_t kind) {
  const int32_t a = foundation::RandStream2(600);
  const int32_t b = foundation::RandStream2(600);
  // Shade 0 lands on step 8 and every 6 units move one step, so shade 12 gives step 10 when the
  // two draws are equal. Their difference adds grain to both sides, and the clamp keeps the result
  // within the 16 entries of the kind.
  const int64_t level = foundation::Round((shade + a / 100.0 - b / 100.0) / 6);
  const int32_t s = static_cast<int32_t>(std::clamp<int64_t>(level + 8, 0, 15));
  // With a kind of 1..16 the entry fits a byte: kind 3 at step 10 is 16 * 2 + 10 = 42, the layout
  // that BuildGroundPalette writes.
  MapViewData.GroundPicture->Row(y)[x] = static_cast<uint8_t>(16 * (kind - 1) + s);
}

// Sorts the corners by y, then fills each row between the long edge v0-v2 and the short edge that
// covers the row. Both ends are inclusive, so triangles sharing an edge overlap there instead of
// leaving a gap, and the later one wins.
void RasteriseTriangle(Vertex v0, Vertex v1, Vertex v2, int32_t kind) {
  if (v0.y > v1.y) std::swap(v0, v1);
  if (v1.y > v2.y) std::swap(v1, v2);
  if (v0.y > v1.y) std::swap(v0, v1);
  const int32_t width = MapViewData.GroundPicture->width, height = MapViewData.GroundPicture->height;
  for (int32_t y = std::max(v0.y, 0); y <= std::min(v2.y, height - 1); ++y) {
    int32_t xa = v0.x, sa = v0.shade;
    if (v2.y != v0.y) {
      xa = Lerp(v0.x, v2.x, y - v0.y, v2.y - v0.y);
      sa = Lerp(v0.shade, v2.shade, y - v0.y, v2.y - v0.y);
    }
    int32_t xb, sb;
    if (y < v1.y) {
      xb = Lerp(v0.x, v1.x, y - v0.y, v1.y - v0.y);
      sb = Lerp(v0.shade, v1.shade, y - v0.y, v1.y - v0.y);
    } else if (v2.y != v1.y) {
      xb = Lerp(v1.x, v2.x, y - v1.y, v2.y - v1.y);
      sb = Lerp(v1.shade, v2.shade, y - v1.y, v2.y - v1.y);
    } else {
      xb = v1.x;  // a horizontal edge uses its own end
      sb = v1.shade;
    }
    if (xa > xb) {
      std::swap(xa, xb);
      std::swap(sa, sb);
    }
    for (int32_t x = std::max(xa, 0); x <= std::min(xb, width - 1); ++x) {
      // A row one pixel wide has no span to divide by and takes the shade of its end.
      const double s = xb == xa ? sa : sa + static_cast<double>(sb - sa) * (x - xa) / (xb - xa);
      PutPixel(x, y, s, kind);
    }
  }
}

// Paints into MapViewData.GroundPicture, which must exist and cover the map's pixel bounds. The
// hex is a fan of six triangles around its centre node; corners take the shade of their own node,
// so neighbouring hexes agree where they meet.
void RasteriseHex(int32_t column, int32_t row) {
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  const TPoint centre = hex2node(column, row);
  auto vertex = [&](int32_t nx, int32_t ny) {
    const TPoint p = node2pixel(nx, ny);
    // Picture coordinates start at the corner of the bounds. The shade is read as a signed byte,
    // so 250 means -6, which is darker than 0.
    return Vertex{p.x - b.Left, p.y - b.Top, static_cast<int8_t>(Node(nx, ny).shade)};
  };
  std::array<Vertex, 6> corners;
  for (size_t k = 0; k < 6; ++k) corners[k] = vertex(centre.x + HexDirCol[k], centre.y + HexDirRow[k]);
  const Vertex middle = vertex(centre.x, centre.y);
  // A kind outside 1..16 would reach into the colours of another kind or overflow the byte in
  // PutPixel.
  const int32_t kind = std::clamp<int32_t>(Hex(column, row).ground_kind, 1, 16);
  // The remainder closes the fan from the last corner back to the first.
  for (size_t i = 0; i < 6; ++i) RasteriseTriangle(middle, corners[i], corners[(i + 1) % 6], kind);
}

// Installs a new 8-bit ground picture with its palette (256 colours of the current
// format; the darkened half and the registration are made here).
void InstallGroundPicture(graphics::layer256* picture, uint16_t* palette) {
  graphics::make_fog_palette(palette);
  graphics::register_palette(palette, 1, 0, "Terrain", 0);
  picture->palette = palette;
  // Frees whatever GroundPicture points to before the new picture takes its place, so the argument
  // must not be the picture already installed there.
  FreeGroundPicture();
  MapViewData.GroundPicture = picture;
  MapViewData.GroundPictureMode = true;
}

// --- Drawing one rectangle ------------------------------------------------------------------

void DrawGroundRectSections(TRect r) {
  QUEL_ASSERT(!rect_is_crazy(r), "DrawGroundRectSections: crazy rectangle", kGroundLayerUnit);
  // One odd coordinate is enough to set the lowest bit of the combined value, as 31 does in 10,
  // 20, 31, 40. DrawGround shrinks its rectangles to even edges beforehand.
  QUEL_ASSERT(((r.Left | r.Top | r.Right | r.Bottom) & 1) == 0, "DrawGroundRectSections: odd rectangle",
              kGroundLayerUnit);
  QUEL_ASSERT(rect_inside(r, ViewRect()), "DrawGroundRectSections: rectangle outside the view", kGroundLayerUnit);
  TRect layer_rect;
  map2layer_rect_to(r, layer_rect);
  DrawTerrainSections(MapViewData.GroundLayer, layer_rect);
  // The clipping is set for the grass; the sections were given the rectangle as an argument.
  graphics::set_new_cliper_r(MapViewData.GroundLayer, layer_rect);
  DrawGrassInRect(r);
  graphics::kill_old_cliper(MapViewData.GroundLayer);
}

void DrawGroundRectPicture(TRect r) {
  clip_rect_to_view(r);
  if (Empty(r)) return;
  TRect layer_rect;
  map2layer_rect_to(r, layer_rect);
  graphics::set_new_cliper_r(MapViewData.GroundLayer, layer_rect);
  // The same offset serves the picture and the water map, so both have to cover the same area of
  // the map.
  const int32_t ox = foundation::GameTables.MapView.x + kMapMarginX, oy = foundation::GameTables.MapView.y + kMapMarginY;
  if (MapModel.EditorMapSettings.HideTerrain || !MapViewData.GroundPictureMode || MapViewData.GroundPicture == nullptr) {
    graphics::clear_layer(MapViewData.GroundLayer, 0);
    if (!MapModel.EditorMapSettings.HideTerrain && foundation::ProcessState.isEditorProgram) {
      // The editor paints the hexes with their terrain textures instead.
      graphics::GraphicsState.hex_fill_map.flat = MapModel.EditorMapSettings.HideHeights;
      graphics::set_hex_fill_layer(MapViewData.GroundLayer);
      graphics::fill_hex_textures(r);
    }
  } else {
    graphics::paste_layer2562layer_clipxy(ox, oy, MapViewData.GroundPicture, MapViewData.GroundPicture->palette,
                                          MapViewData.GroundLayer);
  }
  if (MapViewData.WaterMap != nullptr) {
    graphics::paste_layer2layer_clipxy_zbuffer(ox, oy, MapViewData.WaterMap, MapViewData.GroundLayer);
  } else {
    // Without water the depth is reset to the value the grass is drawn with, so this has to happen
    // before DrawGrassInRect.
    graphics::clear_layer_zbuffer(MapViewData.GroundLayer, kGroundDepth);
  }
  DrawGrassInRect(r);
  // Pairs with set_new_cliper_r above. A return added between the two would leave later drawing
  // clipped to this rectangle.
  graphics::kill_old_cliper(MapViewData.GroundLayer);
}

// The fog copy of one rectangle (map pixels, inside the view).
void FogCopy(const TRect& r, graphics::layer16* destination, bool may_split) {
  // With 1, 2 or 4 the whole rectangle is copied the same way; other values need a mask cell by
  // cell. SeeAll forces 1 without looking at the fog.
  const int32_t bits = MapViewData.SeeAll != 0 ? 1 : RectFogBits(r);
  TRect lr;
  map2layer_rect_to(r, lr);
  switch (bits) {
    case 1:
      graphics::paste_layer2layer_rect_ex(lr, MapViewData.GroundLayer, lr, {}, 0, 9, destination);
      return;
    case 2:
      graphics::paste_layer2layer_rect_ex(lr, MapViewData.GroundLayer, lr, {}, 0, 10, destination);
      return;
    case 4:
      graphics::paste_layer2layer_rect_ex(lr, MapViewData.GroundLayer, lr, {}, 0, 16, destination);
      graphics::paste_layer2layer_rect_ex(lr, MapViewData.GroundLayer, lr, {}, 0, 8, destination);
      return;
    default:
      break;
  }
  // The quarters of a large mixed rectangle may turn out uniform and then need no mask. 200 x 200
  // = 40000 pixels are split, 150 x 150 are not. Passing false stops after one level, so a quarter
  // may still be above the limit.
  if (may_split && rect_area(r) > kFogSplitArea) {
    for (int32_t q = 0; q < 4; ++q) {
      TRect quarter;
      rect_quarter(r, q, quarter);
      if (!Empty(quarter)) FogCopy(quarter, destination, false);
    }
    return;
  }
  BuildFogMask(r, fog_mask);
  graphics::paste_layer2layer_rect_ex(lr, MapViewData.GroundLayer, lr, fog_mask, 0, 12, destination);
}

}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void InitGround() {
  // What the editor's texture fill reads of the map: a hex's texture is the ground
  // picture of its centre node, and H[k][m] is the height of node (m div 27, k).
  graphics::GraphicsHooks.hex_fill.hex_on_map = [](int32_t column, int32_t row) {
    return MapModel.CurrentMap != nullptr && hex_in_map(column, row);
  };
  graphics::GraphicsHooks.hex_fill.hex_texture = [](int32_t column, int32_t row) -> int32_t {
    const TPoint centre = hex2node(column, row);
    return Node(centre.x, centre.y).ground_picture;
  };
  graphics::GraphicsHooks.hex_fill.node_height = [](int32_t k, int32_t m) -> uint8_t {
    // The sign of m is tested before dividing, because division rounds towards zero: -5 / 27 is 0
    // and would pass as column 0. Nodes off the map count as height 0.
    return m >= 0 && node_in_map(m / 27, k) ? Node(m / 27, k).height : 0;
  };
  sections_name.clear();
  sections_requested = false;
  ResetFogShapes();
  BuildMapColourTables();
  // RecreateGroundLayer would quietly replace an existing layer, so a second initialisation is
  // caught here.
  QUEL_ASSERT(MapViewData.GroundLayer == nullptr, "InitGround: the ground layer exists", kGroundLayerUnit);
  RecreateGroundLayer();
  fog_mask.clear();
}

// The size comes from the view's scaled width and height, so a change to them calls for a new
// layer. It holds no ground yet, and no redraw is requested here.
void RecreateGroundLayer() {
  graphics::free_layer(MapViewData.GroundLayer);
  MapViewData.GroundLayer = graphics::create_layer_zbuffer(foundation::GameTables.MapView.scaledWidth,
                                                           foundation::GameTables.MapView.scaledHeight, "ground");
  graphics::clear_layer_zbuffer(MapViewData.GroundLayer, kGroundDepth);
}

// Drops what belongs to the map but leaves the ground layer and the terrain sections, which
// GroundNewMap deals with.
void GroundMapReset() {
  FreeGroundPicture();
  FreeWaterMap();
  // Left set, it would make SetGeneratedGround take the next map's picture for one of its own and
  // rebuild it.
  generated_by_switch = false;
  ResetFogShapes();
  FreeAllAnimGround();
}

void GroundSessionReset() {
  FreeAllAnimGround();
  // The next GroundNewMap then frees the sections, unless SetTerrainSections is called again
  // before it.
  sections_requested = false;
}

void GroundNewMap() {
  if (!sections_requested) {
    FreeTerrainSections();
    sections_name.clear();
  }
  // CurrentMap must already be the new map; without a map the shape table ends up empty.
  BuildFogShapes();
  if (MapViewData.GroundLayer != nullptr) {
    // Clipping still set on the layer would otherwise limit the two clears below.
    graphics::kill_old_cliper(MapViewData.GroundLayer);
    // Places that nothing has painted since stay plain red.
    graphics::clear_layer(MapViewData.GroundLayer, graphics::RGBTo16(255, 0, 0));
    graphics::clear_layer_zbuffer(MapViewData.GroundLayer, kGroundDepth);
  }
  StopWaveAnims();
}

void FreeGround() {
  FreeGroundPicture();
  FreeWaterMap();
  graphics::free_layer(MapViewData.GroundLayer);
  FreeTerrainSections();
  fog_mask.clear();
  fog_mask.shrink_to_fit();
}

// --- Sections -----------------------------------------------------------------------------------

void SetTerrainSections(std::string_view name) {
  // Set even if these sections are loaded already, so that the coming GroundNewMap does not free
  // them.
  sections_requested = true;
  if (name == sections_name && TerrainSectionsLoaded()) return;
  FreeTerrainSections();
  // Stored before loading, so the name stays even when the load fails. The fallback to generated
  // ground needs both an error text and a map; a failure without a text changes nothing more.
  sections_name = std::string(name);
  // A broken file leaves the map with its generated ground.
  if (!LoadTerrainSections(name) && !TerrainSectionsError().empty() && MapModel.CurrentMap != nullptr)
    SetGeneratedGround(true);
}

void ClearTerrainSections() {
  sections_name.clear();
  FreeTerrainSections();
  RequestFullGroundRedraw();
}

bool HasNoSections() { return !TerrainSectionsLoaded(); }
const std::string& TerrainSectionsName() { return sections_name; }

// The sections count before the picture, and -1 means there is neither. For a picture the pitch is
// used, so padding at the row ends is included.
int64_t GroundMemory() {
  if (TerrainSectionsLoaded()) return TerrainSectionBytes();
  if (MapViewData.GroundPicture != nullptr)
    return static_cast<int64_t>(MapViewData.GroundPicture->pitch) * MapViewData.GroundPicture->height;
  return -1;
}

uint8_t GroundHeightAt(int32_t x, int32_t y) { return TerrainSectionHeightAt(x, y); }

// --- Drawing ---------------------------------------------------------------------------------------

void DrawGround() {
  if (MapViewData.GroundLayer == nullptr) return;
  const bool with_sections = TerrainSectionsLoaded();
  // Everything is about to be repainted, so the wrapped origin can go back to 0 without moving
  // anything that is kept.
  if (graphics::rectman_full_redraw() && MapViewData.GroundLayer->is_float) {
    MapViewData.GroundLayer->origin_x = 0;
    MapViewData.GroundLayer->origin_y = 0;
  }
  int32_t dx = 0, dy = 0;
  // Scrolling moves pixels that are already drawn, so it comes before the rectangles, which are
  // then painted at their final place.
  if (graphics::rectman_get_scroll(dx, dy)) {
    if (with_sections) QUEL_ASSERT(((dx | dy) & 1) == 0, "DrawGround: odd scroll step", kGroundLayerUnit);
    graphics::layer_scroll(MapViewData.GroundLayer, dx, dy);
  }
  const TRect view = ViewRect();
  graphics::rectman_optimize_gr_rects(view);
  TRect r;
  while (graphics::rectman_get_gr_rect(r)) {
    // DrawGroundRectSections insists on even edges. Shrinking can leave nothing of a small
    // rectangle, which is why the overlap and empty tests follow it.
    if (with_sections) even_rect_inward(r);
    if (!rects_overlap(r, view)) continue;
    clip_rect(r, view);
    if (Empty(r)) continue;
    if (with_sections) {
      DrawGroundRectSections(r);
    } else {
      DrawGroundRectPicture(r);
    }
    // Passed on after clipping, so the list receives just the part that was really repainted.
    graphics::rectman_add_or_rect(r);
  }
  // The animations lie on top of the ground, so they have to wait until the loop has repainted
  // what is beneath them.
  if (with_sections && MapViewData.EffectOptions[kEO_GroundAnimations] != 0) {
    for (int32_t slot = 0; slot < kAnimGroundSlots; ++slot) DrawAnimGround(slot);
  }
}

void RequestFullGroundRedraw() { graphics::rectman_add_gr_rect(ViewRect()); }

void RedrawGroundNow() {
  // Rectangles queued earlier are drawn in the same DrawGround call, not just this one.
  RequestFullGroundRedraw();
  DrawGround();
}

void RequestNodeRedraw(int32_t node_column, int32_t node_row) {
  QUEL_ASSERT(MapModel.CurrentMap != nullptr && node_in_map(node_column, node_row), "RequestNodeRedraw: invalid node",
              kGroundLayerUnit);
  const TPoint p = node2pixel(node_column, node_row);
  // The box reaches further up than down: a node at (100, 200) gives (85, 170) to (115, 210).
  const TRect r{p.x - 15, p.y - 30, p.x + 15, p.y + 10};
  if (rect_touches_view(r)) graphics::rectman_add_gr_rect(r);
}

void DrawGroundWithFog(const TRect& rect, graphics::layer16* destination) {
  if (MapViewData.GroundLayer == nullptr || destination == nullptr) return;
  TRect r = rect;
  // FogCopy expects a rectangle inside the view and does not clip by itself.
  clip_rect_to_view(r);
  if (Empty(r)) return;
  FogCopy(r, destination, true);
}

void DrawGrassInRect(const TRect& rect) {
  if (MapModel.CurrentMap == nullptr || MapViewData.GroundLayer == nullptr || MapModel.EditorMapSettings.HideGrass)
    return;
  TRect wide = rect;
  // Grass of nodes somewhat outside the rectangle can still reach into it, so the search goes
  // wider than the drawing, which stays tied to layer_rect.
  wide.Left -= 10;
  wide.Right += 10;
  wide.Top -= 50;
  const TNodeRange range = rect2node_range(wide);
  TRect layer_rect;
  map2layer_rect_to(rect, layer_rect);
  const TMapGrid& g = *MapModel.CurrentMap;
  const int32_t first_x = std::max<int32_t>(range.first_column, g.first_node_col);
  const int32_t last_x = std::min<int32_t>(range.last_column, g.last_node_col);
  for (int32_t x = first_x; x <= last_x; ++x) {
    // One column to the right lifts a node by 6 pixels, half of the 12 between rows, so the rows
    // at the same screen height move on by one for every two columns. Six columns after the first
    // the offset is 3.
    const int32_t offset = (x - range.first_column) / 2;
    const int32_t first_y = std::max<int32_t>(range.first_row + offset, g.first_node_row_of[static_cast<size_t>(x)]);
    const int32_t last_y = std::min<int32_t>(range.last_row + offset - 1, g.last_node_row_of[static_cast<size_t>(x)]);
    const int32_t px = nodex2pixel(x);
    if (px - 30 >= wide.Right || px + 30 <= wide.Left) continue;
    // Rows run downwards, so within a column the grass lower on the screen is drawn over that
    // behind it.
    for (int32_t y = first_y; y <= last_y; ++y) {
      // The column tables bound the rows and the row tables bound the columns; a node has to
      // satisfy both before NodeRows is indexed.
      if (x < g.first_node_column[static_cast<size_t>(y)] || x > g.last_node_column[static_cast<size_t>(y)]) continue;
      const TNodeCell& node = MapModel.NodeRows[y][x];
      if ((node.drawn_grass_amount & 15) == 0) continue;
      // Row 10, column 4 and height 5 give 120 - 24 - 5 - 6 = 85, so higher ground moves up the
      // screen.
      const int32_t py = 12 * y - 6 * x - node.height - 6;
      // A coarse test with fixed margins; DrawNodeGrass makes the exact one with the picture's own
      // rectangle.
      if (py - 45 >= wide.Bottom || py + 20 <= wide.Top) continue;
      DrawNodeGrass(px - foundation::GameTables.MapView.x, py - foundation::GameTables.MapView.y, x, y, layer_rect);
    }
  }
}

TGrassChoice GrassPictureChoice(int32_t grass_type, int32_t amount, int32_t upright) {
  if (grass_type < 1 || grass_type > 10 || amount < 1) return {};
  const simulation::tdefgrasstype& type = simulation::Definitions.def_grass.types[static_cast<size_t>(grass_type)];
  // Set 1 holds the untrampled pictures and set 2 the trampled ones. If the wanted set is empty
  // the other is taken, 3 - set swapping 1 and 2. With both empty the default result is returned,
  // whose set of 0 tells DrawNodeGrass to draw nothing.
  int32_t set = upright >= 2 ? 1 : 2;
  auto kinds = [&](int32_t s) { return std::min<int32_t>(s == 1 ? type.untrampled_count : type.trampled_count, 16); };
  if (kinds(set) == 0) set = 3 - set;
  const int32_t count = kinds(set);
  if (count == 0) return {};
  // Spreads the amounts 1..15 over the kinds. With 4 kinds, amount 1 gives 1, amount 8 gives 1 +
  // 28 / 15 = 2 and amount 15 gives 1 + 56 / 15 = 4. Taking 1 off the amount first keeps the
  // result from passing count.
  return {set, 1 + (std::min(amount, 15) - 1) * count / 15};
}

void DrawNodeGrass(int32_t x, int32_t y, int32_t node_column, int32_t node_row, const TRect& rect) {
  if (MapModel.EditorMapSettings.HideGrass) return;
  const TNodeCell& node = Node(node_column, node_row);
  // The low four bits are the amount and the bits above them the frame less one: 0x35 means amount
  // 5, frame 4.
  const int32_t amount = node.drawn_grass_amount & 15;
  if (amount == 0) return;
  const int32_t frame = MapModel.EditorMapSettings.forced_grass_frame != 0
                            ? MapModel.EditorMapSettings.forced_grass_frame
                            : (node.drawn_grass_amount >> 4) + 1;
  // A forced frame from the editor settings may lie outside the 16 frames.
  if (frame < 1 || frame > 16) return;
  const int32_t upright = node.drawn_grass_variant >> 6;
  // Two kind values share one type, so 6 and 7 are both type 3. Kinds below 2 and types beyond the
  // defined ones are drawn as type 1.
  int32_t type = node.drawn_grass_kind / 2;
  if (node.drawn_grass_kind < 2 || type > simulation::Definitions.def_max_grass) type = 1;
  const TGrassChoice choice = GrassPictureChoice(type, amount, upright);
  if (choice.set == 0) return;
  const graphics::TGrassSets& sets = graphics::GraphicsSets.grass[static_cast<size_t>(type)][static_cast<size_t>(choice.kind)];
  const graphics::TGrSlot& slot = choice.set == 1 ? sets.normal : sets.trampled;
  if (!slot.Loaded()) return;
  const int32_t count = slot.set->Count();
  if (count <= 0) return;
  // Frames wrap round when the set has fewer pictures: frame 7 with 4 pictures is 6 % 4 + 1 = 3.
  const int32_t picture = (frame - 1) % count + 1;
  // Roughness -3..3 maps to 1..7 and stronger values stay at the ends. The slope below is centred
  // on 3, or on 4 for upright grass, so the same ground can give the two a different palette.
  const size_t row = static_cast<size_t>(std::clamp(node.roughness + 4, 1, 7));
  const size_t column = static_cast<size_t>(std::clamp(node.slope + 3 + (upright >= 2 ? 1 : 0), 1, 7));
  const uint16_t* palette =
      graphics::GraphicsState.grass_palettes[static_cast<size_t>(type)][static_cast<size_t>(choice.set - 1)]
                              [static_cast<size_t>(choice.kind)][row][column];
  // With no palette for this ground the slot's own is used; if that is absent too, nothing is
  // drawn.
  if (palette == nullptr) palette = slot.palette;
  if (palette == nullptr) return;
  const graphics::TPic* pic = slot.set->GetPic(picture);
  if (pic == nullptr || !rects_overlap(pic->GetRect(x, y), rect)) return;
  slot.set->draw_picz(static_cast<uint16_t>(picture), MapViewData.GroundLayer, x, y, kGroundDepth, palette);
}

void DrawAnimGround(int32_t slot) {
  tanimground* item =
      MapViewData.AnimGround[static_cast<size_t>(foundation::RangeChecked(slot, 0, kAnimGroundSlots - 1))].get();
  if (item == nullptr || item->frame_count <= 0 || MapViewData.GroundLayer == nullptr) return;
  // The frame follows the session's tick and not a count of its own, so the speed does not depend
  // on how often the ground is drawn.
  const int32_t frame = AnimGroundFrameAt(*item, session::SessionValues.current_tick);
  const tanimground::Frame& f = item->frames[static_cast<size_t>(frame)];
  TRect map_rect{item->x, item->y, item->x + item->width, item->y + item->height};
  clip_rect_to_view(map_rect);
  if (Empty(map_rect)) return;
  TRect lr;
  map2layer_rect_to(map_rect, lr);
  graphics::set_new_cliper_r(MapViewData.GroundLayer, lr);
  // The point of the picture that falls on the view's corner. An item at x 300 in a view starting
  // at 250 gives -50, which places it 50 pixels in.
  const int32_t sx = -(item->x - foundation::GameTables.MapView.x), sy = -(item->y - foundation::GameTables.MapView.y);
  if (f.picture16 != nullptr) {
    graphics::paste_layer2layer_clipxy(sx, sy, f.picture16, MapViewData.GroundLayer);
  } else if (f.picture8 != nullptr && TerrainPalette() != nullptr) {
    graphics::paste_layer2562layer_clipxy(sx, sy, f.picture8, TerrainPalette(), MapViewData.GroundLayer);
  }
  graphics::kill_old_cliper(MapViewData.GroundLayer);
  // The picture is painted on every call, since the ground beneath may just have been redrawn, but
  // its rectangle is passed on only when the frame has changed. DrawGround has already passed on
  // what it repainted.
  if (frame != item->current_frame) {
    item->current_frame = frame;
    graphics::rectman_add_or_rect(map_rect);
  }
}

// --- The ground picture -----------------------------------------------------------------------

void BuildGroundPalette(uint16_t* palette) {
  // Gives each ground kind 16 steps of brightness, with step 10 as its own colour. A channel of
  // 200 becomes 160 at step 8 and would be 300 at step 15, so it is held at 255. PutPixel relies
  // on this order of entries.
  for (int32_t k = 1; k <= 16; ++k) {
    const graphics::RGB8 c = graphics::UnpackColorRef(
        static_cast<uint32_t>(simulation::Definitions.def_grounds.grounds[static_cast<size_t>(k)].dummy_color));
    for (int32_t s = 0; s < 16; ++s) {
      auto channel = [s](uint8_t v) { return static_cast<uint8_t>(std::min(255, s * v / 10)); };
      palette[16 * (k - 1) + s] = graphics::RGBTo16(channel(c.r), channel(c.g), channel(c.b));
    }
  }
}

void CreateGroundImage256() {
  if (MapModel.CurrentMap == nullptr) return;
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  graphics::layer256* picture = graphics::create_layer256(b.Right - b.Left, b.Bottom - b.Top, "ground create image256");
  uint16_t* palette = graphics::new_palette16();
  BuildGroundPalette(palette);
  FreeGroundPicture();
  // RasteriseHex paints through MapViewData.GroundPicture, so the new picture stands there while
  // it is being filled.
  MapViewData.GroundPicture = picture;
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      RasteriseHex(c, r);
  }
  // InstallGroundPicture frees the picture found here. Without this line it would free the new one
  // and then install it.
  MapViewData.GroundPicture = nullptr;
  InstallGroundPicture(picture, palette);
}

void UpdateGroundImage(const std::vector<TPoint>& hexes) {
  if (MapModel.CurrentMap == nullptr) return;
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  // Single hexes can be repainted only in a picture of the map's present size; otherwise the whole
  // picture is built again.
  if (MapViewData.GroundPicture == nullptr || MapViewData.GroundPicture->width != b.Right - b.Left || MapViewData.GroundPicture->height != b.Bottom - b.Top) {
    CreateGroundImage256();
    return;
  }
  for (const TPoint& p : hexes) {
    // The shades come from nodes shared between hexes, so after a node changes the caller has to
    // list each hex that touches it. No redraw is requested here.
    if (hex_in_map(p.x, p.y)) RasteriseHex(p.x, p.y);
  }
  MapViewData.GroundPictureMode = true;
}

void SetGeneratedGround(bool on) {
  // The first request builds the picture. A repeated one rebuilds it only if generated_by_switch
  // is set; otherwise the existing picture is just switched on.
  if (on && MapViewData.GroundPicture == nullptr) {
    generated_by_switch = true;
    CreateGroundImage256();
    RequestFullGroundRedraw();
  } else if (on && generated_by_switch) {
    FreeGroundPicture();
    CreateGroundImage256();
    RequestFullGroundRedraw();
  }
  // After a build InstallGroundPicture has already turned the mode on, so this handles plain
  // switching. Switching off keeps the picture for later.
  if (MapViewData.GroundPictureMode != on) {
    MapViewData.GroundPictureMode = on;
    RequestFullGroundRedraw();
  }
}

void LoadGroundImage(std::string_view file) {
  if (MapModel.CurrentMap == nullptr) return;
  graphics::TBitmapImage image;
  // A bad name or a broken bitmap is logged and missing data is passed over in silence; either way
  // the present picture stays in place.
  try {
    const std::string name = foundation::NormaliseDataName(file, "ground picture");
    const auto bytes = ReadDataFile(name);
    if (!bytes) return;
    image = graphics::ReadBitmap(*bytes, name);
  } catch (const foundation::EQuelError& e) {
    LogMapLoadError(e.what());
    return;
  }
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  // The indexes are copied pixel for pixel, so only an 8-bit image of exactly the map's size is
  // accepted.
  if (image.bits != 8 || image.width != b.Right - b.Left || image.height != b.Bottom - b.Top) return;
  graphics::layer256* picture = graphics::create_layer256(image.width, image.height, "ground image (load)");
  for (int32_t y = 0; y < image.height; ++y) {
    // Copied row by row because a layer row is as long as its pitch, while the image's rows follow
    // each other without a gap.
    std::memcpy(picture->Row(y), image.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                static_cast<size_t>(image.width));
  }
  uint16_t* palette = graphics::new_palette16();
  for (size_t i = 0; i < 256; ++i)
    palette[i] = graphics::RGBTo16(image.palette[i][0], image.palette[i][1], image.palette[i][2]);
  InstallGroundPicture(picture, palette);
}

void MakeGroundImageFromView() {
  if (MapModel.CurrentMap == nullptr) return;
  const TRect b = MapModel.CurrentMap->pixel_bounds;
  // The drawing functions read the view, settings, mode and layer from shared records. All four
  // are saved, then set so that the view covers the whole map and a single call paints it.
  const foundation::TMapViewRecord saved_view = foundation::GameTables.MapView;
  const TEditorMapSettings saved_settings = MapModel.EditorMapSettings;
  const bool saved_mode = MapViewData.GroundPictureMode;
  graphics::layer16* saved_layer = MapViewData.GroundLayer;
  // The ground of the whole map, drawn without the picture itself and without grass.
  foundation::GameTables.MapView.x = b.Left;
  foundation::GameTables.MapView.y = b.Top;
  foundation::GameTables.MapView.width = foundation::GameTables.MapView.scaledWidth =
      static_cast<uint16_t>(b.Right - b.Left);
  foundation::GameTables.MapView.height = foundation::GameTables.MapView.scaledHeight =
      static_cast<uint16_t>(b.Bottom - b.Top);
  MapViewData.GroundLayer = graphics::create_layer_zbuffer(b.Right - b.Left, b.Bottom - b.Top, "ground image (gen)");
  // Otherwise DrawGroundRectPicture would paste the old ground picture into the new one.
  MapViewData.GroundPictureMode = false;
  MapModel.EditorMapSettings.HideTerrain = false;
  MapModel.EditorMapSettings.HideGrass = true;
  if (TerrainSectionsLoaded()) {
    DrawGroundRectSections(b);
  } else {
    DrawGroundRectPicture(b);
  }
  // From here drawn is the pointer to the temporary layer. The shared records are put back before
  // the colours are reduced, which needs nothing but drawn.
  graphics::layer16* drawn = MapViewData.GroundLayer;
  MapViewData.GroundLayer = saved_layer;
  MapViewData.GroundPictureMode = saved_mode;
  MapModel.EditorMapSettings = saved_settings;
  foundation::GameTables.MapView = saved_view;

  // Down to 8 bits: the 256 most frequent colours, every other colour mapped to the
  // nearest of them.
  std::vector<uint32_t> counts(65536, 0);
  for (int32_t y = 0; y < drawn->height; ++y) {
    const uint16_t* row = drawn->Row(y);
    for (int32_t x = 0; x < drawn->width; ++x) ++counts[row[x]];
  }
  std::vector<uint16_t> order(65536);
  for (uint32_t i = 0; i < 65536; ++i) order[i] = static_cast<uint16_t>(i);
  // The sort is stable, so equally frequent colours stay in order of value and the same drawing
  // gives the same palette. If fewer than 256 colours occur, unused ones fill the remaining
  // entries.
  std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t c) { return counts[a] > counts[c]; });
  uint16_t* palette = graphics::new_palette16();
  std::array<graphics::RGB8, 256> entries{};
  for (size_t i = 0; i < 256; ++i) {
    palette[i] = order[i];
    entries[i] = graphics::Unpack16(order[i]);
  }
  // Remembers the nearest entry for each 16-bit colour, with -1 for not yet searched, so the 256
  // entries are compared once per colour and not once per pixel. The type has to hold both -1 and
  // 255.
  std::vector<int16_t> nearest(65536, -1);
  graphics::layer256* picture = graphics::create_layer256(drawn->width, drawn->height, "ground image (gen)");
  for (int32_t y = 0; y < drawn->height; ++y) {
    const uint16_t* row = drawn->Row(y);
    for (int32_t x = 0; x < drawn->width; ++x) {
      int16_t& n = nearest[row[x]];
      if (n < 0) {
        const graphics::RGB8 c = graphics::Unpack16(row[x]);
        int32_t best = 0, best_distance = INT32_MAX;
        for (int32_t i = 0; i < 256; ++i) {
          const int32_t dr = c.r - entries[static_cast<size_t>(i)].r, dg = c.g - entries[static_cast<size_t>(i)].g,
                        db = c.b - entries[static_cast<size_t>(i)].b;
          const int32_t d = dr * dr + dg * dg + db * db;
          // Only a strictly smaller distance replaces the best, so of two equally near entries the
          // more frequent colour wins.
          if (d < best_distance) {
            best_distance = d;
            best = i;
          }
        }
        n = static_cast<int16_t>(best);
      }
      picture->Row(y)[x] = static_cast<uint8_t>(n);
    }
  }
  graphics::free_layer(drawn);
  InstallGroundPicture(picture, palette);
}

// --- Exports -------------------------------------------------------------------------------------

namespace {

void ExportGroundLayer(std::string_view file, bool hide_terrain, bool hide_grass) {
  const TEditorMapSettings saved = MapModel.EditorMapSettings;
  MapModel.EditorMapSettings.HideTerrain = hide_terrain;
  MapModel.EditorMapSettings.HideGrass = hide_grass;
  // Has to draw at once, because the settings are restored right after it and a queued redraw
  // would no longer see them.
  RedrawGroundNow();
  MapModel.EditorMapSettings = saved;
  const int32_t w = MapViewData.GroundLayer->width, h = MapViewData.GroundLayer->height;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int32_t y = 0; y < h; ++y) {
    // A scrolled layer wraps round and its first row lies at origin_y. Adding h after the first
    // remainder takes care of negative origins: with h = 600 and an origin of -50, row 0 is read
    // from 550.
    const int32_t py = ((y + MapViewData.GroundLayer->origin_y) % h + h) % h;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t px = ((x + MapViewData.GroundLayer->origin_x) % w + w) % w;
      const graphics::RGB8 c = graphics::Unpack16(MapViewData.GroundLayer->Row(py)[px]);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
  auto red = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
    out[0] = 255;
    out[1] = 0;
    out[2] = 0;
  };
  // Marks the export with a red cross of two 31-pixel lines that meet at (20, 20). The red helper
  // drops points outside a very small layer.
  for (int32_t i = 5; i <= 35; ++i) {
    red(20, i);
    red(i, 20);
  }
  WriteEngineFile(file, graphics::WriteBitmap24(w, h, rgb));
}

}  // namespace

void ExportGround(std::string_view file) {
  if (MapViewData.GroundLayer != nullptr) ExportGroundLayer(file, false, true);
}

void ExportGrassOnly(std::string_view file) {
  if (MapViewData.GroundLayer != nullptr) ExportGroundLayer(file, true, false);
}

void ExportGroundImage256(std::string_view file) {
  if (MapViewData.GroundPicture == nullptr) return;
  graphics::TBitmapImage image;
  image.width = MapViewData.GroundPicture->width;
  image.height = MapViewData.GroundPicture->height;
  image.bits = 8;
  image.indices.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(image.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                MapViewData.GroundPicture->Row(y), static_cast<size_t>(image.width));
  }
  for (size_t i = 0; i < 256; ++i) {
    // The palette holds 16-bit colours, so an image loaded with finer ones is written back with
    // the rounded values, while its indexes stay the same.
    const graphics::RGB8 c = graphics::Unpack16(MapViewData.GroundPicture->palette[i]);
    image.palette[i] = {c.r, c.g, c.b};
  }
  WriteEngineFile(file, graphics::WriteBitmap8(image));
}

}  // namespace map
