// Screen sectors: the map's pixel area cut into sectors of 56 x 48 pixels.
//
// Each sector lists the hexes whose fog reaches it (a hex's pixel rectangle and
// the fog-edge regions of its seven nodes, which reach a little beyond it) and
// keeps the OR of their fog codes, so the ground asks once per rectangle whether
// it lies in one fog state or needs the per-pixel fog mask of the fog-edge shapes.
// Every hex names its home sector and, in eight neighbour bits, the adjacent
// sectors its fog also reaches; when its fog code changes those sectors go on a
// dirty stack that the object layer pops as repaint rectangles each frame. The
// fog-edge shapes are built first; without them a node counts with the region of
// a flat corner.
//
// The grid starts at the map's pixel bounds (left, top); it is built after a map
// is loaded or created and freed at the end of a session. Until it exists the
// whole map counts as visible: RectFogBits and SectorFogBitsAt answer 1.
//
// Fog bits: 1 visible, 2 explored, 4 never seen, 16 a sector on the map's outer
// ring (RectFogBits only); a result of exactly 1, 2 or 4 is one state. Bit 128 of
// a sector's stored bits marks that they changed at their last recomputation.
// Fog states (per pixel of a fog mask): 0 visible, 1 explored, 2 never seen.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/rect.h"

namespace map {

using foundation::TRect;

constexpr int32_t kSectorWidth = 56;
constexpr int32_t kSectorHeight = 48;
constexpr int32_t kMaxSectorColumns = 1000;
constexpr int32_t kMaxSectorRows = 1000;
constexpr int32_t kMaxSectorHexes = 1001;
constexpr int32_t kMaxDirtySectors = 40000;

struct TSectorHex {
  int16_t column = 0;
  int16_t row = 0;
};

struct TScreenSector {
  TRect rect;                      // map pixels
  std::vector<TSectorHex> hexes;   // the hexes whose fog reaches the sector
  uint8_t dirty = 0;               // to be repainted; cleared when popped
  uint8_t edge = 0;                // holds a hex of the map's outer ring
  uint8_t fog_bits = 0;            // OR of the hexes' fog codes, bit 128 = changed
  uint8_t in_stack = 0;
};

// An exclusive range of sector indexes.
struct TSectorRange {
  int32_t first_column = 0;
  int32_t first_row = 0;
  int32_t end_column = 0;
  int32_t end_row = 0;
};

// FreeSectors, then BuildSectors.
void RebuildSectors();
// Builds the grid for the current map: every sector's hex list and fog bits, the
// hexes' home sectors and neighbour bits; the dirty stack starts empty. The grid
// must not exist and the map must (assertions).
void BuildSectors();
// Frees the grid; nothing without one.
void FreeSectors();
bool SectorsExist();  // Whether the grid is built.
int32_t SectorColumns();
int32_t SectorRows();
// The sector at (column, row); indexes outside the grid are a range error.
TScreenSector& SectorAt(int32_t column, int32_t row);

// The sector under a map pixel ((x - origin) div 56, (y - origin) div 48, rounding
// to zero); false, with both 0, when it lies outside the grid.
bool PixelToSector(int32_t x, int32_t y, int32_t& column, int32_t& row);
bool IsPixelInSectorGrid(int32_t x, int32_t y);  // Whether the map pixel lies in the grid.
// The sectors a rectangle touches. A corner outside the grid is taken to the
// grid's nearest sector, so a rectangle reaching past the map still covers the
// sectors it overlaps.
TSectorRange RectToSectors(const TRect& rect);

// The viewing side's fog state of a hex: 0 visible (code 1), 1 explored (code 2),
// 2 never seen (code 4); the redraw bit 128 is not part of the state. Another
// code is an assertion failure. The hex must be on the map (assertion).
int32_t HexFogState(int32_t column, int32_t row);
// Stores a hex's fog code without bit 128; with bit 128 the sectors the hex's
// fog reaches are marked dirty. The hex must be on the map and the grid must exist.
void SetHexFogCode(int32_t column, int32_t row, uint8_t code);
// Pushes the hex's home sector and the neighbours its bits name (once each while
// they wait on the stack).
void MarkHexSectorsDirty(int32_t column, int32_t row);

// The fog bits of the sector under the pixel, without bit 128; an invalid pixel
// is an assertion failure.
int32_t SectorFogBitsAt(int32_t x, int32_t y);
// The fog bits of every sector of the rectangle (map pixels) ORed together, each
// recomputed first, with 16 for sectors on the map's outer ring; without bit 128.
int32_t RectFogBits(const TRect& rect);
// Pops the last dirty sector: recomputes its fog bits, gives its rectangle and
// clears its dirty and in-stack marks. False when the stack is empty.
bool PopDirtySector(TRect& rect);
int32_t DirtySectorCount();
// One fog state a pixel (0 visible, 1 explored, 2 never seen) over the rectangle,
// row by row: never seen, then every node of the rectangle draws its fog-edge
// shape. The buffer grows to the rectangle's area. The rectangle must be neither
// empty nor out of the sane coordinate range (assertions).
void BuildFogMask(const TRect& rect, std::vector<uint8_t>& buffer);
// The hex whose centre is nearest to the pixel among those of its sector; false
// outside the grid or when none lies nearer than the search limit.
bool SectorHexAt(int32_t x, int32_t y, int32_t& column, int32_t& row);

// The map file keeps nothing of the sectors: both do nothing.
void SaveSectors();
void LoadSectors();

// The sector grid and the stack of sectors to repaint, part of the map view's
// owner record.
struct TSectorGrid {
  bool exists = false;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<TScreenSector> sectors;  // row by row
  std::vector<TSectorHex> dirty_stack;
};

}  // namespace map
