/*
 * Reads little-endian values from a borrowed block of bytes, which must outlive the reader and the
 * views it returns. Reads check the range before pos_ moves, so a failed one leaves the position
 * unchanged. As pos_ never passes the size, remaining() cannot wrap below zero.
 */
#include "foundation/byte_reader.h"

#include <cstring>

#include "foundation/errors.h"

namespace foundation {

ByteReader::ByteReader(std::span<const uint8_t> data, std::string source)
    : data_(data), source_(std::move(source)) {}

ByteReader::ByteReader(const void* data, size_t size, std::string source)
    : data_(static_cast<const uint8_t*>(data), size), source_(std::move(source)) {}

void ByteReader::Fail(std::string_view what) const {
  throw ELoadError(source_ + ": " + std::string(what) + " at offset " + std::to_string(pos_));
}

void ByteReader::Need(uint64_t count, const char* what) const {
  if (!Has(count)) {
    Fail(std::string(what) + ": " + std::to_string(count) + " bytes needed, " +
         std::to_string(remaining()) + " left");
  }
}

void ByteReader::Seek(uint64_t position) {
  // The position just past the last byte is allowed and leaves the reader at its end.
  if (position > data_.size()) {
    Fail("seek to " + std::to_string(position) + " past the end (" + std::to_string(data_.size()) +
         " bytes)");
  }
  pos_ = position;
}

void ByteReader::Skip(uint64_t count) {
  Need(count, "skip");
  pos_ += count;
}

uint8_t ByteReader::U8() {
  Need(1, "read");
  return data_[pos_++];
}

uint16_t ByteReader::U16() {
  Need(2, "read");
  const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  Need(4, "read");
  uint32_t v = 0;
  // Goes from the highest byte down, so the result does not depend on the machine's byte order: 78
  // 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
  pos_ += 4;
  return v;
}

uint64_t ByteReader::U64() {
  Need(8, "read");
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
  pos_ += 8;
  return v;
}

float ByteReader::F32() {
  const uint32_t bits = U32();
  float f;
  // Copies the bit pattern, where a cast would convert the number: 0x3F800000 becomes 1.0.
  std::memcpy(&f, &bits, 4);
  return f;
}

double ByteReader::F64() {
  const uint64_t bits = U64();
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::span<const uint8_t> ByteReader::Bytes(uint64_t count) {
  Need(count, "read");
  auto r = data_.subspan(pos_, count);
  pos_ += count;
  return r;
}

void ByteReader::Read(void* destination, uint64_t count) {
  auto bytes = Bytes(count);
  // An empty read may come with null pointers, which memcpy does not allow even for zero bytes.
  if (count) std::memcpy(destination, bytes.data(), count);
}

std::span<const uint8_t> ByteReader::View(uint64_t offset, uint64_t count) const {
  // The offset counts from the start of the data, not from pos_, so the error names the range
  // instead of the position.
  if (!RangeInside(offset, count, data_.size())) {
    throw ELoadError(source_ + ": range " + std::to_string(offset) + "+" + std::to_string(count) +
                     " outside the " + std::to_string(data_.size()) + " bytes present");
  }
  return data_.subspan(offset, count);
}

}  // namespace foundation
