// The ATTITUDES section of the game-state file: the attitude of every side to
// every other side and one flag per side.
//
//   ATTITUDES
//     PARAMS <m>                        (the highest side number)
//     <m + 1 values> ... m + 1 lines    (line i: side i to sides 0..m)
//     FLAG <m>
//     <m + 1 booleans>
//   END_OF_ATTITUDES
//
// The reader takes m from the file, so a file written with fewer sides fills
// the first rows and columns; a file with more sides than the table holds, or a
// value outside a byte, is refused.
#pragma once

namespace session {

class savestream;

// Writes the section for sides 0..the highest side the game data define.
void WriteAttitudesSection(savestream& s);
// Reads the section after its ATTITUDES keyword, up to END_OF_ATTITUDES.
void ReadAttitudesSection(savestream& s);

}  // namespace session
