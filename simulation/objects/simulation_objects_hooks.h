// What the world's records and tables ask of the rules above them.
//
// The rules' module start (simulation::InitWorldRules, a row of
// engine/engine_modules.cpp) sets object_table_reset, the game screen links'
// start (screens::InitGameScreenLinks) unit_info; each module's end empties its
// hook again.
#pragma once

#include <functional>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TSimulationObjectsHooks {
  // The object table was emptied and the serials start again: the rules forget
  // what they noted by serial (the movement set-up's logged failures). Empty:
  // nothing more is forgotten.
  std::function<void()> object_table_reset;
  // The game screens' unit information panel: marks it for a refresh (a full one
  // with full) when it shows object. Set by the game screens; while empty nothing
  // is marked.
  std::function<void(PQMUnit object, bool full)> unit_info;
};
extern TSimulationObjectsHooks SimulationObjectsHooks;

}  // namespace simulation
