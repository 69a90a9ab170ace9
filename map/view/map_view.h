// The frame compositor: once per displayed frame it brings the object layer up to
// date with the part of the map under the game window.
//
// A frame, in order: count the view frame, age the order markers (at most 100
// steps), take the scale and the frame rate, force a full redraw when an effect
// option changed, normalise the view, recreate the layers when the view changed
// size, then either scroll by copy (a move of less than four fifths of the view
// in both directions: the layers are shifted and only the uncovered strips are
// redrawn) or redraw everything, put back the backgrounds the animation layer
// saved, draw the ground, the objects and the animation layer, and remember the
// origin and size for the next frame. Everything is driven by dirty rectangles, so
// a still view costs almost nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "map/view/view_frame.h"

namespace graphics {
struct layer16;
struct layer32;
struct win;
}  // namespace graphics

namespace map {

// Composes one frame; returns whether the minimap redrew.
bool DrawMapFrame();
// A frame with everything redrawn.
void RedrawMapFrame();
// The next frame redraws everything and the editor overlay.
void RequestViewRedraw();
// Even origin and sizes, the origin inside the map's scroll limits (nothing
// without a map).
void NormalizeView();
// The next frame redraws the editor overlay.
void RequestViewRefresh();
// The editor's view panel changed size.
void SetViewResized();
// Once per simulation tick: the movement set-up of people and vehicles (a
// synchronised step), then the animation layer's effects.
void TickMapView();
// Copies the finished object layer into an editor window (zoomed out by the scale,
// or through the z-buffer colours); nothing for nil.
void PasteViewToWindow(graphics::win* window);
// The composed object layer and its 32-bit twin.
graphics::layer16* GetFrameObjLayer();
graphics::layer32* GetFrameLayer32();

// The effect options in the profile's registry tree.
void SaveEffectOptions();
// Read back from the tree; an option the tree lacks is on.
void LoadEffectOptions();

// --- Life cycle -------------------------------------------------------------------------------
// Module start: layer switches, compositor state and colour tables; module end:
// the registration lists still alive are written to the memory log.
void InitMapViewModule();
void DoneMapViewModule();
// Module reset: frees the ground, the animated ground, the water, the screen
// sectors, the fog shapes, the terrain sections and the fog objects, and clears
// the view's switches, the ground's loading state and the layer text.
void ResetMapView();
// The view at a new view size and scale.
void InitMapView();
// A map starts: ground, animation layer and minimap anew, a full redraw.
void MapViewSessionStart();
// A new session: ground and effects cleared, every object's lists released.
void MapViewNewSession();
// A session ends: craters, ground, animation layer and object lists cleared.
void MapViewEndSession();
// The view taken down: ground, lists, layers and the animation layer freed.
void DoneMapView();

// The drawing and simulation time per tick, for the time-demo statistics.
void AddFrameTimes(int64_t drawing_ms, int64_t simulation_ms, int64_t ticks);
// At close with the time-demo switch on: the averages on log channel 12.
void LogFrameStatistics(bool time_demo);

}  // namespace map
