// The USER_INTERFACE section of the game-state file: the player's view of the
// game.
//
//   USER_INTERFACE
//     ACTIVE_UNIT <object>              (the main unit; when there is one)
//     NUMBERED_GROUP <g 0..9> <count> <active>
//       <count object numbers>          (one line per group with members)
//     VIEW <x> <y> 0 0 0                (the view's top left, map pixels)
//     KIRSA_FLAG 2 <flag> <flag>
//   END_OF_USER_INTERFACE
//
// Units are object references resolved after the last section. The view of a
// small-scale map is scaled like every pixel position. A group beyond 0..9, a
// member count above the history's 255 units, a view outside the map's pixel
// range or a KIRSA_FLAG count other than 2 ("Load error. (Excl.)") is refused.
// The two interface flags of KIRSA_FLAG have no state in this program: they
// are written false and read and dropped.
#pragma once

namespace session {

class savestream;

void WriteUserInterfaceSection(savestream& s);
// Reads the section after its USER_INTERFACE keyword, up to END_OF_USER_INTERFACE.
void ReadUserInterfaceSection(savestream& s);

// MC_COMMANDS holds the computer-player macros' slots: the macros write and read
// it through the session's hooks (session_hooks.h). Without them the section is
// written empty, and a file with slots in it is refused rather than read into
// nothing.
void WriteMacroSection(savestream& s);
void ReadMacroSection(savestream& s);

}  // namespace session
