/*
 * Checks the software layers: 16-bit pixel layers with an optional z-buffer, their 8-bit and
 * 32-bit relatives, and the window records they are pasted to. Most tests number the pixels of a
 * source by position, run one operation and compare the destination with the position each pixel
 * should have come from. Floating layers need a translation first, because their origin rotates
 * logical coordinates over the stored rows and columns. Rejected arguments are checked by their
 * exact message text. GraphicsState is shared by the tests, so a test that changes it puts the old
 * values back.
 */
#include "graphics/layers/layers.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;

namespace {

// Creates layers and frees them at the end of a test.
struct Layers {
  // Owns the layers. Tests keep plain pointers to them, which stay good until the end of the test,
  // also when an ASSERT leaves it early.
  std::vector<layer16*> list;
  ~Layers() {
    for (layer16*& l : list) free_layer(l);
  }
  layer16* Make(int32_t w, int32_t h, bool z = false) {
    list.push_back(z ? create_layer_zbuffer(w, h, "test") : create_layer(w, h, "test"));
    return list.back();
  }
};

// Fills every pixel with a value that names its position.
void Number(layer16* l, uint16_t base = 0) {
  // For base 0 the high byte is the row and the low byte the column, so row 3, column 2 holds
  // 0x302. Tests that look for cleared or untouched pixels pass base 1, because then no numbered
  // pixel is 0. The padding column of an odd width is not written.
  for (int32_t y = 0; y < l->height; ++y)
    for (int32_t x = 0; x < l->width; ++x) l->Row(y)[x] = static_cast<uint16_t>(base + y * 256 + x);
}

// The whole text has to match, not a part of it. An exception of another type is not caught here
// and fails the test itself.
template <class F>
void ExpectRaises(F&& f, const std::string& text) {
  try {
    f();
    FAIL() << "expected \"" << text << "\"";
  } catch (const ELayerException& e) {
    EXPECT_EQ(std::string(e.what()), text);
  }
}

}  // namespace

TEST(Layers, CreationGeometryAndMemoryTotal) {
  Layers ls;
  const int64_t before = layers_total_bytes();
  layer16* l = ls.Make(5, 3);
  EXPECT_EQ(l->pitch, 12);  // width rounded up to even, times 2
  EXPECT_FALSE(l->HasZBuffer());
  EXPECT_EQ(l->clip, (TRect{0, 0, 5, 3}));
  layer16* z = ls.Make(4, 2, true);
  // The z rows follow the pixel rows and have the same pitch: 2 rows of 4 x 2 = 8 bytes put them
  // at 16.
  EXPECT_EQ(z->zbuffer_offset, 2 * 8);
  layer16* big = ls.Make(100, 100);
  // byte_size includes the layer record, so the 100 x 100 layer adds sizeof(layer16) + 100 x 200
  // bytes to the total.
  EXPECT_EQ(layers_total_bytes() - before,
            l->byte_size + z->byte_size + static_cast<int64_t>(sizeof(layer16)) + 20000);
  EXPECT_EQ(big->byte_size, static_cast<int64_t>(sizeof(layer16)) + 20000);
  layer256* b = create_layer256(5, 2, "b");
  EXPECT_EQ(b->pitch, 8);
  EXPECT_EQ(layers_total_bytes() - before, l->byte_size + z->byte_size + big->byte_size + b->byte_size);
  free_layer256(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_THROW(create_layer(-1, 4, "bad"), ELayerException);
  EXPECT_THROW(create_layer(0x7FFFFFFF, 1, "bad"), ELayerException);  // the pitch would not fit
  layer16* none = nullptr;
  free_layer(none);  // nothing for nil
}

TEST(Layers, NilLayersRaiseWithTheRoutineName) {
  ExpectRaises([] { clear_layer(nullptr, 0); }, "clear_layer: layer=nil");
  ExpectRaises([] { clear_layer_zbuffer(nullptr, 0); }, "clear_layer_zbuffer: layer=nil");
  ExpectRaises([] { kill_old_cliper(nullptr); }, "kill_old_cliper: layer=nil");
  ExpectRaises([] { layer_scroll(nullptr, 1, 1); }, "layer_scroll: layer=nil");
  ExpectRaises([] { set_new_cliper_r(nullptr, {}); }, "set_new_cliper_r: layer=nil");
  Layers ls;
  layer16* l = ls.Make(4, 4);
  ExpectRaises([&] { clear_layer_zbuffer(l, 0); }, "clear_layer_zbuffer: no zbuffer");
  ExpectRaises([&] { paste_layer2layer(nullptr, l); }, "paste_layer2layer: layer1=nil");
  ExpectRaises([&] { paste_layer2layer(l, nullptr); }, "paste_layer2layer: layer2=nil");
  // The same layer is passed twice without a z-buffer, and the message names layer2: only the
  // destination needs one, as the source is read as bytes.
  ExpectRaises([&] { paste_layer2layer_clipxy_zbuffer(0, 0, l, l); },
               "paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer");
  l->is_float = true;
  ExpectRaises([&] { get_layer_line(l, 0); }, "set ground_fast_scroll:=false!!");
}

TEST(Layers, ClipIsIntersectedWithTheLayer) {
  Layers ls;
  layer16* l = ls.Make(10, 8);
  // Right and bottom are exclusive. Cutting {-5, 2, 30, 6} to {0, 0, 10, 8} leaves {0, 2, 10, 6}.
  set_new_cliper_r(l, {-5, 2, 30, 6});
  EXPECT_EQ(l->clip, (TRect{0, 2, 10, 6}));
  EXPECT_FALSE(layer_clip_is_full(l));
  set_new_cliper_r(l, {20, 20, 30, 30});
  EXPECT_FALSE(layer_cliper_is_valid(l));
  clear_layer(l, 0xFFFF);  // an empty clip fills nothing
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(l->Row(y)[x], 0);
  kill_old_cliper(l);
  EXPECT_TRUE(layer_clip_is_full(l));
  // Clamping a clip that was written directly.
  l->clip = {-3, -3, 50, 50};
  // The validity check also rewrites the clip: an oversized rectangle is cut to the layer before
  // it is judged.
  EXPECT_TRUE(layer_cliper_is_valid(l));
  EXPECT_EQ(l->clip, (TRect{0, 0, 10, 8}));
}

TEST(Layers, FillsFollowTheWrapRule) {
  Layers ls;
  layer16* l = ls.Make(20, 4, true);
  l->is_float = true;
  l->origin_x = 17;  // width - 3
  l->origin_y = 3;
  set_new_cliper_r(l, {0, 0, 10, 2});
  clear_layer(l, 0x1234);
  // Logical rows 0, 1 are physical rows 3, 0; logical columns 0..9 physical 17..19, 0..6.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool in_rows = y == 3 || y == 0;
      const bool in_cols = x >= 17 || x <= 6;
      EXPECT_EQ(l->Row(y)[x], in_rows && in_cols ? 0x1234 : 0) << x << "," << y;
    }
  // The z fill goes through the same clip and origins. Physical row 3, column 18 is logical row 0,
  // column 1 and gets filled; physical row 1 is logical row 2, below the clip.
  clear_layer_zbuffer(l, 0x0042);
  EXPECT_EQ(l->ZRow(3)[18], 0x42);
  EXPECT_EQ(l->ZRow(1)[18], 0);
  kill_old_cliper(l);
  clear_layer_zbuffer(l, 7);  // a full clip fills the whole z-buffer
  EXPECT_EQ(l->ZRow(2)[10], 7);
  // A zero-size layer is left alone.
  layer16* empty = ls.Make(0, 5);
  // Nothing is compared afterwards: with a width of 0 the calls only have to return, even for a
  // rectangle larger than the layer.
  clear_layer(empty, 1);
  clear_layer_rect({0, 0, 5, 5}, empty, 1);
}

TEST(Layers, PasteLayerToLayerTilesThroughBothOrigins) {
  Layers ls;
  layer16* src = ls.Make(3, 2, true);
  Number(src);
  src->ZRow(1)[2] = 99;
  layer16* dst = ls.Make(7, 5, true);
  dst->is_float = true;
  dst->origin_x = 2;
  dst->origin_y = 1;
  paste_layer2layer(src, dst);
  // Logical destination (X, Y) holds source (X mod 3, Y mod 2).
  for (int32_t Y = 0; Y < 5; ++Y)
    for (int32_t X = 0; X < 7; ++X) {
      // A logical position moves by the origin and wraps: X = 6 is stored in column (6 + 2) mod 7
      // = 1 and shows source column 6 mod 3 = 0.
      const int32_t px = (X + 2) % 7, py = (Y + 1) % 5;
      EXPECT_EQ(dst->Row(py)[px], (Y % 2) * 256 + X % 3) << X << "," << Y;
    }
  // The z value travels with its pixel: source row 1, column 2 lands on the same logical position,
  // stored at row 2, column 4.
  EXPECT_EQ(dst->ZRow((1 + 1) % 5)[(2 + 2) % 7], 99);
}

TEST(Layers, PasteClipxyTakesNonNegativeRemaindersOfNegativeOffsets) {
  Layers ls;
  layer16* src = ls.Make(4, 3);
  Number(src);
  layer16* dst = ls.Make(6, 6);
  set_new_cliper_r(dst, {1, 1, 5, 4});
  paste_layer2layer_clipxy(-9, -7, src, dst);
  for (int32_t Y = 0; Y < 6; ++Y)
    for (int32_t X = 0; X < 6; ++X) {
      const bool inside = X >= 1 && X < 5 && Y >= 1 && Y < 4;
      // In C++ the remainder of a negative number is negative or zero, hence the added size. For X
      // = 2, -7 % 4 is -3, and -3 + 4 gives source column 1.
      const int32_t sx = ((X - 9) % 4 + 4) % 4, sy = ((Y - 7) % 3 + 3) % 3;
      EXPECT_EQ(dst->Row(Y)[X], inside ? sy * 256 + sx : 0) << X << "," << Y;
    }
}

TEST(Layers, ZBufferFromByteMap) {
  Layers ls;
  layer16* src = ls.Make(2, 1);
  // Each source byte becomes one z value, so a layer 2 pixels wide covers 4 columns. The top two
  // bits of the byte move to bits 15 and 14, the low six stay as depth, and 32 is added: 0xC1
  // gives 0xC000 + 1 + 32 = 0xC021.
  auto* bytes = reinterpret_cast<uint8_t*>(src->Row(0));
  bytes[0] = 0xC1;  // marks 14 and 15, depth 1
  bytes[1] = 0x05;
  bytes[2] = 0x40;
  bytes[3] = 0x3F;
  layer16* dst = ls.Make(4, 1, true);
  paste_layer2layer_clipxy_zbuffer(0, 0, src, dst);
  EXPECT_EQ(dst->ZRow(0)[0], 0xC001 + 32);
  EXPECT_EQ(dst->ZRow(0)[1], 5 + 32);
  EXPECT_EQ(dst->ZRow(0)[2], 0x4000 + 32);
  EXPECT_EQ(dst->ZRow(0)[3], 0x3F + 32);
}

TEST(Layers, RectanglePastesCheckBothLayers) {
  Layers ls;
  layer16* a = ls.Make(10, 10);
  Number(a);
  layer16* b = ls.Make(8, 8);
  // This destination differs in height from the source and also leaves the 8 x 8 layer. The
  // message shows that the sizes are compared before the bounds.
  ExpectRaises([&] { paste_layer2layer_rect({0, 0, 10, 10}, a, {0, 0, 10, 11}, b); },
               "!!!!!!!! a ze prej to nemuze nastat");
  ExpectRaises([&] { paste_layer2layer_rect({0, 0, 10, 10}, a, {0, 0, 10, 10}, b); },
               "paste_layer2layer_rect: destination rectangle outside the layer");
  ExpectRaises([&] { paste_layer2layer_rect({-1, 0, 3, 3}, a, {0, 0, 4, 3}, b); },
               "paste_layer2layer_rect: source rectangle outside the layer");
  paste_layer2layer_rect({2, 3, 6, 5}, a, {1, 1, 5, 3}, b);
  EXPECT_EQ(b->Row(1)[1], 3 * 256 + 2);
  EXPECT_EQ(b->Row(2)[4], 4 * 256 + 5);
  EXPECT_EQ(b->Row(3)[1], 0);
  b->is_float = true;
  ExpectRaises([&] { paste_layer2layer_rect({0, 0, 1, 1}, a, {0, 0, 1, 1}, b); },
               "paste_layer2layer_rect: destlayer is floatign!");

  std::vector<uint16_t> buffer(6);
  // The rectangle needs 4 x 2 = 8 values and the buffer has 6. The next one needs just 6, so there
  // only the layer's bounds can be at fault.
  ExpectRaises([&] { paste_layer2linear_clip(a, {0, 0, 4, 2}, buffer); },
               "paste_layer2linear_clip: buffer smaller than the rectangle");
  ExpectRaises([&] { paste_layer2linear_clip(a, {8, 8, 11, 10}, buffer); },
               "paste_layer2linear_clip: rectangle outside the layer");
  // Rows are packed without the padding of the pitch: three values of row 2, then three of row 3.
  paste_layer2linear_clip(a, {1, 2, 4, 4}, buffer);
  EXPECT_EQ(buffer, (std::vector<uint16_t>{0x201, 0x202, 0x203, 0x301, 0x302, 0x303}));
}

TEST(Layers, RectExModes) {
  Layers ls;
  layer16* s = ls.Make(4, 2, true);
  Number(s, 1);
  s->ZRow(0)[3] = 77;
  layer16* d = ls.Make(6, 3, true);
  GraphicsState.colour_map1[1] = 0xBEEF;  // nothing in the system fills the maps; here it shows the path
  // One entry for each pixel of the rectangle, row by row. The 4 x 2 paste uses the first eight,
  // and the four left over do no harm.
  const std::vector<uint8_t> mask = {0, 1, 2, 0, 2, 2, 2, 2, 0, 0, 0, 0};
  // The source wraps: columns 3, 0, 1, 2 from a rectangle starting at column 3.
  paste_layer2layer_rect_ex({3, 0, 7, 2}, s, {1, 1, 5, 3}, mask, 0x5555, 4 | 8, d);
  // Mask 0 copies the pixel: source column 3 of row 0 holds 3 + 1 = 4. The next pixel wraps to
  // source column 0, whose value 1 picks the map entry set above.
  EXPECT_EQ(d->Row(1)[1], 0x0004);
  EXPECT_EQ(d->Row(1)[2], 0xBEEF);  // mask bit 0: colour map
  EXPECT_EQ(d->Row(1)[3], 0x5555);  // mask bit 1: the colour
  EXPECT_EQ(d->ZRow(1)[1], 77);     // bit 8: z rows too
  paste_layer2layer_rect_ex({0, 0, 2, 2}, s, {0, 0, 2, 2}, {}, 0, 3, d);  // 3 acts as 1
  EXPECT_EQ(d->Row(1)[1], 0x0102);
  paste_layer2layer_rect_ex({0, 0, 2, 1}, s, {4, 0, 6, 1}, {}, 0x7777, 16, d);
  EXPECT_EQ(d->Row(0)[5], 0x7777);
  // 24 is 16 + 8: filling with the colour can't be combined with copying z rows.
  EXPECT_THROW(paste_layer2layer_rect_ex({0, 0, 2, 2}, s, {0, 0, 2, 2}, {}, 0, 24, d),
               foundation::EAssertionFailed);
  // Mode 4 without a mask is an assertion failure, whereas a mask that is merely too short, 3
  // entries for 4 pixels, raises the layer exception.
  EXPECT_THROW(paste_layer2layer_rect_ex({0, 0, 2, 2}, s, {0, 0, 2, 2}, {}, 0, 4, d),
               foundation::EAssertionFailed);
  ExpectRaises([&] {
    paste_layer2layer_rect_ex({0, 0, 2, 2}, s, {0, 0, 2, 2}, std::span(mask).first(3), 0, 4, d);
  },
               "paste_layer2layer_rect: mask smaller than the rectangle");
  ExpectRaises([&] { paste_layer2layer_rect_ex({0, 0, 2, 2}, s, {5, 2, 7, 4}, {}, 0, 1, d); },
               "paste_layer2layer_rect: destination rectangle outside the layer");
  GraphicsState.colour_map1[1] = 0;
}

TEST(Layers, ScrollMovesRowsAndWords) {
  Layers ls;
  layer16* l = ls.Make(8, 6, true);
  Number(l, 1);
  Number(l, 1);
  layer_scroll(l, 0, 4);  // down by 4: rows 4, 5 take rows 0, 1; rows 0..3 keep theirs
  EXPECT_EQ(l->Row(4)[3], 0 * 256 + 3 + 1);
  EXPECT_EQ(l->Row(5)[3], 1 * 256 + 3 + 1);
  EXPECT_EQ(l->Row(2)[3], 2 * 256 + 3 + 1);
  Number(l, 1);
  layer_scroll(l, 8 + 2, 0);  // a whole width and more counts by its remainder
  for (int32_t y = 0; y < 6; ++y) {
    // Columns uncovered by a sideways scroll are cleared to 0, unlike uncovered rows, which keep
    // their pixels.
    EXPECT_EQ(l->Row(y)[0], 0);
    EXPECT_EQ(l->Row(y)[1], 0);
    EXPECT_EQ(l->Row(y)[2], y * 256 + 0 + 1);
    EXPECT_EQ(l->Row(y)[7], y * 256 + 5 + 1);
  }
  Number(l, 1);
  // The remainders are 2 to the left and 1 up, so row 0, column 0 takes what was in row 1, column
  // 2.
  layer_scroll(l, -(8 + 2), -1);
  EXPECT_EQ(l->Row(0)[0], 1 * 256 + 2 + 1);
  EXPECT_EQ(l->Row(0)[5], 1 * 256 + 7 + 1);
  EXPECT_EQ(l->Row(0)[6], 0);
  EXPECT_EQ(l->Row(5)[0], 5 * 256 + 0 + 1);  // the uncovered bottom row keeps its contents

  layer16* f = ls.Make(100, 50);
  f->is_float = true;
  // A floating layer moves no pixels; the scroll is subtracted from the origin and wrapped: (0 -
  // 105) mod 100 = 95. Scrolling back by 105 gives 200 mod 100 = 0.
  layer_scroll(f, 105, 0);
  EXPECT_EQ(f->origin_x, 95);
  layer_scroll(f, -105, -3);
  EXPECT_EQ(f->origin_x, 0);
  EXPECT_EQ(f->origin_y, 3);
}

TEST(Layers, ThirtyTwoBitCopies) {
  Layers ls;
  const bool saved = GraphicsState.use565;
  GraphicsState.use565 = false;
  layer16* l = ls.Make(5, 2, true);
  l->Row(0)[5] = 0x7FFF;  // the column that rounds the width up is converted too
  l->Row(1)[0] = 0x7C00;
  layer32* c = layer_to_layer32(l);
  // This pitch counts 32-bit pixels, not bytes, so index 6 is the first pixel of row 1.
  EXPECT_EQ(c->pitch, 6);
  EXPECT_FALSE(c->z);
  // Five-bit channels expand as value x 8 + 7, so 0 gives 7 and 31 gives 255. In 565 mode green
  // has six bits and its 0 gives 3, as the last conversion shows.
  EXPECT_EQ(c->pixels[0], 0x070707u);  // black gives 7 in each channel
  EXPECT_EQ(c->pixels[5], 0xFFFFFFu);
  EXPECT_EQ(c->pixels[6], 0xFF0707u);
  layer32* dup = copy_layer32(c);
  EXPECT_NE(dup->pixels, c->pixels);
  EXPECT_EQ(dup->pixels[6], 0xFF0707u);
  layer32* zc = layer_to_layer32_z(l);
  EXPECT_TRUE(zc->z);
  layer32* zdup = copy_layer32(zc);  // copies what was allocated, no more
  EXPECT_EQ(zdup->PixelCount(), zc->PixelCount());
  layer16* plain = ls.Make(2, 2);
  // Without a z-buffer the result is still a record, with null pixels, and has to be freed like
  // the others.
  layer32* none = layer_to_layer32_z(plain);
  EXPECT_EQ(none->pixels, nullptr);
  GraphicsState.use565 = true;
  layer16* l565 = ls.Make(2, 1);
  layer32* c565 = layer_to_layer32(l565);
  EXPECT_EQ(c565->pixels[0], 0x070307u);

  // Backup stores 16-bit values at row x width + column.
  l->Row(1)[3] = 0xABCD;
  // Right and bottom are inclusive here, unlike in the clip and paste rectangles: {2, 1, 4, 1} is
  // one row with columns 2 to 4. That is why a right edge of 5 is already outside a layer 5 wide.
  backup_layer_rect32(l, c, {2, 1, 4, 1});
  EXPECT_EQ(reinterpret_cast<uint16_t*>(c->pixels)[1 * 5 + 3], 0xABCD);
  ExpectRaises([&] { backup_layer_rect32(l, c, {2, 1, 5, 1}); },
               "backup_layer_rect32: rectangle outside the layer");
  // Pastes are kept inside the destination.
  paste_layer32(c, c565, 4, 1);
  EXPECT_EQ(c->pixels[1 * 6 + 4], 0x070307u);
  ExpectRaises([&] { paste_layer32(c, c565, 5, 1); }, "paste_layer32: source outside the destination");
  ExpectRaises([&] { paste_layer32(c, c565, -1, 0); }, "paste_layer32: source outside the destination");
  for (layer32* p : {c, dup, zc, zdup, none, c565}) free_layer32(p);
  GraphicsState.use565 = saved;
}

TEST(Layers, WindowRecords) {
  Layers ls;
  win* w = create_win(6, 4);
  EXPECT_EQ(win_row_step(w), 12);
  EXPECT_EQ(w->pitch, 12);
  win* one = create_win(3, 1);
  // A single row has no next row to step to, so the step is 0.
  EXPECT_EQ(win_row_step(one), 0);
  // The sub-window shares the pixels of its parent: its row 0, column 0 is the parent's row 1,
  // column 2.
  win* sub = CreateSubWindow(w, 2, 1, 3, 2);
  sub->rows[0][0] = 0x4242;
  EXPECT_EQ(w->rows[1][2], 0x4242);
  EXPECT_THROW(CreateSubWindow(w, 4, 0, 3, 1), ELayerException);

  layer16* l = ls.Make(1, 3, true);
  // Pixels are copied in pairs, so a width of 1 leaves no pair to copy. A width of 5 copies
  // columns 0 to 3.
  ExpectRaises([&] { paste_layer2win(l, w); }, "paste_layer2win: len=0");
  layer16* m = ls.Make(5, 2, true);
  Number(m, 1);
  m->ZRow(0)[1] = 10;
  paste_layer2win(m, w);
  EXPECT_EQ(w->rows[1][3], 0x104);
  EXPECT_EQ(w->rows[0][4], 0);  // an odd last column is not copied
  paste_layer2win_z(m, w, 12);
  // The offset is subtracted from the z value: 10 - 12 = -2, stored as 0xFFFE.
  EXPECT_EQ(w->rows[0][1], 0xFFFE);  // 16-bit wrap-around
  // The z value is the index, so the table has an entry for each 16-bit value.
  std::vector<uint16_t> table(65536, 3);
  paste_layer2win_zmap(m, w, table);
  EXPECT_EQ(w->rows[1][0], 3);

  win* src = create_win(4, 1);
  src->rows[0][0] = 0x801F;  // bit 15 set, low bits 31
  src->rows[0][1] = 0x0000;
  paste_win2layer(src, m);
  const auto* bytes = reinterpret_cast<const uint8_t*>(m->Row(0));
  EXPECT_EQ(bytes[0], 31);
  EXPECT_EQ(bytes[1], ((31 * 2 + 31) + 1) | 128);

  layer16* big = ls.Make(16, 8);
  Number(big);
  win* small = create_win(3, 3);
  layer_zoomout4x(big, small);
  // Every fourth pixel of every fourth row is taken, without averaging: row 1, column 2 comes from
  // row 4, column 8.
  EXPECT_EQ(small->rows[1][2], 4 * 256 + 8);
  EXPECT_EQ(small->rows[2][0], 0);  // only 16 / 4 x 8 / 4 pixels
  for (win* p : {w, one, sub, src, small}) free_win(p);
}

TEST(Layers, EightBitLayerThroughPalette) {
  Layers ls;
  layer256* s = create_layer256(4, 3, "s");
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) s->Row(y)[x] = static_cast<uint8_t>(y * 4 + x);
  std::vector<uint16_t> pal(256);
  for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(1000 + i);
  layer16* d = ls.Make(6, 5);
  // Offsets that reach left of and above the source draw only the part that maps.
  paste_layer2562layer_clipxy(-2, -1, s, pal.data(), d);
  EXPECT_EQ(d->Row(0)[1], 0);
  EXPECT_EQ(d->Row(1)[2], 1000 + 0);
  EXPECT_EQ(d->Row(3)[5], 1000 + 2 * 4 + 3);
  EXPECT_EQ(d->Row(4)[2], 0);
  paste_layer2562layer_clipxy(0, 0, nullptr, pal.data(), d);  // silent
  free_layer256(s);
}
