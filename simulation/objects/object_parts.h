// The kind parts of an object record: a person's, vehicle's or building's part
// of a PQMUnit, nil when the object is missing or of another kind, and the
// kind tests built on them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "simulation/objects/object_table.h"

namespace simulation {

template <class Part, uint8_t Kind>
Part* kind_part(TQMUnit* o) {
  return o != nullptr && o->kind == Kind ? static_cast<Part*>(o) : nullptr;
}
template <class Part, uint8_t Kind>
const Part* kind_part(const TQMUnit* o) {
  return o != nullptr && o->kind == Kind ? static_cast<const Part*>(o) : nullptr;
}

inline TQMHuman* person_part(TQMUnit* o) { return kind_part<TQMHuman, kKindPerson>(o); }
inline const TQMHuman* person_part(const TQMUnit* o) { return kind_part<TQMHuman, kKindPerson>(o); }
inline TQMVehicle* vehicle_part(TQMUnit* o) { return kind_part<TQMVehicle, kKindVehicle>(o); }
inline const TQMVehicle* vehicle_part(const TQMUnit* o) { return kind_part<TQMVehicle, kKindVehicle>(o); }
inline TQMBuilding* building_part(TQMUnit* o) { return kind_part<TQMBuilding, kKindBuilding>(o); }
inline const TQMBuilding* building_part(const TQMUnit* o) { return kind_part<TQMBuilding, kKindBuilding>(o); }

inline bool is_person(const TQMUnit* o) { return o != nullptr && o->kind == kKindPerson; }
inline bool is_vehicle(const TQMUnit* o) { return o != nullptr && o->kind == kKindVehicle; }
inline bool is_building(const TQMUnit* o) { return o != nullptr && o->kind == kKindBuilding; }
inline bool is_crate(const TQMUnit* o) { return o != nullptr && o->kind == kKindCrate; }

// Whether value is one of the listed numbers (classes, kinds, weapons, codes).
inline bool value_in(int32_t value, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace simulation
