#include "graphics/layers/change_list.h"

#include <algorithm>
#include <array>

#include "foundation/game_tables.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

struct ChangeEntry {
  bool taken = false;
  TRect rect;
  int64_t area = 0;
};

// A fixed list of rectangles; overflowed when a rectangle found no room, which
// makes the upload cover the whole screen.
struct ChangeRects {
  std::array<ChangeEntry, kChangeListEntries> entries;
  int32_t count = 0;
  bool overflowed = false;

  void Clear() {
    count = 0;
    overflowed = false;
  }
  // Merges rect into the first of the last kChangeMergeWindow entries whose union
  // with it costs at most 5% extra area, else appends it.
  void Add(const TRect& rect) {
    const int64_t area = RectArea(rect);
    for (int32_t i = std::max(0, count - kChangeMergeWindow); i < count; ++i) {
      ChangeEntry& e = entries[static_cast<size_t>(i)];
      const TRect u = RectUnion(rect, e.rect);
      const int64_t union_area = RectArea(u);
      // area + e.area >= 0.95 x union_area, in whole numbers.
      if (20 * (area + e.area) >= 19 * union_area) {
        e.rect = u;
        e.area = union_area;
        e.taken = false;
        return;
      }
    }
    if (count == kChangeListEntries) {
      overflowed = true;
      return;
    }
    entries[static_cast<size_t>(count++)] = ChangeEntry{false, rect, area};
  }
};

struct ScrollRecord {
  bool set = false;
  int32_t dx = 0;
  int32_t dy = 0;
};

struct FrameSlot {
  ChangeRects n;  // changed in this frame
  ChangeRects p;  // changed in the frame before
  ScrollRecord scroll;
  ScrollRecord previous_scroll;
};

std::array<FrameSlot, 2> slots;
int32_t current = 0;
ChangeRects gathered;
int32_t next_to_get = 0;
TRect screen;
bool pending_full_frame = true;

struct ClipEntry {
  int32_t kind = 0;
  TRect rect;
  bool used = false;
};

TRect viewport;
std::array<ClipEntry, kClipListEntries> clips;
int32_t clip_count = 0;

TRect bounds;

void ClearGathered() {
  gathered.Clear();
  next_to_get = 0;
}

}  // namespace

// --- Change list --------------------------------------------------------------------

void chlist_init() {
  chlist_reset(0, 0);
  current = 0;
  ClearGathered();
  pending_full_frame = true;
}

void chlist_reset(int32_t width, int32_t height) {
  screen = TRect{0, 0, width, height};
  for (FrameSlot& s : slots) {
    s.n.Clear();
    s.p.Clear();
    s.scroll.set = false;
    s.previous_scroll.set = false;
  }
}

void chlist_add(const TRect& r) {
  if (!(r.Top <= screen.Bottom && r.Left <= screen.Right && r.Right >= screen.Left &&
        r.Bottom >= screen.Top))
    return;
  slots[static_cast<size_t>(current)].n.Add(r);
}

void chlist_set_scroll(int32_t dx, int32_t dy) {
  slots[static_cast<size_t>(current)].scroll = ScrollRecord{true, dx, dy};
}

void chlist_next_frame() {
  FrameSlot& old_slot = slots[static_cast<size_t>(current)];
  current = (current + 1) % 2;
  FrameSlot& new_slot = slots[static_cast<size_t>(current)];
  new_slot.previous_scroll = old_slot.scroll;
  old_slot.scroll.set = false;
  new_slot.scroll.set = false;
  old_slot.previous_scroll.set = false;
  new_slot.p.Clear();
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
  ClearGathered();
  if (pending_full_frame) return;
  const FrameSlot& s = slots[static_cast<size_t>(current)];
  for (int32_t i = 0; i < s.n.count; ++i) gathered.Add(s.n.entries[static_cast<size_t>(i)].rect);
  for (int32_t i = 0; i < s.p.count; ++i) {
    TRect r = s.p.entries[static_cast<size_t>(i)].rect;
    if (s.scroll.set) r = TRect{r.Left + s.scroll.dx, r.Top + s.scroll.dy, r.Right + s.scroll.dx,
                                r.Bottom + s.scroll.dy};
    gathered.Add(r);
  }
  // A list that ran out of room uploads the whole screen instead.
  if (s.n.overflowed || s.p.overflowed || gathered.overflowed) {
    gathered.Clear();
    gathered.Add(screen);
  }
}

bool chlist_get(TRect& rect) {
  if (pending_full_frame) {
    rect = screen;
    pending_full_frame = false;
    ClearGathered();
    return true;
  }
  while (next_to_get < gathered.count) {
    ChangeEntry& e = gathered.entries[static_cast<size_t>(next_to_get++)];
    if (e.taken) continue;
    e.taken = true;
    rect = e.rect;
    return true;
  }
  ClearGathered();
  return false;
}

bool chlist_scroll_total(int32_t& dx, int32_t& dy) {
  const FrameSlot& s = slots[static_cast<size_t>(current)];
  dx = dy = 0;
  for (const ScrollRecord* r : {&s.scroll, &s.previous_scroll})
    if (r->set) {
      dx += r->dx;
      dy += r->dy;
    }
  return s.scroll.set || s.previous_scroll.set;
}

bool chlist_scroll_current(int32_t& dx, int32_t& dy) {
  const ScrollRecord& r = slots[static_cast<size_t>(current)].scroll;
  dx = r.set ? r.dx : 0;
  dy = r.set ? r.dy : 0;
  return r.set;
}

int32_t chlist_count() { return slots[static_cast<size_t>(current)].n.count; }

// --- Clip list ----------------------------------------------------------------------

void cliplist_reset(int32_t width, int32_t height) {
  viewport = TRect{0, 0, width, height};
  clip_count = 0;
}

void cliplist_sync_view() {
  viewport.Right = foundation::GameTables.MapView.width;
  viewport.Bottom = foundation::GameTables.MapView.height;
}

void cliplist_add(const TRect& rect) {
  if (!RectsIntersect(rect, viewport) || clip_count >= kClipListEntries) return;
  clips[static_cast<size_t>(clip_count++)] = ClipEntry{1, RectIntersection(rect, viewport), true};
}

void cliplist_flush(layer16* layer) {
  cliplist_sync_view();
  if (layer != nullptr) {
    for (int32_t i = 0; i < clip_count; ++i) {
      const ClipEntry& e = clips[static_cast<size_t>(i)];
      if (!e.used) continue;
      const TRect r = RectIntersection(e.rect, layer->Bounds());
      if (RectIsEmpty(r)) continue;
      set_new_cliper_r(layer, r);
      chlist_add(r);
    }
    kill_old_cliper(layer);
  }
  for (int32_t i = 0; i < clip_count; ++i) clips[static_cast<size_t>(i)].used = false;
  clip_count = 0;
}

int32_t cliplist_count() { return clip_count; }

// --- Change bounds ------------------------------------------------------------------

void add_change_bounds(const TRect& rect) {
  bounds = GraphicsState.change_bounds_changed ? RectUnion(bounds, rect) : rect;
  GraphicsState.change_bounds_changed = true;
}

void reset_change_bounds() {
  bounds = TRect{0, 0, foundation::GameTables.MapView.width - 1, foundation::GameTables.MapView.height - 1};
  GraphicsState.change_bounds_changed = false;
}

void clamp_change_bounds() {
  bounds.Left = std::max(bounds.Left, 0);
  bounds.Top = std::max(bounds.Top, 0);
  bounds.Right = std::min<int32_t>(bounds.Right, foundation::GameTables.MapView.width - 1);
  bounds.Bottom = std::min<int32_t>(bounds.Bottom, foundation::GameTables.MapView.height - 1);
}

const TRect& change_bounds() { return bounds; }

}  // namespace graphics
