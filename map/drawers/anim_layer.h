// The animation layer: everything the map view draws over the object pictures in
// one frame (effects, marks over objects, status icons, waypoints, the placement
// preview, area marks, the talking face and the subtitles), and the per-tick
// advance of the effects. Its items go into its own background backup (AnimBack),
// which saves the background under each item before drawing it and puts it back
// at the start of the next frame, so the items never dirty the object pictures.
//
// An item lives for one frame: the draw pass resets AnimBack, attaches it to the
// object layer and lets every pass add its items in a fixed order (water, object
// effects, weather, laser shots and beams, projectiles, explosions, cells, warps,
// area marks, birds, overlays, input marks), then saves the backgrounds, draws the
// items in the order they came and reports their bounds as changed. Items added
// outside the draw pass are dropped by the next pass's reset.
//
// Two clocks: the tick counter (effect lifetimes and most phases) and the
// animation time (30 ms units; a few icons blink by it). Drawing draws no
// synchronised random numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "simulation/objects/object_table.h"

namespace graphics {
class TPicSet;
}

namespace map {

class TRegBack;

// AnimBack, nil outside AnimLayerCreate .. AnimLayerDestroy.
TRegBack* AnimLayerBack();

void AnimLayerCreate();   // Makes AnimBack and starts every effect (birds too).
void AnimLayerDestroy();  // Frees AnimBack and every effect.
// Drops this frame's items and rectangles (the view changed size).
void AnimLayerClear();
// The background under last frame's items back, moved by the scroll step when
// the view scrolled by copy.
void AnimLayerRestore();
void AnimLayerDraw();  // Draws this frame's items onto the object layer.
// Per simulation tick.
void AnimLayerUpdate();
// Per map, per session.
void AnimLayerNewMap();
void AnimLayerClearEffects();  // Every effect emptied (birds and projectiles too).
void AnimLayerAfterLoad();     // The weather again after a load.

// --- Adders (layer pixels) ----------------------------------------------------------------
// A picture drawn over everything at (x, y), with the palette or, for nil, the
// set's own colours; skipped when the set is not loaded or the frame is negative.
void AnimLayerAddOverlay(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame);
// The same in the set's own colours, without palette.
void AnimLayerAddPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame);
// The same at half opacity.
void AnimLayerAddHalf(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame);
// A picture drawn against the depth buffer at the given depth; skipped when the
// set is not loaded.
void AnimLayerAddSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                        const graphics::TPicSet* set);
// A line from (x1, y1) to (x2, y2) in the colour.
void AnimLayerAddLine(int32_t x1, int32_t y1, int32_t x2, uint16_t colour, int32_t y2);
// One animated water row: the wave animation slot whose rectangle and picture the
// water gives (DrawWaveAnim).
void AnimLayerAddWaterRow(int32_t row);
// A text at (x, y) in the colour.
void AnimLayerAddText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text);

// --- Passes of the draw pass (view pixels) --------------------------------------------------
// Calls f(object) once for every object anchored on a hex of the view window: rows
// from ViewOrigin.y div 18 - k over h div 18 + extra_rows rows, columns from
// (r + 1) div 2 + ViewOrigin.x div 28 - j over w div 28 + extra_columns columns,
// row by row and columns ascending.
template <class F>
void ForEachViewObject(int32_t k, int32_t j, int32_t extra_rows, int32_t extra_columns, F&& f);
void DrawObjectEffects();  // The effects of the objects in view: logos, fires, building animations.
void DrawOverlays();       // Marks, status icons, waypoints, placement, talking face and subtitles.
void DrawAreaMarks();      // The marks of the map's areas in view.
// The display kind's picture (1..5, 0 none) and whether only the border is drawn.
int32_t AreaMarkPicture(int32_t kind);
bool AreaMarkBorderOnly(int32_t kind);

// The anchored object of a hex, nil for none or when the hex is not its anchor.
simulation::PQMUnit AnchoredObject(int32_t column, int32_t row);
// The hex window bounds of a pass (first row, row count, column start of row 0).
struct THexWindow {
  int32_t first_row = 0, rows = 0, column_shift = 0, columns = 0;
};
THexWindow ViewHexWindow(int32_t k, int32_t j, int32_t extra_rows, int32_t extra_columns);
bool HexInWindow(const THexWindow& w, int32_t column, int32_t row);

// An object anchored on a hex of a pass window, with that hex.
struct TViewObject {
  simulation::PQMUnit object = nullptr;
  int32_t column = 0, row = 0;
};
// The anchored objects of the hexes of window w and perhaps of more hexes, row by
// row and columns ascending (callers keep those in w). While a draw pass runs it
// is the pass's one collection over the windows of all its per-hex passes, so the
// hex cells are read once a frame; otherwise w's hexes are read now.
const std::vector<TViewObject>& ViewObjectsCovering(const THexWindow& w);
// The draw pass's collection of the objects of a window over all its passes' windows
// (rows first_row .. + rows, columns shift .. shift + columns), while active.
struct TFrameCollection {
  bool active = false;
  THexWindow window;
  std::vector<TViewObject> objects;
};
// The draw pass's collection: made on construction, dropped on destruction.
class TViewObjectsOfFrame {
 public:
  TViewObjectsOfFrame();
  ~TViewObjectsOfFrame();
  TViewObjectsOfFrame(const TViewObjectsOfFrame&) = delete;
  TViewObjectsOfFrame& operator=(const TViewObjectsOfFrame&) = delete;
};

template <class F>
void ForEachViewObject(int32_t k, int32_t j, int32_t extra_rows, int32_t extra_columns, F&& f) {
  const THexWindow w = ViewHexWindow(k, j, extra_rows, extra_columns);
  for (const TViewObject& v : ViewObjectsCovering(w))
    if (HexInWindow(w, v.column, v.row)) f(v.object);
}

}  // namespace map
