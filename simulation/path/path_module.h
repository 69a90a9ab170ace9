// The path module: its owner record, its module start, end and reset (a row of
// engine/engine_modules.cpp), the values it shows in the editor's debug overlay and
// the editor's two debug searches.
//
// The owner record holds the one search work area and the A* storage. Both are
// zero when the process starts and live until it ends; nothing outside this
// folder writes them, and the editor only reads them.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/path/astar_search.h"
#include "simulation/path/search_work.h"

namespace simulation {

// The path module's owner record.
struct TPathSearch {
  TSearchWork work;
  TAStarStorage astar;
};
extern TPathSearch PathSearch;

// The module start sets the debug overlay's search values in the world's hooks
// (simulation/simulation_hooks.h); the module table's end empties them.
void InitPathSearch();
// Every grid reads as reset, the work list is empty, the fields of the last search
// are cleared and the A* storage is set back (session reset, tests).
void ResetPathSearch();

// The value of one hex for the debug overlay's search modes: 5 person goal and cost,
// 6 vehicle goal and cost of the heading dir (6: the lowest cost of the seven
// headings), 14 person goal - 1, 15 (dir 6 only) the lowest vehicle goal - 1.
// False for other modes and directions: the hex keeps its value.
bool SearchDebugValue(int32_t mode, int32_t dir, int32_t column, int32_t row, int32_t& value);

// The editor's debug searches: object 1's head task becomes a move ('M') to the hex
// left of object 2, searched for by the threshold search (cap 32000) or the A*.
// The result, which the editor drops; -1 when either object is missing.
enum class TEditorSearch : uint8_t { threshold, astar };
int32_t RunEditorDebugSearch(TEditorSearch kind);

}  // namespace simulation
