// The DEBRIEFING section of the game-state file: every side's statistics
// history.
//
//   DEBRIEFING
//     SIDE <side> 10                    (a side's history; 10 values a LINE)
//       LINE <9 values 0..65535> <n>    (a record: people, vehicles, buildings,
//         <n pairs kind value>          the three strengths, the three
//                                        resources, then its n events)
//       LINES                           (a record of nine zeros without events)
//       COPY <n>                        (n more records equal to the one
//                                        before, without events; n <= 32767)
//       WORKING 4 <kills 0..3>          (our own line: the side's kill counters)
//   END_OF_DEBRIEFING
//
// Older files have 14 or 17 values a LINE: their records are read and dropped.
// Any other count stops the load with "Load debriefing error."; a side outside
// 0..8, a record or event count beyond its capacity or a value outside its
// field is refused.
#pragma once

namespace session {

class savestream;

void WriteDebriefingSection(savestream& s);
// Reads the section after its DEBRIEFING keyword, up to END_OF_DEBRIEFING.
void ReadDebriefingSection(savestream& s);

}  // namespace session
