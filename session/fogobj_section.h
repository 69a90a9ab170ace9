// The FOGOBJ section of the game-state file: the buildings and crates the
// viewing side remembers under the fog of war.
//
//   FOGOBJ
//     FOG_BUILDING
//       DEFINITION
//         POS <x> <y> <heading>  SIDE  NATION  HP
//         BUILDING  TYPE  LEVEL  BASE  [PARAMS <module 1> <module 2>]
//       END_OF_DEFINITION
//       GAME_STATE
//         ACTION  MOVE  STATE  WEAPON_LOADING  ATTACK  PLAN  ANIM_STATES  DYING
//         DRAW  [TURRET_WEAPON]  FOG_SHAPE <n> <dx dy> x n
//       END_OF_GAME_STATE
//     END_OF_FOG_BUILDING
//     FOG_CRATE
//       POS <x> <y> <heading>  SIZE <crates>  CRATE_TYPE <type>
//     END_OF_FOG_CRATE
//   END_OF_FOGOBJ
//
// The lines of a remembered building have the meaning and the widths of the
// same lines of an object record; FOG_SHAPE is its footprint as offsets from
// its hex (1 to 255 of them). Reading removes every fog object first and makes
// each building's copy outside the world, with its palettes, as the sight made
// it; a heading above 5 reads as 0. The fog store refuses an object off the
// map, on a hex another fog object marks, a crate of a type outside 1..4, or
// anything beyond its 1000 places.
#pragma once

namespace session {

class savestream;

void WriteFogObjectsSection(savestream& s);
// Reads the section after its FOGOBJ keyword, up to END_OF_FOGOBJ.
void ReadFogObjectsSection(savestream& s);

}  // namespace session
