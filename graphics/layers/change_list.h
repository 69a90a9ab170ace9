// What changed on the map layer, for the texture upload.
//
// The change list keeps the rectangles that changed in this frame (list N) and in
// the frame before (list P, carried over and moved by the scroll step), in two
// frame slots. The game window gathers both lists each frame and uploads every
// gathered rectangle. An addition merges with an earlier entry when their union
// costs at most 5% extra area; the merge looks at the last kChangeMergeWindow
// entries only, which keeps thousands of rectangles cheap. A list that fills up
// turns into a whole-screen upload instead of losing rectangles.
//
// The clip list collects up to 500 rectangles of the animation layer, clamped to
// the viewport, and turns them into change-list entries at the end of its pass.
// The change bounds are one rectangle around everything that changed in a frame.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/layers/rect.h"

namespace graphics {

struct layer16;

inline constexpr int32_t kChangeListEntries = 2000;
inline constexpr int32_t kChangeMergeWindow = 32;
inline constexpr int32_t kClipListEntries = 500;

// --- The lists' state (held in the graphics' owner record) ---------------------------

struct ChangeEntry {
  bool taken = false;  // handed out by chlist_get in this gathering
  TRect rect;
  int64_t area = 0;
};

// A fixed list of rectangles; overflowed when a rectangle found no room, which
// makes the upload cover the whole screen.
struct ChangeRects {
  std::array<ChangeEntry, kChangeListEntries> entries;
  int32_t count = 0;
  bool overflowed = false;

  // Empties the list.
  void Clear() {
    count = 0;
    overflowed = false;
  }
  // Merges rect into the first of the last kChangeMergeWindow entries whose union
  // with it costs at most 5% extra area, else appends it.
  void Add(const TRect& rect);
};

// A scroll step of the map view, when one was set.
struct ScrollRecord {
  bool set = false;
  int32_t dx = 0;
  int32_t dy = 0;
};

// One of the two frame slots.
struct FrameSlot {
  ChangeRects n;  // changed in this frame
  ChangeRects p;  // changed in the frame before
  ScrollRecord scroll;
  ScrollRecord previous_scroll;
};

// One rectangle of the animation layer's clip list.
struct ClipEntry {
  int32_t kind = 0;
  TRect rect;
  bool used = false;
};

// The change list's slots and gathering, the clip list and the change bounds.
struct TChangeLists {
  std::array<FrameSlot, 2> frame_slots;
  int32_t current = 0;  // the slot of this frame
  ChangeRects gathered;
  int32_t next_to_get = 0;  // the next gathered entry chlist_get looks at
  TRect screen;
  bool pending_full_frame = true;  // the next upload covers the whole screen
  TRect viewport;  // the clip list's viewport
  std::array<ClipEntry, kClipListEntries> clips;
  int32_t clip_count = 0;
  TRect bounds;  // the change bounds
};

// --- Change list --------------------------------------------------------------------
// The state at module start: slot 0, an empty screen and the full-frame switch on,
// so that the first upload after start covers the whole screen.
void chlist_init();
// Screen := (0, 0, width, height); both slots emptied, their scroll records cleared.
void chlist_reset(int32_t width, int32_t height);
// Adds a rectangle that touches the screen (sharing an edge counts); not clipped.
void chlist_add(const TRect& rect);
// Records this frame's scroll step of the map view.
void chlist_set_scroll(int32_t dx, int32_t dy);
// Switches slots at the start of a frame: this frame's list becomes the previous.
void chlist_next_frame();
// Builds the list of rectangles to upload.
void chlist_gather();
// The next rectangle to upload; false when none is left.
bool chlist_get(TRect& rect);
// This frame's and the previous frame's scroll steps summed (each when set).
bool chlist_scroll_total(int32_t& dx, int32_t& dy);
// This frame's scroll step; false (and 0, 0) when none was set.
bool chlist_scroll_current(int32_t& dx, int32_t& dy);
// Entries in the current slot's list N.
int32_t chlist_count();

// --- Clip list ----------------------------------------------------------------------
void cliplist_reset(int32_t width, int32_t height);
// Viewport right and bottom := the map view's current width and height.
void cliplist_sync_view();
// Stores the rectangle clamped to the viewport; ignored when it does not overlap
// the viewport or when the list is full.
void cliplist_add(const TRect& rect);
// Each entry, clamped to the layer, becomes the layer's clip and a change-list
// entry; then the layer's clip is reset and the list emptied.
void cliplist_flush(layer16* layer);
int32_t cliplist_count();

// --- Change bounds (right and bottom inclusive) ----------------------------------------
void add_change_bounds(const TRect& rect);
// Bounds := (0, 0, view width - 1, view height - 1); nothing changed.
void reset_change_bounds();
// Cuts the bounds to the map view.
void clamp_change_bounds();
const TRect& change_bounds();

}  // namespace graphics
