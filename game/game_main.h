// The game program's main block.
#pragma once

namespace game {

// The exit code of a start without a display to show the game on.
inline constexpr int kExitNoDisplay = 3;

// Runs the game from its command line; returns the process exit code.
int GameMain(int argc, char** argv);

}  // namespace game
