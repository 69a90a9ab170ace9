/*
 * Renders into off-screen buffers through the shared DisplayState.OGL and checks what the window
 * sees afterwards. Begin redirects drawing and the reported size to the buffer, End hands both
 * back to the window, and the buffer's texture can then be drawn like any other. The other tests
 * cover a buffer whose texture has gone and one destroyed while it is still the target.
 */
#include "graphics/opengl/ogl_pbuffer.h"
#include "graphics/tests/gl_test_support.h"

namespace graphics {
namespace {

using testing::GlFixture;
using testing::Near;
using testing::Rgba;

class GlPBuffer : public GlFixture {};

// Draw a picture at a fixed size off screen, then show it scaled in the window.
TEST_F(GlPBuffer, DrawsOffScreenAndShowsScaled) {
  auto buffer = std::make_unique<TOGL_PBuffer>(64, 48);
  ASSERT_TRUE(buffer->valid());
  // Grey differs from the buffer's black, so the GL_COLOR_CLEAR_VALUE check after End can tell
  // whether the buffer's clear colour leaked into the window.
  glClearColor(0.2f, 0.2f, 0.2f, 1);
  buffer->Begin();
  EXPECT_EQ(DisplayState.OGL->GetWidth(), 64);
  EXPECT_EQ(DisplayState.OGL->GetHeight(), 48);
  DisplayState.OGL->Begin2D(0, 0);
  EXPECT_TRUE(Near(Pixel(63, 47), {0, 0, 0, 255})) << "the buffer clears black";
  OGL_FillRect(0xFF0000, 0, 0, 32, 24);   // top-left quarter red
  OGL_FillRect(0x0000FF, 32, 24, 32, 24);  // bottom-right quarter blue
  EXPECT_TRUE(Near(Pixel(0, 0), {255, 0, 0, 255}));
  buffer->End();
  EXPECT_EQ(DisplayState.OGL->GetWidth(), kWidth);
  EXPECT_EQ(DisplayState.OGL->GetHeight(), kHeight);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(viewport[3], kHeight);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.2f) << "the window's clear colour is kept";

  DisplayState.OGL->BeginFrame(kClearColor | kClearDepth);
  DisplayState.OGL->Begin2D(0, 0);
  OGL_TexturingOff();
  // Stretching over the whole window turns each 32 x 24 quarter into a window quarter, sampled
  // below two pixels in from the corners.
  OGL_DrawTexRect(buffer->texture(), 0, 0, kWidth, kHeight, 1, 1, 0, 0);
  EXPECT_TRUE(Near(Pixel(2, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth - 3, kHeight - 3), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth - 3, 2), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(2, kHeight - 3), {0, 0, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlPBuffer, AHealthyBufferIsKeptAndALostOneReplaced) {
  auto buffer = std::make_unique<TOGL_PBuffer>(32, 16);
  ASSERT_TRUE(buffer->valid());
  EXPECT_FALSE(buffer->IsLost());
  TOGL_PBuffer* before = buffer.get();
  // The owning pointer itself is handed over so that a new object can be put in it; an unchanged
  // address proves the healthy one stayed.
  TOGL_PBuffer::RecreateIfLost(buffer);
  EXPECT_EQ(buffer.get(), before);
  // Losing its texture (as a driver reset would) makes it lost.
  GLuint tex = buffer->texture();
  glDeleteTextures(1, &tex);
  EXPECT_TRUE(buffer->IsLost());
  TOGL_PBuffer::RecreateIfLost(buffer);
  ASSERT_TRUE(buffer);
  EXPECT_TRUE(buffer->valid());
  EXPECT_FALSE(buffer->IsLost());
  EXPECT_EQ(buffer->width, 32);
  EXPECT_EQ(buffer->height, 16);
  // An empty owner stays empty, as it holds no size to rebuild from.
  std::unique_ptr<TOGL_PBuffer> none;
  TOGL_PBuffer::RecreateIfLost(none);
  EXPECT_FALSE(none);
}

TEST_F(GlPBuffer, FreeingTheBoundBufferLeavesNoDanglingTarget) {
  auto buffer = std::make_unique<TOGL_PBuffer>(8, 8);
  buffer->Begin();
  // No End comes first, so destruction alone has to give the target back to the window.
  buffer.reset();
  EXPECT_EQ(DisplayState.OGL->pbuffer, nullptr);
  EXPECT_EQ(DisplayState.OGL->GetWidth(), kWidth);
}

}  // namespace
}  // namespace graphics
