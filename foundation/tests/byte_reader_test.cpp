/*
 * Checks that the byte reader takes little-endian values in sequence and refuses reads beyond its
 * data without moving.
 */
#include "foundation/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/errors.h"

using namespace foundation;

TEST(ByteReader, ReadsLittleEndianValues) {
  // The 13 bytes are split 1, 2, 4, 2 and 4; the last four, 00 00 80 3F, are the float 1.0.
  const std::vector<uint8_t> data = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF,
                                     0x00, 0x00, 0x80, 0x3F};
  ByteReader r(data, "test.bin");
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.I16(), -1);
  EXPECT_FLOAT_EQ(r.F32(), 1.0f);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, FailuresNameTheSourceAndOffset) {
  const std::vector<uint8_t> data(10, 0);
  ByteReader r(data, "Data1.QMP");
  // Leaves two bytes, too few for U32.
  r.Skip(8);
  try {
    r.U32();
    FAIL();
  } catch (const ELoadError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("Data1.QMP"), std::string::npos);
    EXPECT_NE(m.find("offset 8"), std::string::npos);
  }
  EXPECT_EQ(r.position(), 8u);  // a failed read does not move
  // Offset 10 is the end and allowed; 11 lies past it.
  EXPECT_THROW(r.Seek(11), ELoadError);
  EXPECT_NO_THROW(r.Seek(10));
  EXPECT_THROW(r.Bytes(1), ELoadError);
  // Sizes near 2^64 must not wrap around the bounds check.
  EXPECT_THROW(r.View(4, UINT64_MAX - 2), ELoadError);
  EXPECT_THROW(r.Skip(UINT64_MAX), ELoadError);
  EXPECT_EQ(r.View(2, 8).size(), 8u);
  EXPECT_TRUE(RangeInside(10, 0, 10));
  // Added in 64 bits, the sum would wrap to 1 and seem to fit.
  EXPECT_FALSE(RangeInside(UINT64_MAX, 2, 10));
}
