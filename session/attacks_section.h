// The ATTACKS section of the game-state file: the impacts still to land,
// written only when one is pending.
//
//   ATTACKS
//     ATTACK <due> <type> <attacker> <x> <y> <strength> <people> <vehicles>
//            <buildings> <attacker id> <attacker side>
//     WORKING 1 <payload>               (our own line: the attacker's payload
//                                        override of the impact above)
//   END_OF_ATTACKS
//
// The impacts keep their order in the list, so they are evaluated as in the
// game that was saved; the attacker is an object reference resolved after the
// last section. A type outside 1..29, a strength or side outside its field, or
// more impacts than the list may hold is refused.
#pragma once

namespace session {

class savestream;

void WriteAttacksSection(savestream& s);
// Reads the section after its ATTACKS keyword, up to END_OF_ATTACKS.
void ReadAttacksSection(savestream& s);

}  // namespace session
