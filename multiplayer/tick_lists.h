// The containers the lockstep tick stream is kept in.
//
// TStaticList keeps fixed-size items in slots that never move while items come
// and go (only growing moves them); the order array gives the items in insertion
// order, and a new item takes the lowest free slot. TTickList is the same list of
// tick items. TTickHist is a ring of tick items: adding to a full ring overwrites
// the oldest. Index errors are programming errors and throw with the list's name;
// nothing here locks, the owners (server, session) do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace multiplayer {

// One tick of the stream, or one command of it.
struct TTickItem {
  int32_t tick = 0;       // tick number (0: an own command not yet stamped)
  int32_t id = 0;         // command id (0: a tick without command)
  int32_t timestamp = 0;  // issuing time of the command
  uint8_t sent = 0;       // history only: the tick has been sent
  uint8_t text_length = 0;
  char text_bytes[255] = {};  // string[255]: the command text

  std::string_view text() const { return {text_bytes, text_length}; }
  // Stores the text, cut to 255 characters.
  void set_text(std::string_view value);
};

// A tick item made from its fields.
TTickItem MakeTickItem(int32_t tick, int32_t id, std::string_view text, int32_t timestamp);

// A list of fixed-size items copied into slots that never move; the order is kept apart.
class TStaticList {
 public:
  // Initial capacity 0 means 16.
  TStaticList(std::string name, int32_t item_size, int32_t initial_capacity = 0);

  void Add(const void* item);               // A copy at the end.
  void* Get(int32_t n);                     // The n-th item in order (out of range: an error).
  const void* Get(int32_t n) const;         // The n-th item in order.
  void Delete(int32_t n);                   // Frees the slot; the later ones move up.
  void Clear();                             // No items.
  int32_t count() const { return count_; }  // Items in the list.
  int32_t capacity() const { return capacity_; }
  const std::string& name() const { return name_; }  // For error messages.

 private:
  void Grow(int32_t capacity);
  [[noreturn]] void IndexError(int32_t n, const char* where) const;

  int32_t capacity_ = 0;
  std::vector<uint8_t> storage_;
  std::vector<int32_t> order_;
  std::vector<uint8_t> used_;
  int32_t count_ = 0;
  int32_t item_size_ = 0;
  std::string name_;
};

// A static list of tick items.
class TTickList : public TStaticList {
 public:
  TTickList(std::string name, int32_t initial_capacity = 0)
      : TStaticList(std::move(name), static_cast<int32_t>(sizeof(TTickItem)), initial_capacity) {}
  void Add(const TTickItem& item) { TStaticList::Add(&item); }                         // A copy at the end.
  TTickItem& Get(int32_t n) { return *static_cast<TTickItem*>(TStaticList::Get(n)); }  // The n-th item.
  // The n-th item.
  const TTickItem& Get(int32_t n) const { return *static_cast<const TTickItem*>(TStaticList::Get(n)); }
};

// A ring of the newest tick items: full, the next overwrites the oldest.
class TTickHist {
 public:
  TTickHist(int32_t capacity, std::string name);

  // Stores a tick item with the sent flag clear; true when the ring was full and
  // the oldest item was overwritten.
  bool Add(int32_t tick, int32_t id, std::string_view text, int32_t timestamp);
  // The n-th item counted from the oldest.
  TTickItem& Get(int32_t n);
  const TTickItem& Get(int32_t n) const;
  void Clear();                             // No items.
  int32_t count() const { return count_; }  // Items held.
  int32_t capacity() const { return capacity_; }

 private:
  int32_t Position(int32_t n) const;  // The slot of the n-th item from the oldest.

  int32_t start_ = 0;
  std::vector<TTickItem> items_;
  std::string name_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

}  // namespace multiplayer
