// The MAIN_DEFINITIONS section of the game-state file: the map's size and the
// settings of the whole map.
//
//   MAIN_DEFINITIONS
//     SIZE <width> <height>              allocates the map (must come first)
//     TICK <tick>
//     PLAYER_NUMBER <side>
//     FOG_TYPE <mode>                    0 fog of war, other values open
//     FOGSIDES <slot of side 1> .. <slot of side 8>
//     ANIMGROUND <n>                     only when a slot is used, then n lines
//       <slot> <picture> <x> <y>
//     END_OF_ANIMGROUND
//     MOUSE_TEXTS                        only when on
//     MAP_GBI <name>                     only when the map has terrain sections
//     MUCHY_RECT <x> <y> <dx> <dy>       0 0 0 0 when the flies are off
//     EAGLES <eagles> <small birds %>
//     WAVES <count>                      read capped at 50
//     WATER_COLORS <water> <value 1> <colour 1> <value 2> <colour 2>
//   END_OF_MAIN_DEFINITIONS
//
// Older files may add IS_LAKE, GRASS_COLOR, GROUND_BMP, WATER_BINIMAGE and
// WATERFALL, which are read and dropped, and SMALL_VERSION, which marks a map of
// the old smaller scale whose pixel positions are scaled up on reading. A
// number outside its field (a side, a slot, a size the map tables cannot hold)
// is refused naming the keyword.
#pragma once

#include <cstdint>

namespace session {

class savestream;

// The map settings the game-state file keeps that no other module holds.
struct TMapSettingsState {
  bool mouse_texts = false;        // object names are shown under the mouse
  // The water's colour (a 24-bit colour integer, red in the low byte).
  int32_t water_colour = 96 | 232 << 8 | 232 << 16;
  int32_t second_wave_value = 3;   // the second wave look's value and colour
  int32_t second_wave_colour = 208 | 224 << 8 | 255 << 16;
};
extern TMapSettingsState MapSettings;

// The defaults a map starts with before its section is read.
void ResetMapSettings();

// Writes the section, from MAIN_DEFINITIONS to its end keyword.
void WriteMainDefinitionsSection(savestream& s);
// Reads the section after its keyword, up to END_OF_MAIN_DEFINITIONS; SIZE frees
// the current map and makes the new one.
void ReadMainDefinitionsSection(savestream& s);
// The two values of a SIZE line, refused (naming the size) as reading the
// section refuses them when the map tables cannot hold such a map.
struct TMapSize {
  int32_t width = 0;
  int32_t height = 0;
};
TMapSize ReadMapSizeValues(savestream& s);

}  // namespace session
