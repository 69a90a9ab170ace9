// How the built-ins reach the objects and map entries scripts name: the object of
// an argument, the container of a person, the hex an object counts as standing
// on, and the deposit kinds of the specs table.
#pragma once

#include <cstdint>

#include "DUZA/builtin_table.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"

namespace duza {

// The deposit kinds of the specs table: oil and siberium.
constexpr int8_t kSpecOil = 1, kSpecSiberium = 2;

// The object that argument k names; nil for a number that names none.
inline simulation::PQMUnit ArgObject(TDuzaBuiltinCall& c, int k = 1) { return simulation::object_by_number(c.Int(k)); }

// The vehicle or building a person is in; nil for anything else.
inline simulation::PQMUnit ContainerOf(simulation::PQMUnit o) {
  const simulation::TQMHuman* p = simulation::person_part(o);
  return p ? p->inside.get() : nullptr;
}
// Where an object counts as standing: a person inside at its container's hex.
inline simulation::TPoint StandingHex(simulation::PQMUnit o) {
  const simulation::PQMUnit c = ContainerOf(o);
  return c ? simulation::TPoint{c->x, c->y} : simulation::TPoint{o->x, o->y};
}

// The vision slot of a side 0..8, where sight is kept; -1 for another number.
inline int32_t VisionSlotOf(int32_t side) {
  return side >= 0 && side < simulation::kSideCount ? simulation::sight_slot_of(side) % simulation::kSideCount : -1;
}

}  // namespace duza
