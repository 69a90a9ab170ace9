#include "map/view/minimap.h"

#include <algorithm>
#include <array>

#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view_hooks.h"
#include "platform/clock.h"
#include "session/local/view_state.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_world.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "simulation/definitions/definitions.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGroundPassMs = 5000;
constexpr uint32_t kRedrawMs = 500;
constexpr int32_t kEditorButton = 16;
// Slope shading in percent at steepness 6, by slope direction 0..6.
constexpr std::array<int32_t, 7> kSlopeFactor{160, 130, 80, 60, 80, 130, 0};
constexpr uint8_t kTreeType = 2;

uint32_t Now() {
  return MapViewHooks.minimap.clock_ms ? MapViewHooks.minimap.clock_ms() : platform::TickCountMilliseconds();
}

uint32_t Channel(uint32_t c, int shift) { return c >> shift & 0xFF; }
uint32_t Mix(uint32_t a, uint32_t b) {
  return MinimapRGB((Channel(a, 0) + Channel(b, 0)) / 2, (Channel(a, 8) + Channel(b, 8)) / 2,
                    (Channel(a, 16) + Channel(b, 16)) / 2);
}
uint32_t Half(uint32_t c) { return MinimapRGB(Channel(c, 0) / 2, Channel(c, 8) / 2, Channel(c, 16) / 2); }

bool WholeMapVisible() { return MapViewData.SeeAll != 0; }

int32_t MinimapViewingSlot() { return simulation::sight_slot_of(session::LocalSession.ViewingSide); }

bool IsTree(const simulation::tenvelement* e) {
  if (e == nullptr || e->type < 1 || e->type > simulation::kMaxEnviroments) return false;
  return simulation::Definitions.def_enviroments.types[e->type].env_type == kTreeType;
}

void ResetBounds() {
  TMinimapState& s = MapViewData.MinimapState;
  s.min_x = s.min_y = 1000;
  s.max_x = s.max_y = -1000;
}

void ClearPicture() {
  TMinimapState& s = MapViewData.MinimapState;
  std::fill(s.pixels.begin(), s.pixels.end(), 0u);
  if (s.layer != nullptr) graphics::clear_layer(s.layer, 0);
}

bool BoundsUsable() {
  const TMinimapState& s = MapViewData.MinimapState;
  return s.min_x < s.max_x && s.min_y < s.max_y;
}

uint32_t GroundColour(int32_t column, int32_t row) {
  const THexCell& h = Hex(column, row);
  uint32_t colour = 0;
  if (h.passability != 0) {
    if (h.environment_object != nullptr) {
      colour = IsTree(h.environment_object) ? kMinimapTree : kMinimapEnvironment;
    } else {
      for (int32_t d = 0; d < 6 && colour == 0; ++d) {
        const int32_t c = column + HexDirCol[static_cast<size_t>(d)], r = row + HexDirRow[static_cast<size_t>(d)];
        if (hex_in_map(c, r) && IsTree(Hex(c, r).environment_object)) colour = kMinimapTree;
      }
    }
  }
  if (colour == 0) {
    const TPoint centre = hex2node(column, row);
    const TNodeCell& n = Node(centre.x, centre.y);
    int32_t type = n.drawn_grass_kind / 2;
    if (n.drawn_grass_kind < 2 || type > simulation::Definitions.def_max_grass || type > 10) type = 1;
    const int32_t m = n.drawn_grass_variant == 0 ? (n.drawn_grass_amount >> 1 & 7) : (n.drawn_grass_amount & 15);
    const int32_t kind = std::clamp<int32_t>(h.ground_kind, 1, 20);
    const auto g =
        static_cast<uint32_t>(simulation::Definitions.def_grounds.grounds[static_cast<size_t>(kind)].dummy_color);
    const std::array<uint8_t, 3>& gc = simulation::Definitions.def_grass.types[static_cast<size_t>(type)].color;
    const uint32_t c = MinimapRGB(gc[0], gc[1], gc[2]);
    if (m == 0) {
      colour = g & 0xFFFFFF;
    } else if (m >= 8) {
      colour = c;
    } else {
      auto blend = [&](int shift) { return ((8 - m) * Channel(g, shift) + m * Channel(c, shift)) / 8; };
      colour = MinimapRGB(blend(0), blend(8), blend(16));
    }
  }
  if (h.slope > 7) {
    const int32_t k = h.slope >> 3, d = h.slope & 7;
    const int32_t factor = d <= 6 ? kSlopeFactor[static_cast<size_t>(d)] : 100;
    // Steepness past 6 could take the factor below zero; channels stay in 0..255.
    const int32_t t = std::max((factor - 100) * k / 6 + 100, 0);
    auto shade = [&](int shift) { return std::min<uint32_t>(255, Channel(colour, shift) * static_cast<uint32_t>(t) / 100); };
    colour = MinimapRGB(shade(0), shade(8), shade(16));
  }
  return colour;
}

// The occupant counts on this hex: it is seen, and a large one only near its own hex.
bool OccupantCounts(simulation::PQMUnit o, int32_t column, int32_t row) {
  if (o == nullptr) return false;
  if (!WholeMapVisible()) {
    const int32_t slot = MinimapViewingSlot();
    if (slot < 0 || slot >= simulation::kSideCount || o->seen[static_cast<size_t>(slot)] == 0) return false;
  }
  const int32_t distance = simulation::hex_distance(column, row, o->x, o->y);
  switch (o->footprint) {
    case 3:
    case 4:
      return distance <= 1;
    case 5:
      return distance <= 2;
    default:
      return distance == 0;
  }
}

uint32_t CrateColour(int32_t look) {
  switch (look) {
    case 1:
      return kMinimapCrate1;
    case 2:
      return kMinimapDeposit1;
    case 3:
      return kMinimapDeposit2;
    case 4:
      return kMinimapCrate4;
    default:
      return 0;
  }
}

void DrawDeposits() {
  const int32_t slot = MinimapViewingSlot();
  for (int32_t i = 1; i <= simulation::WorldState.specs_count && i <= simulation::kMaxSpecs; ++i) {
    const simulation::TSpec& s = simulation::WorldState.specs[static_cast<size_t>(i)];
    if (s.kind >= 3 && s.kind <= 9) break;
    if (s.kind != 1 && s.kind != 2) continue;
    if (!hex_in_map(s.x, s.y) || Hex(s.x, s.y).occupant != nullptr) continue;
    const bool known = WholeMapVisible() || (slot >= 0 && slot < 9 && s.visible[static_cast<size_t>(slot)] != 0);
    if (known) DrawMinimapHex(s.x, s.y, s.kind == 1 ? kMinimapDeposit1 : kMinimapDeposit2);
  }
}

// Remembered buildings in their side colour on their hexes, crates in their look.
void DrawFogObjectsOnMinimap() {
  for (int32_t i = 0; i < FogObjectCount(); ++i) {
    const TFogObject* f = FogObjectAt(i);
    if (f == nullptr) continue;
    if (f->kind == kFogBuilding) {
      const uint32_t colour = graphics::SideColour(f->side % simulation::kSideCount) & 0xFFFFFF;
      for (const TPoint& h : f->shape) DrawMinimapHex(h.x, h.y, colour);
    } else if (f->kind == kFogCrate) {
      DrawMinimapHex(f->x, f->y, CrateColour(f->crate_type));
    }
  }
}

void DrawWholeMap() {
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r)
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
      DrawMinimapHex(c, r, 0);
  DrawFogObjectsOnMinimap();
  DrawDeposits();
}

void PlaceScale67(int32_t column, int32_t row, uint32_t colour) {
  const TMinimapState& s = MapViewData.MinimapState;
  const TMapGrid& g = *MapModel.CurrentMap;
  const int32_t first = g.first_column[static_cast<size_t>(row)];
  const bool last_row = row == g.last_row;
  const bool last_column = column == g.last_column[static_cast<size_t>(row)];
  const int32_t o = (column - first) % 4, q = (column - first) / 4;
  const int32_t x0 = s.offset_x + 6 * q, y = 3 * row / 2 + s.offset_y, y1 = y + 1;
  auto put = [&](int32_t x, int32_t yy) { PutMinimapPixel(x, yy, colour); };
  if (row % 2 == 0) {
    switch (o) {
      case 0:
        put(x0, y);
        if (!last_row) put(x0, y1);
        if (last_column) put(x0 + 1, y);
        break;
      case 1:
        put(x0 + 1, y);
        put(x0 + 2, y);
        break;
      case 2:
        put(x0 + 3, y);
        if (!last_row) put(x0 + 3, y1);
        if (last_column) put(x0 + 4, y);
        break;
      default:
        put(x0 + 4, y);
        put(x0 + 5, y);
        if (!last_row) put(x0 + 5, y1);
        break;
    }
  } else {
    if (column == first) put(s.offset_x, y1);
    switch (o) {
      case 0:
        put(x0 + 1, y);
        put(x0 + 1, y1);
        break;
      case 1:
        put(x0 + 2, y);
        put(x0 + 2, y1);
        if (!last_column) put(x0 + 3, y1);
        break;
      case 2:
        put(x0 + 4, y);
        put(x0 + 4, y1);
        break;
      default:
        put(x0 + 5, y1);
        if (!last_column) put(x0 + 6, y1);
        break;
    }
  }
}

}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void InitMinimap() {
  TMinimapState& s = MapViewData.MinimapState;
  s = TMinimapState{};
  s.last_ground_ms = s.last_redraw_ms = Now() - kGroundPassMs;
  s.pixels.assign(static_cast<size_t>(kMinimapWidth) * kMinimapHeight, 0u);
  ResetBounds();
}

void FreeMinimap() {
  MapViewData.MinimapState.pixels.clear();
  MapViewData.MinimapState.pixels.shrink_to_fit();
  MapViewData.MinimapState.layer = nullptr;
}

int32_t MinimapScaleFor(int32_t panel_width, int32_t panel_height, int32_t columns, int32_t rows) {
  if (columns < 1 || rows < 1) return 1;
  return std::clamp(std::min(panel_width * 4 / columns, panel_height * 4 / rows), 1, 8);
}

void ResetMinimapImage() {
  TMinimapState& s = MapViewData.MinimapState;
  if (s.pixels.empty()) s.pixels.assign(static_cast<size_t>(kMinimapWidth) * kMinimapHeight, 0u);
  s.last_ground_ms = s.last_redraw_ms = Now() - kGroundPassMs;
  s.last_ring_tick = 0;
  if (MapModel.CurrentMap != nullptr) {
    int32_t w = kMinimapWidth, h = kMinimapHeight;
    if (MapViewHooks.minimap.panel_size && !MapViewHooks.minimap.panel_size(w, h)) {
      w = kMinimapWidth;
      h = kMinimapHeight;
    }
    const TMapGrid& g = *MapModel.CurrentMap;
    s.scale = MinimapScaleFor(w, h, g.last_column[g.first_row] - g.first_column[g.first_row] + 1,
                              g.last_row - g.first_row + 1);
  }
  ResetBounds();
  s.offset_x = s.offset_y = 0;
  ClearPicture();
}

void ResetMinimapSurface(graphics::layer16* layer) {
  MapViewData.MinimapState.layer = layer;
  ResetMinimapImage();
}

// --- Colours ------------------------------------------------------------------------------------

void ComputeMinimapGround() {
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t r = g.first_row; r <= g.last_row; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const uint32_t colour = GroundColour(c, r);
      Hex(c, r).minimap_colour32 = colour;
      Hex(c, r).minimap_colour16 = graphics::ColorRefTo16(colour);
    }
  }
}

uint32_t MinimapHexColour(int32_t column, int32_t row, bool& counted) {
  const THexCell& h = Hex(column, row);
  const simulation::PQMUnit o = h.occupant;
  counted = OccupantCounts(o, column, row);
  if (counted) {
    if (o->kind == simulation::kKindCrate) return CrateColour(o->CrateType);
    return graphics::SideColour(o->side) & 0xFFFFFF;
  }
  uint32_t colour = h.minimap_colour32;
  const uint8_t fog = h.fog_code() & 0x7F;
  if (!WholeMapVisible()) {
    if (fog == 4) {
      colour = 0;
    } else if (fog == 2) {
      colour = Half(colour);
    }
  }
  if (MapViewHooks.minimap.editor_info_layer && MapViewHooks.minimap.editor_info_layer()) {
    if ((h.selection & 1) != 0) colour = Mix(colour, kMinimapSelection);
    if (h.overlay_mark != 0) colour = Mix(colour, MinimapRGB(h.overlay_red, h.overlay_green, h.overlay_blue));
  }
  if (h.area_show == 1) colour = Mix(colour, kMinimapAreaMark);
  return colour;
}

// --- Pixels -------------------------------------------------------------------------------------

void PutMinimapPixel(int32_t x, int32_t y, uint32_t colour) {
  TMinimapState& s = MapViewData.MinimapState;
  if (x < 0 || x >= kMinimapWidth || y < 0 || y >= kMinimapHeight) return;
  if (s.clip && (x < s.min_x || x > s.max_x || y < s.min_y || y > s.max_y)) return;
  if (s.layer != nullptr) {
    if (x < s.layer->width && y < s.layer->height) graphics::put_pixel(s.layer, x, y, graphics::ColorRefTo16(colour));
  } else if (!s.pixels.empty()) {
    s.pixels[static_cast<size_t>(y) * kMinimapWidth + static_cast<size_t>(x)] = (colour & 0xFFFFFF) | kOpaque;
  }
  s.min_x = std::min(s.min_x, x);
  s.max_x = std::max(s.max_x, x);
  s.min_y = std::min(s.min_y, y);
  s.max_y = std::max(s.max_y, y);
}

uint32_t MinimapPixel(int32_t x, int32_t y) {
  const TMinimapState& s = MapViewData.MinimapState;
  if (x < 0 || x >= kMinimapWidth || y < 0 || y >= kMinimapHeight || s.pixels.empty()) return 0;
  return s.pixels[static_cast<size_t>(y) * kMinimapWidth + static_cast<size_t>(x)];
}

void DrawMinimapHex(int32_t column, int32_t row, uint32_t colour) {
  if (MapModel.CurrentMap == nullptr || !hex_in_map(column, row)) return;
  const TMinimapState& s = MapViewData.MinimapState;
  // A given colour (deposits, fog objects) follows the sampling of the small scales.
  bool counted = false;
  if (colour == 0) colour = MinimapHexColour(column, row, counted);
  const int32_t first = MapModel.CurrentMap->first_column[static_cast<size_t>(row)];
  const int32_t c = column - (row + 1) / 2;
  const int32_t X0 = s.offset_x, Y0 = s.offset_y;
  switch (s.scale) {
    case 1:
    case 2:
      if ((c % 2 == 0 && row % 2 == 0) || counted) PutMinimapPixel(c / 2 + X0, row / 2 + Y0, colour);
      break;
    case 3:
      if ((c % 4 != 0 && row % 4 != 0) || counted) PutMinimapPixel(c - c / 4 + X0, row - row / 4 + Y0, colour);
      break;
    case 4:
    case 5:
      PutMinimapPixel(c + X0, row + Y0, colour);
      break;
    case 6:
    case 7:
      PlaceScale67(column, row, colour);
      break;
    default: {
      const int32_t x = 2 * (column - first) + X0;
      const bool last_column = column == MapModel.CurrentMap->last_column[static_cast<size_t>(row)];
      for (int32_t y = 2 * row + Y0; y <= 2 * row + 1 + Y0; ++y) {
        if (row % 2 == 0) {
          PutMinimapPixel(x, y, colour);
          PutMinimapPixel(x + 1, y, colour);
        } else {
          PutMinimapPixel(x + 1, y, colour);
          if (!last_column) PutMinimapPixel(x + 2, y, colour);
          if (column == first) PutMinimapPixel(X0, y, colour);
        }
      }
      break;
    }
  }
}

// --- Refresh ------------------------------------------------------------------------------------

bool RefreshMinimap(bool force) {
  TMinimapState& s = MapViewData.MinimapState;
  // No picture before InitMinimap (nor a twin layer): nothing to refresh.
  if (MapModel.CurrentMap == nullptr || (s.pixels.empty() && s.layer == nullptr)) return false;
  const uint32_t now = Now();
  bool drawn = false;
  if (force || now - s.last_redraw_ms > kRedrawMs) {
    // A clock that went back counts as due.
    if (now - s.last_ground_ms >= kGroundPassMs || now < s.last_ground_ms) {
      ComputeMinimapGround();
      s.last_ground_ms = now;
    } else {
      s.last_redraw_ms = now;
      s.blink = !s.blink;
      s.clip = false;
      DrawWholeMap();
      drawn = true;
    }
  }
  if (drawn) {
    if (MapViewHooks.minimap.invalidate_control) MapViewHooks.minimap.invalidate_control();
    if (s.layer == nullptr) s.changed = true;
  }
  return drawn;
}

// --- Clicks -------------------------------------------------------------------------------------

bool MinimapToMap(int32_t x, int32_t y, int32_t& map_x, int32_t& map_y) {
  const TMinimapState& s = MapViewData.MinimapState;
  if (MapModel.CurrentMap == nullptr || !BoundsUsable()) return false;
  x = std::clamp(x, s.min_x, s.max_x);
  y = std::clamp(y, s.min_y, s.max_y);
  const TRect& b = MapModel.CurrentMap->pixel_bounds;
  map_x = b.Left + static_cast<int32_t>(foundation::Round(static_cast<double>(x - s.min_x) * (b.Right - b.Left) /
                                                          (s.max_x - s.min_x)));
  map_y = b.Top + static_cast<int32_t>(foundation::Round(static_cast<double>(y - s.min_y) * (b.Bottom - b.Top) /
                                                         (s.max_y - s.min_y)));
  return true;
}

namespace {

void CentreViewAt(int32_t map_x, int32_t map_y) {
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  v.x = map_x - v.width / 2;
  v.y = map_y - v.height / 2;
  const bool game_mode = MapViewHooks.editor.game_mode && MapViewHooks.editor.game_mode();
  const bool edit_mode = foundation::ProcessState.isEditorProgram && !game_mode;
  foundation::NormalizeViewInBounds(edit_mode ? MapModel.CurrentMap->pixel_bounds : MapModel.CurrentMap->inner_bounds,
                                    edit_mode);
}

void Click(int32_t x, int32_t y, bool centre, int32_t buttons) {
  int32_t mx = 0, my = 0;
  if (!MinimapToMap(x, y, mx, my)) return;
  if (centre) {
    CentreViewAt(mx, my);
  } else if (MapViewHooks.minimap.mouse_event) {
    MapViewHooks.minimap.mouse_event(mx, my, buttons, false);
    MapViewHooks.minimap.mouse_event(mx, my, buttons, true);
  }
}

}  // namespace

void MinimapClick(int32_t x, int32_t y, bool centre, int32_t buttons) { Click(x, y, centre, buttons); }

void MinimapEditorClick(int32_t x, int32_t y, bool centre) {
  const TMinimapState& s = MapViewData.MinimapState;
  if (x < s.min_x || x > s.max_x || y < s.min_y || y > s.max_y) return;
  Click(x, y, centre, kEditorButton);
}

foundation::TRect MinimapViewRect() {
  const TMinimapState& s = MapViewData.MinimapState;
  if (MapModel.CurrentMap == nullptr || !BoundsUsable()) return foundation::TRect{0, 0, 0, 0};
  const TRect& in = MapModel.CurrentMap->inner_bounds;
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  const double w = std::max(in.Right - in.Left, 1), h = std::max(in.Bottom - in.Top, 1);
  const double dw = s.max_x - s.min_x + 1, dh = s.max_y - s.min_y + 1;
  auto px = [&](int32_t x) { return static_cast<int32_t>(foundation::Round((x - in.Left) / w * dw)); };
  auto py = [&](int32_t y) { return static_cast<int32_t>(foundation::Round((y - in.Top) / h * dh)); };
  foundation::TRect r{px(v.x), py(v.y), px(v.x + v.scaledWidth), py(v.y + v.scaledHeight)};
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, static_cast<int32_t>(dw));
  r.Bottom = std::min(r.Bottom, static_cast<int32_t>(dh));
  return r;
}

}  // namespace map
