// The kept blocks of large list arrays: given again only for their own size,
// never beyond the limit, never twice.
#include <gtest/gtest.h>

#include <vector>

#include "DUZA/list_item_blocks.h"

namespace duza {
namespace {

TEST(ListItemBlocks, AFreedLargeArrayComesBackForItsSizeOnce) {
  if (!kDuzaKeepsItemBlocks) GTEST_SKIP() << "the sanitizer build keeps no blocks";
  DuzaReleaseItemBlocks();
  const size_t large = kDuzaRecycledBlock, small = kDuzaRecycledBlock - 16;
  void* a = DuzaTakeItemBlock(large);
  DuzaGiveItemBlock(a, large);
  void* s = DuzaTakeItemBlock(small);
  DuzaGiveItemBlock(s, small);  // below the size kept: back to the heap
  EXPECT_EQ(DuzaItemBlocks().keptBytes, large);
  void* other = DuzaTakeItemBlock(2 * large);
  EXPECT_NE(other, a);
  EXPECT_EQ(DuzaTakeItemBlock(large), a);
  void* fresh = DuzaTakeItemBlock(large);  // the kept one is out: a new one
  EXPECT_NE(fresh, a);
  EXPECT_EQ(DuzaItemBlocks().keptBytes, 0u);
  DuzaGiveItemBlock(a, large);
  DuzaGiveItemBlock(fresh, large);
  DuzaGiveItemBlock(other, 2 * large);
  EXPECT_EQ(DuzaItemBlocks().keptBytes, 4 * large);
  DuzaReleaseItemBlocks();
  EXPECT_TRUE(DuzaItemBlocks().kept.empty());
  EXPECT_EQ(DuzaItemBlocks().keptBytes, 0u);
}

TEST(ListItemBlocks, TheKeptBytesAndCountStayWithinTheirLimits) {
  if (!kDuzaKeepsItemBlocks) GTEST_SKIP() << "the sanitizer build keeps no blocks";
  DuzaReleaseItemBlocks();
  const size_t big = kDuzaRecycledBytes / 2 + 1;
  void* x = DuzaTakeItemBlock(big);
  void* y = DuzaTakeItemBlock(big);
  DuzaGiveItemBlock(x, big);
  DuzaGiveItemBlock(y, big);  // would pass the byte limit
  EXPECT_EQ(DuzaItemBlocks().keptBytes, big);
  DuzaReleaseItemBlocks();
  std::vector<void*> many;
  for (size_t i = 0; i < kDuzaRecycledCount + 3; ++i) many.push_back(DuzaTakeItemBlock(kDuzaRecycledBlock));
  for (void* p : many) DuzaGiveItemBlock(p, kDuzaRecycledBlock);
  EXPECT_EQ(DuzaItemBlocks().kept.size(), kDuzaRecycledCount);
  DuzaReleaseItemBlocks();
}

}  // namespace
}  // namespace duza
