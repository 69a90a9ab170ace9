// The command lines queued and not yet due, in the game-state file.
//
//   COMMAND_QUEUE <n>
//     <due tick> <text>                 (n entries, head first)
//
// A line queued for a later tick (a script's or a command file's) is part of
// the game as much as the world it will change: a game saved before the line is
// due and loaded again runs it at the same tick. The section is written only
// while the queue holds lines, so files of an empty queue keep their bytes.
// The session's set-up empties the queue; the lines read wait in the load's
// record until that set-up puts them back (QueueSavedCommandLines). A count
// beyond the limit, a negative due tick and a text longer than a command line
// are refused.
#pragma once

namespace session {

class savestream;

// Writes the section when the queue holds lines; nothing otherwise.
void WriteCommandQueueSection(savestream& s);
// Reads the section after its COMMAND_QUEUE keyword into the load's record.
void ReadCommandQueueSection(savestream& s);
// Appends the lines the last load read to the (emptied) queue, in their order,
// and forgets them.
void QueueSavedCommandLines();

}  // namespace session
