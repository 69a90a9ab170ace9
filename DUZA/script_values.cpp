#include "DUZA/script_values.h"

#include <cmath>
#include <cstring>

#include "foundation/pascal.h"
#include "foundation/process_helpers.h"

namespace duza {

TDuzaVar TDuzaVar::String(std::string_view bytes) {
  TDuzaVar r;
  r.tag = kVarString;
  r.str = new TDuzaString{1, std::string(bytes)};
  return r;
}

TDuzaVar TDuzaVar::StringMove(std::string&& bytes) {
  TDuzaVar r;
  r.tag = kVarString;
  r.str = new TDuzaString{1, std::move(bytes)};
  return r;
}

TDuzaVar TDuzaVar::EmptyList() {
  TDuzaVar r;
  r.tag = kVarList;
  r.list = new TDuzaList;
  return r;
}

int32_t TDuzaVar::Count() const {
  return tag == kVarList ? static_cast<int32_t>(list->items.size() - list->head) : 0;
}

std::span<const TDuzaVar> TDuzaVar::Items() const {
  return {list->items.data() + list->head, list->items.size() - list->head};
}

std::vector<TDuzaVar>& TDuzaVar::MutableItems() {
  if (list->refs > 1) {
    auto items = Items();
    TDuzaList* copy = new TDuzaList{1, 0, std::vector<TDuzaVar>(items.begin(), items.end())};
    --list->refs;
    list = copy;
  } else if (list->head != 0) {
    list->items.erase(list->items.begin(), list->items.begin() + list->head);
    list->head = 0;
  }
  return list->items;
}

TDuzaVar TDuzaVar::PopFront() {
  if (list->refs > 1) MutableItems();
  TDuzaVar first = std::move(list->items[list->head]);
  if (++list->head == list->items.size()) {
    list->items.clear();
    list->head = 0;
  }
  return first;
}

void set_var_int(TDuzaVar& v, int32_t value) { v = TDuzaVar::Int(value); }
void set_var_bool(TDuzaVar& v, bool value) { v = TDuzaVar::Int(value ? 1 : 0); }
void set_var_real(TDuzaVar& v, double value) { v = TDuzaVar::Real(value); }
void set_var_str(TDuzaVar& v, std::string_view bytes) { v = TDuzaVar::String(bytes); }
void set_var_empty_list(TDuzaVar& v) { v = TDuzaVar::EmptyList(); }
void finalize_var(TDuzaVar& v) { v.Clear(); }
void copy_var(TDuzaVar& target, const TDuzaVar& source) { target = source; }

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

void var_append_text(const TDuzaVar& v, std::string& out) {
  switch (v.tag) {
    case kVarInt: out += foundation::IntToStr(v.word); break;
    case kVarReal: out += foundation::FloatToStrDot(v.real); break;
    case kVarAddress:
      switch (v.scope) {
        case kScopeQm: out += "QM"; break;
        case kScopeGlobal: out += "GLOBAL"; break;
        case kScopeExport: out += "EXPORT"; break;
        case kScopeModule: out += "MODULE"; break;
        default: out += "VAR[" + foundation::IntToStr(v.scope) + "]";
      }
      out += ": " + foundation::IntToStr(v.word);
      break;
    case kVarString: out += v.str->bytes; break;
    case kVarList: {
      out += '[';
      bool first = true;
      for (const TDuzaVar& e : v.Items()) {
        if (!first) out += ',';
        first = false;
        var_append_text(e, out);
      }
      out += ']';
      break;
    }
    default: break;
  }
}

std::string var_to_text(const TDuzaVar& v) {
  if (v.tag == kVarString) return v.str->bytes;
  std::string s;
  var_append_text(v, s);
  return s;
}

void var_as_list(TDuzaVar& v) {
  if (v.tag == kVarList) return;
  TDuzaVar list = TDuzaVar::EmptyList();
  if (v.tag != kVarNone) list.list->items.push_back(std::move(v));
  v = std::move(list);
}

void list_push_int(TDuzaVar& list, int32_t value) {
  var_as_list(list);
  auto& items = list.MutableItems();
  items.insert(items.begin(), TDuzaVar::Int(value));
}

void list_append_int(TDuzaVar& list, int32_t value) {
  var_as_list(list);
  list.MutableItems().push_back(TDuzaVar::Int(value));
}

void list_append_var(TDuzaVar& list, const TDuzaVar& value) {
  var_as_list(list);
  list.MutableItems().push_back(value);
}

void var_list_concat(TDuzaVar& target, TDuzaVar& source) {
  var_as_list(target);
  var_as_list(source);
  if (source.Count() == 0) return;
  if (target.Count() == 0) {
    target = source;
    return;
  }
  if (source.list->refs == 1) {
    // The source's own array takes the target's elements behind its own.
    auto& items = source.MutableItems();
    auto tail = target.Items();
    items.insert(items.end(), tail.begin(), tail.end());
    target = source;
  } else {
    auto front = source.Items();
    std::vector<TDuzaVar> items;
    items.reserve(front.size() + target.Count());
    items.insert(items.end(), front.begin(), front.end());
    auto tail = target.Items();
    items.insert(items.end(), tail.begin(), tail.end());
    target = TDuzaVar::EmptyList();
    target.list->items = std::move(items);
  }
}

void var_list_append_list(TDuzaVar& target, TDuzaVar& source) {
  var_as_list(target);
  var_as_list(source);
  if (source.Count() == 0) return;
  if (target.Count() == 0) {
    target = source;
    return;
  }
  auto tail = source.Items();
  if (source.list == target.list) {
    std::vector<TDuzaVar> copy(tail.begin(), tail.end());
    auto& items = target.MutableItems();
    items.insert(items.end(), copy.begin(), copy.end());
    return;
  }
  auto& items = target.MutableItems();
  items.insert(items.end(), tail.begin(), tail.end());
}

bool var_types_comparable(uint8_t a, uint8_t b) {
  return a == b || (a == kVarInt && b == kVarReal) || (a == kVarReal && b == kVarInt);
}

namespace {
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

int var_compare(const TDuzaVar& a, const TDuzaVar& b) {
  switch (a.tag) {
    case kVarInt:
      if (b.tag == kVarInt) return Sign(a.word, b.word);
      return Sign(static_cast<double>(a.word), var_to_real(b));
    case kVarReal: return Sign(a.real, var_to_real(b));
    case kVarAddress:
      if (a.scope != b.scope) return Sign(a.scope, b.scope);
      return Sign(a.word, b.word);
    case kVarString: {
      const std::string& x = a.str->bytes;
      const std::string empty;
      const std::string& y = b.tag == kVarString ? b.str->bytes : empty;
      const size_t n = std::min(x.size(), y.size());
      const int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
      if (c != 0) return c < 0 ? -1 : 1;
      return Sign(x.size(), y.size());
    }
    case kVarList: {
      const int32_t na = a.Count(), nb = b.Count();
      if (na != nb) return na < nb ? -1 : 1;
      for (int32_t i = 0; i < na; ++i) {
        const int c = var_compare(a.Items()[i], b.Items()[i]);
        if (c != 0) return c;
      }
      return 0;
    }
    default: return 0;
  }
}

bool var_equal(const TDuzaVar& a, const TDuzaVar& b) {
  if (a.tag != b.tag) return false;
  switch (a.tag) {
    case kVarNone: return true;
    case kVarInt: return a.word == b.word;
    case kVarReal: return a.real == b.real;
    case kVarAddress: return a.scope == b.scope && a.word == b.word;
    case kVarString: return a.str == b.str || a.str->bytes == b.str->bytes;
    case kVarList: {
      if (a.list == b.list) return true;
      if (a.Count() != b.Count()) return false;
      auto x = a.Items(), y = b.Items();
      for (size_t i = 0; i < x.size(); ++i)
        if (!var_equal(x[i], y[i])) return false;
      return true;
    }
    default: return false;
  }
}

bool var_in(const TDuzaVar& item, const TDuzaVar& container) {
  if (container.tag != kVarList) return var_equal(container, item);
  for (const TDuzaVar& e : container.Items())
    if (var_equal(e, item)) return true;
  return false;
}

namespace {
// Appends each element of from to out the first time it occurs in out.
void CollectOnce(std::span<const TDuzaVar> from, TDuzaVar& out, const TDuzaVar* require,
                 const TDuzaVar* exclude) {
  for (const TDuzaVar& e : from) {
    if (require && !var_in(e, *require)) continue;
    if (exclude && var_in(e, *exclude)) continue;
    if (var_in(e, out)) continue;
    out.MutableItems().push_back(e);
  }
}
}  // namespace

void var_union(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  TDuzaVar out = TDuzaVar::EmptyList();
  CollectOnce(source.Items(), out, nullptr, nullptr);
  if (target.tag == kVarList) {
    CollectOnce(target.Items(), out, nullptr, nullptr);
  } else if (target.tag != kVarNone) {
    std::vector<TDuzaVar> one{target};
    CollectOnce(one, out, nullptr, nullptr);
  }
  target = std::move(out);
}

void var_isect(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  TDuzaVar out = TDuzaVar::EmptyList();
  CollectOnce(source.Items(), out, &target, nullptr);
  target = std::move(out);
}

void var_diff(TDuzaVar& source, TDuzaVar& target) {
  var_as_list(source);
  TDuzaVar out = TDuzaVar::EmptyList();
  CollectOnce(source.Items(), out, nullptr, &target);
  target = std::move(out);
}

}  // namespace duza
