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

#include <array>
#include <cstdint>
#include <string_view>

namespace graphics {
struct layer16;
struct layer32;
struct win;
}  // namespace graphics

namespace map {

// The animation time in 30 ms units, set by the frame step before each frame.
extern int32_t AnimationTime;

// The compositor's state, readable by the view's users and tests.
struct TMapViewState {
  int32_t last_x = 0, last_y = 0;
  int32_t last_width = 0, last_height = 0;
  int32_t dx = 0, dy = 0;          // this frame's scroll step (last - current)
  bool scrolled_by_copy = false;
  int32_t last_animation_time = -1;
  bool full_redraw_request = false;
  bool view_resized = false;
  bool overlay_request = false;
  std::array<uint8_t, 9> effect_copy{};
  int32_t frames_this_second = 0;
  uint32_t second_start = 0;
  int32_t frame_rate = 0;
  int32_t view_frame_counter = 0;  // idle animation phases of the drawers
  int32_t pictures_drawn = 0;      // pictures drawn in the last frame
  bool zbuffer_view = false;
  bool new_picture = false;        // read and cleared by the game window's paint
  int32_t scale = 1;               // 1, 2, 4 or 8
  int32_t first_column = 0, first_row = 0, visible_columns = 0, visible_rows = 0;
  int32_t view_pixels = 0;
  int32_t marker_steps = 0;        // order-marker ageing steps of the last frame
};
extern TMapViewState MapViewState;

// This frame's scroll, for the animation layer's restore.
struct TViewScroll {
  bool by_copy = false;
  int32_t dx = 0;
  int32_t dy = 0;
};
TViewScroll ViewScrollOfFrame();

// Composes one frame; returns whether the minimap redrew.
bool DrawMapFrame();
// A frame with everything redrawn.
void RedrawMapFrame();
// The next frame redraws everything and the editor overlay.
void RequestViewRedraw();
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
