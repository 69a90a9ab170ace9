// The editor's best-first (A*) search: a person's path to the head task's target
// with the open list in a binary min-heap and one node record per hex.
//
// Only the editor's debug item runs it; the simulation never does. It costs steps
// as the person search does (AStarStepCost: no exception for invisible units, no
// macro rule, a unit in state 4 blocks) and answers in the same plan code: the
// first four moves, each the direction + 1, the first in the lowest four bits; 0
// at the target; -1 when the search did not end on the target within 6000
// expansions or reached it at a cost of 100000 or more.
//
// Each node gets h = 25 x hex distance + 37 and f = g + h. The heap keeps its root
// at index 1 above a sentinel of the lowest f, and a pushed node rises above nodes
// of equal f, so ties go to the newest. The node table records per hex the
// direction back to where the hex was reached from (255 not visited), f (-1 closed
// or not visited), g and the node's place in the heap. After a search only the
// hexes it reached are set back (through the closed list and the heap).
//
// The path is read back from the target through the back directions onto the move
// stack, a ring of 1000 moves; the stack keeps the moves pushed last, which are
// the first moves of the path, however long the path is. The storage is static,
// set up on first use, and belongs to the path module's owner record.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/search_work.h"

namespace simulation {

constexpr int32_t kAStarHeapCapacity = 40000;
constexpr int32_t kAStarMaxExpansions = 6000;
constexpr int32_t kAStarCostLimit = 100000;
constexpr int32_t kAStarMoveStackSize = 1000;
constexpr int32_t kAStarSentinelF = -2147483647;
constexpr uint8_t kAStarNotVisited = 255;

// `TAStarNode`, a search node.
struct TAStarNode {
  int32_t x = 0;
  int32_t y = 0;
  int32_t g = 0;  // cost from the start
  int32_t h = 0;  // 25 x hex distance to the target + 37
  int32_t f = 0;  // g + h
};

// One hex of the node table.
struct TAStarCell {
  uint8_t back = 0;        // direction to the hex it was reached from; 255 not visited
  int32_t f = 0;           // -1 closed or not visited
  int32_t g = 0;
  int32_t heapIndex = 0;   // place in the heap, -1 none
};

// The A* storage (zero at the start of the process; set up on first use).
struct TAStarStorage {
  bool setUp = false;
  std::array<TAStarNode, kAStarHeapCapacity + 1> heap{};  // 1..heapCount, sentinel at 0
  int32_t heapCount = 0;
  std::array<TAStarNode, kAStarHeapCapacity> closed{};
  int32_t closedCount = 0;
  std::array<TAStarCell, static_cast<size_t>(kSearchColumns) * kSearchRows> nodes{};
  std::array<uint8_t, kAStarMoveStackSize> moveStack{};
  int32_t moveTop = 0;    // where the next move goes
  int32_t moveCount = 0;  // moves that can be popped (at most the ring's size)
  int32_t expansions = 0;

  // The cell of hex (x, y) of the search area.
  TAStarCell& node(int32_t x, int32_t y) {
    return nodes[static_cast<size_t>(y) * kSearchColumns + static_cast<size_t>(x)];
  }
};

// `AStarSearch`: see the banner.
int32_t AStarSearch(TAStarStorage& s, PQMUnit object);

// --- The storage's operations ---------------------------------------------------------
// Every hex not visited, the heap and the closed list empty.
void ResetNodeTable(TAStarStorage& s);
// The hexes of the closed list and of the heap set back to not visited.
void CleanNodeTable(TAStarStorage& s);
void HeapClear(TAStarStorage& s);        // Empties the heap.
bool HeapEmpty(const TAStarStorage& s);  // Whether the heap holds no node.
// Refused when the heap holds 40000 nodes.
void HeapPush(TAStarStorage& s, const TAStarNode& node);
// The node of the lowest f; false when the heap is empty.
bool HeapPop(TAStarStorage& s, TAStarNode& node);
void HeapSiftUp(TAStarStorage& s, int32_t i);                     // Restores the heap order upward from i.
void HeapSiftDown(TAStarStorage& s, int32_t i);                   // Restores the heap order downward from i.
void ClosedListAppend(TAStarStorage& s, const TAStarNode& node);  // Appends a node to the closed list.
bool NodeIsOpen(TAStarStorage& s, int32_t x, int32_t y);          // Whether hex (x, y) waits in the heap.
// The person cost of entering (x, y) in the direction with its occupant; 0 = cannot.
uint16_t AStarStepCost(PQMUnit object, int32_t x, int32_t y, int32_t direction);
void MoveStackPush(TAStarStorage& s, uint8_t move);  // Pushes a move on the ring of moves.
// The move pushed last; 0 when none is left.
uint8_t MoveStackPop(TAStarStorage& s);

}  // namespace simulation
