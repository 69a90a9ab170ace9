// The AREAS section of the game-state file: the named hex areas.
//
//   AREAS
//     ACTIVE <n>                  the area the editor has selected
//     LAST <n>                    the highest number used for a default name
//     AREA <n>                    begins area n (1..200)
//       NAME <name>
//       COLOR <colour>            24-bit, hexadecimal
//       COLOR_MINIMAP <0..255>    only when not 0
//       VISIBLE                   only when shown
//       SHORTCUT <'0'..'9'>       only when it has one
//       LINES <x0> <y0> <width> <height>
//         <height tokens of width characters, '+' in the area, '-' not>
//   END_OF_AREAS
//
// An area without a mask is written with a box of 0 x 0; a box with a zero side
// is always written as 0 x 0 so that no row tokens follow. Numbers that leave
// gaps read as empty areas filling the gaps, so the table stays dense. Older
// files may give the mask as DATA <x0> <y0> <width> <height> <one string>.
#pragma once

namespace session {

class savestream;

void WriteAreasSection(savestream& s);
// Reads after the AREAS keyword, up to END_OF_AREAS, replacing every area.
void ReadAreasSection(savestream& s);

}  // namespace session
