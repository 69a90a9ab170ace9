#include "foundation/random_streams.h"

#include <gtest/gtest.h>

using namespace foundation;

// Expected values were computed independently from the generator's definition
// (seed := seed * 134775813 + 1 mod 2^32; draw = (seed * n) >> 32).
TEST(RandomStreams, SeedingFromZeroGivesKnownSeeds) {
  InitRandomStreams(0);
  EXPECT_EQ(RandomState.RandomStreams[1], 0);
  EXPECT_EQ(RandomState.RandomStreams[2], 67387906);
  EXPECT_EQ(RandomState.RandomStreams[3], 1849087502);
  EXPECT_EQ(RandomState.RandomStreams[4], 435039309);
  EXPECT_EQ(RandomState.RandomStreams[5], 586093958);
  EXPECT_EQ(RandomState.RandomStreams[22], 1812843352);
  EXPECT_EQ(CurrentRandomStream(), 1);
  EXPECT_EQ(RandomState.RandSeed, 0u);  // the generator holds stream 1's seed
}

TEST(RandomStreams, StreamDrawsAreExactAndIndependent) {
  InitRandomStreams(12345);
  EXPECT_EQ(RandomState.RandomStreams[1], 827533966);
  EXPECT_EQ(RandomState.RandomStreams[6], 733578529);
  EXPECT_EQ(RandomState.RandomStreams[17], 1810404550);

  EXPECT_EQ(RandStream6(100), 70);
  // A visual-effect draw between two simulation draws leaves stream 6 alone.
  RandStream17(1000);
  RandStream17(7);
  EXPECT_EQ(RandStream6(100), 14);
  EXPECT_EQ(RandStream6(100), 27);
  EXPECT_EQ(RandomState.RandomStreams[6], 1185143100);
  // The process generator is left at stream 6's new seed.
  EXPECT_EQ(RandomState.RandSeed, 1185143100u);
}

TEST(RandomStreams, RangeOneAndZeroReturnZeroButAdvance) {
  InitRandomStreams(99);
  const int32_t before = RandomState.RandomStreams[3];
  EXPECT_EQ(RandStream3(1), 0);
  EXPECT_NE(RandomState.RandomStreams[3], before);
  const int32_t mid = RandomState.RandomStreams[3];
  EXPECT_EQ(RandStream3(0), 0);
  EXPECT_EQ(static_cast<uint32_t>(RandomState.RandomStreams[3]),
            static_cast<uint32_t>(mid) * 134775813u + 1u);
}

TEST(RandomStreams, SameSeedSameStreams) {
  InitRandomStreams(777);
  auto first = RandomState.RandomStreams;
  RandStream12(50);
  InitRandomStreams(777);
  EXPECT_EQ(RandomState.RandomStreams, first);
}

TEST(RandomStreams, SaveAndRestoreContinuePlainDraws) {
  InitRandomStreams(4242);
  Random(10);
  Random(10);
  SaveRandomStream();
  const auto saved = RandomState.RandomStreams;  // what a saved game holds
  const int32_t expectA = Random(1000);
  const int32_t expectB = Random(1000);

  InitRandomStreams(1);  // another game in between
  RandomState.RandomStreams = saved;  // the saved game read back
  RestoreRandomStream();
  EXPECT_EQ(Random(1000), expectA);
  EXPECT_EQ(Random(1000), expectB);
}

TEST(RandomStreams, RandomTreatsRangeAsUnsigned) {
  RandomState.RandSeed = 0;
  // seed 1; (1 * 0xFFFFFFFF) >> 32 = 0; next seed 134775814 gives its upper word.
  EXPECT_EQ(Random(-1), 0);
  EXPECT_EQ(Random(-1), static_cast<int32_t>((134775814ull * 0xFFFFFFFFull) >> 32));
}

TEST(RandomStreams, SynchronisedSet) {
  const int synced[] = {1, 3, 4, 5, 6, 11, 12, 14, 15, 16, 22};
  int count = 0;
  for (int k = 1; k <= kRandomStreamCount; ++k) count += IsSynchronisedStream(k);
  EXPECT_EQ(count, 11);
  for (int k : synced) EXPECT_TRUE(IsSynchronisedStream(k)) << k;
  EXPECT_FALSE(IsSynchronisedStream(2));
  EXPECT_FALSE(IsSynchronisedStream(20));
}

TEST(RandomStreams, RandomizeUsesTimeOfDay) {
  Randomize();
  EXPECT_LT(RandomState.RandSeed, 86400000u);
}
