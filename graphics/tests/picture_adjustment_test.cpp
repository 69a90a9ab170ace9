// The gamma and brightness pass over a finished frame, read back from the window.
#include "graphics/opengl/picture_adjustment.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/opengl/ogl_renderer.h"
#include "graphics/tests/gl_test_support.h"

namespace graphics {
namespace {

using testing::GlFixture;
using testing::Near;
using testing::Rgba;

// One channel through the pass, computed apart from the renderer.
int Expected(int value, int gamma, int brightness) {
  const double v = std::pow(value / 255.0, 20.0 / (20.0 + gamma)) + brightness / 255.0;
  return static_cast<int>(std::lround(std::min(v, 1.0) * 255));
}

TEST(PictureAdjustmentFor, ZeroIsTheIdentityAndValuesAreClampedToTheSliders) {
  EXPECT_TRUE(PictureAdjustmentFor(0, 0).identity());
  EXPECT_TRUE(PictureAdjustmentFor(-4, -9).identity());
  EXPECT_FLOAT_EQ(PictureAdjustmentFor(20, 0).exponent, 0.5f);
  EXPECT_FLOAT_EQ(PictureAdjustmentFor(99, 99).exponent, PictureAdjustmentFor(30, 60).exponent);
  EXPECT_FLOAT_EQ(PictureAdjustmentFor(99, 99).lift, 60.0f / 255);
}

class GlPictureAdjustment : public GlFixture {};

TEST_F(GlPictureAdjustment, ChangesEveryPixelInPlaceAndZeroLeavesTheFrame) {
  struct Case {
    int gamma, brightness;
  };
  const Case cases[] = {{0, 0}, {20, 0}, {0, 51}, {30, 60}, {10, 5}};
  for (const Case& c : cases) {
    StartFrame();
    OGL_FillRect(0x40C8FF, 10, 20, 30, 40);  // red 64, green 200, blue 255
    const Rgba before = Pixel(10, 20);
    ASSERT_TRUE(Near(before, {64, 200, 255, 255}));
    AdjustPicture(PictureAdjustmentFor(c.gamma, c.brightness));
    const int black = Expected(0, c.gamma, c.brightness);
    const Rgba want = {Expected(64, c.gamma, c.brightness), Expected(200, c.gamma, c.brightness), 255, 255};
    // The rectangle keeps its place: its corners adjusted, the pixels past its edges the adjusted black.
    EXPECT_TRUE(Near(Pixel(10, 20), want)) << c.gamma << " " << c.brightness;
    EXPECT_TRUE(Near(Pixel(39, 59), want)) << c.gamma << " " << c.brightness;
    EXPECT_TRUE(Near(Pixel(9, 20), {black, black, black, 255})) << c.gamma << " " << c.brightness;
    EXPECT_TRUE(Near(Pixel(40, 60), {black, black, black, 255})) << c.gamma << " " << c.brightness;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_EQ(lastBox(), "");
}

TEST_F(GlPictureAdjustment, FollowsTheWindowSizeAndLeavesTheQuadProgramAsBegun) {
  StartFrame();
  OGL_FillRect(0x404040, 0, 0, kWidth, kHeight);
  AdjustPicture(PictureAdjustmentFor(20, 0));
  EXPECT_EQ(DisplayState.OGL->frameCopyWidth, kWidth);
  EXPECT_EQ(DisplayState.OGL->frameCopyHeight, kHeight);
  EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), {128, 128, 128, 255}));
  // Later drawing is plain again: a fill shows its own colour.
  OGL_FillRect(0x404040, 0, 0, 4, 4);
  EXPECT_TRUE(Near(Pixel(0, 0), {64, 64, 64, 255}));
}

}  // namespace
}  // namespace graphics
