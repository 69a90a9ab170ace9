// Map areas and hex masks.
//
// A map area is a named set of hexes that scripts test units against, that the
// computer players guard or retreat to and that the editor draws. Each area keeps
// its hexes as a rectangular hex mask: one byte per hex of a box of columns
// x0 .. x0 + width - 1 and rows y0 .. y0 + height - 1, row by row, bit 0 set for
// the hexes of the area. The same mask record carries the editor's selection and
// its undo snapshots of heights, ground kinds and grass.
//
// The area table holds up to 200 areas numbered 1..count (dense: deleting one
// renumbers the later ones) and a hot-key table from the digits '0'..'9' to area
// numbers. Area numbers given from outside are checked against the count; masks
// made from data are checked against their size and the map before use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/rect.h"

namespace map {

using foundation::TRect;

constexpr int32_t kMaxAreas = 200;

// A box of per-hex bytes: an area's hexes, a selection or an undo snapshot.
struct TAreaMask {
  int32_t x0 = 0;      // hex column of the first mask column
  int32_t y0 = 0;      // hex row of the first mask row
  int32_t width = 0;   // columns (grass snapshots: the node count)
  int32_t height = 0;  // rows (grass snapshots: 1)
  std::vector<uint8_t> data;  // width x height bytes (grass snapshots: 3 a node)
};
using PAreaMask = std::unique_ptr<TAreaMask>;

// One area of the map: its name, colours, hot key and mask.
struct tarea {
  std::string name;          // the editor names a new area "Area" + its number
  int32_t colour = 0;        // the colour the editor draws it in
  uint8_t show_value = 0;    // area mark written into the hexes, 0..10
  uint8_t editor_flag = 0;
  char hot_key = ' ';        // ' ' none, else '0'..'9'
  PAreaMask mask;
  TRect pixel_bounds{0, 0, -1, -1};  // the hexes' bounding rectangle in map pixels
};


// A mask checked as it comes from data: width and height not negative, the data
// exactly width x height bytes, and the box inside the map's rows and columns (the
// grid's capacity without a map). A mask that fails raises ELoadError naming what
// and the source.
PAreaMask CheckedAreaMask(int32_t x0, int32_t y0, int32_t width, int32_t height, std::span<const uint8_t> data,
                          std::string_view source);
// Appends an area with the mask as area count + 1 and returns its number; a full
// table raises ERangeError.
int32_t AddArea(std::unique_ptr<tarea> area);
// Area n (1..count); any other number raises ERangeError.
tarea& AreaAt(int32_t n);

// Writes the area's show value into the area mark of every hex of its mask that is
// on the map; a show value of 0 only when forced.
void ShowOneAreaOnMap(int32_t n, bool force);
void ShowAllAreasOnMap();  // ShowOneAreaOnMap for every area.
// The pixel bounds of area n from the hexes of its mask that are on the map.
void UpdateAreaRect(int32_t n);
// Deletes area n (0 does nothing), renumbering the later areas and their hot keys.
void DeleteArea(int32_t n);
void DeleteAllAreas();  // Deletes every area.
// Count 0, hot keys and the editor words cleared; the records are not freed.
void ResetAreas();
void FreeAreaMask(PAreaMask& mask);  // Frees the mask (nil afterwards).

// --- Selection (editor) ------------------------------------------------------------
// A mask over the bounding box of the selected hexes holding their selection bytes.
PAreaMask AreaMaskFromSelection();
void SelectionFromAreaMask(const TAreaMask& mask);  // The mask's bytes become the selection of its hexes.
void ApplyAreaMaskToSelection(const TAreaMask& mask, int32_t op);  // SelectHex with op for every hex the mask marks.
// op 1 or 2 select, 3 deselect, 4 toggle, others nothing; rows above 399 or
// columns above 520 raise ERangeError.
void SelectHex(int32_t column, int32_t row, int32_t op);
void ClearHexSelection();  // Deselects every hex.

// --- Undo snapshots (editor) ---------------------------------------------------------
PAreaMask SnapshotHexHeights();                 // The whole map's hex heights.
PAreaMask SnapshotHexTerrain();                 // The whole map's terrain.
PAreaMask SnapshotNodeGrass();                  // The whole node grid's grass.
void RestoreHexHeights(const TAreaMask& mask);  // Puts a heights snapshot back.
void RestoreHexTerrain(const TAreaMask& mask);  // Puts a terrain snapshot back.
// Refuses (EQuelError) a snapshot of another node grid.
void RestoreNodeGrass(const TAreaMask& mask);

// Mask bytes plus 52 bytes of records per area, for the editor's memory window.
int64_t AreasMemorySize();

}  // namespace map
