/*
 * Keeps tick items in two containers: a list that copies fixed-size items as raw bytes, and a
 * ring. The list turns a position into a slot through order_ and the slot into a byte offset in
 * storage_, so deleting rearranges indices only. The ring finds a slot by counting on from start_.
 * Both check positions against count_ and throw EQuelError with their name.
 */
#include "multiplayer/tick_lists.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"

namespace multiplayer {

namespace {
constexpr const char* kTickListsUnit = "PMultiDatStr";
}

void TTickItem::set_text(std::string_view value) {
  // The length must fit a uint8_t, so a text of 300 characters is cut to 255 before the cast,
  // which therefore can't wrap.
  text_length = static_cast<uint8_t>(std::min<size_t>(value.size(), sizeof text_bytes));
  // Clearing the whole buffer removes what a longer earlier text left behind.
  std::memset(text_bytes, 0, sizeof text_bytes);
  if (text_length > 0) std::memcpy(text_bytes, value.data(), text_length);
}

TTickItem MakeTickItem(int32_t tick, int32_t id, std::string_view text, int32_t timestamp) {
  TTickItem item;
  item.tick = tick;
  item.id = id;
  item.timestamp = timestamp;
  item.set_text(text);
  return item;
}

TStaticList::TStaticList(std::string name, int32_t item_size, int32_t initial_capacity)
    : item_size_(item_size), name_(std::move(name)) {
  Grow(initial_capacity > 0 ? initial_capacity : 16);
}

void TStaticList::Grow(int32_t capacity) {
  // Resizing may move storage_, so pointers from Get don't outlive an Add that grows the list;
  // slot numbers stay valid.
  storage_.resize(static_cast<size_t>(capacity) * static_cast<size_t>(item_size_));
  order_.resize(static_cast<size_t>(capacity));
  used_.resize(static_cast<size_t>(capacity), 0);
  capacity_ = capacity;
}

void TStaticList::IndexError(int32_t n, const char* where) const {
  throw foundation::EQuelError(name_ + ": Invalid index : " + std::to_string(n) + " in " + where);
}

void TStaticList::Add(const void* item) {
  if (count_ == capacity_) Grow(capacity_ * 2);
  // With slots 0, 1 and 2 in use, deleting position 1 frees slot 1; the next item is stored there,
  // yet order_ reads 0, 2, 1, so it still comes last.
  int32_t slot = 0;
  while (slot < capacity_ && used_[static_cast<size_t>(slot)] != 0) ++slot;
  QUEL_ASSERT(slot < capacity_, "", kTickListsUnit);
  used_[static_cast<size_t>(slot)] = 1;
  order_[static_cast<size_t>(count_)] = slot;
  std::memcpy(&storage_[static_cast<size_t>(slot) * static_cast<size_t>(item_size_)], item,
              static_cast<size_t>(item_size_));
  ++count_;
}

void* TStaticList::Get(int32_t n) {
  if (n < 0 || n >= count_) IndexError(n, "GET");
  return &storage_[static_cast<size_t>(order_[static_cast<size_t>(n)]) * static_cast<size_t>(item_size_)];
}

const void* TStaticList::Get(int32_t n) const { return const_cast<TStaticList*>(this)->Get(n); }

void TStaticList::Delete(int32_t n) {
  if (n < 0 || n >= count_) IndexError(n, "DELETE");
  const int32_t slot = order_[static_cast<size_t>(n)];
  QUEL_ASSERT(used_[static_cast<size_t>(slot)] != 0, "", kTickListsUnit);
  used_[static_cast<size_t>(slot)] = 0;
  // Only indices move; the bytes of the deleted item stay in its slot until a later Add reuses it.
  std::copy(order_.begin() + n + 1, order_.begin() + count_, order_.begin() + n);
  --count_;
}

void TStaticList::Clear() {
  count_ = 0;
  std::fill(used_.begin(), used_.end(), 0);
}

TTickHist::TTickHist(int32_t capacity, std::string name)
    : items_(static_cast<size_t>(std::max(capacity, 1))), name_(std::move(name)), capacity_(std::max(capacity, 1)) {}

int32_t TTickHist::Position(int32_t n) const {
  // One subtraction is enough while n is below capacity_: with capacity 4 and start_ 3, position 2
  // gives 5 and wraps to slot 1.
  int32_t at = start_ + n;
  if (at > capacity_ - 1) at -= capacity_;
  return at;
}

bool TTickHist::Add(int32_t tick, int32_t id, std::string_view text, int32_t timestamp) {
  // In a full ring position 0 is the oldest item, whose slot is reused; moving start_ on
  // afterwards makes that slot the newest position.
  items_[static_cast<size_t>(Position(count_ == capacity_ ? 0 : count_))] = MakeTickItem(tick, id, text, timestamp);
  if (count_ < capacity_) {
    ++count_;
    return false;
  }
  start_ = start_ == capacity_ - 1 ? 0 : start_ + 1;
  return true;
}

TTickItem& TTickHist::Get(int32_t n) {
  if (n < 0 || n >= count_) throw foundation::EQuelError(name_ + ": Invalid GetItem index.");
  return items_[static_cast<size_t>(Position(n))];
}

const TTickItem& TTickHist::Get(int32_t n) const { return const_cast<TTickHist*>(this)->Get(n); }

void TTickHist::Clear() {
  start_ = 0;
  count_ = 0;
}

}  // namespace multiplayer
