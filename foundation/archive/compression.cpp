/*
 * Packs and unpacks whole zlib streams held in memory. Unpacking first runs libdeflate once into a
 * buffer of the expected size; if that proves too small, zlib inflates the stream again from its
 * start, since it can stop part-way and keep what it has. Packing goes through zlib, and errors
 * from either library are raised as exceptions.
 */
#include "foundation/archive/compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <limits>
#include <memory>
#include <string>

namespace foundation {

namespace {

// A libdeflate decompressor per thread (they may not be shared between threads).
struct Decompressor {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~Decompressor() { libdeflate_free_decompressor(d); }
};

// The holder is made on a thread's first call and freed when the thread ends. A failed allocation
// is not retried: later calls on that thread throw too.
libdeflate_decompressor* ThreadDecompressor() {
  thread_local Decompressor holder;
  if (!holder.d) throw EZDecompressionError("out of memory for the inflater");
  return holder.d;
}

// zlib's streaming inflater, stopping once limit bytes are out.
std::vector<uint8_t> InflateWithZlib(const void* data, size_t size, size_t limit) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EZDecompressionError("inflate initialisation failed");
  std::vector<uint8_t> out(limit);
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  size_t inLeft = size;
  size_t produced = 0;
  int rc = Z_OK;
  while (true) {
    // zlib counts in uInt but sizes here are size_t, so each turn offers at most one uInt's worth
    // of input and room. inflate advances next_in itself.
    const uInt inChunk = inLeft > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                                   : static_cast<uInt>(inLeft);
    const size_t room = limit - produced;
    const uInt outChunk = room > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                                  : static_cast<uInt>(room);
    zs.avail_in = inChunk;
    zs.next_out = out.data() + produced;
    zs.avail_out = outChunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    inLeft -= inChunk - zs.avail_in;
    produced += outChunk - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (produced == limit) break;                          // the limit is reached
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0) break;  // input ran out
  }
  // msg points at a static string of zlib, so it outlives inflateEnd.
  const char* msg = zs.msg;
  inflateEnd(&zs);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
    throw EZDecompressionError(msg ? msg : "data error");
  }
  // Stopping before the stream's end is accepted only with limit bytes out; fewer means the input
  // was cut short.
  if (rc != Z_STREAM_END && produced < limit) throw EZDecompressionError("unexpected end of data");
  out.resize(produced);
  return out;
}

}  // namespace

std::vector<uint8_t> PakCompress(const void* data, size_t size) {
  // bound goes in as the worst-case size and comes back as the real one, hence the resize below.
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(bound);
  const int rc = compress2(out.data(), &bound, static_cast<const Bytef*>(data), static_cast<uLong>(size),
                           Z_BEST_COMPRESSION);
  if (rc != Z_OK) throw EZCompressionError("compression error " + std::to_string(rc));
  out.resize(bound);
  return out;
}

std::vector<uint8_t> PakDecompress(const void* data, size_t size, size_t expectedSize) {
  std::vector<uint8_t> out(expectedSize);
  size_t actual = 0;
  // Passing &actual makes a stream shorter than expectedSize a success; with a null pointer
  // libdeflate would report an error.
  const libdeflate_result rc =
      libdeflate_zlib_decompress(ThreadDecompressor(), data, size, out.data(), expectedSize, &actual);
  switch (rc) {
    case LIBDEFLATE_SUCCESS:
      out.resize(actual);
      return out;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      // Longer than expected: let zlib produce the first expectedSize + 1 bytes.
      return InflateWithZlib(data, size, expectedSize + 1);
    default:
      throw EZDecompressionError("data error");
  }
}

uint32_t PakAdler32(const void* data, size_t size) {
  // Adler-32 starts from 1, so an empty buffer gives 1.
  return libdeflate_adler32(1, data, size);
}

}  // namespace foundation
