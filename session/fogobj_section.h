// The FOGOBJ section of the game-state file: the crates the viewing side
// remembers under the fog of war.
//
//   FOGOBJ
//     FOG_CRATE
//       POS <x> <y> <heading>  SIZE <crates>  CRATE_TYPE <type>
//     END_OF_FOG_CRATE
//   END_OF_FOGOBJ
//
// Reading removes every fog object first; a heading above 5 reads as 0. The
// fog store refuses a crate off the map, on a hex another fog object marks, of
// a type outside 1..4, or beyond its 1000 places. Remembered buildings are not
// written: this program cannot yet make a building's fog copy from a record,
// so a saved game starts without them and they come back as the side sees
// them again.
#pragma once

namespace session {

class savestream;

void WriteFogObjectsSection(savestream& s);
// Reads the section after its FOGOBJ keyword, up to END_OF_FOGOBJ.
void ReadFogObjectsSection(savestream& s);

}  // namespace session
