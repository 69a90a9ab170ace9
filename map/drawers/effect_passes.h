// The effect passes of the animation layer: explosions, laser shots, double-laser
// beams, siberite and time-lapser cells, warps, flies and order markers join the
// layer's fixed draw and tick order through its pass table. They are put in at the
// drawers' module start (map/drawers/drawers_module.h) and taken out at its end.
#pragma once

namespace map {

void InstallEffectPasses();
void RemoveEffectPasses();

}  // namespace map
