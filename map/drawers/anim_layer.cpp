#include "map/drawers/anim_layer.h"

#include <memory>

#include "graphics/layers/change_list.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"
#include "map/model/water.h"
#include "map/view/effect_options.h"
#include "map/view/map_view.h"
#include "map/view/object_layer.h"
#include "map/view/picture_registration.h"

namespace map {

namespace {

std::unique_ptr<TRegBack> anim_back;

bool SetReady(const graphics::TPicSet* set) { return anim_back != nullptr && set != nullptr && set->loaded; }

}  // namespace

TRegBack* AnimLayerBack() { return anim_back.get(); }

void AnimLayerCreate() {
  anim_back = std::make_unique<TRegBack>();
  LoadLaserSets();
  ClearLaserBeams();
}

void AnimLayerDestroy() {
  anim_back.reset();
  FreeLaserSets();
  ClearLaserBeams();
}

void AnimLayerClear() {
  if (anim_back != nullptr) anim_back->Reset();
}

void AnimLayerRestore() {
  if (anim_back == nullptr) return;
  const TViewScroll scroll = ViewScrollOfFrame();
  anim_back->RestoreBackground(scroll.by_copy, scroll.dx, scroll.dy);
}

void AnimLayerDraw() {
  if (anim_back == nullptr || GetObjLayer() == nullptr) return;
  anim_back->Reset();
  anim_back->SetLayer(GetObjLayer());
  // The rectangles the object layer repainted become change-list entries.
  graphics::cliplist_flush(GetObjLayer());
  if (EffectOptions[kEO_WaterAnimations] != 0) RegisterWaves();
  DrawLaserShots();
  DrawLaserBeams();
  DrawExplosions();
  anim_back->SaveBackground();
  anim_back->DrawAll();
  if (anim_back->RectCount() > 0) {
    const TRect& b = anim_back->BackupBounds();
    graphics::add_change_bounds(TRect{b.Left, b.Top, b.Right - 1, b.Bottom - 1});
  }
}

void AnimLayerUpdate() {
  ExplosionTick();
  LaserShotTick();
  LaserBeamTick();
}

void AnimLayerNewMap() {}

void AnimLayerClearEffects() {
  ClearLasers();
  ClearLaserBeams();
  ClearExplosions();
}

void AnimLayerAddOverlay(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame) {
  if (!SetReady(set) || frame < 0) return;
  anim_back->Add(anim_back->SetupPalette(x, y, set, frame, palette));
}

void AnimLayerAddPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame) {
  if (!SetReady(set) || frame < 0) return;
  anim_back->Add(anim_back->SetupPlain(x, y, set, frame));
}

void AnimLayerAddHalf(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame) {
  if (!SetReady(set) || frame < 0) return;
  anim_back->Add(anim_back->SetupHalf(x, y, set, frame, palette));
}

void AnimLayerAddSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                        const graphics::TPicSet* set) {
  if (!SetReady(set) || frame < 0) return;
  anim_back->Add(anim_back->SetupDepth(x, y, depth, set, frame, palette));
}

void AnimLayerAddLine(int32_t x1, int32_t y1, int32_t x2, uint16_t colour, int32_t y2) {
  if (anim_back == nullptr || (x1 == x2 && y1 == y2)) return;
  anim_back->Add(anim_back->SetupLine(x1, y1, x2, y2, colour));
}

void AnimLayerAddWaterRow(int32_t row) {
  if (anim_back == nullptr) return;
  const TRect rect = DrawWaveAnim(row, nullptr, 0);
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  anim_back->Add(anim_back->SetupWaterAnim(row, rect));
}

void AnimLayerAddText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text) {
  if (anim_back == nullptr || text.empty()) return;
  anim_back->Add(anim_back->SetupText(x, y, colour, text));
}

}  // namespace map
