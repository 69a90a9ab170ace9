// The TECHS section of the game-state file: every side's state of every
// technology.
//
//   TECHS
//     PARAMS <technologies t> <highest side m>
//     <t lines, technology 1..t: for sides 0..m three flags each:
//      state as by default, may be researched, researched>
//     RESEARCH <technology> <side> <progress>     one per progress above 0
//     ARTIFACT F <side>                           one per side whose artifact is researched
//   END_OF_TECHS
//
// The reader takes t and m from the file (a file of fewer sides fills the first
// columns) and refuses a technology outside 1..200 or a side above 8. Older
// files' ARTIFACT T lines (with a value more) are read and dropped.
#pragma once

namespace session {

class savestream;

void WriteTechsSection(savestream& s);
// Reads after the TECHS keyword, up to END_OF_TECHS.
void ReadTechsSection(savestream& s);

}  // namespace session
