// The least of the map grid that the map bounds and the reach tests read, kept
// by the world simulation until the map model (map/model) takes its place: the
// hex and node bounds of the current map and, per hex, its terrain kind and the
// object whose footprint covers it.
//
// A map of width w and height h holds rows 0..h-1; row r holds the columns
// (r + 1) div 2 .. (r + 1) div 2 + w - 1. A node belongs to the map when it is a
// centre or corner node of one of its hexes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "simulation/object_table.h"

namespace simulation {

constexpr int32_t kLeastHexRows = 400;
constexpr int32_t kLeastHexColumns = 521;  // columns 0..520
constexpr int32_t kLeastNodeRows = 923;

struct TLeastHexCell {
  uint8_t terrain_kind = 1;  // 1 inside; 2, 4 the border rings; 3, 5 occur too
  PQMUnit occupant = nullptr;
};

struct TLeastMapGrid {
  uint16_t first_row = 0, last_row = 0;
  std::array<int16_t, kLeastHexRows> first_column{}, last_column{};
  uint16_t first_node_row = 0, last_node_row = 0;
  std::array<int16_t, kLeastNodeRows> first_node_column{}, last_node_column{};
  std::vector<TLeastHexCell> cells;  // [row * 521 + column]
};

// The current map, nil without one.
extern std::unique_ptr<TLeastMapGrid> LeastMap;

// A new current map of width x height hexes (1..400 rows, columns within 0..520);
// ERangeError for a size the grid cannot hold.
void CreateLeastMap(int32_t width, int32_t height);
void FreeLeastMap();
// The cell of a hex of the grid's storage, nil outside it (whether or not the hex
// lies inside the map's bounds).
TLeastHexCell* least_hex_cell(int32_t x, int32_t y);

}  // namespace simulation
