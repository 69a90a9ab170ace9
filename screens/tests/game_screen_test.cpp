// The game screen built from the demo skin for every screen type it serves and
// drawn with OpenGL (SDL's offscreen driver over Mesa): controls placed from
// ui.txt and from their pictures, the pictures on screen where the controls
// stand, the interface toggle, the texts, the keys and the map window.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "map/view/map_view.h"
#include "map/view/object_layer.h"
#include "platform/clock.h"
#include "platform/host_paths.h"
#include "foundation/pascal.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "screens/face_bar.h"
#include "screens/game_pacing.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/pause_form.h"
#include "screens/game_screen_links.h"
#include "screens/game_window_control.h"
#include "screens/hint_panel.h"
#include "screens/info_panel.h"
#include "screens/multi_debriefing.h"
#include "screens/saved_game_list.h"
#include "screens/screens_hooks.h"
#include "screens/selection_info.h"
#include "screens/timed_hints.h"
#include "session/factory_choices.h"
#include "session/game_tick.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/statistics.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/synchronised/session_values.h"
#include "test_support/offscreen_gl.h"
#include "test_support/program_folder.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/toolkit_hooks.h"
#include "map/tests/golden_checksum.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "foundation/multi_def.h"
#include "tools/demo_skin.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

namespace fs = std::filesystem;
using test_support::FramePixel;
using test_support::NearRgb;
using test_support::Rgb;

uint32_t fakeNow = 1000;
// The toolkit's clock (the platform's tick, driven by hand) at ms.
void SetNow(uint32_t ms) {
  fakeNow = ms;
  platform::StopManualClock();
  platform::StartManualClock(ms);
}

class GameScreenGl : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUEL_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "QUEL_TEST_SOURCE_DIR names the checkout";
    folder_ = std::make_unique<test_support::TempProgramFolder>("game_screen");
    ASSERT_TRUE(demo::WriteDataFiles(folder_->Program() / "data", demo::DemoSkinFiles()));
    fs::copy(fs::path(root) / "data" / "demo" / "Data1" / "shaders", folder_->Program() / "data" / "shaders");
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .sourceFolder = platform::HostToEngine((folder_->Program() / "data").string() + "/")});
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    gl_ = std::make_unique<test_support::OffscreenGl>(kWindowWidth, kWindowHeight, "game screen");
    ASSERT_TRUE(gl_->ok()) << gl_->error();
    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.UIType = 1;
    toolkit::LoadUIParameters();
    toolkit::LoadUIColors();
    SetNow(fakeNow);
    desktop_ = toolkit::NewControl<toolkit::TDXDesktop>(nullptr, 0, 0, kWindowWidth, kWindowHeight, u"Desktop");
    desktop_->Show();
    engine::StartEngineModule("game screen links");
  }

  void TearDown() override {
    platform::StopManualClock();
    DestroyGameScreen();
    engine::EndEngineModule("game screen links");
    // The game screen's map window makes the object layer at the view's size;
    // the next test makes its own.
    engine::ResetEngineParts({"object layer"});
    toolkit::FreeAllFrameParts();
    delete desktop_;
    engine::ResetEngineParts({"desktop"});
    toolkit::ResetToolkitState();
    engine::ResetEngineParts({"interface parameters", "interface colours", "interface templates"});
    gl_.reset();
    engine::ResetEngineParts({"data chain"});
    graphics::ResetGameWindow();
    graphics::GraphicsState.use565 = saved565_;
    graphics::DisplayState.UIType = 1;
    graphics::DisplayState.VirtualScreenWidth = 800;
    graphics::DisplayState.VirtualScreenHeight = 600;
    session::LocalSession = session::TLocalSession{};
    session::SessionValues = session::TSessionValues{};
    folder_.reset();
  }

  // A screen of the given size showing the type's art.
  TGameScreen& Build(int32_t type, int32_t width, int32_t height) {
    graphics::DisplayState.VirtualScreenWidth = width;
    graphics::DisplayState.VirtualScreenHeight = height;
    // The game screen's screen mode is the game resolution.
    toolkit::ToolkitState.ScreenModes[3] = {width, height};
    graphics::DisplayState.UIType = type;
    TGameScreen* screen = CreateGameScreen();
    screen->LoadScreenType(type);
    screen->Show();
    return *screen;
  }

  static const toolkit::TUIRect& Param(const char* name) {
    return toolkit::CurrentUIEntry(*toolkit::GetUIParameter(name));
  }
  // The picture of the screen type's art as the data hold it (top row first).
  static graphics::TgaPicture Art(const std::string& file) {
    const std::string name = ScreensState.GameScreen.ArtFolder + file;
    return graphics::DecodeTga(graphics::ReadInterfacePicture(name), name, true, false);
  }
  static Rgb Rgb565(uint16_t p) { return {(p >> 11) * 255 / 31, (p >> 5 & 63) * 255 / 63, (p & 31) * 255 / 31}; }
  void DrawFrame() {
    desktop_->RenderDirtyTree();
    test_support::StartFrame();
    desktop_->DrawTree();
  }
  // The control's picture is on screen where the control stands.
  void ExpectArtAt(const toolkit::TDXControl& control, const std::string& file, int32_t x, int32_t y) {
    const graphics::TgaPicture art = Art(file);
    const uint16_t expected = art.pixels[static_cast<size_t>(y * art.width + x)];
    const Rgb seen = FramePixel(control.ScreenLeft() + x, control.ScreenTop() + y), want = Rgb565(expected);
    EXPECT_TRUE(NearRgb(seen, want)) << file << " at " << x << ", " << y << ": " << seen[0] << " " << seen[1] << " "
                                  << seen[2] << " instead of " << want[0] << " " << want[1] << " " << want[2];
  }

  static constexpr int32_t kWindowWidth = 1280, kWindowHeight = 1024;
  std::unique_ptr<test_support::TempProgramFolder> folder_;
  std::unique_ptr<test_support::OffscreenGl> gl_;
  toolkit::TDXDesktop* desktop_ = nullptr;
  bool saved565_ = false;
};

TEST_F(GameScreenGl, EveryScreenTypeAndModeIsPlacedFromItsArtAndUiTxt) {
  struct Case {
    int32_t type, width, height;
  } cases[] = {{1, 1024, 768}, {2, 1024, 768}, {4, 800, 600}, {5, 800, 600}, {1, 1280, 1024}, {2, 1280, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
    TGameScreen& s = Build(c.type, c.width, c.height);
    const bool russian = c.type == 2 || c.type == 5;
    EXPECT_EQ(ScreensState.GameScreen.ArtFolder, std::string(russian ? "Rus\\" : "Amer\\") +
                                             (c.width == 800 ? "800\\" : "1024\\") + "GameScreen\\");
    // The bars and panels from their pictures, anchored to the edges.
    EXPECT_EQ(s.TopBar->Width, Art("toolbar.tga").width);
    EXPECT_EQ(s.InfoPanel->Left, 0);
    EXPECT_EQ(s.InfoPanel->Bottom(), c.height);
    EXPECT_EQ(s.CommPanel->Left, s.InfoPanel->Width);
    EXPECT_EQ(s.CommPanel->Width, Art("CommPanel.tga").width / (russian ? 3 : 2));
    EXPECT_EQ(s.MiniMap->Right(), c.width);
    EXPECT_EQ(s.MiniMap->Bottom(), c.height);
    EXPECT_EQ(s.FacePanel->Left, s.CommPanel->Right());
    EXPECT_EQ(s.FacePanel->Right(), s.MiniMap->Left);
    EXPECT_EQ(s.ResourcePanel->Right(), c.width);
    // The map window between the top bar and the bottom panels, as "gamescreen" says.
    const toolkit::TUIRect& view = Param("gamescreen");
    EXPECT_EQ(s.GameWindow->Top, view.Top);
    EXPECT_EQ(s.GameWindow->Height, c.height - view.Top - view.Height);
    EXPECT_EQ(s.GameWindow->Width, c.width);
    EXPECT_EQ(foundation::GameTables.MapView.height, s.GameWindow->Height) << "the map view follows the window";
    // Buttons at their parameters; the ones placed for 768 lines drop on taller wide screens.
    for (int i = 0; i < kToolButtons; ++i) {
      EXPECT_EQ(s.ToolButtons[i]->Left, Param(("ToolBarButton" + std::to_string(i + 1)).c_str()).Left);
      EXPECT_EQ(s.ToolButtons[i]->Parent, s.TopBar);
    }
    EXPECT_FALSE(s.ToolButtons[4]->Visible);
    EXPECT_EQ(s.PauseButton->Left, Param("PauseBtn").Left);
    EXPECT_EQ(s.SelectionRedoButton->Left, Param("SelectionRedo").Left);
    const int32_t drop = c.width > 1024 ? c.height - 768 : 0;
    EXPECT_EQ(s.LogButton->Top, Param("LogButton").Top + drop);
    EXPECT_EQ(s.HintPanel->Top, Param("HintPanel").Top + drop);
    // The face boxes fill the face panel between the splitters.
    const toolkit::TUIRect& faces = Param("FacePanel");
    EXPECT_EQ(s.FaceBoxes[0]->Left, faces.Left);
    EXPECT_EQ(s.FaceBoxes[0]->Right(), s.Splitters[0]->Left);
    EXPECT_EQ(s.FaceBoxes[1]->Left, s.Splitters[0]->Right());
    EXPECT_EQ(s.FaceBoxes[1]->Right(), s.Splitters[1]->Left);
    EXPECT_EQ(s.FaceBoxes[2]->Left, s.Splitters[1]->Right());
    EXPECT_EQ(s.FaceBoxes[2]->Right(), s.FacePanel->Width - faces.Width);
    // Only the nation's own decoration shows, right above the face panel.
    const toolkit::TDXImage* own = s.NationPanels[russian ? 1 : 0];
    EXPECT_TRUE(own->Visible);
    EXPECT_FALSE(s.NationPanels[russian ? 0 : 1]->Visible);
    EXPECT_FALSE(s.NationPanels[2]->Visible);
    EXPECT_EQ(own->Bottom(), s.FacePanel->Top);

    // The film bands cover the panels until the first tick; then the pictures
    // are on screen where the controls stand.
    EXPECT_TRUE(s.FilmOverlays[0]->Visible);
    EXPECT_EQ(s.FilmOverlays[0]->Top, c.height - std::max(s.InfoPanel->Height, s.MiniMap->Height));
    for (auto* band : s.FilmOverlays) band->Hide();
    DrawFrame();
    ExpectArtAt(*s.TopBar, "toolbar.tga", c.width / 2, 1);
    ExpectArtAt(*s.MiniMap, "MiniMap.tga", s.MiniMap->Width / 2, s.MiniMap->Height / 2);
    ExpectArtAt(*s.InfoPanel, "InfoPanel.tga", 3, s.InfoPanel->Height - 1);
    ExpectArtAt(*s.CommPanel, "CommPanel.tga", s.CommPanel->Width - 1, s.CommPanel->Height / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    DestroyGameScreen();
  }
}

TEST(GameScreenTypes, EveryTypeChoosesItsNationAndResolutionFolders) {
  const struct {
    int32_t type;
    const char *nation, *resolution;
  } cases[] = {{0, "Alien\\", ""},           {1, "Amer\\", "Amer\\1024\\"}, {2, "Rus\\", "Rus\\1024\\"},
               {3, "Arab\\", "Arab\\1024\\"}, {4, "Amer\\", "Amer\\800\\"},  {5, "Rus\\", "Rus\\800\\"},
               {6, "Arab\\", "Arab\\800\\"},  {7, "Amer\\", "Amer\\640\\"},  {8, "Rus\\", "Rus\\640\\"},
               {9, "Arab\\", "Arab\\640\\"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NationFolderOf(c.type), c.nation) << "type " << c.type;
    EXPECT_EQ(ResolutionFolderOf(c.type), c.resolution) << "type " << c.type;
  }
}

TEST_F(GameScreenGl, TheAlienTypeKeepsTheArtAndANarrowScreenHidesTheTopBar) {
  // The alien nation's definition files, empty.
  for (const char* file : {"Interface/Alien/edit/sizes.txt", "Interface/UIDlgAlien.txt", "Interface/UICompAlien.txt"})
    folder_->Write(std::string("data/") + file, "");
  TGameScreen& s = Build(1, 1024, 768);
  const int32_t left = s.MiniMap->Left, width = s.MiniMap->Width;
  s.LoadScreenType(0);
  EXPECT_EQ(ScreensState.GameScreen.NationFolder, "Alien\\");
  EXPECT_EQ(ScreensState.GameScreen.ArtFolder, "Amer\\1024\\GameScreen\\");
  EXPECT_EQ(s.MiniMap->Left, left);
  EXPECT_EQ(s.MiniMap->Width, width);
  DestroyGameScreen();

  TGameScreen& narrow = Build(4, 576, 432);
  EXPECT_FALSE(narrow.TopBar->Visible);
  EXPECT_FALSE(narrow.FacePanel->Visible);
  EXPECT_TRUE(narrow.MiniMap->Visible);
}

TEST_F(GameScreenGl, ToggleInterfaceTwiceRestoresTheMapWindow) {
  TGameScreen& s = Build(1, 1024, 768);
  const std::array<int32_t, 4> before{s.GameWindow->Left, s.GameWindow->Top, s.GameWindow->Width, s.GameWindow->Height};
  s.ToggleInterface();
  EXPECT_FALSE(ScreensState.GameScreen.InterfaceShown);
  EXPECT_EQ((std::array<int32_t, 4>{s.GameWindow->Left, s.GameWindow->Top, s.GameWindow->Width, s.GameWindow->Height}),
            (std::array<int32_t, 4>{0, 0, 1024, 768}));
  EXPECT_FALSE(s.MiniMap->Visible);
  EXPECT_FALSE(s.NationPanels[0]->Visible);
  EXPECT_EQ(foundation::GameTables.MapView.height, 768);
  s.ToggleInterface();
  EXPECT_EQ((std::array<int32_t, 4>{s.GameWindow->Left, s.GameWindow->Top, s.GameWindow->Width, s.GameWindow->Height}),
            before);
  EXPECT_TRUE(s.MiniMap->Visible);
  EXPECT_TRUE(s.NationPanels[0]->Visible);
  EXPECT_FALSE(s.NationPanels[1]->Visible);
}

TEST_F(GameScreenGl, ChatLinesStackUpwardInTheirColoursAndExpire) {
  TGameScreen& s = Build(1, 1280, 1024);
  SetNow(1000);
  for (int32_t kind : {20, 21, 28, 25, 22}) s.AddChatLine(u"line " + std::u16string(1, u'0' + kind % 10), kind);
  EXPECT_EQ(s.ChatCount, kChatLines);
  EXPECT_EQ(s.ChatLines[0].kind, 22) << "newest first";
  EXPECT_EQ(s.ChatLines[3].kind, 21) << "the oldest (kind 20) fell out";
  s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.ChatLabels[0]->Colour, 0xFFFF80);
  EXPECT_EQ(s.ChatLabels[2]->Colour, 0xE0E0E0);
  EXPECT_EQ(s.ChatLabels[3]->Colour, 0x4080FF);
  EXPECT_EQ(ChatKindColour(20), kDefaultChatColour);
  const int32_t hintTop = Param("CommPanelHint").Top + 1024 - 768;
  EXPECT_EQ(s.ChatLabels[0]->Bottom(), hintTop) << "the newest sits right above the command hint";
  EXPECT_EQ(s.ChatLabels[1]->Bottom(), s.ChatLabels[0]->Top);
  EXPECT_TRUE(s.ChatLabels[3]->Visible);
  SetNow(fakeNow + kChatLineMs);
  s.InterfaceWork(fakeNow);
  for (const auto* label : s.ChatLabels) EXPECT_FALSE(label->Visible);
  EXPECT_TRUE(s.ChatLines[0].text.empty());
}

TEST_F(GameScreenGl, TheCommandHintShowsUntilItsExpiry) {
  TGameScreen& s = Build(1, 1280, 1024);
  SetNow(5000);
  s.ShowCommandHint(u"forever", 0);
  EXPECT_TRUE(s.HintLabel->Visible);
  EXPECT_EQ(s.HintLabel->Top, Param("CommPanelHint").Top + 256);
  EXPECT_EQ(s.HintLabel->Width, 1280 - Param("CommPanelHint").Width);
  s.InterfaceWork(fakeNow + 100000);
  EXPECT_TRUE(s.HintLabel->Visible) << "a duration of 0 never expires";
  s.ShowCommandHint(u"briefly", 300);
  s.InterfaceWork(fakeNow + 299);
  EXPECT_TRUE(s.HintLabel->Visible);
  s.InterfaceWork(fakeNow + 300);
  EXPECT_FALSE(s.HintLabel->Visible);
  // The toolkit's status text reaches the hint; an empty one hides it.
  toolkit::ToolkitHooks.status_text(u"status");
  EXPECT_EQ(s.HintLabel->Caption, u"status");
  toolkit::ToolkitHooks.status_text(u"");
  EXPECT_FALSE(s.HintLabel->Visible);
  EXPECT_EQ(toolkit::ToolkitHooks.game_screen(), &s);
}

TEST_F(GameScreenGl, KeysPauseAndSetTheSpeed) {
  TGameScreen& s = Build(1, 1024, 768);
  session::SessionValues.current_tick = 50;
  session::SessionValues.game_speed = 4;
  s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.SpeedBar->Position, 4) << "the bar shows the speed option";
  const struct {
    uint16_t key;
    uint8_t shift;
    int32_t speed;
  } keys[] = {{107, 0, 5}, {107, 0, 6}, {107, 0, 7}, {107, 0, 7}, {107, 4, 7}, {111, 0, 4},
              {109, 0, 3}, {109, 0, 2}, {109, 0, 1}, {109, 0, 1}};
  for (const auto& k : keys) {
    s.KeyDown(k.key, k.shift);
    EXPECT_EQ(session::SessionValues.game_speed, k.speed) << "key " << k.key << " shift " << int(k.shift);
  }
  session::SessionValues.multiplayer_game = true;
  s.KeyDown(111, 0);
  session::SessionValues.multiplayer_game = false;
  EXPECT_EQ(session::SessionValues.game_speed, 1) << "no speed keys in a multiplayer game";

  // The screen's pause window exists on the desktop, centred and hidden; the
  // screen marks a pause with its own label.
  TPauseForm* pauseForm = ScreensState.PauseForm.Form;
  ASSERT_NE(pauseForm, nullptr);
  EXPECT_EQ(pauseForm->Parent, toolkit::ToolkitState.Desktop);
  EXPECT_EQ(pauseForm->Left, (1024 - kPauseFormWidth) / 2);
  EXPECT_EQ(pauseForm->Top, (768 - kPauseFormHeight) / 2);
  s.KeyDown(32, 0);
  EXPECT_TRUE(session::LocalSession.pause_flag);
  EXPECT_TRUE(session::LocalSession.tactical_pause);
  s.InterfaceWork(fakeNow);
  EXPECT_TRUE(s.PausedLabel->Visible);
  EXPECT_FALSE(pauseForm->Visible);
  s.Command(game_command::Pause);
  EXPECT_FALSE(session::LocalSession.pause_flag);
  s.InterfaceWork(fakeNow);
  EXPECT_FALSE(s.PausedLabel->Visible);

  // In a multiplayer game Space asks the session instead and leaves the local
  // pause alone.
  int32_t networkPauses = 0;
  ScreensHooks.toggle_network_pause = [&] { ++networkPauses; };
  session::SessionValues.multiplayer_game = true;
  s.KeyDown(32, 0);
  s.Command(game_command::Pause);
  session::SessionValues.multiplayer_game = false;
  ScreensHooks.toggle_network_pause = nullptr;
  EXPECT_EQ(networkPauses, 2);
  EXPECT_FALSE(session::LocalSession.pause_flag);

  EXPECT_FALSE(s.LogForm->Visible);
  s.KeyDown('L', 0);
  EXPECT_TRUE(s.LogForm->Visible);
  s.Command(game_command::ToggleLog);
  EXPECT_FALSE(s.LogForm->Visible);
}

// The host's bar shows the server's interval and sends a step only when the
// player moves it: the frame's own setting of the bar sends none, also when
// the session's speed option (4) is not the bar's, and a step on its way is
// not undone by the next frame.
TEST_F(GameScreenGl, TheHostsSpeedBarFollowsTheNetworkAndSendsOnlyThePlayersSteps) {
  TGameScreen& s = Build(1, 1024, 768);
  session::SessionValues.current_tick = 50;
  session::SessionValues.game_speed = 4;
  session::SessionValues.multiplayer_game = true;
  int32_t interval = 30;
  std::vector<int8_t> sent;
  ScreensHooks.network_tick_interval = [&] { return interval; };
  ScreensHooks.is_host = [] { return true; };
  ScreensHooks.send_speed_change = [&](int8_t steps) { sent.push_back(steps); };
  for (int frame = 0; frame < 3; ++frame) s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.SpeedBar->Position, 3);
  EXPECT_TRUE(sent.empty()) << "the frame sent a step of " << int(sent.front());
  s.SpeedBar->SetPosition(5);  // the player's move
  s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.SpeedBar->Position, 5) << "the frame undid a step on its way";
  interval = 20;  // the server's answer
  s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.SpeedBar->Position, 5);
  interval = 50;  // beyond the bar: it stands at its end
  s.InterfaceWork(fakeNow);
  s.InterfaceWork(fakeNow);
  EXPECT_EQ(s.SpeedBar->Position, 1);
  EXPECT_EQ(sent, (std::vector<int8_t>{-2}));
  session::SessionValues.multiplayer_game = false;
  ScreensHooks.network_tick_interval = nullptr;
  ScreensHooks.is_host = nullptr;
  ScreensHooks.send_speed_change = nullptr;
}

// FNV-1a over a graph picture's pixels, top row first.
uint64_t GraphChecksum(const TGraphPicture& p) {
  uint64_t h = 1469598103934665603ull;
  for (const uint32_t pixel : p.pixels)
    for (int shift = 0; shift < 24; shift += 8) h = (h ^ ((pixel >> shift) & 0xFF)) * 1099511628211ull;
  return h ^ static_cast<uint64_t>(p.width) << 32 ^ static_cast<uint64_t>(p.height);
}

// The multiplayer debriefing over the demo skin on the histories of two sides
// made here (fifteen records with every kind of event and rising strengths): the first two tabs' four graphs each are the golden
// pictures of screens/tests/golden/ (QUEL_UPDATE_GOLDEN=1 writes them anew).
TEST_F(GameScreenGl, TheMultiplayerDebriefingsGraphsDrawTheirGoldenPictures) {
  graphics::DisplayState.VirtualScreenWidth = 800;
  graphics::DisplayState.VirtualScreenHeight = 600;
  toolkit::LoadNationFiles();
  // The time labels in blocks of the measuring font (the fixture has no fonts).
  toolkit::testing::InstallMeasuringFont();
  session::ClearSideHistory();
  foundation::GameTables.PlayerSide = 1;
  for (size_t side = 1; side <= 2; ++side) {
    foundation::MultiDef.Colors[side].memberCount = 1;
    foundation::MultiDef.Colors[side].names = side == 1 ? "Host" : "Joiner";
    std::vector<session::tsidehistory>& h = session::Statistics.history[side];
    h.resize(16);
    for (size_t i = 1; i < h.size(); ++i) {
      const int16_t n = static_cast<int16_t>(i * side);
      h[i].people_strength = static_cast<int16_t>(40 + 5 * n);
      h[i].vehicle_strength = static_cast<int16_t>(20 + 3 * n);
      h[i].building_strength = static_cast<int16_t>(i % 3 == 0 ? 60 : 30);
      // Every event kind in turn, some records with a run of them.
      for (uint8_t k = 0; k < (i % 4 == 0 ? 5 : 2); ++k)
        h[i].events.push_back({static_cast<uint8_t>((i * 3 + k * side) % 14), static_cast<uint8_t>(3 - side)});
    }
  }
  int32_t diplomacy_forgotten = 0;
  ScreensHooks.forget_diplomacy_layout = [&] { ++diplomacy_forgotten; };
  TMultiDebrief* debriefing = MultiDebriefingScreen();
  ASSERT_NE(debriefing, nullptr);
  debriefing->Show();
  ScreensHooks.forget_diplomacy_layout = nullptr;
  EXPECT_EQ(diplomacy_forgotten, 1) << "the next game's diplomacy window is not made anew";
  ASSERT_EQ(debriefing->UpSide, 1);
  ASSERT_EQ(debriefing->DownSide, 2);
  for (int32_t tab = 1; tab <= 2; ++tab) {
    debriefing->Tabs[static_cast<size_t>(tab)]->SetChecked(true);
    ASSERT_EQ(debriefing->Mode, tab);
    const std::string name = "multi_debriefing_tab" + std::to_string(tab);
    const std::pair<const char*, const TGraphPicture*> graphs[] = {{"_up1", &debriefing->UpPicture1},
                                                                   {"_up2", &debriefing->UpPicture2},
                                                                   {"_down1", &debriefing->DownPicture1},
                                                                   {"_down2", &debriefing->DownPicture2}};
    for (const auto& [part, picture] : graphs) {
      ASSERT_GT(picture->width, 0) << name << part;
      // A picture of the background alone would pass for any history.
      EXPECT_NE(std::count(picture->pixels.begin(), picture->pixels.end(), kGraphBackground),
                static_cast<std::ptrdiff_t>(picture->pixels.size()))
          << name << part << " is empty";
      map::testing::ExpectGoldenChecksum(name + part, GraphChecksum(*picture), "screens/tests/golden");
    }
  }
  // The upper side's strength graph shows on the screen where it stands (the
  // summary's graph, which covers both halves, stays away on this tab): its
  // axis at the bottom left.
  const TGraphPicture& strength = debriefing->UpPicture2;
  const uint32_t axis = strength.At(0, strength.height - 1);
  ASSERT_NE(axis, kGraphBackground);
  DrawFrame();
  const toolkit::TDXControl* image = debriefing->UpGraph2->Image;
  EXPECT_TRUE(NearRgb(FramePixel(image->ScreenLeft(), image->ScreenTop() + strength.height - 1),
                      Rgb{static_cast<int>(axis >> 16), static_cast<int>(axis >> 8 & 0xFF), static_cast<int>(axis & 0xFF)}))
      << "the strength graph is not on the screen";
  debriefing->Hide();
  DestroyMultiDebriefing();
  session::ClearSideHistory();
  foundation::MultiDef = foundation::TMultiDef{};
  foundation::GameTables.PlayerSide = 0;
  graphics::DisplayState.UIFontList.clear();
  for (auto& font : graphics::DisplayState.UIFonts) font.reset();
}

TEST_F(GameScreenGl, TheFrameTickHoldsAPausedGameAndEndsAFinishedSession) {
  TGameScreen& s = Build(1, 1024, 768);
  session::SessionValues.session_running = true;
  session::SessionValues.current_tick = 40;
  session::LocalSession.pause_flag = session::LocalSession.tactical_pause = true;
  ScreensState.Pacing.NextDue = 0;
  for (int frame = 0; frame < 3; ++frame) s.Tick();
  EXPECT_EQ(session::SessionValues.current_tick, 40) << "no tick while paused";
  EXPECT_FALSE(s.FilmOverlays[0]->Visible) << "the bands show only at tick 0 and in cut-scenes";
  EXPECT_TRUE(s.PausedLabel->Visible);

  // What the ended mission leaves behind: a hint kept until cleared, a shown unit.
  ASSERT_TRUE(AddHint(0, u"Hold the bridge"));
  ScreensState.SelectionInfo.Info.SelectedId = 7;
  ScreensState.SelectionInfo.Info.SelectedKind = 1;
  bool returned = false;
  ScreensHooks.return_to_menu = [&] { returned = true; };
  session::SessionValues.end_of_mission = -1;
  s.Tick();
  ScreensHooks.return_to_menu = nullptr;
  engine::ResetEngineParts({"game tick"});
  EXPECT_FALSE(s.Visible);
  EXPECT_FALSE(session::SessionValues.session_running);
  EXPECT_FALSE(session::LocalSession.pause_flag) << "the session's end lifts the pauses";
  EXPECT_FALSE(session::LocalSession.tactical_pause);
  EXPECT_TRUE(ScreensState.TimedHints.Hints.empty()) << "a hint outlived its mission";
  EXPECT_EQ(ScreensState.SelectionInfo.Info.SelectedId, 0);
  EXPECT_EQ(ScreensState.SelectionInfo.Info.SelectedKind, -1);
  EXPECT_TRUE(ScreensState.SelectionInfo.ForceRefresh);
  EXPECT_TRUE(returned);
}

// A tick whose script asked for another map ends the frame's ticks; the next
// frame hands the request to the program, which starts that map.
TEST_F(GameScreenGl, AChangeMapRequestEndsTheFrameAndGoesToTheProgram) {
  TGameScreen& s = Build(1, 1024, 768);
  session::SessionValues.session_running = true;
  session::SessionValues.current_tick = 40;
  session::SessionFlow.change_map_requested = true;
  session::SessionFlow.change_map_name = "Valley_b";
  int32_t changes = 0;
  ScreensHooks.change_map = [&] { ++changes; };
  ScreensState.Pacing.NextDue = 0;
  s.Tick();
  ScreensHooks.change_map = nullptr;
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(session::SessionValues.current_tick, 40) << "a tick ran after the request";
  // Paced, the frame stops after the tick that asked.
  session::SessionValues.current_tick = 40;
  ScreensState.Pacing.NextDue = 0;
  const TPacingResult paced = PaceFrame(ScreensState.Pacing);
  EXPECT_TRUE(paced.session_ended);
  EXPECT_EQ(paced.ticks, 1);
  engine::ResetEngineParts({"game tick", "session flow"});
}

TEST_F(GameScreenGl, TheFrameTickLeavesTheTicksToAProgramThatRunsThem) {
  TGameScreen& s = Build(1, 1024, 768);
  session::SessionValues.session_running = true;
  session::SessionValues.current_tick = 40;
  ScreensState.Pacing.NextDue = 0;
  ScreensHooks.ticks_run_above = [] { return true; };
  for (int frame = 0; frame < 3; ++frame) s.Tick();
  ScreensHooks.ticks_run_above = nullptr;
  EXPECT_EQ(session::SessionValues.current_tick, 40) << "the editor's loop runs the ticks, not the screen";
  ScreensState.Pacing.NextDue = 0;
  s.Tick();
  EXPECT_GT(session::SessionValues.current_tick, 40) << "without the hook the screen runs the due tick";
  engine::ResetEngineParts({"game tick"});
}

TEST_F(GameScreenGl, TheTestButtonGivesRussianTypesTheAmericanArt) {
  TGameScreen& s = Build(2, 1024, 768);
  s.Command(game_command::AmericanArt);
  EXPECT_EQ(ScreensState.GameScreen.ScreenType, 1);
  EXPECT_EQ(ScreensState.GameScreen.ArtFolder, "Amer\\1024\\GameScreen\\");
  s.Command(game_command::AmericanArt);
  EXPECT_EQ(ScreensState.GameScreen.ScreenType, 1) << "only the Russian types change";
}

TEST_F(GameScreenGl, TheTopBarsCommandsSoundTheMenuSoundAndOthersDoNot) {
  TGameScreen& s = Build(1, 1024, 768);
  std::vector<std::string> sounds;
  toolkit::ToolkitHooks.play_interface_sound = [&](std::string_view sound) { sounds.emplace_back(sound); };
  // The review screen and the diplomacy form are not built: their commands only
  // sound. The help command sounds and runs the help viewer (closed at once).
  for (const int32_t id : {game_command::Review, game_command::Diplomacy, game_command::Help}) {
    sounds.clear();
    bool helpShown = false;
    toolkit::ToolkitState.PendingPassHook = [&](toolkit::TDXForm* form) {
      helpShown = form == s.HelpForm;
      form->ModalResult = kHelpDone;
    };
    s.Command(id);
    toolkit::ToolkitState.PendingPassHook = nullptr;
    EXPECT_EQ(sounds, std::vector<std::string>{"Effects\\Interface\\menu.wav"}) << "command " << id;
    EXPECT_EQ(helpShown, id == game_command::Help) << "command " << id;
  }
  sounds.clear();
  s.Command(game_command::ToggleLog);
  s.Command(game_command::AmericanArt);
  s.Command(game_command::ToggleLog);
  EXPECT_TRUE(sounds.empty()) << "the log button and the test button are silent";
  toolkit::ToolkitHooks.play_interface_sound = nullptr;
}

TEST_F(GameScreenGl, TheMapWindowUploadsOnlyWhatChanged) {
  TGameScreen& s = Build(1, 1024, 768);
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  view.width = view.scaledWidth = 320;
  view.height = view.scaledHeight = 200;
  map::CreateObjLayer();
  graphics::layer16* layer = map::GetObjLayer();
  ASSERT_NE(layer, nullptr);
  engine::ResetEngineParts({"change list"});
  graphics::chlist_reset(320, 200);
  for (int32_t y = 0; y < layer->height; ++y)
    for (int32_t x = 0; x < layer->width; ++x) layer->Row(y)[x] = static_cast<uint16_t>(x * 7 + y * 311);
  map::TMapViewState& state = map::MapViewData.MapViewState;
  s.SkipNextMapPaint = true;
  state.new_picture = true;
  s.GameWindow->Paint();
  EXPECT_FALSE(s.SkipNextMapPaint);
  EXPECT_EQ(s.GameWindow->Surface, nullptr) << "the first paint after a start is skipped";

  s.GameWindow->Paint();
  ASSERT_NE(s.GameWindow->Surface, nullptr);
  EXPECT_EQ(s.GameWindow->Surface->width(), 320);
  EXPECT_EQ(s.GameWindow->UploadedPixels, 320 * 200) << "the first picture goes up whole";
  EXPECT_FALSE(state.new_picture);

  graphics::chlist_next_frame();
  graphics::chlist_add({10, 20, 50, 30});
  layer->Row(25)[30] = 0xF800;
  s.GameWindow->Paint();
  EXPECT_EQ(s.GameWindow->UploadedPixels, 0) << "no new picture, nothing uploaded";
  state.new_picture = true;
  s.GameWindow->Paint();
  EXPECT_EQ(s.GameWindow->UploadedRects, 1);
  EXPECT_EQ(s.GameWindow->UploadedPixels, 40 * 10);

  // A scroll by copy moved the whole layer: the whole view goes up, not only
  // the uncovered strip the change list holds.
  graphics::chlist_next_frame();
  graphics::chlist_add({0, 0, 8, 200});
  graphics::chlist_set_scroll(8, 0);
  state.new_picture = true;
  s.GameWindow->Paint();
  EXPECT_EQ(s.GameWindow->UploadedPixels, 320 * 200) << "a scrolled picture goes up whole";
  // What the compositor repainted outside the change list goes up too.
  graphics::chlist_next_frame();
  graphics::chlist_next_frame();
  graphics::add_change_bounds({100, 50, 119, 59});
  state.new_picture = true;
  s.GameWindow->Paint();
  EXPECT_EQ(s.GameWindow->UploadedPixels, 20 * 10);

  // The window's picture shows the layer where the window stands.
  DrawFrame();
  EXPECT_TRUE(NearRgb(FramePixel(s.GameWindow->ScreenLeft() + 30, s.GameWindow->ScreenTop() + 25), (Rgb{255, 0, 0})));
  EXPECT_TRUE(NearRgb(FramePixel(s.GameWindow->ScreenLeft() + 3, s.GameWindow->ScreenTop() + 2),
                   Rgb565(layer->Row(2)[3])));
  s.GameWindow->Surface.reset();
  engine::ResetEngineParts({"object layer"});
}

TEST_F(GameScreenGl, TheMapWindowTakesTheMouseFromThePanels) {
  TGameScreen& s = Build(1, 1024, 768);
  using toolkit::TDXEvent;
  s.LogForm->Show();
  ScreensState.GameScreen.MouseOverInterface = true;
  // Leave and enter events are none of the map's business.
  for (uint8_t kind : {toolkit::event_kind::Leave, toolkit::event_kind::Enter}) {
    TDXEvent e{.Kind = kind, .IsMouse = true, .Inside = true, .X = 5, .Y = 5};
    EXPECT_FALSE(s.GameWindow->HandleEvent(e));
  }
  EXPECT_TRUE(ScreensState.GameScreen.MouseOverInterface);
  EXPECT_TRUE(s.LogForm->Visible);
  // A right press hides the log and captures the mouse until the buttons are up.
  TDXEvent press{.Kind = toolkit::event_kind::RightDown, .IsMouse = true, .Inside = true, .X = 5, .Y = 5,
                 .Shift = toolkit::shift_flag::Right};
  EXPECT_FALSE(s.GameWindow->HandleEvent(press));
  EXPECT_FALSE(s.LogForm->Visible);
  EXPECT_FALSE(ScreensState.GameScreen.MouseOverInterface);
  EXPECT_FALSE(session::OrderInput.over_panels) << "the hover pass looks at the map";
  EXPECT_EQ(toolkit::ToolkitState.HoverControl, s.GameWindow);
  TDXEvent drag{.Kind = toolkit::event_kind::Move, .IsMouse = true, .X = 500, .Y = 700,
                .Shift = toolkit::shift_flag::Right};
  s.GameWindow->HandleEvent(drag);
  EXPECT_EQ(toolkit::ToolkitState.HoverControl, s.GameWindow) << "a drag over a panel still reports here";
  TDXEvent release{.Kind = toolkit::event_kind::RightUp, .IsMouse = true, .X = 500, .Y = 700};
  s.GameWindow->HandleEvent(release);
  EXPECT_EQ(toolkit::ToolkitState.HoverControl, nullptr);
  // The screen's filter marks the pointer over the interface without taking the event.
  TDXEvent over{.Kind = toolkit::event_kind::Move, .IsMouse = true, .X = 5, .Y = 760};
  EXPECT_FALSE(s.MouseHook(over));
  EXPECT_TRUE(ScreensState.GameScreen.MouseOverInterface);
  EXPECT_TRUE(session::OrderInput.over_panels) << "the hover pass looks at the panels";
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

TEST_F(GameScreenGl, TheFactoryCombosShowAndChangeTheOrderLists) {
  TGameScreen& screen = Build(1, 1024, 768);
  TCommPanel& panel = *screen.CommandButtons;
  const toolkit::TUIRect& column = Param("CommPanelCombos");
  ASSERT_NE(panel.FactoryCombos[3], nullptr);
  // Rows from the top: weapon, chassis, control, engine.
  const std::array<int32_t, 5> rows{1, 3, 2, 0, 0};
  for (size_t i = 0; i < panel.FactoryCombos.size(); ++i) {
    const toolkit::TDXImageComboBox& combo = *panel.FactoryCombos[i];
    EXPECT_EQ(combo.Name, u"1024_Factory combobox:combobox|" + foundation::AnsiToWide(std::to_string(i)));
    EXPECT_EQ(combo.Tag, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(combo.Left, column.Left) << i;
    EXPECT_EQ(combo.Top, column.Top + rows[i] * column.Height) << i;
    EXPECT_EQ(combo.Height, column.Height - 1) << i;
    EXPECT_FALSE(combo.Visible) << i;
  }
  session::TFactoryChoicesState& lists = session::FactoryChoicesState;
  lists.chassis.entries = {{u"Light", 1}, {u"Medium", 2}, {u"Heavy", 3}};
  lists.chassis.position = 2;
  lists.weapons.entries = {{u"Gun", 4}};
  lists.weapons.position = 1;
  IconOf(47).State.State = kIconEnabled;  // ConstructVehicle
  panel.ShowMenu(15);                     // a factory
  toolkit::TDXImageComboBox& chassis = *panel.FactoryCombos[0];
  EXPECT_TRUE(chassis.Visible);
  EXPECT_FALSE(panel.FactoryCombos[4]->Visible) << "the turret's combo belongs to the turret menus";
  ASSERT_EQ(chassis.List->Items.Count(), 3);
  EXPECT_EQ(chassis.List->Items.Get(2), u"Heavy");
  EXPECT_EQ(chassis.ItemIndex, 1);
  EXPECT_EQ(chassis.CaptionText->Text, u"Medium");
  EXPECT_EQ(panel.FactoryCombos[2]->Text, u"") << "an empty list shows no text";
  // A pick writes the position back and asks the next frame to show the menu again.
  chassis.List->ItemIndex = 2;
  chassis.Pick();
  EXPECT_EQ(lists.chassis.position, 3);
  EXPECT_TRUE(panel.RefreshRequested);
  // An open list is not repositioned under the player's pointer.
  chassis.ToggleDrop();
  lists.chassis.position = 1;
  panel.ShowMenu(15);
  EXPECT_EQ(chassis.List->ItemIndex, 2);
  chassis.ToggleDrop();
  panel.ShowMenu(15);
  EXPECT_EQ(chassis.List->ItemIndex, 0);
  // Without ConstructVehicle, or in another menu, the combos hide.
  IconOf(47).State.State = kIconHidden;
  panel.ShowMenu(15);
  EXPECT_FALSE(chassis.Visible);
  IconOf(216).State.State = kIconEnabled;  // PlaceWeapon
  lists.turret_weapons.entries = {{u"Gun", 4}, {u"Rockets", 5}};
  lists.turret_weapons.position = 2;
  panel.ShowMenu(31);
  toolkit::TDXImageComboBox& turret = *panel.FactoryCombos[4];
  EXPECT_TRUE(turret.Visible);
  ASSERT_EQ(turret.List->Items.Count(), 2) << "the turret's weapons";
  EXPECT_EQ(turret.CaptionText->Text, u"Rockets");
  turret.List->ItemIndex = 0;
  turret.Pick();
  EXPECT_EQ(lists.turret_weapons.position, 1);
  lists = session::TFactoryChoicesState{};
  ResetCommandIcons();
  // A screen width without a combo template in the skin: no combos, a working screen.
  DestroyGameScreen();
  TGameScreen& narrow = Build(1, 576, 432);
  for (const toolkit::TDXImageComboBox* combo : narrow.CommandButtons->FactoryCombos) EXPECT_EQ(combo, nullptr);
  narrow.CommandButtons->ShowMenu(15);
}

// A lost mission in a tick: the loss query's answer reaches the game screen,
// whose next frame carries it out (the restart and the quick restart ask once
// more, the load opens the saved-game list); leaving, or a load given up,
// brings the menu back. In the editor a won mission leaves game mode.
TEST_F(GameScreenGl, ALostMissionIsAnsweredByEachButton) {
  TGameScreen& screen = Build(1, 1024, 768);
  std::vector<int32_t> answers;  // the query dialog's answers, in order
  std::vector<std::string> done;
  session::SessionHooks.screens.query_dialog = [&](const std::u16string&, const std::vector<std::u16string>&) {
    const int32_t answer = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  };
  ScreensHooks.restart_mission = [&] {
    done.push_back("restart");
    session::SessionValues.end_of_mission = 0;
  };
  ScreensHooks.load_saved_game = [&](const std::string& name, std::string&) {
    done.push_back("load " + name);
    session::SessionValues.end_of_mission = 0;
    return true;
  };
  ScreensHooks.return_to_menu = [&] { done.push_back("menu"); };
  // The saved-game list is given up at once.
  const toolkit::TPassHook giveUp = [&](toolkit::TDXForm* form) {
    done.push_back("list");
    form->ModalResult = -1;
  };
  struct Case {
    bool quick;
    int32_t button;
    int32_t code;
    std::vector<std::string> done;
  } cases[] = {
      {true, 0, session::kMissionEndRestart, {"restart"}},
      {true, 1, session::kMissionEndQuickRestart, {"load ___tmp"}},
      {true, 2, session::kMissionEndLoadGame, {"list", "menu"}},
      {true, 3, session::kMissionEndLeave, {"menu"}},
      {false, 0, session::kMissionEndRestart, {"restart"}},
      {false, 1, session::kMissionEndLoadGame, {"list", "menu"}},
      {false, 2, session::kMissionEndLeave, {"menu"}},
  };
  for (const Case& c : cases) {
    screen.Show();
    done.clear();
    session::SessionValues.session_running = true;
    session::SessionValues.end_of_mission = 0;
    session::SessionFlow.quick_restart_available = c.quick;
    duza::TDuzaVar result = duza::TDuzaVar::EmptyList();
    result.MutableItems().push_back(duza::TDuzaVar::Int(-1));
    result.MutableItems().push_back(duza::TDuzaVar::String("Valley"));
    duza::DuzaBuiltinState.mission_result = std::move(result);
    answers = {c.button, 0};  // the button, then yes to the second question
    session::GameTick();
    EXPECT_EQ(session::SessionValues.end_of_mission, c.code) << c.quick << " " << c.button;
    toolkit::ToolkitState.PendingPassHook = giveUp;
    screen.Tick();
    toolkit::ToolkitState.PendingPassHook = nullptr;
    EXPECT_EQ(done, c.done) << c.quick << " " << c.button;
    duza::DuzaBuiltinState.mission_result = duza::TDuzaVar();
  }
  // The editor: a win hides the game screen and leaves game mode.
  int32_t left = 0;
  ScreensHooks.leave_game_mode = [&] { ++left; };
  screen.Show();
  session::SessionHooks.screens.mission_ended(session::kMissionEndWon);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(screen.Visible);
  session::SessionHooks.screens.mission_ended(session::kMissionEndRestart + 10);
  EXPECT_EQ(left, 1) << "a code without an answer leaves nothing";
  ScreensHooks = {};
  session::SessionHooks.screens.query_dialog = nullptr;
  session::SessionFlow.quick_restart_available = false;
}

}  // namespace
}  // namespace screens
