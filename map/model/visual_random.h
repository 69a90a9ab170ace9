// Draws of the visual effects on the unsynchronised random streams (smoke, birds,
// explosion variants). A negative range, which the generator would take as a huge
// unsigned one, gives 0; the stream still advances, so the sequence stays the same
// length whatever the range.
#pragma once

#include <cstdint>

#include "foundation/random_streams.h"

namespace map {

inline int32_t VisualRandom(int stream, int32_t n) {
  const int32_t v = foundation::RandStream(stream, n);
  return n < 0 ? 0 : v;
}

}  // namespace map
