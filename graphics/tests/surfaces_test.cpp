/*
 * Checks picture loading, text, gauges, the surface cache, interface fonts and screenshots, mostly
 * by drawing into a GL window and reading pixels back. SurfaceFixture writes fonts and pictures
 * into a temporary folder and mounts it as the active mod pak, so surfaces find them through the
 * ordinary data lookup. A drawing test calls StartFrame, draws, then compares Pixel or LitBox with
 * positions worked out from the glyph widths. DisplayState, GraphicsState, ProcessState and
 * DataChain are global, so what one test sets there has to be undone before the next.
 */
#include "engine/engine_modules.h"
#include "graphics/opengl/surfaces.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/graphics_hooks.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/screenshots.h"
#include "graphics/opengl/tga_pictures.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/tests/gl_test_support.h"
#include "media/font_file_opener.h"
#include "foundation/process_helpers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {
namespace {

using testing::BlockDff;
using testing::BlockQMFont;
using testing::Box;
using testing::LitBox;
using testing::Near;
using testing::Rgba;

// The glyphs of the test fonts: 6 wide (i 3), 10 high, in both files of "fonts\test".
const std::map<char16_t, uint16_t> kGlyphs = {{u'H', 6}, {u'i', 3}, {u'R', 6}, {u'e', 6}, {u'd', 6}, {u' ', 6}};

// A window with the data of one test in a folder mod (the shaders still come from
// the checkout's game data), the media module's font opener and 5-6-5 layers.
class SurfaceFixture : public testing::GlFixture {
 protected:
  // The order matters: the font files are written and the mod pak and font opener installed before
  // the font, built last, is asked for by name.
  void SetUp() override {
    GlFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the rest would run with no usable window.
    if (HasFatalFailure()) return;
    folder_ = std::make_unique<test_support::TempProgramFolder>("surfaces");
    Write("Fonts/test", foundation::WriteQMFont(BlockQMFont(kGlyphs, 10)));
    Write("Fonts/test.qmf", WriteDff(BlockDff(kGlyphs, 10, 2)));
    foundation::DataChain.modPak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "ModPak", .sourceFolder = platform::HostToEngine((folder_->Program() / "data").string() + "/")});
    foundation::DataChain.modActive = true;
    media::InstallFontFileOpener();
    BuildSoftwareGammaFrom(0, 0);
    GraphicsState.use565 = true;
    engine::StartEngineModule("surfaces and UI fonts");
    font_ = std::make_unique<foundation::TDXFont>("fonts\\test");
  }

  // Runs even when a test stopped at an ASSERT, which is why langFolder and isJapanese are cleared
  // here and not in the one test that sets them. The folder goes last, after the mod state that
  // refers to it has been cleared.
  void TearDown() override {
    engine::EndEngineModule("surfaces and UI fonts");
    font_.reset();
    GraphicsHooks.font_file_opener = nullptr;
    ResetSoftwareGamma();
    GraphicsState.use565 = false;
    foundation::ClearModState();
    foundation::ProcessState.langFolder.clear();
    foundation::ProcessState.isJapanese = false;
    GlFixture::TearDown();
    folder_.reset();
  }

  // Paths are relative to the mod pak's source folder. The string is built from a byte range, so
  // zero bytes inside a picture or font are kept.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    folder_->Write("data/" + relative, std::string(bytes.begin(), bytes.end()));
  }

  // A screen-sized surface with the test font.
  std::unique_ptr<TSurf> Screen() {
    auto s = std::make_unique<TSurf>("BackSurf", nullptr);
    s->SetSize(kWidth, kHeight);
    // The surface only borrows the font. font_ stays the owner, so a surface from Screen() must be
    // gone before TearDown resets it; a local in the test body is.
    s->font = font_.get();
    return s;
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
  std::unique_ptr<foundation::TDXFont> font_;
};

class GlSurfaces : public SurfaceFixture {};

// 3 x 2 pixels: red, green, blue / white, black, red.
std::vector<uint8_t> SmallPicture(int bits = 24) {
  // Each pixel is stored blue, green, red: the leading 0, 0, 255 is the red one.
  const std::vector<uint8_t> bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255};
  if (bits == 24) return WriteTga(3, 2, 24, bgr);
  std::vector<uint8_t> bgra;
  // The alpha of a pixel is the byte index of its colour, giving 0, 3, 6, 9, 12, 15. These
  // distinct values let a test see that the alpha plane was read in the right order.
  for (size_t i = 0; i < bgr.size(); i += 3) bgra.insert(bgra.end(), {bgr[i], bgr[i + 1], bgr[i + 2], uint8_t(i)});
  return WriteTga(3, 2, 32, bgra);
}

TEST_F(GlSurfaces, ActivationBuildsTheTextureOnceUnlessForced) {
  Write("Interface/pic.tga", SmallPicture());
  TSurf s("pic", nullptr);
  // The constructor registers the surface in the global list, at its end.
  EXPECT_EQ(DisplayState.GlobalSurfaces.back(), &s);
  s.SetPicture("pic.tga");
  EXPECT_TRUE(s.configured);
  ASSERT_TRUE(s.Activate());
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.height, 2);
  TOGL_Surface* first = s.surface();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(s.Activate());
  EXPECT_EQ(s.surface(), first) << "an existing texture is kept";
  StartFrame();
  OGL_TexturingOff();
  s.surface()->Draw(10, 10);
  EXPECT_TRUE(Near(Pixel(10, 10), {255, 0, 0, 255}));
  // Column 12 is the third pixel of the first row, blue, and (10, 11) starts the second row with
  // white, so neither rows nor channels are swapped.
  EXPECT_TRUE(Near(Pixel(12, 10), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(10, 11), {255, 255, 255, 255}));

  // The file changes under the same name. Only a forced activation notices, because a plain one
  // keeps the texture it has.
  Write("Interface/pic.tga", SmallPicture(32));
  ASSERT_TRUE(s.Activate(true));
  EXPECT_EQ(s.alpha, (std::vector<uint8_t>{0, 3, 6, 9, 12, 15})) << "forced: read again, with its alpha plane";

  // While the window is closing, even a forced activation is refused and returns false.
  DisplayState.GameWindowClosing = true;
  EXPECT_FALSE(s.Activate(true));
  DisplayState.GameWindowClosing = false;
  // Setting a size drops the texture at once; the next Activate builds one of 20 x 10.
  s.SetSize(20, 10);
  EXPECT_EQ(s.surface(), nullptr);
  ASSERT_TRUE(s.Activate());
  EXPECT_EQ(s.surface()->width(), 20);
}

TEST_F(GlSurfaces, ActivationErrors) {
  Write("Interface/empty.tga", WriteTga(0, 0, 24, {}));
  Write("Interface/broken.tga", std::vector<uint8_t>(10, 0));
  TSurf s("s", nullptr);
  // Returns the error text of one Activate call, so each case below is a new picture or size
  // followed by one comparison.
  auto message = [&] {
    try {
      s.Activate();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  s.SetPicture("empty.tga");
  EXPECT_EQ(message(), "Cannot create image(empty.tga). Invalid dimensions: 0x0");
  s.SetSize(0, 5);
  // The parentheses are empty because SetSize also forgets the picture name set before.
  EXPECT_EQ(message(), "Cannot create image(). Invalid dimensions: 0x5");
  s.SetPicture("broken.tga");
  EXPECT_EQ(message(), "interface\\broken.tga: TGA header incomplete (10 bytes)");
  s.SetPicture("missing.tga");
  EXPECT_EQ(message(), "interface\\missing.tga: picture not found in the data");
  s.SetPicture("..\\..\\secret.tga");
  EXPECT_NE(message().find("bad name"), std::string::npos);
  // A valid size comes first, so that the linked flag is the only thing left to refuse.
  s.SetSize(4, 4);
  s.linked = true;
  EXPECT_EQ(message(), "LINKED surfaces not allowed here");
}

TEST_F(GlSurfaces, TextLineBox) {
  auto screen = Screen();
  StartFrame();
  // "HiH" has 6 + 3 + 6 columns and one spacing pixel after each glyph, 18 in all. The last
  // spacing is not lit, so the box covers 17 columns, 9 to 25. Ink starts one pixel left of the
  // given x and one below the given y.
  screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HiH", 0, 0, kWidth);
  EXPECT_EQ(LitBox(0), (Box{9, 21, 25, 30})) << "the distance-field font of fonts\\test";
  EXPECT_EQ(LitBox(1), Box{}) << "red text";
  EXPECT_EQ(DisplayState.LastTextColour, 0xFF0000);

  struct Case {
    uint32_t flags;
    int left;
  };
  // "HiH" is 18 wide; right limit 100.
  for (const Case& c : {Case{kTextCentre, 10 + (100 - 10 - 18) / 2 - 1}, Case{kTextRight, 100 - 18 - 1},
                        Case{kTextShiftRight, 10}, Case{kTextCentre | kTextShiftRight, 10 + 36}}) {
    StartFrame();
    screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HiH", c.flags, 0, 100);
    // Centring leaves (100 - 10 - 18) / 2 = 36 pixels before the text, so ink starts at 10 + 36 -
    // 1 = 45; right alignment gives 100 - 18 - 1 = 81. The shift flag moves the ink one pixel
    // right, to 10 for plain text and 46 for centred.
    EXPECT_EQ(LitBox(0).left, c.left) << c.flags;
  }
  StartFrame();
  screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HiH", kTextVCentre, 60, kWidth);
  // Centring uses the line height of 14, not the glyph height of 10: (60 - 20 - 14) / 2 = 13 rows
  // down, so the first lit row is 34.
  EXPECT_EQ(LitBox(0).top, 21 + (60 - 20 - 14) / 2) << "centred in the height";
}

TEST_F(GlSurfaces, ColourCodesHotKeysBoxesAndLines) {
  auto screen = Screen();
  StartFrame();
  // The digits of a colour code run blue, green, red, the reverse of TextOut's own colour
  // argument. Thus 0000FF is red and is remembered as 0xFF0000.
  screen->TextOut(10, 20, 0, -1, 0xFFFFFF, u"^0000FFRed", 0, 0, kWidth);
  EXPECT_EQ(LitBox(0), (Box{9, 21, 28, 30})) << "the code takes no room";
  EXPECT_EQ(LitBox(1), Box{}) << "drawn in red, not white";
  EXPECT_EQ(DisplayState.LastTextColour, 0xFF0000);

  StartFrame();
  screen->TextOut(10, 20, 0, 0x00FF00, 0xFF0000, u"|HiH", 0, 0, kWidth);
  // The bar itself takes no room: the green H fills columns 9 to 14, and after one spacing pixel
  // the i starts at 16.
  EXPECT_EQ(LitBox(1), (Box{9, 21, 14, 30})) << "the hot key in green";
  EXPECT_EQ(LitBox(0), (Box{16, 21, 25, 30})) << "the rest in the text colour";

  StartFrame();
  screen->TextOut(10, 20, 0x0000FF, -1, 0xFF0000, u"HiH", kTextBox, 0, kWidth);
  // The box: one spacing pixel around the text width and the line height.
  EXPECT_EQ(LitBox(2), (Box{9, 19, 9 + 18 + 1, 19 + 14 + 1}));
  StartFrame();
  screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HiH", kTextUnderline | kTextStrike, 0, kWidth);
  EXPECT_EQ(LitBox(0), (Box{9, 21, 28, 34})) << "lines run one spacing pixel past the text, the underline below it";
  EXPECT_TRUE(Near(Pixel(28, 34), {255, 0, 0, 255}));
  // The strike-through row is 20 + 1 + 14 / 2 + 1 = 29, derived from the line height.
  EXPECT_TRUE(Near(Pixel(28, 20 + 1 + 7 + 1), {255, 0, 0, 255})) << "strike-through in the middle";

  StartFrame();
  // x equal to the width is already outside, although the right limit lies further on. At y = -1
  // the ink would begin in row 0, so an empty box proves that the call is refused, not merely
  // clipped.
  screen->TextOut(kWidth, 20, 0, -1, 0xFF0000, u"HiH", 0, 0, kWidth + 100);
  screen->TextOut(10, -1, 0, -1, 0xFF0000, u"HiH", 0, 0, kWidth);
  EXPECT_EQ(LitBox(0), Box{}) << "a place outside the surface draws nothing";
}

TEST_F(GlSurfaces, WrappedLinesFollowTheBitmapFontsLineHeight) {
  auto screen = Screen();
  StartFrame();
  // Each "HH" is 14 wide; with the limit 30 "HH HH HH" takes three lines.
  screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HH HH HH", kTextWrapWide, 0, 40);
  const int lineHeight = font_->HeaderValue2();
  EXPECT_EQ(LitBox(0), (Box{9, 21, 21, 21 + 2 * lineHeight + 9}));
  StartFrame();
  screen->TextOut(10, 20, 0, -1, 0xFF0000, u"HH HH HH", 0, 0, 40);
  EXPECT_EQ(LitBox(0), (Box{9, 21, 9 + 14 + 7 + 6 - 1, 30})) << "without wrapping: the head that fits (\"HH H\")";

  TOGL_Font_Base* gl = screen->OpenGLFont();
  ASSERT_NE(gl, nullptr);
  int32_t widest = 0;
  // Each result is a start, counted from 1, and a length. The leading spaces are skipped, so "HH"
  // starts at 3; the carriage return ends that line. "H HHH" would need 7 + 7 + 21 = 35 pixels and
  // is split at its space, which leaves "HHH" as the widest line with 21.
  EXPECT_EQ(BreakTextLines(*gl, u"  HH\rH HHH", 30, &widest),
            (std::vector<foundation::TWrapLine>{{3, 2}, {6, 1}, {8, 3}}));
  EXPECT_EQ(widest, 21);
  EXPECT_TRUE(BreakTextLines(*gl, u"HHHHH", 5).empty()) << "a glyph wider than the limit ends the breaking";
}

TEST_F(GlSurfaces, Gauges) {
  TSurf s("g", nullptr);
  struct Case {
    double value;
    Rgba bar;
    int barWidth, barTop;
    bool frame;
  };
  // Width 20: the bar runs inside a frame 18 wide, or over the whole height without one.
  const Case cases[] = {
      {0.5, {255, 255, 0, 255}, 9, 11, true},  {0.51, {70, 214, 70, 255}, 9, 11, true},
      {0.2, {255, 0, 0, 255}, 4, 11, true},    {-1, {250, 170, 50, 255}, 18, 10, false},
      {-12, {0, 176, 239, 255}, 36, 10, false},
  };
  for (const Case& c : cases) {
    StartFrame();
    // Clearing to grey lets the black frame be told apart from pixels that were never drawn.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.DrawGauge(10, 10, c.value, 6, 20);
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(Near(Pixel(11, c.barTop), c.bar));
    // The bar starts in column 11, so its last pixel is 10 + barWidth and the next column must
    // already differ.
    EXPECT_TRUE(Near(Pixel(10 + c.barWidth, c.barTop), c.bar));
    EXPECT_FALSE(Near(Pixel(11 + c.barWidth, c.barTop), c.bar));
    EXPECT_TRUE(Near(Pixel(10, 10), c.frame ? Rgba{0, 0, 0, 255} : Rgba{128, 128, 128, 255}));
  }
  StartFrame();
  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  s.DrawGauge(10, 10, -5, 6, 20);  // -(value + 10) is below 0
  s.DrawGauge(10, 30, 0.5, 6, 1);  // narrower than its frame
  EXPECT_EQ(LitBox(2).right, -1) << "no bar runs backwards: only grey and black";
}

TEST_F(GlSurfaces, CacheSharesSurfacesOfOnePicture) {
  TSurfCache cache;
  TSurf* a = cache.Get("pic.tga", 255);
  TSurf* b = cache.Get("pic.tga", 255);
  // The colour key is part of the cache key: the same picture with another key is a separate
  // surface.
  TSurf* c = cache.Get("pic.tga", -1);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->name(), "pic.tga/CacheImSurf");
  EXPECT_EQ(a->picture(), "pic.tga");
  EXPECT_EQ(a->colourKey, 255);
  EXPECT_TRUE(a->cacheOwned);
  // Release takes the pointer by reference and nulls it. Two surfaces remain, since a still uses
  // the one that b shared.
  cache.Release(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(cache.Count(), 2u);
  // A copy of the address, needed because Release nulls its argument. It is only compared with the
  // list entries, never dereferenced, as the surface is freed by then.
  TSurf* keep = a;
  cache.Release(a);
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(std::count(DisplayState.GlobalSurfaces.begin(), DisplayState.GlobalSurfaces.end(), keep), 0)
      << "freed with its last use";
  FreeGlobalSurfaces();
  EXPECT_EQ(cache.Count(), 1u) << "the main window's shutdown leaves the cache's surfaces to it";
}

TEST_F(GlSurfaces, InterfaceColoursAndFonts) {
  for (const char* name : {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13", "tahoma_bold_20",
                           "alpha", "#GER/beta"})
    Write(std::string("Fonts/") + name, foundation::WriteQMFont(BlockQMFont({{u'a', 4}}, 8)));
  foundation::ProcessState.langFolder = "#GER";
  CreateUIFonts();
  for (const auto& f : DisplayState.UIFonts) ASSERT_NE(f, nullptr);
  EXPECT_EQ(DisplayState.UIFonts[0]->FileName(), "fonts\\tahoma_bold_10");
  EXPECT_EQ(DisplayState.UIFonts[0]->HeaderValue2(), 10);
  EXPECT_EQ(DisplayState.UIFonts[4]->FileName(), "fonts\\tahoma_bold_20");
  EXPECT_EQ(UIFontFileName("beta"), "fonts\\#GER\\beta") << "the language's folder first";
  std::vector<std::string> names;
  for (const auto& e : DisplayState.UIFontList) names.push_back(foundation::LowerCase(e.name));
  // Sorted so that the comparison does not depend on the listing order. "beta" is absent: the list
  // holds the files of the fonts folder itself, not those of the language folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12",
                                             "tahoma_bold_13", "tahoma_bold_20", "test", "test.qmf"}));

  tuicolor button;
  // One colour and one font per interface style: the types 0, 4, 8 and 9 used below pick entries
  // 0, 1, 2 and 3.
  button.Colors = {1, 11, 22, 33};
  button.Fonts = {"alpha", "", "nonesuch", "tahoma_bold_12"};
  DisplayState.UIColorTable.Put("Button text", button);
  int32_t colour = 0;
  DisplayState.UIType = 0;
  // An empty colour name falls back to the "Button text" entry.
  foundation::TDXFont* f = GetUIColor("", colour);
  EXPECT_EQ(colour, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FileName(), "fonts\\alpha");
  DisplayState.UIType = 4;  // nation style 1: the empty name means tahoma_bold_10
  EXPECT_EQ(GetUIColor("button TEXT", colour)->FileName(), "fonts\\tahoma_bold_10");
  EXPECT_EQ(colour, 11);
  DisplayState.UIType = 8;  // style 2: a font not in the folder is the folder's first
  // Two calls must return the same pointer, so the substitute font is kept and not loaded again on
  // every lookup.
  EXPECT_EQ(GetUIColor("Button text", colour), GetUIColor("Button text", colour)) << "loaded once";
  EXPECT_EQ(colour, 22);
  DisplayState.UIType = 9;
  EXPECT_EQ(GetUIColor("Button text", colour)->FileName(), "fonts\\tahoma_bold_12");
  EXPECT_EQ(colour, 33);
  try {
    GetUIColor("Nothing", colour);
    ADD_FAILURE() << "no error";
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Unknown color: \"Nothing\"");
  }

  foundation::ProcessState.isJapanese = true;
  CreateUIFonts();
  EXPECT_EQ(DisplayState.UIFonts[2]->FileName(), "fonts\\Arial Unicode MS 15,0");
}

TEST(SurfaceHelpers, HotKeysAndColours) {
  // Only the first bar counts. A caption with no bar, or with nothing after it, gives '#'.
  EXPECT_EQ(CaptionHotkeyChar(u"Sa|ve |game"), u'v');
  EXPECT_EQ(CaptionHotkeyChar(u"Save"), u'#');
  EXPECT_EQ(CaptionHotkeyChar(u"Save|"), u'#');
  EXPECT_EQ(SwapRedBlue(0x123456), 0x563412u);
}

// --- Screenshots ---

class GlScreenshots : public SurfaceFixture {
 protected:
  std::filesystem::path Program() const { return folder_->Program(); }
  // Writes beside the data folder, not into it. The content is a dummy, as only the names matter
  // for the numbering.
  void Touch(const std::string& relative) { folder_->Write(relative, "x"); }
};

TEST_F(GlScreenshots, NumbersGoPastTheHighest) {
  const std::string folder = platform::HostToEngine(Program().string());
  EXPECT_EQ(foundation::ExtractFileName(NextScreenshotName(folder, ".bmp")), "ScreenShot000.bmp");
  Touch("ScreenShot001.bmp");
  Touch("ScreenShot007.bmp");
  Touch("ScreenShotXYZ.bmp");
  Touch("ScreenShot050.tga");
  // The result is the highest number plus one, so the gap between 001 and 007 stays unfilled. XYZ
  // is no number and 050 has another extension, so neither counts.
  EXPECT_EQ(foundation::ExtractFileName(NextScreenshotName(folder, ".bmp")), "ScreenShot008.bmp");
  // The match ignores case. Past 999 the numbers must be compared as numbers, since as text "1000"
  // sorts before "999".
  Touch("screenshot999.BMP");
  EXPECT_EQ(foundation::ExtractFileName(NextScreenshotName(folder, ".bmp")), "ScreenShot1000.bmp");
  Touch("ScreenShot1000.bmp");
  EXPECT_EQ(foundation::ExtractFileName(NextScreenshotName(folder, ".bmp")), "ScreenShot1001.bmp");
  EXPECT_EQ(ScreenshotNumber("ScreenShot12a.bmp"), -1);
}

TEST_F(GlScreenshots, BmpOfTheWindow) {
  StartFrame();
  OGL_FillRect(0xFF0000, 0, 0, 10, 5);  // red at the top left
  std::string name;
  ASSERT_TRUE(TakeScreenshotBMP(name));
  EXPECT_EQ(foundation::ExtractFileName(name), "ScreenShot000.bmp");
  const std::string bytes = test_support::TempProgramFolder::Read(Program() / "Screenshots" / "ScreenShot000.bmp");
  // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored as 12.
  // The 54 bytes before them are the file header (14) and the info header (40).
  const size_t stride = (kWidth * 3 + 3) & ~3u;
  ASSERT_EQ(bytes.size(), 54 + stride * kHeight);
  auto at = [&](int x, int yFromTop) {  // rows bottom-up, BGR
    const size_t i = 54 + static_cast<size_t>(kHeight - 1 - yFromTop) * stride + static_cast<size_t>(x) * 3;
    return Rgba{static_cast<uint8_t>(bytes[i + 2]), static_cast<uint8_t>(bytes[i + 1]), static_cast<uint8_t>(bytes[i]), 255};
  };
  EXPECT_TRUE(Near(at(0, 0), {255, 0, 0, 255}));
  // (9, 4) is the last pixel inside the 10 x 5 rectangle; (10, 0) and (0, 5) are the first ones
  // outside. A flipped or shifted picture fails here.
  EXPECT_TRUE(Near(at(9, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(at(10, 0), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(at(0, 5), {0, 0, 0, 255}));
  ASSERT_TRUE(TakeScreenshotBMP(name));
  EXPECT_EQ(foundation::ExtractFileName(name), "ScreenShot001.bmp");
}

TEST_F(GlScreenshots, TgaInTheTemplate) {
  std::string name;
  EXPECT_FALSE(TakeScreenshotTGA(TScreenshotKind::Save, name)) << "no template: nothing";
  EXPECT_TRUE(name.empty());
  Write("Interface/SaveTemplate.tga", WriteTga(80, 60, 16, std::vector<uint8_t>(80 * 60 * 2, 0)));
  StartFrame();
  OGL_FillRect(0xFF0000, 0, 0, kWidth / 2, kHeight);
  OGL_FillRect(0x0000FF, kWidth / 2, 0, kWidth / 2, kHeight);
  ASSERT_TRUE(TakeScreenshotTGA(TScreenshotKind::Save, name));
  EXPECT_EQ(foundation::ExtractFileName(name), "ScreenShot000.tga");
  const std::string bytes = test_support::TempProgramFolder::Read(Program() / "ScreenShot000.tga");
  const TgaPicture pic = DecodeTga(std::vector<uint8_t>(bytes.begin(), bytes.end()), "shot", true, false);
  ASSERT_EQ(pic.width, 80);
  // In 5-6-5, red is the top five bits (0xF800) and blue the low five (0x001F). Index 79 ends the
  // first row; 59 * 80 + 39 is the last red column of the bottom row.
  EXPECT_EQ(pic.pixels[0], 0xF800) << "scaled to the template: the left half red";
  EXPECT_EQ(pic.pixels[79], 0x001F);
  EXPECT_EQ(pic.pixels[59 * 80 + 39], 0xF800);

  // The screen kind takes the template of the back surface's width.
  auto back = Screen();
  back->backSurface = true;
  // Width 640 asks for SaveTemplate640.tga. That file does not exist yet, and the plain
  // SaveTemplate.tga written above is no substitute, so the call returns false.
  back->width = 640;
  EXPECT_FALSE(TakeScreenshotTGA(TScreenshotKind::Screen, name));
  Write("Interface/SaveTemplate640.tga", WriteTga(64, 48, 24, std::vector<uint8_t>(64 * 48 * 3, 0)));
  EXPECT_THROW(TakeScreenshotTGA(TScreenshotKind::Screen, name), foundation::ELoadError) << "not 16-bit";
}

}  // namespace
}  // namespace graphics
