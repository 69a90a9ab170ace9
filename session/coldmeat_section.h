// The COLDMEAT section of the game-state file: the dead people and wrecks on
// the map, newest first.
//
//   COLDMEAT
//     MEAT_DEF
//       SIDE s  NATION n  SEX x  CLASS c  CHASSIS h
//       COLORS <c1> <c2>  COLOR_CODE <code, 8 characters kept>
//       POS <x> <y> <heading 0..5> <step direction 0..6>
//       STATE <picture set> <variant 1..4>
//       WORKING 1 <age>                 (our own line: ticks since death)
//     END_OF_MEAT_DEF
//   END_OF_COLDMEAT
//
// A dead unit read keeps its place in the list, so the list and every
// corpse's age come back as they were and the corpses decay on the same ticks.
// Nothing is drawn from a random stream. A value outside its field, more dead
// units than the list may hold, or a list not empty at the start is refused.
#pragma once

namespace session {

class savestream;

void WriteColdmeatSection(savestream& s);
// Reads the section after its COLDMEAT keyword, up to END_OF_COLDMEAT.
void ReadColdmeatSection(savestream& s);

}  // namespace session
