#include "foundation/hook_ledger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace foundation {
namespace {

// Two hook records of different kinds, as two folders' hooks would be.
struct TLowerHooks {
  std::function<int(int)> twice;
  std::function<void()> ping;
};
struct TOtherHooks {
  std::function<bool()> ready;
};

class HookLedgerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EmptyHooksSetBy("a");
    EmptyHooksSetBy("b");
    EmptyHooksSetBy("");
  }
  TLowerHooks lower;
  TOtherHooks other;
};

TEST_F(HookLedgerTest, EachSetterEmptiesOnlyTheHooksItSet) {
  {
    const THookSetterScope setter("a");
    SetHook(lower.twice, [](int v) { return 2 * v; });
    SetHook(other.ready, [] { return true; });
  }
  {
    const THookSetterScope setter("b");
    SetHook(lower.ping, [] {});
  }
  ASSERT_TRUE(lower.twice);
  EXPECT_EQ(lower.twice(4), 8);
  EmptyHooksSetBy("a");
  EXPECT_FALSE(lower.twice);
  EXPECT_FALSE(other.ready);
  EXPECT_TRUE(lower.ping);
  EmptyHooksSetBy("a");  // nothing left of it
  EXPECT_TRUE(lower.ping);
  EmptyHooksSetBy("b");
  EXPECT_FALSE(lower.ping);
  EXPECT_TRUE(HookLedger.notes.empty());
}

// A hook set again belongs to its latest setter alone: the first setter's end
// leaves it set.
TEST_F(HookLedgerTest, AHookSetAgainMovesToItsLatestSetter) {
  {
    const THookSetterScope setter("a");
    SetHook(lower.ping, [] {});
  }
  {
    const THookSetterScope setter("b");
    SetHook(lower.ping, [] {});
  }
  ASSERT_EQ(HookLedger.notes.size(), 1u);
  EXPECT_EQ(HookLedger.notes[0].setter, "b");
  EmptyHooksSetBy("a");
  EXPECT_TRUE(lower.ping);
  EmptyHooksSetBy("b");
  EXPECT_FALSE(lower.ping);
}

// Scopes nest and give the name before them back, also when the start throws; a
// hook set under no scope is noted under the empty name.
TEST_F(HookLedgerTest, ScopesNestAndEndWithTheirStart) {
  SetHook(other.ready, [] { return false; });
  EXPECT_EQ(HookLedger.notes.back().setter, "");
  try {
    const THookSetterScope outer("a");
    {
      const THookSetterScope inner("b");
      EXPECT_EQ(HookLedger.setter, "b");
    }
    EXPECT_EQ(HookLedger.setter, "a");
    throw std::runtime_error("a start that fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(HookLedger.setter, "");
  EmptyHooksSetBy("");
  EXPECT_FALSE(other.ready);
}

}  // namespace
}  // namespace foundation
