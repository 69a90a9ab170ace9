// Palette blocks and the registry of palettes.
//
// A palette block holds 512 16-bit colours: entries 0..255 the palette, 256..511 its
// greyed fog twin. Code that loads or builds a palette registers it with a kind,
// an index and a name; the registry keeps the colours as registered so that colour
// profiles can be applied and re-applied from them, and gives every palette its
// fog twin. Palettes are given back through unregister_palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace graphics {

inline constexpr int kPaletteEntries = 512;

// A new zero-filled palette block; release it with unregister_palette(p, true).
uint16_t* new_palette16();

struct RegisteredPalette {
  int32_t kind = 0;
  int32_t index = 0;
  int32_t sub_index = 0;
  uint16_t* palette = nullptr;
  uint16_t saved[kPaletteEntries] = {};
  double working[256][3] = {};  // red, green, blue
  std::string name;             // at most 40 characters
};

// Registers (or re-registers) the palette and applies the profiles to it.
void register_palette(uint16_t* palette, int32_t kind, int32_t index, std::string_view name,
                      int32_t sub_index);
// Drops every entry of the palette; with free set, frees it and sets the variable nil.
void unregister_palette(uint16_t*& palette, bool free);
// Copies the registered colours back into the palette.
void restore_registered_palette(uint16_t* palette);
// Entry n: its colours 0..255 and working colours reset from the registered copy,
// then the profiles applied again. Nothing for a number past the end.
void reapply_colour_profiles(size_t n);
void reapply_all_colour_profiles();
// Entries 256..511 := the greyed twin of entries 0..255. Nothing for nil.
void make_fog_palette(uint16_t* palette);
// Entries 256..511 := pure green of each entry's mean, entries 0..255 pure red.
void make_red_green_palette(uint16_t* palette);

size_t registered_palette_count();
const RegisteredPalette* registered_palette(size_t n);
// Empties the registry without freeing palettes (the owners free theirs).
void reset_palette_registry();

}  // namespace graphics
