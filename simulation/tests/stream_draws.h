// Counts the draws a call takes from one random stream, from the stream's seed
// before and after (each draw steps the seed once, whatever its range).
#pragma once

#include <cstdint>

#include "foundation/random_streams.h"

namespace simulation_test {

template <class Call>
int32_t DrawsOf(int stream, Call call) {
  const int32_t before = foundation::RandomState.RandomStreams[static_cast<size_t>(stream)];
  call();
  const int32_t after = foundation::RandomState.RandomStreams[static_cast<size_t>(stream)];
  int32_t seed = before;
  for (int32_t n = 0; n < 64; ++n) {
    if (seed == after) return n;
    seed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 134775813u + 1u);
  }
  return -1;
}

}  // namespace simulation_test
