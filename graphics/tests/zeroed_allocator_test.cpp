// Buffers made by the zeroed allocator start out zero, also where the memory
// was used and freed before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "graphics/layers/zeroed_allocator.h"

namespace graphics {
namespace {

TEST(ZeroedAllocator, NewBuffersAreZeroEvenInMemoryUsedBefore) {
  // Small sizes come from reused heap chunks, large ones from fresh pages.
  for (size_t size : {size_t{1}, size_t{48}, size_t{4096}, kMappedZeroBytes - 1, kMappedZeroBytes, size_t{1} << 22}) {
    for (int round = 0; round < 3; ++round) {
      ZeroedBytes bytes(size);
      ASSERT_EQ(bytes.size(), size);
      EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }))
          << size << " bytes, round " << round;
      std::fill(bytes.begin(), bytes.end(), uint8_t{0xA5});
    }
  }
}

TEST(ZeroedAllocator, CopiesAndValuesKeepTheirBytes) {
  ZeroedBytes bytes(5, uint8_t{7});
  EXPECT_EQ(bytes, ZeroedBytes({7, 7, 7, 7, 7}));
  const ZeroedBytes copy = bytes;
  EXPECT_EQ(copy, bytes);
}

}  // namespace
}  // namespace graphics
