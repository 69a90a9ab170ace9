/*
 * Drives the main window from two sides. The OpenGL tests create the real window on SDL's
 * offscreen driver, run GameFrameStep and read pixels back. The window procedure tests attach
 * GameWndProc to a plain host window without OpenGL and record what reaches the desktop and the
 * hooks. Input is mostly posted as host messages, so it has no effect until a helper pumps the
 * queue. Both fixtures work on global state such as DisplayState, ToolkitState and GraphicsHooks:
 * they start the engine modules before use and must undo everything, or the next test inherits it.
 */
#include "engine/engine_modules.h"
#include "graphics/opengl/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "test_support/program_folder.h"
#include "foundation/text/qm_font_file.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/glsl_program.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "graphics/graphics_hooks.h"
#include "graphics/tests/font_test_support.h"
#include "graphics/tests/gl_test_support.h"
#include "media/font_file_opener.h"
#include "media/window_media.h"
#include "session/window_links.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "test_support/pin_libraries.h"
#include "platform/window_messages.h"
#include "session/order_input.h"
#include "toolkit/desktop.h"
#include "toolkit/dx_event.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/window_links.h"
#include "graphics/layers/graphics_state.h"
#include "foundation/foundation_hooks.h"

namespace graphics {
namespace {

namespace wm = platform::wm;
namespace vk = platform::vk;
using testing::Near;
using testing::Rgba;

// A 64 x 64 picture, black but for three marks around the hot spot (17, 17):
// white on it, red 10 pixels right of it and green 10 pixels below it.
std::vector<uint8_t> CursorPicture() {
  std::vector<uint8_t> bgr(64 * 64 * 3, 0);
  // The bytes of a pixel are stored blue, green, red, so the mark at (27, 17), given as 0, 0, 255,
  // is red. Its bytes start at (17 * 64 + 27) * 3 = 3345.
  const auto set = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = &bgr[static_cast<size_t>(y * 64 + x) * 3];
    p[0] = b, p[1] = g, p[2] = r;
  };
  set(17, 17, 255, 255, 255);
  set(27, 17, 0, 0, 255);
  set(17, 27, 0, 255, 0);
  return WriteTga(64, 64, 24, bgr);
}

// Sends a mouse move to the window as the host's video layer would, and takes it.
void MoveMouse(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // The event has to name its window, and the helper does not know the id, so it takes the first
  // id from 1 to 63 that belongs to a live window.
  for (uint32_t id = 1; id < 64 && !e.motion.windowID; ++id)
    if (SDL_GetWindowFromID(id)) e.motion.windowID = id;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  // This empties the whole queue, not just the mouse move, so messages a test posted earlier are
  // dispatched here too; the screenshot test counts on that.
  platform::HostMessage m;
  while (platform::PeekHostMessage(m, true)) platform::DispatchHostMessage(m);
}

// Takes y from the top, while OpenGL counts rows from the bottom: in a window 120 high, y = 50
// reads row 69. It uses the renderer's present height, so it stays right after a change of screen
// mode.
Rgba Pixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, DisplayState.OGL->GetHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// The main window of a test: its pictures in a folder mod, the shaders from the
// checkout's game data, windowed at 160 x 120 unless Configure says otherwise.
class GameWindowGl : public ::testing::Test {
 protected:
  static constexpr int kW = 160;
  static constexpr int kH = 120;

  // Runs after the default settings and just before the window is made, so an override can still
  // change the size and mode the window starts with.
  virtual void Configure() {}

  void SetUp() override {
    // The last argument 0 keeps a video driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* root = std::getenv("QUEL_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    folder_ = std::make_unique<test_support::TempProgramFolder>("game_window");
    // The pictures are written before the window is created, because its set-up loads them.
    Write("Interface/sipka2.tga", CursorPicture());
    const std::vector<uint8_t> grey(64 * 64 * 3, 128);
    for (const char* name : {"Interface/sipka_hodiny.tga", "Interface/sipka_dead.tga", "Interface/FaceIcons.tga",
                             "Interface/ScrollbarImage.tga"})
      Write(name, WriteTga(64, 64, 24, grey));
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .sourceFolder = platform::HostToEngine(std::string(root) + "/data/demo/Data1/")});
    foundation::DataChain.modPak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "ModPak", .sourceFolder = platform::HostToEngine((folder_->Program() / "data").string() + "/")});
    // Switches the mod folder on, so the pictures written above are found there while other data
    // can come from the game folder.
    foundation::DataChain.modActive = true;
    // Message boxes are recorded instead of shown, so an unexpected prompt cannot stall the run,
    // and a test can check that none came up.
    boxes_ = std::make_unique<platform::ScriptedMessageBoxes>();
    // The gamma table is made before the window, in 5-5-5, as in the programs; the
    // window's switch to 5-6-5 must not leave the pictures mapped through it.
    GraphicsState.use565 = false;
    BuildSoftwareGammaFrom(100, 0);
    engine::StartEngineModule("surfaces and UI fonts");
    // The subsystems above the window hand it their parts, as at their module start.
    engine::StartEngineModule("toolkit's window links");
    engine::StartEngineModule("session's window links");
    engine::StartEngineModule("media's window links");
    DisplayState.DisplaySettings.windowed = true;
    DisplayState.VirtualScreenWidth = kW;
    DisplayState.VirtualScreenHeight = kH;
    Configure();
    GameWindowCreate({}, {});
    test_support::PinLoadedLibraries();
    // The pack alignment belongs to the OpenGL context, so it can be set only once the window has
    // made one.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Gives the tests a known cursor position to start from, with a first mouse message already
    // handled.
    MoveMouse(100, 100);
  }

  void TearDown() override {
    // The window goes first, while the modules and links it uses are still there. The three sets
    // of links then end in the reverse order of their start.
    ResetGameWindow();
    engine::EndEngineModule("surfaces and UI fonts");
    test_support::PinLoadedLibraries();
    platform::ShutdownHostVideo();
    session::DoneMouseLayer();
    engine::EndEngineModule("media's window links");
    engine::EndEngineModule("session's window links");
    engine::EndEngineModule("toolkit's window links");
    engine::ResetEngineParts({"desktop", "screen modes"});
    // The gamma table and the 5-6-5 switch outlive the window, so both are put back to the state
    // that SetUp expects.
    ResetSoftwareGamma();
    GraphicsState.use565 = false;
    GraphicsHooks.shader_file_reader = nullptr;
    engine::ResetEngineParts({"data chain"});
    foundation::FoundationHooks.archive_missing = nullptr;
    foundation::ClearWorkerMailboxes();
    boxes_.reset();
    // The folder is removed last, after the data chain reset has let go of the pak that reads from
    // it.
    folder_.reset();
  }

  // Places a file where the mod pak looks for it. Tests may also call it once the window is up, as
  // the font test does.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    folder_->Write("data/" + relative, std::string(bytes.begin(), bytes.end()));
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
  std::unique_ptr<platform::ScriptedMessageBoxes> boxes_;
};

TEST_F(GameWindowGl, MakesTheWindowItsSurfacesAndTheDesktopAtTheVirtualSize) {
  ASSERT_TRUE(platform::IsHostWindow(DisplayState.GameWindow.window));
  // The client area is compared, not the outer window, since a frame around it would add to the
  // size.
  const platform::HostRect client = platform::GetHostClientRect(DisplayState.GameWindow.window);
  EXPECT_EQ(client.Width(), kW);
  EXPECT_EQ(client.Height(), kH);
  EXPECT_EQ(DisplayState.OGL->width, kW);
  EXPECT_EQ(DisplayState.OGL->height, kH);
  EXPECT_TRUE(DisplayState.GameWindow.created);
  EXPECT_TRUE(GraphicsState.use565) << "the surfaces' set-up switches the layers to 5-6-5";
  ASSERT_TRUE(toolkit::ToolkitState.Desktop);
  EXPECT_TRUE(toolkit::ToolkitState.Desktop->Visible);
  EXPECT_EQ(toolkit::ToolkitState.Desktop->Width, kW);
  EXPECT_TRUE(toolkit::ToolkitState.Desktop->ReleaseSurfacesOnHide);
  ASSERT_TRUE(DisplayState.BackSurf && DisplayState.PrimSurf && DisplayState.MysBuf && DisplayState.FaceIconsSurf &&
              DisplayState.ScrollbarImages);
  EXPECT_TRUE(DisplayState.BackSurf->backSurface);
  EXPECT_EQ(DisplayState.BackSurf->width, kW);
  EXPECT_EQ(DisplayState.MysBuf->surface()->width(), 128);
  EXPECT_NE(DisplayState.FaceIconsSurf->surface(), nullptr);
  ASSERT_NE(DisplayState.MouseSurf->surface(), nullptr);
  EXPECT_TRUE(DisplayState.MouseSurf->surface()->rgba());
  EXPECT_EQ(MainAccelerators().size(), 2u);
  EXPECT_TRUE(foundation::FoundationHooks.archive_missing) << "the in-game prompt serves from now on";
  // Creation must not have asked the player anything; a missing picture or shader could otherwise
  // pass unnoticed behind a recorded box.
  EXPECT_TRUE(boxes_->Shown().empty());
}

TEST_F(GameWindowGl, TheFrameDrawsTheCursorUprightAtItsHotSpot) {
  MoveMouse(60, 50);
  EXPECT_TRUE(GameFrameStep());
  // The hot spot (17, 17) lies on the mouse, so the picture's corner is at (60 - 17, 50 - 17) =
  // (43, 33). The red mark at x = 27 then lands on 70 and the green one at y = 27 on 60.
  EXPECT_TRUE(Near(Pixel(60, 50), kWhite));
  // The 5-6-5 colours widened: red (255, 3, 7), green (7, 255, 7).
  EXPECT_TRUE(Near(Pixel(70, 50), {255, 3, 7, 255}));
  // Widening fills the low bits with ones: an empty 5-bit channel becomes 7, an empty 6-bit one 3,
  // and a full one 255.
  EXPECT_TRUE(Near(Pixel(60, 60), {7, 255, 7, 255})) << "row 0 of the picture is at the top";
  EXPECT_TRUE(Near(Pixel(43, 33), kBlack)) << "black is transparent";
  EXPECT_TRUE(Near(Pixel(61, 51), kBlack));
  // OpenGL keeps an error until it is read, so this one check covers the calls made before it too.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GameWindowGl, AHiddenCursorIsNotDrawnAndShowingBringsPictureZeroBack) {
  MoveMouse(60, 50);
  HideMouseCursor();
  GameFrameStep();
  EXPECT_TRUE(Near(Pixel(60, 50), kBlack));
  // Hiding clears the texture itself, so showing the cursor again has to bring the picture back,
  // not merely switch the drawing on.
  for (uint8_t t : DisplayState.MouseSurf->surface()->texels()) ASSERT_EQ(t, 0) << "the texture is cleared";
  ShowMouseCursor();
  GameFrameStep();
  EXPECT_TRUE(Near(Pixel(60, 50), kWhite));
  EXPECT_TRUE(Near(Pixel(60, 60), {7, 255, 7, 255}));
}

TEST_F(GameWindowGl, TheCursorLayerOfTheOrderCodeReplacesThePicture) {
  // From here on the frame takes the cursor from this layer. Its hot spot is (17, 17) as well, so
  // the red pixel lands on the mouse position.
  session::InitMouseLayer();
  put_pixel(session::OrderInput.MouseLayer, 17, 17, 0xF800);  // red
  put_pixel(session::OrderInput.MouseLayer, 0, 0, 0x0001);    // the darkest blue: opaque
  MoveMouse(60, 50);
  GameFrameStep();
  EXPECT_TRUE(Near(Pixel(60, 50), {255, 3, 7, 255}, 0));
  // The value 0x0001 has blue 1 and nothing else: blue widens to 1 * 8 + 7 = 15, red to 7 and
  // green to 3. Its visibility shows that only a fully black pixel counts as transparent.
  EXPECT_TRUE(Near(Pixel(43, 33), {7, 3, 15, 255}, 0));
  EXPECT_TRUE(Near(Pixel(44, 33), kBlack, 0)) << "black pixels of the layer are transparent";
  // The green mark of the picture file would be here if the two were mixed.
  EXPECT_TRUE(Near(Pixel(60, 60), kBlack, 0)) << "the picture is gone";
}

TEST_F(GameWindowGl, TheStatisticsLineShowsOnlyWhenAsked) {
  std::map<char16_t, uint16_t> glyphs;
  // The set holds the characters the status line is made of, so the block font can draw it.
  for (char16_t c : std::u16string(u"0123456789FPSATCUtck: %")) glyphs[c] = 3;
  // The font exists in two forms under the same base name, a bitmap font and a distance field
  // font, and both are in place before the font is named.
  Write("Fonts/stat", foundation::WriteQMFont(testing::BlockQMFont(glyphs, 8)));
  Write("Fonts/stat.qmf", WriteDff(testing::BlockDff(glyphs, 8, 2)));
  media::InstallFontFileOpener();
  foundation::TDXFont font("fonts\\stat");
  DisplayState.BackSurf->font = &font;
  // With the cursor hidden, what lights up in the band comes from the text.
  HideMouseCursor();
  const auto litInTopBand = [] {
    int lit = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < kW; ++x) lit += !Near(Pixel(x, y), kBlack, 0);
    return lit;
  };
  GameFrameStep();
  EXPECT_EQ(litInTopBand(), 0);
  EXPECT_TRUE(DisplayState.StatusLineText.empty());
  DisplayState.DisplaySettings.statusLineHidden = false;
  GameFrameStep();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the prefix.
  EXPECT_EQ(DisplayState.StatusLineText.rfind("FPS: ", 0), 0u) << DisplayState.StatusLineText;
  EXPECT_NE(DisplayState.StatusLineText.find(" tck: 0000"), std::string::npos) << DisplayState.StatusLineText;
  EXPECT_GT(litInTopBand(), 0);
  // A point halfway down the window stays black, so the text has not spilled over the picture.
  EXPECT_TRUE(Near(Pixel(kW / 2, 60), kBlack, 0));
  // The font is a local of this test, while the surface lives on until TearDown, so the pointer
  // must be taken out before the font goes.
  DisplayState.BackSurf->font = nullptr;
  GraphicsHooks.font_file_opener = nullptr;
}

TEST_F(GameWindowGl, ChangingTheScreenModeResizesTheWindow) {
  // The entry is overwritten with a small size of the test's own; TearDown resets the table of
  // screen modes.
  toolkit::ToolkitState.ScreenModes[2] = {200, 100};
  toolkit::SetScreenMode(2);
  const platform::HostRect client = platform::GetHostClientRect(DisplayState.GameWindow.window);
  EXPECT_EQ(client.Width(), 200);
  EXPECT_EQ(client.Height(), 100);
  EXPECT_EQ(DisplayState.OGL->width, 200);
  EXPECT_EQ(DisplayState.OGL->height, 100);
  EXPECT_EQ(DisplayState.BackSurf->width, 200);
  MoveMouse(150, 80);
  GameFrameStep();
  // Reading back now flips with the new height: y = 80 of 100 is row 19. A renderer still working
  // with a height of 120 would put the cursor elsewhere.
  EXPECT_TRUE(Near(Pixel(150, 80), kWhite));
}

TEST_F(GameWindowGl, PlainF12SavesAScreenshotOfTheWindow) {
  // The key is only queued here; the pump inside MoveMouse on the next line delivers it.
  platform::PostHostMessage(DisplayState.GameWindow.window, wm::KeyDown, vk::F12, 0);
  MoveMouse(60, 50);
  // An error thrown while the key was handled would be parked in this mailbox, so its text is
  // printed when the check fails.
  EXPECT_FALSE(foundation::WorkerMailboxes.WndProcMailbox.HasText())
      << foundation::WorkerMailboxes.WndProcMailbox.Text();
  EXPECT_TRUE(std::filesystem::exists(folder_->Program() / "Screenshots" / "ScreenShot000.bmp"));
}

// The single-resolution display at 320 x 120: the menu and video modes are drawn
// off screen and shown scaled, 4:3 in the middle with KeepAspectRatio.
class SingleResolutionGl : public GameWindowGl {
 protected:
  // Makes mode 3 the 320 x 120 window size. The virtual height stays at the 120 that SetUp has
  // already set.
  void Configure() override {
    DisplayState.DisplaySettings.singleResolution = true;
    toolkit::ToolkitState.ScreenModes[3] = {320, 120};
    DisplayState.VirtualScreenWidth = 320;
  }
};

TEST_F(SingleResolutionGl, TheVideoModeIsDrawnOffScreenAndShownScaled) {
  // The control tree of this test fills its target white.
  struct WhiteFill : toolkit::TDXControl {
    using TDXControl::TDXControl;
    // Fills the whole current target and ignores the control's own 1 x 1 size, so the white area
    // shows exactly where the off-screen picture ends up in the window.
    void Draw() override {
      OGL_FillRect(0xFFFFFF, 0, 0, static_cast<float>(DisplayState.OGL->GetWidth()), static_cast<float>(DisplayState.OGL->GetHeight()));
    }
  };
  auto fill = toolkit::MakeControl<WhiteFill>(toolkit::ToolkitState.Desktop, 0, 0, 1, 1, u"white");
  fill->Show();
  HideMouseCursor();
  toolkit::SetScreenMode(2);
  EXPECT_EQ(platform::GetHostClientRect(DisplayState.GameWindow.window).Width(), 320)
      << "the window keeps the game mode";
  // The drawing surface takes the size of the new mode while the window stays 320 wide, so the
  // frame has to scale the picture.
  EXPECT_EQ(DisplayState.BackSurf->width, 640);
  GameFrameStep();
  ASSERT_NE(DisplayState.GameWindow.pbuffer640, nullptr);
  // Without the aspect setting the picture is stretched from the first column to the last, 0 to
  // 319.
  EXPECT_TRUE(Near(Pixel(0, 60), kWhite));
  EXPECT_TRUE(Near(Pixel(319, 60), kWhite));
  DisplayState.DisplaySettings.keepAspectRatio = true;
  GameFrameStep();
  // x = trunc((320 - 120 x 4/3) / 2) = 80, width 160.
  EXPECT_TRUE(Near(Pixel(79, 60), kBlack));
  // The four points sit on both sides of each edge: 80 and 239 are the first and last columns of
  // the picture, 79 and 240 the nearest columns of the black bars.
  EXPECT_TRUE(Near(Pixel(80, 60), kWhite));
  EXPECT_TRUE(Near(Pixel(239, 60), kWhite));
  EXPECT_TRUE(Near(Pixel(240, 60), kBlack));
}

// --- The window procedure, on a window without OpenGL ---

// What reached the interface: the event's kind and its key (key events) or shift
// flags (mouse events).
struct Routed {
  uint8_t kind;
  int32_t value;
  bool operator==(const Routed&) const = default;
};
constexpr uint8_t kKeyDown = toolkit::event_kind::KeyDown;

// A desktop that records what the router gives it (nothing else is in its tree).
class RecordingDesktop : public toolkit::TDXDesktop {
 public:
  using TDXDesktop::TDXDesktop;
  std::function<void(toolkit::TDXEvent&)> onEvent;
  // Answers true so that the event counts as handled. What onEvent throws passes on to the window
  // procedure, which the error test uses.
  bool HandleEvent(toolkit::TDXEvent& e) override {
    if (onEvent) onEvent(e);
    return true;
  }
};

class GameWndProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::HostWindowDesc desc;
    desc.caption = "wndproc";
    desc.width = 100;
    desc.height = 80;
    desc.procedure = &GameWndProc;
    window_ = platform::CreateHostWindow(desc);
    ASSERT_NE(window_, nullptr) << platform::LastHostError();
    test_support::PinLoadedLibraries();
    // The procedure works through DisplayState, so the handle is entered by hand here, as
    // GameWindowCreate is not called.
    DisplayState.GameWindow.window = window_;
    engine::StartEngineModule("toolkit's window links");
    engine::StartEngineModule("session's window links");
    engine::StartEngineModule("media's window links");
    DisplayState.DisplaySettings.windowed = true;  // one paint clears an invalidation
    desktop_ = toolkit::NewControl<RecordingDesktop>(nullptr, 0, 0, 100, 80, u"Desktop");
    // Ownership passes to the toolkit here, while desktop_ stays as a plain pointer that is valid
    // until TearDown resets the desktop.
    toolkit::SetDesktop(std::unique_ptr<toolkit::TDXDesktop>(desktop_));
    desktop_->Show();  // as the window's creation does
    // Showing the desktop marks it for redrawing. Rendering once clears that mark, so a later
    // non-zero count comes from the message under test.
    desktop_->RenderDirtyTree();
    DisplayState.GameWindow.acceleratorsLoaded = true;
    desktop_->onEvent = [this](toolkit::TDXEvent& e) {
      // Keeps the shift flags for mouse events and the key for the others. Ctrl and Tab are left
      // out, so the expected lists name just the keys they modify.
      if (e.IsMouse) routed_.push_back({e.Kind, e.Shift});
      else if (e.Key != vk::Control && e.Key != vk::Tab) routed_.push_back({e.Kind, e.Key});
    };
    GraphicsHooks.game_screen_keys.toggle_panels = [this] { calls_.push_back("panels"); };
    GraphicsHooks.game_screen_keys.show_developer_dialog = [this] { calls_.push_back("sdlg"); };
    GraphicsHooks.game_screen_keys.show_colour_dialog = [this] { calls_.push_back("colordlg"); };
    GraphicsHooks.window_sound.stop_all = [this] { calls_.push_back("stopall"); };
    // Handles the messages left over from making the window, and the next line forgets what they
    // caused.
    Drain();
    routed_.clear();
  }
  void TearDown() override {
    ResetGameWindow();
    engine::EndEngineModule("media's window links");
    engine::EndEngineModule("session's window links");
    engine::EndEngineModule("toolkit's window links");
    engine::ResetEngineParts({"desktop"});
    // These hooks hold a pointer to the fixture, so they must be gone before it is destroyed.
    GraphicsHooks.game_screen_keys = {};
    session::OrderInput.ReplayPlaying = 0;
    foundation::ClearWorkerMailboxes();
    test_support::PinLoadedLibraries();
    platform::ShutdownHostVideo();
  }

  // Runs the message loop until every posted message is handled.
  void Drain() {
    static toolkit::TDXForm* form = nullptr;
    auto f = toolkit::MakeControl<toolkit::TDXForm>(nullptr, 0, 0, 1, 1, u"drain");
    form = f.get();
    // Stands in for the real frame, which needs OpenGL. When the loop gets round to a frame, the
    // form receives a result and the loop ends.
    GraphicsHooks.main_frame = [] {
      form->ModalResult = 1;
      return true;
    };
    toolkit::RunMessageLoop(f.get());
    GraphicsHooks.main_frame = GameFrameStep;
  }
  void Key(int key, intptr_t lParam = 0) {
    // A key pressed with Alt arrives as a system key message, as on Windows, so the flag in lParam
    // also picks the message.
    platform::PostHostMessage(window_, (lParam & platform::key_flags::AltDown) ? wm::SysKeyDown : wm::KeyDown,
                              static_cast<uintptr_t>(key), lParam);
  }
  void Release(int key) { platform::PostHostMessage(window_, wm::KeyUp, static_cast<uintptr_t>(key), 0); }

  platform::HostWindow window_ = nullptr;
  RecordingDesktop* desktop_ = nullptr;
  std::vector<Routed> routed_;
  std::vector<std::string> calls_;
};

TEST_F(GameWndProcTest, KeysGoToTheInterfaceOrToTheirCommands) {
  const intptr_t alt = platform::key_flags::AltDown;
  struct Case {
    const char* name;
    std::vector<std::pair<int, intptr_t>> keys;  // pressed in order, Ctrl and Tab held until the end
    bool developer;
    bool replay;
    std::vector<Routed> routed;
    std::vector<std::string> calls;
    bool invalidated;
  } cases[] = {
      {"a letter", {{'A', 0}}, false, false, {{kKeyDown, 'A'}}, {}, false},
      {"F7 is dropped", {{vk::F7, 0}}, false, false, {}, {}, false},
      {"F8 redraws the desktop", {{vk::F8, 0}}, false, false, {}, {}, true},
      {"Ctrl+F8 toggles the panels", {{vk::Control, 0}, {vk::F8, 0}}, false, false, {}, {"panels"}, false},
      {"Ctrl+F8 in developer mode", {{vk::Control, 0}, {vk::F8, 0}}, true, false, {}, {"colordlg"}, false},
      {"Ctrl+F5 in developer mode", {{vk::Control, 0}, {vk::F5, 0}}, true, false, {}, {"sdlg"}, false},
      {"Ctrl+F5 is consumed otherwise", {{vk::Control, 0}, {vk::F5, 0}}, false, false, {}, {}, false},
      {"Ctrl+F11 stops the sounds", {{vk::Control, 0}, {vk::F11, 0}}, false, false, {}, {"stopall"}, false},
      {"Ctrl with another key", {{vk::Control, 0}, {'C', 0}}, false, false, {{kKeyDown, 'C'}}, {}, false},
      {"Alt+F4 does nothing", {{vk::F4, alt}}, false, false, {{kKeyDown, vk::F4}}, {}, false},
      {"a replay lets Space through", {{'A', 0}, {vk::Space, 0}, {vk::Next, 0}}, false, true,
       {{kKeyDown, vk::Space}, {kKeyDown, vk::Next}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    routed_.clear();
    calls_.clear();
    DisplayState.DisplaySettings.developerMode = c.developer;
    session::OrderInput.ReplayPlaying = c.replay ? 1 : 0;
    // The keys of a case are pressed without any release between them, so Ctrl is still down when
    // the second key is handled.
    for (const auto& [key, lParam] : c.keys) Key(key, lParam);
    Drain();
    // Releasing the keys before the next case keeps a held Ctrl from leaking into it. The key-up
    // events this causes are erased from the record below.
    for (const auto& [key, lParam] : c.keys) Release(key);
    Drain();
    std::erase_if(routed_, [](const Routed& r) { return r.kind == toolkit::event_kind::KeyUp; });
    EXPECT_EQ(routed_, c.routed);
    EXPECT_EQ(calls_, c.calls);
    // A redraw request is visible as a non-zero count, which the render on the next line clears
    // for the next case.
    EXPECT_EQ(toolkit::ToolkitState.Desktop->RedrawCount != 0, c.invalidated);
    toolkit::ToolkitState.Desktop->RenderDirtyTree();
    // Holds after each case, and matters for Alt+F4, which must reach the interface as a key and
    // leave the window open.
    EXPECT_TRUE(platform::IsHostWindow(window_));
  }
}

TEST_F(GameWndProcTest, TheKeyHooksSeeTheShiftStateAndMayChangeTheKey) {
  std::vector<std::pair<uint16_t, uint8_t>> downs, ups;
  // The key comes by reference: the hook notes the original 'A' and passes 'B' on to the
  // interface.
  DisplayState.GameWindow.keyDownHook = [&](uint16_t& key, uint8_t shift) {
    downs.push_back({key, shift});
    if (key == 'A') key = 'B';
  };
  DisplayState.GameWindow.keyUpHook = [&](uint16_t& key, uint8_t shift) { ups.push_back({key, shift}); };
  Key(vk::Shift);
  Key('A');
  Drain();
  Release('A');
  Drain();
  EXPECT_EQ(downs.back(), (std::pair<uint16_t, uint8_t>{'A', kShiftBit}));
  // Shift is never released, so the key-up hook still sees its bit. The key is 'A' again, since
  // the change made on the way down does not carry over.
  EXPECT_EQ(ups.back(), (std::pair<uint16_t, uint8_t>{'A', kShiftBit}));
  // Entry 0 is the Shift key itself, so the changed letter is entry 1.
  EXPECT_EQ(routed_[1], (Routed{kKeyDown, 'B'}));
  // What a hook throws goes no further.
  DisplayState.GameWindow.keyDownHook = [](uint16_t&, uint8_t) { throw std::runtime_error("hook"); };
  Key('C');
  Drain();
  // The error is swallowed, not parked for the loop, and the key is still routed unchanged.
  EXPECT_FALSE(foundation::WorkerMailboxes.WndProcMailbox.HasText());
  EXPECT_EQ(routed_.back(), (Routed{kKeyDown, 'C'}));
}

TEST_F(GameWndProcTest, AltXAndCommand1001CloseTheWindowUnlessAModalFormRuns) {
  auto modal = toolkit::MakeControl<toolkit::TDXForm>(nullptr, 0, 0, 10, 10, u"modal");
  modal->IsModal = true;
  toolkit::ToolkitState.ActiveForm = modal.get();
  // Three ways to close are tried while a modal form is active: the shortcut, its command, and the
  // window's own close message. None may get through.
  Key('X', platform::key_flags::AltDown);
  platform::PostHostMessage(window_, wm::Command, kCommandClose, 0);
  platform::PostHostMessage(window_, wm::Close, 0, 0);
  Drain();
  EXPECT_TRUE(platform::IsHostWindow(window_));
  EXPECT_FALSE(DisplayState.GameWindowClosing);

  toolkit::ToolkitState.ActiveForm = nullptr;
  Key('X', platform::key_flags::AltDown);
  platform::HostMessage m;
  bool quit = false;
  // The queue is pumped by hand because the quit message itself has to be seen; the loop stops
  // there.
  while (!quit && platform::PeekHostMessage(m, true)) {
    if (m.message == wm::Quit) quit = true;
    // Alt+X works through the accelerator table, so that gets the first look at a message. One it
    // has translated must not be dispatched as a key as well.
    if (!platform::TranslateHostAccelerator(window_, MainAccelerators(), m)) platform::DispatchHostMessage(m);
  }
  EXPECT_TRUE(quit) << "destroying the window posts the quit message";
  EXPECT_FALSE(platform::IsHostWindow(window_));
  EXPECT_TRUE(DisplayState.GameWindowClosing);
  EXPECT_TRUE(DisplayState.GameWindow.destroyed);
}

TEST_F(GameWndProcTest, CharactersAndMouseMessagesReachTheInterface) {
  platform::PostHostMessage(window_, wm::Char, 0xE9, 1);
  // A character code above 0xFF has to arrive whole, not cut to a byte.
  platform::PostHostMessage(window_, wm::Char, 0x20AC, 1);
  platform::PostHostMessage(window_, wm::MouseMove, platform::mk::LButton, platform::MakePointParam(5, 6));
  platform::PostHostMessage(window_, wm::RButtonDown, platform::mk::RButton, platform::MakePointParam(5, 6));
  platform::PostHostMessage(window_, wm::MButtonDown, platform::mk::MButton, platform::MakePointParam(5, 6));
  Drain();
  namespace kind = toolkit::event_kind;
  // The middle button is missing from the list on purpose: its message is dropped before the
  // interface.
  EXPECT_EQ(routed_, (std::vector<Routed>{{kind::Char, 0xE9},
                                          {kind::Char, 0x20AC},
                                          {kind::Move, toolkit::shift_flag::Left},
                                          {kind::RightDown, toolkit::shift_flag::Right}}));
  // While a scroll-bar arrow is held the repeat timer sends the last move again.
  toolkit::ToolkitState.MouseRepeatInterval = 50;
  platform::PostHostMessage(window_, wm::MouseMove, 0, platform::MakePointParam(7, 8));
  Drain();
  routed_.clear();
  // Sending handles the timer at once, without the queue. The Drain after it covers whatever the
  // handler has posted.
  platform::SendHostMessage(window_, wm::Timer, kMouseRepeatTimer, 0);
  Drain();
  // The repeated move has no button held, like the last real one at (7, 8), hence the flags 0; the
  // stored position is left unchanged.
  EXPECT_EQ(routed_, (std::vector<Routed>{{toolkit::event_kind::Move, 0}}));
  EXPECT_EQ(DisplayState.GameWindow.lastMoveLParam, platform::MakePointParam(7, 8));
}

TEST_F(GameWndProcTest, AnErrorInTheProcedureIsParkedForTheLoopUnlessItIsAboutSockets) {
  desktop_->onEvent = [](toolkit::TDXEvent& e) {
    // Throws for each event it gets, and the text alone decides whether the error is dropped or
    // parked.
    throw foundation::EQuelError(e.Key == 'S' ? "socket closed" : "bad key");
  };
  Key('S');
  Drain();
  EXPECT_FALSE(foundation::WorkerMailboxes.WndProcMailbox.HasText());
  Key('K');
  // The procedure does not let the error out itself. It leaves the text in the mailbox, and the
  // message loop raises it from there.
  EXPECT_THROW(Drain(), foundation::EQuelError);
  EXPECT_EQ(foundation::WorkerMailboxes.WndProcMailbox.Text(), "bad key");
  try {
    Drain();
  } catch (const foundation::EQuelError& e) {
    // The loop puts a prefix before the parked text, so the message tells where the error came
    // from.
    EXPECT_STREQ(e.what(), "WndProc: bad key");
  }
}

TEST_F(GameWndProcTest, TabWithAnArrowMovesTheWindow) {
  platform::MoveHostWindow(window_, 40, 40);
  const platform::HostRect before = platform::GetHostWindowRect(window_);
  // Tab is not released, so it counts as held for both arrows. Each arrow moves the window by 8
  // pixels: Right changes left, Down changes top.
  Key(vk::Tab);
  Key(vk::Right);
  Key(vk::Down);
  Drain();
  const platform::HostRect after = platform::GetHostWindowRect(window_);
  EXPECT_EQ(after.left, before.left + 8);
  EXPECT_EQ(after.top, before.top + 8);
  // The arrows are used up by the move. Tab would not show here in any case, as the recorder
  // leaves it out.
  EXPECT_TRUE(routed_.empty());
}

TEST_F(GameWndProcTest, CtrlBreakEndsTheProgramAtOnce) {
  // In this style the child process starts the test program anew and runs this test from its
  // beginning, instead of continuing from a fork of a process with a live window.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message box text goes to stderr because the expected "Bye!" is matched against the child's
  // error output. The exit code must be 1 as well.
  EXPECT_EXIT(
      {
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& box) {
          std::fprintf(stderr, "%s\n", box.text.c_str());
          return platform::MessageBoxResult::Ok;
        });
        Key(vk::Control);
        Key(vk::Cancel);
        Drain();
      },
      ::testing::ExitedWithCode(1), "Bye!");
}

}  // namespace
}  // namespace graphics
