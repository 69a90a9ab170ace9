// The static list, the tick list and the tick history.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "multiplayer/tick_lists.h"

namespace multiplayer {
namespace {

// Checks how the tick containers store, order and drop their items. TTickList grows, reuses freed
// slots and lists its items in the order of insertion, while TTickHist has a fixed size and gives
// up its oldest entry for a new one. Both throw EQuelError with the list's name on a bad index.
TEST(MultiplayerTickLists, StaticListReusesTheLowestSlotAndKeepsInsertionOrder) {
  TTickList list("Probe", 2);
  for (int32_t t = 1; t <= 5; ++t) list.Add(MakeTickItem(t, t, "c" + std::to_string(t), 0));  // grows past 2
  EXPECT_EQ(list.capacity(), 8);
  const void* second_slot = &list.Get(1);
  // Index 1 goes first so that index 0 still means tick 1. Slots 0 and 1 are then both free, and
  // the next item must take slot 0 yet come last in the order.
  list.Delete(1);
  list.Delete(0);
  list.Add(MakeTickItem(6, 6, "c6", 0));
  EXPECT_EQ(static_cast<const void*>(&list.Get(list.count() - 1)) < second_slot, true);  // slot 0, the lowest free
  std::vector<int32_t> order;
  for (int32_t i = 0; i < list.count(); ++i) order.push_back(list.Get(i).tick);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(list.Get(3).text(), "c6");
}

TEST(MultiplayerTickLists, IndexErrorsNameTheList) {
  TTickList list("Commands");
  list.Add(MakeTickItem(1, 0, "", 0));
  try {
    list.Get(1);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Commands: Invalid index : 1 in GET");
  }
  try {
    list.Delete(-1);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Commands: Invalid index : -1 in DELETE");
  }
  TTickHist hist(3, "CommandsHist");
  try {
    // The history is still empty, so even index 0 is out of range.
    hist.Get(0);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "CommandsHist: Invalid GetItem index.");
  }
}

TEST(MultiplayerTickLists, HistoryKeepsTheNewestWhenFull) {
  TTickHist hist(3, "Ring");
  std::vector<bool> overwrote;
  for (int32_t t = 1; t <= 5; ++t) overwrote.push_back(hist.Add(t, 0, "", 0));
  // The first three entries fill the ring, then tick 4 replaces 1 and tick 5 replaces 2. Index 0
  // is the oldest one left, tick 3.
  EXPECT_EQ(overwrote, (std::vector<bool>{false, false, false, true, true}));
  ASSERT_EQ(hist.count(), 3);
  EXPECT_EQ(hist.Get(0).tick, 3);
  EXPECT_EQ(hist.Get(1).tick, 4);
  EXPECT_EQ(hist.Get(2).tick, 5);
  hist.Clear();
  EXPECT_EQ(hist.count(), 0);
}

TEST(MultiplayerTickLists, TextsAreCutTo255Characters) {
  const TTickItem item = MakeTickItem(1, 2, std::string(300, 'x'), 3);
  EXPECT_EQ(item.text().size(), 255u);
}

}  // namespace
}  // namespace multiplayer
