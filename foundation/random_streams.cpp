/*
 * Draws numbers from one generator whose seed is swapped in and out of the stream slots.
 * RandStream leaves the generator holding the seed of the stream it used while CurrentStream stays
 * unchanged, so RestoreRandomStream must run before plain Random calls can continue the current
 * stream. Plain draws reach that stream's slot only through SaveRandomStream.
 */
#include "foundation/random_streams.h"

#include "foundation/errors.h"
#include "platform/clock.h"

namespace foundation {

TRandomState RandomState;

namespace {
int& currentStream = RandomState.CurrentStream;  // in the owner record
}

int32_t Random(int32_t n) {
  // The unsigned product wraps modulo 2^32: seed 1 becomes 134775814, and n = 100 then gives 3.
  RandomState.RandSeed = RandomState.RandSeed * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(RandomState.RandSeed) * static_cast<uint32_t>(n)) >> 32);
}

void Randomize() { RandomState.RandSeed = platform::UtcTimeOfDayMilliseconds(); }

bool IsSynchronisedStream(int stream) {
  switch (stream) {
    case 1: case 3: case 4: case 5: case 6: case 11: case 12: case 14: case 15: case 16: case 22:
      return true;
    default:
      return false;
  }
}

void InitRandomStreams(uint32_t seed) {
  RandomState.RandSeed = seed;
  // The slots fill in ascending order from one running sequence, so another order would give the
  // streams other seeds.
  for (int k = 1; k <= kRandomStreamCount; ++k) RandomState.RandomStreams[k] = Random(2147483647);
  currentStream = 1;
  RandomState.RandSeed = static_cast<uint32_t>(RandomState.RandomStreams[1]);
}

void SaveRandomStream() { RandomState.RandomStreams[currentStream] = static_cast<int32_t>(RandomState.RandSeed); }

void RestoreRandomStream() { RandomState.RandSeed = static_cast<uint32_t>(RandomState.RandomStreams[currentStream]); }

int CurrentRandomStream() { return currentStream; }

int32_t RandStream(int stream, int32_t n) {
  if (stream < 1 || stream > kRandomStreamCount) throw ERangeError();
  RandomState.RandSeed = static_cast<uint32_t>(RandomState.RandomStreams[stream]);
  const int32_t r = Random(n);
  RandomState.RandomStreams[stream] = static_cast<int32_t>(RandomState.RandSeed);
  return r;
}

}  // namespace foundation
