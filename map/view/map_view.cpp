/*
 * Composes the map picture frame by frame and manages the start, reset and end of the map view's
 * parts. DrawMapFrame compares the global view record with the origin, size and effect options
 * remembered from the frame before, and from that picks a scroll by copy, a full redraw or new
 * layers. Other code mostly just moves the view or sets a request flag in MapViewState, which the
 * next frame picks up. The drawers and the editor are reached through MapViewHooks. InitMapView
 * has to run before the first frame, since it makes the layers and resets the remembered values.
 */
#include "map/view/map_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "map/model/hex_geometry.h"
#include "simulation/simulation_hooks.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/pictures/picture_sets.h"
#include "map/model/editor_map_settings.h"
#include "map/view/ground_layer.h"
#include "map/model/map_grid.h"
#include "map/view/colour_tables.h"
#include "map/view/fog_display.h"
#include "map/view/fog_node_redraws.h"
#include "map/view/effect_options.h"
#include "map/view/anim_ground.h"
#include "map/view/fog_objects.h"
#include "map/view/fog_shapes.h"
#include "map/view/layer_text.h"
#include "map/view/map_view_hooks.h"
#include "map/view/minimap.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"
#include "map/view/screen_sectors.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"
#include "map/model/sight.h"
#include "platform/clock.h"
#include "session/local/game_pause.h"
#include "simulation/movement_setup.h"
#include "foundation/process_helpers.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"
#include "session/local/local_state.h"

namespace map {

TMapViewHooks MapViewHooks;

namespace {

constexpr int32_t kMaxMarkerSteps = 100;

// The effect option keys by byte; bytes 0..2 are always stored as 1, bytes 6 and 8
// are never stored.
struct TEffectKey {
  int32_t index;
  const char* name;
  bool read_back;
};
// An entry with read_back false is written as true and loaded as 1, whatever the tree holds, so a
// change made to such an option lasts only until the next load.
constexpr TEffectKey kEffectKeys[] = {
    {kEO_GroundAnimations, "EO_GroundAnimations", false},
    {kEO_WaterAnimations, "EO_WaterAnimations", false},
    {kEO_Shadows, "EO_Shadows", false},
    {kEO_Birds, "EO_Birds", true},
    {kEO_Flyes, "EO_Flyes", true},
    {kEO_ColdMeats, "EO_ColdMeats", true},
    {kEO_Subtitles, "EO_Subtitles", true},
};

// The measured times, in the map view's owner record.
int64_t& drawing_total_ms = MapViewData.MapViewState.drawing_total_ms;
// These references stay valid when InitMapViewModule assigns a fresh TMapViewState, because the
// assignment writes into the same object; it also resets the totals.
int64_t& simulation_total_ms = MapViewData.MapViewState.simulation_total_ms;
int64_t& measured_ticks = MapViewData.MapViewState.measured_ticks;

// An unset hook counts as edit mode, so callers for which that matters also test isEditorProgram
// or another editor hook.
bool EditorGameMode() { return MapViewHooks.editor.game_mode && MapViewHooks.editor.game_mode(); }

int32_t EditorScale() {
  if (!MapViewHooks.editor.scale) return 1;
  const int32_t s = MapViewHooks.editor.scale();
  // Scales other than 2, 4 and 8 fall back to 1, which matches the cases PasteViewToWindow can
  // zoom out.
  return s == 2 || s == 4 || s == 8 ? s : 1;
}

// The scaled size is how much map the view covers: an 800 x 600 window at scale 4 covers 3200 x
// 2400 pixels. The products are stored in 16 bits, so width and height times scale must stay below
// 65536.
void ComputeScaledSize() {
  TMapViewState& s = MapViewData.MapViewState;
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  v.scaledWidth = static_cast<uint16_t>(v.width * s.scale);
  v.scaledHeight = static_cast<uint16_t>(v.height * s.scale);
  s.view_pixels = static_cast<int32_t>(v.scaledWidth) * static_cast<int32_t>(v.scaledHeight);
}

TRect WholeView() { return foundation::GetViewRect(); }

void CountFrameRate() {
  TMapViewState& s = MapViewData.MapViewState;
  ++s.frames_this_second;
  const uint32_t now = platform::TickCountMilliseconds();
  // The second test starts a new count when the millisecond counter has wrapped to a smaller
  // value. The frame that closes the interval is counted in it.
  if (now - s.second_start > 1000 || now < s.second_start) {
    s.second_start = now;
    s.frame_rate = s.frames_this_second;
    s.frames_this_second = 0;
  }
}

void FillVisibleHexRange() {
  TMapViewState& s = MapViewData.MapViewState;
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  // Integer division throughout: an origin x of 100 gives first column 3, and a scaled width of
  // 800 gives 28 + 1 = 29 columns. It needs the normalised origin and the current scaled size, so
  // DrawMapFrame calls it after both are settled.
  s.first_column = v.x / 28;
  s.first_row = v.y / 18;
  s.visible_columns = v.scaledWidth / 28 + 1;
  s.visible_rows = v.scaledHeight / 18 + 1;
}

}  // namespace

// Even origin and sizes, the origin inside the map's scroll limits: the pixel
// bounds with the window size in the editor's edit mode, else the inner bounds
// with the scaled size.
void NormalizeView() {
  if (MapModel.CurrentMap == nullptr) return;
  const bool edit_mode = foundation::ProcessState.isEditorProgram && !EditorGameMode();
  foundation::NormalizeViewInBounds(edit_mode ? MapModel.CurrentMap->pixel_bounds : MapModel.CurrentMap->inner_bounds,
                                    edit_mode);
}

// Describes the last DrawMapFrame. dx and dy are set even when the frame was redrawn in full, so
// they describe a shift of the layers only when the first member is true.
TViewScroll ViewScrollOfFrame() {
  return TViewScroll{MapViewData.MapViewState.scrolled_by_copy, MapViewData.MapViewState.dx,
                     MapViewData.MapViewState.dy};
}

bool DrawMapFrame() {
  TMapViewState& s = MapViewData.MapViewState;
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  if (!session::LocalSession.pause_flag && !session::LocalSession.tactical_pause) ++s.view_frame_counter;

  // Order markers age once per 30 ms unit, at most 100 steps a frame.
  s.marker_steps = 0;
  // -1 means there is no earlier time to measure from, so the first frame after a start takes no
  // steps, as does a clock that has gone back. After a gap of 250 units 100 steps are run; the
  // other 150 are dropped, because the new time is remembered below.
  if (s.last_animation_time != -1 && MapViewData.AnimationTime > s.last_animation_time)
    s.marker_steps = std::min(MapViewData.AnimationTime - s.last_animation_time, kMaxMarkerSteps);
  s.last_animation_time = MapViewData.AnimationTime;
  for (int32_t step = 0; step < s.marker_steps; ++step) CallDrawers(MapViewHooks.drawers.age_order_markers);

  // The order counts: the scaled size depends on the scale, and NormalizeView and the hex range
  // depend on the scaled size.
  s.scale = EditorScale();
  ComputeScaledSize();
  CountFrameRate();

  // Comparing with a copy catches a change wherever it was made, so code that sets an option need
  // not request a redraw. The flag is used up further down in this same frame.
  if (MapViewData.EffectOptions != s.effect_copy) {
    s.full_redraw_request = true;
    s.effect_copy = MapViewData.EffectOptions;
  }

  NormalizeView();
  FillVisibleHexRange();
  graphics::rectman_new_frame();

  const int32_t width = v.scaledWidth, height = v.scaledHeight;
  // InitMapView sets the remembered size to 0, so the first frame after it comes through here for
  // any view that is not empty. The layers are recreated before anything below draws into them.
  if (width != s.last_width || height != s.last_height || s.view_resized) {
    graphics::rectman_add_full_redraw(WholeView());
    RecreateGroundLayer();
    RecreateObjLayer();
    CallDrawers(MapViewHooks.drawers.anim_layer_clear);
    s.view_resized = false;
  }

  // Last origin minus new one, which is the way the picture's content moves: a view going 10
  // pixels to the right gives dx = -10.
  s.dx = s.last_x - v.x;
  s.dy = s.last_y - v.y;
  s.scrolled_by_copy = false;
  if (std::abs(s.dx) + std::abs(s.dy) != 0) {
    // Four fifths in whole numbers: with a width of 800 a step of 639 pixels can still be copied,
    // while 640 redraws the view. Both directions must pass.
    if (5 * std::abs(s.dx) < 4 * width && 5 * std::abs(s.dy) < 4 * height) {
      graphics::rectman_set_scroll(s.dx, s.dy);
      // The layers move only when the rectangle manager took the step (it refuses
      // it while a full redraw is pending).
      int32_t sx = 0, sy = 0;
      s.scrolled_by_copy = graphics::rectman_get_scroll(sx, sy);
    } else {
      graphics::rectman_add_full_redraw(WholeView());
    }
  }

  graphics::chlist_next_frame();
  // Handled after the scroll decision, so a requested redraw does not by itself stop the layers
  // from being shifted in this frame. Clearing the flag here leaves requests made later for the
  // next frame.
  if (s.full_redraw_request) {
    graphics::rectman_add_gr_rect(WholeView());
    s.full_redraw_request = false;
  }

  // Must come before the ground and objects are drawn; later, the saved backgrounds would cover
  // fresh pixels with old ones. The matching draw step comes last, so the animations lie over the
  // finished picture.
  CallDrawers(MapViewHooks.drawers.anim_layer_restore);
  graphics::cliplist_sync_view();
  // The nodes of the hexes that turned visible or unseen since the last frame.
  TakeFogNodeRedraws();
  DrawGround();
  DrawObjects();
  CallDrawers(MapViewHooks.drawers.anim_layer_draw);
  // The full redraw and the scroll step were this frame's: ground redraws that
  // the ticks before the next frame ask for (grass trampled, hexes coming into
  // view) must not be dropped as if that redraw were still to come.
  graphics::rectman_new_frame();
  s.new_picture = true;
  // The change list hears of the step only when the layers really were shifted; a refused or
  // oversized step was redrawn in place.
  if (s.scrolled_by_copy) graphics::chlist_set_scroll(s.dx, s.dy);

  if (s.overlay_request && MapViewHooks.editor.draw_overlay) {
    const bool overlay_shown = !MapModel.EditorMapSettings.HideOverlay1 || !MapModel.EditorMapSettings.HideOverlay2;
    const bool debug = MapViewHooks.editor.debug_overlay && MapViewHooks.editor.debug_overlay();
    // Edit mode shows the overlay with its Info or Water layer; game mode with
    // the game screen's information switch.
    if ((!EditorGameMode() && overlay_shown) || (EditorGameMode() && debug)) MapViewHooks.editor.draw_overlay();
  }

  // Takes the count gathered since this point of the previous frame, then starts a new one.
  s.pictures_drawn = graphics::GraphicsState.PicturesDrawnCounter;
  graphics::GraphicsState.PicturesDrawnCounter = 0;

  // Remembers the origin after NormalizeView has adjusted it, so a view pushed against the map's
  // edge does not look like a scroll in the next frame.
  s.last_x = v.x;
  s.last_y = v.y;
  s.last_width = width;
  s.last_height = height;
  return RefreshMinimap(false);
}

void RedrawMapFrame() {
  RequestViewRedraw();
  DrawMapFrame();
}

// Only sets flags, so several requests before a frame cost one redraw, and nothing is drawn until
// DrawMapFrame runs.
void RequestViewRedraw() {
  MapViewData.MapViewState.full_redraw_request = true;
  MapViewData.MapViewState.overlay_request = true;
}

void RequestViewRefresh() { MapViewData.MapViewState.overlay_request = true; }

void SetViewResized() { MapViewData.MapViewState.view_resized = true; }

// The movement set-up runs without a display too, because it is part of the simulation; only the
// effects are skipped when headless.
void TickMapView() {
  simulation::TickMovementSetUp();
  if (!session::LocalSession.headless) CallDrawers(MapViewHooks.drawers.anim_layer_update);
}

void PasteViewToWindow(graphics::win* window) {
  graphics::layer16* layer = GetObjLayer();
  if (window == nullptr || layer == nullptr) return;
  // The z-buffer view is chosen first, so the zoom cases below do not apply to it.
  if (MapViewData.MapViewState.zbuffer_view) {
    graphics::paste_layer2win_zmap(layer, window, MapViewData.ZBufferColours);
  } else {
    switch (MapViewData.MapViewState.scale) {
      case 2:
        graphics::layer_zoomout2x(layer, window);
        break;
      case 4:
        graphics::layer_zoomout4x(layer, window);
        break;
      case 8:
        graphics::layer_zoomout8x(layer, window);
        break;
      default:
        graphics::paste_layer2win(layer, window);
        break;
    }
  }
  const bool overlay_shown = !MapModel.EditorMapSettings.HideOverlay1 || !MapModel.EditorMapSettings.HideOverlay2;
  // The overlay goes over edit mode's picture, not over the z-buffer view.
  if (!EditorGameMode() && !MapViewData.MapViewState.zbuffer_view && overlay_shown && MapViewHooks.editor.paste_overlay)
    MapViewHooks.editor.paste_overlay(window);
}

graphics::layer16* GetFrameObjLayer() { return GetObjLayer(); }
graphics::layer32* GetFrameLayer32() { return GetObjLayer32(); }

void SaveEffectOptions() {
  foundation::TRegTree* tree = foundation::GameTables.ProfileRegTree.get();
  if (tree == nullptr) return;
  for (const TEffectKey& key : kEffectKeys)
    tree->WriteBool(key.name, key.read_back ? MapViewData.EffectOptions[static_cast<size_t>(key.index)] != 0 : true);
}

// Without a profile tree each listed option is switched on. Nothing is redrawn here: DrawMapFrame
// notices a difference from its own copy.
void LoadEffectOptions() {
  foundation::TRegTree* tree = foundation::GameTables.ProfileRegTree.get();
  for (const TEffectKey& key : kEffectKeys) {
    uint8_t value = 1;
    if (key.read_back && tree != nullptr) value = tree->ReadBool(key.name, true) ? 1 : 0;
    MapViewData.EffectOptions[static_cast<size_t>(key.index)] = value;
  }
  // Byte 8 has no entry in kEffectKeys, so without this line it would keep whatever value it had
  // before the load.
  MapViewData.EffectOptions[8] = 1;
}

// --- Life cycle ---------------------------------------------------------------------------------

void InitMapViewModule() {
  MapModel.EditorMapSettings.HideUnits = false;
  MapModel.EditorMapSettings.HideEnvironment = false;
  MapModel.EditorMapSettings.HideOverlay1 = false;
  MapModel.EditorMapSettings.HideOverlay2 = true;
  MapViewData.MapViewState = TMapViewState{};
  BuildMapColourTables();
  InitMinimap();
  SetObjectLayerWorldHooks();
  ResetSight();
  ClearFogObjects();
  InitSightHooks();
  // A siberite rocket's hit: the view centred on the hex.
  foundation::SetHook(simulation::SimulationHooks.centre_view_on_hex, [](int32_t x, int32_t y) {
    if (MapModel.CurrentMap == nullptr || !hex_on_map(x, y)) return;
    auto& view = foundation::GameTables.MapView;
    const TPoint p = hex2pixel(x, y);
    // Half the scaled size is taken off, so the hex lands in the middle at any scale. With a
    // scaled width of 800 a hex at x = 100 asks for an origin of -300, and NormalizeView then
    // brings it back inside the scroll limits.
    view.x = p.x - view.scaledWidth / 2;
    view.y = p.y - view.scaledHeight / 2;
    NormalizeView();
  });
}

void DoneMapViewModule() {
  FreeMinimap();
  // A program that ends without closing its session still holds the mission's
  // animated ground; its pictures go back while the picture registers live.
  FreeAllAnimGround();
  DumpRegPicLogs();
}

// The freeing calls come before the records are replaced by default ones, so they still find the
// records as the last use left them. The default TLayerTextState has no font and colour 0;
// InitMapView sets the text style again.
void ResetMapView() {
  FreeGround();
  MapViewData.GroundPictureMode = false;
  FreeAllAnimGround();
  FreeWaterMap();
  ClearWaves();
  StopWaveAnims();
  MapViewData.WaveSettings = TWaveSettings{};
  FreeSectors();
  FreeFogShapes();
  FreeTerrainSections();
  ClearFogObjects();
  ClearFogNodeRedraws();
  MapViewData.TerrainSections = TTerrainSections{};
  MapViewData.SectionPairs = TSectionPairTables{};
  MapViewData.Ground = TGroundLayerState{};
  MapViewData.FogObjects.crate = simulation::TQMUnit{};
  MapViewData.LayerText = TLayerTextState{};
  MapViewData.WavesUnusable = false;
  MapViewData.SeeAll = 0;
}

// The scale and scaled size come first because the lists reset below are given that size. The
// zeroed origin and size make the next DrawMapFrame recreate the layers, and copying the options
// keeps them from counting as changed.
void InitMapView() {
  TMapViewState& s = MapViewData.MapViewState;
  s.view_frame_counter = 0;
  s.last_x = s.last_y = s.last_width = s.last_height = 0;
  s.effect_copy = MapViewData.EffectOptions;
  s.full_redraw_request = false;
  s.scale = EditorScale();
  ComputeScaledSize();
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  graphics::chlist_reset(v.scaledWidth, v.scaledHeight);
  graphics::cliplist_reset(v.scaledWidth, v.scaledHeight);
  InitGround();
  CreateObjLayer();
  CallDrawers(MapViewHooks.drawers.anim_layer_create);
  CallDrawers(MapViewHooks.drawers.list_explosion_sounds);
  if (MapViewHooks.editor.create_overlay) MapViewHooks.editor.create_overlay();
  InitGameScreenTextStyle();
  BuildMapColourTables();
  CallDrawers(MapViewHooks.drawers.clear_order_markers);
  s.last_animation_time = -1;
}

// Asks for a full redraw since the view's origin and size may equal the last map's, in which case
// DrawMapFrame would see no change. Forgetting the animation time keeps the gap between two maps
// from ageing order markers.
void MapViewSessionStart() {
  GroundNewMap();
  CallDrawers(MapViewHooks.drawers.anim_layer_new_map);
  ResetMinimapImage();
  MapViewData.MapViewState.full_redraw_request = true;
  MapViewData.MapViewState.last_animation_time = -1;
}

void MapViewNewSession() {
  GroundSessionReset();
  CallDrawers(MapViewHooks.drawers.anim_layer_clear_effects);
  ReleaseAllObjectPictures();
}

// Goes further than MapViewNewSession: the craters go too, and the animation layer gets its full
// clear instead of the one for effects.
void MapViewEndSession() {
  CallDrawers(MapViewHooks.drawers.clear_craters);
  GroundSessionReset();
  CallDrawers(MapViewHooks.drawers.anim_layer_clear);
  ReleaseAllObjectPictures();
}

void DoneMapView() {
  FreeGround();
  ReleaseAllObjectPictures();
  FreeObjLayer();
  CallDrawers(MapViewHooks.drawers.anim_layer_destroy);
}

// The totals keep growing until InitMapViewModule resets the state, so the averages can span
// several sessions.
void AddFrameTimes(int64_t drawing_ms, int64_t simulation_ms, int64_t ticks) {
  drawing_total_ms += drawing_ms;
  simulation_total_ms += simulation_ms;
  measured_ticks += ticks;
}

void LogFrameStatistics(bool time_demo) {
  if (!time_demo) return;
  // At least 1, so a run without ticks does not divide by zero.
  const int64_t ticks = std::max<int64_t>(measured_ticks, 1);
  // Each average is cut to whole milliseconds before they are added. With 1200 ms of drawing and
  // 800 ms of simulation over 100 ticks the log shows 12 / 8 / 20 and 50 fps; when the sum is 0
  // the fps line is left out.
  const int64_t drawing = drawing_total_ms / ticks, simulation = simulation_total_ms / ticks;
  const int64_t sum = drawing + simulation;
  foundation::WriteLog(12, "av tick gr/mc/tot (ms):" + std::to_string(drawing) + " / " + std::to_string(simulation) +
                               " / " + std::to_string(sum));
  if (sum >= 1) foundation::WriteLog(12, "av fps:" + std::to_string(1000 / sum));
}

}  // namespace map
