// The editor's engine start-up on the demo archives: the profile's stored gamma
// and brightness are what the game-mode window's frames show with.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "editor/core/engine_start.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/mod_state.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/picture_adjustment.h"
#include "session/game_init.h"
#include "test_support/program_folder.h"
#include "toolkit/desktop.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// Runs the engine twice on one temporary program folder to show that values written to the profile
// in the first run reach the game window's picture adjustment in the second. SetUp fills the
// folder with the demo archives and a windowed quel.ini; Start and End bracket one engine run. The
// folder outlives both runs and is removed last in TearDown, after the engine has closed.
class EditorEngineStart : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempProgramFolder>("editor_start");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(QUEL_DEMO_DIR) / archive, folder_->Program() / archive);
    folder_->Write("quel.ini", "[Main]\nWindowed=1\n");
  }
  void TearDown() override {
    // A failed ASSERT or an exception leaves the test with the engine still running, so it is
    // closed here.
    if (started_) End();
    engine::ResetEngineModules();
    foundation::ProcessState.isEditorProgram = false;
    folder_.reset();
  }
  void Start() {
    foundation::ProcessState.isEditorProgram = true;
    // argv takes pointers to writable characters, so the arguments are arrays and not string
    // literals. The closing null is not counted in the 2.
    char program[] = "qm_zudiveDIZ";
    char no_logs[] = "nologs";
    char* argv[] = {program, no_logs, nullptr};
    engine::EngineModuleInit(2, argv);
    // Set before StartEditorEngine, so that TearDown closes the modules even if that call throws.
    started_ = true;
    StartEditorEngine();
  }
  void End() {
    // The session and the graphics are released while the engine modules are still up; the modules
    // go last.
    session::game_done();
    graphics::free_all_graphics();
    engine::EngineModuleDone();
    engine::ResetEngineModules();
    started_ = false;
  }
  std::unique_ptr<test_support::TempProgramFolder> folder_;
  bool started_ = false;
};

TEST_F(EditorEngineStart, ShowsFramesWithTheProfilesStoredGammaAndBrightness) {
  // A fresh profile: nothing stored, the frames are shown as drawn.
  Start();
  EXPECT_TRUE(graphics::DisplayState.GameWindow.pictureAdjustment.identity());
  ASSERT_NE(foundation::GameTables.ProfileRegTree, nullptr);
  foundation::GameTables.ProfileRegTree->WriteInteger("Gamma", 12);
  foundation::GameTables.ProfileRegTree->WriteInteger("Brightness", 30);
  End();
  // The next start reads them back and shows the frames with them.
  Start();
  EXPECT_EQ(toolkit::ToolkitState.Gamma, 12);
  EXPECT_EQ(toolkit::ToolkitState.Brightness, 30);
  // The expected values come from PictureAdjustmentFor itself, so this checks that 12 and 30 are
  // carried through, not the formula. The identity check rules out a pass in which nothing is
  // adjusted.
  const graphics::TPictureAdjustment expected = graphics::PictureAdjustmentFor(12, 30);
  const graphics::TPictureAdjustment& shown = graphics::DisplayState.GameWindow.pictureAdjustment;
  EXPECT_FALSE(shown.identity());
  EXPECT_FLOAT_EQ(shown.exponent, expected.exponent);
  EXPECT_FLOAT_EQ(shown.lift, expected.lift);
}

}  // namespace
}  // namespace editor
