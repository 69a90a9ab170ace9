// The ground sections of the game-state file: the hex grid (HEXES), the older
// packed node grid (NODES, read only) and the environment elements
// (ENVIROMENT).
//
//   HEXES
//     LINE <row> <first column> <last column>
//       <one packed token per hex of the row>
//   END_OF_HEXES
//   ENVIROMENT
//     SET <n> <name>                           one per definition; dropped on reading
//     ON_HEX <column> <row> <packed token>     one per element, at its anchor hex
//   END_OF_ENVIROMENT
//
// A packed token is letters each followed by one value in the digits of the
// keyword stream, written only for values off their defaults: a hex holds
// t terrain kind, r ground kind, v height level, s slope, h water level
// (the second height), f explored bits, u the unreachable mark, S (no value)
// the editor's selection and, a letter of our own, g the grass summary where it
// differs from what the hex's nodes give (a running game refreshes summaries
// only where its rules ask, and a person's step costs are read from them); an element holds s its set, i its number in the set
// and o its first drawing counter. Rows and columns are checked against the
// current map (made by MAIN_DEFINITIONS), never against constants alone.
#pragma once

namespace session {

class savestream;

void WriteHexesSection(savestream& s);
// Stores the grass summaries the last file gave over the hexes' summaries (after
// the session's set-up rebuilt them from the nodes) and forgets them.
void ApplySavedGrassSummaries();
// Reads after the HEXES keyword, up to END_OF_HEXES.
void ReadHexesSection(savestream& s);
// Reads after the NODES keyword (older files), up to END_OF_NODES.
void ReadNodesSection(savestream& s);

void WriteEnvironmentSection(savestream& s);
// Reads after the ENVIROMENT keyword, up to END_OF_ENVIROMENT. An element that
// cannot be made as written is made as set 1, element 1 when that fits, else
// dropped.
void ReadEnvironmentSection(savestream& s);

}  // namespace session
