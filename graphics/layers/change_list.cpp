/*
 * Collects the screen rectangles that changed, so that the upload can leave out the rest. During a
 * frame chlist_add and chlist_set_scroll fill the current slot; chlist_gather joins it with the
 * previous frame's list, chlist_get hands out the result piece by piece, and chlist_next_frame
 * switches slots. Clip entries enter the same list through cliplist_flush, while the change bounds
 * are kept apart from it. All of this shares one record, GraphicsState.change_lists.
 */
#include "graphics/layers/change_list.h"

#include <algorithm>
#include <array>

#include "foundation/game_tables.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

void ClearGathered() {
  GraphicsState.change_lists.gathered.Clear();
  GraphicsState.change_lists.next_to_get = 0;
}

}  // namespace

void ChangeRects::Add(const TRect& rect) {
  const int64_t area = RectArea(rect);
  for (int32_t i = std::max(0, count - kChangeMergeWindow); i < count; ++i) {
    ChangeEntry& e = entries[static_cast<size_t>(i)];
    const TRect u = RectUnion(rect, e.rect);
    const int64_t union_area = RectArea(u);
    // area + e.area >= 0.95 x union_area, in whole numbers.
    if (20 * (area + e.area) >= 19 * union_area) {
      e.rect = u;
      e.area = union_area;
      // The grown entry covers new ground, so it must be handed out again.
      e.taken = false;
      return;
    }
  }
  // Reached only when no merge was possible, so a full list can still absorb rectangles. The flag
  // makes chlist_gather fall back to the whole screen.
  if (count == kChangeListEntries) {
    overflowed = true;
    return;
  }
  entries[static_cast<size_t>(count++)] = ChangeEntry{false, rect, area};
}

// --- Change list --------------------------------------------------------------------

void chlist_init() {
  TChangeLists& cl = GraphicsState.change_lists;
  chlist_reset(0, 0);
  cl.current = 0;
  ClearGathered();
  cl.pending_full_frame = true;
}

// Leaves the current slot number, the gathered list and the full-frame switch as they are.
void chlist_reset(int32_t width, int32_t height) {
  TChangeLists& cl = GraphicsState.change_lists;
  cl.screen = TRect{0, 0, width, height};
  for (FrameSlot& s : cl.frame_slots) {
    s.n.Clear();
    s.p.Clear();
    s.scroll.set = false;
    s.previous_scroll.set = false;
  }
}

void chlist_add(const TRect& r) {
  TChangeLists& cl = GraphicsState.change_lists;
  if (!(r.Top <= cl.screen.Bottom && r.Left <= cl.screen.Right && r.Right >= cl.screen.Left &&
        r.Bottom >= cl.screen.Top))
    return;
  cl.frame_slots[static_cast<size_t>(cl.current)].n.Add(r);
}

void chlist_set_scroll(int32_t dx, int32_t dy) {
  TChangeLists& cl = GraphicsState.change_lists;
  // A second call in the same frame replaces the step; the two do not add up.
  cl.frame_slots[static_cast<size_t>(cl.current)].scroll = ScrollRecord{true, dx, dy};
}

void chlist_next_frame() {
  TChangeLists& cl = GraphicsState.change_lists;
  FrameSlot& old_slot = cl.frame_slots[static_cast<size_t>(cl.current)];
  cl.current = (cl.current + 1) % 2;
  FrameSlot& new_slot = cl.frame_slots[static_cast<size_t>(cl.current)];
  // Must come before the old slot's scroll is cleared below, or the step would be lost.
  new_slot.previous_scroll = old_slot.scroll;
  old_slot.scroll.set = false;
  new_slot.scroll.set = false;
  old_slot.previous_scroll.set = false;
  new_slot.p.Clear();
  // Copies just the used entries instead of all 2000. The overflow flag goes along, so a list that
  // ran out of room makes the next frame upload the whole screen too.
  for (int32_t i = 0; i < old_slot.n.count; ++i)
    new_slot.p.entries[static_cast<size_t>(i)] = old_slot.n.entries[static_cast<size_t>(i)];
  for (int32_t i = 0; i < old_slot.n.count; ++i) new_slot.p.entries[static_cast<size_t>(i)].taken = false;
  new_slot.p.count = old_slot.n.count;
  new_slot.p.overflowed = old_slot.n.overflowed;
  new_slot.n.Clear();
  old_slot.n.Clear();
  old_slot.p.Clear();
}

void chlist_gather() {
  TChangeLists& cl = GraphicsState.change_lists;
  ClearGathered();
  // The gathered list stays empty here, because chlist_get answers with the screen by itself.
  if (cl.pending_full_frame) return;
  const FrameSlot& s = cl.frame_slots[static_cast<size_t>(cl.current)];
  for (int32_t i = 0; i < s.n.count; ++i) cl.gathered.Add(s.n.entries[static_cast<size_t>(i)].rect);
  // The older rectangles move by this frame's step only: with dx -8, one from 10 to 20 becomes 2
  // to 12. Both source lists stay unchanged, so gathering can be repeated.
  for (int32_t i = 0; i < s.p.count; ++i) {
    TRect r = s.p.entries[static_cast<size_t>(i)].rect;
    if (s.scroll.set) r = TRect{r.Left + s.scroll.dx, r.Top + s.scroll.dy, r.Right + s.scroll.dx,
                                r.Bottom + s.scroll.dy};
    cl.gathered.Add(r);
  }
  // A list that ran out of room uploads the whole screen instead.
  if (s.n.overflowed || s.p.overflowed || cl.gathered.overflowed) {
    cl.gathered.Clear();
    cl.gathered.Add(cl.screen);
  }
}

bool chlist_get(TRect& rect) {
  TChangeLists& cl = GraphicsState.change_lists;
  // One call uses up the switch: this one returns the screen, the next finds an empty list and
  // returns false.
  if (cl.pending_full_frame) {
    rect = cl.screen;
    cl.pending_full_frame = false;
    ClearGathered();
    return true;
  }
  while (cl.next_to_get < cl.gathered.count) {
    ChangeEntry& e = cl.gathered.entries[static_cast<size_t>(cl.next_to_get++)];
    if (e.taken) continue;
    e.taken = true;
    rect = e.rect;
    return true;
  }
  ClearGathered();
  return false;
}

// True when either step was set, even if they cancel out: 8 and -8 give a total of 0 and still
// true.
bool chlist_scroll_total(int32_t& dx, int32_t& dy) {
  TChangeLists& cl = GraphicsState.change_lists;
  const FrameSlot& s = cl.frame_slots[static_cast<size_t>(cl.current)];
  dx = dy = 0;
  for (const ScrollRecord* r : {&s.scroll, &s.previous_scroll})
    if (r->set) {
      dx += r->dx;
      dy += r->dy;
    }
  return s.scroll.set || s.previous_scroll.set;
}

bool chlist_scroll_current(int32_t& dx, int32_t& dy) {
  TChangeLists& cl = GraphicsState.change_lists;
  const ScrollRecord& r = cl.frame_slots[static_cast<size_t>(cl.current)].scroll;
  dx = r.set ? r.dx : 0;
  dy = r.set ? r.dy : 0;
  return r.set;
}

int32_t chlist_count() {
  const TChangeLists& cl = GraphicsState.change_lists;
  return cl.frame_slots[static_cast<size_t>(cl.current)].n.count;
}

// --- Clip list ----------------------------------------------------------------------

void cliplist_reset(int32_t width, int32_t height) {
  TChangeLists& cl = GraphicsState.change_lists;
  cl.viewport = TRect{0, 0, width, height};
  cl.clip_count = 0;
}

void cliplist_sync_view() {
  TChangeLists& cl = GraphicsState.change_lists;
  cl.viewport.Right = foundation::GameTables.MapView.width;
  cl.viewport.Bottom = foundation::GameTables.MapView.height;
}

void cliplist_add(const TRect& rect) {
  TChangeLists& cl = GraphicsState.change_lists;
  if (!RectsIntersect(rect, cl.viewport) || cl.clip_count >= kClipListEntries) return;
  cl.clips[static_cast<size_t>(cl.clip_count++)] = ClipEntry{1, RectIntersection(rect, cl.viewport), true};
}

// A null layer drops the entries without adding any change. The viewport taken over here serves
// later additions; stored entries keep the clamp they got when added.
void cliplist_flush(layer16* layer) {
  TChangeLists& cl = GraphicsState.change_lists;
  cliplist_sync_view();
  if (layer != nullptr) {
    for (int32_t i = 0; i < cl.clip_count; ++i) {
      const ClipEntry& e = cl.clips[static_cast<size_t>(i)];
      if (!e.used) continue;
      const TRect r = RectIntersection(e.rect, layer->Bounds());
      if (RectIsEmpty(r)) continue;
      set_new_cliper_r(layer, r);
      chlist_add(r);
    }
    kill_old_cliper(layer);
  }
  for (int32_t i = 0; i < cl.clip_count; ++i) cl.clips[static_cast<size_t>(i)].used = false;
  cl.clip_count = 0;
}

int32_t cliplist_count() { return GraphicsState.change_lists.clip_count; }

// --- Change bounds ------------------------------------------------------------------

void add_change_bounds(const TRect& rect) {
  TChangeLists& cl = GraphicsState.change_lists;
  // The first rectangle after a reset replaces the bounds, because the reset leaves them at the
  // whole view and a union could not shrink them.
  cl.bounds = GraphicsState.change_bounds_changed ? RectUnion(cl.bounds, rect) : rect;
  GraphicsState.change_bounds_changed = true;
}

void reset_change_bounds() {
  TChangeLists& cl = GraphicsState.change_lists;
  cl.bounds = TRect{0, 0, foundation::GameTables.MapView.width - 1, foundation::GameTables.MapView.height - 1};
  GraphicsState.change_bounds_changed = false;
}

// The edges are inclusive, so a view 640 wide allows a right edge of at most 639.
void clamp_change_bounds() {
  TChangeLists& cl = GraphicsState.change_lists;
  cl.bounds.Left = std::max(cl.bounds.Left, 0);
  cl.bounds.Top = std::max(cl.bounds.Top, 0);
  cl.bounds.Right = std::min<int32_t>(cl.bounds.Right, foundation::GameTables.MapView.width - 1);
  cl.bounds.Bottom = std::min<int32_t>(cl.bounds.Bottom, foundation::GameTables.MapView.height - 1);
}

const TRect& change_bounds() { return GraphicsState.change_lists.bounds; }

}  // namespace graphics
