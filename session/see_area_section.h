// The SEE_AREA section of the game-state file: the seeing sources.
//
//   SEE_AREA
//     AREA_EXTRA <side> <x> <y> <range> <remaining ticks> <mode T/F>
//   END_OF_SEE_AREA
//
// The side is 1..8, or negative (bit 7) for every side; remaining ticks of 0 or
// less make a lasting source. Older files have AREA lines without the mode
// (read as F). The reader puts each source at the head of the list without
// applying its sight (the recomputation after loading applies it), so the writer
// walks the list from its tail: the list reads back in the order it had. Other
// words inside the section are skipped; a position outside the map, a side above
// 8 and the end of the data are errors.
#pragma once

namespace session {

class savestream;

// Writes the section when a seeing source exists; nothing otherwise.
void WriteSeeAreaSection(savestream& s);
// Reads the section after its SEE_AREA keyword, up to END_OF_SEE_AREA.
void ReadSeeAreaSection(savestream& s);

}  // namespace session
