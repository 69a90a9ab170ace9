// The loaded terrain sections: the map's ground drawn from a pre-rendered picture
// instead of tiles (the file: terrain_sections_file.h).
//
// The section grid starts 56 pixels left of and 96 above map pixel (0, 0), the
// top-left corner of the map's pixel bounds: section (i, j) covers map pixels
// x = 56i - 56 .. 56i - 1, y = 48j - 96 .. 48j - 49. Drawing copies a part of a
// section into the ground layer through the palette ("Terrain", in the display's
// pixel format), doubling the pixels of the half- and quarter-resolution kinds,
// and writes the depth of every pixel: 32, or for kind 129 the height plane byte b
// as ((b x 257) and C03F hex) + 32 (water and shore in the top two bits).
//
// A PNG override picture (the file's embedded picture, or name + ".png" beside
// it) replaces the palette colours where it covers the sections. A file that fails
// its checks loads nothing (the ground then draws its generated picture); the
// error is noted on the graphics error channel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"
#include "map/model/terrain_sections_file.h"

namespace graphics {
struct layer16;
}

namespace map {

using foundation::TRect;

// Loads the file through the data chain. False when nothing was loaded (missing,
// ignored or broken file); a broken file's text goes to TerrainSectionsError().
bool LoadTerrainSections(std::string_view name);
void FreeTerrainSections();    // Frees the loaded sections.
bool TerrainSectionsLoaded();  // Whether sections are loaded.
const std::string& TerrainSectionsError();
// name + ".png" through the data chain replaces the override picture when it is
// found, not empty and decodes.
void LoadPNGOverrideImage(std::string_view name);
const std::string& TerrainOverrideName();
graphics::layer16* TerrainOverridePicture();

// Draws every section part that meets the rectangle (layer coordinates).
void DrawTerrainSections(graphics::layer16* layer, const TRect& rect);
// One part of one section: src inside 0..56 x 0..48 with even coordinates, dst of
// the same size in layer coordinates.
void DrawTerrainSection(graphics::layer16* layer, int32_t i, int32_t j, const TRect& dst, const TRect& src);
// The height-plane byte under a map pixel for a kind-129 section, else 0.
uint8_t TerrainSectionHeightAt(int32_t x, int32_t y);
int64_t TerrainSectionBytes();  // The bytes the sections take.
// The 512-entry terrain palette, nil without sections.
const uint16_t* TerrainPalette();
int32_t TerrainSectionColumns();
int32_t TerrainSectionRows();

// The loaded sections, part of the map view's owner record.
struct TTerrainSections {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<TSectionRecord> table;  // empty: no sections
  bool loaded = false;
  uint16_t* palette = nullptr;
  graphics::layer16* override_picture = nullptr;
  std::string override_name;
  std::string error;
  int64_t bytes = 0;
};

// The palette's colours two pixels at a time: two[b0 + 256 b1] holds the colours of
// the index bytes b0, b1 as they lie in memory (little-endian machines only),
// doubled[b] the colour of b twice. Rebuilt whenever the palette's colours differ
// from those they were made of (a colour profile may change them).
struct TSectionPairTables {
  std::vector<uint32_t> two = std::vector<uint32_t>(65536);
  std::array<uint32_t, 256> doubled{};
  std::array<uint16_t, 256> made_of{};
  bool valid = false;
};

}  // namespace map
