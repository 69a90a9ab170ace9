// The interface colours and fonts of Interface\UIColors.txt.
//
// Two stores: the numbered table of 256 colour rows (read and written back; only
// the developer colour dialog edits it) and the named list, whose entries are the
// text styles of the interface ("Button text", "Listbox back", ...). The named
// list is graphics::DisplayState.UIColorTable, through which GetUIColor takes a style's colour
// and font; GetNamedColor takes the colour alone. Each entry holds four colours
// and four font names: index 0 for interface type 0, 1..3 the nation columns.
//
// The file: 256 lines of four numbers (columns 1, 2, 3, then 0), then named
// entries until the end of the file:
//   <name>                        empty lines before it are skipped
//   <c1> <c2> <c3> <c0>
//   "<font 1>"  "<font 2>"  "<font 3>"  "<font 0>"   one quoted name a line
// An entry whose name is listed replaces the listed record in place.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/opengl/surfaces.h"

namespace toolkit {

// The colour and font record of a named entry (one record type for both names).
using TColorParam = graphics::tuicolor;


// Reads Interface\UIColorsJAP.txt for the Japanese text language, else
// Interface\UIColors.txt, through the data chain.
void LoadUIColors();
// The same from text in memory (name labels errors).
void LoadUIColorsFromText(std::string_view text, std::string_view name);
// Both stores as UIColors.txt text.
std::string UIColorsText();
// The file of the given stores (named entries in the given order).
struct TNamedColour {
  std::string name;
  TColorParam colour;
};
std::string WriteUIColors(const std::array<TColorParam, 256>& numbered, std::span<const TNamedColour> named);
// Writes UIColorsText to Interface\UIColors.txt where the data chain finds it.
void SaveUIColors();

// The colour of a named entry for the current interface type: Colors[0] for
// type 0, else the nation column. "Unknown color: "<name>"" for a name not listed.
int32_t GetNamedColor(std::string_view name);

// The numbered table back at zero and the named list empty (tests).
void ClearUIColors();

}  // namespace toolkit
