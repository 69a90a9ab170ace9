// The computer-player macros' module: its start links the macros into the folders
// below them (the session's tick and game-state file, the world's movement
// reports, the path search's test for group moves, the scripts' wait for a
// macro); its end unlinks them; its reset forgets every slot.
#pragma once

namespace macros {

void InitMacros();
void DoneMacros();
void ResetMacros();

}  // namespace macros
