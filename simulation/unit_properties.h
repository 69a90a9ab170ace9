// The properties scripts ask of an object (GetProperties) or of an object as it
// would be (ImagineProperties: a vehicle with another driver, a building with
// an occupant, a person of another class).
//
// Seven values in this order: speed, armour, attack values 1..3, range and
// sight. An unarmed object (range 0) has no attack values. What an object would
// be is worked out on the property templates (simulation/objects/
// property_templates.h): they take the object's and the person's fields, their
// attributes are computed as the real ones are, and no real object is touched.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TUnitProperties {
  int32_t speed = 0, armour = 0;
  std::array<int32_t, 3> values{};  // attack values 1..3
  int32_t range = 0, sight = 0;
  // The seven in their order.
  std::array<int32_t, 7> list() const { return {speed, armour, values[0], values[1], values[2], range, sight}; }
};

// The object's derived attributes; all seven 0 for a crate or nil.
TUnitProperties GetProperties(PQMUnit obj);
// The attributes obj (a vehicle, a building or nil) would have with the person
// (nil for none) inside, the person's class replaced by class_ when that is not
// 0; all seven 0 for any other kind, and for nil without a person.
TUnitProperties ImagineProperties(PQMUnit obj, const TQMHuman* person, int32_t class_);

}  // namespace simulation
