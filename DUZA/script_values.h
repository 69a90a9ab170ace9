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
//
// Limits. A value holds at most:
//   - kDuzaMaxTextBytes (16 MiB) bytes of text: the length of a string, and the
//     bytes of all strings a list holds;
//   - kDuzaMaxListElements (one million) list elements;
//   - kDuzaMaxListDepth (1000) levels of lists inside lists.
// A list's elements and texts count those of the lists it holds, in full and
// once for every place that holds them: shared lists cost nothing to copy, but
// the state file and the text of a list write them out in full, so sharing may
// not hide their size. Missions hold lists of a few hundred units and texts of
// a few lines, nested three or four deep; the limits are far beyond that and
// keep every value small enough to compare, convert and save at once. Every
// operation that makes a value larger (the list and text operators, the set
// operations, list building, text conversion, the built-ins, the state file's
// loader) checks the limits before it commits its result and throws
// EDuzaLimitError; the machine turns that into a run-time error that ends the
// thread, and the loader into a load error.
//
// Beyond the limits of each value, all the values of a mission together take
// at most kDuzaMaxValueBytes (256 MiB) of memory: their element arrays, their
// list and string records and their texts, as allocated (a shared list or
// text once). A script within every single limit can still keep values alive
// across ticks until the memory ends; the operations that check a value's
// limits check the total too and throw EDuzaLimitError, which ends the thread
// that made the value, as any limit does. Should the system run out of memory
// for a value's array or text before that, the allocation becomes the same
// error instead of ending the process.
//
// No operation walks a value by native recursion: releasing, comparing,
// searching, converting to text and counting keep their place in lists on a
// stack of their own, so the depth of a value costs memory, never native stack.
//
// Work. Operations that copy or scan lists and texts count what they touch:
// one unit per list element copied or visited and one per
// kDuzaTextBytesPerWorkUnit bytes of text; the set operations, which sort,
// count their operands' weight times the bits of their length (n log n). The
// machine charges the units to the running thread's instruction budget
// (script_threads.h), so a loop over long lists meets the budget as soon as a
// loop of as many instructions does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DUZA/list_item_blocks.h"

#include "foundation/errors.h"

namespace duza {

// The limits of a value (see the banner).
constexpr int64_t kDuzaMaxTextBytes = 16 * 1024 * 1024;
constexpr int64_t kDuzaMaxListElements = 1'000'000;
constexpr int32_t kDuzaMaxListDepth = 1000;
constexpr int64_t kDuzaMaxValueBytes = int64_t{256} * 1024 * 1024;
// Bytes of text copied or scanned per unit of work.
constexpr int64_t kDuzaTextBytesPerWorkUnit = 16;

// A value beyond a limit; the text says which ("string longer than 16777216 bytes").
class EDuzaLimitError : public foundation::EQuelError {
 public:
  using foundation::EQuelError::EQuelError;
};

// What a value holds, the lists it holds counted in full (see the banner).
struct TDuzaValueSize {
  int64_t elements = 0;  // list elements
  int64_t bytes = 0;     // bytes of text
  int32_t depth = 0;     // 0 for no list, 1 for a list that holds no list
};

enum : uint8_t { kVarNone = 0, kVarInt = 1, kVarReal = 2, kVarAddress = 3, kVarString = 4, kVarList = 5 };

enum : int8_t { kScopeQm = -4, kScopeGlobal = -3, kScopeExport = -2, kScopeModule = -1 };
// The machine's scope of an address it resolved to an absolute parameter slot.
constexpr int8_t kDuzaScopeSlot = 100;

struct TDuzaVar;

// A list's element array (its memory: DUZA/list_item_blocks.h).
using TDuzaItems = std::vector<TDuzaVar, TDuzaItemAllocator<TDuzaVar>>;

// A shared byte string; length = bytes.size().
struct TDuzaString {
  int32_t refs = 1;
  std::string bytes;
  int64_t counted = 0;  // the bytes counted for it in the total (DuzaStringChanged)
};
// Counts a string's text again after it changed in place.
void DuzaStringChanged(TDuzaString* string);

// A shared list: the elements items[head..]. A for-in loop takes elements off the
// front by moving head, so walking a long list costs no moves. The list keeps
// its size while sized; a change through MutableItems or PopFront clears it, and
// the next question recounts it from the elements.
struct TDuzaList {
  int32_t refs = 1;
  uint32_t head = 0;
  bool sized = true;
  TDuzaValueSize size{0, 0, 1};
  TDuzaItems items;
};

// A script value: none, an integer, a real, an address, a string or a list (shared, counted).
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
  [[gnu::always_inline]] void SetInt(int32_t value) {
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
  // The list's elements for changing: unshares the list first and leaves its
  // size to be recounted. Change a nested list only through its holder's
  // MutableItems, right after it; changes are not checked against the limits
  // (DuzaCheckLimits checks the result).
  TDuzaItems& MutableItems();
  // The elements of a list.
  std::span<const TDuzaVar> Items() const;
  // Takes the first element off a list.
  TDuzaVar PopFront();

 private:
  void Retain() const {
    if (tag == kVarString) ++str->refs;
    else if (tag == kVarList) ++list->refs;
  }
  void Release() {  // One holder fewer of a string or list, freed at none.
    if (tag == kVarString) {
      if (--str->refs == 0) FreeString(str);
    } else if (tag == kVarList) {
      if (--list->refs == 0) FreeList(list);
    }
  }
  // Frees a list no holder holds any more, and every list only it held, without
  // native recursion.
  static void FreeList(TDuzaList* list);
  static void FreeString(TDuzaString* string);
};

// --- Setters (each releases the old contents first) ---
void set_var_int(TDuzaVar& v, int32_t value);             // v := an integer.
void set_var_bool(TDuzaVar& v, bool value);               // v := 1 or 0.
void set_var_real(TDuzaVar& v, double value);             // v := a real.
void set_var_str(TDuzaVar& v, std::string_view bytes);    // v := a string of the bytes.
void set_var_empty_list(TDuzaVar& v);                     // v := an empty list.
void finalize_var(TDuzaVar& v);                           // v := none.
void copy_var(TDuzaVar& target, const TDuzaVar& source);  // target := source (shared).

// --- Limits and work ---
// The size of a list whose size was not kept, recounted and kept from now on.
const TDuzaValueSize& DuzaRecountList(TDuzaList* list);
// What the value holds (a list's size is kept with it, or recounted).
inline TDuzaValueSize var_size(const TDuzaVar& v) {
  if (v.tag == kVarList) return v.list->sized ? v.list->size : DuzaRecountList(v.list);
  if (v.tag == kVarString) return {0, static_cast<int64_t>(v.str->bytes.size()), 0};
  return {};
}
// The first limit the size exceeds, as the error's text; empty within them.
std::string DuzaLimitExceeded(const TDuzaValueSize& size);
[[noreturn]] void DuzaThrowLimitExceeded(const TDuzaValueSize& size);
// Throws EDuzaLimitError with that text when the size exceeds a limit.
// The total of all values is checked with it.
inline void DuzaCheckSize(const TDuzaValueSize& size) {
  if (size.depth > kDuzaMaxListDepth || size.elements > kDuzaMaxListElements || size.bytes > kDuzaMaxTextBytes ||
      DuzaValueBytes() > kDuzaMaxValueBytes)
    DuzaThrowLimitExceeded(size);
}
// The error's text when the system has no memory left for a value.
std::string DuzaOutOfMemoryText();
// The same for the size of a value (after changes through MutableItems).
void DuzaCheckLimits(const TDuzaVar& v);
// Throws EDuzaLimitError when var_list_concat of the two would exceed a limit.
void DuzaCheckListConcat(const TDuzaVar& target, const TDuzaVar& source);
// The units of work counted since the last take (see the banner), cleared.
int64_t DuzaTakeValueWork();
// Adds units back: a nested run of the machine keeps its caller's count.
void DuzaPutValueWork(int64_t units);

// --- Conversions ---
// A real rounds to the nearest integer, halves to even; one outside the 32-bit
// range wraps, one that is no number gives 0.
int32_t var_to_int(const TDuzaVar& v);
bool var_to_bool(const TDuzaVar& v);    // False for 0, 0.0, an empty string or list, none.
double var_to_real(const TDuzaVar& v);  // The real, or the integer value as a real.
// The text of a value; throws EDuzaLimitError when it (or out) grows beyond
// kDuzaMaxTextBytes.
std::string var_to_text(const TDuzaVar& v);
void var_append_text(const TDuzaVar& v, std::string& out);
// A real rounded as var_to_int does.
int32_t RealToInt(double value);

// --- Lists ---
// Turns the value into a list in place (none: empty; a single value: one element).
void var_as_list(TDuzaVar& v);
// Elements in front or behind; each checks the limits first.
void list_push_int(TDuzaVar& list, int32_t value);            // An integer in front.
void list_push_var(TDuzaVar& list, TDuzaVar&& value);         // A value in front.
void list_append_int(TDuzaVar& list, int32_t value);          // An integer behind.
void list_append_var(TDuzaVar& list, const TDuzaVar& value);  // A value behind.
// target := source's elements, then target's; source is left as a list.
void var_list_concat(TDuzaVar& target, TDuzaVar& source);
// target := target's elements, then source's.
void var_list_append_list(TDuzaVar& target, TDuzaVar& source);
// "list ^ [element]" in place, for a list that has no other holder: the
// element goes behind the list's own elements, with the same size, limits and
// work as building [element] and joining it to the list. False, and nothing
// changed, when the list is no list, is shared, or either step would exceed a
// limit (the caller then takes the steps one by one, which report it).
bool var_list_append_sole(TDuzaVar& list, TDuzaVar&& element);

// --- Comparison and sets ---
bool var_types_comparable(uint8_t a, uint8_t b);        // Equal tags, or an integer and a real.
int var_compare(const TDuzaVar& a, const TDuzaVar& b);  // -1, 0 or 1: a against b, lists element by element.
// Equal tags and fields, lists element by element; a NaN equals nothing, so a
// list that holds one equals no list, a copy of itself included.
bool var_equal(const TDuzaVar& a, const TDuzaVar& b);
// The item is an element of the list, or equal to a container that is no list.
bool var_in(const TDuzaVar& item, const TDuzaVar& container);
// target := the union, intersection or difference of source with target, in
// n log n (sorted); the result is that of the definition: each element kept the
// first time it occurs, membership by var_equal.
void var_union(TDuzaVar& source, TDuzaVar& target);  // Union into target.
void var_isect(TDuzaVar& source, TDuzaVar& target);  // Intersection into target.
void var_diff(TDuzaVar& source, TDuzaVar& target);   // Difference into target.

}  // namespace duza
