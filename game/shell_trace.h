// What the real-window tests read of the shell's windows: one line of the
// program's trace (test_trace.h), printed when it changes.
//   "shell help <chapter>|closed [link <target> at <x>,<y>]"
// (the help viewer's page while it shows, and where its first link's middle is
// on the screen).
#pragma once

#include <string>

namespace game {

std::string ShellWindowsLine();

}  // namespace game
