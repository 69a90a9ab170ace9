// The game screen in a window over the demo world: with a person selected the
// info panel and the command panel show it (read back from the window), and a
// click on the Stop button makes the person stop. Runs on SDL's offscreen
// driver in the ordinary test run and once more in a real window on a virtual X
// server from its own ctest entry (GameScreen_real_window), which also keeps the
// window's picture as game_screen_window.ppm in the working folder.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "screens/game_screen.h"
#include "screens/game_screen_links.h"
#include "screens/info_panel.h"
#include "screens/selection_info.h"
#include "screens/tests/panel_window.h"
#include "session/command_queue.h"
#include "session/selection.h"
#include "simulation/command_decoder.h"
#include "simulation/objects/object_table.h"
#include "simulation/task_list.h"
#include "test_support/offscreen_gl.h"
#include "platform/window_messages.h"
#include "toolkit/event_routing.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_scene.h"

namespace screens {
namespace {

using test_support::FramePixel;
using test_support::NearRgb;
using test_support::Rgb;

constexpr int32_t kStopIcon = 3;

class GameScreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::OpenDemoWorld(QUEL_DEMO_DIR);
    demo::StartDemoView(150, 60, kWidth, kHeight - 300, 0);
    demo::PlaceDemoScene(40, 22, demo::kScenePeople);
    media::Media.sounds.noSound = true;
    window_.Open(kWidth, kHeight, "game screen window");
    ASSERT_TRUE(window_.ok()) << window_.error();
    engine::StartEngineModule("game screen links");
    graphics::DisplayState.VirtualScreenWidth = kWidth;
    graphics::DisplayState.VirtualScreenHeight = kHeight;
    toolkit::ToolkitState.ScreenModes[3] = {kWidth, kHeight};
    screen_ = CreateGameScreen();
    screen_->LoadScreenType(1);
    screen_->Show();
    foundation::GameTables.PlayerSide = 1;
    session::ClearCommandQueue();
  }
  void TearDown() override {
    session::ResetSelection();
    session::ClearCommandQueue();
    DestroyGameScreen();
    engine::EndEngineModule("game screen links");
    window_.Close();
    graphics::DisplayState.VirtualScreenWidth = 800;
    graphics::DisplayState.VirtualScreenHeight = 600;
    media::Media.sounds.noSound = false;
    ResetSelectionInfo();
    demo::CloseDemoWorld();
  }
  void DrawFrame() { window_.DrawFrame(); }
  // The window's picture as a binary PPM (top row first).
  void KeepPicture(const char* file) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int32_t y = kHeight - 1; y >= 0; --y)
      for (int32_t x = 0; x < kWidth; ++x)
        out.write(reinterpret_cast<const char*>(&rgba[(static_cast<size_t>(y) * kWidth + x) * 4]), 3);
  }
  simulation::TQMHuman* FirstPersonOfSide(int32_t side) {
    simulation::TQMHuman* found = nullptr;
    simulation::for_each_table_object([&](simulation::PQMUnit o) {
      if (!found && o->kind == simulation::kKindPerson && o->side == side && o->placed)
        found = static_cast<simulation::TQMHuman*>(o);
    });
    return found;
  }

  static constexpr int32_t kWidth = 1280, kHeight = 1024;
  panel_tests::PanelWindow window_;
  TGameScreen* screen_ = nullptr;
};

TEST_F(GameScreenWindow, ASelectedPersonShowsInThePanelsAndStopsOnTheStopButton) {
  simulation::TQMHuman* person = FirstPersonOfSide(1);
  ASSERT_NE(person, nullptr);
  person->health = person->maxhealth;
  session::deselect_all();
  session::click_select_unit(person, 0, false);
  ASSERT_EQ(session::main_unit(), person);
  // Walking somewhere.
  simulation::TQMTask* walk = simulation::AppendTask(person, true);
  walk->code = 'M';
  walk->x = person->x + 4;
  walk->y = person->y;
  // A running game's frame tick takes the film bands away after tick 0.
  for (toolkit::TDXColorPanel* band : screen_->FilmOverlays) band->SetVisible(false);
  uint32_t now = 100000;
  for (int i = 0; i < 3; ++i) screen_->InterfaceWork(now += 300);
  ASSERT_EQ(SelectionInfoObject(), person);
  DrawFrame();

  // The info panel shows the person: the portrait region and a full green
  // health bar above it.
  const toolkit::TUIRect& face = toolkit::CurrentUIEntry(*toolkit::GetUIParameter("IP Human Face"));
  TInfoPanel& info = *screen_->InfoPanel;
  const auto portrait = std::find_if(info.Regions.begin(), info.Regions.begin() + info.RegionCount,
                                     [](const TInfoRegion& r) { return r.Kind == info_region::Portrait; });
  ASSERT_NE(portrait, info.Regions.begin() + info.RegionCount);
  EXPECT_EQ(portrait->Left, face.Left);
  const int32_t barX = info.ScreenLeft() + face.Left + face.Width / 2, barY = info.ScreenTop() + face.Top - 2;
  EXPECT_TRUE(NearRgb(FramePixel(barX, barY), Rgb{0x46, 0xD6, 0x46}));
  // The command panel shows the person's menu with its Stop button.
  TCommButton* stop = screen_->CommandButtons->Buttons[static_cast<size_t>(IconIndex(kStopIcon))];
  ASSERT_NE(stop, nullptr);
  ASSERT_TRUE(stop->Visible);
  ASSERT_EQ(stop->State.State, kIconEnabled);
  if (std::getenv("QUEL_REAL_WINDOW_TEST")) KeepPicture("game_screen_window.ppm");

  // A click on Stop at its place on the screen, routed by the toolkit as the
  // window's mouse messages are.
  const intptr_t at = (stop->ScreenLeft() + stop->Width / 2) | ((stop->ScreenTop() + stop->Height / 2) << 16);
  namespace wm = platform::wm;
  toolkit::RouteWindowMessage(window_.desktop, wm::MouseMove, 0, at);
  toolkit::RouteWindowMessage(window_.desktop, wm::LButtonDown, platform::mk::LButton, at);
  toolkit::RouteWindowMessage(window_.desktop, wm::LButtonUp, 0, at);
  // The order goes through the command queue and the decoder, as every order.
  std::string line;
  ASSERT_TRUE(session::PopDueCommandLine(line));
  simulation::DecodeCommand(line);
  EXPECT_EQ(person->tasks, nullptr) << "the walk was not stopped: " << line;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace screens
