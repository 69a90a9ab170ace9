// Objects for the tests of the world simulation: records entered in the object
// table under the next free number at a hex, with a heading and a footprint class.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation_test {

template <class T = simulation::TQMUnit>
T* AddObject(uint8_t kind, int32_t x, int32_t y, uint8_t dir = 0, uint8_t footprint = 1) {
  simulation::PQMUnit o = simulation::new_object_record(kind);
  simulation::enter_object(o, simulation::WorldState.ObjectTableCount + 1);
  o->x = x;
  o->y = y;
  o->dir = dir;
  o->footprint = footprint;
  // Filed at the hex it was put on, as the code that moves objects files them.
  simulation::WorldState.ObjectRegions.file(o);
  return static_cast<T*>(o);
}

}  // namespace simulation_test
