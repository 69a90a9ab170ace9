// The packets' CRC-32 (the standard one, reflected polynomial 0xEDB88320).
//
// Every packet is sealed once and checked once, each a CRC over up to 654
// bytes, which costs more than building the payload. Where the processor has
// 512-bit carry-less multiplication, the bulk is folded here: four 64-byte
// blocks side by side, 256 bytes a step, then moved onto one block, then its
// four 16-byte lanes onto one, then reduced to 32 bits (Barrett). The constants
// are x^(d+32) and x^(d-32) modulo the polynomial, bit-reflected and shifted
// left by one, for each folding distance d in bits. What is left (under 64
// bytes, or the last 15) goes through libdeflate, which folds with 128-bit
// multiplication or uses tables.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include <libdeflate.h>

#include "multiplayer/packets.h"

namespace multiplayer {

namespace {

#define QUEL_CRC_FOLD_TARGET __attribute__((target("avx512f,avx512vl,avx512bw,vpclmulqdq,pclmul,sse4.1")))

// The same pair of constants in each 128-bit lane: low for the lane's low
// half, high for its high half.
QUEL_CRC_FOLD_TARGET inline __m512i LaneConstants(uint64_t low, uint64_t high) {
  return _mm512_set_epi64(static_cast<int64_t>(high), static_cast<int64_t>(low), static_cast<int64_t>(high),
                          static_cast<int64_t>(low), static_cast<int64_t>(high), static_cast<int64_t>(low),
                          static_cast<int64_t>(high), static_cast<int64_t>(low));
}

// Each 128-bit lane moved forward by the distance its constants stand for.
QUEL_CRC_FOLD_TARGET inline __m512i Fold512(__m512i lanes, __m512i k) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(lanes, k, 0x00), _mm512_clmulepi64_epi128(lanes, k, 0x11));
}

QUEL_CRC_FOLD_TARGET inline __m128i Fold128(__m128i lane, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11));
}

// The running (inverted) CRC over count bytes: count at least 64 and a multiple of 16.
QUEL_CRC_FOLD_TARGET uint32_t FoldCrc32(const uint8_t* p, size_t count, uint32_t running) {
  const __m512i k512 = LaneConstants(0x154442bd4, 0x1c6e41596);
  const __m512i first = _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(running)));
  __m512i block;
  if (count >= 256) {
    const __m512i k2048 = LaneConstants(0x11542778a, 0x1322d1430);
    __m512i a0 = _mm512_xor_si512(_mm512_loadu_si512(p), first);
    __m512i a1 = _mm512_loadu_si512(p + 64);
    __m512i a2 = _mm512_loadu_si512(p + 128);
    __m512i a3 = _mm512_loadu_si512(p + 192);
    p += 256;
    count -= 256;
    while (count >= 256) {
      a0 = _mm512_xor_si512(Fold512(a0, k2048), _mm512_loadu_si512(p));
      a1 = _mm512_xor_si512(Fold512(a1, k2048), _mm512_loadu_si512(p + 64));
      a2 = _mm512_xor_si512(Fold512(a2, k2048), _mm512_loadu_si512(p + 128));
      a3 = _mm512_xor_si512(Fold512(a3, k2048), _mm512_loadu_si512(p + 192));
      p += 256;
      count -= 256;
    }
    // The first three blocks moved by 192, 128 and 64 bytes onto the fourth.
    const __m512i k1536 = LaneConstants(0x1821d8bc0, 0x12e958ac4);
    const __m512i k1024 = LaneConstants(0x1e88ef372, 0x14a7fe880);
    block = _mm512_ternarylogic_epi64(Fold512(a0, k1536), Fold512(a1, k1024), Fold512(a2, k512), 0x96);
    block = _mm512_xor_si512(block, a3);
  } else {
    block = _mm512_xor_si512(_mm512_loadu_si512(p), first);
    p += 64;
    count -= 64;
  }
  while (count >= 64) {
    block = _mm512_xor_si512(Fold512(block, k512), _mm512_loadu_si512(p));
    p += 64;
    count -= 64;
  }
  // Lanes 0, 1 and 2 moved by 384, 256 and 128 bits onto lane 3.
  const __m512i k_lanes = _mm512_set_epi64(0, 0, 0x0ccaa009e, 0x1751997d0, 0x15a546366, 0x0f1da05aa, 0x174359406,
                                           0x03db1ecdc);
  const __m512i moved = Fold512(block, k_lanes);
  // (Masked extractions throughout: the plain ones, and the cast, leave their
  // pass-through operand unset, which the compiler warns of.)
  const __m128i none = _mm_setzero_si128();
  __m128i x = _mm_xor_si128(_mm512_mask_extracti32x4_epi32(none, 0xF, block, 3),
                            _mm512_mask_extracti32x4_epi32(none, 0xF, moved, 0));
  x = _mm_xor_si128(x, _mm_xor_si128(_mm512_mask_extracti32x4_epi32(none, 0xF, moved, 1),
                                     _mm512_mask_extracti32x4_epi32(none, 0xF, moved, 2)));
  const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  while (count >= 16) {
    x = _mm_xor_si128(Fold128(x, k128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    count -= 16;
  }
  // 128 bits to 64 (x^96 and x^64), then Barrett's reduction to 32.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, 0x163cd6124), 0x00),
                    _mm_srli_si128(x, 4));
  const __m128i polynomial_and_mu = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), polynomial_and_mu, 0x10), low32);
  t = _mm_clmulepi64_si128(t, polynomial_and_mu, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq") &&
                          __builtin_cpu_supports("pclmul");
  return can;
}

}  // namespace

uint32_t Crc32Update(const void* bytes, uint32_t running, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (count >= 64 && CanFold()) {
    const size_t folded = count & ~size_t{15};
    running = FoldCrc32(p, folded, running);
    p += folded;
    count -= folded;
  }
  // libdeflate inverts on entry and on exit as the standard CRC does.
  return count == 0 ? running : ~libdeflate_crc32(~running, p, count);
}

uint32_t Crc32(const void* bytes, size_t count) { return ~Crc32Update(bytes, 0xFFFFFFFFu, count); }

}  // namespace multiplayer
