// The whole-world clear (declared with the destruction of objects): the world
// goes at once, leaving what a fresh world has.
#include <cstddef>
#include <cstdint>

#include "map/model/map_grid.h"
#include "simulation/dodge_requests.h"
#include "simulation/bases.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_tables.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// Frees every record of the table and the arrival list and empties both with
// the table count and the slot mask. Serials go on from where they were, so a
// reference kept anywhere never names a later record.
void drop_every_object() {
  // Only slots the mask marks hold records; a slot is emptied before its record
  // is freed, so a hook that looks the number up finds nothing.
  for (size_t w = 0; w < WorldState.ObjectTableMask.size(); ++w) {
    for (uint64_t bits = WorldState.ObjectTableMask[w]; bits != 0; bits &= bits - 1) {
      PQMUnit& slot = WorldState.ObjectTable[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
      const PQMUnit object = slot;
      slot = nullptr;
      free_object_record(object);
    }
    WorldState.ObjectTableMask[w] = 0;
  }
  WorldState.ObjectTableCount = 0;
  while (!WorldState.ArrivalList.empty()) {
    const PQMUnit object = WorldState.ArrivalList.front();
    WorldState.ArrivalList.pop_front();
    free_object_record(object);
  }
}

}  // namespace

void ClearWorld() {
  RulesState.current_object = 0;
  RulesState.deferred_destruction = 0;
  while (!RulesState.CorpseList.empty()) remove_corpse(RulesState.CorpseList.front());
  // A request lives while its owner or a server holds it: once every record has
  // let go of what it owns and serves, each request is freed exactly once.
  for_each_table_object([](PQMUnit o) { ReleaseDodgeRequests(o); });
  for (const PQMUnit o : WorldState.ArrivalList) ReleaseDodgeRequests(o);
  drop_every_object();
  // The last element takes the freed one's place: each removal is one step.
  while (WorldState.SimulationEntryCount > 0)
    destroy_enviroment(WorldState.SimulationEntryList[static_cast<size_t>(WorldState.SimulationEntryCount - 1)]);
  WorldState.BattleFlagCount = 0;
  // The charges, deposits, exits and status marks lay on the map that goes.
  ClearSources();
  ResetBases();
  RulesState.double_lasers_present = false;
  RulesLocal.moves_under_way = false;
  RulesLocal.object_list_changed = true;
  map::FreeCurrentMap();
}

}  // namespace simulation
