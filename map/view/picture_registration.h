// Picture registration lists and the background backup of the map view.
//
// Nothing on the map view is drawn straight away. Each frame an object's drawer
// registers the sprites that make up the object in a TRegPic list; every object
// keeps two lists, this frame's and last frame's, and only when the two differ is
// the object's area marked for repainting (the union of the old and the new
// extents). The object layer then paints the lists of all objects in depth order
// into the dirty parts of the view.
//
// Effects are not registered: they are drawn straight into the finished layer
// after TRegBack has saved the background under them, and the saved background is
// put back at the start of the next frame. Backup rectangles are merged greedily
// (the first pair whose areas sum to at least their union's area), and a line
// gathers its points into rectangles of about 400 pixels.
//
// Items of both kinds come from pools, so a steady frame allocates nothing. A
// TRegPic's bounds are recomputed on the first GetBounds after a registration;
// registering marks them dirty and never touches the changed flag, which only the
// frame protocol (RegPicFinish) sets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"

namespace graphics {
struct layer16;
class TPicSet;
}  // namespace graphics

namespace map {

using foundation::TRect;

// The rectangle every union starts from; one equal to it counts as empty.
inline constexpr TRect kEmptyRect{100000000, 100000000, -100000000, -100000000};
inline bool IsEmptyRect(const TRect& r) { return r == kEmptyRect || r.Right <= r.Left || r.Bottom <= r.Top; }
TRect UnionRect(const TRect& a, const TRect& b);

// One registered sprite.
class TRegPicItem {
 public:
  int32_t x = 0;      // map pixels
  int32_t y = 0;
  int32_t depth = 0;  // -1: drawn without depth test
  uint16_t frame = 0;
  const graphics::TPicSet* set = nullptr;
  const uint16_t* palette = nullptr;
  TRect bounds = kEmptyRect;  // map pixels
  char type = 0;              // the set's type letter

  // Set, frame, palette, position and depth equal; a nil other asserts and differs.
  bool compare(const TRegPicItem* other) const;
};

// The pool of spare items shared by every list.
class TRegPicItemStorage {
 public:
  TRegPicItemStorage();
  ~TRegPicItemStorage();
  TRegPicItem* Take();
  void Give(TRegPicItem* item);
  // Items waiting in the pool.
  size_t Spare() const { return pool_.size(); }

 private:
  std::vector<TRegPicItem*> pool_;
};

// An object's sprites of one frame, with their bounds and the way they are drawn.
class TRegPic {
 public:
  TRegPic(const void* owner, std::string_view name);
  ~TRegPic();
  TRegPic(const TRegPic&) = delete;
  TRegPic& operator=(const TRegPic&) = delete;

  // Items back to the pool; changed and bounds-dirty set; skip-"A" cleared.
  void Clear();
  // Appends one sprite at map pixel (x, y). Nothing for a nil or unloaded set, or
  // a shadow set while shadows are off. A frame of 65536 or more is a range error.
  void RegisterPicture(int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
                       const uint16_t* palette);
  // The union of the bounds (recomputed when dirty) and the previous bounds.
  void GetBounds(TRect& rect);
  TRect Bounds() {
    TRect r;
    GetBounds(r);
    return r;
  }
  // list's previous bounds := other's bounds.
  static void TakePreviousBounds(TRegPic* list, TRegPic* other);
  // Whether both lists would draw the same.
  bool compare(const TRegPic* other) const;
  // Paints into a layer whose origin is the view origin.
  void Draw(graphics::layer16* layer);
  // Draws the Z sprites' hidden parts against the z-buffer, by the allowance.
  void DrawOutline(graphics::layer16* layer, int32_t allowance);
  // Sprites in the list.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const TRegPicItem* Item(int32_t i) const { return items_[static_cast<size_t>(i)]; }
  // The name it was made with.
  const std::string& Name() const { return name_; }

  int32_t bounds_tick = -1;
  uint8_t bounds_dirty = 0;
  TRect bounds = kEmptyRect;
  TRect previous_bounds = kEmptyRect;
  int32_t visible_pixels = 0;
  int32_t hidden_pixels = 0;
  uint8_t palette_mode = 0;  // 0 own, 1 fog twin, 2 black
  uint8_t occlusion_test = 0;
  int32_t outline_mode = 0;  // 0 none, 1..3 outline styles, 4 not drawn
  uint8_t changed = 0;
  uint8_t blend = 0;         // the blitters' show-hidden switch while drawing
  uint8_t skip_a = 0;        // "A" items left out of bounds, drawing and comparison

 private:
  void ComputeBounds();
  bool SkipItem(const TRegPicItem& item) const { return skip_a != 0 && item.type == 'A'; }
  // The palette of the item under the list's mode; false when the item is skipped.
  bool ChoosePalette(const TRegPicItem& item, const uint16_t*& palette) const;

  std::string name_;
  std::vector<TRegPicItem*> items_;
};

// The frame protocol the drawers follow over a thing's two lists: current (this
// frame's) and previous (last frame's). Game objects and environment elements keep
// theirs in their records (regpic1 current, regpic2 previous); flags, corpses and
// spots in a TRegPicPair.
struct TRegPicPair {
  TRegPic* current = nullptr;
  TRegPic* previous = nullptr;
};
// Creates the lists on first use, swaps them (the former previous list cleared
// becomes current) and sets the current list's options; returns the current list.
TRegPic* RegPicBegin(TRegPic*& current, TRegPic*& previous, const void* owner, std::string_view name,
                     uint8_t palette_mode, uint8_t occlusion_test, int32_t outline_mode, uint8_t blend, uint8_t skip_a);
// Compares current with previous: equal gives changed 0, different gives changed 1
// and the previous bounds; always_redraw forces changed 1.
void RegPicFinish(TRegPic* current, TRegPic* previous, bool always_redraw);
// Frees both lists (nothing for nil ones) and sets them nil.
void RegPicFree(TRegPic*& current, TRegPic*& previous);

inline TRegPic* RegPicBegin(TRegPicPair& pair, const void* owner, std::string_view name, uint8_t palette_mode,
                            uint8_t occlusion_test, int32_t outline_mode, uint8_t blend, uint8_t skip_a) {
  return RegPicBegin(pair.current, pair.previous, owner, name, palette_mode, occlusion_test, outline_mode, blend,
                     skip_a);
}
inline void RegPicFinish(TRegPicPair& pair, bool always_redraw) {
  RegPicFinish(pair.current, pair.previous, always_redraw);
}
inline void RegPicFree(TRegPicPair& pair) { RegPicFree(pair.current, pair.previous); }

// --- Background backup ----------------------------------------------------------------------

inline constexpr int32_t kRegBackItems = 2000;
inline constexpr int32_t kRegBackRects = 2000;

enum class TRegBackKind : uint8_t {
  Palette = 0,     // picture with palette
  Plain = 1,       // picture in its own colours
  Half = 2,        // half-transparent picture with palette
  Depth = 3,       // depth-tested picture with palette
  Pixel = 4,       // one pixel
  Unused = 5,
  Line = 6,        // line from (x, y) to (x2, y2)
  WaterAnim = 7,   // water wave animation number
  Text = 8,        // text centred at (x, y)
  None = 9,        // never set up
};

// One item of the animation layer: a picture, a line, a water row or a text.
class TRegBackItem {
 public:
  TRegBackItem();
  ~TRegBackItem();
  TRegBackItem(const TRegBackItem&) = delete;
  TRegBackItem& operator=(const TRegBackItem&) = delete;
  // Every field back to its start value (kind None).
  void ResetFields();
  int32_t x = 0, y = 0;  // layer pixels
  int32_t depth = 0;
  int32_t x2 = 0, y2 = 0;
  uint16_t frame = 0;
  const graphics::TPicSet* set = nullptr;
  const uint16_t* palette = nullptr;
  TRect rect = kEmptyRect;  // layer pixels
  uint16_t colour = 0;
  int32_t number = 0;
  std::u16string text;
  TRegBackKind kind = TRegBackKind::None;
};

// The animation layer's items of a frame, drawn over the object layer with the background
// under them kept to put back.
class TRegBack {
 public:
  TRegBack();
  ~TRegBack();
  TRegBack(const TRegBack&) = delete;
  TRegBack& operator=(const TRegBack&) = delete;

  // The layer the items are drawn into.
  void SetLayer(graphics::layer16* layer);
  // The layer drawn into.
  graphics::layer16* Layer() const { return target_; }
  // A free item from the pool.
  TRegBackItem* NewItem();
  // Lists the item for this frame, or gives it back to the pool when refused.
  void Add(TRegBackItem* item);
  // Saves what lies under this frame's items.
  void SaveBackground();
  // Draws this frame's items.
  void DrawAll();
  // Puts last frame's backgrounds back, reporting them (moved by the scroll step
  // when the view scrolled by copy) to the change list.
  void RestoreBackground(bool scrolled, int32_t dx, int32_t dy);
  // Starts a frame with no items.
  void Reset();

  // Item set-ups (positions in layer pixels); each returns the item ready to Add.
  TRegBackItem* SetupPalette(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame,
                             const uint16_t* palette);
  TRegBackItem* SetupPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame);
  TRegBackItem* SetupHalf(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame,
                          const uint16_t* palette);
  TRegBackItem* SetupDepth(int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
                           const uint16_t* palette);
  TRegBackItem* SetupPixel(int32_t x, int32_t y, uint16_t colour);
  TRegBackItem* SetupLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
  TRegBackItem* SetupWaterAnim(int32_t number, const TRect& rect);
  TRegBackItem* SetupText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text);

  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  // This frame's item i (0..ItemCount() - 1), in the order they were added.
  const TRegBackItem& Item(int32_t i) const { return *items_[static_cast<size_t>(i)]; }
  int32_t RectCount() const { return rect_count_; }
  const TRect& BackupRect(int32_t i) const { return rects_[static_cast<size_t>(i)]; }
  const TRect& BackupBounds() const { return backup_bounds_; }
  int64_t ItemsCreated() const { return created_; }
  int64_t ItemsFreed() const { return freed_; }

 private:
  bool AddBackupRect(const TRect& rect);
  void GiveBack(TRegBackItem* item);
  void DrawItem(const TRegBackItem& item);

  graphics::layer16* target_ = nullptr;
  graphics::layer16* backup_ = nullptr;
  TRect backup_bounds_ = kEmptyRect;
  TRect target_rect_{0, 0, 0, 0};
  std::vector<TRegBackItem*> items_;
  std::array<TRegBackItem*, kRegBackItems> pool_{};
  int32_t pool_count_ = 0;
  std::array<TRect, kRegBackRects> rects_{};
  int32_t rect_count_ = 0;
  int64_t created_ = 0;
  int64_t freed_ = 0;
};

// --- Line stepping ----------------------------------------------------------------------------

// A Bresenham walk from (x1, y1) to (x2, y2), both ends included. Draw mode sets
// each point inside clip in the colour; accumulate mode gathers the points into
// rectangles of just over 400 pixels and hands each to the callback (which may
// refuse it: the result is then false). With width 2 or more each point after the
// first is four points: (x, y), (x - 1, y), (x - 1, y - 1), (x, y - 1).
bool StepLine(graphics::layer16* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
              int32_t width, const TRect& clip, bool draw_mode, const std::function<bool(const TRect&)>& callback);

// --- Module state -------------------------------------------------------------------------------

// Live lists and backup items (the memory report's "TRegPic" and "TBackReg").
size_t LiveRegPicCount();
size_t LiveRegBackItemCount();
// Writes both registers to log channel 9.
void DumpRegPicLogs();
TRegPicItemStorage& RegPicItemPool();

}  // namespace map
