// What the real-window tests read of the shell's windows: one line of the
// program's trace (test_trace.h), printed when it changes.
//   "shell help <chapter>|closed [link <target> at <x>,<y>] log shown <n>|hidden
//    credits scrolling|ended set <n>|closed mod <name> [mods <a>,<b>,...]
//    [skirmish <a>,<b>,...] [menu <button>@<x>,<y> ...] [achievements <a>,<b>,...]"
// (the help viewer's page while it shows, and where its first link's middle is
// on the screen; the message log's lines while it shows; the credits while they
// show and the set they play; the mod in use, the mods window's lines and the
// skirmish list's lines while those show; the main menu's shown buttons by
// number with their middles on the screen, and the achievements panel's lines).
#pragma once

#include <string>

namespace game {

std::string ShellWindowsLine();

}  // namespace game
