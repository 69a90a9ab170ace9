/*
 * Checks how the start of the game settles its screen size and display settings from the display's
 * mode list, the ini settings and the command line. The tests of the mode list and of the mode
 * switches pass their inputs in, while the other two write the global options, ini settings,
 * screen modes and display state. Those two put the globals back at their end, so that later tests
 * do not depend on them. For the settings the order counts: defaults first, then the command line,
 * then ReadDisplaySettings, whose result is checked.
 */
#include "engine/engine_modules.h"
#include "game/game_window_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings_files.h"
#include "game/game_shell_state.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/screen_modes.h"
#include "toolkit/desktop.h"

namespace game {
namespace {

TEST(GameResolution, DisplayModesCountFrom1024x768WithoutRepeats) {
  // 1280 x 720 is left out for its height and the second 1024 x 768 is not counted, so indices 0
  // to 2 name the three sizes left. Index 3 is past them and falls back to 800 x 600.
  const std::vector<platform::DisplayModeSize> modes = {
      {1280, 720}, {1024, 768}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  const struct {
    int32_t index;
    int32_t width, height;
  } cases[] = {{0, 1024, 768}, {1, 1280, 1024}, {2, 1600, 1200}, {3, 800, 600}};
  for (const auto& c : cases) {
    const ModeSize m = PickDisplayMode(c.index, modes);
    EXPECT_EQ(m.width, c.width) << c.index;
    EXPECT_EQ(m.height, c.height) << c.index;
  }
}

TEST(GameResolution, TheGameModeBecomesTheVirtualScreen) {
  // A full screen changes the display's mode for the menus; a window keeps the
  // game's size for them.
  for (const bool fullScreen : {true, false}) {
    GameShellState.options.fullScreen = fullScreen;
    ChooseGameResolution();  // no registry tree: the default choice 1
    EXPECT_EQ(toolkit::ToolkitState.ScreenModes[3].width, 1024);
    EXPECT_EQ(toolkit::ToolkitState.ScreenModes[2].height, 768);
    EXPECT_EQ(graphics::DisplayState.VirtualScreenWidth, 1024);
    EXPECT_EQ(graphics::DisplayState.VirtualScreenHeight, 768);
    // The only expectation that differs between the two rounds.
    EXPECT_EQ(toolkit::ToolkitState.ScreenModes[1].width, fullScreen ? 800 : 1024) << "full screen " << fullScreen;
    // Reset within the loop, so the second round cannot pass on values the first one left.
    engine::ResetEngineParts({"screen modes"});
    graphics::ResetGameWindow();
  }
  GameShellState.options = {};
}

TEST(GameDisplaySettings, QuelIniDecidesWindowAndStatisticsLine) {
  engine::ResetEngineParts({"settings"});
  // The one ini value changed for the first round; its other expectations rest on the defaults
  // restored above.
  foundation::IniSettings.SingleResolution = true;
  TStartOptions& options = GameShellState.options;
  SetSecondPassDefaults(options);
  ReadDisplaySettings();
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.windowed);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.displayChange);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.singleResolution);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.vsyncOff);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.statusLineHidden);

  foundation::IniSettings.Windowed = true;
  foundation::IniSettings.VSyncOff = false;
  foundation::IniSettings.EnableFPSCounter = true;
  SetSecondPassDefaults(options);
  ReadDisplaySettings();
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.windowed);
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.displayChange);
  // IniSettings.SingleResolution is still true from the first round; Windowed alone turns the
  // result off.
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.singleResolution) << "a window has no single-resolution display";
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.vsyncOff);
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.statusLineHidden);
  // The command line then overrides the ini files.
  ReadSecondPass({"windowfull", "DisableVSync", "LimitMouse", "DEVMODE"}, options);
  // The defaults are not set again here, so the switches stand over them: windowfull beats the
  // ini's Windowed, and DisableVSync turns vsyncOff back on.
  ReadDisplaySettings();
  EXPECT_FALSE(graphics::DisplayState.DisplaySettings.windowed);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.vsyncOff);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.limitMouse);
  EXPECT_TRUE(graphics::DisplayState.DisplaySettings.developerMode);
  // options refers to the global GameShellState.options, so this resets the shared state.
  options = {};
  engine::ResetEngineParts({"settings"});
  graphics::ResetGameWindow();
}

TEST(GameResolution, ModeSwitchesApplyInOrderAndTheLaterWins) {
  // Three different sizes, so the result tells which source won.
  const TModeChoice registry{1024, 768}, demo800{800, 600}, demo640{640, 480};
  const struct {
    std::vector<std::string> args;
    int32_t width, height;
  } cases[] = {
      {{}, 1024, 768},
      {{"DEMO800"}, 800, 600},
      {{"demo640", "DEMO800"}, 640, 480},  // DEMO640 applies after DEMO800 whatever the order given
      {{"CUSTOMRES", "1280", "960", "DEMO640"}, 1280, 960},
      {{"CUSTOMRES", "wide", "960", "DEMO800"}, 800, 600},  // a bad size is ignored
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so no switch carries over to the next.
    TStartOptions o;
    ReadSecondPass(c.args, o);
    // The cases fix the order as registry, DEMO800, DEMO640, CUSTOMRES. With CUSTOMRES 1280 960
    // and DEMO640 the result is 1280 x 960, though DEMO640 comes last in the arguments; with the
    // width "wide" the custom size drops out and DEMO800 gives 800 x 600.
    const TModeChoice m = ApplyModeSwitches(registry, o, demo800, demo640);
    EXPECT_EQ(m.width, c.width) << ::testing::PrintToString(c.args);
    EXPECT_EQ(m.height, c.height) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace game
