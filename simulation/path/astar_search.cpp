/*
 * Finds a path for one unit over the hex map, cheapest f first, and packs its first four moves
 * into one integer. AStarSearch pops the best node from the heap, closes its hex, pushes or
 * improves the neighbours, and at the target walks the back directions onto the move stack. The
 * heap and the node table mirror each other, so nodes move within the heap through place_in_heap.
 * A search relies on finding every hex unvisited: set_up sees to that before the first one,
 * CleanNodeTable after each.
 */
#include "simulation/path/astar_search.h"

#include <algorithm>

#include "foundation/errors.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/task_nodes.h"

namespace simulation {

namespace {

constexpr const char* kAstarUnit = "astar_search";
constexpr int32_t kHeuristicOffset = 37;
constexpr int32_t kClosed = -1;

int32_t heuristic(int32_t x, int32_t y, int32_t tx, int32_t ty) {
  // At distance 4 and a weight of 25 this gives 4 x 25 + 37 = 137. The offset is the same for
  // every node, so it never decides which of two is lower.
  return kHeuristicWeight * hex_distance(x, y, tx, ty) + kHeuristicOffset;
}

TAStarNode make_node(int32_t x, int32_t y, int32_t g, int32_t tx, int32_t ty) {
  TAStarNode n;
  n.x = x;
  n.y = y;
  n.g = g;
  n.h = heuristic(x, y, tx, ty);
  n.f = n.g + n.h;
  return n;
}

void place_in_heap(TAStarStorage& s, int32_t i, const TAStarNode& node) {
  s.heap[static_cast<size_t>(i)] = node;
  s.node(node.x, node.y).heapIndex = i;
}

void set_up(TAStarStorage& s) {
  // Zeroed storage has back = 0, a valid direction, so without this reset every hex would look
  // visited.
  if (s.setUp) return;
  ResetNodeTable(s);
  s.setUp = true;
}

}  // namespace

void ResetNodeTable(TAStarStorage& s) {
  for (TAStarCell& c : s.nodes) c = TAStarCell{kAStarNotVisited, kClosed, -1, -1};
  s.closedCount = 0;
  HeapClear(s);
}

void CleanNodeTable(TAStarStorage& s) {
  for (int32_t i = 0; i < s.closedCount; ++i) {
    const TAStarNode& n = s.closed[static_cast<size_t>(i)];
    // Only back needs resetting, as f became -1 when the node was popped. Old g and heapIndex
    // values may stay: a search writes both before it reads them.
    s.node(n.x, n.y).back = kAStarNotVisited;
  }
  for (int32_t i = 1; i <= s.heapCount; ++i) {
    const TAStarNode& n = s.heap[static_cast<size_t>(i)];
    TAStarCell& c = s.node(n.x, n.y);
    c.back = kAStarNotVisited;
    c.f = kClosed;
  }
}

void HeapClear(TAStarStorage& s) {
  s.heapCount = 0;
  s.heap[0] = TAStarNode{};
  s.heap[0].f = kAStarSentinelF;
}

bool HeapEmpty(const TAStarStorage& s) { return s.heapCount == 0; }

void HeapPush(TAStarStorage& s, const TAStarNode& node) {
  if (s.heapCount >= kAStarHeapCapacity) return;
  ++s.heapCount;
  place_in_heap(s, s.heapCount, node);
  HeapSiftUp(s, s.heapCount);
}

bool HeapPop(TAStarStorage& s, TAStarNode& node) {
  if (s.heapCount == 0) return false;
  node = s.heap[1];
  s.node(node.x, node.y).heapIndex = -1;
  // Copied before the count drops, then used to refill the root. If the popped node was the only
  // one, nothing is placed and its heapIndex stays -1.
  const TAStarNode last = s.heap[static_cast<size_t>(s.heapCount)];
  --s.heapCount;
  if (s.heapCount > 0) {
    place_in_heap(s, 1, last);
    HeapSiftDown(s, 1);
  }
  return true;
}

void HeapSiftUp(TAStarStorage& s, int32_t i) {
  const TAStarNode node = s.heap[static_cast<size_t>(i)];
  // The sentinel at 0 has the lowest f, so the loop ends at the root.
  while (s.heap[static_cast<size_t>(i / 2)].f >= node.f) {
    place_in_heap(s, i, s.heap[static_cast<size_t>(i / 2)]);
    i /= 2;
  }
  place_in_heap(s, i, node);
}

void HeapSiftDown(TAStarStorage& s, int32_t i) {
  const TAStarNode node = s.heap[static_cast<size_t>(i)];
  while (i <= s.heapCount / 2) {
    int32_t child = 2 * i;
    if (child + 1 <= s.heapCount && s.heap[static_cast<size_t>(child + 1)].f < s.heap[static_cast<size_t>(child)].f) {
      ++child;
    }
    if (s.heap[static_cast<size_t>(child)].f >= node.f) break;
    place_in_heap(s, i, s.heap[static_cast<size_t>(child)]);
    i = child;
  }
  place_in_heap(s, i, node);
}

void ClosedListAppend(TAStarStorage& s, const TAStarNode& node) {
  if (s.closedCount < kAStarHeapCapacity) s.closed[static_cast<size_t>(s.closedCount++)] = node;
}

bool NodeIsOpen(TAStarStorage& s, int32_t x, int32_t y) { return s.node(x, y).f != kClosed; }

uint16_t AStarStepCost(PQMUnit object, int32_t x, int32_t y, int32_t direction) {
  if (hex_out_of_map(x, y)) return 0;
  const int32_t m = HumanHexCost(x, y, direction);
  if (m == 0) return 0;
  const PQMUnit o = hex_occupant(x, y);
  const int64_t n = object->nervousness;
  int64_t cost = m;
  switch (o != nullptr ? o->state : 0) {
    case 1:
    case 3: cost += n; break;
    case 2: cost += 3 * n; break;
    case 4: return 0;
    default: break;
  }
  // The lower bound matters because 0 means blocked; the upper one fits the result type. With m =
  // 25 and n = 10, state 2 gives 25 + 30 = 55.
  return static_cast<uint16_t>(std::clamp<int64_t>(cost, 1, 65535));
}

void MoveStackPush(TAStarStorage& s, uint8_t move) {
  s.moveStack[static_cast<size_t>(s.moveTop)] = move;
  s.moveTop = (s.moveTop + 1) % kAStarMoveStackSize;
  s.moveCount = std::min(s.moveCount + 1, kAStarMoveStackSize);
}

uint8_t MoveStackPop(TAStarStorage& s) {
  if (s.moveCount == 0) return 0;
  // Adding the size less one steps back without going negative: from 0 the top goes to 999.
  s.moveTop = (s.moveTop + kAStarMoveStackSize - 1) % kAStarMoveStackSize;
  --s.moveCount;
  return s.moveStack[static_cast<size_t>(s.moveTop)];
}

int32_t AStarSearch(TAStarStorage& s, PQMUnit object) {
  if (object == nullptr || object->tasks == nullptr || hex_out_of_map(object->x, object->y)) return -1;
  set_up(s);
  const TQMTask& head = *object->tasks;
  int32_t tx = head.x, ty = head.y;
  if (head.code == 'A' || head.code == 'E') {
    if (const PQMUnit t = head.target.get()) {
      tx = t->x;
      ty = t->y;
    }
  }
  const int32_t sx = object->x, sy = object->y;
  s.closedCount = 0;
  s.expansions = 0;
  HeapClear(s);
  const TAStarNode start = make_node(sx, sy, 0, tx, ty);
  HeapPush(s, start);
  s.node(sx, sy).f = start.f;
  s.node(sx, sy).g = start.g;

  TAStarNode k;
  bool taken = false;
  while (HeapPop(s, k)) {
    taken = true;
    s.node(k.x, k.y).f = kClosed;
    ++s.expansions;
    ClosedListAppend(s, k);
    if ((k.x == tx && k.y == ty) || s.expansions >= kAStarMaxExpansions) break;
    for (const int32_t d : kSearchDirections) {
      const TPoint n = hex_step(k.x, k.y, d);
      if (hex_out_of_map(n.x, n.y)) continue;
      TAStarCell& cell = s.node(n.x, n.y);
      const uint8_t back = static_cast<uint8_t>((d + 3) % 6);
      if (cell.back == kAStarNotVisited) {
        const int32_t m = AStarStepCost(object, n.x, n.y, d);
        if (m == 0) continue;
        const TAStarNode node = make_node(n.x, n.y, k.g + m, tx, ty);
        cell.back = back;
        cell.f = node.f;
        cell.g = node.g;
        HeapPush(s, node);
      } else if (cell.f != kClosed) {
        const int32_t m = AStarStepCost(object, n.x, n.y, d);
        if (m == 0 || k.g + m >= cell.g) continue;
        const TAStarNode node = make_node(n.x, n.y, k.g + m, tx, ty);
        const int32_t i = cell.heapIndex;
        // Both checks read the old heap entry, so they come before it is overwritten. h is
        // unchanged and g is lower, so f can only fall and sifting up is enough.
        QUEL_ASSERT(i >= 1 && i <= s.heapCount, "Assertion failure", kAstarUnit);
        QUEL_ASSERT(node.f <= s.heap[static_cast<size_t>(i)].f, "Assertion failure", kAstarUnit);
        cell.back = back;
        cell.g = node.g;
        cell.f = node.f;
        s.heap[static_cast<size_t>(i)] = node;
        HeapSiftUp(s, i);
      }
    }
  }

  int32_t result = -1;
  if (taken && k.x == tx && k.y == ty && k.g < kAStarCostLimit) {
    s.moveTop = 0;
    s.moveCount = 0;
    int32_t qx = k.x, qy = k.y;
    while (!(qx == sx && qy == sy)) {
      const uint8_t back = s.node(qx, qy).back;
      if (back == kAStarNotVisited) break;
      // back leads to the previous hex, so the move is its opposite, plus 1 to keep 0 for no move.
      // A back of 1 gives (1 + 3) % 6 + 1 = 5.
      MoveStackPush(s, static_cast<uint8_t>((back + 3) % 6 + 1));
      const TPoint p = hex_step(qx, qy, back);
      qx = p.x;
      qy = p.y;
    }
    result = 0;
    // Moves were pushed from the target backwards, so the first pop is the first step. A path of
    // 5, 5, 2 gives 5 + 5 x 16 + 2 x 256 = 597.
    for (int32_t digit = 0; digit < 4; ++digit) result |= MoveStackPop(s) << (4 * digit);
  }
  // Has to follow the walk back, which reads the back directions, and needs the heap and closed
  // list as the search left them.
  CleanNodeTable(s);
  return result;
}

}  // namespace simulation
