// The compression shim through which the archive code uses zlib.
//
// Streams are zlib (RFC 1950) at level 9. Whole-buffer inflation of a stream
// whose size is known goes through libdeflate, which is markedly faster than
// zlib's own inflater; everything else through zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/errors.h"

namespace foundation {

// A zlib failure; the two below tell compressing from decompressing.
class EZLibError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};
// Compressing failed.
class EZCompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};
// Decompressing failed (a damaged member).
class EZDecompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
};

// Compresses a whole buffer into a new zlib stream at level 9.
std::vector<uint8_t> PakCompress(const void* data, size_t size);

// Inflates a whole zlib stream that should yield expectedSize bytes. The output
// never grows past expectedSize + 1 bytes: a stream that yields more comes back
// with expectedSize + 1 bytes, one that yields fewer with what it yielded, so the
// caller compares the size with what it expects. Data that is no valid zlib
// stream raises EZDecompressionError.
std::vector<uint8_t> PakDecompress(const void* data, size_t size, size_t expectedSize);

// The Adler-32 of a buffer (the checksum of zlib streams).
uint32_t PakAdler32(const void* data, size_t size);

}  // namespace foundation
