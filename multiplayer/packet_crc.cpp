// The packets' CRC-32 (the standard one, reflected polynomial 0xEDB88320).
//
// Every packet is sealed once and checked once, each a CRC over up to 654
// bytes, which costs more than building the payload. Where the processor has
// 512-bit carry-less multiplication, the bulk is folded here: four 64-byte
// blocks side by side, 256 bytes a step, then moved onto one block, then its
// four 16-byte lanes onto one, the last 1-15 bytes folded in as one shifted
// block, then reduced to 32 bits (Barrett). The constants are x^(d+32) and
// x^(d-32) modulo the polynomial, bit-reflected and shifted left by one, for
// each folding distance d in bits. A receiver copies and folds in one pass.
// Shorter inputs, and processors without these instructions, go through
// libdeflate, which folds with 128-bit multiplication or uses tables.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A 64- or 16-byte block at offset at, also stored to out when copying.
template <bool kCopy>
QUEL_CRC_FOLD_TARGET inline __m512i Take64(const uint8_t* p, uint8_t* out, size_t at) {
  const __m512i v = _mm512_loadu_si512(p + at);
  if constexpr (kCopy) _mm512_storeu_si512(out + at, v);
  return v;
}

template <bool kCopy>
QUEL_CRC_FOLD_TARGET inline __m128i Take16(const uint8_t* p, uint8_t* out, size_t at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
  if constexpr (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  return v;
}

// The running (inverted) CRC over count bytes (at least 64), with the bytes
// copied to out on the way when kCopy: a received datagram is read once.
template <bool kCopy>
QUEL_CRC_FOLD_TARGET uint32_t FoldCrc32(uint8_t* out, const uint8_t* p, size_t count, uint32_t running) {
  const __m512i k512 = LaneConstants(0x154442bd4, 0x1c6e41596);
  const __m512i first = _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(running)));
  size_t at = 0;
  __m512i block;
  if (count >= 256) {
    const __m512i k2048 = LaneConstants(0x11542778a, 0x1322d1430);
    __m512i a0 = _mm512_xor_si512(Take64<kCopy>(p, out, 0), first);
    __m512i a1 = Take64<kCopy>(p, out, 64);
    __m512i a2 = Take64<kCopy>(p, out, 128);
    __m512i a3 = Take64<kCopy>(p, out, 192);
    at = 256;
    while (count - at >= 256) {
      a0 = _mm512_xor_si512(Fold512(a0, k2048), Take64<kCopy>(p, out, at));
      a1 = _mm512_xor_si512(Fold512(a1, k2048), Take64<kCopy>(p, out, at + 64));
      a2 = _mm512_xor_si512(Fold512(a2, k2048), Take64<kCopy>(p, out, at + 128));
      a3 = _mm512_xor_si512(Fold512(a3, k2048), Take64<kCopy>(p, out, at + 192));
      at += 256;
    }
    // The first three blocks moved by 192, 128 and 64 bytes onto the fourth.
    const __m512i k1536 = LaneConstants(0x1821d8bc0, 0x12e958ac4);
    const __m512i k1024 = LaneConstants(0x1e88ef372, 0x14a7fe880);
    block = _mm512_ternarylogic_epi64(Fold512(a0, k1536), Fold512(a1, k1024), Fold512(a2, k512), 0x96);
    block = _mm512_xor_si512(block, a3);
  } else {
    block = _mm512_xor_si512(Take64<kCopy>(p, out, 0), first);
    at = 64;
  }
  while (count - at >= 64) {
    block = _mm512_xor_si512(Fold512(block, k512), Take64<kCopy>(p, out, at));
    at += 64;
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
  while (count - at >= 16) {
    x = _mm_xor_si128(Fold128(x, k128), Take16<kCopy>(p, out, at));
    at += 16;
  }
  // The last r bytes (1..15): the state's 16 bytes and those r make 16 + r
  // bytes. Its first r bytes, with zeros before them (which add nothing to a
  // CRC without its inversion), form one block moved forward by 16 bytes; the
  // other 16 - r bytes and the r new ones form the next. The new bytes are the
  // top of the last 16 bytes of the input, which lie inside it (at least 64).
  if (const size_t r = count - at; r > 0) {
    const __m128i rotate = _mm_and_si128(_mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                                      _mm_set1_epi8(static_cast<char>(r))),
                                         _mm_set1_epi8(15));
    const __m128i rotated = _mm_shuffle_epi8(x, rotate);  // byte j is state byte (j + r) mod 16
    const __mmask16 kept = static_cast<__mmask16>((1u << (16 - r)) - 1);
    const __m128i last = Take16<kCopy>(p, out, count - 16);
    x = _mm_xor_si128(Fold128(_mm_maskz_mov_epi8(static_cast<__mmask16>(~kept), rotated), k128),
                      _mm_mask_blend_epi8(kept, last, rotated));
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
  if (count >= 64 && CanFold()) return FoldCrc32<false>(nullptr, p, count, running);
  // libdeflate inverts on entry and on exit as the standard CRC does.
  return count == 0 ? running : ~libdeflate_crc32(~running, p, count);
}

uint32_t Crc32CopyUpdate(void* out, const void* bytes, uint32_t running, size_t count) {
  if (count >= 64 && CanFold())
    return FoldCrc32<true>(static_cast<uint8_t*>(out), static_cast<const uint8_t*>(bytes), count, running);
  if (count > 0) std::memcpy(out, bytes, count);
  return Crc32Update(out, running, count);
}

uint32_t Crc32(const void* bytes, size_t count) { return ~Crc32Update(bytes, 0xFFFFFFFFu, count); }

}  // namespace multiplayer
