// The macro manager: numbering, membership by importance, release, the taking
// bracket and the order of the tick pass.
#include "macros/tests/macro_test_support.h"

#include "macros/base_macro.h"
#include "macros/move_macro.h"
#include "macros/registry_macro.h"
#include "macros/withdraw_macro.h"
#include "simulation/objects/task_nodes.h"

namespace macros_test {
namespace {

using ManagerTest = MacroFixture;

// A custom-like macro for the manager's own tests: a base macro with no orders
// that keeps watching (it never ends by itself).
int32_t Holder(int8_t importance, std::initializer_list<int32_t> units) {
  return McBaseCreate(importance, IntList(units), IntList({}), IntList({}), Lists({{kBaseContinue, 1}}));
}

TEST_F(ManagerTest, NumbersStartFromTheSlotIndexAndGrowBy256OnReuse) {
  const int32_t first = McRegistryCreate(1, IntList({}));
  const int32_t second = McRegistryCreate(1, IntList({}));
  EXPECT_EQ(first, 256);  // slot 0's first number
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(Close_mc(first));
  EXPECT_FALSE(McExists(first));
  EXPECT_FALSE(Close_mc(first));  // not live any more: nothing happens
  EXPECT_EQ(McRegistryCreate(1, IntList({})), 512);
  EXPECT_EQ(McRegistryCreate(1, IntList({})), 2);
  EXPECT_EQ(Macros.used_count, 3);
  // Every slot in use: no number.
  for (int32_t i = 3; i < kMacroSlots; ++i) ASSERT_GT(McRegistryCreate(1, IntList({})), 0);
  EXPECT_EQ(McAllocate(), -1);
  McClearAll();
  EXPECT_EQ(McRegistryCreate(1, IntList({})), 256);  // a new session numbers afresh
}

TEST_F(ManagerTest, MembershipFollowsImportance) {
  TQMHuman* a = Person(1, 2, 3, 3);
  TQMHuman* b = Person(1, 2, 4, 3);
  const int32_t low = Holder(5, {a->cislo, b->cislo});
  ASSERT_EQ(a->mc_commands, low);
  // Equal importance takes nothing: the newcomer only remembers.
  const int32_t equal = Holder(5, {a->cislo});
  EXPECT_EQ(a->mc_commands, low);
  EXPECT_EQ(McGetUnits(McSlotOf(equal), 0), std::vector<int32_t>({a->cislo}));
  // A more important macro takes it; the one it left remembers it.
  const int32_t high = Holder(9, {a->cislo});
  EXPECT_EQ(a->mc_commands, high);
  EXPECT_EQ(McSlot(McSlotOf(low)).units.size(), 1u);
  EXPECT_EQ(McGetUnits(McSlotOf(low), 0), std::vector<int32_t>({b->cislo, a->cislo}));
  // Closing the important one hands it to the most important rememberer; of
  // two of equal importance the lower slot wins.
  EXPECT_TRUE(Close_mc(high));
  EXPECT_EQ(a->mc_commands, low);
  EXPECT_LT(McSlotOf(low), McSlotOf(equal));
  EXPECT_EQ(McSlot(McSlotOf(low)).units.back().number, a->cislo);
  EXPECT_TRUE(McSlot(McSlotOf(low)).remembered.empty());
  // Nobody remembers b: closing its macro frees it.
  EXPECT_TRUE(Close_mc(low));
  EXPECT_EQ(b->mc_commands, 0);
  EXPECT_EQ(a->mc_commands, equal);
}

TEST_F(ManagerTest, JoiningAMacroClearsTheTasks) {
  TQMHuman* p = Person(1, 2, 3, 3);
  Task(p, 'M', nullptr, 10, 10);
  Holder(1, {p->cislo});
  EXPECT_EQ(p->tasks, nullptr);
}

TEST_F(ManagerTest, AMoveMemberRemovedKeepsItsPlaceUntilTheListIsCompacted) {
  TQMHuman* a = Person(1, 2, 3, 3);
  TQMHuman* b = Person(1, 2, 4, 3);
  TQMHuman* c = Person(1, 2, 5, 3);
  const int32_t move = McMoveCreate(1, IntList({a->cislo, b->cislo}), Lists({{10, 10}}), IntList({}));
  const int32_t index = McSlotOf(move);
  EXPECT_TRUE(McRemoveUnit(index, a->cislo, 0));
  EXPECT_EQ(a->mc_commands, 0);
  ASSERT_EQ(McSlot(index).units.size(), 2u);
  EXPECT_EQ(McSlot(index).units[0].number, 0);
  EXPECT_TRUE(McAddUnit(index, c->cislo, 0));  // compacts first
  ASSERT_EQ(McSlot(index).units.size(), 2u);
  EXPECT_EQ(McSlot(index).units[0].number, b->cislo);
  EXPECT_EQ(McSlot(index).units[1].number, c->cislo);
  EXPECT_EQ(McSlot(index).member_states.size(), 2u);
}

TEST_F(ManagerTest, TheTickRunsRegistriesFirstThenByFallingImportance) {
  // Slots 0..5: importance 3, a registry, 7, 3, a registry, -2.
  const int32_t importances[] = {3, 0, 7, 3, 0, -2};
  for (const int32_t importance : importances) {
    if (importance == 0) McRegistryCreate(1, IntList({}));
    else Holder(static_cast<int8_t>(importance), {});
  }
  EXPECT_EQ(McTickOrder(), std::vector<int32_t>({4, 1, 2, 3, 0, 5}));
}

TEST_F(ManagerTest, AMacroEndedByAnEarlierHandlerDoesNotTick) {
  // The registry ticks first; its handler kills the base macro, which would
  // otherwise end itself this tick with McDone 1 (it has no members).
  WatchEvents("on McRegistryResultChanges(a, b, c) do begin events := events ^ [[32, a, b]]; KillMc(1); end;\n",
              false);
  SetMutual(1, 3, 2);
  TQMHuman* enemy = Person(1, 3, 5, 5);
  const int32_t registry =
      McRegistryCreate(1, ListOf({KeyAndList(kRegAreaToGuard, {5, 5, 3}), duza::TDuzaVar::Int(kRegIgnoreFog)}));
  const int32_t base = McBaseCreate(1, IntList({}), IntList({}), IntList({}), IntList({}));
  ASSERT_EQ(registry, 256);
  ASSERT_EQ(base, 1);
  Tick();
  EXPECT_EQ(Events(), "[[32,256,1],[24,1,-1]]");
  EXPECT_FALSE(McExists(base));
  EXPECT_EQ(McRegistryOf(registry)->registered, std::vector<int32_t>({enemy->cislo}));
}

TEST_F(ManagerTest, AWithdrawTakesFromALessImportantMacroAndGivesBack) {
  TQMHuman* p = Person(1, 2, 3, 3);
  const int32_t holder = Holder(2, {p->cislo});
  const int32_t withdraw =
      McWithdrawCreate(5, 0, IntList({p->cislo}), ListOf({KeyAndList(kWithdrawPeoplePlace, {10, 10, 2})}));
  p->health = 300;  // below 400: withdrawn
  Tick(5);
  EXPECT_EQ(p->mc_commands, withdraw);
  ASSERT_NE(p->tasks, nullptr);
  EXPECT_EQ(p->tasks->code, 'M');
  EXPECT_EQ(p->tasks->x, 10);
  p->health = 800;  // healed: back to its macro
  Tick(5);
  EXPECT_EQ(p->mc_commands, holder);
  EXPECT_EQ(Events(), "[" + Event(kEventMcWithdrawTakesUnit, withdraw, p->cislo) + "," +
                          Event(kEventMcWithdrawReturnsUnit, withdraw, p->cislo) + "]");
}

}  // namespace
}  // namespace macros_test
