// The SPECS section of the game-state file: the hex marks (planted charges,
// deposits, teleport exits) and the battle flags.
//
//   SPECS
//     PARAMS <n> 8
//       <x> <y> <kind>                 n line pairs: the mark's hex and kind,
//       <9 flags>                      then whether vision slots 0..8 see it
//     WORKING <n> <n sides>            (our own line) the side that planted each
//                                      charge, 0 for the other marks
//     FLAG <slot 1..32> <x> <y> <side> <ident> <five options>   one per flag
//     FLAG 0 <the last flag identifier given>
//   END_OF_SPECS
//
// Only the kept marks are written: the status marks are rebuilt from the
// objects after writing and after reading. Hexes and flag slots are checked
// against the map and the tables; each hex records the number of its mark.
#pragma once

namespace session {

class savestream;

void WriteSpecsSection(savestream& s);
// Reads after the SPECS keyword, up to END_OF_SPECS.
void ReadSpecsSection(savestream& s);

}  // namespace session
