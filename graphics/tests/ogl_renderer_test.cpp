/*
 * Checks two pure helpers with tables, then drives the live renderer through DisplayState.OGL and
 * judges it by pixels read back, texel contents and GL object queries. Drawing tests call
 * StartFrame first, draw, and then read single pixels whose y runs down from the top. Textures
 * made inside a test are deleted there. The release test brings in a second context, because
 * objects can't be queried through a context that is gone.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/opengl/glsl_program.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/tests/gl_test_support.h"

namespace graphics {
namespace {

using testing::GlFixture;
using testing::Near;
using testing::Rgba;

// The colour of a pixel that nothing has drawn on since StartFrame.
const Rgba kOpaqueBlack{0, 0, 0, 255};

// At most four numbers are kept and missing ones are 0. Reading ends at the first character that
// is neither digit nor dot, so "2.1.2 NVIDIA 304.0" gives 2, 1, 2, 0 without the 304, and the
// empty part in "3..1" counts as 0.
TEST(OglVersion, ParsesTheLeadingNumbers) {
  struct Case {
    const char* text;
    std::array<uint8_t, 4> want;
  } cases[] = {
      {"2.1.2 NVIDIA 304.0", {2, 1, 2, 0}},
      {"4.6.0", {4, 6, 0, 0}},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", {4, 5, 0, 0}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {"3..1", {3, 0, 1, 0}},
      {"Mesa 2.1", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGLVersion(c.text), c.want) << c.text;
}

// 0 and 1 both go up to 2; an exact power such as 1024 stays as it is, while 1025 goes on to 2048.
TEST(OglNextPow2, SmallestPowerOfTwoAtLeastTwo) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {300, 512}, {1024, 1024}, {1025, 2048}};
  for (auto [n, want] : cases) EXPECT_EQ(OGL_NextPow2(n), want) << n;
}

class GlRenderer : public GlFixture {};

TEST_F(GlRenderer, StartsWithItsTexturesAndTheMatchingQuadProgram) {
  EXPECT_GE(DisplayState.OGL->version[0], 2);
  EXPECT_NE(DisplayState.OGL->whiteTexture, 0u);
  EXPECT_NE(DisplayState.OGL->blackTexture, 0u);
  EXPECT_NE(DisplayState.OGL->gridTexture, 0u);
  // Major version 3 is the dividing line: from there on one-channel textures are stored as R8,
  // below it as RGB. The quad shader's file name further down splits at the same point.
  EXPECT_EQ(DisplayState.OGL->oneChannelFormat, DisplayState.OGL->version[0] > 2 ? kFormatR8 : kFormatRGB);
  EXPECT_EQ(DisplayState.OGL->GetWidth(), kWidth);
  EXPECT_EQ(DisplayState.OGL->GetHeight(), kHeight);
  StartFrame();
  ASSERT_NE(DisplayState.OGL->quadProgram(), nullptr);
  EXPECT_TRUE(DisplayState.OGL->quadProgram()->linked()) << DisplayState.OGL->quadProgram()->errorText();
  EXPECT_EQ(DisplayState.OGL->quadProgram()->vertexShader().fileName(),
            DisplayState.OGL->version[0] > 2 ? "shaders\\quad130.vglsl" : "shaders\\quad120.vglsl");
  EXPECT_EQ(lastBox(), "");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRenderer, FillRectCoversExactlyItsPixelsTopDown) {
  StartFrame();
  // The far edges are exclusive: x 10 with width 30 fills columns 10 to 39, and y 20 with height
  // 40 fills rows 20 to 59. Columns 9 and 40 and rows 19 and 60 must stay black.
  OGL_FillRect(0xFF0000, 10, 20, 30, 40);  // red: bits 16..23
  // Green is in bits 8..15 and blue in bits 0..7, so this reads back as {0, 128, 255}. Three
  // different channel values make any swap of channels visible.
  OGL_FillRect(0x0080FF, 0, 0, 5, 5);
  // Inside at the four corners, outside just past each edge.
  EXPECT_TRUE(Near(Pixel(10, 20), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(39, 20), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(10, 59), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(39, 59), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(9, 30), kOpaqueBlack));
  EXPECT_TRUE(Near(Pixel(40, 30), kOpaqueBlack));
  EXPECT_TRUE(Near(Pixel(20, 19), kOpaqueBlack));
  EXPECT_TRUE(Near(Pixel(20, 60), kOpaqueBlack));
  // The top-left corner of the window is the top-left of the coordinates.
  EXPECT_TRUE(Near(Pixel(0, 0), {0, 128, 255, 255}));
  EXPECT_TRUE(Near(Pixel(4, 4), {0, 128, 255, 255}));
  EXPECT_TRUE(Near(Pixel(5, 5), kOpaqueBlack));
  // The fill leaves colour white and the surfaces' texturing mode behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRenderer, TextureRowsAndFlip) {
  // 2 x 2 RGBA: first row in memory red, green; second blue, white.
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  for (bool flip : {false, true}) {
    const uint32_t tex = DisplayState.OGL->MakeTexture(2, 2, true, flip, texels, kFormatRGBA, kFormatRGBA);
    StartFrame();
    OGL_TexturingOff();
    // Each texel covers 20 x 20 screen pixels; the quad spans columns 20 to 59 and rows 10 to 49,
    // and the samples are taken at its corners.
    OGL_DrawTexRect(tex, 20, 10, 40, 40, 1, 1, 0, 0);
    // Texture row 0 lies at the bottom of the quad; flip puts the first memory row there instead of on top.
    const Rgba top = flip ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    const Rgba bottom = flip ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
    EXPECT_TRUE(Near(Pixel(20, 10), top)) << "flip " << flip;
    EXPECT_TRUE(Near(Pixel(20, 49), bottom)) << "flip " << flip;
    // The right-hand texel of the bottom row is green beside red, or white beside blue when
    // flipped, so a left-right swap would show here too.
    EXPECT_TRUE(Near(Pixel(59, 49), flip ? Rgba{255, 255, 255, 255} : Rgba{0, 255, 0, 255})) << "flip " << flip;
    EXPECT_TRUE(Near(Pixel(60, 49), kOpaqueBlack));
    GLuint name = tex;
    glDeleteTextures(1, &name);
  }
}

TEST_F(GlRenderer, Texture565KeepsEveryPixel) {
  // The first three values fill red, green and blue alone, and the mixed bit patterns after white
  // would change if the upload lost precision in any channel.
  const uint16_t pixels[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234, 0x8001};
  for (bool linear : {false, true}) {
    const uint32_t tex = linear ? DisplayState.OGL->MakeTexture565Linear(3, 2, false, true, pixels)
                                : DisplayState.OGL->MakeTexture565(3, 2, false, false, pixels);
    uint16_t back[6] = {};
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, back);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) {
        const int srcRow = linear ? 1 - row : row;  // the linear one was made flipped
        EXPECT_EQ(back[row * 3 + col], pixels[srcRow * 3 + col]) << row << "," << col;
      }
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, linear ? GL_LINEAR : GL_NEAREST);
    GLuint name = tex;
    glDeleteTextures(1, &name);
  }
}

TEST_F(GlRenderer, ThreeByteRowsFlipToo) {
  const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const uint32_t tex = DisplayState.OGL->MakeTexture(2, 2, true, true, rgb, kFormatRGB, kFormatRGB);
  uint8_t back[12] = {};
  glBindTexture(GL_TEXTURE_2D, tex);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
  // A row is 2 x 3 = 6 bytes. With the flip, the first six bytes read back are the second source
  // row (blue, white) and the last six are the first (red, green).
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(rgb + 6, rgb + 12));
  EXPECT_EQ(std::vector<uint8_t>(back + 6, back + 12), std::vector<uint8_t>(rgb, rgb + 6));
  GLuint name = tex;
  glDeleteTextures(1, &name);
}

TEST_F(GlRenderer, UniformsAreSentOnlyWhenTheyChange) {
  StartFrame();
  // Counting from here leaves out whatever was sent before, so the differences show which setters
  // below caused an upload and which found their value already in place.
  const uint64_t start = DisplayState.OGL->uniformUpdates();
  DisplayState.OGL->SetColor(0.5f, 0.25f, 1, 1);
  DisplayState.OGL->SetColor(0.5f, 0.25f, 1, 1);
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 1);
  // Shares its remembered value with SetColor and fills in alpha 1, so switching between the two
  // calls costs no upload.
  DisplayState.OGL->SetColor3(0.5f, 0.25f, 1);  // same colour, alpha 1
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 1);
  DisplayState.OGL->SetDistanceParams(0, 0.58f);  // the value BindQuadShader set
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 1);
  DisplayState.OGL->SetDistanceParams(0, 0);
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 2);
  // These four repeat what is already in force after StartFrame: texturing 0, integer parameters 0
  // and 0, grey off and a white second colour. The count therefore stays at start + 2.
  DisplayState.OGL->SetTexturing(0);
  DisplayState.OGL->SetIntParams(0, 0);
  DisplayState.OGL->SetGrayscale(false);
  DisplayState.OGL->SetColor2_3(1, 1, 1);
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 2);
  // Four real changes with one upload each take the count from start + 2 to start + 6.
  DisplayState.OGL->SetTexturing(4);
  DisplayState.OGL->SetIntParams(1, 0);
  DisplayState.OGL->SetGrayscale(true);
  DisplayState.OGL->SetColor2(0, 0, 0, 1);
  EXPECT_EQ(DisplayState.OGL->uniformUpdates(), start + 6);
}

// One-channel glyph pages as coverage (mode 2) and as distance fields (mode 4),
// and the grey switch.
TEST_F(GlRenderer, TextModesAndGrayscale) {
  // Left texel 0.39, right texel 0.78.
  const uint8_t glyph[2] = {100, 200};
  // The source bytes are single red values, while the storage format depends on the GL version, so
  // the text shader has to work with either kind of texture.
  const uint32_t tex = DisplayState.OGL->MakeTexture(2, 1, true, false, glyph, kFormatRed, DisplayState.OGL->oneChannelFormat);
  StartFrame();
  DisplayState.OGL->SetColor(0, 1, 0, 1);
  OGL_SetTextMode(false);
  OGL_DrawTexRect(tex, 0, 0, 20, 10, 1, 1, 0, 0);
  // Coverage scales the green by the texel, so 100 and 200 come back almost unchanged. Columns 2
  // and 17 keep well clear of the join between the texels at column 10.
  EXPECT_TRUE(Near(Pixel(2, 5), {0, 100, 0, 255}, 3));
  EXPECT_TRUE(Near(Pixel(17, 5), {0, 200, 0, 255}, 3));

  OGL_SetTextMode(true);
  DisplayState.OGL->SetDistanceParams(0, 0.58f);  // hard edge at 0.58
  OGL_DrawTexRect(tex, 0, 20, 20, 10, 1, 1, 0, 0);
  // With softness 0 the edge is a plain threshold: 0.39 lies below 0.58 and draws nothing, 0.78
  // lies above it and draws full green.
  EXPECT_TRUE(Near(Pixel(2, 25), kOpaqueBlack));
  EXPECT_TRUE(Near(Pixel(17, 25), {0, 255, 0, 255}));
  DisplayState.OGL->SetDistanceParams(0.5f, 0.5f);  // soft: smoothstep(0, 1, t)
  OGL_DrawTexRect(tex, 0, 40, 20, 10, 1, 1, 0, 0);
  // Softness 0.5 around edge 0.5 spans 0 to 1. For t = 0.39 smoothstep gives 3 x 0.154 - 2 x 0.060
  // = 0.34, which is about 87 of 255. The wide bounds leave room for differences between drivers.
  const int soft = Pixel(2, 45)[1];
  EXPECT_GT(soft, 60);
  EXPECT_LT(soft, 120);

  DisplayState.OGL->SetGrayscale(true);
  OGL_FillRectColorF(40, 0, 10, 10, 1, 0, 0, 1);
  const Rgba grey = Pixel(45, 5);
  // Pure red keeps about 0.3 of its strength as grey, 76 of 255, equal in the three colour
  // channels.
  EXPECT_TRUE(Near(grey, {76, 76, 76, 255}));
  GLuint name = tex;
  glDeleteTextures(1, &name);
}

// Every texture, the program and the buffer are deleted before the context goes:
// a second context sharing the objects still sees them only if they were leaked.
TEST_F(GlRenderer, ReleaseFreesEveryObjectItMade) {
  StartFrame();
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  const GLuint textures[3] = {DisplayState.OGL->whiteTexture, DisplayState.OGL->blackTexture, DisplayState.OGL->gridTexture};
  const GLuint program = static_cast<GLuint>(DisplayState.OGL->quadProgram()->name());
  // The buffer's name is taken from the current binding. This has to happen before the witness
  // exists, because bindings belong to one context and are not shared, unlike the buffer itself.
  GLint buffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
  ASSERT_NE(buffer, 0);
  // Sharing is with the context that is current at creation, so the renderer's must still be
  // current here. The attribute goes back to 0 afterwards so that later contexts are created
  // unshared.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext witness = SDL_GL_CreateContext(sdlWindow);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  ASSERT_NE(witness, nullptr) << SDL_GetError();
  // SDL makes a new context current, so these queries run in the witness. They prove that sharing
  // works; without that, the checks after Release would pass for the wrong reason.
  for (GLuint t : textures) EXPECT_TRUE(glIsTexture(t));
  DisplayState.OGL->Release();
  // The glIs queries mean something only with a current context, so the witness is made current
  // explicitly whatever Release left behind.
  ASSERT_EQ(SDL_GL_MakeCurrent(sdlWindow, witness), 0);
  for (GLuint t : textures) EXPECT_FALSE(glIsTexture(t)) << t;
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsBuffer(static_cast<GLuint>(buffer)));
  SDL_GL_MakeCurrent(sdlWindow, nullptr);
  SDL_GL_DeleteContext(witness);
}

// The grid texture's smaller levels are built by the program; they must be
// complete down to 1 x 1 and match what the driver's own mipmap generation makes
// from the same top level (within one step of rounding).
TEST_F(GlRenderer, GridTextureLevelsMatchTheDriversMipmaps) {
  auto levelTexels = [](GLuint texture, int level, int side) {
    std::vector<uint8_t> texels(static_cast<size_t>(side * side * 3));
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows must be packed without padding to fit the vector. With an alignment of 4, the first row
    // of a 2 x 2 level would take 8 bytes instead of 6, and the read would run past the 12 bytes
    // reserved.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  };
  const GLuint grid = DisplayState.OGL->gridTexture;
  const std::vector<uint8_t> top = levelTexels(grid, 0, 64);
  GLuint driver = 0;
  glGenTextures(1, &driver);
  glBindTexture(GL_TEXTURE_2D, driver);
  // Has to be set before the upload: with this parameter on, the driver builds the smaller levels
  // whenever level 0 is specified.
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, top.data());
  // Level 1 is 32 texels wide and level 6 is 1; halving 1 gives 0, which ends the loop.
  for (int level = 1, side = 32; side >= 1; ++level, side /= 2) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, grid);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, side) << "level " << level;
    const std::vector<uint8_t> ours = levelTexels(grid, level, side), theirs = levelTexels(driver, level, side);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(worst, 1) << "level " << level;
  }
  // The lines still show one level down: the top row black, an inner texel white.
  const std::vector<uint8_t> half = levelTexels(grid, 1, 32);
  // The index is (row * 32 + column) * 3, the red byte of a texel. The second check looks at the
  // last column of row 10, where the vertical line runs.
  EXPECT_EQ(half[(0 * 32 + 10) * 3], 0);
  EXPECT_EQ(half[(10 * 32 + 31) * 3], 0);
  EXPECT_EQ(half[(10 * 32 + 10) * 3], 255);
  glDeleteTextures(1, &driver);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRenderer, InitTexturesAgainFreesTheEarlierOnes) {
  const GLuint first[3] = {DisplayState.OGL->whiteTexture, DisplayState.OGL->blackTexture, DisplayState.OGL->gridTexture};
  DisplayState.OGL->InitTextures();
  // A name handed out again to a new texture would also fail here, so the new textures must not
  // reuse the three old names.
  for (GLuint t : first) EXPECT_FALSE(glIsTexture(t)) << t;
  EXPECT_TRUE(glIsTexture(DisplayState.OGL->whiteTexture));
}

TEST_F(GlRenderer, ResizeKeepsTheSizeAndNeverZeroHeight) {
  // Height 0 is raised to 1 in both the reported size and the GL viewport, while the width passes
  // through unchanged.
  DisplayState.OGL->Resize(100, 0);
  EXPECT_EQ(DisplayState.OGL->GetWidth(), 100);
  EXPECT_EQ(DisplayState.OGL->GetHeight(), 1);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 100);
  EXPECT_EQ(viewport[3], 1);
}

TEST_F(GlRenderer, VerticalSyncSwitch) {
  DisplayState.OGL->SetVSync(true);
  // The offscreen driver may refuse a swap interval; whatever it reports must match.
  EXPECT_EQ(DisplayState.OGL->GetVSync(), platform::GetSwapInterval() == 1);
  DisplayState.OGL->SetVSync(false);
  // Off is expected outright, whereas the result of switching on depends on what the driver
  // accepted.
  EXPECT_FALSE(DisplayState.OGL->GetVSync());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace graphics
