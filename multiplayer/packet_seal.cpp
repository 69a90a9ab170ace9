/*
 * Hashes bytes under a 16-byte key with SipHash-2-4 and makes the keys it runs on. The hash mixes
 * the message word by word into a state seeded from the key. New keys come from the kernel, while
 * derived ones are hashes under an existing key, so equal inputs give equal keys on both ends.
 */
#include "multiplayer/packet_seal.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "foundation/errors.h"

namespace multiplayer {

namespace {

// b must stay within 1 to 63, since a shift by 64 is undefined.
inline uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Built byte by byte, so p may be unaligned and the result is little-endian on any machine.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct TSipState {
  uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  void Take(uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

}  // namespace

uint64_t SipHash24(const TSealKey& key, const void* bytes, size_t count) {
  const uint64_t k0 = Load64(key.data()), k1 = Load64(key.data() + 8);
  TSipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
              k1 ^ 0x7465646279746573ull};
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  const size_t whole = count & ~size_t{7};
  for (size_t at = 0; at < whole; at += 8) s.Take(Load64(p + at));
  // The last block is taken even when no bytes are left over. For count 13, whole is 8, the five
  // remaining bytes fill bits 0 to 39 and 13 sits in the top byte.
  uint64_t last = static_cast<uint64_t>(count & 0xFF) << 56;
  for (size_t i = 0; i < (count & 7); ++i) last |= static_cast<uint64_t>(p[whole + i]) << (8 * i);
  s.Take(last);
  s.v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

TSealKey RandomSealKey() {
  TSealKey key{};
  size_t filled = 0;
  while (filled < key.size()) {
    const ssize_t n = getrandom(key.data() + filled, key.size() - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    // Without the system's random source no game key can be made; a guessable
    // one would let anyone speak for the players.
    if (n <= 0) throw foundation::EQuelError(std::string("no random key for the game: ") + std::strerror(errno));
    // getrandom may return fewer bytes than asked, so the loop continues behind them.
    filled += static_cast<size_t>(n);
  }
  return key;
}

TSealKey DeriveSealKey(const TSealKey& key, int32_t host_index) {
  // Two hashes of "host" and the index, told apart by their last byte.
  std::array<uint8_t, 9> input = {'h', 'o', 's', 't', static_cast<uint8_t>(host_index),
                                  static_cast<uint8_t>(host_index >> 8), static_cast<uint8_t>(host_index >> 16),
                                  static_cast<uint8_t>(host_index >> 24), 0};
  TSealKey derived{};
  for (uint8_t half = 0; half < 2; ++half) {
    input[8] = half;
    const uint64_t h = SipHash24(key, input.data(), input.size());
    // Low byte first, so the key does not depend on byte order; half 1 fills bytes 8 to 15.
    for (int i = 0; i < 8; ++i) derived[static_cast<size_t>(8 * half + i)] = static_cast<uint8_t>(h >> (8 * i));
  }
  return derived;
}

}  // namespace multiplayer
