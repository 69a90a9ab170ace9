// The animation layer: what the map view draws over the object pictures in one
// frame. Its items go into its own background backup (AnimBack), which saves the
// background under each item before drawing it and puts it back at the start of
// the next frame, so the items never dirty the object pictures.
//
// The draw pass resets AnimBack, attaches it to the object layer, lets the
// effects add their items, then saves the backgrounds, draws the items in the
// order they came and reports their bounds as changed. The effects' passes join
// the pass as they are built; the water rows come from the water now.
#pragma once

#include <cstdint>
#include <string_view>

namespace graphics {
class TPicSet;
}

namespace map {

class TRegBack;

// AnimBack, nil outside AnimLayerCreate .. AnimLayerDestroy.
TRegBack* AnimLayerBack();

void AnimLayerCreate();
void AnimLayerDestroy();
// Drops this frame's items and rectangles (the view changed size).
void AnimLayerClear();
// The background under last frame's items back, moved by the scroll step when
// the view scrolled by copy.
void AnimLayerRestore();
void AnimLayerDraw();
// Per simulation tick.
void AnimLayerUpdate();
// Per map, per session.
void AnimLayerNewMap();
void AnimLayerClearEffects();

// --- Adders (layer pixels) ----------------------------------------------------------------
// A picture drawn over everything at (x, y), with the palette or, for nil, the
// set's own colours; skipped when the set is not loaded or the frame is negative.
void AnimLayerAddOverlay(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame);
void AnimLayerAddPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame);
void AnimLayerAddHalf(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame);
// A picture drawn against the depth buffer at the given depth; skipped when the
// set is not loaded.
void AnimLayerAddSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                        const graphics::TPicSet* set);
void AnimLayerAddLine(int32_t x1, int32_t y1, int32_t x2, uint16_t colour, int32_t y2);
// One animated water row: the wave animation slot whose rectangle and picture the
// water gives (DrawWaveAnim).
void AnimLayerAddWaterRow(int32_t row);
void AnimLayerAddText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text);

}  // namespace map
