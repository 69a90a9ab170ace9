/*
 * Uploads small pixel blocks into surfaces and compares the texture with what should have arrived,
 * then draws some of them and reads the screen back. The image is stored bottom row first, so
 * image row 0 is texture row height - 1, and the reading helpers turn the rows back. Source gives
 * each pixel a value that tells its row and column, which shows where a shifted or clipped texel
 * came from. Texels outside an upload are expected to be 0, so the checks also depend on new
 * surfaces starting cleared.
 */
#include "graphics/opengl/ogl_surface.h"

#include <vector>

#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_exceptions.h"

#include "graphics/tests/gl_test_support.h"

namespace graphics {
namespace {

using testing::GlFixture;
using testing::Near;
using testing::Rgba;

class GlSurface : public GlFixture {
 protected:
  // The image pixel (row r from the top, column c) as the texture holds it.
  static uint16_t TexelAt(TOGL_Surface& s, int r, int c) {
    // glGetTexImage returns a whole level, so the room needed is the power-of-two texture size and
    // not the image size.
    std::vector<uint16_t> all(static_cast<size_t>(s.textureWidth() * s.textureHeight()));
    glBindTexture(GL_TEXTURE_2D, s.Texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, all.data());
    // In an 8 x 6 surface, whose texture is 8 x 8, pixel (2, 1) is element (6 - 1 - 2) * 8 + 1 =
    // 25.
    return all[static_cast<size_t>((s.height() - 1 - r) * s.textureWidth() + c)];
  }
  // A source whose pixel (r, c) is 0x100 * (r + 1) + c + 1, exactly rows x cols.
  static std::vector<uint16_t> Source(int rows, int cols) {
    // Values run from 0x101 for (0, 0) to 0x405 for (3, 4) in a 4 x 5 source. None is 0, so a
    // copied pixel can't be taken for an untouched texel.
    std::vector<uint16_t> px(static_cast<size_t>(rows * cols));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) px[static_cast<size_t>(r * cols + c)] = static_cast<uint16_t>(0x100 * (r + 1) + c + 1);
    return px;
  }
  // The expected value for a source pixel; the formula must stay the same as the one in Source.
  static uint16_t Src(int r, int c) { return static_cast<uint16_t>(0x100 * (r + 1) + c + 1); }
};

TEST_F(GlSurface, TextureSizesArePowersOfTwo) {
  TOGL_Surface a(300, 200);
  EXPECT_EQ(a.textureWidth(), 512);
  EXPECT_EQ(a.textureHeight(), 256);
  // Sizes 1 and 0 both round up to 2, so even an image without rows gets a usable texture.
  TOGL_Surface b(1, 0);
  EXPECT_EQ(b.textureWidth(), 2);
  EXPECT_EQ(b.textureHeight(), 2);
  // True means that size and kind already matched; false means that the surface had to change.
  EXPECT_TRUE(a.SetSize(300, 200));
  EXPECT_FALSE(a.SetSize(64, 64));
  EXPECT_EQ(a.textureWidth(), 64);
  EXPECT_FALSE(a.SetSizeRGBA(64, 64)) << "a change of kind is a change";
  EXPECT_TRUE(a.rgba());
}

TEST_F(GlSurface, WholeUploadDrawsUpright) {
  // 4 x 3: top row red, middle green, bottom blue; last column white.
  std::vector<uint16_t> px(12);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      px[static_cast<size_t>(r * 4 + c)] = c == 3 ? 0xFFFF : (r == 0 ? 0xF800 : r == 1 ? 0x07E0 : 0x001F);
  // The third argument is the source row length in bytes, 4 pixels of 2 bytes each.
  TOGL_Surface s(4, 3, 8, px.data());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(TexelAt(s, r, c), px[static_cast<size_t>(r * 4 + c)]) << r << "," << c;
  StartFrame();
  OGL_TexturingOff();
  s.DrawStretched(10, 10, 40, 30);  // 10 x 10 screen pixels per texel
  EXPECT_TRUE(Near(Pixel(10, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(10, 25), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Pixel(10, 39), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(49, 39), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(50, 39), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(10, 40), {0, 0, 0, 255}));
  s.Draw(100, 50);  // one screen pixel per texel
  EXPECT_TRUE(Near(Pixel(100, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(103, 52), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(100, 53), {0, 0, 0, 255}));
  // Texel (1, 1) lands on screen pixel (120, 50) and texel (2, 2) on (121, 51). The white last
  // column must stay out, hence the black check at 122.
  s.DrawRect(120, 50, 1, 1, 2, 2);  // middle-left green, bottom blue
  EXPECT_TRUE(Near(Pixel(120, 50), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Pixel(121, 51), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(122, 50), {0, 0, 0, 255}));
}

TEST_F(GlSurface, PartialUploadLandsWhereAsked) {
  TOGL_Surface s(8, 6);
  const auto src = Source(4, 5);
  // The source pitch is 10 bytes, 5 pixels of 2. After the format come height, width, destination
  // row and column, source row and column, and the number of rows the source holds.
  s.UploadRect565(src.data(), 10, Pixel16Format::Rgb565, 2, 2, 2, 1, 1, 1, 4);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool inside = r >= 2 && r < 4 && c >= 1 && c < 3;
      // Destination row 2 takes source row 1 while the columns coincide, so texel (3, 2) must hold
      // Src(2, 2), which is 0x303.
      EXPECT_EQ(TexelAt(s, r, c), inside ? Src(r - 1, c) : 0) << r << "," << c;
    }
}

TEST_F(GlSurface, OddWidthsGoByColumnPairsWhereTheSourceAllows) {
  TOGL_Surface s(16, 2);
  const auto wide = Source(2, 10);
  // The 10-pixel row has an eighth column to give, so width 7 is widened to 8. A caller has to
  // expect the column right of an odd width to be overwritten.
  s.UploadRect565(wide.data(), 20, Pixel16Format::Rgb565, 1, 7, 0, 0, 0, 0, 2);
  EXPECT_EQ(TexelAt(s, 0, 6), Src(0, 6));
  EXPECT_EQ(TexelAt(s, 0, 7), Src(0, 7)) << "width 7 uploads 8 columns";
  EXPECT_EQ(TexelAt(s, 0, 8), 0);
  // At the end of the source row there is no eighth column to take.
  TOGL_Surface t(16, 2);
  const auto narrow = Source(2, 7);
  t.UploadRect565(narrow.data(), 14, Pixel16Format::Rgb565, 1, 7, 0, 0, 0, 0, 2);
  EXPECT_EQ(TexelAt(t, 0, 6), Src(0, 6));
  EXPECT_EQ(TexelAt(t, 0, 7), 0);
}

// Rectangles partly or wholly outside the source or the image are cut to what
// both hold; the source vectors are exactly their size, so any overrun shows
// under the address sanitizer.
TEST_F(GlSurface, UploadsClipSourceAndDestination) {
  const auto src = Source(4, 5);
  struct Case {
    const char* what;
    // The request, in the order in which UploadRect565 takes it.
    int h, w, dstY, dstX, srcY, srcX, rows;
    // The block left after clipping. A negative corner moves the other side along: destination
    // (-1, -2) drops one row and two columns, so copying starts at source (1, 2) and leaves 4 - 1
    // = 3 rows and 5 - 2 = 3 columns. A source corner of (-1, -1) likewise pushes destination (1,
    // 1) to (2, 2) and cuts 3 x 3 down to 2 x 2.
    int wantRows, wantCols, firstSrcRow, firstSrcCol, firstDstRow, firstDstCol;
  } cases[] = {
      {"negative destination", 10, 10, -1, -2, 0, 0, 4, 3, 3, 1, 2, 0, 0},
      {"negative source", 3, 3, 1, 1, -1, -1, 4, 2, 2, 0, 0, 2, 2},
      {"past the image", 4, 5, 4, 6, 0, 0, 4, 2, 2, 0, 0, 4, 6},
      {"past the source", 9, 9, 0, 0, 2, 3, 4, 2, 2, 2, 3, 0, 0},
      {"fewer source rows", 4, 2, 0, 0, 0, 0, 1, 1, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOGL_Surface s(8, 6);
    s.UploadRect565(src.data(), 10, Pixel16Format::Rgb565, c.h, c.w, c.dstY, c.dstX, c.srcY, c.srcX, c.rows);
    int written = 0;
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 8; ++col) {
        const int dr = r - c.firstDstRow, dc = col - c.firstDstCol;
        const bool inside = dr >= 0 && dr < c.wantRows && dc >= 0 && dc < c.wantCols;
        const uint16_t want = inside ? Src(c.firstSrcRow + dr, c.firstSrcCol + dc) : 0;
        EXPECT_EQ(TexelAt(s, r, col), want) << r << "," << col;
        written += inside;
      }
    // Guards the table itself: an expected block reaching outside the image would be counted
    // short.
    EXPECT_EQ(written, c.wantRows * c.wantCols);
  }
  TOGL_Surface s(8, 6);
  s.UploadRect565(src.data(), 10, Pixel16Format::Rgb565, 4, 5, 0, 8, 0, 0, 4);   // right of the image
  s.UploadRect565(src.data(), 10, Pixel16Format::Rgb565, 4, -3, 0, 0, 0, 0, 4);  // negative width
  s.UploadRect565(src.data(), 10, Pixel16Format::Rgb565, 4, 5, 0, 0, 0, 5, 4);   // right of the source
  // Null pixels count as nothing to upload, like the empty rectangles before.
  s.UploadRect565(nullptr, 10, Pixel16Format::Rgb565, 4, 5, 0, 0, 0, 0, 4);
  for (int r = 0; r < 6; ++r)
    for (int col = 0; col < 8; ++col) EXPECT_EQ(TexelAt(s, r, col), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlSurface, FiveFiveFivePixelsBecomeFiveSixFive) {
  const std::vector<uint16_t> px = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0210, 0x0000};
  // Green grows from five bits to six, and the new low bit repeats the top one. In 0x0210 green 16
  // becomes 2 x 16 + 1 = 33, which together with blue 16 makes 0x0430; full green 31 becomes 63.
  const uint16_t want[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0430, 0x0000};
  TOGL_Surface whole(6, 1);
  whole.UploadRect565(px.data(), 12, Pixel16Format::Rgb555, 1, 6, 0, 0, 0, 0, 1);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(TexelAt(whole, 0, c), want[c]) << c;
  TOGL_Surface part(6, 2);
  // Takes source columns 1 and 2 to columns 3 and 4 of row 1, so the conversion is also tried away
  // from the start of a row.
  part.UploadRect565(px.data(), 12, Pixel16Format::Rgb555, 1, 2, 1, 3, 0, 1, 1);
  EXPECT_EQ(TexelAt(part, 1, 3), want[1]);
  EXPECT_EQ(TexelAt(part, 1, 4), want[2]);
  EXPECT_EQ(TexelAt(part, 1, 2), 0);
  EXPECT_EQ(TexelAt(part, 0, 3), 0);
  StartFrame();
  OGL_TexturingOff();
  whole.Draw(0, 0);
  EXPECT_TRUE(Near(Pixel(0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(1, 0), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Pixel(3, 0), {255, 255, 255, 255}));
}

TEST_F(GlSurface, RgbaAndBgraUploads) {
  auto s = TOGL_Surface::CreateRGBA(3, 2);
  const uint8_t bgra[8] = {255, 0, 0, 128, 0, 0, 255, 255};  // blue half-transparent, red
  s->UploadRectBGRA(0, 0, 1, 2, 1, 1, 1, 2, bgra);
  const uint8_t rgba[4] = {10, 20, 30, 40};
  // The request is two columns wide and starts at source column -1. The first column is cut, and
  // the only source pixel lands one further right, at row 0, column 1.
  s->UploadRectRGBA(-1, 0, 1, 2, 0, 0, 1, 1, rgba);  // one pixel left after clipping
  std::vector<uint8_t> all(static_cast<size_t>(s->textureWidth() * s->textureHeight() * 4));
  glBindTexture(GL_TEXTURE_2D, s->Texture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
  // Turns the rows as TexelAt does, but with four bytes per texel so that alpha can be checked as
  // well.
  auto at = [&](int r, int c) {
    const size_t i = static_cast<size_t>(((s->height() - 1 - r) * s->textureWidth() + c) * 4);
    return std::vector<int>{all[i], all[i + 1], all[i + 2], all[i + 3]};
  };
  EXPECT_EQ(at(1, 1), (std::vector<int>{0, 0, 255, 128}));
  EXPECT_EQ(at(1, 2), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(at(0, 1), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 0, 0}));
  s->ClearUpload();
  // Nothing is bound again before this read, so it relies on the surface's texture still being
  // bound after ClearUpload. The lambda sees the new contents because it holds the vector by
  // reference.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
  EXPECT_EQ(at(1, 1), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(GlSurface, UploadFromRowLengthsClips) {
  TOGL_Surface s(8, 6);
  const auto src = Source(4, 5);
  // 3 x 3 from (1, 2) of the source to (6, 4): two columns and two rows fit the image.
  s.UploadRect565From(1, 2, 3, 3, 4, 6, 4, 5, src.data());
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool inside = r >= 4 && c >= 6;
      // This call takes the source corner as column then row, but the destination as row then
      // column. Texel (4, 6) must therefore hold Src(2, 1), and (5, 7) must hold Src(3, 2).
      EXPECT_EQ(TexelAt(s, r, c), inside ? Src(r - 4 + 2, c - 6 + 1) : 0) << r << "," << c;
    }
  s.UploadRect565From(-2, -2, 3, 3, 0, 0, 4, 5, src.data());  // the source corner moves in
  // Two of the three rows and columns lie before the source, which leaves one pixel, two down and
  // two right of the destination corner.
  EXPECT_EQ(TexelAt(s, 2, 2), Src(0, 0));
  EXPECT_EQ(TexelAt(s, 1, 1), 0);
}

TEST_F(GlSurface, BgrTexelsGoToTheCorner) {
  TOGL_Surface s(4, 4);
  const uint8_t bgr[2 * 2 * 3] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  // The rows are not turned here: the first one in memory goes to texture row 0, the bottom of the
  // image. Each row is 6 bytes without padding, so the blue texel that starts the second row would
  // come out wrong if rows were read at 4-byte steps.
  s.UploadBGR(bgr, 2, 2);
  s.UploadBGR(bgr, 0, 2);  // nothing
  std::vector<uint16_t> all(static_cast<size_t>(s.textureWidth() * s.textureHeight()));
  glBindTexture(GL_TEXTURE_2D, s.Texture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, all.data());
  EXPECT_EQ(all[0], 0xF800);
  EXPECT_EQ(all[1], 0x07E0);
  EXPECT_EQ(all[static_cast<size_t>(s.textureWidth())], 0x001F);
  EXPECT_EQ(all[2], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlSurface, TilesAndLowerParts) {
  // 64 x 64: the top row red, the rest blue.
  std::vector<uint16_t> px(64 * 64, 0x001F);
  // The single red row marks the top of a tile, so a last row cut from the wrong end would show
  // red where blue is expected.
  for (int c = 0; c < 64; ++c) px[static_cast<size_t>(c)] = 0xF800;
  TOGL_Surface s(64, 64, 128, px.data());
  StartFrame();
  OGL_TexturingOff();
  // The height, 100, comes before the width, 150.
  s.DrawTiled(5, 10, 100, 150);  // 2 rows of 3 tiles, the last column 22 wide, the last row 36 high
  EXPECT_TRUE(Near(Pixel(5, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5 + 128, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5 + 149, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5 + 150, 10), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5, 10 + 64), {0, 0, 255, 255})) << "the last row shows the tile's lower part";
  EXPECT_TRUE(Near(Pixel(5 + 149, 10 + 99), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(5, 10 + 100), {0, 0, 0, 255}));

  // A fresh frame removes the tiles, which would otherwise spoil the black checks below.
  StartFrame();
  OGL_TexturingOff();
  // The width asked for, 300, is cut to the surface's 64, so column 64 stays black.
  s.DrawLowerPart(0, 0, 300, 3);  // the bottom three rows, the whole width
  EXPECT_TRUE(Near(Pixel(0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(63, 2), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(64, 0), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(0, 3), {0, 0, 0, 255}));
}

TEST_F(GlSurface, Layer32CopiesUploadAsBgra) {
  layer32 copy;
  copy.width = 2;
  copy.height = 1;
  // The pitch counts pixels and is one more than the width, so the row ends in a padding pixel
  // that must not be uploaded.
  copy.pitch = 3;
  copy.block = std::make_unique<uint32_t[]>(3);
  // The block owns the memory; pixels only points into it.
  copy.pixels = copy.block.get();
  // On a little-endian machine the bytes of this value lie in memory as blue, green, red, alpha,
  // which is the BGRA order.
  copy.pixels[0] = 0x00FF0000;  // red
  copy.pixels[1] = 0x000000FF;  // blue
  auto s = TOGL_Surface::CreateRGBA(4, 2);
  upload_layer32(s.get(), &copy, 1, 1);
  std::vector<uint8_t> all(static_cast<size_t>(s->textureWidth() * s->textureHeight() * 4));
  glBindTexture(GL_TEXTURE_2D, s->Texture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
  // Image row 1 is texture row 0.
  EXPECT_EQ(all[4 + 0], 255);
  // Column 1 starts at byte 4 and column 2 at byte 8; within a texel, offset 0 is red and offset 2
  // is blue.
  EXPECT_EQ(all[4 + 2], 0);
  EXPECT_EQ(all[8 + 2], 255);
  // A missing target surface raises an exception, unlike the null pixels that UploadRect565
  // ignores.
  EXPECT_THROW(upload_layer32(nullptr, &copy, 0, 0), ELayerException);
}

}  // namespace
}  // namespace graphics
