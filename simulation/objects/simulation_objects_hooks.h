// What the world's records and tables ask of the rules above them.
//
// The rules' module start (simulation::InitWorldRules, a row of
// engine/engine_modules.cpp) sets these hooks and its end empties them.
#pragma once

#include <functional>

namespace simulation {

struct TSimulationObjectsHooks {
  // The object table was emptied and the serials start again: the rules forget
  // what they noted by serial (the movement set-up's logged failures). Empty:
  // nothing more is forgotten.
  std::function<void()> object_table_reset;
};
extern TSimulationObjectsHooks SimulationObjectsHooks;

}  // namespace simulation
