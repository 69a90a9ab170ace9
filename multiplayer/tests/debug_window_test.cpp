// The debug window's test commands: the tick's text doubled as drawn, never
// past the 255 characters a game command holds.
#include <gtest/gtest.h>

#include "multiplayer/debug_window.h"

namespace multiplayer {
namespace {

TEST(MultiplayerDebugWindow, TestCommandsDoubleAndStayWithinAGameCommand) {
  EXPECT_EQ(DebugTestCommand(7, 0), "qwertyqwertyqw7");
  EXPECT_EQ(DebugTestCommand(7, 1), "qwertyqwertyqw7qwertyqwertyqw7");
  EXPECT_EQ(DebugTestCommand(12, 2), "qwertyqwertyqw12qwertyqwertyqw12qwertyqwertyqw12qwertyqwertyqw12");
  for (const int32_t tick : {1, 99999, 2147483647})
    for (int32_t doublings = 0; doublings <= 8; ++doublings) EXPECT_LE(DebugTestCommand(tick, doublings).size(), 255u);
}

}  // namespace
}  // namespace multiplayer
