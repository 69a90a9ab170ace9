#include "DUZA/script_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "DUZA/script_threads.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"

namespace duza {

namespace {

// Units of work counted since the machine last took them (see the banner), in the
// machine's owner record.
int64_t& valueWork = DuzaMachine.valueWork;

void AddWork(int64_t units) { valueWork += units; }
int64_t TextUnits(size_t bytes) { return static_cast<int64_t>(bytes) / kDuzaTextBytesPerWorkUnit; }

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// A stack whose first entries live in place, so the usual shallow walk of a
// value allocates nothing.
template <typename T, size_t N = 16>
class WalkStack {
 public:
  bool empty() const { return size_ == 0; }
  T& back() { return size_ <= N ? fixed_[size_ - 1] : more_[size_ - N - 1]; }
  void push(const T& v) {
    if (size_ < N) fixed_[size_] = v;
    else more_.push_back(v);
    ++size_;
  }
  void pop() {
    if (size_ > N) more_.pop_back();
    --size_;
  }

 private:
  T fixed_[N]{};
  std::vector<T> more_;
  size_t size_ = 0;
};

// Sizes add up to this at most, far beyond every limit (a value built outside
// the checks, by shared lists inside shared lists, may claim more).
constexpr int64_t kSizeCap = int64_t{1} << 60;
[[gnu::always_inline]] inline int64_t Sum(int64_t a, int64_t b) { return std::min(a + b, kSizeCap); }

// The size of a list with one more element of the given size.
[[gnu::always_inline]] inline TDuzaValueSize WithElement(TDuzaValueSize list, const TDuzaValueSize& element) {
  list.elements = Sum(list.elements, Sum(1, element.elements));
  list.bytes = Sum(list.bytes, element.bytes);
  list.depth = std::max(list.depth, element.depth + 1);
  return list;
}

// The size of a list of the elements of two lists.
[[gnu::always_inline]] inline TDuzaValueSize Joined(const TDuzaValueSize& a, const TDuzaValueSize& b) {
  return {Sum(a.elements, b.elements), Sum(a.bytes, b.bytes), std::max(a.depth, b.depth)};
}

constexpr TDuzaValueSize kEmptyListSize{0, 0, 1};

}  // namespace

// Recounts an unsized list and the unsized lists it holds, innermost first.
// It counts no work: whether a size is kept or recounted depends on the
// history of the storage (a loaded game recounts none), not on the script.
const TDuzaValueSize& DuzaRecountList(TDuzaList* root) {
  if (root->sized) return root->size;
  struct Frame {
    TDuzaList* list;
    size_t next;
    TDuzaValueSize sum;
  };
  std::vector<Frame> stack{{root, root->head, kEmptyListSize}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.list->items.size()) {
      const TDuzaVar& e = f.list->items[f.next++];
      if (e.tag == kVarList && !e.list->sized) stack.push_back({e.list, e.list->head, kEmptyListSize});
      else f.sum = WithElement(f.sum, var_size(e));  // no list, or one that keeps its size
      continue;
    }
    TDuzaList* done = f.list;
    done->size = f.sum;
    done->sized = true;
    stack.pop_back();
    if (!stack.empty()) stack.back().sum = WithElement(stack.back().sum, done->size);
  }
  return root->size;
}

namespace {

// The size the value has once var_as_list made it a list.
TDuzaValueSize SizeAsList(const TDuzaVar& v) {
  if (v.tag == kVarList) return var_size(v);
  if (v.tag == kVarNone) return kEmptyListSize;
  return WithElement(kEmptyListSize, var_size(v));
}

// Marks the list's size as that given, after a change that counted it.
void SetSize(TDuzaVar& list, const TDuzaValueSize& size) {
  list.list->size = size;
  list.list->sized = true;
}

}  // namespace

namespace {

// The bytes a string takes in the total: its record and its text's room.
int64_t StringBytes(const TDuzaString& s) {
  return static_cast<int64_t>(sizeof(TDuzaString) + (s.bytes.capacity() > 15 ? s.bytes.capacity() + 1 : 0));
}

// A new string record of the text, counted; no memory is EDuzaLimitError.
TDuzaString* NewString(std::string&& bytes) {
  TDuzaString* s;
  try {
    s = new TDuzaString{1, std::move(bytes)};
  } catch (const std::bad_alloc&) {
    throw EDuzaLimitError(DuzaOutOfMemoryText());
  }
  s->counted = StringBytes(*s);
  DuzaCountValueBytes(s->counted);
  return s;
}

// A new empty list record, counted.
TDuzaList* NewList() {
  TDuzaList* l;
  try {
    l = new TDuzaList;
  } catch (const std::bad_alloc&) {
    throw EDuzaLimitError(DuzaOutOfMemoryText());
  }
  DuzaCountValueBytes(static_cast<int64_t>(sizeof(TDuzaList)));
  return l;
}

// Frees a list record (its array is counted by its allocator).
void DeleteList(TDuzaList* l) {
  delete l;
  DuzaCountValueBytes(-static_cast<int64_t>(sizeof(TDuzaList)));
}

}  // namespace

std::string DuzaOutOfMemoryText() { return "no memory left for the scripts' values"; }

void DuzaStringChanged(TDuzaString* string) {
  const int64_t now = StringBytes(*string);
  DuzaCountValueBytes(now - string->counted);
  string->counted = now;
}

void TDuzaVar::FreeString(TDuzaString* string) {
  DuzaCountValueBytes(-string->counted);
  delete string;
}

TDuzaVar TDuzaVar::String(std::string_view bytes) {
  std::string text;
  try {
    text.assign(bytes);
  } catch (const std::bad_alloc&) {
    throw EDuzaLimitError(DuzaOutOfMemoryText());
  }
  TDuzaVar r;
  r.str = NewString(std::move(text));
  r.tag = kVarString;
  return r;
}

TDuzaVar TDuzaVar::StringMove(std::string&& bytes) {
  TDuzaVar r;
  r.str = NewString(std::move(bytes));
  r.tag = kVarString;
  return r;
}

TDuzaVar TDuzaVar::EmptyList() {
  TDuzaVar r;
  r.list = NewList();
  r.tag = kVarList;
  return r;
}

int32_t TDuzaVar::Count() const {
  return tag == kVarList ? static_cast<int32_t>(list->items.size() - list->head) : 0;
}

std::span<const TDuzaVar> TDuzaVar::Items() const {
  return {list->items.data() + list->head, list->items.size() - list->head};
}

TDuzaItems& TDuzaVar::MutableItems() {
  if (list->refs > 1) {
    auto items = Items();
    TDuzaList* copy = NewList();
    try {
      copy->items.assign(items.begin(), items.end());
    } catch (...) {
      DeleteList(copy);
      throw;
    }
    AddWork(static_cast<int64_t>(items.size()));
    --list->refs;
    list = copy;
  } else if (list->head != 0) {
    list->items.erase(list->items.begin(), list->items.begin() + list->head);
    AddWork(static_cast<int64_t>(list->items.size()));
    list->head = 0;
  }
  list->sized = false;
  return list->items;
}

TDuzaVar TDuzaVar::PopFront() {
  if (list->refs > 1) MutableItems();
  TDuzaVar first = std::move(list->items[list->head]);
  list->sized = false;
  if (++list->head == list->items.size()) {
    list->items.clear();
    list->head = 0;
    list->size = kEmptyListSize;
    list->sized = true;
  }
  return first;
}

void TDuzaVar::FreeList(TDuzaList* dead) {
  auto lastHolder = [](const TDuzaVar& e) { return e.tag == kVarList && e.list->refs == 1; };
  // Usually no element is a list held only here: the array's release frees it all.
  if (std::none_of(dead->items.begin() + dead->head, dead->items.end(), lastHolder)) {
    DeleteList(dead);
    return;
  }
  // Otherwise the elements of such lists join the pending elements instead of
  // being released inside their list's release.
  TDuzaItems pending = std::move(dead->items);
  DeleteList(dead);
  while (!pending.empty()) {
    TDuzaVar e = std::move(pending.back());
    pending.pop_back();
    if (!lastHolder(e)) continue;  // a scalar, a string or a shared list: released here
    TDuzaList* l = e.list;
    e.tag = kVarNone;
    if (pending.empty()) {
      pending = std::move(l->items);
    } else {
      for (auto it = l->items.begin() + l->head; it != l->items.end(); ++it) pending.push_back(std::move(*it));
    }
    DeleteList(l);
  }
}

void set_var_int(TDuzaVar& v, int32_t value) { v = TDuzaVar::Int(value); }
void set_var_bool(TDuzaVar& v, bool value) { v = TDuzaVar::Int(value ? 1 : 0); }
void set_var_real(TDuzaVar& v, double value) { v = TDuzaVar::Real(value); }
void set_var_str(TDuzaVar& v, std::string_view bytes) { v = TDuzaVar::String(bytes); }
void set_var_empty_list(TDuzaVar& v) { v = TDuzaVar::EmptyList(); }
void finalize_var(TDuzaVar& v) { v.Clear(); }
void copy_var(TDuzaVar& target, const TDuzaVar& source) { target = source; }

std::string DuzaLimitExceeded(const TDuzaValueSize& size) {
  if (size.depth > kDuzaMaxListDepth)
    return "lists nested deeper than " + foundation::IntToStr(kDuzaMaxListDepth) + " levels";
  if (size.elements > kDuzaMaxListElements)
    return "list of more than " + foundation::IntToStr(kDuzaMaxListElements) + " elements";
  if (size.bytes > kDuzaMaxTextBytes) {
    const std::string bytes = foundation::IntToStr(kDuzaMaxTextBytes);
    return size.depth == 0 ? "string longer than " + bytes + " bytes" : "list holding more than " + bytes + " bytes of text";
  }
  if (DuzaValueBytes() > kDuzaMaxValueBytes)
    return "the mission's script values take more than " + foundation::IntToStr(kDuzaMaxValueBytes / (1024 * 1024)) +
           " MiB of memory";
  return std::string();
}

void DuzaThrowLimitExceeded(const TDuzaValueSize& size) { throw EDuzaLimitError(DuzaLimitExceeded(size)); }

void DuzaCheckLimits(const TDuzaVar& v) { DuzaCheckSize(var_size(v)); }

void DuzaCheckListConcat(const TDuzaVar& target, const TDuzaVar& source) {
  DuzaCheckSize(Joined(SizeAsList(source), SizeAsList(target)));
}

int64_t DuzaTakeValueWork() { return std::exchange(valueWork, 0); }
void DuzaPutValueWork(int64_t units) { valueWork += units; }

int32_t RealToInt(double value) {
  if (!(std::fabs(value) < 9.0e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(foundation::Round(value))));
}

int32_t var_to_int(const TDuzaVar& v) {
  switch (v.tag) {
    case kVarInt:
    case kVarAddress: return v.word;
    case kVarReal: return RealToInt(v.real);
    case kVarString: return static_cast<int32_t>(v.str->bytes.size());
    case kVarList: return v.Count();
    default: return 0;
  }
}

bool var_to_bool(const TDuzaVar& v) {
  switch (v.tag) {
    case kVarInt:
    case kVarAddress: return v.word != 0;
    case kVarReal: return v.real != 0.0;
    case kVarString: return !v.str->bytes.empty();
    case kVarList: return v.Count() != 0;
    default: return false;
  }
}

double var_to_real(const TDuzaVar& v) {
  if (v.tag == kVarReal) return v.real;
  return static_cast<double>(var_to_int(v));
}

namespace {

// Appends to out while it stays within the text limit.
[[gnu::always_inline]] inline void Put(std::string& out, std::string_view piece) {
  const int64_t length = static_cast<int64_t>(out.size() + piece.size());
  if (length > kDuzaMaxTextBytes) DuzaThrowLimitExceeded({0, length, 0});
  out.append(piece);
}

void PutScalarText(const TDuzaVar& v, std::string& out) {
  switch (v.tag) {
    case kVarInt: Put(out, foundation::IntToStr(v.word)); break;
    case kVarReal: Put(out, foundation::FloatToStrDot(v.real)); break;
    case kVarAddress: {
      std::string text;
      switch (v.scope) {
        case kScopeQm: text = "QM"; break;
        case kScopeGlobal: text = "GLOBAL"; break;
        case kScopeExport: text = "EXPORT"; break;
        case kScopeModule: text = "MODULE"; break;
        default: text = "VAR[" + foundation::IntToStr(v.scope) + "]";
      }
      Put(out, text + ": " + foundation::IntToStr(v.word));
      break;
    }
    case kVarString: Put(out, v.str->bytes); break;
    default: break;
  }
}

}  // namespace

void var_append_text(const TDuzaVar& v, std::string& out) {
  const size_t start = out.size();
  if (v.tag != kVarList) {
    PutScalarText(v, out);
  } else {
    struct Frame {
      const TDuzaVar* next;
      const TDuzaVar* end;
      bool first;
    };
    WalkStack<Frame> stack;
    Put(out, "[");
    stack.push({v.Items().data(), v.Items().data() + v.Items().size(), true});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.end) {
        stack.pop();
        Put(out, "]");
        continue;
      }
      if (!f.first) Put(out, ",");
      f.first = false;
      const TDuzaVar& e = *f.next++;
      AddWork(1);
      if (e.tag == kVarList) {
        Put(out, "[");
        stack.push({e.Items().data(), e.Items().data() + e.Items().size(), true});
      } else {
        PutScalarText(e, out);
      }
    }
  }
  AddWork(TextUnits(out.size() - start));
}

std::string var_to_text(const TDuzaVar& v) {
  if (v.tag == kVarString) {
    AddWork(TextUnits(v.str->bytes.size()));
    return v.str->bytes;
  }
  std::string s;
  var_append_text(v, s);
  return s;
}

void var_as_list(TDuzaVar& v) {
  if (v.tag == kVarList) return;
  TDuzaVar list = TDuzaVar::EmptyList();
  if (v.tag != kVarNone) {
    SetSize(list, WithElement(kEmptyListSize, var_size(v)));
    list.list->items.push_back(std::move(v));
  }
  v = std::move(list);
}

namespace {

// Puts the value in front of or behind the list's elements, the limits checked first.
void AddElement(TDuzaVar& list, TDuzaVar&& value, bool front) {
  var_as_list(list);
  const TDuzaValueSize size = WithElement(var_size(list), var_size(value));
  DuzaCheckSize(size);
  auto& items = list.MutableItems();
  if (front) items.insert(items.begin(), std::move(value));
  else items.push_back(std::move(value));
  SetSize(list, size);
  AddWork(1);
}

}  // namespace

void list_push_int(TDuzaVar& list, int32_t value) { AddElement(list, TDuzaVar::Int(value), true); }
void list_push_var(TDuzaVar& list, TDuzaVar&& value) { AddElement(list, std::move(value), true); }
void list_append_int(TDuzaVar& list, int32_t value) { AddElement(list, TDuzaVar::Int(value), false); }
// The copy is taken first, so a list appended to itself is copied, never linked into itself.
void list_append_var(TDuzaVar& list, const TDuzaVar& value) { AddElement(list, TDuzaVar(value), false); }

void var_list_concat(TDuzaVar& target, TDuzaVar& source) {
  var_as_list(target);
  var_as_list(source);
  if (source.Count() == 0) return;
  if (target.Count() == 0) {
    target = source;
    return;
  }
  const TDuzaValueSize size = Joined(var_size(source), var_size(target));
  DuzaCheckSize(size);
  if (source.list->refs == 1) {
    // The source's own array takes the target's elements behind its own.
    auto& items = source.MutableItems();
    auto tail = target.Items();
    items.insert(items.end(), tail.begin(), tail.end());
    AddWork(static_cast<int64_t>(tail.size()));
    target = source;
  } else {
    auto front = source.Items();
    auto tail = target.Items();
    TDuzaItems items;
    items.reserve(front.size() + tail.size());
    items.insert(items.end(), front.begin(), front.end());
    items.insert(items.end(), tail.begin(), tail.end());
    AddWork(static_cast<int64_t>(items.size()));
    target = TDuzaVar::EmptyList();
    target.list->items = std::move(items);
  }
  SetSize(target, size);
}

void var_list_append_list(TDuzaVar& target, TDuzaVar& source) {
  var_as_list(target);
  var_as_list(source);
  if (source.Count() == 0) return;
  if (target.Count() == 0) {
    target = source;
    return;
  }
  const TDuzaValueSize size = Joined(var_size(target), var_size(source));
  DuzaCheckSize(size);
  auto tail = source.Items();
  if (source.list == target.list) {
    std::vector<TDuzaVar> copy(tail.begin(), tail.end());
    auto& items = target.MutableItems();
    items.insert(items.end(), copy.begin(), copy.end());
  } else {
    auto& items = target.MutableItems();
    items.insert(items.end(), tail.begin(), tail.end());
  }
  AddWork(static_cast<int64_t>(tail.size()));
  SetSize(target, size);
}

bool var_list_append_sole(TDuzaVar& list, TDuzaVar&& element) {
  if (list.tag != kVarList || list.list->refs != 1) return false;
  const TDuzaValueSize single = WithElement(kEmptyListSize, var_size(element));
  const TDuzaValueSize size = Joined(var_size(list), single);
  auto within = [](const TDuzaValueSize& v) {
    return v.depth <= kDuzaMaxListDepth && v.elements <= kDuzaMaxListElements && v.bytes <= kDuzaMaxTextBytes;
  };
  if (!within(single) || !within(size)) return false;
  // Building [element] counts one unit, joining it to a list that has
  // elements one more; an array that a for-in loop has started to walk is
  // compacted first, as when joining.
  AddWork(list.Count() == 0 ? 1 : 2);
  list.MutableItems().push_back(std::move(element));
  SetSize(list, size);
  return true;
}

bool var_types_comparable(uint8_t a, uint8_t b) {
  return a == b || (a == kVarInt && b == kVarReal) || (a == kVarReal && b == kVarInt);
}

namespace {

// A step's answer when both values are lists of one count above 0, to be
// compared element by element.
constexpr int kDescend = 2;

// Compares two values pair by pair, depth first, keeping its place in nested
// lists on its own stack: step(x, y) gives the answer of one pair (< 0, 0,
// > 0) or kDescend. The first pair that is not 0 decides; counted walks count
// one unit of work per pair of elements.
template <bool kCounted, typename Step>
int WalkPairs(const TDuzaVar& a, const TDuzaVar& b, Step step) {
  int r = step(a, b);
  if (r != kDescend) return r;
  struct Frame {
    const TDuzaVar* x;
    const TDuzaVar* y;
    size_t left;
  };
  WalkStack<Frame> stack;
  stack.push({a.Items().data(), b.Items().data(), a.Items().size()});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.left == 0) {
      stack.pop();
      continue;
    }
    --f.left;
    const TDuzaVar& x = *f.x++;
    const TDuzaVar& y = *f.y++;
    if constexpr (kCounted) AddWork(1);
    r = step(x, y);
    if (r == kDescend) stack.push({x.Items().data(), y.Items().data(), x.Items().size()});
    else if (r != 0) return r;
  }
  return 0;
}

int CompareBytes(const std::string& x, const std::string& y) {
  const size_t n = std::min(x.size(), y.size());
  const int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return Sign(x.size(), y.size());
}

// One pair of var_compare: by a's tag, lists by count first.
int CompareStep(const TDuzaVar& a, const TDuzaVar& b) {
  switch (a.tag) {
    case kVarInt:
      if (b.tag == kVarInt) return Sign(a.word, b.word);
      return Sign(static_cast<double>(a.word), var_to_real(b));
    case kVarReal: return Sign(a.real, var_to_real(b));
    case kVarAddress:
      if (a.scope != b.scope) return Sign(a.scope, b.scope);
      return Sign(a.word, b.word);
    case kVarString: {
      static const std::string empty;
      const std::string& y = b.tag == kVarString ? b.str->bytes : empty;
      AddWork(TextUnits(std::min(a.str->bytes.size(), y.size())));
      return CompareBytes(a.str->bytes, y);
    }
    case kVarList: {
      const int32_t na = a.Count(), nb = b.Count();
      if (na != nb) return na < nb ? -1 : 1;
      return na == 0 ? 0 : kDescend;
    }
    default: return 0;
  }
}

// One pair of var_equal: 0 when equal.
int EqualStep(const TDuzaVar& a, const TDuzaVar& b) {
  if (a.tag != b.tag) return 1;
  switch (a.tag) {
    case kVarNone: return 0;
    case kVarInt: return a.word == b.word ? 0 : 1;
    case kVarReal: return a.real == b.real ? 0 : 1;
    case kVarAddress: return a.scope == b.scope && a.word == b.word ? 0 : 1;
    case kVarString:
      if (a.str == b.str) return 0;
      AddWork(TextUnits(std::min(a.str->bytes.size(), b.str->bytes.size())));
      return a.str->bytes == b.str->bytes ? 0 : 1;
    case kVarList:
      if (a.Count() != b.Count()) return 1;
      return a.Count() == 0 ? 0 : kDescend;
    default: return 1;
  }
}

// One pair of the order the set operations sort by: a total order in which
// values are equivalent exactly when var_equal finds them equal, except that
// NaNs are equivalent to one another (and to nothing else).
int OrderStep(const TDuzaVar& a, const TDuzaVar& b) {
  if (a.tag != b.tag) return a.tag < b.tag ? -1 : 1;
  switch (a.tag) {
    case kVarInt: return Sign(a.word, b.word);
    case kVarReal: {
      const bool nanA = std::isnan(a.real), nanB = std::isnan(b.real);
      if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
      return Sign(a.real, b.real);
    }
    case kVarAddress:
      if (a.scope != b.scope) return Sign(a.scope, b.scope);
      return Sign(a.word, b.word);
    case kVarString: return a.str == b.str ? 0 : CompareBytes(a.str->bytes, b.str->bytes);
    case kVarList:
      if (a.Count() != b.Count()) return a.Count() < b.Count() ? -1 : 1;
      return a.Count() == 0 ? 0 : kDescend;
    default: return 0;
  }
}

int Order(const TDuzaVar& a, const TDuzaVar& b) { return WalkPairs<false>(a, b, OrderStep); }

// Whether a NaN is in the value, at any depth (such a value equals nothing).
bool HoldsNaN(const TDuzaVar& v) {
  if (v.tag == kVarReal) return std::isnan(v.real);
  if (v.tag != kVarList) return false;
  WalkStack<std::span<const TDuzaVar>> stack;
  stack.push(v.Items());
  while (!stack.empty()) {
    std::span<const TDuzaVar>& rest = stack.back();
    if (rest.empty()) {
      stack.pop();
      continue;
    }
    const TDuzaVar& e = rest.front();
    rest = rest.subspan(1);
    if (e.tag == kVarReal && std::isnan(e.real)) return true;
    if (e.tag == kVarList) stack.push(e.Items());
  }
  return false;
}

enum class Keep { kFirstOccurrences, kInPool, kNotInPool };

// The elements of seq each kept the first time it occurs, and with kInPool
// only those equal to an element of pool, with kNotInPool only those equal to
// none: the definition's element-by-element collection, done by sorting.
// Sorting groups the equivalent elements; a group without NaN is one value
// kept at its first place, while a value holding a NaN equals nothing and is
// kept at each place (when the rule keeps it).
TDuzaVar CollectOnce(const std::vector<const TDuzaVar*>& seq, std::vector<const TDuzaVar*> pool, Keep rule) {
  int64_t weight = 0;
  auto weigh = [&weight](const std::vector<const TDuzaVar*>& values) {
    for (const TDuzaVar* e : values) {
      const TDuzaValueSize s = var_size(*e);
      weight += 1 + s.elements + s.bytes / kDuzaTextBytesPerWorkUnit;
    }
  };
  weigh(seq);
  weigh(pool);
  AddWork(weight * std::max<int64_t>(1, std::bit_width(seq.size() + pool.size())));

  auto less = [](const TDuzaVar* x, const TDuzaVar* y) { return Order(*x, *y) < 0; };
  std::sort(pool.begin(), pool.end(), less);
  std::vector<uint32_t> order(seq.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&seq](uint32_t i, uint32_t j) {
    const int c = Order(*seq[i], *seq[j]);
    return c != 0 ? c < 0 : i < j;
  });
  std::vector<bool> keep(seq.size(), false);
  for (size_t g = 0; g < order.size();) {
    size_t end = g + 1;
    while (end < order.size() && Order(*seq[order[g]], *seq[order[end]]) == 0) ++end;
    const TDuzaVar* first = seq[order[g]];
    const bool nan = HoldsNaN(*first);
    bool kept = true;
    if (rule != Keep::kFirstOccurrences) {
      const bool member = !nan && std::binary_search(pool.begin(), pool.end(), first, less);
      kept = rule == Keep::kInPool ? member : !member;
    }
    if (kept)
      for (size_t k = g; k < (nan ? end : g + 1); ++k) keep[order[k]] = true;
    g = end;
  }

  TDuzaValueSize size = kEmptyListSize;
  size_t count = 0;
  for (size_t i = 0; i < seq.size(); ++i)
    if (keep[i]) size = WithElement(size, var_size(*seq[i])), ++count;
  DuzaCheckSize(size);
  TDuzaVar out = TDuzaVar::EmptyList();
  out.list->items.reserve(count);
  for (size_t i = 0; i < seq.size(); ++i)
    if (keep[i]) out.list->items.push_back(*seq[i]);
  SetSize(out, size);
  return out;
}

std::vector<const TDuzaVar*> Elements(const TDuzaVar& list) {
  std::vector<const TDuzaVar*> out;
  out.reserve(list.Items().size());
  for (const TDuzaVar& e : list.Items()) out.push_back(&e);
  return out;
}

// The target as the set it is tested against: its elements, or a value that
// is no list (none included) as the one element.
std::vector<const TDuzaVar*> AsPool(const TDuzaVar& target) {
  return target.tag == kVarList ? Elements(target) : std::vector<const TDuzaVar*>{&target};
}

}  // namespace

int var_compare(const TDuzaVar& a, const TDuzaVar& b) { return WalkPairs<true>(a, b, CompareStep); }

bool var_equal(const TDuzaVar& a, const TDuzaVar& b) { return WalkPairs<true>(a, b, EqualStep) == 0; }

bool var_in(const TDuzaVar& item, const TDuzaVar& container) {
  if (container.tag != kVarList) return var_equal(container, item);
  for (const TDuzaVar& e : container.Items())
    if (var_equal(e, item)) return true;
  return false;
}

void var_union(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  std::vector<const TDuzaVar*> seq = Elements(source);
  if (target.tag == kVarList) {
    for (const TDuzaVar& e : target.Items()) seq.push_back(&e);
  } else if (target.tag != kVarNone) {
    seq.push_back(&target);
  }
  target = CollectOnce(seq, {}, Keep::kFirstOccurrences);
}

void var_isect(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  target = CollectOnce(Elements(source), AsPool(target), Keep::kInPool);
}

void var_diff(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  target = CollectOnce(Elements(source), AsPool(target), Keep::kNotInPool);
}

}  // namespace duza
