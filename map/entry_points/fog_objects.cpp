// The world's fog-object entry points over the fog objects (map/view/fog_objects.h).
#include "map/entry_points/fog_objects.h"

#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "map/model/sight.h"
#include "session/local/view_state.h"

namespace map {

// Once the building itself is seen, whatever was remembered on the hexes of its shape is dropped,
// not just on its own hex. A nil building or an empty shape is reported and changes nothing.
void fogobj_budova_je_nove_videt(simulation::PQMUnit building) {
  if (building == nullptr) return ComplainFogObjects("fogobj_budova_je_nove_videt obj=nil");
  if (building->tvar.empty()) return ComplainFogObjects("fogobj_budova_je_nove_videt obj.tvar=nil");
  for (const TFogHex& h : AbsoluteShape(*building)) RemoveFogObjectsOn(h.x, h.y);
}

bool fogobj_je_videt_na_hexu_bedna(int32_t x, int32_t y, int32_t side) {
  if (CurrentMap == nullptr || !hex_in_map(x, y)) {
    ComplainFogObjects("fogobj_je_videt_na_hexu_bedna invalid_hex");
    return false;
  }
  // An unmarked hex answers without walking the list.
  if (Hex(x, y).fog_object_mark == 0) return false;
  // The fog objects are the viewing side's memory.
  if (FogSideOf(side) != session::ViewingSide) return false;
  // The mark does not tell what is remembered, so the list is searched for a crate at exactly this
  // hex.
  for (int32_t i = 0; i < FogObjectCount(); ++i) {
    const TFogObject* f = FogObjectAt(i);
    if (f->kind == kFogCrate && f->x == x && f->y == y) return true;
  }
  return false;
}

}  // namespace map
