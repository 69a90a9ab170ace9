// Script values: what every variable, stack slot, argument and result of a
// mission script holds.
//
// A TDuzaVar is none, an integer, a real, an address (scope + variable number),
// a byte string or a list of values. Values behave as if every copy were deep:
// storing, pushing and assigning never let two places observe each other's
// changes. Underneath, strings and lists are shared by reference count and
// copied only when a holder that shares them changes them (copy on write), so a
// copy costs a counter increment however long the text or list. Nothing outside
// this file sees the sharing.
//
// Lists are held as arrays, so indexing is direct; their order and the
// operations below are those of a chain of elements read from the front.
//
// Scopes of an address: -4 a predefined game variable, -3 GLOBAL, -2 EXPORT,
// -1 MODULE, 0 and above a local slot at that nesting distance.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duza {

enum : uint8_t { kVarNone = 0, kVarInt = 1, kVarReal = 2, kVarAddress = 3, kVarString = 4, kVarList = 5 };

enum : int8_t { kScopeQm = -4, kScopeGlobal = -3, kScopeExport = -2, kScopeModule = -1 };
// The machine's scope of an address it resolved to an absolute parameter slot.
constexpr int8_t kDuzaScopeSlot = 100;

struct TDuzaVar;

// A shared byte string; length = bytes.size().
struct TDuzaString {
  int32_t refs = 1;
  std::string bytes;
};

// A shared list: the elements items[head..]. A for-in loop takes elements off the
// front by moving head, so walking a long list costs no moves.
struct TDuzaList {
  int32_t refs = 1;
  uint32_t head = 0;
  std::vector<TDuzaVar> items;
};

struct TDuzaVar {
  uint8_t tag = kVarNone;
  int8_t scope = 0;
  int32_t word = 0;  // integer, address number
  union {
    double real;
    TDuzaString* str;
    TDuzaList* list;
    uint64_t raw;
  };

  TDuzaVar() : raw(0) {}
  TDuzaVar(const TDuzaVar& o) : tag(o.tag), scope(o.scope), word(o.word), raw(o.raw) { Retain(); }
  TDuzaVar(TDuzaVar&& o) noexcept : tag(o.tag), scope(o.scope), word(o.word), raw(o.raw) { o.tag = kVarNone; }
  TDuzaVar& operator=(const TDuzaVar& o) {
    if (this != &o) {
      o.Retain();
      Release();
      tag = o.tag, scope = o.scope, word = o.word, raw = o.raw;
    }
    return *this;
  }
  TDuzaVar& operator=(TDuzaVar&& o) noexcept {
    if (this != &o) {
      Release();
      tag = o.tag, scope = o.scope, word = o.word, raw = o.raw;
      o.tag = kVarNone;
    }
    return *this;
  }
  ~TDuzaVar() { Release(); }

  static TDuzaVar Int(int32_t v) {
    TDuzaVar r;
    r.tag = kVarInt;
    r.word = v;
    return r;
  }
  static TDuzaVar Real(double v) {
    TDuzaVar r;
    r.tag = kVarReal;
    r.real = v;
    return r;
  }
  static TDuzaVar Address(int8_t scope, int32_t number) {
    TDuzaVar r;
    r.tag = kVarAddress;
    r.scope = scope;
    r.word = number;
    return r;
  }
  static TDuzaVar String(std::string_view bytes);
  static TDuzaVar StringMove(std::string&& bytes);
  static TDuzaVar EmptyList();

  // Becomes the integer (a string or list held is released first).
  void SetInt(int32_t value) {
    if (tag >= kVarString) Clear();
    tag = kVarInt;
    word = value;
  }
  // Releases the contents; the value becomes none.
  void Clear() {
    Release();
    tag = kVarNone, scope = 0, word = 0, raw = 0;
  }
  bool IsHeap() const { return tag >= kVarString; }
  int32_t Count() const;  // list element count (0 for a non-list)
  // The list's elements for changing: unshares the list first.
  std::vector<TDuzaVar>& MutableItems();
  // The elements of a list.
  std::span<const TDuzaVar> Items() const;
  // Takes the first element off a list.
  TDuzaVar PopFront();

 private:
  void Retain() const {
    if (tag == kVarString) ++str->refs;
    else if (tag == kVarList) ++list->refs;
  }
  void Release() {
    if (tag == kVarString) {
      if (--str->refs == 0) delete str;
    } else if (tag == kVarList) {
      if (--list->refs == 0) delete list;
    }
  }
};

// --- Setters (each releases the old contents first) ---
void set_var_int(TDuzaVar& v, int32_t value);
void set_var_bool(TDuzaVar& v, bool value);
void set_var_real(TDuzaVar& v, double value);
void set_var_str(TDuzaVar& v, std::string_view bytes);
void set_var_empty_list(TDuzaVar& v);
void finalize_var(TDuzaVar& v);
void copy_var(TDuzaVar& target, const TDuzaVar& source);

// --- Conversions ---
// A real rounds to the nearest integer, halves to even; one outside the 32-bit
// range wraps, one that is no number gives 0.
int32_t var_to_int(const TDuzaVar& v);
bool var_to_bool(const TDuzaVar& v);
double var_to_real(const TDuzaVar& v);
std::string var_to_text(const TDuzaVar& v);
void var_append_text(const TDuzaVar& v, std::string& out);
// A real rounded as var_to_int does.
int32_t RealToInt(double value);

// --- Lists ---
// Turns the value into a list in place (none: empty; a single value: one element).
void var_as_list(TDuzaVar& v);
void list_push_int(TDuzaVar& list, int32_t value);
void list_append_int(TDuzaVar& list, int32_t value);
void list_append_var(TDuzaVar& list, const TDuzaVar& value);
// target := source's elements, then target's; source is left as a list.
void var_list_concat(TDuzaVar& target, TDuzaVar& source);
// target := target's elements, then source's.
void var_list_append_list(TDuzaVar& target, TDuzaVar& source);

// --- Comparison and sets ---
bool var_types_comparable(uint8_t a, uint8_t b);
int var_compare(const TDuzaVar& a, const TDuzaVar& b);
bool var_equal(const TDuzaVar& a, const TDuzaVar& b);
bool var_in(const TDuzaVar& item, const TDuzaVar& container);
// target := the union, intersection or difference of source with target.
void var_union(TDuzaVar& source, TDuzaVar& target);
void var_isect(TDuzaVar& source, TDuzaVar& target);
void var_diff(TDuzaVar& source, TDuzaVar& target);

}  // namespace duza
