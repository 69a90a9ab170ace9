// The game program's main block.
#pragma once

namespace game {

// Runs the game from its command line; returns the process exit code.
int GameMain(int argc, char** argv);

}  // namespace game
