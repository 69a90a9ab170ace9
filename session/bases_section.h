// The BASES section of the game-state file: the bases and their resource pools.
//
//   BASES
//     PARAMS <pool per base> <base per depot>
//
//     POOL <p>                     pools 1..count, each with the amounts not 0:
//       CANS <n>  OIL <n>  SIBERIUM <n>
//
//     BASE <b>                     bases 1..count
//       POOL_NUM <p>  SIDE <s>  [UNIT <main depot>]
//   END_OF_BASES
//
// Reading empties both tables first and starts with both switches on. A base
// read before any POOL line gets a pool of its own with its number (files
// without POOL lines); an amount line fills the pool made last. The depot is a
// reference filled after the last section. Base and pool numbers outside 1..50,
// a base line naming a pool not made, SIDE before any BASE and the end of the
// data are errors.
#pragma once

namespace session {

class savestream;

void WriteBasesSection(savestream& s);
// Reads the section after its BASES keyword, up to END_OF_BASES.
void ReadBasesSection(savestream& s);

}  // namespace session
