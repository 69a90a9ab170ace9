// The map record: the hex grid and the finer node grid laid over it.
//
// A map is a screen-aligned rectangle of pointed-top hexes, 28 pixels wide and 24
// high, rows 18 pixels apart; row r of a map of width w holds the columns
// (r + 1) div 2 .. (r + 1) div 2 + w - 1. Every hex has seven nodes (six corners
// and its centre); neighbouring hexes share corners. Hexes carry the game state of
// the ground (heights, ground kind, slope, objects, sight, marks); nodes carry what
// drawing needs (height in pixels, shade, grass, the last drawn state).
//
// Storage: one process-wide record (CurrentMap, nil without a map) with fixed-size
// rows, 521 hexes a hex row and 1444 nodes a node row, reached through two row
// tables (HexRows, NodeRows) so that hot loops find a cell in two indexings. Only
// the rows the map uses are allocated; the tables hold nil elsewhere. Capacities:
// 400 hex rows, hex columns 0..520, node rows 0..922, node columns 0..1443.
//
// Cell field names follow the world simulation's names where it has them
// (terrain_kind, ground_kind, height_level, occupant, passability, ...).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "map/model/areas.h"
#include "map/model/editor_map_settings.h"
#include "map/model/seeing_sources.h"
#include "map/model/sight_reach_memo.h"
#include "map/model/wind.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace map {

using foundation::TRect;

constexpr int32_t kMaxHexRows = 400;
constexpr int32_t kHexRowCells = 521;     // hex columns 0..520
constexpr int32_t kMaxNodeRows = 923;     // node rows 0..922
constexpr int32_t kNodeRowCells = 1444;   // node columns 0..1443

// Node kinds written at creation.
constexpr uint8_t kNodeCornerA = 1;       // upper-right, lower-left and top corners
constexpr uint8_t kNodeCornerB = 2;       // upper-left, bottom and upper-right corners
constexpr uint8_t kNodeCentre = 4;
constexpr uint8_t kNodeBorderA = 8;       // kind 1 on the outside of the map
constexpr uint8_t kNodeBorderB = 16;      // kind 2 on the outside of the map
constexpr uint8_t kNodeNone = 255;        // not part of any hex

// The vision slots: one per side that keeps its own sight counters.
constexpr int32_t kVisionSlots = 9;

// A cell is two cache lines, aligned to them: what the sight walk reads comes
// first, so that a walk's shadow test touches one line of the cell. What the
// walks and the fog display write lives apart from the cells: the sight
// counters in the map's dense sight planes (TSightPlanes below), the explored
// bits, the last-seen kinds, the fog codes and the fog-object marks in its mark
// planes (THexMarks below), read and written through the cell's accessors.
struct alignas(64) THexCell {
  uint8_t terrain_kind = 1;     // border class: 4 outermost ring, 2 next ring, 1 inside
  uint8_t ground_kind = 1;      // 1-based ground kind
  uint8_t height_level = 0;     // terrain height in levels (2 node pixels a level)
  uint8_t slope = 0;            // bits 0-2 uphill direction 0..5 or 6, bits 3-7 steepness
  uint8_t height_level2 = 0;    // the terrain byte: a second height (line of fire, scripts)
  uint8_t see_area = 0;         // see-area number, 0 none (view/sight.h)
  simulation::PQMUnit occupant = nullptr;
  simulation::tenvelement* environment_object = nullptr;  // the environment element on the hex, if any
  // The hex's place in the map's dense planes: row * kHexRowCells + column (set
  // by CreateMap for every cell of the map's rows).
  uint32_t plane_index = 0;
  uint8_t blocked_directions = 0;  // set and cleared by placing objects
  uint8_t spot_count = 0;
  uint8_t occupancy_bits = 0;   // footprint flags (environment objects set bits 2 and 3)
  uint8_t passability = 0;      // environment flags: blocking bits
  uint8_t grass_summary = 0;
  std::array<uint16_t, 7> move_cost{};  // cost code per direction 0..5 and the hex itself (6)
  uint8_t selection = 0;        // bit 0: selected in the editor
  uint8_t overlay_red = 0;      // the editor's overlay colour and its mark
  uint8_t overlay_green = 0;
  uint8_t overlay_blue = 0;
  uint16_t overlay_mark = 0;
  uint8_t area_show = 0;        // area mark written by the map areas
  int32_t debug_value = 0;      // read by the editor's debug overlay
  int16_t sector_column = -1;   // home screen sector
  int16_t sector_row = -1;
  uint8_t sector_neighbours = 0;
  uint16_t spec = 0;            // number of the specs-table entry on the hex, 0 none
  uint8_t beam_count = 0;
  int16_t time_value = 0;
  uint8_t timeshift_mark = 0;
  uint16_t minimap_colour16 = 0;
  uint32_t minimap_colour32 = 0;
  uint8_t blocked = 0;          // the editor's unreachable mark
  uint8_t overlay_code = 0;     // the editor's info overlay code (1, 2, 4, ..., 32)

  // The hex's marks in the current map's mark planes (THexMarks below; the cell
  // must be one of the current map's):
  // explored bit per vision slot (see ExploredBit in sight.h), 0 on a new map;
  uint8_t& explored();
  uint8_t explored() const;
  // 1: a remembered building or crate stands here in the fog, 0 on a new map;
  uint8_t& fog_object_mark();
  uint8_t fog_object_mark() const;
  // the last-seen occupant kind of a slot 0..8 as the cell holds it, 255 on a
  // new map (read it through LastSeenKind, sight.h: a walk may owe it);
  uint8_t& seen_kind(size_t slot);
  uint8_t seen_kind(size_t slot) const;
  // the fog code: bit 7 redraw; 1 seen, 2 explored, 4 never seen; 130 on a new map.
  uint8_t& fog_code();
  uint8_t fog_code() const;
};
static_assert(offsetof(THexCell, plane_index) + sizeof(THexCell::plane_index) <= 64,
              "what a sight walk reads lies in the cell's first line");

// The sight state kept densely beside the cells, one plane per vision slot with
// a 32-bit word per hex of the hex rows (row * kHexRowCells + column), so that a
// sight walk over many hexes reads a few lines of a plane instead of a line per
// cell. A word holds two things, so that a walk reads one plane, not two:
//  bits 3..31, the counter: the slot's sight counter of the hex, 256 a near
//    viewer, 1 a far one; wide enough that many near viewers on one hex never
//    wrap into the lasting -16384 offset (map/model/sight.h). The word and the
//    counter have the same sign, and a word of 256 * 8 or more holds a counter
//    of 256 or more.
//  bits 0..2, the settled state: what a counter step needs of the cell
//    (map/model/sight.cpp). 0: the cell. Otherwise the hex is explored for the
//    slot, and
//      1: holds the last-seen kind a step would write, with no occupant;
//      2: the same with its occupant, so that steps above every concealment
//         need nothing else;
//      3: had its occupant changed since its kind was marked: a step that
//         leaves it seen marks the new kind;
//      4: the occupant's kind is its last-seen kind, but a step above every
//         concealment did not write it into the cell: the kind is owed, and
//         written when a step next reads the cell, before the occupant
//         changes and before the states are cleared. Read the last-seen kinds
//         with LastSeenKind (sight.h).
//    Steps above every concealment on 2, 3 and 4 need no cell, so an occupant
//    coming or going costs the walks no cell read while the hex stays well
//    seen. Only the sight code sets the states; a new occupant turns 1, 2 and
//    4 into 3, and a counter written by hand and the sight code's own resets
//    clear them.
// Read and write the words through sight.h (SightCounter, MutableSightCounter).
// The storage of the planes holds kSightPlaneTail words more after the last
// plane, never a hex's, so that the replays' row-wise vector code may read and
// write back a few words past a row's last hex (map/model/sight.cpp).
constexpr int32_t kSightPlaneTail = 16;
constexpr int32_t kSightStateBits = 3;
constexpr int32_t kSightStateMask = (1 << kSightStateBits) - 1;
struct TSightPlanes {
  std::array<int32_t*, kVisionSlots> words{};
};

// The hexes' marks kept beside the cells, a byte a hex of the hex rows in each
// plane (place row * kHexRowCells + column, as in the sight planes): a sight
// walk or the fog display going over many hexes writes a few lines of a plane
// instead of a line of every cell, and a walk over hexes it knows to be empty
// (the settled states above) reads no cell at all. The last-seen kinds are a
// plane per vision slot, since a walk writes one slot's. Read and write them
// through the cell's accessors (THexCell::explored and the others); the walks
// and the display's hot loops index the planes by place (FogCodeOfHex below).
struct THexMarks {
  uint8_t* explored = nullptr;
  uint8_t* fog_object_mark = nullptr;
  uint8_t* fog_code = nullptr;
  std::array<uint8_t*, kVisionSlots> seen_kind{};
};
constexpr int32_t kHexMarkPlanes = 3 + kVisionSlots;
constexpr uint8_t kNewFogCode = 130;
constexpr uint8_t kNeverSeenKind = 255;

// One node of the map (a hex's corner or centre): its height, slope, grass and ground picture.
struct TNodeCell {
  uint8_t height = 0;           // pixels above the flat position
  int8_t slope = 0;             // -3..3
  int8_t roughness = 0;         // surface offset -3..3 (craters)
  // The three grass bytes. grass_amount: low 4 bits amount 0..15 (0 none), high 4
  // bits the picture frame; grass_variant: top two bits the upright class 0..3;
  // grass_kind: bit 0 redraw, bits 1-7 the grass type.
  uint8_t grass_amount = 0;
  uint8_t grass_variant = 255;
  uint8_t grass_kind = 0;
  uint8_t editor_byte = 0;
  int16_t ground_picture = 0;   // 0 plain; see heights.h for corner pictures
  uint8_t shade = 0;            // weighted height difference, low 8 bits
  uint8_t kind = kNodeNone;
  int32_t fog_shape = -1;       // fog-edge shape index, -1 none
  uint8_t drawn_grass_amount = 0;   // the copies made when the node was last drawn
  uint8_t drawn_grass_variant = 255;
  uint8_t drawn_grass_kind = 0;
};

// Gives back storage of bytes from AllocateHugePages (huge_pages.h).
struct TPagesDeleter {
  size_t bytes = 0;
  void operator()(void* p) const;
};

// The current map: its rows and columns, the hex and node cells and the sight planes.
struct TMapGrid {
  std::array<int16_t, kMaxHexRows> first_column{};
  std::array<int16_t, kMaxHexRows> last_column{};
  uint16_t first_row = 0;
  uint16_t last_row = 0;
  std::array<int16_t, kMaxNodeRows> first_node_column{};  // per node row
  std::array<int16_t, kMaxNodeRows> last_node_column{};
  uint16_t first_node_row = kMaxNodeRows;
  uint16_t last_node_row = 0;
  std::array<int16_t, kNodeRowCells> first_node_row_of{};  // per node column
  std::array<int16_t, kNodeRowCells> last_node_row_of{};
  uint16_t first_node_col = kNodeRowCells;
  uint16_t last_node_col = 0;
  std::array<TNodeCell*, kMaxNodeRows> node_rows{};
  std::array<THexCell*, kMaxHexRows> hex_rows{};
  // The dense sight planes' storage (TSightPlanes): the words of every slot,
  // each plane height * kHexRowCells long, then the tail; on huge pages
  // (huge_pages.h).
  std::unique_ptr<int32_t, TPagesDeleter> sight_words;
  // The mark planes' storage (THexMarks): kHexMarkPlanes planes of height *
  // kHexRowCells bytes, in THexMarks' order.
  std::unique_ptr<uint8_t, TPagesDeleter> hex_marks;
  TRect pixel_bounds;  // where the editor's view may scroll
  TRect inner_bounds;  // kMapMarginX narrower on each side: the game's view
  int32_t width = 0;   // hexes per row
  int32_t height = 0;  // rows

  // The allocated rows.
  std::array<std::unique_ptr<THexCell[]>, kMaxHexRows> hex_blocks;
  std::array<std::unique_ptr<TNodeCell[]>, kMaxNodeRows> node_blocks;
};

// The kinds of a map size's nodes, which depend on the size alone: CreateMap
// keeps those of the last size it worked them out for, so that a map made again
// in that size (every load of a saved game) takes them over instead of walking
// every hex's seven nodes twice. No world state.
struct TNodeKindsMemo {
  int32_t width = 0, height = 0;  // the size they belong to; 0 x 0 none
  std::vector<uint8_t> kinds;     // node row by node row, each over its node range
};

// A see area (sight.h): its detection level and, per vision slot, whether it was
// found.
constexpr int32_t kMaxSeeAreas = 255;
struct TSeeArea {
  int8_t level = 0;  // detection level 1 or 2; 0 an unused number
  std::array<uint8_t, kVisionSlots> found{};
};

// The map model's owner record: the current map with its row tables, the areas,
// the wind, the see areas, the seeing sources and the editor's map settings.
struct TMapModel {
  // The area table: Areas[n - 1] is area n.
  std::array<std::unique_ptr<tarea>, kMaxAreas> Areas;
  int32_t AreaCount = 0;
  // Digit '0'..'9' -> area number, 0 none.
  std::array<int32_t, 10> AreaHotKeys{};
  // Two words of the editor's area state, reset with the table.
  int32_t AreaEditorState1 = 0;
  int32_t AreaEditorState2 = 0;
  TEditorMapSettings EditorMapSettings;
  TWindState WindState;
  // The current map, nil without one, and its two row tables.
  TMapGrid* CurrentMap = nullptr;
  THexCell** HexRows = nullptr;
  TNodeCell** NodeRows = nullptr;
  // The current map's sight planes and mark planes (nil pointers without a map).
  TSightPlanes SightPlanes;
  THexMarks HexMarks;
  // Positions of this map are stored at the small scale (the session sets it).
  bool MapSmallVersion = false;
  // FogSides[side] = the vision slot the side writes; every side its own slot at
  // the start.
  std::array<uint8_t, kVisionSlots> FogSides{0, 1, 2, 3, 4, 5, 6, 7, 8};
  // The changed-hex list: hexes whose heights or terrain changed since it was
  // last cleared.
  std::vector<simulation::TPoint> HexPointList;
  // A freed map kept for its storage, and the open scopes that keep one
  // (map_storage_reuse.h).
  std::unique_ptr<TMapGrid> SpareMap;
  int32_t StorageReuseScopes = 0;
  // The sight walks' reach memo (sight_reach_memo.h): no world state.
  TSightReachMemo SightReach;
  // The node kinds of the last map size made.
  TNodeKindsMemo NodeKinds;
  // The see areas 1..255 (slot 0 unused) and the seeing sources, newest first.
  std::array<TSeeArea, kMaxSeeAreas + 1> SeeAreas{};
  std::list<TSeeingSource> SeeingSources;
};
extern TMapModel MapModel;

// A new map of width x height hexes, published in the globals. A size the tables
// cannot hold (height 1..400, width >= 1, last column (height div 2) + width - 1
// <= 520) raises ERangeError naming the size before anything is allocated. It does
// not free an earlier record. The nodes' surface offsets are drawn from stream 3.
// A spare map of the same size lends its storage (map_storage_reuse.h); the node
// kinds of the size made last are taken over (TNodeKindsMemo).
TMapGrid* CreateMap(uint16_t width, uint16_t height);
// The node rows and the node count of the map CreateMap makes of that size,
// worked out without making it (a saved nodes file is checked against them
// before a load touches the map). The same ERangeError as CreateMap for a size
// the tables cannot hold.
struct TNodeGridShape {
  int32_t first_row = 0;
  int32_t last_row = 0;
  int64_t count = 0;
};
TNodeGridShape NodeGridShape(uint16_t width, uint16_t height);
// Frees the record and its rows; nil is ignored. The globals are left as they are.
void FreeMap(TMapGrid* grid);
// FreeMap(CurrentMap) and the globals cleared (session end, tests); inside a
// TMapStorageReuse scope the map is kept as the spare instead.
void FreeCurrentMap();

// Direct cell access; the cell must exist (rows of the map, columns 0..520 /
// 0..1443). Callers test hex_in_map / node_in_map first.
inline THexCell& Hex(int32_t column, int32_t row) { return MapModel.HexRows[row][column]; }
inline TNodeCell& Node(int32_t column, int32_t row) { return MapModel.NodeRows[row][column]; }

// The marks of a cell of the current map, through its place.
inline uint8_t& THexCell::explored() { return MapModel.HexMarks.explored[plane_index]; }
inline uint8_t THexCell::explored() const { return MapModel.HexMarks.explored[plane_index]; }
inline uint8_t& THexCell::fog_object_mark() { return MapModel.HexMarks.fog_object_mark[plane_index]; }
inline uint8_t THexCell::fog_object_mark() const { return MapModel.HexMarks.fog_object_mark[plane_index]; }
inline uint8_t& THexCell::seen_kind(size_t slot) { return MapModel.HexMarks.seen_kind[slot][plane_index]; }
inline uint8_t THexCell::seen_kind(size_t slot) const { return MapModel.HexMarks.seen_kind[slot][plane_index]; }
inline uint8_t& THexCell::fog_code() { return MapModel.HexMarks.fog_code[plane_index]; }
inline uint8_t THexCell::fog_code() const { return MapModel.HexMarks.fog_code[plane_index]; }

// A hex's place in the dense planes.
inline size_t HexPlace(int32_t column, int32_t row) {
  return static_cast<size_t>(row) * kHexRowCells + static_cast<size_t>(column);
}
// Hex(column, row).fog_code() and .fog_object_mark() without reading the cell,
// for the fog display's loops over many hexes.
inline uint8_t& FogCodeOfHex(int32_t column, int32_t row) { return MapModel.HexMarks.fog_code[HexPlace(column, row)]; }
inline uint8_t& FogObjectMarkOfHex(int32_t column, int32_t row) {
  return MapModel.HexMarks.fog_object_mark[HexPlace(column, row)];
}

// The marks of hex (column, row) of grid `from` written over those of hex
// (to_column, to_row) of grid `to` (either may be the current map): a cell
// copied from one grid to another takes its marks along this way.
void CopyHexMarks(const TMapGrid& from, int32_t column, int32_t row, const TMapGrid& to, int32_t to_column,
                  int32_t to_row);

// The number of nodes of the node ranges (grass snapshots record it).
int64_t MapNodeCount();

// Takes every node's grass bytes as drawn: the last-drawn copies := the bytes.
void SaveNodeDrawState();

}  // namespace map
