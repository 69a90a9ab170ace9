// The small map effects' passes in the animation layer: siberite and time-lapser
// cells, warps, flies and order markers.
#pragma once

namespace map {

// Sets the effects' entries of AnimLayerEffects (map view module start).
void InitMapEffectPasses();

}  // namespace map
