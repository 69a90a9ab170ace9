// Empty until the map view's fog code fills them (see fog_objects.h).
#include "map/entry_points/fog_objects.h"

namespace map {

void fogobj_budova_je_nove_videt(simulation::PQMUnit) {}
bool fogobj_je_videt_na_hexu_bedna(int32_t, int32_t, int32_t) { return false; }

}  // namespace map
