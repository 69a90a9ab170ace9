// The mission objectives in the game-state file, and the scripts' stopwatch.
//
//   MISSION_OBJECTIVES_FULL <n>
//     <text> <kind> <key> <state>       (n entries: strings, the kind an
//                                        integer, the state one character)
//   SCRIPT_TIMER <started> <tick>       (our own line: the stopwatch)
//
// Older files hold MISSION_OBJECTIVES <n> <text>...: objectives of kind 0
// without key, new. The text goes through the 8-bit form of the files.
//
// Reading rebuilds the lines the objectives dialog shows: a heading line ("T"
// and language text 625, 627 or 626) before each run of kind 1, 2 or 3, then
// the state character and the text of each objective; a new objective ('N')
// is old ('O') once its line has been made. A count beyond the list's capacity,
// a kind outside 0..3 or an empty state is refused.
#pragma once

namespace session {

class savestream;

// The objectives section and the stopwatch line, in the writer's order.
void WriteObjectivesSection(savestream& s);
// Read after MISSION_OBJECTIVES_FULL, MISSION_OBJECTIVES or SCRIPT_TIMER.
void ReadObjectivesFullSection(savestream& s);
void ReadOlderObjectivesSection(savestream& s);
void ReadScriptTimerLine(savestream& s);

}  // namespace session
