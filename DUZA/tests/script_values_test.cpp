#include <gtest/gtest.h>

#include "DUZA/script_values.h"

namespace duza {
namespace {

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
  EXPECT_EQ(var_to_int(S("abc")), 3);
  EXPECT_EQ(var_to_int(L({I(1), I(2)})), 2);
  EXPECT_EQ(var_to_int(TDuzaVar::Real(1e300)), 0);  // no number of 32 bits: a defined result
  EXPECT_EQ(var_to_text(L({I(1), TDuzaVar::Real(2), S("ab")})), "[1,2.0,ab]");
  EXPECT_EQ(var_to_text(TDuzaVar::EmptyList()), "[]");
  EXPECT_EQ(var_to_text(TDuzaVar()), "");
  EXPECT_EQ(var_to_text(TDuzaVar::Address(kScopeExport, 3)), "EXPORT: 3");
  EXPECT_EQ(var_to_text(TDuzaVar::Address(2, 4)), "VAR[2]: 4");
  EXPECT_EQ(var_to_text(L({I(1), L({I(2), L({})})})), "[1,[2,[]]]");
  EXPECT_FALSE(var_to_bool(TDuzaVar::EmptyList()));
  EXPECT_TRUE(var_to_bool(TDuzaVar::Real(0.5)));
}

TEST(ScriptValues, CompareAndEqual) {
  EXPECT_EQ(var_compare(L({I(1), I(2)}), L({I(1), I(3)})), -1);
  EXPECT_EQ(var_compare(L({I(5)}), L({I(1), I(2)})), -1);
  EXPECT_EQ(var_compare(S("B"), S("a")), -1);
  EXPECT_EQ(var_compare(S("ab"), S("abc")), -1);
  EXPECT_EQ(var_compare(I(2), TDuzaVar::Real(2.0)), 0);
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
  target = I(2);
  source = L({I(1), I(2), I(1)});
  var_diff(source, target);
  EXPECT_EQ(var_to_text(target), "[1]");
  EXPECT_TRUE(var_in(I(2), L({I(1), I(2)})));
  EXPECT_TRUE(var_in(I(2), I(2)));
}

TEST(ScriptValues, ListConcatenationOrdersSourceFirst) {
  TDuzaVar target = L({I(3)});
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

}  // namespace
}  // namespace duza
