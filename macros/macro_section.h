// The MC_COMMANDS section of the game-state file: every macro slot of the
// computer players, the registries first (the macros bound to them find them
// when read), then every other slot that is live or was ever used (a freed slot
// keeps its number, so the numbering goes on after a load).
//
//   MC_COMMANDS
//     IDENT <number> <kind>
//       IMPORTANCE <i8>                 (when not 0)
//       UNITS <count>                   (when members; the next line holds them)
//       REMEMBER <count>                (the same for the remembered objects)
//       PARAMS <n>                      (n = the last nonzero parameter; then 1..n)
//       SPECS ... END_OF_SPECS          (the kind's own lines)
//       LAST
//   END_OF_MC_COMMANDS
//
// A saved game is outside bytes: a slot given twice, a number of 0 or below, a
// kind beyond 10 or one this program does not keep, a count beyond 200, an
// object beyond 20000, a kind with a record that comes without it, and every
// keyword out of place are refused with the line.
#pragma once

#include <cstdint>

namespace session {
class savestream;
}

namespace macros {

// Writes the section, its keyword included.
void WriteMacroCommands(session::savestream& s);
// Reads the section after its keyword up to END_OF_MC_COMMANDS; the slots read
// replace every slot there was.
void ReadMacroCommands(session::savestream& s);
// `McSaveSlot`, `McLoadSlot`: the content of one live slot.
void McSaveSlot(session::savestream& s, int32_t index);
void McLoadSlot(session::savestream& s, int32_t index);

}  // namespace macros
