/*
 * Drives the animation layer through its life: creation with its effects, the fixed sequence of
 * one frame, the step of each tick, and the changes of map. The effects are plugged in as sets of
 * functions in DrawersState.AnimLayerEffects, and the tables here decide which of them run in each
 * pass and in what order. The adders turn a request into an item of AnimBack, which AnimLayerDraw
 * paints once all passes have run. Without AnimBack the adders, the drawing, the clearing and the
 * restoring do nothing.
 */
#include "map/drawers/drawers_state.h"
#include "map/drawers/anim_layer.h"

#include <algorithm>
#include <memory>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/anim_layer_marks.h"
#include "map/drawers/anim_layer_orders.h"
#include "map/drawers/birds.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/subtitles.h"
#include "map/drawers/talking_face.h"
#include "map/drawers/weather.h"
#include "map/model/areas.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/water.h"
#include "map/view/effect_options.h"
#include "map/view/view_frame.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/objects/object_parts.h"

namespace map {

namespace {

// The set is loaded and holds the frame (frame 0 is the set's empty placeholder).
bool SetReady(const graphics::TPicSet* set, int32_t frame) {
  // Testing AnimBack here lets the picture adders use it without a check of their own. Because
  // frame 0 is the placeholder, the last real frame equals Count(): a set counting 5 accepts 0 to
  // 5.
  return DrawersState.AnimBack != nullptr && set != nullptr && set->loaded && frame >= 0 && frame <= set->Count();
}

}  // namespace

TRegBack* AnimLayerBack() { return DrawersState.AnimBack.get(); }

void ResetAnimLayerHooks() {
  MapDrawersHooks.anim_layer = TAnimLayerHooks{};
  DrawersState.EditorFlies = TEditorFlies{};
}

namespace {

// The effects made and freed with the layer, in their order.
constexpr TAnimEffect kLayerEffects[] = {kEffectLaserShots, kEffectLapserCells, kEffectSibCells, kEffectLaserBeams,
                                         kEffectWarps};
// The effects drawn between the weather and the area marks, and the ones stepped
// between the flies and the birds, in their order.
constexpr TAnimEffect kDrawnEffects[] = {kEffectLaserShots,  kEffectLaserBeams, kEffectProjectiles, kEffectExplosions,
                                         kEffectLapserCells, kEffectSibCells,   kEffectWarps};
// Flies are missing from this table because their step depends on an option and on EditorFlies, so
// AnimLayerUpdate runs it apart.
constexpr TAnimEffect kTickedEffects[] = {kEffectExplosions,  kEffectProjectiles, kEffectLaserShots, kEffectLapserCells,
                                          kEffectSibCells,    kEffectLaserBeams,  kEffectWarps};

// The pointer to member selects the function (init, free, draw, tick or clear). An effect that has
// not registered that function is skipped.
void RunPass(TAnimEffect effect, std::function<void()> TAnimEffectPass::*member) {
  const std::function<void()>& f = DrawersState.AnimLayerEffects[static_cast<size_t>(effect)].*member;
  if (f) f();
}

// Every active wave animation handed to the layer as a water row.
void RegisterWaves() {
  if (MapViewData.WavePaths.empty()) return;
  for (int32_t slot = 1; slot <= MapViewData.WaveAnimCount; ++slot) AnimLayerAddWaterRow(slot);
}

}  // namespace

// AnimBack is made before the init functions run. Clearing the draw faults lets each one be logged
// once more for the new layer.
void AnimLayerCreate() {
  DrawersState.AnimBack = std::make_unique<TRegBack>();
  ResetDrawFaults();
  for (TAnimEffect e : kLayerEffects) RunPass(e, &TAnimEffectPass::init);
  InitBirds();
}

void AnimLayerDestroy() {
  // Remembered before the reset, so that a second call, or one without a layer, does not free the
  // effects again.
  const bool existed = DrawersState.AnimBack != nullptr;
  DrawersState.AnimBack.reset();
  if (!existed) return;
  for (TAnimEffect e : kLayerEffects) RunPass(e, &TAnimEffectPass::free);
  FreeBirds();
  FreeWeather();
  FreeTalkingFace();
  FreePlacePictures();
}

void AnimLayerClear() {
  if (DrawersState.AnimBack != nullptr) DrawersState.AnimBack->Reset();
}

void AnimLayerRestore() {
  if (DrawersState.AnimBack == nullptr) return;
  const TViewScroll scroll = ViewScrollOfFrame();
  DrawersState.AnimBack->RestoreBackground(scroll.by_copy, scroll.dx, scroll.dy);
}

void AnimLayerDraw() {
  // Without an object layer nothing is reset, so the items of the previous draw stay in AnimBack.
  if (DrawersState.AnimBack == nullptr || GetObjLayer() == nullptr) return;
  DrawersState.AnimBack->Reset();
  DrawersState.AnimBack->SetLayer(GetObjLayer());
  // The rectangles the object layer repainted become change-list entries.
  graphics::cliplist_flush(GetObjLayer());
  // Items are painted in the order they are added, so the water rows come first to lie beneath
  // everything else.
  if (MapViewData.EffectOptions[kEO_WaterAnimations] != 0) RegisterWaves();
  // The objects of the per-hex passes' windows, read from the hex cells once.
  const TViewObjectsOfFrame view_objects;
  // From here to the end of the function view_objects holds the shared collection, so the passes
  // that walk the hexes must run within its lifetime.
  DrawObjectEffects();
  WeatherDraw();
  for (TAnimEffect e : kDrawnEffects) RunPass(e, &TAnimEffectPass::draw);
  DrawAreaMarks();
  if (MapViewData.EffectOptions[kEO_Birds] != 0) DrawBirds();
  DrawOverlays();
  if (MapDrawersHooks.anim_layer.draw_input_marks) MapDrawersHooks.anim_layer.draw_input_marks();
  // Must come before DrawAll. Saved afterwards, the backgrounds would contain the items
  // themselves, and the next restore would leave them on the screen.
  DrawersState.AnimBack->SaveBackground();
  DrawersState.AnimBack->DrawAll();
  if (DrawersState.AnimBack->RectCount() > 0) {
    // The change list is given the last column and row instead of the ones after them: bounds from
    // 10 to 20 are reported as 10 to 19.
    const TRect& b = DrawersState.AnimBack->BackupBounds();
    graphics::add_change_bounds(TRect{b.Left, b.Top, b.Right - 1, b.Bottom - 1});
  }
}

// The options stop only the water, the flies and the birds. The effects in kTickedEffects step
// whatever the options say, and none of this depends on AnimBack.
void AnimLayerUpdate() {
  if (MapViewData.EffectOptions[kEO_WaterAnimations] != 0) StepWaves();
  if (MapViewData.EffectOptions[kEO_Flyes] != 0 && DrawersState.EditorFlies.on) RunPass(kEffectFlies, &TAnimEffectPass::tick);
  for (TAnimEffect e : kTickedEffects) RunPass(e, &TAnimEffectPass::tick);
  if (MapViewData.EffectOptions[kEO_Birds] != 0) UpdateBirds();
}

void AnimLayerNewMap() {
  StopWaveAnims();
  // The editor's flies area is stored as a corner and a size, so left 100 with width 300 becomes
  // 100 to 400. With the editor's flies off, a fixed square of 2000 is used.
  const TRect flies = DrawersState.EditorFlies.on ? TRect{DrawersState.EditorFlies.left, DrawersState.EditorFlies.top, DrawersState.EditorFlies.left + DrawersState.EditorFlies.width,
                                             DrawersState.EditorFlies.top + DrawersState.EditorFlies.height}
                                     : TRect{0, 0, 2000, 2000};
  // This function takes the rectangle as an argument, so it cannot go through RunPass and needs
  // its own test for being registered.
  const auto& fly_area = DrawersState.AnimLayerEffects[kEffectFlies].new_map;
  if (fly_area) fly_area(flies);
  if (MapModel.CurrentMap != nullptr) SetBirdArea(MapModel.CurrentMap->pixel_bounds);
  WeatherReset();
}

void AnimLayerClearEffects() {
  for (TAnimEffect e : kLayerEffects) RunPass(e, &TAnimEffectPass::clear);
  ClearBirds();
  // Projectiles are not in kLayerEffects, so the loop above does not reach them.
  RunPass(kEffectProjectiles, &TAnimEffectPass::clear);
}

void AnimLayerAfterLoad() { WeatherReset(); }

// The adders share one pattern: a Setup call builds the item and Add queues it. Nothing is painted
// before DrawAll.
void AnimLayerAddOverlay(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame) {
  if (!SetReady(set, frame)) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupPalette(x, y, set, frame, palette));
}

void AnimLayerAddPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame) {
  if (!SetReady(set, frame)) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupPlain(x, y, set, frame));
}

void AnimLayerAddHalf(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame) {
  if (!SetReady(set, frame)) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupHalf(x, y, set, frame, palette));
}

void AnimLayerAddSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                        const graphics::TPicSet* set) {
  if (!SetReady(set, frame)) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupDepth(x, y, depth, set, frame, palette));
}

// The colour stands between x2 and y2 in the parameter list, so a call in the usual order of
// coordinates would swap the two. A line whose ends coincide is dropped.
void AnimLayerAddLine(int32_t x1, int32_t y1, int32_t x2, uint16_t colour, int32_t y2) {
  if (DrawersState.AnimBack == nullptr || (x1 == x2 && y1 == y2)) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupLine(x1, y1, x2, y2, colour));
}

void AnimLayerAddWaterRow(int32_t row) {
  if (DrawersState.AnimBack == nullptr) return;
  // Called without a target, for the rectangle alone; an empty one means the row has nothing to
  // show.
  const TRect rect = DrawWaveAnim(row, nullptr, 0);
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupWaterAnim(row, rect));
}

void AnimLayerAddText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text) {
  if (DrawersState.AnimBack == nullptr || text.empty()) return;
  DrawersState.AnimBack->Add(DrawersState.AnimBack->SetupText(x, y, colour, text));
}

}  // namespace map
