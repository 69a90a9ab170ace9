/*
 * Draws small pictures of each encoding into layers and reads single pixels and depth entries
 * back. Solid makes a record, OneSet writes it into a one-picture file held in memory and loads
 * that through the file reader hook, and the tests then draw into a Layer by way of the picture or
 * its set. The file bytes, the hook and the fields of GraphicsState are global, so OneSet sets the
 * hook just around its load and the fixture puts the pixel format and the show-hidden switch back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "foundation/errors.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/blitters.h"
#include "graphics/pictures/picture_sets.h"
#include "graphics/pictures/picture_writer.h"
#include "picture_test_support.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;
using graphics::testing::AssertText;

namespace {

// Shared between OneSet, which fills it, and ReadCurrent, which is handed a name and nothing else.
// The next OneSet overwrites it.
std::vector<uint8_t>& CurrentFile() {
  static std::vector<uint8_t> file;
  return file;
}

// Ignores the name and returns a copy, so whatever name OneSet passes leads to the current bytes.
std::optional<std::vector<uint8_t>> ReadCurrent(std::string_view) { return CurrentFile(); }

// A loaded set of one picture type, built with the writer.
struct OneSet {
  std::unique_ptr<TPicSet> set;
  // The TPicSet constructor does the reading, so the bytes and the hook must be in place before it
  // runs. Clearing the hook afterwards keeps later loads away from this buffer.
  OneSet(char type, std::vector<PictureRecord> records) {
    CurrentFile() = WritePictureSet(type, records);
    GraphicsHooks.picture_file_reader = ReadCurrent;
    set = std::make_unique<TPicSet>("set", false, "");
    GraphicsHooks.picture_file_reader = nullptr;
  }
  // Pictures count from 1. The result of GetPic is dereferenced unchecked, so n must name a
  // picture the set holds.
  const TPic& Pic(int n = 1) const { return *set->GetPic(n); }
};

// Fills the picture with one value, so a test can predict a pixel wherever it lands: index 5 for X
// and Z, full opacity 8 of 0x1234 for A, 255 for E. T is the exception. The step reaches the data
// of Z alone.
PictureRecord Solid(char type, uint16_t w, uint16_t h, int16_t xo = 0, int16_t yo = 0, uint8_t step = 0) {
  PictureRecord r;
  r.width = w;
  r.height = h;
  r.x_offset = xo;
  r.y_offset = yo;
  const size_t n = static_cast<size_t>(w) * h;
  switch (type) {
    case 'X': r.data = EncodeX(w, h, std::vector<int16_t>(n, 5)); break;
    case 'Z': r.data = EncodeZ(w, h, std::vector<int16_t>(n, 5), std::vector<uint8_t>(n, step)); break;
    case 'S': r.data = EncodeS(w, h, std::vector<uint8_t>(n, 1)); break;
    case 'A': r.data = EncodeA(w, h, std::vector<int32_t>(n, AlphaPixel(8, 0x1234))); break;
    case 'E': r.data = EncodeE(w, h, std::vector<uint8_t>(n, 255)); break;
    case 'T': {
      std::vector<int32_t> v(n);
      // Each T value is an index into the snapshot of the background. For 3 x 2 they run 5, 4, 3,
      // 2, 1, 0, so the top left pixel shows what was at the bottom right.
      for (size_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(n - 1 - i);  // mirrored
      r.data = EncodeT(w, h, v);
      break;
    }
  }
  return r;
}


// Owns the layer, which is freed at the end of the scope even when a failed ASSERT leaves the test
// early.
struct Layer {
  layer16* l;
  Layer(int32_t w, int32_t h, bool z) : l(z ? create_layer_zbuffer(w, h, "t") : create_layer(w, h, "t")) {}
  ~Layer() { free_layer(l); }
};

class PictureDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GraphicsState.use565;
    GraphicsState.use565 = true;
    // Entry i holds 0x100 + i, so a drawn pixel tells its index: 5 gives 0x105. No entry is 0,
    // which keeps drawn pixels apart from an untouched layer.
    for (int i = 0; i < 512; ++i) pal_[i] = static_cast<uint16_t>(0x100 + i);
    pic_set_show_hidden(false);
  }
  void TearDown() override {
    GraphicsState.use565 = saved_;
    pic_set_show_hidden(false);
  }
  uint16_t pal_[512];
  bool saved_ = false;
};

}  // namespace

TEST_F(PictureDraw, EntryPointsCheckTheLayerAndTheType) {
  OneSet x('X', {Solid('X', 2, 2)});
  OneSet z('Z', {Solid('Z', 2, 2)});
  Layer plain(8, 8, false), depth(8, 8, true), floating(8, 8, true);
  floating.l->is_float = true;
  const TPic& px = x.Pic();
  const TPic& pz = z.Pic();
  const uint16_t* pal = pal_;
  // Each message is compared whole, so wording and spacing are part of what is fixed here.
  EXPECT_EQ(AssertText([&] { px.draw_pic(nullptr, 0, 0, pal); }), "TPic.draw_pic: dest_layer=nil!");
  EXPECT_EQ(AssertText([&] { px.draw_pic(floating.l, 0, 0, pal); }), "TPic.draw_pic: dest_layer is float!");
  EXPECT_EQ(AssertText([&] { pz.draw_pic(plain.l, 0, 0, pal); }), "TPic.draw_pic: unknow typ=Z");
  EXPECT_EQ(AssertText([&] { px.draw_picz(plain.l, 0, 0, 1, pal); }), "TPic.draw_picz: dest_layer no zbuffer");
  // The floating layer has a depth buffer, so the call passes the check above and stops at the
  // picture type instead.
  EXPECT_EQ(AssertText([&] { px.draw_picz(floating.l, 0, 0, 1, pal); }),
            "TPic.draw_picz:  float mode, unknow typ=X");
  EXPECT_EQ(AssertText([&] { pz.draw_piczup(depth.l, 0, 0, 5, 1, 0, pal); }), "TPic.draw_picup: unknow mode=5");
  EXPECT_EQ(AssertText([&] { px.draw_piczup(depth.l, 0, 0, 1, 1, 0, pal); }), "TPic.draw_picup: unknow typ=X");
  EXPECT_EQ(AssertText([&] { pz.draw_piczup(floating.l, 0, 0, 1, 1, 0, pal); }),
            "TPic.draw_piczup: dest_layer is float!");
  int32_t v = 0, h = 0;
  EXPECT_EQ(AssertText([&] { pz.draw_picz_v(depth.l, 0, 0, v, h, 1, nullptr); }), "TPic.draw_picz_v: pal=nil!");
  EXPECT_EQ(AssertText([&] { px.draw_picz_v(depth.l, 0, 0, v, h, 1, pal); }), "TPic.draw_picz_v: unknow typ=X");
  EXPECT_EQ(AssertText([&] { pz.draw_pichalf(plain.l, 0, 0, pal); }), "TPic.draw_pichalf: unknow typ=Z");
  EXPECT_EQ(AssertText([&] { px.draw_pichalf(plain.l, 0, 0, nullptr); }), "TPic.draw_pichalf: pal=nil!");
  EXPECT_EQ(AssertText([&] { px.draw_pic(plain.l, 0, 0, nullptr); }), "TPic.draw_pic: pal=nil!");
  // Mode 4 draws nothing; the placeholder of a set draws nothing and checks nothing.
  pz.draw_piczup(depth.l, 0, 0, 4, 1, 0, pal);
  EXPECT_EQ(depth.l->Row(0)[0], 0);
  z.set->GetPic(0)->draw_pic(nullptr, 0, 0, nullptr);
  // A picture drawn into a float layer by draw_picz_float must be a Z picture.
  px.draw_picz_float(floating.l, 0, 0, 1, pal);
  // The X picture was skipped silently; the Z picture at the same place then writes palette entry
  // 5.
  EXPECT_EQ(floating.l->Row(0)[0], 0);
  pz.draw_picz_float(floating.l, 0, 0, 1, pal);
  EXPECT_EQ(floating.l->Row(0)[0], 0x105);
}

TEST_F(PictureDraw, DrawPicDispatchesByTypeAndKeepsToTheClip) {
  Layer l(10, 6, false);
  OneSet a('A', {Solid('A', 3, 2)});
  OneSet s('S', {Solid('S', 3, 2)});
  OneSet e('E', {Solid('E', 3, 2)});
  // At 0, 0 the offsets make it span columns -10 to 19 and rows -10 to 9, more than the whole
  // layer, so the clip alone decides what is drawn.
  OneSet x('X', {Solid('X', 30, 20, -10, -10)});
  set_new_cliper_r(l.l, {2, 1, 5, 4});
  x.set->draw_pic(1, l.l, 0, 0, pal_);  // larger than the layer, clipped
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t c = 0; c < 10; ++c)
      EXPECT_EQ(l.l->Row(y)[c], (c >= 2 && c < 5 && y >= 1 && y < 4) ? 0x105 : 0) << c << "," << y;
  // Without this the next picture, at row 4, would fall outside the clip, whose last row is 3.
  kill_old_cliper(l.l);
  a.set->draw_pic(1, l.l, 0, 4, nullptr);
  EXPECT_EQ(l.l->Row(4)[0], 0x1234);
  // A shadow darkens what lies beneath, so it needs a light ground: white halved is (0xFFFF &
  // 0xF7DE) >> 1 = 0x7BEF.
  clear_layer(l.l, 0xFFFF);
  s.set->draw_pic(1, l.l, 0, 0, nullptr);
  EXPECT_EQ(l.l->Row(0)[0], 0x7BEF);
  e.set->draw_pic(1, l.l, 4, 0, pal_);
  EXPECT_EQ(l.l->Row(0)[4], pal_[255]);
  OneSet half('X', {Solid('X', 1, 1)});
  clear_layer(l.l, 0);
  half.Pic().draw_pichalf(l.l, 0, 0, pal_);
  // The mask drops the lowest bit of each 5-6-5 channel, so the shift moves no bit into the
  // neighbouring channel. Here 0x105 becomes 0x104, then 0x82.
  EXPECT_EQ(l.l->Row(0)[0], (0x105 & 0xF7DE) >> 1);
  // Far positions never wrap into the layer.
  clear_layer(l.l, 0);
  x.set->draw_pic(1, l.l, 2147483600, -2147483600, pal_);
  // Cut to 16 bits, 65538 would be 2, and the picture would cover the layer from column -8 on.
  x.set->draw_pic(1, l.l, 65536 + 2, 0, pal_);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t c = 0; c < 10; ++c) ASSERT_EQ(l.l->Row(y)[c], 0);
}

TEST_F(PictureDraw, DepthModesOfDrawPicz) {
  Layer l(6, 4, true);
  OneSet a('A', {Solid('A', 1, 1)});
  OneSet z('Z', {Solid('Z', 1, 1, 0, 0, 2)});
  // Negative depth: the low byte 40 against each entry's low byte, nothing written.
  l.l->ZRow(0)[0] = 0x0128;  // low byte 40
  a.Pic().draw_picz(l.l, 0, 0, -40, nullptr);
  // Equal low bytes count as visible, and the bits above them play no part.
  EXPECT_EQ(l.l->Row(0)[0], 0x1234);
  EXPECT_EQ(l.l->ZRow(0)[0], 0x0128);
  // Depth 40 uses the row rule: the whole word, here 0x0128 above 40 - 1.
  l.l->Row(0)[1] = 0;
  l.l->ZRow(0)[1] = 0x0128;
  a.Pic().draw_picz(l.l, 1, 0, 40, nullptr);
  EXPECT_EQ(l.l->Row(0)[1], 0);

  // Z with the show-hidden switch: a hidden pixel over a marked entry is tinted.
  GraphicsState.HiddenTintColor = 0xF800;
  // The picture lies at 10 plus its step 2, so 12, behind the 200 in the low byte.
  l.l->ZRow(1)[0] = 0x4000 | 200;
  z.Pic().draw_picz(l.l, 0, 1, 10, pal_);
  EXPECT_EQ(l.l->Row(1)[0], 0);
  pic_set_show_hidden(true);
  z.Pic().draw_picz(l.l, 0, 1, 10, pal_);
  // Half picture, half tint: 0x82 + 0x7800 = 0x7882.
  EXPECT_EQ(l.l->Row(1)[0], ((0x105 & 0xF7DE) >> 1) + ((0xF800 & 0xF7DE) >> 1));
  EXPECT_EQ(l.l->ZRow(1)[0], 0x4000 | 200);
  // draw_picz_float clears the switch: the plain rule applies again.
  Layer f(4, 4, true);
  f.l->is_float = true;
  z.Pic().draw_picz_float(f.l, 0, 0, 1, pal_);
  EXPECT_FALSE(GraphicsState.pic_show_hidden);
  // Back to 0, or the tint drawn earlier would still be there to read.
  l.l->Row(1)[0] = 0;
  z.Pic().draw_picz(l.l, 0, 1, 10, pal_);
  EXPECT_EQ(l.l->Row(1)[0], 0);
  // Negative depth on Z tests without writing.
  l.l->ZRow(2)[0] = 5;
  z.Pic().draw_picz(l.l, 0, 2, -10, pal_);
  EXPECT_EQ(l.l->Row(2)[0], 0x105);
  EXPECT_EQ(l.l->ZRow(2)[0], 5);
  z.Pic().draw_picz(l.l, 1, 2, 10, pal_);
  // The stored depth is the call's 10 plus the pixel's step 2.
  EXPECT_EQ(l.l->ZRow(2)[1], 12);
  // The fixture does not restore the tint colour, so the test does.
  GraphicsState.HiddenTintColor = 0;
}

TEST_F(PictureDraw, VisibleCountsAndDither) {
  Layer l(8, 8, true);
  OneSet z('Z', {Solid('Z', 4, 4)});
  // Starting at -1 shows that both counts are written even when nothing is drawn.
  int32_t visible = -1, hidden = -1;
  z.set->draw_picz_v(1, l.l, 100, 100, visible, hidden, 5, pal_);  // entirely clipped
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(hidden, 0);
  clear_layer_zbuffer(l.l, 0);
  for (int x = 0; x < 4; ++x) l.l->ZRow(0)[x] = 200;  // the top row is in front
  z.set->draw_picz_v(1, l.l, 0, 0, visible, hidden, 5, pal_);
  // Of 16 pixels at depth 5, the four of the top row lie behind 200.
  EXPECT_EQ(visible, 12);
  EXPECT_EQ(hidden, 4);
  Layer d(8, 8, true);
  z.set->draw_piczup(1, d.l, 0, 0, 3, 5, 0, pal_);  // one quarter: x and y both even
  int drawn = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) drawn += d.l->Row(y)[x] != 0;
  EXPECT_EQ(drawn, 4);
}

TEST_F(PictureDraw, SnapshotPicturesRedrawTheirBackground) {
  Layer l(10, 10, false);
  // Each pixel holds its own place, row times 16 plus column, so a copied value tells where it
  // came from.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) l.l->Row(y)[x] = static_cast<uint16_t>(y * 16 + x);
  OneSet t('T', {Solid('T', 3, 2)});
  // Wholly outside the clip: nothing drawn, nothing copied.
  set_new_cliper_r(l.l, {0, 0, 4, 4});
  t.Pic().draw_tr(l.l, 6, 6);
  EXPECT_EQ(l.l->Row(6)[6], 6 * 16 + 6);
  kill_old_cliper(l.l);
  // The picture mirrors its 3 x 2 rectangle.
  t.Pic().draw_tr(l.l, 2, 3);
  EXPECT_EQ(l.l->Row(3)[2], 4 * 16 + 4);
  // Value 0 takes the old pixel (3, 2). That one was overwritten a row earlier, so the right
  // answer needs the snapshot taken before drawing.
  EXPECT_EQ(l.l->Row(4)[4], 3 * 16 + 2);
  // Clipped: the snapshot is the cut rectangle, whose width is the stride; values
  // past the snapshot are skipped.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) l.l->Row(y)[x] = static_cast<uint16_t>(y * 16 + x);
  set_new_cliper_r(l.l, {0, 0, 4, 10});
  t.Pic().draw_tr(l.l, 2, 3);  // cut to columns 2, 3: snapshot of 4 pixels
  EXPECT_EQ(l.l->Row(3)[2], 3 * 16 + 2);  // values 5 and 4 lie past the snapshot: skipped
  EXPECT_EQ(l.l->Row(3)[3], 3 * 16 + 3);
  EXPECT_EQ(l.l->Row(4)[2], 4 * 16 + 2);  // value 2: snapshot[2] = (4, 2)
  EXPECT_EQ(l.l->Row(4)[3], 3 * 16 + 3);  // value 1: snapshot[1] = (3, 3)
}
