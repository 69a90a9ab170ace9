// The effect passes of the animation layer: the explosions, laser shots and
// double-laser beams (and the other effect units) join the layer's fixed draw and
// tick order through its pass table. They are put in at the map view's module start
// and taken out at its end.
#pragma once

namespace map {

void InstallEffectPasses();
void RemoveEffectPasses();

}  // namespace map
