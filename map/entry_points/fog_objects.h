// The map's fog-object entry points that the world simulation calls.
//
// The fog objects are the buildings and crates each side remembers where it no
// longer sees them; the map view's fog code owns the list and fills these
// bodies. Until it does no object is remembered.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

// A building site on a hex the player sees becomes known to the fog objects.
void fogobj_budova_je_nove_videt(simulation::PQMUnit building);
// Whether a remembered crate on the hex is visible to the side.
bool fogobj_je_videt_na_hexu_bedna(int32_t x, int32_t y, int32_t side);

}  // namespace map
