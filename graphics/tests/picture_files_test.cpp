// Bitmap and PNG picture files: round trips of the writers, every depth the bitmap
// reader takes, damaged bitmaps refused with their place, PNG pictures that do
// not decode or are too large, and the 24-bit to 5-6-5 row conversion.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/png_files.h"
#include "toolkit/pixel_rows.h"

namespace graphics {
namespace {

// Overwrites four bytes in place, lowest first, as bitmap headers store them. All four must lie
// inside v; nothing checks it.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(PictureFiles, BitmapsRoundTrip) {
  TBitmapImage eight;
  eight.bits = 8;
  eight.width = 5;  // rows padded to 8 bytes
  eight.height = 3;
  // The indices step by 17, from 0 to 238, so a swapped row or pixel shows. The third one is 34,
  // the palette entry set below.
  for (int i = 0; i < 15; ++i) eight.indices.push_back(static_cast<uint8_t>(i * 17));
  eight.palette[34] = {1, 2, 3};
  const TBitmapImage back = ReadBitmap(WriteBitmap8(eight), "eight.bmp");
  EXPECT_EQ(back.bits, 8);
  EXPECT_EQ(back.indices, eight.indices);
  EXPECT_EQ(back.palette[34], eight.palette[34]);

  std::vector<uint8_t> rgb;
  // All 18 bytes differ, which would reveal exchanged channels or rows. A row is 9 bytes of
  // pixels, padded to 12 in the file.
  for (int i = 0; i < 3 * 2 * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 13));
  const TBitmapImage full = ReadBitmap(WriteBitmap24(3, 2, rgb), "full.bmp");
  EXPECT_EQ(full.bits, 24);
  EXPECT_EQ(full.rgb, rgb);

  // 16-bit files in both display formats: full red, full green, full blue, white.
  for (const bool format565 : {true, false}) {
    const std::vector<uint16_t> px = format565
        ? std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0}
        : std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0, 0};
    const TBitmapImage sixteen = ReadBitmap(WriteBitmap16(3, 2, px, format565), "sixteen.bmp");
    EXPECT_EQ(sixteen.bits, 16);
    // Twelve bytes are four pixels, the fourth of them in the second row. A channel with all its 5
    // or 6 bits set must widen to 255, not 248 or 252.
    EXPECT_EQ((std::vector<uint8_t>(sixteen.rgb.begin(), sixteen.rgb.begin() + 12)),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}))
        << "565: " << format565;
  }
}

TEST(PictureFiles, OtherDepthsAndTopDownRows) {
  // A 16-bit (5-5-5) picture of 2 x 2, stored top-down.
  std::vector<uint8_t> v = WriteBitmap24(2, 2, std::vector<uint8_t>(12, 0));
  // Offset 22 holds the height; a negative one means the top row is stored first.
  Put32(v, 22, static_cast<uint32_t>(-2));
  v[28] = 16;
  // The 54 header bytes stay, followed by two rows of two 16-bit pixels, 4 bytes each and so
  // without padding.
  v.resize(54 + 8);
  const uint16_t red = 31 << 10, blue = 31;
  v[54] = red & 255;
  v[55] = red >> 8;
  v[56] = blue;
  v[58] = 0;
  const TBitmapImage sixteen = ReadBitmap(v, "sixteen.bmp");
  // Red and blue come out first because the rows are top-down; read bottom-up, the black row would
  // lead.
  EXPECT_EQ((std::vector<uint8_t>(sixteen.rgb.begin(), sixteen.rgb.begin() + 6)),
            (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));

  // A 4-bit picture: two indices a byte, high nibble first.
  TBitmapImage eight;
  eight.bits = 8;
  eight.width = 3;
  eight.height = 1;
  eight.indices = {0, 0, 0};
  std::vector<uint8_t> four = WriteBitmap8(eight);
  four[28] = 4;
  Put32(four, 46, 16);  // colours used
  // The pixels now start after a palette of 16 entries of 4 bytes, at 118. Offset 10 must follow
  // the shorter palette, or the reader would look for them where the 256-entry one ended.
  Put32(four, 10, 14 + 40 + 64);
  four.resize(14 + 40 + 64 + 4, 0);
  four[14 + 40 + 64] = 0x3A;
  four[14 + 40 + 64 + 1] = 0x50;
  // 0x3A gives 3 and 10, 0x50 gives 5; its low nibble lies past the width of 3 and is dropped.
  EXPECT_EQ(ReadBitmap(four, "four.bmp").indices, (std::vector<uint8_t>{3, 10, 5}));
}

TEST(PictureFiles, DamagedBitmapsAreRefusedWithTheirPlace) {
  // 4 x 4 pixels need 48 bytes in unpadded rows, so the file has 102 bytes. The cases change this
  // valid file, each in a copy of its own.
  const std::vector<uint8_t> good = WriteBitmap24(4, 4, std::vector<uint8_t>(48, 9));
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    // A piece of the expected message, which ties the refusal to its own cause and not to some
    // earlier check.
    const char* what;
  };
  const std::vector<Case> cases = {
      {"magic", [](auto& v) { v[0] = 'P'; }, "not a bitmap file"},
      {"core header", [](auto& v) { Put32(v, 14, 12); }, "unknown kind"},
      {"width 0", [](auto& v) { Put32(v, 18, 0); }, "out of range"},
      {"huge", [](auto& v) { Put32(v, 18, 30000); Put32(v, 22, 30000); }, "too large"},
      {"planes", [](auto& v) { v[26] = 2; }, "more than one plane"},
      {"12 bits", [](auto& v) { v[28] = 12; }, "12 bits a pixel"},
      {"compressed", [](auto& v) { v[30] = 1; }, "compressed"},
      {"pixels past the end", [](auto& v) { v.resize(60); }, "outside the 60 bytes present"},
      {"pixel offset past the end", [](auto& v) { Put32(v, 10, 100000); }, "range 100000+48"},
      {"cut header", [](auto& v) { v.resize(20); }, "bytes needed"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> v = good;
    c.damage(v);
    try {
      ReadBitmap(v, "pic.bmp");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const foundation::ELoadError& e) {
      // rfind from position 0 returns 0 only if the message begins with the file name.
      EXPECT_EQ(std::string(e.what()).rfind("pic.bmp: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(PictureFiles, PngPictures) {
  TRgbImage image;
  image.width = 3;
  image.height = 2;
  image.rgb = {1, 2, 3, 40, 50, 60, 255, 0, 128, 7, 8, 9, 100, 110, 120, 0, 0, 0};
  const std::vector<uint8_t> png = EncodePng(image);
  const TRgbImage back = DecodePng(png, "p.png");
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.rgb, image.rgb);
  EXPECT_THROW(DecodePng(std::vector<uint8_t>{1, 2, 3}, "p.png"), foundation::ELoadError);
  EXPECT_THROW(DecodePng({}, "p.png"), foundation::ELoadError);
  std::vector<uint8_t> cut = png;
  // The closing chunk of a PNG takes 12 bytes, so a cut of 20 also reaches into the chunk before
  // it.
  cut.resize(cut.size() - 20);
  EXPECT_THROW(DecodePng(cut, "p.png"), foundation::ELoadError);
  // A header that claims 40000 x 40000 pixels is refused before decoding.
  std::vector<uint8_t> big = png;
  // Width and height stand at offsets 16 and 20, highest byte first: 0x9C40 is 40000.
  for (size_t at : {size_t{16}, size_t{20}}) {
    big[at] = 0;
    big[at + 1] = 0;
    big[at + 2] = 0x9C;
    big[at + 3] = 0x40;
  }
  try {
    DecodePng(big, "big.png");
    ADD_FAILURE() << "accepted";
  } catch (const foundation::ELoadError& e) {
    EXPECT_NE(std::string(e.what()).find("big.png"), std::string::npos) << e.what();
  }
}

TEST(PictureFiles, TwentyFourBitRowsTo565) {
  // Each pixel is stored blue, green, red. 0xFC already fills the six bits of green and 0xF8 the
  // five of red, so both come out full.
  const uint8_t bgr[] = {0xFF, 0x00, 0x00, 0x00, 0xFC, 0x00, 0x00, 0x00, 0xF8, 0x12, 0x34, 0x56};
  uint16_t out[4];
  toolkit::Conv24To565(bgr, out, 4);
  EXPECT_EQ(out[0], 0x001F);  // blue
  EXPECT_EQ(out[1], 0x07E0);  // green
  EXPECT_EQ(out[2], 0xF800);  // red
  EXPECT_EQ(out[3], Pack565(0x56, 0x34, 0x12));
}

}  // namespace
}  // namespace graphics
