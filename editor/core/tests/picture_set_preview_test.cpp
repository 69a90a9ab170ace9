// The editor's picture-set reader on sets and palettes the engine's writer made.
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/picture_set_preview.h"
#include "foundation/errors.h"
#include "graphics/pictures/picture_writer.h"

namespace editor {
namespace {

using graphics::PictureRecord;

// The data must already be encoded for the kind of set it goes into, since nothing here converts
// or checks it. Tests can therefore pass hand-written codes or deliberately wrong lengths.
PictureRecord Record(uint16_t w, uint16_t h, int16_t dx, int16_t dy, std::vector<uint8_t> data) {
  PictureRecord r;
  r.width = w;
  r.height = h;
  r.x_offset = dx;
  r.y_offset = dy;
  r.data = std::move(data);
  return r;
}

// Pictures placed with offsets (-w / 2, -h / 2) start at the canvas's top left
// corner, so their pixels and the canvas's share indexes along the first row.
TGM_File Load(char kind, const std::vector<PictureRecord>& pictures) {
  TGM_File set;
  // Going through the engine's writer gives the reader a complete set with its header, so a test
  // has to supply only the picture bytes.
  set.LoadFromStream(graphics::WritePictureSet(kind, pictures), "test set");
  return set;
}

// Entry i holds i in all three channels, so a colour byte in a rendered picture is directly the
// index that produced it.
TPaletteTable GreyPalette() {
  TPaletteTable p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  return p;
}

TEST(PictureSetPreview, RunSetCodes) {
  // 0x85 0x07: five of index 7; 0xC3 a b c: three copied; 0x05: five skipped.
  const TGM_File set = Load('x', {Record(16, 1, -8, -1, {0x85, 0x07, 0xC3, 9, 8, 7, 0x05, 0x81, 3})});
  // The set was written with a lower-case 'x'; the reader reports the kind in upper case.
  EXPECT_EQ(set.Kind(), 'X');
  // The codes cover 5 + 3 + 5 + 1 = 14 of the 16 pixels. Skipped pixels and the two after the last
  // code stay at index 0.
  const std::vector<uint8_t> expected = {7, 7, 7, 7, 7, 9, 8, 7, 0, 0, 0, 0, 0, 3, 0, 0};
  EXPECT_EQ(set.Picture(0).index, expected);
  const std::vector<uint8_t> mask = set.PictureMask(0);
  // The mask tells drawn from skipped pixels: pixel 0 lies in the first run, pixel 8 in the
  // skipped five.
  EXPECT_EQ(mask[0], 255);
  EXPECT_EQ(mask[8], 0);
}

TEST(PictureSetPreview, EncodedPicturesDecodeToTheirIndexes) {
  std::vector<int16_t> indices(12 * 5);
  // Every seventh pixel is -1, which means transparent and reads back as index 0. The others cycle
  // through 1..5, so a real index is never mistaken for a gap.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int16_t>(i % 7 == 0 ? -1 : i % 5 + 1);
  const TGM_File set = Load('X', {Record(12, 5, -6, -2, graphics::EncodeX(12, 5, indices))});
  for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(set.Picture(0).index[i], indices[i] < 0 ? 0 : indices[i]) << i;
  std::vector<uint8_t> steps(indices.size(), 4);
  const TGM_File depth = Load('Z', {Record(12, 5, 0, 0, graphics::EncodeZ(12, 5, indices, steps))});
  for (size_t i = 0; i < indices.size(); ++i) {
    EXPECT_EQ(depth.Picture(0).index[i], indices[i] < 0 ? 0 : indices[i]) << i;
    // The second plane carries the step value 4 only where a pixel was drawn; transparent pixels
    // have 0 in both planes.
    EXPECT_EQ(depth.Picture(0).second[i], indices[i] < 0 ? 0 : 4) << i;
  }
  std::vector<uint8_t> shadow(indices.size());
  for (size_t i = 0; i < shadow.size(); ++i) shadow[i] = indices[i] < 0 ? 0 : 1;
  // The canvas is 6 rows high for these 5 rows. An offset of -3 puts the picture on row 0, so the
  // first mask entries are its first pixels; -2 would start it on row 1.
  const TGM_File shadows = Load('S', {Record(12, 5, -6, -3, graphics::EncodeS(12, 5, shadow))});
  const std::vector<uint8_t> mask = shadows.PictureMask(0);
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 127) << "shadow sets mask at 127";
}

TEST(PictureSetPreview, AlphaCodes) {
  // 0x80 + colour: alpha 252; 0x81: alpha 28; 0x00: 128 pixels skipped.
  const uint16_t white = 0xFFFF;
  const TGM_File set = Load('A', {Record(200, 1, -100, -1, {0x80, 0xFF, 0xFF, 0x81, 0x00, 0x00, 0x00, 0x80, 0x1F, 0x00})});
  const TGMPicture& p = set.Picture(0);
  EXPECT_EQ(p.alpha[0], 252);
  EXPECT_EQ(p.alpha[1], 28);
  // The skip of 128 starts after the two drawn pixels and so covers 2 to 129, which places the
  // next colour at pixel 130.
  for (size_t i = 2; i < 130; ++i) ASSERT_EQ(p.alpha[i], 0) << i;
  EXPECT_EQ(p.alpha[130], 252);
  const std::array<uint8_t, 3> bgr = Rgb565ToBgr(white);
  // The arguments go in as red, green, blue while the picture stores blue first, hence the swapped
  // indexes in the comparisons below.
  const std::array<uint8_t, 3> rgb = UnpremultiplyAlpha(bgr[2], bgr[1], bgr[0], 252);
  EXPECT_EQ(p.colour[0], rgb[2]);
  EXPECT_EQ(p.colour[2], rgb[0]);
  // Colours take three bytes per pixel with blue first. The bytes 0x1F 0x00 are 0x001F, low byte
  // first, whose blue widens to 248, and 248 * 255 / 252 = 250.95 rounds to 251.
  EXPECT_EQ(p.colour[130 * 3], 251) << "pure blue 248 un-premultiplied by 252";
  // In an alpha set the mask is the pixel's own alpha, not a plain 0 or 255.
  EXPECT_EQ(set.PictureMask(0)[1], 28);
}

// Offsets are measured from the canvas centre, and each side is twice the farthest reach from it.
// Every picture of a set thus shares one canvas and one centre.
TEST(PictureSetPreview, CanvasFitsEveryPictureCentred) {
  TGM_File set = Load('X', {Record(10, 6, -5, -3, {0x85, 0x07})});
  EXPECT_EQ(set.CanvasWidth(), 10);
  EXPECT_EQ(set.CanvasHeight(), 6);
  // The picture reaches from -8 to 2 in x, so the left side decides: 2 * 8 = 16, although the
  // picture is only 10 wide.
  set = Load('X', {Record(10, 6, -8, -3, {0x85, 0x07})});
  EXPECT_EQ(set.CanvasWidth(), 16);
  EXPECT_EQ(set.CanvasHeight(), 6);
  const std::vector<uint8_t> rgb = set.PictureRGB(0, GreyPalette());
  ASSERT_EQ(rgb.size(), 16u * 6u * 3u);
  EXPECT_EQ(rgb[0], 7) << "the picture starts at (0, 0)";
  EXPECT_EQ(rgb[5 * 3], 0) << "index 0 shows palette entry 0";
  // Odd sizes grow to even ones; a picture right of the centre widens the canvas.
  set = Load('X', {Record(7, 3, 0, 0, {0x81, 1}), Record(4, 4, 6, -1, {0x81, 1})});
  // To the right the pictures reach 7 and 6 + 4 = 10, giving 2 * 10 = 20. Downwards both reach 3,
  // giving 6.
  EXPECT_EQ(set.CanvasWidth(), 20);
  EXPECT_EQ(set.CanvasHeight(), 6);
}

// A plain 4 by 2 picture needs 8 bytes but gets 3, so it is treated as having no pixels rather
// than being partly drawn. The second picture has exactly its 2 bytes and still loads.
TEST(PictureSetPreview, PlainPictureOfTheWrongLengthIsEmpty) {
  const TGM_File set = Load('Q', {Record(4, 2, -2, -1, {1, 2, 3}), Record(2, 1, -1, 0, {5, 6})});
  for (const uint8_t m : set.PictureMask(0)) EXPECT_EQ(m, 0);
  TPaletteTable palette = GreyPalette();
  // A distinctive entry 0 shows that the empty picture is filled from the palette and not simply
  // left black.
  palette[0] = {1, 2, 3};
  const std::vector<uint8_t> rgb = set.PictureRGB(0, palette);
  for (size_t i = 0; i < rgb.size(); i += 3) EXPECT_EQ(rgb[i + 2], 3);
  EXPECT_EQ(set.Picture(1).index, (std::vector<uint8_t>{5, 6}));
}

// Index 0 is transparent and any other value, 9 as much as 200, is fully opaque.
TEST(PictureSetPreview, EightBitAlphaAndEmptyPictures) {
  const TGM_File set = Load('E', {Record(3, 1, 0, 0, {0, 9, 200}), PictureRecord{}});
  EXPECT_EQ(set.PictureCount(), 2);
  EXPECT_EQ(set.Picture(0).alpha, (std::vector<uint8_t>{0, 255, 255}));
  EXPECT_EQ(set.Picture(0).colour[3], 9);
  EXPECT_TRUE(set.Picture(1).alpha.empty());
  // A picture without pixels still yields a mask of the full canvas, so callers need no special
  // case for its size.
  EXPECT_EQ(set.PictureMask(1).size(), static_cast<size_t>(set.CanvasWidth() * set.CanvasHeight()));
}

TEST(PictureSetPreview, P16Palette) {
  std::vector<uint16_t> colours(256, 0);
  colours[1] = 0xFFFF;
  colours[2] = 0xF800;
  TPaletteTable palette{};
  ReadP16Palette(graphics::WritePalette16(colours), "test.p16", palette);
  // Five-bit channels are shifted up by 3 and the six-bit green by 2, without filling the low
  // bits: 31 * 8 = 248 and 63 * 4 = 252.
  EXPECT_EQ(palette[1], (std::array<uint8_t, 3>{248, 252, 248})) << "0xFFFF is (248, 252, 248)";
  // 0xF800 is pure red and lands in the third byte, so palette entries are stored as blue, green,
  // red.
  EXPECT_EQ(palette[2], (std::array<uint8_t, 3>{0, 0, 248}));
  // 256 colours of two bytes need at least 512 bytes, so 100 cannot hold a palette.
  EXPECT_THROW(ReadP16Palette(std::vector<uint8_t>(100), "short.p16", palette), foundation::ELoadError);
}

// Each channel becomes value * 255 / alpha, and an exact half goes to the even neighbour. The case
// 255 / 102 = 2.5 giving 2 is the one that tells this from rounding halves up.
TEST(PictureSetPreview, UnpremultiplyRoundsHalvesToEven) {
  EXPECT_EQ(UnpremultiplyAlpha(1, 0, 255, 2)[0], 128) << "127.5 rounds to 128";
  EXPECT_EQ(UnpremultiplyAlpha(3, 0, 0, 6)[0], 128);
  EXPECT_EQ(UnpremultiplyAlpha(1, 0, 0, 10)[0], 26) << "25.5 rounds to 26";
  EXPECT_EQ(UnpremultiplyAlpha(1, 0, 0, 102)[0], 2) << "2.5 rounds to 2";
  EXPECT_EQ(UnpremultiplyAlpha(5, 0, 0, 34)[0], 38) << "37.5 rounds to 38";
  EXPECT_EQ(UnpremultiplyAlpha(0, 0, 255, 28)[2], 255) << "held to 255";
}

TEST(PictureSetPreview, DamagedSetsAreRefused) {
  const std::vector<uint8_t> good = graphics::WritePictureSet('X', {Record(4, 2, 0, 0, {0x88, 1})});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> no_pictures = graphics::WritePictureSet('X', {});
  // The header claims 65535 * 65535 pixels, over four thousand million, with two bytes of data.
  // The reader has to refuse the size itself.
  std::vector<uint8_t> huge = graphics::WritePictureSet('X', {Record(65535, 65535, 0, 0, {0x81, 1})});
  for (const Case& c : {Case{"truncated", truncated}, Case{"no pictures", no_pictures}, Case{"huge", huge},
                        Case{"empty", {}}}) {
    TGM_File set;
    EXPECT_THROW(set.LoadFromStream(c.bytes, c.what), foundation::ELoadError) << c.what;
    // A failed load must leave the set empty, so that no half-read picture can be asked for.
    EXPECT_EQ(set.PictureCount(), 0) << c.what;
  }
}

}  // namespace
}  // namespace editor
