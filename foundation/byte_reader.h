// Bounds-checked reading of binary data from files and peers.
//
// Every binary loader reads through ByteReader: each read, seek and sub-range is
// checked against the bytes present in 64-bit arithmetic, and a failure throws
// ELoadError naming the source and the offset. Values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> data, std::string source);
  ByteReader(const void* data, size_t size, std::string source);

  const std::string& source() const { return source_; }
  uint64_t size() const { return data_.size(); }
  uint64_t position() const { return pos_; }
  uint64_t remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  // True when count more bytes can be read from the current position.
  bool Has(uint64_t count) const { return count <= remaining(); }

  // Moves to an absolute position; past the end is a load error.
  void Seek(uint64_t position);
  void Skip(uint64_t count);

  uint8_t U8();
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  int64_t I64() { return static_cast<int64_t>(U64()); }
  float F32();
  double F64();

  // The next count bytes (a view into the data) and advances past them.
  std::span<const uint8_t> Bytes(uint64_t count);
  // Copies the next count bytes into destination.
  void Read(void* destination, uint64_t count);
  // A view of [offset, offset + count) without moving; checked like a read.
  std::span<const uint8_t> View(uint64_t offset, uint64_t count) const;

  // Throws ELoadError "<source>: <what> at offset <position>".
  [[noreturn]] void Fail(std::string_view what) const;

 private:
  void Need(uint64_t count, const char* what) const;

  std::span<const uint8_t> data_;
  uint64_t pos_ = 0;
  std::string source_;
};

// Little-endian values appended to a file image (the writers' side of ByteReader).
inline void AppendU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Bytes as they are (tags such as "RIFF").
inline void AppendBytes(std::vector<uint8_t>& out, std::string_view bytes) {
  for (char c : bytes) out.push_back(static_cast<uint8_t>(c));
}
// Little-endian values stored in place, into a buffer the writer sized itself
// (a field patched after the fact, decoded samples).
inline void StoreU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// True when [offset, offset + count) lies inside total bytes, without overflow.
constexpr bool RangeInside(uint64_t offset, uint64_t count, uint64_t total) {
  return offset <= total && count <= total - offset;
}

}  // namespace foundation
