/*
 * Checks script values: conversion to number, text and truth, order and equality, list and set
 * operations, and the independence of copies. Cases written by hand come first. RandomValues then
 * builds operands from a seed, and the functions in naive work out the same set operations the
 * slow way, so that both answers can be compared as text. The set operations take the source first
 * and leave their result in the target. The last test runs very deep values on a thread with a
 * small stack.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "DUZA/script_values.h"

namespace duza {
namespace {

// A list given as an item stays one nested element: L({I(1), L({I(2)})}) is [1,[2]].
TDuzaVar L(std::initializer_list<TDuzaVar> items) {
  TDuzaVar l = TDuzaVar::EmptyList();
  for (const TDuzaVar& v : items) list_append_var(l, v);
  return l;
}
TDuzaVar I(int32_t v) { return TDuzaVar::Int(v); }
TDuzaVar S(const char* s) { return TDuzaVar::String(s); }

TEST(ScriptValues, ConversionsRoundHalvesToEvenAndFormatText) {
  EXPECT_EQ(var_to_int(TDuzaVar::Real(2.5)), 2);
  EXPECT_EQ(var_to_int(TDuzaVar::Real(3.5)), 4);
  EXPECT_EQ(var_to_int(TDuzaVar::Real(-2.5)), -2);
  // A string counts as its length and a list as its number of elements.
  EXPECT_EQ(var_to_int(S("abc")), 3);
  EXPECT_EQ(var_to_int(L({I(1), I(2)})), 2);
  EXPECT_EQ(var_to_int(TDuzaVar::Real(1e300)), 0);  // no number of 32 bits: a defined result
  // A real keeps its decimal point in text, so 2.0 can be told from the integer 2.
  EXPECT_EQ(var_to_text(L({I(1), TDuzaVar::Real(2), S("ab")})), "[1,2.0,ab]");
  EXPECT_EQ(var_to_text(TDuzaVar::EmptyList()), "[]");
  EXPECT_EQ(var_to_text(TDuzaVar()), "");
  EXPECT_EQ(var_to_text(TDuzaVar::Address(kScopeExport, 3)), "EXPORT: 3");
  EXPECT_EQ(var_to_text(TDuzaVar::Address(2, 4)), "VAR[2]: 4");
  EXPECT_EQ(var_to_text(L({I(1), L({I(2), L({})})})), "[1,[2,[]]]");
  EXPECT_FALSE(var_to_bool(TDuzaVar::EmptyList()));
  // Truth does not go through the integer conversion: 0.5 would round to 0 there and count as
  // false.
  EXPECT_TRUE(var_to_bool(TDuzaVar::Real(0.5)));
}

TEST(ScriptValues, CompareAndEqual) {
  EXPECT_EQ(var_compare(L({I(1), I(2)}), L({I(1), I(3)})), -1);
  // The number of elements decides before their values, so [5] comes before [1,2].
  EXPECT_EQ(var_compare(L({I(5)}), L({I(1), I(2)})), -1);
  // Strings compare by character code, where capitals come before small letters.
  EXPECT_EQ(var_compare(S("B"), S("a")), -1);
  EXPECT_EQ(var_compare(S("ab"), S("abc")), -1);
  EXPECT_EQ(var_compare(I(2), TDuzaVar::Real(2.0)), 0);
  // Comparison and equality differ on purpose here: 2 and 2.0 compare as 0, yet they are not equal
  // because their tags differ.
  EXPECT_FALSE(var_equal(I(2), TDuzaVar::Real(2.0)));
  EXPECT_TRUE(var_equal(L({S("x"), I(1)}), L({S("x"), I(1)})));
  EXPECT_TRUE(var_equal(TDuzaVar(), TDuzaVar()));
  EXPECT_EQ(var_compare(TDuzaVar::Address(-1, 9), TDuzaVar::Address(-2, 1)), 1);
}

TEST(ScriptValues, SetOperationsKeepFirstOccurrencesInSourceOrder) {
  TDuzaVar target = L({I(2), I(3)});
  TDuzaVar source = L({I(1), I(2), I(2)});
  var_union(source, target);
  EXPECT_EQ(var_to_text(target), "[1,2,3]");
  target = L({I(1), I(3)});
  source = L({I(3), I(1), I(3)});
  var_isect(source, target);
  EXPECT_EQ(var_to_text(target), "[3,1]");
  // A target that is no list acts as a list of one element: [1,2,1] without 2 leaves [1].
  target = I(2);
  source = L({I(1), I(2), I(1)});
  var_diff(source, target);
  EXPECT_EQ(var_to_text(target), "[1]");
  EXPECT_TRUE(var_in(I(2), L({I(1), I(2)})));
  EXPECT_TRUE(var_in(I(2), I(2)));
}

TEST(ScriptValues, ListConcatenationOrdersSourceFirst) {
  TDuzaVar target = L({I(3)});
  // Here the target is the first argument, unlike in the set operations, and the source still ends
  // up in front.
  TDuzaVar source = I(1);
  var_list_concat(target, source);
  EXPECT_EQ(var_to_text(target), "[1,3]");
  TDuzaVar none;
  var_list_concat(target, none);
  EXPECT_EQ(var_to_text(target), "[1,3]");
  TDuzaVar tail = L({I(7)});
  var_list_append_list(target, tail);
  EXPECT_EQ(var_to_text(target), "[1,3,7]");
}

TEST(ScriptValues, CopiesNeverSeeEachOthersChanges) {
  TDuzaVar a = L({S("x"), L({I(1)})});
  TDuzaVar b = a;
  b.MutableItems().push_back(I(9));
  // Changes the nested list as well as the outer one, since a copy that separated only the outer
  // level would let this 2 show up in a.
  b.MutableItems()[1].MutableItems().push_back(I(2));
  EXPECT_EQ(var_to_text(a), "[x,[1]]");
  EXPECT_EQ(var_to_text(b), "[x,[1,2],9]");
  TDuzaVar s = S("x");
  var_as_list(s);
  EXPECT_EQ(var_to_text(s), "[x]");
  // Taking elements off the front of a shared list leaves the other holder whole.
  TDuzaVar walk = a;
  EXPECT_EQ(var_to_text(walk.PopFront()), "x");
  EXPECT_EQ(walk.Count(), 1);
  EXPECT_EQ(var_to_text(a), "[x,[1]]");
}

// Equality and the set operations as defined, written out naively: equal
// tags, equal fields (a real is never equal to an integer; a NaN to nothing),
// lists element by element; each element kept the first time it occurs.
namespace naive {

bool Equal(const TDuzaVar& a, const TDuzaVar& b) {
  if (a.tag != b.tag) return false;
  switch (a.tag) {
    case kVarInt: return a.word == b.word;
    // The plain == makes 0.0 equal to -0.0 and a NaN unequal even to itself.
    case kVarReal: return a.real == b.real;
    case kVarAddress: return a.scope == b.scope && a.word == b.word;
    case kVarString: return a.str->bytes == b.str->bytes;
    case kVarList: {
      // Equal counts must be settled first, as the loop indexes both lists by the count of a.
      if (a.Count() != b.Count()) return false;
      for (int32_t i = 0; i < a.Count(); ++i)
        if (!Equal(a.Items()[i], b.Items()[i])) return false;
      return true;
    }
    default: return true;
  }
}

bool In(const TDuzaVar& item, const TDuzaVar& container) {
  if (container.tag != kVarList) return Equal(container, item);
  for (const TDuzaVar& e : container.Items())
    if (Equal(e, item)) return true;
  return false;
}

// An unset operand has no elements, but an unset value inside a list is an element like the
// others.
std::vector<TDuzaVar> Elements(const TDuzaVar& v) {
  if (v.tag == kVarList) return {v.Items().begin(), v.Items().end()};
  if (v.tag == kVarNone) return {};
  return {v};
}

// A null filter is not applied: union passes neither, isect passes the target as require, diff
// passes it as exclude. For [1,2,1] with 2 excluded the result is "[1]".
std::string Collect(const std::vector<TDuzaVar>& from, const TDuzaVar* require, const TDuzaVar* exclude) {
  std::vector<TDuzaVar> out;
  for (const TDuzaVar& e : from) {
    if (require && !In(e, *require)) continue;
    if (exclude && In(e, *exclude)) continue;
    bool seen = false;
    // Repeats are found with Equal, so two NaNs in a list are both kept.
    for (const TDuzaVar& o : out) seen = seen || Equal(o, e);
    if (!seen) out.push_back(e);
  }
  std::string text = "[";
  for (size_t i = 0; i < out.size(); ++i) text += (i ? "," : "") + var_to_text(out[i]);
  return text + "]";
}

}  // namespace naive

// Random values of every kind, with repeats, values that are equal only by
// comparison (2 and 2.0, 0.0 and -0.0), NaNs, and one list object held twice.
class RandomValues {
 public:
  explicit RandomValues(uint32_t seed) : random_(seed) {}
  TDuzaVar Scalar() {
    switch (Pick(9)) {
      case 0: return TDuzaVar();
      case 1: return I(static_cast<int32_t>(Pick(4)));
      case 2: return TDuzaVar::Real(Pick(2) ? 2.0 : 0.5);
      case 3: return TDuzaVar::Real(Pick(2) ? 0.0 : -0.0);
      case 4: return TDuzaVar::Real(std::nan(""));
      case 5: return S(Pick(2) ? "a" : "");
      case 6: return TDuzaVar::Address(Pick(2) ? kScopeModule : kScopeExport, 1);
      // Picks 7 and 8 both land here, which makes the integer 2 frequent and gives the operations
      // repeats to remove.
      default: return I(2);
    }
  }
  TDuzaVar Value(int depth) {
    if (depth == 0 || Pick(3) != 0) return Scalar();
    // Hands out a list built earlier, so one list object can turn up in several places, in both
    // source and target too.
    if (!shared_.empty() && Pick(3) == 0) return shared_[Pick(static_cast<uint32_t>(shared_.size()))];
    TDuzaVar l = TDuzaVar::EmptyList();
    const uint32_t n = Pick(4);
    for (uint32_t i = 0; i < n; ++i) list_append_var(l, Value(depth - 1));
    // The list is stored only once it is filled, so it cannot come to contain itself.
    shared_.push_back(l);
    return l;
  }
  TDuzaVar Operand() {
    if (Pick(6) == 0) return Value(1);  // a single value or none
    TDuzaVar l = TDuzaVar::EmptyList();
    const uint32_t n = Pick(14);
    for (uint32_t i = 0; i < n; ++i) list_append_var(l, Value(2));
    return l;
  }

 private:
  // Gives 0 to n - 1, so n must not be 0; Value makes sure shared_ is not empty before passing its
  // size.
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  std::mt19937 random_;
  std::vector<TDuzaVar> shared_;
};

TEST(ScriptValues, SetOperationsMatchTheirDefinition) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    RandomValues values(seed);
    const TDuzaVar source = values.Operand(), target = values.Operand();
    std::vector<TDuzaVar> both = naive::Elements(source);
    for (const TDuzaVar& e : naive::Elements(target)) both.push_back(e);
    const std::string union_ = naive::Collect(both, nullptr, nullptr);
    const std::string isect = naive::Collect(naive::Elements(source), &target, nullptr);
    const std::string diff = naive::Collect(naive::Elements(source), nullptr, &target);
    const std::string shown = var_to_text(source) + " with " + var_to_text(target) + " (seed " + std::to_string(seed) + ")";
    // Each operation starts from new copies, because the result replaces the target.
    TDuzaVar s = source, t = target;
    var_union(s, t);
    EXPECT_EQ(var_to_text(t), union_) << "union of " << shown;
    s = source, t = target;
    var_isect(s, t);
    EXPECT_EQ(var_to_text(t), isect) << "isect of " << shown;
    s = source, t = target;
    var_diff(s, t);
    EXPECT_EQ(var_to_text(t), diff) << "diff of " << shown;
    for (const TDuzaVar& e : naive::Elements(source)) {
      EXPECT_EQ(var_in(e, target), naive::In(e, target)) << var_to_text(e) << " in " << shown;
      for (const TDuzaVar& f : naive::Elements(target))
        EXPECT_EQ(var_equal(e, f), naive::Equal(e, f)) << var_to_text(e) << " = " << var_to_text(f);
    }
  }
}

// Runs the function on a thread of a small native stack (512 KiB), where a
// walk that recursed once per nesting level of a deep value would overflow.
void OnSmallStack(void (*function)()) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  // The function pointer travels as the thread's void* argument, since pthread_create accepts only
  // a plain function and one pointer.
  ASSERT_EQ(pthread_create(&thread, &attributes, [](void* f) -> void* {
    reinterpret_cast<void (*)()>(f)();
    return nullptr;
  }, reinterpret_cast<void*>(function)), 0);
  // Waiting here lets the caller read the results as soon as OnSmallStack returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// A list nested 50,000 deep (beyond what scripts may build) is compared,
// searched, converted to text and released without native recursion.
TEST(ScriptValues, DeepListsNeedNoNativeRecursion) {
  static constexpr int kDepth = 50'000;
  // The lambda must convert to a plain function pointer and so cannot capture; static storage lets
  // it reach these results and kDepth.
  static struct {
    bool equal, unequal, found;
    int same, less;
    std::string text;
    size_t afterRelease;
  } seen;
  OnSmallStack([] {
    auto nest = [](TDuzaVar v) {
      // Each turn wraps the value in a new list of one element, moving it so that no level is
      // copied.
      for (int i = 0; i < kDepth; ++i) {
        TDuzaVar l = TDuzaVar::EmptyList();
        l.MutableItems().push_back(std::move(v));
        v = std::move(l);
      }
      return v;
    };
    // Built separately, a and b share no lists, so comparing them has to go all the way down to
    // the 7; c differs only there.
    TDuzaVar a = nest(I(7)), b = nest(I(7)), c = nest(I(8));
    seen.equal = var_equal(a, b);
    seen.unequal = !var_equal(a, c);
    seen.same = var_compare(a, b);
    seen.less = var_compare(a, c);
    TDuzaVar holder = TDuzaVar::EmptyList();
    // With c in front, the search must reject a value that differs only at the bottom before it
    // finds b.
    holder.MutableItems().push_back(c);
    holder.MutableItems().push_back(b);
    seen.found = var_in(a, holder);
    seen.text = var_to_text(a);
    holder.Clear();
    a.Clear();
    seen.afterRelease = var_to_text(b).size();  // b is whole after a's release
  });
  EXPECT_TRUE(seen.equal);
  EXPECT_TRUE(seen.unequal);
  EXPECT_EQ(seen.same, 0);
  EXPECT_EQ(seen.less, -1);
  EXPECT_TRUE(seen.found);
  // One bracket per level on each side of the 7: 100,001 characters.
  EXPECT_EQ(seen.text, std::string(kDepth, '[') + "7" + std::string(kDepth, ']'));
  EXPECT_EQ(seen.afterRelease, seen.text.size());
}

}  // namespace
}  // namespace duza
