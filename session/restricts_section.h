// The RESTRICTS section of the game-state file: which building kinds each side
// may build, and the target kind of each side's artifact uses.
//
//   RESTRICTS
//     PARAMS 0 40 <m>                   (kinds written, the highest side number)
//     <m + 1 booleans> ... 41 lines     (line k: kind k permitted to sides 0..m)
//     ARTIFACT <side> <use> 2 <v> <w>   (one line per side and use 1..15 with a
//                                        value; v is the use's target kind, w the
//                                        laboratory object offering it, 0 any)
//   END_OF_RESTRICTS
//
// The reader takes the kinds and sides from PARAMS, so a file written with
// fewer sides fills the first columns; ranges beyond the tables, an ARTIFACT
// count other than 2 ("Load artifact_use error!") and values outside their
// fields are refused.
#pragma once

namespace session {

class savestream;

void WriteRestrictsSection(savestream& s);
// Reads the section after its RESTRICTS keyword, up to END_OF_RESTRICTS.
void ReadRestrictsSection(savestream& s);

}  // namespace session
