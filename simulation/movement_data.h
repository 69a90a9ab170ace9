// Movement data of the hexes: which units may enter a hex, what its grass and
// ground cost a person, and a cost code per direction for vehicles.
//
// Every hex of the map carries values computed here from the terrain, the grass of
// its nodes and the environment objects around it:
//   terrain_kind   4 on the outermost ring of the map, 2 on the next ring, 1 inside;
//   passability    bit values 1 and 2 close the hex to vehicles, 4 and 8 to people:
//                  the outer ring and a hex with an environment object get 10, the
//                  second ring and the neighbours of an environment object 2;
//   grass_summary  amount class (bits 0-3) and upright class (bits 4-5) of the
//                  grass of its seven nodes, centre weighted three times; 64 where
//                  the ground's movement factor (NARTAB) is 0 or less;
//   move_cost      per direction 0..5 and 6 (the hex itself) a code of
//                  64 x slope class + four times the average NARTAB of the seven
//                  hexes (kept below 64, so a large factor can never spill into the
//                  class and look cheap); 1216 where vehicles cannot go.
// The cost queries turn these values into step costs through the two tables of
// movement_cost_tables.h. People are costed on the hex given, vehicles on the hex
// one step away in the given direction. A result of 0 is impassable; every query
// treats a hex outside the map as impassable and reads no cell outside the map.
//
// The whole map is rebuilt after a map is loaded or edited (RebuildMovementData);
// afterwards grass, placement and explosions refresh only a square or the rings
// around what changed. Costs are recomputed after the summaries of their area, so
// every cost sees its neighbours' new summaries.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// --- Recomputing the hex fields (hexes outside the map are skipped) ----------------
// terrain_kind of every hex of the map: 4 on the outermost ring of rows and
// columns, 2 on the next ring, 1 inside.
void ResetHexBorderKinds();
void UpdateHexPassability(int32_t col, int32_t row);  // The hex's passability from its ground, slope and elements.
void UpdateAllHexPassability();                       // Every hex's passability.
void UpdatePassabilityInSquare(int32_t col, int32_t row, int32_t r);  // The hexes within r of (col, row).
void UpdateHexGrassSummary(int32_t col, int32_t row);                 // The hex's grass summary.
// The hex's move cost in direction dir (6: the hex itself).
void UpdateHexMoveCost(int32_t col, int32_t row, int32_t dir);
// The summary and the seven costs of one hex.
void UpdateHexMoveData(int32_t col, int32_t row);
// Every hex's summary, then every hex's seven costs.
void UpdateAllHexMoveCosts();
// Summaries, then costs, of the square col - r .. col + r by row - r .. row + r.
void UpdateMoveDataInSquare(int32_t col, int32_t row, int32_t r);
// Summaries of the hexes within n steps, then the costs of those within n + 1.
void RefreshMoveDataAround(int32_t col, int32_t row, int32_t n);
// Border kinds, passability, summaries and costs of the whole map; then the node
// grass is taken as drawn. Nothing without a map.
void RebuildMovementData();

// --- Cost queries (0 = impassable) --------------------------------------------------
// A person crossing (col, row) in direction 0..5. The product of the table entry
// and NARTAB saturates at 65535 instead of wrapping.
uint16_t HumanHexCost(int32_t col, int32_t row, int32_t dir);
// A vehicle of a movement type entering the hex one step from (col, row) in
// direction dir (6: the hex itself).
uint16_t VehicleHexCost(int32_t col, int32_t row, int32_t dir, int32_t movement_type);
// Vehicles that may drive through destroyable environment objects: a tree-cutting
// vehicle (neighbour cost 35 straight ahead, 50 otherwise) and a behemoth (75).
uint16_t TreeCrossingHexCost(PQMUnit object, int32_t col, int32_t row, int32_t movement_type,
                             int32_t heading, int32_t dir);
// The cost for a behemoth, through destroyable elements.
uint16_t BehemothHexCost(PQMUnit object, int32_t col, int32_t row, int32_t movement_type, int32_t dir);
// The cost for the object by its footprint class: people and animals (1, 2) on the
// hex itself (dir 6: along its slope direction), vehicles (3..5) as above,
// buildings 0.
uint16_t HexMoveCost(PQMUnit object, int32_t col, int32_t row, int32_t dir);
// Ticks a step of the cost takes at the speed: ceil(7 cost / speed); 1 for speed 0
// or cost 0; at most 65535.
uint16_t StepDuration(int32_t speed, int32_t cost);

// --- Enter tests: -1 the hex is taken, 0 impassable, else the cost -----------------
int32_t HumanEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t dir);
// A person may stand on the hex: on the map, no environment object, passable (not
// asked while a map or saved game is loaded) and no occupant.
bool HumanCanStand(int32_t col, int32_t row);
// The cost of the step from (col, row) in direction dir; (tcol, trow), the hex the
// vehicle moves to, is taken when it has an occupant or blocked directions.
int32_t VehicleEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow, int32_t dir);
// The same for a behemoth's footprint.
int32_t BehemothEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow, int32_t dir);
// The seven-hex test of a footprint that covers a hex and its six neighbours: 0
// when any of the seven steps is impassable, else -1 when any is taken, else the
// largest cost.
int32_t BehemothFootprintEnterCost(PQMUnit object, int32_t col, int32_t row, int32_t tcol, int32_t trow,
                                   int32_t dir);

// The movement factor of a ground kind; 0 for a kind outside 1..20.
int32_t ground_nartab(int32_t ground_kind);

}  // namespace simulation
