/*
 * Keeps each object's pictures for one frame, compares them with the last frame's and draws them
 * into the 16-bit layer. RegPicBegin swaps an owner's two TRegPic lists, RegisterPicture fills the
 * current one and RegPicFinish sets its changed flag; Draw must run before DrawOutline, which uses
 * its pixel counts. TRegBack separately handles things laid over a layer: Add collects items,
 * SaveBackground copies what lies beneath, DrawAll paints, RestoreBackground puts the copy back
 * and Reset empties the collection. Both kinds of item are reused through pools.
 */
#include "map/view/picture_registration.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/obj_log.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect.h"
#include "graphics/pictures/picture_sets.h"
#include "map/view/water.h"
#include "map/view/effect_options.h"
#include "map/view/layer_text.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"

namespace map {

namespace {

constexpr const char* kPictureRegistrationUnit = "U_rp";
// Capacity reserved when the pool is made; it is no upper limit, because Give goes on appending
// past it.
constexpr size_t kPoolReserve = 1000;
// In pixels. A diagonal line's box may reach 20 x 20 = 400; at 21 x 21 = 441 it is handed on and a
// new box begins.
constexpr int64_t kLineGatherArea = 400;

// The palette every item of a hidden object is drawn with: all black.
const uint16_t kBlackPalette[512] = {};

// Tracks live lists: the constructor adds a list and the destructor removes it, so a dump names
// those not yet deleted.
class TRplog : public foundation::TObjLog {
 public:
  TRplog() : TObjLog("TRegPic", sizeof(TRegPic)) {}
  void DumpObject(const void* object) override {
    foundation::WriteLog(9, name_ + ": " + static_cast<const TRegPic*>(object)->Name());
  }
};

class TBRplog : public foundation::TObjLog {
 public:
  TBRplog() : TObjLog("TBackReg", sizeof(TRegBackItem)) {}
  void DumpObject(const void*) override { foundation::WriteLog(9, name_ + ": unknow item"); }
};

// Made on first use, so a list constructed while other statics are being initialised still finds
// its log.
TRplog& RegPicLog() {
  static TRplog log;
  return log;
}

TBRplog& RegBackLog() {
  static TBRplog log;
  return log;
}

}  // namespace

TRect UnionRect(const TRect& a, const TRect& b) { return graphics::RectUnion(a, b); }

// --- TRegPicItem --------------------------------------------------------------------------------

bool TRegPicItem::compare(const TRegPicItem* other) const {
  QUEL_ASSERT(other != nullptr, "TRegPicItem.compare: other = nil", kPictureRegistrationUnit);
  // The palette is compared by address, so new colours written into the same array do not count as
  // a change. Type and bounds are left out because RegisterPicture derives them from the set,
  // frame and position.
  return set == other->set && frame == other->frame && palette == other->palette && x == other->x &&
         y == other->y && depth == other->depth;
}

// --- The item pool --------------------------------------------------------------------------

TRegPicItemStorage::TRegPicItemStorage() { pool_.reserve(kPoolReserve); }

// Frees the items lying in the pool at this moment; those held by a list belong to that list.
TRegPicItemStorage::~TRegPicItemStorage() {
  for (TRegPicItem* item : pool_) delete item;
}

// A reused item still has the values of its last use, so the caller must fill it in anew, as
// RegisterPicture does.
TRegPicItem* TRegPicItemStorage::Take() {
  if (pool_.empty()) return new TRegPicItem();
  TRegPicItem* item = pool_.back();
  pool_.pop_back();
  return item;
}

// Ownership passes to the pool. The caller must drop its pointer, since the next Take may hand the
// same item to another list.
void TRegPicItemStorage::Give(TRegPicItem* item) { pool_.push_back(item); }

TRegPicItemStorage& RegPicItemPool() {
  static TRegPicItemStorage pool;
  return pool;
}

// --- TRegPic --------------------------------------------------------------------------------------

TRegPic::TRegPic(const void*, std::string_view name) : name_(name.substr(0, 100)) {
  RegPicLog().Add(this);
}

TRegPic::~TRegPic() {
  // The list holds raw pointers, so without this the items would be lost to the pool.
  Clear();
  RegPicLog().Remove(this);
}

// Returns the items to the pool and resets the change, bounds and skip_a flags. The palette,
// occlusion, outline and blend modes stay as they are; RegPicBegin sets them afterwards.
void TRegPic::Clear() {
  for (TRegPicItem* item : items_) RegPicItemPool().Give(item);
  items_.clear();
  changed = 1;
  bounds_dirty = 1;
  skip_a = 0;
}

// Positions are map coordinates; Draw subtracts the view's origin later. A missing or unloaded set
// is ignored without an error, and so are 'S' sets while the shadows option is off.
void TRegPic::RegisterPicture(int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
                              const uint16_t* palette) {
  if (set == nullptr || !set->loaded) return;
  if (set->type == 'S' && MapViewData.EffectOptions[kEO_Shadows] == 0) return;
  // The item stores the frame in 16 bits. Checking before Take means the exception leaves no item
  // outside the pool.
  if (frame < 0 || frame > 65535) throw foundation::ERangeError();
  TRegPicItem* item = RegPicItemPool().Take();
  item->x = x;
  item->y = y;
  item->depth = depth;
  item->set = set;
  item->frame = static_cast<uint16_t>(frame);
  item->palette = palette;
  item->type = set->type;
  const graphics::TPic* pic = set->GetPic(frame);
  // A frame without a picture gives an empty rectangle: the item still counts when lists are
  // compared but adds nothing to the bounds.
  item->bounds = pic != nullptr ? pic->GetRect(x, y) : kEmptyRect;
  items_.push_back(item);
  // A registration after a bounds request must still reach the bounds.
  bounds_dirty = 1;
}

// Joins the bounds of the items that SkipItem lets through, so the rectangle covers what Draw
// would paint. The result is kept until bounds_dirty is set again.
void TRegPic::ComputeBounds() {
  TRect r = kEmptyRect;
  for (const TRegPicItem* item : items_) {
    if (SkipItem(*item) || IsEmptyRect(item->bounds)) continue;
    r = UnionRect(r, item->bounds);
  }
  bounds = r;
  bounds_dirty = 0;
  bounds_tick = session::SessionValues.current_tick;
}

void TRegPic::GetBounds(TRect& rect) {
  if (bounds_dirty != 0) ComputeBounds();
  if (IsEmptyRect(bounds)) {
    rect = previous_bounds;
  } else if (IsEmptyRect(previous_bounds)) {
    rect = bounds;
  } else {
    rect = UnionRect(bounds, previous_bounds);
  }
}

void TRegPic::TakePreviousBounds(TRegPic* list, TRegPic* other) {
  if (other->bounds_dirty != 0) other->ComputeBounds();
  list->previous_bounds = other->bounds;
}

// The lists match when their modes and their items, taken in order, are the same; the same
// pictures registered in another order count as a change.
bool TRegPic::compare(const TRegPic* other) const {
  QUEL_ASSERT(other != nullptr, "TRegPic.compare: other = nil", kPictureRegistrationUnit);
  if (items_.size() != other->items_.size() || palette_mode != other->palette_mode ||
      occlusion_test != other->occlusion_test || outline_mode != other->outline_mode)
    return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TRegPicItem* a = items_[i];
    const TRegPicItem* b = other->items_[i];
    // The flag is read from the list compare is called on, which in RegPicFinish is the current
    // one. Pairs of 'A' items may then differ freely, but their number and places in the list must
    // still agree.
    if (skip_a != 0 && a->type == 'A' && b->type == 'A') continue;
    if (!a->compare(b)) return false;
  }
  return true;
}

// Returns false when the item is not to be drawn in this palette mode. On true, a null palette is
// a valid answer and is passed on to the drawing call.
bool TRegPic::ChoosePalette(const TRegPicItem& item, const uint16_t*& palette) const {
  if (item.palette != nullptr) {
    switch (palette_mode) {
      case 0:
        palette = item.palette;
        return true;
      case 1:
        // Mode 1 uses the second block of 256 colours, so a registered palette must hold at least
        // 512 entries.
        palette = item.palette + 256;
        return true;
      case 2:
        palette = kBlackPalette;
        return true;
      default:
        QUEL_ASSERT(false, "TRegPic.Draw: unknown palette mode", kPictureRegistrationUnit);
    }
  }
  // Without a palette of its own an item cannot be blackened, so mode 2 leaves it out; mode 1
  // leaves out just the 'A' and 'S' items.
  if (palette_mode == 2) return false;
  if (palette_mode == 1 && (item.type == 'A' || item.type == 'S')) return false;
  palette = nullptr;
  return true;
}

void TRegPic::Draw(graphics::layer16* layer) {
  // Set on or off at the start of each Draw, so one list's blend does not carry over to the next.
  graphics::pic_set_show_hidden(blend != 0);
  visible_pixels = 0;
  hidden_pixels = 0;
  const int32_t vx = foundation::GameTables.MapView.x, vy = foundation::GameTables.MapView.y;
  for (const TRegPicItem* item : items_) {
    if (SkipItem(*item)) continue;
    const uint16_t* palette = nullptr;
    if (!ChoosePalette(*item, palette)) continue;
    const int32_t x = item->x - vx, y = item->y - vy;
    // Depth -1 marks an item drawn without a depth value; the other branches pass the item's depth
    // along.
    if (item->depth == -1) {
      item->set->draw_pic(item->frame, layer, x, y, palette);
    } else if (occlusion_test != 0 && item->type == 'Z') {
      // The counts are summed over the list's 'Z' items, so DrawOutline judges the object as a
      // whole and not picture by picture.
      int32_t visible = 0, hidden = 0;
      item->set->draw_picz_v(item->frame, layer, x, y, visible, hidden, item->depth, palette);
      visible_pixels += visible;
      hidden_pixels += hidden;
    } else {
      item->set->draw_picz(item->frame, layer, x, y, item->depth, palette);
    }
  }
}

void TRegPic::DrawOutline(graphics::layer16* layer, int32_t allowance) {
  const int32_t vx = foundation::GameTables.MapView.x, vy = foundation::GameTables.MapView.y;
  // Relies on the counts of the last Draw. With 10 visible pixels, 21 hidden ones are enough and
  // 20 are not; with both at zero the answer is false.
  const bool mostly_hidden = hidden_pixels > 2 * visible_pixels;
  for (const TRegPicItem* item : items_) {
    if (SkipItem(*item)) continue;
    const uint16_t* palette = nullptr;
    if (!ChoosePalette(*item, palette)) continue;
    if (item->type != 'Z' || item->depth <= 0) continue;
    const int32_t x = item->x - vx, y = item->y - vy;
    if (occlusion_test != 0 && mostly_hidden)
      item->set->draw_piczup(item->frame, layer, x, y, 2, item->depth, allowance, palette);
    // Independent of the test above, so a mostly hidden item with an outline mode is passed to
    // draw_piczup twice.
    if (outline_mode > 0)
      item->set->draw_piczup(item->frame, layer, x, y, outline_mode, item->depth, allowance, palette);
  }
}

// --- The frame protocol -----------------------------------------------------------------------------

TRegPic* RegPicBegin(TRegPic*& current, TRegPic*& previous, const void* owner, std::string_view name,
                     uint8_t palette_mode, uint8_t occlusion_test, int32_t outline_mode, uint8_t blend, uint8_t skip_a) {
  if (current == nullptr) current = new TRegPic(owner, name);
  if (previous == nullptr) previous = new TRegPic(owner, name);
  // Last frame's list becomes the previous one, and the older list is emptied and refilled. The
  // two objects are reused from frame to frame instead of being allocated again.
  std::swap(current, previous);
  TRegPic* list = current;
  // Must come before the modes are set, because Clear resets skip_a.
  list->Clear();
  list->palette_mode = palette_mode;
  list->occlusion_test = occlusion_test;
  list->outline_mode = outline_mode;
  list->blend = blend;
  list->skip_a = skip_a;
  return list;
}

// Call after the last registration of the frame. A pair not yet made is passed over.
void RegPicFinish(TRegPic* current, TRegPic* previous, bool always_redraw) {
  if (current == nullptr || previous == nullptr) return;
  if (current->compare(previous)) {
    current->changed = 0;
  } else {
    current->changed = 1;
    // The new list takes over the old one's bounds, so that GetBounds also covers the place the
    // object has left.
    TRegPic::TakePreviousBounds(current, previous);
  }
  if (always_redraw) current->changed = 1;
}

// Deletes both lists and nulls the owner's pointers, so a later RegPicBegin makes a fresh pair.
// Nothing is marked for repainting here.
void RegPicFree(TRegPic*& current, TRegPic*& previous) {
  delete current;
  delete previous;
  current = nullptr;
  previous = nullptr;
}

// --- TRegBackItem / TRegBack ---------------------------------------------------------------------------

TRegBackItem::TRegBackItem() { RegBackLog().Add(this); }
TRegBackItem::~TRegBackItem() { RegBackLog().Remove(this); }

// Pooled items are reused for other kinds, so leftovers such as an old text or palette must go.
void TRegBackItem::ResetFields() {
  x = y = depth = x2 = y2 = 0;
  frame = 0;
  set = nullptr;
  palette = nullptr;
  rect = kEmptyRect;
  colour = 0;
  number = 0;
  text.clear();
  kind = TRegBackKind::None;
}

TRegBack::TRegBack() {
  items_.reserve(kRegBackItems);
  Reset();
}

TRegBack::~TRegBack() {
  // Moves the collected items into the pool first, so the loop below deletes them along with the
  // idle ones.
  Reset();
  for (int32_t i = 0; i < pool_count_; ++i) delete pool_[static_cast<size_t>(i)];
  pool_count_ = 0;
  graphics::free_layer(backup_);
}

// The backup layer always takes the target's size, since rectangles are copied between the two at
// the same coordinates. A null layer keeps the backup but stops saving, restoring and drawing.
void TRegBack::SetLayer(graphics::layer16* layer) {
  target_ = layer;
  if (layer == nullptr) {
    target_rect_ = TRect{0, 0, 0, 0};
    return;
  }
  target_rect_ = TRect{0, 0, layer->width, layer->height};
  if (backup_ == nullptr) {
    backup_ = graphics::create_layer(layer->width, layer->height, "RegBack: backup layer");
  } else if (backup_->width != layer->width || backup_->height != layer->height) {
    graphics::free_layer(backup_);
    backup_ = graphics::create_layer(layer->width, layer->height, "RegBack: backup layer");
    // The new backup holds none of the saved background, so the rectangles and items collected for
    // the old one are dropped.
    Reset();
  }
}

TRegBackItem* TRegBack::NewItem() {
  TRegBackItem* item = nullptr;
  if (pool_count_ > 0) {
    item = pool_[static_cast<size_t>(--pool_count_)];
  } else {
    item = new TRegBackItem();
    ++created_;
  }
  item->ResetFields();
  return item;
}

// The pool holds at most kRegBackItems; an item beyond that is deleted.
void TRegBack::GiveBack(TRegBackItem* item) {
  if (pool_count_ >= kRegBackItems) {
    delete item;
    ++freed_;
    return;
  }
  pool_[static_cast<size_t>(pool_count_++)] = item;
}

// Notes an area to be saved, clipped to the layer. Returns false when it lies outside or the table
// is full; the item must then not be drawn, as nothing would restore the pixels under it.
bool TRegBack::AddBackupRect(const TRect& rect) {
  if (!graphics::RectsIntersect(rect, target_rect_)) return false;
  const TRect r = graphics::RectIntersection(rect, target_rect_);
  for (int32_t i = 0; i < rect_count_; ++i) {
    TRect& e = rects_[static_cast<size_t>(i)];
    const TRect u = UnionRect(e, r);
    // Merges when one joint rectangle copies no more pixels than two. Two 10 x 10 squares shifted
    // by 5 columns join (200 >= 150); with a gap of 10 columns they stay apart (200 < 300).
    if (graphics::RectArea(e) + graphics::RectArea(r) >= graphics::RectArea(u)) {
      e = u;
      backup_bounds_ = UnionRect(backup_bounds_, u);
      return true;
    }
  }
  if (rect_count_ >= kRegBackRects) return false;
  rects_[static_cast<size_t>(rect_count_++)] = r;
  backup_bounds_ = UnionRect(backup_bounds_, r);
  return true;
}

// Takes ownership: the item is either collected or given back to the pool, so the caller must not
// use it afterwards.
void TRegBack::Add(TRegBackItem* item) {
  if (item == nullptr) return;
  if (static_cast<int32_t>(items_.size()) >= kRegBackItems || !graphics::RectsIntersect(item->rect, target_rect_)) {
    GiveBack(item);
    return;
  }
  switch (item->kind) {
    case TRegBackKind::Line: {
      // A dry run that saves the line as small boxes along its path instead of one large bounding
      // rectangle. If any box is refused the line is not drawn; boxes already noted stay and cost
      // just some extra copying.
      const bool all = StepLine(nullptr, item->x, item->y, item->x2, item->y2, 0, 1, target_rect_, false,
                                [this](const TRect& r) { return AddBackupRect(r); });
      if (all) {
        items_.push_back(item);
      } else {
        GiveBack(item);
      }
      return;
    }
    case TRegBackKind::Unused:
    case TRegBackKind::None:
      GiveBack(item);
      QUEL_ASSERT(false, "TRegBack.Add: unknown item kind", kPictureRegistrationUnit);
      return;
    default:
      if (AddBackupRect(item->rect)) {
        items_.push_back(item);
      } else {
        GiveBack(item);
      }
      return;
  }
}

// Must run before DrawAll, otherwise the copy would contain the items themselves.
void TRegBack::SaveBackground() {
  if (target_ == nullptr || backup_ == nullptr) return;
  for (int32_t i = 0; i < rect_count_; ++i) {
    const TRect& r = rects_[static_cast<size_t>(i)];
    QUEL_ASSERT(graphics::RectInside(r, target_rect_), "TRegBack.SaveBackground: rectangle outside the layer",
                kPictureRegistrationUnit);
    graphics::paste_layer2layer_rect(r, target_, r, backup_);
    graphics::chlist_add(r);
  }
}

// Needs the rectangles from the matching save, so it must come before Reset.
void TRegBack::RestoreBackground(bool scrolled, int32_t dx, int32_t dy) {
  if (target_ == nullptr || backup_ == nullptr) return;
  for (int32_t i = 0; i < rect_count_; ++i) {
    const TRect& r = rects_[static_cast<size_t>(i)];
    QUEL_ASSERT(graphics::RectInside(r, target_rect_), "TRegBack.RestoreBackground: rectangle outside the layer",
                kPictureRegistrationUnit);
    graphics::paste_layer2layer_rect(r, backup_, r, target_);
    // The pixels return to their old coordinates; after a scroll only the rectangle reported to
    // the change list is shifted.
    graphics::chlist_add(scrolled ? TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy} : r);
  }
}

void TRegBack::Reset() {
  backup_bounds_ = kEmptyRect;
  rect_count_ = 0;
  for (TRegBackItem* item : items_) GiveBack(item);
  items_.clear();
}

// Draws in the order of Add, so later items cover earlier ones.
void TRegBack::DrawAll() {
  if (target_ == nullptr) return;
  for (const TRegBackItem* item : items_) DrawItem(*item);
}

// Item positions are layer coordinates and are used as they are, unlike those of TRegPic, which
// are map coordinates.
void TRegBack::DrawItem(const TRegBackItem& item) {
  switch (item.kind) {
    case TRegBackKind::Palette:
      if (item.set != nullptr) item.set->draw_pic(item.frame, target_, item.x, item.y, item.palette);
      return;
    case TRegBackKind::Plain:
      if (item.set != nullptr) item.set->draw_pic(item.frame, target_, item.x, item.y, nullptr);
      return;
    case TRegBackKind::Half:
      if (item.set != nullptr) {
        if (const graphics::TPic* pic = item.set->GetPic(item.frame)) pic->draw_pichalf(target_, item.x, item.y, item.palette);
      }
      return;
    case TRegBackKind::Depth:
      if (item.set != nullptr) item.set->draw_picz(item.frame, target_, item.x, item.y, item.depth, item.palette);
      return;
    case TRegBackKind::Pixel:
      graphics::put_pixel(target_, item.x, item.y, item.colour);
      return;
    case TRegBackKind::Line:
      StepLine(target_, item.x, item.y, item.x2, item.y2, item.colour, 1, target_rect_, true, nullptr);
      return;
    case TRegBackKind::WaterAnim:
      DrawWaveAnim(item.number, target_, 1);
      return;
    case TRegBackKind::Text: {
      TRect extent;
      TextExtent(0, 0, item.text, extent);
      // Centres the text on the point with the same halving as SetupText; the two must agree or
      // the text would leave its saved rectangle.
      DrawText(target_, item.x - graphics::RectWidth(extent) / 2, item.y - graphics::RectHeight(extent) / 2, true,
               item.colour, item.text);
      return;
    }
    default:
      QUEL_ASSERT(false, "TRegBack.DrawAll: unknown item kind", kPictureRegistrationUnit);
  }
}

namespace {

TRect PictureRect(const graphics::TPicSet* set, int32_t frame, int32_t x, int32_t y) {
  if (set == nullptr || frame < 0) return kEmptyRect;
  const graphics::TPic* pic = set->GetPic(frame);
  return pic != nullptr ? pic->GetRect(x, y) : kEmptyRect;
}

}  // namespace

// The returned item belongs to the caller until it is passed to Add. The plain, half and depth
// variants build on this one and change the kind, since the picture covers the same rectangle.
TRegBackItem* TRegBack::SetupPalette(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame,
                                     const uint16_t* palette) {
  TRegBackItem* item = NewItem();
  item->kind = TRegBackKind::Palette;
  item->x = x;
  item->y = y;
  item->set = set;
  item->frame = static_cast<uint16_t>(foundation::RangeChecked(frame, 0, 65535));
  item->palette = palette;
  item->rect = PictureRect(set, frame, x, y);
  return item;
}

TRegBackItem* TRegBack::SetupPlain(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame) {
  TRegBackItem* item = SetupPalette(x, y, set, frame, nullptr);
  item->kind = TRegBackKind::Plain;
  return item;
}

TRegBackItem* TRegBack::SetupHalf(int32_t x, int32_t y, const graphics::TPicSet* set, int32_t frame,
                                  const uint16_t* palette) {
  TRegBackItem* item = SetupPalette(x, y, set, frame, palette);
  item->kind = TRegBackKind::Half;
  return item;
}

TRegBackItem* TRegBack::SetupDepth(int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
                                   const uint16_t* palette) {
  TRegBackItem* item = SetupPalette(x, y, set, frame, palette);
  item->kind = TRegBackKind::Depth;
  item->depth = depth;
  return item;
}

TRegBackItem* TRegBack::SetupPixel(int32_t x, int32_t y, uint16_t colour) {
  TRegBackItem* item = NewItem();
  item->kind = TRegBackKind::Pixel;
  item->x = x;
  item->y = y;
  item->colour = colour;
  item->rect = TRect{x, y, x + 1, y + 1};
  return item;
}

TRegBackItem* TRegBack::SetupLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
  TRegBackItem* item = NewItem();
  item->kind = TRegBackKind::Line;
  item->x = x1;
  item->y = y1;
  item->x2 = x2;
  item->y2 = y2;
  item->colour = colour;
  // Both end points are drawn, while a rectangle's right and bottom edges are exclusive, hence the
  // + 1. A line from (5,3) to (2,9) gives 2,3,6,10.
  item->rect = TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  return item;
}

// The item has no position of its own; the caller's rectangle must cover what the animation
// paints, as it decides what is saved.
TRegBackItem* TRegBack::SetupWaterAnim(int32_t number, const TRect& rect) {
  TRegBackItem* item = NewItem();
  item->kind = TRegBackKind::WaterAnim;
  item->number = number;
  item->rect = rect;
  return item;
}

TRegBackItem* TRegBack::SetupText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text) {
  TRegBackItem* item = NewItem();
  item->kind = TRegBackKind::Text;
  item->x = x;
  item->y = y;
  item->colour = colour;
  item->text = std::u16string(text);
  TRect extent;
  TextExtent(0, 0, text, extent);
  const int32_t w = graphics::RectWidth(extent), h = graphics::RectHeight(extent);
  // Leaves a margin of 2 pixels on each side. A text 41 wide at x reaches from x - 22 to x + 23.
  item->rect = TRect{x - w / 2 - 2, y - h / 2 - 2, x - w / 2 + w + 2, y - h / 2 + h + 2};
  return item;
}

// --- Line stepping ----------------------------------------------------------------------------

bool StepLine(graphics::layer16* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour,
              int32_t width, const TRect& clip, bool draw_mode, const std::function<bool(const TRect&)>& callback) {
  // Walks the line in whole-number steps. In draw mode it sets pixels; otherwise it gathers the
  // points into boxes for the callback and returns false if any box was refused. Sharing one walk
  // keeps the saved boxes in step with the pixels drawn.
  bool result = true;
  TRect gathered = kEmptyRect;
  auto point = [&](int32_t x, int32_t y) {
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
    if (draw_mode) {
      if (layer != nullptr) graphics::put_pixel(layer, x, y, colour);
      return;
    }
    gathered = IsEmptyRect(gathered) ? TRect{x, y, x + 1, y + 1} : UnionRect(gathered, TRect{x, y, x + 1, y + 1});
    if (graphics::RectArea(gathered) > kLineGatherArea) {
      if (callback && callback(gathered)) {
        gathered = kEmptyRect;
      } else {
        result = false;
      }
    }
  };
  auto process = [&](int32_t x, int32_t y, bool first) {
    point(x, y);
    // A wide line adds the pixels to the left and above, making a 2 x 2 block at each point but
    // the first.
    if (width >= 2 && !first) {
      point(x - 1, y);
      point(x - 1, y - 1);
      point(x, y - 1);
    }
  };
  const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
  // Major coordinate a, minor b.
  int32_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
  int32_t a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  // Walks towards the larger major coordinate, so a line gives the same points whichever end is
  // named first.
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int32_t step = b2 - b1 < 0 ? -1 : 1;
  const int64_t major = a2 - a1, minor = std::abs(static_cast<int64_t>(b2) - b1);
  const int64_t straight = 2 * minor, diagonal = 2 * minor - 2 * major;
  // From (0,0) to (5,2) the error starts at -1, straight is 4 and diagonal -6, which gives (0,0),
  // (1,0), (2,1), (3,1), (4,2), (5,2).
  int64_t error = 2 * minor - major;
  int32_t a = a1, b = b1;
  process(steep ? b : a, steep ? a : b, true);
  while (a < a2) {
    ++a;
    if (error < 1) {
      error += straight;
    } else {
      b += step;
      error += diagonal;
    }
    process(steep ? b : a, steep ? a : b, false);
  }
  // Hands on the last box, which is usually below the size limit; without this a short line would
  // have no background saved.
  if (!draw_mode && !IsEmptyRect(gathered)) {
    if (!(callback && callback(gathered))) result = false;
  }
  return result;
}

// --- Module state -------------------------------------------------------------------------------

size_t LiveRegPicCount() { return RegPicLog().Objects().size(); }
// Includes items waiting in a pool, because an item stays in the log from its construction to its
// deletion.
size_t LiveRegBackItemCount() { return RegBackLog().Objects().size(); }

void DumpRegPicLogs() {
  RegPicLog().Dump();
  RegBackLog().Dump();
}

}  // namespace map
