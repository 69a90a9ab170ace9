// Which entries the file menu offers, and what its commands do.
#include "screens/file_menu.h"

#include <gtest/gtest.h>

#include "screens/screens_hooks.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"

namespace screens {
namespace {

// Checks the file menu in two steps: which entries are shown for a combination of editor,
// multiplayer and quick save, and what a chosen command does. Commands act through hooks and
// shared session values, so each test installs its own hook and removes it at the end.
TEST(FileMenu, EntriesByProgramMultiplayerAndQuickSave) {
  using E = std::array<bool, 8>;  // 590 591 594 596 595 592 593 597
  // The flags follow the order listed above, which is not numeric: without a quick save only the
  // fifth flag, entry 595, goes off.
  const struct {
    bool editor, multiplayer, quickSave;
    E shown;
  } cases[] = {
      {false, false, true, E{1, 1, 1, 1, 1, 1, 1, 1}},
      {false, false, false, E{1, 1, 1, 1, 0, 1, 1, 1}},
      {false, true, true, E{0, 0, 0, 0, 0, 1, 1, 1}},
      {true, false, true, E{1, 1, 0, 1, 1, 0, 1, 1}},
      {true, true, false, E{0, 0, 0, 0, 0, 0, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileMenuEntriesShown(c.editor, c.multiplayer, c.quickSave), c.shown)
        << c.editor << c.multiplayer << c.quickSave;
}

TEST(FileMenu, LeavingTheMissionAsksAndEndsTheSessionOnYesOnly) {
  std::vector<std::u16string> asked;
  // The dialog returns the index of the answer: 1 is No and 0 is Yes.
  int32_t answer = 1;
  session::SessionHooks.screens.query_dialog = [&](const std::u16string& text,
                                                   const std::vector<std::u16string>&) {
    asked.push_back(text);
    return answer;
  };
  session::SessionValues.end_of_mission = 0;
  RunFileMenuCommand(592);
  EXPECT_EQ(session::SessionValues.end_of_mission, 0) << "No keeps the mission";
  answer = 0;
  RunFileMenuCommand(592);
  EXPECT_NE(session::SessionValues.end_of_mission, 0);
  session::SessionValues.end_of_mission = 0;
  EXPECT_EQ(asked.size(), 2u);
  RunFileMenuCommand(kFileMenuBack);
  EXPECT_EQ(asked.size(), 2u) << "back to the game asks nothing";
  // The hook captures locals of this test by reference, so it must not outlive them.
  session::SessionHooks.screens.query_dialog = nullptr;
}

TEST(FileMenu, TheEditorsEntryLeavesGameModeThroughItsHook) {
  RunFileMenuCommand(kEditorLeaveGameMode);  // without the editor: nothing
  int32_t left = 0;
  ScreensHooks.leave_game_mode = [&] { ++left; };
  RunFileMenuCommand(kEditorLeaveGameMode);
  EXPECT_EQ(left, 1);
  RunFileMenuCommand(kFileMenuBack);
  EXPECT_EQ(left, 1);
  ScreensHooks.leave_game_mode = nullptr;
}

}  // namespace
}  // namespace screens
