// What the real-window tests read of the shell's windows: one line of the
// program's trace (test_trace.h), printed when it changes.
//   "shell help <chapter>|closed [link <target> at <x>,<y>] log shown <n>|hidden"
// (the help viewer's page while it shows, and where its first link's middle is
// on the screen; the message log's lines while it shows).
#pragma once

#include <string>

namespace game {

std::string ShellWindowsLine();

}  // namespace game
